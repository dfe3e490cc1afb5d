#pragma once
// The code-snippet manager with the editor component itself, installed in
// the install root's frameworks and loaded as the manager loads it, and a
// property file the test gives: the manager's window, its view (the
// component as its editor) and the manager's adapter at hand. The module
// is signed in with code snippets allowed, on a system new enough for them.

#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/code_snippet/ISourceEditController.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"
#include "chats/code_snippet/PropSetFile.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"

#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/UserDefaults.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace ptuitest {

// The chat opened in the main window's Chats tab (its recent group holding
// recent), and its composer; null when it has none.
inline KLChatsInputContainerViewCtrl* openChatComposer(KLChatsMgr* chats, const std::string& jid,
                                                       std::initializer_list<const char*> recent)
{
    showChatsTabWithRecent(chats, recent);
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                 {{"sessionID", ns::Value(jid)}});
    ns::RunLoop::main().runFor(0.6);
    KLChatsSessionViewCtrl* page = chats->getSessionCtrlByID(jid);
    return page ? page->inputViewCtrl() : nullptr;
}

// A file's bytes; empty when it cannot be read.
inline std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class CodeEditorComponentTest : public ChatsTabTest {
protected:
    // The property file the manager reads.
    virtual std::string properties() const = 0;

    // The component stays resident once loaded: every test installs the same
    // file, which the loader then knows again, rather than a copy of its own.
    static std::filesystem::path sharedComponentCopy()
    {
        static testsupport::TempFolder folder;
        const std::filesystem::path copy = std::filesystem::path(folder.path()) / "Scintilla";
        if (!std::filesystem::exists(copy)) {
            std::filesystem::copy_file(testpaths::codeEditorComponent(), copy);
            std::filesystem::permissions(copy, std::filesystem::perms(0755));
        }
        return copy;
    }

    void SetUp() override
    {
        namespace fs = std::filesystem;
        ChatsTabTest::SetUp();
        fire("im-set", {"messenger", "code-snippet=1", "chat=1", "contents=1"});
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 7});
        for (const auto& entry : fs::directory_iterator(ns::Bundle::buildResourcesDir()))
            if (entry.path().filename() != KLCodeEditMgr::kPropertyFileName)
                fs::create_symlink(entry.path(), fs::path(resources_.path()) / entry.path().filename());
        ::setenv("CORVANE_RESOURCES_DIR", resources_.path().c_str(), 1);
        ns::Bundle::resetForTesting();
        ns::Bundle::setInstallRoot(root_.path());
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKELO_IM_CODE_SNIPPET_TYPE_ARRAY);
        const fs::path component = fs::path(root_.path()) / "Frameworks" / "Scintilla.framework" / "Scintilla";
        fs::create_directories(component.parent_path());
        fs::create_hard_link(sharedComponentCopy(), component);
        std::ofstream(fs::path(resources_.path()) / KLCodeEditMgr::kPropertyFileName) << properties();
        manager_ = KLCodeEditMgr::sharedInstance();
        ASSERT_TRUE(manager_ && KLCodeEditMgr::isScintillaFrameworkLoaded());
        adapter = manager_->codeEditController();
        // Reaching the view makes the window.
        adapter->GetDocumentLength();
        ASSERT_TRUE(manager_->existingCodeEditorWindow());
        view = manager_->existingCodeEditorWindow()->codeEditView();
        ASSERT_TRUE(view);
    }
    void TearDown() override
    {
        KLCodeEditMgr::releaseSharedInstance();
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKELO_IM_CODE_SNIPPET_TYPE_ARRAY);
        ::unsetenv("CORVANE_RESOURCES_DIR");
        ns::Bundle::resetForTesting();
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        ChatsTabTest::TearDown();
    }

    void set(const char* key, const char* value) { manager_->props()->SetProperty(key, value); }

    ISourceEditController* adapter = nullptr;
    KLCodeEditorView* view = nullptr;
    KLCodeEditMgr* manager_ = nullptr;
    testsupport::TempFolder root_;
    testsupport::TempFolder resources_;
};

} // namespace ptuitest
