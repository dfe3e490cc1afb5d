#include "main_window/KXCMDWindowManager.h"

#include "main_window/KXCMDWindowModel.h"

#include "ns/Window.h"

#include <algorithm>

KXCMDWindowController::KXCMDWindowController(ns::Ref<KXCMDWindowModel> model, KXCMDWindowManager* manager)
    : model_(std::move(model)), manager_(manager)
{
}

void KXCMDWindowController::manualLoadWindow()
{
    using namespace ns::WindowStyleMask;
    auto created = ns::make<ns::Window>(ns::Rect(0, 0, 360, 120), Borderless);
    created->setClassName(kWindowClassName);
    created->setTitle(model_ ? model_->title : std::string());
    setWindow(created);
}

void KXCMDWindowController::closeAndRemoveWindow()
{
    close();
    if (manager_)
        manager_->removeCmdItems(this);
}

void KXCMDWindowManager::incomeaVideoCall(ns::Ref<KXCMDWindowModel> model)
{
    if (!model)
        return;
    incomeModel_ = model;
    if (KXCMDWindowController* existing = getWindowControllerWithMeetingNumber(model->meetingNumber)) {
        if (ns::Window* window = existing->window())
            window->setTitle(model->title);
        return;
    }
    auto controller = ns::make<KXCMDWindowController>(model, this);
    controllers_.push_back(controller);
    controller->showWindow(nullptr);
}

KXCMDWindowController* KXCMDWindowManager::getWindowControllerWithMeetingNumber(int64_t meetingNumber) const
{
    for (const auto& controller : controllers_) {
        if (controller->model() && controller->model()->meetingNumber == meetingNumber)
            return controller.get();
    }
    return nullptr;
}

bool KXCMDWindowManager::existsCMDWindow() const
{
    return std::any_of(controllers_.begin(), controllers_.end(), [](const auto& controller) {
        return controller->isWindowLoaded() && controller->window()->isVisible();
    });
}

void KXCMDWindowManager::removeCmdItems(KXCMDWindowController* controller)
{
    if (!controller)
        return;
    // The caller may be the controller itself: keep it alive until it returns.
    auto keep = ns::refOf(controller);
    std::erase_if(controllers_, [&](const auto& item) { return item.get() == controller; });
}

void KXCMDWindowManager::cleanUp()
{
    for (auto it = controllers_.rbegin(); it != controllers_.rend(); ++it)
        (*it)->close();
    controllers_.clear();
    incomeModel_.reset();
}
