#pragma once
// KLSearchTextView: a growing text view in which picked people show as
// tokens (attachment characters with a KLTokenTextAttachmentCell) and the
// plain text between tokens is the search query. It draws a search icon,
// a placeholder while the text is completely empty, and its own selection
// colouring: selected tokens highlight, other selected characters get a
// light background. Keys are the text view's own: a token is one character.
//
// The owner becomes the delegate, inserts tokens by replacing
// inputNearFieldSelectionStringRange() with an attachment, and reads the
// query with inputNearFieldSelectionString(). Created with its scroll view
// by createSearchTextView(). Main thread only.

#include "ns/Range.h"
#include "ns/TextView.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ns {
class AttributedString;
class Color;
class ImageView;
} // namespace ns

class KLSearchScrollView;
class KLTokenTextAttachmentCell;

class KLSearchTextView : public ns::TextView {
public:
    // The resource image of the search icon.
    static constexpr const char* kSearchIconImageName = "NewUI_searchfield_icon";

    using InsetHandler = std::function<ns::Size(KLSearchTextView* textView)>;
    using FirstResponseHandler = std::function<void(bool isFirstResponder)>;

    // --- Creation ---------------------------------------------------------------
    // A text view set up (as initWithFrame does) after make.
    static ns::Ref<KLSearchTextView> create(ns::Rect frame = {});
    // The text view inside its KLSearchScrollView (border #EBEEF4 of width
    // 1, active #0E71EB, radius 8, scrollers that hide). The returned
    // reference keeps the scroll view alive too; the caller reaches it with
    // enclosingScrollView() and puts it into its view hierarchy.
    static ns::Ref<KLSearchTextView> createSearchTextView();
    explicit KLSearchTextView(ns::Rect frame = {});
    ~KLSearchTextView() override;
    // Font, search icon, no selection highlight of the text view's own, the
    // inset, no background.
    void setup();
    // Clears the delegate, the search icon, both placeholders and both
    // handlers (also run when the view goes).
    void cleanUp();

    KLSearchScrollView* enclosingScrollView() const;

    // --- Placeholder and icon -----------------------------------------------------
    const std::string& searchPlaceholderString() const { return placeholder_; }
    // Empty clears both forms; otherwise builds the drawn form with
    // getDefaultPlaceholderAttributes().
    void setSearchPlaceholderString(const std::string& text);
    const ns::Ref<ns::AttributedString>& searchPlaceholderAttributedString() const { return attributedPlaceholder_; }
    // Null clears both forms; otherwise keeps a copy and its plain text.
    void setSearchPlaceholderAttributedString(const ns::Ref<ns::AttributedString>& text);
    // True when the last draw showed the placeholder.
    bool showPlaceHolder() const { return showPlaceHolder_; }
    // The search icon's view, made on first use.
    ns::ImageView* searchIconImageView();
    bool needShowSearchIcon() const;
    void setNeedShowSearchIcon(bool show);
    // The system font of 13 in #747487.
    static ns::Dict getDefaultPlaceholderAttributes();

    // --- Inset ----------------------------------------------------------------------
    // Supplies the text container inset when set.
    const InsetHandler& updateTextContainerInset() const { return insetHandler_; }
    void setUpdateTextContainerInset(InsetHandler handler) { insetHandler_ = std::move(handler); }
    // Recomputes the text container inset.
    void updateTextViewContainerInset();

    // --- Focus ------------------------------------------------------------------------
    // Told true when the view becomes first responder, false when it resigns.
    const FirstResponseHandler& updateFirstResponse() const { return firstResponseHandler_; }
    void setUpdateFirstResponse(FirstResponseHandler handler) { firstResponseHandler_ = std::move(handler); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // --- Query --------------------------------------------------------------------------
    // The text between the tokens around the caret (the selection's start).
    ns::Range inputNearFieldSelectionStringRange() const;
    std::string inputNearFieldSelectionString() const;
    // True when any character carries an attachment.
    bool isContainAttatchment() const;

    // --- Selection colouring ---------------------------------------------------------------
    // The light backgrounds of the selected characters other than tokens.
    const std::vector<std::pair<ns::Range, ns::Ref<ns::Color>>>& selectionBackgrounds() const
    {
        return selectionBackgrounds_;
    }

    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;

private:
    void didUpdateTextContainerInset();
    void placeSearchIcon();
    void updateAccessibilityValue();
    void colourSelection();
    void textDidChangeByUser();
    bool hasAttachmentAt(size_t index) const;
    KLTokenTextAttachmentCell* tokenCellAt(size_t index) const;
    // Each token cell of the text once (a run of the same attachment counts
    // once).
    void forEachTokenCell(const std::function<void(KLTokenTextAttachmentCell*)>& fn) const;
    void drawSelectionBackgrounds();

    std::string placeholder_;
    ns::Ref<ns::AttributedString> attributedPlaceholder_;
    bool showPlaceHolder_ = false;
    ns::Ref<ns::ImageView> searchIcon_;
    InsetHandler insetHandler_;
    FirstResponseHandler firstResponseHandler_;
    std::vector<std::pair<ns::Range, ns::Ref<ns::Color>>> selectionBackgrounds_;
};
