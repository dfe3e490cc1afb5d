#pragma once
// KLCommonAppEditViewCtrl: the panel that edits one editable line of a
// chatbot card (a message line or a field's value). The Chats tab's manager
// makes one on first use, gives it the line (setData) and shows its view as
// the main window's alert view; Save sends the new value to the chatbot
// through the messenger adapter, Cancel only closes. Either way the panel
// closes through the alert view of the window's host window, and the typed
// text is forgotten when it disappears.
//
// The view handed to the window is a dimmed overlay (the window's alert view
// fills the content view); the 400 × 269 panel sits centred on it. The
// controller is the text view's delegate; it observes nothing. Main thread.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextView.h"
#include "ns/Value.h"

#include <cstddef>
#include <optional>
#include <string>

class KLButton;
namespace ns {
class Button;
class ScrollView;
class TextField;
}

class KLCommonAppEditViewCtrl : public KLBaseViewController, public ns::TextViewDelegate {
public:
    static constexpr double kViewWidth = 400;
    static constexpr double kViewHeight = 269;
    static constexpr double kCornerRadius = 12;
    static constexpr double kButtonHeight = 32;
    static constexpr double kButtonRadius = 8;
    static constexpr double kTextWidth = 336;
    static constexpr double kTextHeight = 104;
    // The longest value accepted, in characters.
    static constexpr size_t kMaxLength = 4096;
    static constexpr uint32_t kTextColor = 0x232333;

    KLCommonAppEditViewCtrl() = default;
    ~KLCommonAppEditViewCtrl() override;

    // --- The line being edited ------------------------------------------------------
    // {"sessionID", "messageID", "eventID", "oldValue", "key"}: "key" is the
    // field's key, empty for a message line. Set before the view shows.
    void setData(std::optional<ns::Dict> data) { data_ = std::move(data); }
    const std::optional<ns::Dict>& data() const { return data_; }

    // --- Views (made with the view) ----------------------------------------------------
    // The panel itself; null before the view is loaded.
    ns::View* panel() const { return panel_.get(); }
    KLButton* saveButton() const { return saveButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }
    ns::TextView* textView() const { return textView_.get(); }
    ns::TextField* titleLabel() const { return titleLabel_.get(); }
    std::string nibName() const { return {}; }

    // --- Appearing -----------------------------------------------------------------------
    // Shows the old value with Save disabled.
    void viewWillAppear();
    // Forgets the typed text.
    void viewWillDisappear();

    // --- Actions -----------------------------------------------------------------------------
    // Sends a non-empty value (a field edit when "key" is non-empty, else a
    // message edit); a refusal shows the Chats tab's edit-failed toast. The
    // panel closes in every case.
    void saveButtonClick(ns::Object* sender);
    void cancelButtonClick(ns::Object* sender);

    // --- Text view delegate ------------------------------------------------------------------
    // Save is enabled for a non-empty text that differs from the old value.
    void textDidChange(const ns::Notification& notification) override;
    // Refuses, with a beep, a change past kMaxLength characters.
    bool textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                         const std::string& replacement) override;

    // Lets go of the buttons, the text view (detached) and the data; the
    // view leaves the window it is shown in.
    void cleanUp() override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void setup(ns::View* overlay);
    void closePanel();
    std::string dataString(const char* key) const;

    std::optional<ns::Dict> data_;
    ns::Ref<ns::View> panel_;
    ns::Ref<KLButton> saveButton_;
    ns::Ref<ns::Button> cancelButton_;
    ns::Ref<ns::TextView> textView_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<ns::TextField> titleLabel_;
};
