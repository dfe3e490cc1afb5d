/*
 * Returns the module's shared state to its starting point between tests. The loader and the sink
 * wrapper are reset first, then the global pointers and the registry are cleared, and the
 * remaining shared objects are reset or released last.
 */
#include "frame/PTUIModuleTesting.h"

#include "chats/KLChatAlertWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/message_view/KLLinkPreviewMgr.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodePreviewWnd.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "contacts/KXAvatarLoader.h"
#include "frame/CCVPTUI.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/CNotificationRegistry.h"
#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"
#include "frame/KXPTMediaHelper.h"
#include "home/KLLyceonInteractionMgr.h"
#include "home/KLMeetingListHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLGlobalNotifyBarMgr.h"
#include "main_window/KLNotificationMgr.h"
#include "main_window/KXHUDWindowManager.h"
#include "phone/KLSipContactMgr.h"

void ResetPTUIModuleForTesting()
{
    KXLoader::resetForTesting();
    KXPTAppSinkWrapper::resetForTesting();
    ResetMainboardSchemaFlagsForTesting();
    g_pRnxMQService = nullptr;
    // Clears the pointer without deleting anything. InitModule asserts that it is null before
    // storing a new module, so a value left over from one test would trip the next.
    g_pPTUI = nullptr;
    CNotificationRegistry::GetInstance().ResetForTesting();
    KLLyceonInteractionMgr::setSharedKLLyceonMgr(nullptr);
    KLSipContactMgr::setShareCloudContactMgr(nullptr);
    KXPTMediaHelper::setSharedMediaHelper(nullptr);
    KLNotificationMgr::resetForTesting();
    KLMeetingListHelper::resetForTesting();
    KXHUDWindowManager::resetForTesting();
    KLChatAlertWindowController::resetForTesting();
    // An empty optional means no value at all; false would itself be a value.
    KLNewCommonAPI::setIMEnableForTesting(std::nullopt);
    KLNewCommonAPI::setFileSystemFreeSizeForTesting(std::nullopt);
    KLGlobalNotifyBarMgr::resetForTesting();
    KXAvatarLoader::resetForTesting();
    // From here to the end these are the same releases, in the same order, that TermModule makes
    // through ReleasePTUIModuleSingletons. A singleton added to that run belongs here too.
    KLIMAudioMgr::releaseInstance();
    KLIMCellAnimationMgr::releaseInstance();
    KLLinkPreviewMgr::releaseInstance();
    KLCodeSnippetUploadDownloadMgr::releaseSharedInstance();
    KLCodePreviewWnd::releaseInstance();
    KLCodeEditMgr::releaseSharedInstance();
    KLChatsAtListWindowCtrl::releaseShared();
    KLChatsCommandListWindowCtrl::releaseShared();
    KLCustomEmojiMgr::releaseShared();
}
