#include "chats/KLCustomEmojiMgr.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/message_view/KLLinkPreviewMgr.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodePreviewWnd.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "frame/ModuleEntry.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "chats/KLChatAlertWindowController.h"
#include "contacts/KXAvatarLoader.h"
#include "contacts/KXFriendAvatarTransformer.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/CNotifyIconMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"
#include "frame/KXPTMediaHelper.h"
#include "home/KLLyceonInteractionMgr.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMettingPreferenceMenu.h"
#include "home/KLShareScreenPreferenceMenu.h"
#include "login/KLProfileMenuController.h"
#include "main_window/KXHUDWindowManager.h"
#include "main_window/widgets/KLChatToolTipMgr.h"
#include "main_window/widgets/KLChatToolTipWindowCtrl.h"
#include "phone/KLSipContactMgr.h"

#include "ModuleLog.h"
#include "ns/Perform.h"

#include "ns/HeldObjects.h"
#include "ns/UserNotificationCenter.h"

#include <dlfcn.h>
#include <memory>
#include <new>
#include <vector>

namespace {

// Takes back the notifications this module delivered: their type's code
// (the vtable of a platform class made here) lies in this module, so the
// centre must not keep them once the module may be unloaded.
void WithdrawPTUIModuleNotifications()
{
    Dl_info self{};
    if (::dladdr(reinterpret_cast<const void*>(&TermModule), &self) == 0)
        return;
    auto& center = ns::UserNotificationCenter::defaultUserNotificationCenter();
    std::vector<const ns::UserNotification*> ours;
    for (const auto& note : center.deliveredNotifications()) {
        Dl_info info{};
        if (::dladdr(ns::HeldObjects::anchorOf(note.get()), &info) != 0 && info.dli_fbase == self.dli_fbase)
            ours.push_back(note.get());
    }
    for (const auto* note : ours)
        center.removeDeliveredNotification(note);
}

// The module's process-wide singletons that put timers, performs or windows
// on the platform, or hold boxes made on first use: released here, so that
// nothing of them is left once the module's code is unmapped.
void ReleasePTUIModuleSingletons()
{
    KXHUDWindowManager::releaseShared();
    KLChatAlertWindowController::releaseShared();
    KLChatToolTipMgr::releaseSharedInstance();
    KLChatToolTipWindowCtrl::releaseShared();
    KXAvatarLoader::releaseCache();
    KXFriendAvatarTransformer::unregisterTransformer();
    KLMeetingListHelper::releaseShared();
    KLIMAudioMgr::releaseInstance();
    KLIMCellAnimationMgr::releaseInstance();
    KLLinkPreviewMgr::releaseInstance();
    KLCodeSnippetUploadDownloadMgr::releaseSharedInstance();
    KLCodePreviewWnd::releaseInstance();
    KLCodeEditMgr::releaseSharedInstance();
    KLChatsAtListWindowCtrl::releaseShared();
    KLChatsCommandListWindowCtrl::releaseShared();
    KLCustomEmojiMgr::releaseShared();
    KLLyceonInteractionMgr::setSharedKLLyceonMgr(nullptr);
    KLShareScreenPreferenceMenu::releaseSharedMenu();
    KLMettingPreferenceMenu::releaseSharedMenu();
    KLProfileMenuController::releaseShared();
    // Withdraws its sink from the phone package's service.
    KLSipContactMgr::setShareCloudContactMgr(nullptr);
    // The adapters outlive the module's lives; an account's partner number
    // does not.
    KXPTAppInterfaceAdapter::sharedUserProfileInstance()->setLyceonPhoneNumber({});
}

} // namespace

Rnx::IRnxMessageQueueClient* InitModule()
{
    auto* module = new (std::nothrow) CCVPTUIModuleClient();
    if (!module)
        return nullptr;
    MODULE_ASSERT("CVPTUI", !g_pPTUI);
    g_pPTUI = module;

    auto iconMgr = std::make_unique<CNotifyIconMgr>();
    iconMgr->RegisterHandler();
    module->SetNotifyIconMgr(std::move(iconMgr));

    module->RegisterHandler();
    KXFriendAvatarTransformer::registerTransformer();

    if (KXPTAppSinkWrapper::sharedInstance())
        KXLoader::initPTLoader();
    return module;
}

int TermModule(Rnx::IRnxMessageQueueClient* pModule)
{
    // A host that terminates the module without stopping its UI first still
    // gets everything withdrawn: the loader's clean-up is what StopUI runs,
    // and it cancels the loader's pending performs (which would keep the
    // loader alive past the module).
    if (KXLoader* loader = KXLoader::sharedInstance()) {
        loader->cleanUp();
        ns::cancelPerforms(loader);
    }
    delete pModule;
    // The media helper lives for the module's life: its ring timer must not
    // outlive the module's code.
    KXPTMediaHelper::setSharedMediaHelper(nullptr);
    ReleasePTUIModuleSingletons();
    WithdrawPTUIModuleNotifications();
    return -1;
}
