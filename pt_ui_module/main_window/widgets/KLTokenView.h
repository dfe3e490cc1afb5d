#pragma once
// KLTokenView: the document view of a token field. It shows one token
// (KLTokenItem) for each of `arrangedObjects`, followed by an input field,
// in rows that wrap at the enclosing scroll view's width, and scrolls to
// the bottom after each layout.
//
// The owner edits `arrangedObjects` directly and calls reflect(); nothing
// changes on screen before that. reflect() keeps the token of each object
// that still has one (matched by identity: an equal but distinct object is
// a new token) and makes tokens only for new objects. The delegate hears of
// removals by the user (the remove mark, Delete on a focused token,
// backspace in the empty input field), of the input field's text and of
// changes in the number of rows. Flipped; owned by its scroll view; main
// thread only.

#include "main_window/widgets/KLTokenItem.h"

#include "ns/Delegate.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <string>
#include <vector>

class KLTokenInputField;
class KLTokenView;

class KLTokenViewDelegate {
public:
    virtual ~KLTokenViewDelegate() = default;
    // The user removed the token of object (already gone from
    // arrangedObjects and from the view).
    virtual void tokenViewRemoveItemWithRepresentedObject(KLTokenView* tokenView, ns::Object* object) = 0;
    // A layout gave a different number of rows from the previous one.
    virtual void tokenViewRowsDidChanged(KLTokenView*) {}
    // The input field's text changed.
    virtual void tokenViewFilterWithString(KLTokenView*, const std::string& /*text*/) {}
};

class KLTokenView : public ns::View, public KLTokenItemDelegate, public ns::TextFieldDelegate {
public:
    // Input field width before it is stretched to fill its row.
    static constexpr double kInputFieldWidth = 120;
    // The localisation key of the input field's placeholder.
    static constexpr const char* kPlaceholderKey = "Choose from the list or type to filter";

    explicit KLTokenView(ns::Rect frame = {});
    ~KLTokenView() override;
    // Creates the input field and lays out once (call right after make).
    void initial();

    // --- Content --------------------------------------------------------------
    // The objects to show, in order; the owner edits them, then reflects.
    std::vector<ns::Ref<ns::Object>>& arrangedObjects() { return arrangedObjects_; }
    const std::vector<ns::Ref<ns::Object>>& arrangedObjects() const { return arrangedObjects_; }
    // The tokens shown, one per arranged object, in the same order.
    const std::vector<ns::Ref<KLTokenItem>>& arrangedItems() const { return arrangedItems_; }
    KLTokenViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLTokenViewDelegate* delegate) { delegate_.set(delegate); }
    // Rows of the last layout (0 before the first).
    unsigned long rows() const { return rows_; }
    ns::TextField* textField() const;

    // --- Actions --------------------------------------------------------------
    // Brings the tokens in line with arrangedObjects and lays everything out.
    void reflect();
    // Makes the input field the window's first responder.
    void selectInputTextField();
    // Empties the input field.
    void endEditing();
    // Removes the item's object, lays out, then tells the delegate.
    void tokenItemPerformRemove(KLTokenItem* item) override;

    // --- Input field delegate ---------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;

    bool isFlipped() const override { return true; }

private:
    // The width rows wrap at: the scroll view's frame width minus 2 (0
    // outside a scroll view).
    double layoutWidth() const;
    void syncItems(double width);
    void layoutElements(double width);
    void scrollToBottom();

    std::vector<ns::Ref<ns::Object>> arrangedObjects_;
    std::vector<ns::Ref<KLTokenItem>> arrangedItems_;
    ns::WeakDelegate<KLTokenViewDelegate> delegate_;
    unsigned long rows_ = 0;
    ns::Ref<KLTokenInputField> textField_;
};
