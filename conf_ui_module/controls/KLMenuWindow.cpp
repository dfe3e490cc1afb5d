/*
 * Turns a plain panel into the menu's window and relays its keyboard input to a controller. init
 * must run after construction, since it installs the background view, the level and the Escape
 * action. Calls to the controller go by name and only when it is still alive and responds.
 */
#include "controls/KLMenuWindow.h"

#include "controls/KLMenuBgView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Event.h"
#include "ns/View.h"

namespace conf_menu_window_detail {
constexpr double kContentWidth = 253;
constexpr double kContentHeight = 283;
constexpr uint64_t kStyleMask = ns::WindowStyleMask::UtilityWindow | ns::WindowStyleMask::NonactivatingPanel;
} // namespace conf_menu_window_detail

KLMenuWindow::KLMenuWindow() : ns::Panel(ns::Rect(0, 0, conf_menu_window_detail::kContentWidth, conf_menu_window_detail::kContentHeight),
                 conf_menu_window_detail::kStyleMask)
{
}

void KLMenuWindow::init()
{
    setOpaque(false);
    setCollectionBehavior(collectionBehavior() | ns::WindowCollectionBehavior::CanJoinAllSpaces);
    setAcceptsMouseMovedEvents(true);
    // The old content view's frame is read before the view is replaced, so the background takes
    // over exactly its area.
    setContentView(ns::make<KLMenuBgView>(contentView()->frame()));
    setLevel(KLUtil::getPopUpMenuLevel());
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
}

void KLMenuWindow::setWindowController(ns::Object* controller)
{
    controller_ = controller ? controller->weakSelf() : ns::Weak<ns::Object>();
}

void KLMenuWindow::sendEvent(ns::Event& event)
{
    if (event.type() == ns::EventType::RightMouseDown)
        return;
    ns::Panel::sendEvent(event);
}

void KLMenuWindow::keyDown(ns::Event& event)
{
    // The controller may close the menu in response, and the base class call below still needs the
    // panel.
    auto protect = ns::protect(this);
    auto controller = controller_.lock();
    // The event is handed over as a reference-counted object, which requires it to be shared;
    // otherwise the controller is skipped.
    if (controller && event.isShared() && controller->respondsTo(kMakeNextResponderAction))
        controller->perform(kMakeNextResponderAction, ns::Value(event.self()));
    ns::Panel::keyDown(event);
}

void KLMenuWindow::cancelOperation()
{
    if (auto controller = controller_.lock(); controller && controller->respondsTo(kEscapeKeyClickedAction))
        controller->perform(kEscapeKeyClickedAction);
}
