#include "participants/KXMenuWindowController.h"

#include "frame/helpers/KXConfHelper.h"

#include "ns/Perform.h"

namespace {

constexpr const char* kMenuWindowOpenPerform = "openMenu";
constexpr double kMenuWindowOpenDelay = 0.1;

ns::Ref<KXMenuWindowController>& menuWindowControllerInstance()
{
    static ns::Ref<KXMenuWindowController> instance;
    return instance;
}

} // namespace

KXMenuWindowController* KXMenuWindowController::sharedMenuWindowController()
{
    auto& instance = menuWindowControllerInstance();
    if (!instance)
        instance = ns::make<KXMenuWindowController>();
    return instance.get();
}

void KXMenuWindowController::setSharedMenuWindowControllerForTesting(ns::Ref<KXMenuWindowController> controller)
{
    menuWindowControllerInstance() = std::move(controller);
}

void KXMenuWindowController::postMenuEvent(ns::Point point)
{
    ns::cancelPerforms(this, kMenuWindowOpenPerform);
    const uint32_t userId = userId_;
    ns::perform(this, kMenuWindowOpenPerform, kMenuWindowOpenDelay, [this, userId, point] {
        shownUserId_ = userId;
        point_ = point;
        showing_ = true;
    });
}

bool KXMenuWindowController::isMenuOpeningForUser(uint32_t userId) const
{
    return showing_ && KXConfHelper::sharedConfHelper()->isSameUser(int(shownUserId_), int(userId));
}

void KXMenuWindowController::cancelMenuEvent()
{
    ns::cancelPerforms(this);
    showing_ = false;
    shownUserId_ = 0;
}

void KXMenuWindowController::cleanUp()
{
    cancelMenuEvent();
    userId_ = 0;
}
