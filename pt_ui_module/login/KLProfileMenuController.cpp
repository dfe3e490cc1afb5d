#include "login/KLProfileMenuController.h"

#include "ns/View.h"

namespace profile_menu_detail {

ns::Ref<KLProfileMenuController>& sharedProfileMenuController()
{
    static ns::Ref<KLProfileMenuController> controller;
    return controller;
}

} // namespace profile_menu_detail

KLProfileMenuController* KLProfileMenuController::sharedController()
{
    auto& controller = profile_menu_detail::sharedProfileMenuController();
    if (!controller)
        controller = ns::make<KLProfileMenuController>();
    return controller.get();
}

void KLProfileMenuController::resetForTesting()
{
    profile_menu_detail::sharedProfileMenuController().reset();
}

void KLProfileMenuController::popupAtPosition(ns::Point position, ns::View* view, int64_t anchorCorner)
{
    ++popups_;
    lastPosition_ = position;
    lastView_ = ns::refOf(view);
    lastCorner_ = anchorCorner;
}
