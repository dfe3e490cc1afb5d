#pragma once
// ns::Alert: a message to the user with up to a few buttons, run as an
// application-modal panel (runModal) or as a sheet on a window
// (beginSheetModalForWindow). It behaves as the platform's: buttons answer
// ModalResponse::FirstButton + their index (1000, 1001, 1002, ...); an alert
// without buttons gets "OK"; the first button is the default (Return), a
// button titled "Cancel" answers Escape and one titled "Don't Save"
// Command-D; the suppression check box keeps its state after the alert
// ends, for the caller to read.
//
// Nothing blocks: the modal run and the sheet both ask ns::ModalResponder,
// whose answer presses the matching button (the host's default answer is
// the first button); any other answer ends the alert with that code. The
// alert owns its panel and buttons; while shown as a sheet it is kept alive
// until the sheet ends.

#include "ns/Delegate.h"
#include "ns/ModalResponder.h"
#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ns {

class Alert;
class Button;
class ModalSession;
class Image;
class Panel;
class View;
class Window;

// The platform's numbers.
enum class AlertStyle : int { Warning = 0, Informational = 1, Critical = 2 };

class AlertDelegate {
public:
    virtual ~AlertDelegate() = default;
    // The help button was pressed; false lets the alert open its help
    // anchor (recorded in helpRequests()).
    virtual bool alertShowHelp(Alert*) { return false; }
};

class Alert : public Object {
public:
    Alert();
    ~Alert() override;

    // Texts and look --------------------------------------------------------------------
    const std::string& messageText() const { return messageText_; }
    void setMessageText(std::string text);
    const std::string& informativeText() const { return informativeText_; }
    void setInformativeText(std::string text);
    AlertStyle alertStyle() const { return style_; }
    void setAlertStyle(AlertStyle style);
    // The icon set (null: the application's icon is shown, with the
    // caution icon for critical alerts).
    Image* icon() const { return icon_.get(); }
    void setIcon(Ref<Image> icon);

    // Buttons ----------------------------------------------------------------------------
    // Adds a button at the end (laid out right to left) and returns it; its
    // tag is its answer.
    Ref<Button> addButtonWithTitle(std::string title);
    const std::vector<Ref<Button>>& buttons() const { return buttons_; }

    // Extras ------------------------------------------------------------------------------
    View* accessoryView() const { return accessory_.get(); }
    void setAccessoryView(Ref<View> view);
    bool showsSuppressionButton() const { return showsSuppression_; }
    void setShowsSuppressionButton(bool shows);
    // The check box (created on first use); its state outlives the alert's run.
    Button* suppressionButton();
    bool showsHelp() const { return showsHelp_; }
    void setShowsHelp(bool shows);
    const std::string& helpAnchor() const { return helpAnchor_; }
    void setHelpAnchor(std::string anchor) { helpAnchor_ = std::move(anchor); }
    // Help anchors opened because no delegate handled the help button.
    const std::vector<std::string>& helpRequests() const { return helpRequests_; }
    AlertDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(AlertDelegate* delegate) { delegate_.set(delegate); }

    // The panel ---------------------------------------------------------------------------
    // The alert's panel (created on first use); its views show the texts,
    // icon, accessory, suppression box and buttons once laid out.
    Window* window();
    // Builds the panel's views for the current texts and buttons (adding
    // "OK" when there are none). Running does it too.
    void layout();

    // Running ---------------------------------------------------------------------------------
    // Runs the panel modally (Application::runModalForWindow with an alert
    // request) and returns the pressed button's answer; ModalResponse::Abort
    // when nothing could answer.
    int64_t runModal();
    // Shows the panel as a sheet on window (runModal when window is null);
    // handler gets the answer when a button is pressed or the responder
    // answers. Returns at once.
    void beginSheetModalForWindow(Window* window, std::function<void(int64_t)> completionHandler);
    // True while run modally or shown as a sheet.
    bool isRunning() const { return running_; }

private:
    void buttonPressed(Button* button);
    void pressButtonForAnswer(int64_t answer);
    // Ends the run or the sheet with code.
    void finish(int64_t code);
    void helpPressed();
    ModalRequest makeRequest(ModalKind kind);

    std::string messageText_;
    std::string informativeText_;
    AlertStyle style_ = AlertStyle::Warning;
    Ref<Image> icon_;
    std::vector<Ref<Button>> buttons_;
    Ref<View> accessory_;
    bool showsSuppression_ = false;
    Ref<Button> suppressionButton_;
    bool showsHelp_ = false;
    Ref<Button> helpButton_;
    std::string helpAnchor_;
    std::vector<std::string> helpRequests_;
    WeakDelegate<AlertDelegate> delegate_;
    Ref<Panel> panel_;
    bool running_ = false;
    Ref<ModalSession> session_;  // while run modally
    Weak<Window> sheetParent_;   // while shown as a sheet
};

} // namespace ns
