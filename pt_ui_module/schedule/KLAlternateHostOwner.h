#pragma once
// KLAlternateHostOwner: what the schedule form and the personal meeting ID
// page have in common around their alternative-host field: the field's
// views, its controller, the range typed since the last token, and the
// methods both answer by the same names: the selection-change search, the
// delayed tokens, the keys of the search list, the field's height and its
// validation. An owner derives from it, gives the views and the window the
// search list hangs from, is the field's text delegate, and calls
// cleanupAlternateHost at its own clean-up. Main thread only.

#include "ns/Range.h"
#include "ns/TextView.h"
#include "ns/Value.h"

#include <optional>
#include <string>

class KLAlternateHostController;

namespace ns {
class Notification;
class ScrollView;
class View;
class Window;
} // namespace ns

class KLAlternateHostOwner : public ns::TextViewDelegate {
public:
    static constexpr double kFieldX = 23;
    static constexpr double kFieldWidth = 343;

    ~KLAlternateHostOwner() override;

    // --- What the owner gives ----------------------------------------------------
    // The window the search list is a child of; null while not in one.
    virtual ns::Window* alternateHostOwnerWindow() const = 0;
    // After the field changed height: the owner re-stacks what follows it.
    virtual void alternateHostFieldDidRearrange() {}

    // The field's views (not retained: the owner's view tree holds them)
    // and its controller, made by the owner with itself as owner.
    void setAlternateHostViews(ns::View* label, ns::ScrollView* scrollView, ns::TextView* textView);
    ns::View* alternateHostLabel() const { return label_.lock().get(); }
    ns::ScrollView* alternateHostScrollView() const { return scrollView_.lock().get(); }
    ns::TextView* alternateHostTextView() const { return textView_.lock().get(); }
    KLAlternateHostController* alternateHostController() const { return controller_.get(); }
    void setAlternateHostController(ns::Ref<KLAlternateHostController> controller);
    // Cleans the controller up and drops it.
    void cleanupAlternateHost();

    // The text typed since the last token, up to the caret.
    ns::Range alternateHostTextRange() const { return alternateHostTextRange_; }
    void setAlternateHostTextRange(ns::Range range) { alternateHostTextRange_ = range; }

    // --- Shared behaviour ----------------------------------------------------------
    // The typed text before the caret (and its range kept); nil with a
    // selection, at 0, or past the end.
    std::optional<std::string> getAlternateHostWhenSelectionChange();
    void initAlternatehostSearchListWithString(const std::string& key);
    void selectUserInAlternateHostSearchList(const ns::Dict& entry);
    // A token for the address (named as its contact) 0.1 s from now.
    void updateAlternateHostTextViewByEmail(const std::string& email);
    // YES when the field holds an error: an address that is not valid, or
    // typed text in front of a token.
    bool checkAlternateHostError();
    // 30, 50 or 70 points, from the width the tokens' labels would take.
    double requiredAHTextFieldHeight();
    // Resizes the field under its label, then alternateHostFieldDidRearrange.
    void rearrangeAlternateHostTextField();

    // --- Text delegate (an owner that overrides calls these) ------------------------
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector) override;

private:
    ns::Weak<ns::View> label_;
    ns::Weak<ns::ScrollView> scrollView_;
    ns::Weak<ns::TextView> textView_;
    ns::Ref<KLAlternateHostController> controller_;
    ns::Range alternateHostTextRange_{0, 0};
};
