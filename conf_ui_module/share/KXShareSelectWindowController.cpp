#include "share/KXShareSelectWindowController.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectWindowModel.h"

#include "ns/Screen.h"
#include "ns/Window.h"

namespace {
constexpr double kShareSelectWindowWidth = 800;
constexpr double kShareSelectWindowHeight = 560;
// Share setting type: only the host may share.
constexpr int kShareSettingHostOnly = 1;
// A support centre's request for control of my desktop.
constexpr int kRequestedDesktop = 1;
}

KXShareSelectWindowController::~KXShareSelectWindowController()
{
    if (window_)
        window_->orderOut();
}

void KXShareSelectWindowController::showSelections(int tab)
{
    selectedTab_ = tab;
    if (!window_) {
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, kShareSelectWindowWidth, kShareSelectWindowHeight),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
        window_->setReleasedWhenClosed(false);
        window_->center();
    }
    window_->makeKeyAndOrderFront();
}

void KXShareSelectWindowController::hideSelections()
{
    if (window_)
        window_->orderOut();
}

bool KXShareSelectWindowController::isWindowShowing() const
{
    return window_ && window_->isVisible();
}

bool KXShareSelectWindowController::checkCanSendShare(bool) const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (!share || share->isScreenShareDisabled())
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return share->getShareSettingType() != kShareSettingHostOnly || helper->amIHost();
}

bool KXShareSelectWindowController::checkCanSendShare(const KXShareSelectWindowModel*) const
{
    return checkCanSendShare(true);
}

std::vector<ns::Ref<KXShareSelectWindowModel>> KXShareSelectWindowController::getScreensModelList() const
{
    std::vector<ns::Ref<KXShareSelectWindowModel>> models;
    for (const auto& screen : ns::Screen::screens())
        if (screen)
            models.push_back(ns::make<KXShareSelectWindowModel>(screen->localizedName(), screen->screenNumber()));
    return models;
}

void KXShareSelectWindowController::prepareScreenShareWithModel(ns::Ref<KXShareSelectWindowModel> model)
{
    preparedModel_ = std::move(model);
}

void KXShareSelectWindowController::prepareShowSelectionsWithType(int type)
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto sending = ns::protect(registry ? registry->sharingSendingController() : nullptr);
    if (!sending)
        return;
    preparedRequestType_ = type;
    if (type != kRequestedDesktop) {
        showSelections(type);
        return;
    }
    const auto screens = ns::Screen::screens();
    if (screens.empty() || !screens.front())
        return;
    sending->startShareWithWindowID(0, screens.front()->screenNumber(), KXConfSendingSharingController::kSharingTypeDesktop,
                                    true);
}

void KXShareSelectWindowController::shareWebDeepLinkWithAppName(const std::string& name, const std::string&, bool)
{
    deepLinkAppName_ = name;
    showSelections(0);
}
