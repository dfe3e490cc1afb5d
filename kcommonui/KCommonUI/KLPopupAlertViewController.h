#pragma once
// KLPopupAlertViewController: an alert drawn inside a window, as the
// window's alert view (KLInvisiblePlainWindow::setAlertView): a dimmed
// overlay with a centred box holding a title, a content text, a confirm
// button and, when asked, a cancel button. A press calls actionHandler with
// the button's index (0 confirm, 1 cancel); the handler decides whether to
// dismiss. The controller owns its view; dismiss takes it out of the window.

#include "KCommonUI/KLBaseViews.h"

#include <functional>
#include <string>

namespace ns {
class AttributedString;
class Button;
class Window;
}

class KLPopupAlertViewController : public KLBaseViewController {
public:
    using ActionHandler = std::function<void(int index)>;
    static constexpr int kConfirmIndex = 0;
    static constexpr int kCancelIndex = 1;

    KLPopupAlertViewController() = default;

    const std::string& titleString() const { return title_; }
    void setTitleString(std::string title);
    // The content as plain text (also the text of an attributed content).
    const std::string& contentString() const { return content_; }
    void setContentString(std::string content);
    void setContentAttributedString(ns::Ref<ns::AttributedString> content);
    // The attributed content as set; null for a plain content.
    ns::AttributedString* contentAttributedString() const { return attributedContent_.get(); }
    const std::string& confirmTitle() const { return confirmTitle_; }
    void setConfirmTitle(std::string title);
    bool showCancel() const { return showCancel_; }
    void setShowCancel(bool show);
    int confirmButtonStyle() const { return confirmButtonStyle_; }
    void setConfirmButtonStyle(int style) { confirmButtonStyle_ = style; }
    void setActionHandler(ActionHandler handler) { actionHandler_ = std::move(handler); }

    // The buttons of the loaded view; null before it is loaded.
    ns::Button* confirmButton() const { return confirmButton_; }
    ns::Button* cancelButton() const { return cancelButton_; }
    // Shows the view over the window: as the alert view of the window's
    // host (KLInvisiblePlainWindow::hostWindow), else, for a plain window,
    // over its whole content view. Nothing for a null window.
    void showInWindow(ns::Window* window);
    // Shows the view over the window's own content view, even when the
    // window has a host: for a window standing in front of its host.
    void showOverContentOf(ns::Window* window);
    // Whether the view is on screen in some window.
    bool isShown();
    // Removes the view from its window (the window's alert view when it is
    // one) and drops it.
    void dismiss();

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void rebuildIfLoaded();
    void pressed(int index);

    std::string title_;
    std::string content_;
    ns::Ref<ns::AttributedString> attributedContent_;
    std::string confirmTitle_ = "OK";
    bool showCancel_ = false;
    int confirmButtonStyle_ = 0;
    ActionHandler actionHandler_;
    ns::Button* confirmButton_ = nullptr;
    ns::Button* cancelButton_ = nullptr;
};
