/*
 * Gives the host action and direct callers one route to the file list. The action registered in
 * the constructor checks its arguments and goes through the static entry point, which finds the
 * manager by way of the UI manager. From there showFileListPanel points the one shared controller
 * at the session, finds a window to host it and puts its view up. That controller is the only
 * state kept, and it stays until cleanUp lets it go.
 */
#include "search/KLFileManager.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "search/KLFileListViewController.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <vector>

KLFileManager::KLFileManager()
{
    pttrace::record("new KLFileManager");
    // The callback captures nothing and looks the manager up on each run, so it holds no pointer
    // to this object.
    KLHostActions::shared()->setAction(
        kHostActionFileList, [](const std::vector<std::string>& arguments, std::string& error) {
            const bool images = arguments.size() == 2 && arguments[1] == "images";
            // One or two arguments pass: {"s1"} opens on all files and {"s1", "images"} on
            // pictures. {"s1", "photos"}, an empty session id or a third argument gives the usage
            // error.
            if (arguments.empty() || arguments[0].empty() || (arguments.size() == 2 && !images) ||
                arguments.size() > 2) {
                error = std::string(kHostActionFileList) + " takes \"SESSION [images]\"";
                return false;
            }
            // The static call below does nothing without a manager, so the missing manager has to
            // be reported here.
            if (!shareInstance()) {
                error = std::string(kHostActionFileList) + " needs a signed-in user";
                return false;
            }
            showFileListPanelBySessionId(arguments[0], images, nullptr);
            return true;
        });
}

KLFileManager::~KLFileManager()
{
    KLHostActions::shared()->removeAction(kHostActionFileList);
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
    // This second reference keeps the controller alive to the end of the method, even if one of
    // the calls below leads to cleanUp.
    auto controller = fileListViewController_;
    // A reused controller still carries the previous conversation, so both values are set before
    // its view is asked to appear.
    controller->setSessionId(sessionId);
    controller->setDefaultShowImage(defaultImage);
    if (!window) {
        KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
        KLPTMainWindowMgr* main = uiMgr ? uiMgr->ptMainWindowMgr() : nullptr;
        window = main ? main->window() : nullptr;
    }
    // Without a host the method stops before either appearance call, so viewWillAppear and
    // viewDidAppear run as a pair around setAlertView.
    KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(window);
    if (!host)
        return;
    controller->viewWillAppear();
    host->setAlertView(controller->viewRef());
    controller->viewDidAppear();
}

// The controller runs its own cleanUp while it is still referenced here. The next
// showFileListPanel makes a new one.
void KLFileManager::cleanUp()
{
    pttrace::record("KLFileManager.cleanUp");
    if (fileListViewController_)
        fileListViewController_->cleanUp();
    fileListViewController_.reset();
}
