/*
 * Opens the share panel for a message or for a file, and tears it down. The file entry points look
 * up their file and end in showFileSharePannelByFileItem, while messages go through
 * showShareMessagePannel. Both set sessionID, messageID and fileItem on the one reused panel
 * before show runs, because the panel reads them as it appears and a value left from the last
 * showing would pick the wrong mode or source.
 */
#include "chats/KLShareManager.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLShareViewController.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Window.h"

KLShareManager::KLShareManager()
{
    pttrace::record("new KLShareManager");
}

KLShareManager::~KLShareManager()
{
    cleanUp();
    pttrace::record("delete KLShareManager");
}

KLShareManager* KLShareManager::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->shareManager() : nullptr;
}

KLShareViewController* KLShareManager::shareViewController()
{
    if (!shareViewController_)
        shareViewController_ = ns::make<KLShareViewController>();
    return shareViewController_.get();
}

void KLShareManager::cleanUp()
{
    if (!shareViewController_)
        return;
    // The member is emptied before anything is torn down, so a call that comes back here during
    // the dismissal finds no panel and returns. The local reference keeps the panel alive until
    // its own cleanUp has run.
    const ns::Ref<KLShareViewController> panel = std::move(shareViewController_);
    // Tested so that an unshown panel does not load its view merely to have it dismissed. The
    // dismissal comes before the panel's cleanUp, which drops the sheet.
    if (panel->isViewLoaded())
        KLInvisiblePlainWindow::dismissAlertView(panel->view());
    panel->cleanUp();
}

void KLShareManager::showShareMessagePannelBySessionId(const std::string& sessionId, const std::string& msgId,
                                                       ns::Window* window)
{
    if (KLShareManager* manager = shareInstance())
        manager->showShareMessagePannel(sessionId, msgId, window);
}

void KLShareManager::showShareMessagePannel(const std::string& sessionId, const std::string& msgId,
                                            ns::Window* window)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (sessionId.empty() || msgId.empty() || !messenger || !messenger->getMessageInSessoin(sessionId, msgId))
        return;
    KLShareViewController* panel = shareViewController();
    panel->sessionID = sessionId;
    panel->messageID = msgId;
    // An empty fileItem is what puts the panel in message mode.
    panel->fileItem.reset();
    show(window);
}

void KLShareManager::showFileSharePannelForRow(const KLChatFileItemInfo* row, ns::Window* window)
{
    const KLChatFileItem* file = row ? row->fileItem.get() : nullptr;
    if (!file)
        return;
    if (KLShareManager* manager = shareInstance())
        manager->showFileSharePannelByFileId(file->webID, std::string(), window);
}

void KLShareManager::showFileSharePannelByFileId(const std::string& webFileId, const std::string& sessionId,
                                                 ns::Window* window)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (webFileId.empty() || !messenger)
        return;
    // With no message id the panel shares the file by its webID; showFileSharePannelBySessionID
    // passes one, so the panel forwards that message instead.
    showFileSharePannelByFileItem(messenger->getFileWithWebFileID(webFileId), sessionId, std::string(), window);
}

void KLShareManager::showFileSharePannelBySessionID(const std::string& sessionId, const std::string& msgId,
                                                    ns::Window* window)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (sessionId.empty() || msgId.empty() || !messenger)
        return;
    showFileSharePannelByFileItem(messenger->getFileWithMessageID(msgId, sessionId), sessionId, msgId, window);
}

void KLShareManager::showFileSharePannelByFileItem(const ns::Ref<KLChatFileItem>& fileItem,
                                                   const std::string& sessionId, const std::string& msgId,
                                                   ns::Window* window)
{
    if (!fileItem)
        return;
    KLShareViewController* panel = shareViewController();
    panel->fileItem = fileItem;
    panel->sessionID = sessionId;
    panel->messageID = msgId;
    show(window);
}

void KLShareManager::show(ns::Window* window)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    ns::Window* target = window ? window : ui ? ui->responsibleWindow() : nullptr;
    // The target may itself be the overlay host; otherwise hostWindow is asked for one. Without a
    // host nothing is shown, though the panel keeps the values just set.
    auto* host = dynamic_cast<KLInvisiblePlainWindow*>(target);
    if (!host)
        host = KLInvisiblePlainWindow::hostWindow(target);
    if (!host)
        return;
    KLShareViewController* panel = shareViewController();
    ns::Ref<ns::View> view = panel->viewRef();
    // Reopening over the same window rebuilds the content as a first showing does.
    if (host->alertView() == view.get())
        panel->viewWillAppear();
    else
        host->setAlertView(std::move(view));
    // On the window now: the list fills and the field takes the keys.
    panel->viewDidAppear();
}
