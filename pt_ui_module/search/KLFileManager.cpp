#include "search/KLFileManager.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "search/KLFileListViewController.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/View.h"
#include "ns/Window.h"

KLFileManager::KLFileManager()
{
    pttrace::record("new KLFileManager");
}

KLFileManager::~KLFileManager()
{
    pttrace::record("delete KLFileManager");
}

KLFileManager* KLFileManager::shareInstance()
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->fileManager() : nullptr;
}

void KLFileManager::showFileListPanelBySessionId(const std::string& sessionId, bool defaultImage, ns::Window* window)
{
    if (KLFileManager* manager = shareInstance())
        manager->showFileListPanel(sessionId, defaultImage, window);
}

void KLFileManager::showFileListPanel(const std::string& sessionId, bool defaultImage, ns::Window* window)
{
    if (sessionId.empty())
        return;
    if (!fileListViewController_)
        fileListViewController_ = ns::make<KLFileListViewController>();
    fileListViewController_->setSessionId(sessionId);
    fileListViewController_->setDefaultShowImage(defaultImage);
    if (!window) {
        KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
        KLPTMainWindowMgr* main = uiMgr ? uiMgr->ptMainWindowMgr() : nullptr;
        window = main ? main->window() : nullptr;
    }
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(window))
        host->setAlertView(ns::refOf(fileListViewController_->view()));
}

void KLFileManager::cleanUp()
{
    pttrace::record("KLFileManager.cleanUp");
    if (fileListViewController_)
        fileListViewController_->cleanUp();
    fileListViewController_.reset();
}
