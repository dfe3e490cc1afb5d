#pragma once
// KLCodePreview: the content of the code-snippet preview window. The
// snippet's file name as heading; its rich text, read-only in the system
// font, in a scrolling text view with a line-number ruler at its left,
// inside the rounded code frame; a wrap check box and a Done button.
//
// It is its text view's delegate: copying (and every other menu command of
// the text) is refused while the account's policy disables copying. The
// clip view's scrolling redraws the text and the ruler. Owned by its
// window; cleanUp lets go of everything. Main thread only.

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLTextView.h"

#include "chats/message_view/KLChatCheckDownAndUpScrollView.h"

#include <cstdint>
#include <string>

class KLAutoShowToolTipTextField;
class KLButton;
class KLCheckButton;
class KLCodeBackColorView;
class KLLineNumberRulerView;

class KLCodePreview : public KLBaseView, public KLTextViewDelegate, public KLChatCheckDownAndUpScrollController {
public:
    // Ruler widths by line count: up to 99, up to 999, more.
    static constexpr double kRulerWidthSmall = 27, kRulerWidthMedium = 35, kRulerWidthLarge = 45;
    // The text view's width while wrapping is off.
    static constexpr double kUnwrappedWidth = 3000;
    static constexpr double kTextFontSize = 13;
    static constexpr double kGutterWidth = 29;

    explicit KLCodePreview(ns::Rect frame);
    ~KLCodePreview() override;
    // Builds the subviews and starts observing the scrolling.
    void initPreview();
    // Stops observing, clears targets, delegates and the ruler's views, and
    // removes every subview.
    void cleanUp() override;

    // --- Contents ------------------------------------------------------------------------
    // Reads the rich text at path into the text view under the heading
    // name; false (nothing changed) for an empty path, a missing file or
    // empty contents.
    bool loadRTFFile(const std::string& path, const std::string& name);
    // The ruler's width for that many lines, then a redraw.
    void updateTotalLines(int64_t lines);
    // Redraws the text view and the ruler (the clip view scrolled).
    void redrawPreview();

    // --- Actions -----------------------------------------------------------------------------
    void onWrapBtnClicked();
    // Closes the window and empties the text.
    void onDoneBtnClicked();

    // --- Policy --------------------------------------------------------------------------------
    bool checkMenuItem(ns::MenuItem* item) override;

    // --- Parts ---------------------------------------------------------------------------------
    KLAutoShowToolTipTextField* headingField() const { return heading_.get(); }
    KLCodeBackColorView* frameView() const { return frameView_.get(); }
    KLChatCheckDownAndUpScrollView* scrollView() const { return scrollView_.get(); }
    KLTextView* textView() const { return textView_.get(); }
    KLLineNumberRulerView* rulerView() const { return ruler_.get(); }
    KLCheckButton* wrapButton() const { return wrapBtn_.get(); }
    KLButton* doneButton() const { return doneBtn_.get(); }
    bool isWrapOn() const;

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLCodePreview"; }

private:
    void buildSubviews();
    // The text view's width for the wrap state, its height kept.
    void applyTextWidth();

    ns::Ref<KLAutoShowToolTipTextField> heading_;
    ns::Ref<KLCodeBackColorView> frameView_;
    ns::Ref<KLChatCheckDownAndUpScrollView> scrollView_;
    ns::Ref<KLTextView> textView_;
    ns::Ref<KLLineNumberRulerView> ruler_;
    ns::Ref<KLCheckButton> wrapBtn_;
    ns::Ref<KLButton> doneBtn_;
};
