#pragma once
// KLFileManager: opens the file list of one conversation over a window,
// owned by the UI manager (its fileManager). One list controller, made on
// first use, serves every conversation; cleanUp releases it.

#include "ns/Object.h"

#include <string>

class KLFileListViewController;

// The host's way to a conversation's file list while the session panel
// whose Files and Images entries open it is not built ("module-action
// file-list SESSION [images]"); it lives as long as the file manager.
inline constexpr const char* kHostActionFileList = "file-list";
namespace ns {
class Window;
}

class KLFileManager : public ns::Object {
public:
    KLFileManager();
    ~KLFileManager() override;

    // The UI manager's file manager; null without one.
    static KLFileManager* shareInstance();
    // The conversation's files (images: open on its pictures) as the alert
    // view of the window, else of the main window. Nothing for an empty id
    // or without a file manager.
    static void showFileListPanelBySessionId(const std::string& sessionId, bool defaultImage, ns::Window* window);
    void showFileListPanel(const std::string& sessionId, bool defaultImage, ns::Window* window);
    KLFileListViewController* fileListViewController() const { return fileListViewController_.get(); }

    virtual void cleanUp();

private:
    ns::Ref<KLFileListViewController> fileListViewController_;
};
