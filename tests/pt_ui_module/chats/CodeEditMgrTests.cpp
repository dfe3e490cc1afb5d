// The code-snippet manager in the signed-in module: where it takes the
// editor component and its property file from (the install, or the user's
// own plug-in folder holding the shipped copies), when it exists, what its
// store holds, its one window over the chat window, the exporters' adapter,
// and the composer's Code button and setting that reach it.
#include "pt_ui_module/chats/CodeEditorComponentFixture.h"

#include "chats/code_snippet/ISourceEditController.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"
#include "chats/code_snippet/KLFileNameTextField.h"
#include "chats/code_snippet/PropSetFile.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "updates/KLDownloadMgr.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "ns/Bundle.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/PlugInLibrary.h"
#include "ns/ProcessInfo.h"
#include "ns/UserDefaults.h"
#include "support/RecordingCodeEditorView.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ptuitest {
namespace {

namespace fs = std::filesystem;

// Runs the code-snippet manager against an install and a plug-in folder made anew for each test,
// so a test decides which component and property file exist. managerWithRecordingEditor puts both
// in the install and asks for the shared manager, whose window then holds an editor that records
// the messages it gets; editorOf reaches that editor. The files must be in place before the
// manager is made, since it reads them once. The environment variable, the bundle's roots, the
// system version and the shared manager belong to the whole process, so TearDown undoes them.
constexpr const char* kViewClass = "ScintillaView";
constexpr const char* kChat = "ann@x";
constexpr const char* kOtherChat = "bob@x";
// Three entries: double bars divide them, and the single bar inside an entry stays part of it, as
// in "Python|py".
constexpr const char* kLanguages = "menu.language=Python|py||C / C++|cpp||Text|txt\n";
// The message behind the adapter's GetDocumentLength: the adapter test sets the recording editor's
// answer to it and gets that number back as the length.
constexpr unsigned kGetLength = 2006;

// Replaces the whole file and creates missing folders. The stream is a temporary that closes at
// the end of its statement, so the text is on disk before the mode is set. The mode is set
// explicitly and does not depend on the umask.
void writeFile(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644))
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fs::permissions(path, mode);
}

void copyFile(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms(0755));
}

// A test body belongs to a class derived from this one, and C++ lets it use protected members only
// through that derived type. The table's set-ups take a plain CodeEditMgrTest&, so the helpers
// they call have to be public.
class CodeEditMgrTest : public ChatsTabTest {
public:  // the support table's set-ups reach in
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        // All three options are needed: the old-system test turns them off one at a time, and each
        // alone disables the editor.
        fire("im-set", {"messenger", "code-snippet=1", "chat=1", "contents=1"});
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 7});
        // The install's resources: the repository's, without a property file
        // unless a test writes one.
        for (const auto& entry : fs::directory_iterator(ns::Bundle::buildResourcesDir()))
            if (entry.path().filename() != KLCodeEditMgr::kPropertyFileName)
                fs::create_symlink(entry.path(), resources() / entry.path().filename());
        ::setenv("CORVANE_RESOURCES_DIR", resources().c_str(), 1);
        // The reset follows the change of the variable, here and in TearDown, so the bundle does
        // not go on using a folder it looked up earlier. The plug-ins folder is asked for only
        // once the install root is set.
        ns::Bundle::resetForTesting();
        ns::Bundle::setInstallRoot(root_.path());
        plugIns_ = ns::PlugInLibrary::downloadedPlugInsFolder();
        fs::create_directories(frameworks());
        // The Code button tests count on the setting being off at the start, whatever an earlier
        // test left in the defaults.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKXSettingShowCodeSnippet);
    }
    void TearDown() override
    {
        // The manager goes first, while the main window its editor may be attached to and the
        // folders it was made from are still set up.
        KLCodeEditMgr::releaseSharedInstance();
        ::unsetenv("CORVANE_RESOURCES_DIR");
        ns::Bundle::resetForTesting();
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        ChatsTabTest::TearDown();
    }

    fs::path resources() const { return fs::path(resourceDir_.path()); }
    fs::path frameworks() const { return fs::path(root_.path()) / "Frameworks"; }
    fs::path installedComponent() const { return frameworks() / "Scintilla.framework" / "Scintilla"; }
    fs::path installedProperties() const { return resources() / KLCodeEditMgr::kPropertyFileName; }
    // Built on plugIns_, which SetUp fills, so this path and the two below it mean nothing before
    // then.
    fs::path pluginFolder() const { return fs::path(plugIns_) / "Scintilla.framework"; }
    fs::path pluginComponent() const { return pluginFolder() / "Scintilla"; }
    fs::path pluginProperties() const { return pluginFolder() / "Resources" / KLCodeEditMgr::kPropertyFileName; }
    // The property file the module ships digests of.
    static fs::path shippedProperties() { return fs::path(ns::Bundle::buildResourcesDir()) / "Embedded.properties"; }

    // The plain test library in place of the component, in the install.
    void installLoadableComponent() { copyFile(testpaths::testPlugIn(), installedComponent()); }
    // The plug-in folder made private to the user, as the downloader leaves it.
    void makePluginFolder()
    {
        // Both the plug-ins folder and the component's folder inside it get 0755, since write
        // access for others on either one makes the module refuse the copies. The modes are set
        // explicitly because create_directories follows the umask.
        fs::create_directories(pluginFolder() / "Resources");
        for (const fs::path& folder : {fs::path(plugIns_), pluginFolder()})
            fs::permissions(folder, fs::perms(0755));
    }
    // The shipped component and property file in the plug-in folder.
    void installPluginCopies()
    {
        // The folders come first: copyFile would create missing ones too, but with whatever mode
        // the umask gives.
        makePluginFolder();
        copyFile(testpaths::codeEditorComponent(), pluginComponent());
        copyFile(shippedProperties(), pluginProperties());
    }
    // A chat open in the main window, and its composer.
    KLChatsInputContainerViewCtrl* openChat(const std::string& jid)
    {
        fire("im-set", {"buddy", jid, "name=" + jid});
        fire("im-set", {"session", jid, "peer=" + jid});
        return openChatComposer(chats_, jid, {kChat, kOtherChat});
    }
    // The manager with the recording editor as its component's view.
    KLCodeEditMgr* managerWithRecordingEditor(const std::string& properties = kLanguages)
    {
        // The test library only has to load; the editor class comes from the one registered under
        // kViewClass. If a shared manager already exists it is returned with its old properties,
        // so a test that calls this in a loop must release the manager each round.
        installLoadableComponent();
        writeFile(installedProperties(), properties);
        return KLCodeEditMgr::sharedInstance();
    }
    static testsupport::RecordingCodeEditorView* editorOf(KLCodeEditorWnd* window)
    {
        // Null for a missing window, for a window that has lost its view and for an editor that is
        // not the recording one, so callers assert on the result before using it.
        KLCodeEditorView* view = window ? window->codeEditView() : nullptr;
        return view ? dynamic_cast<testsupport::RecordingCodeEditorView*>(view->editor()) : nullptr;
    }

    testsupport::TempFolder root_;
    testsupport::TempFolder resourceDir_;
    std::string plugIns_;
    // Registered when the fixture is constructed, before SetUp runs, and held as long as the
    // fixture lives, so the class can be found by name whenever a manager looks for it.
    std::shared_ptr<void> viewClass_ = testsupport::RecordingCodeEditorView::registerAs(kViewClass);
};

TEST_F(CodeEditMgrTest, TheComponentAndItsPropertyFileComeFromTheInstallOrTheUsersOwnPluginFolder)
{
    ASSERT_TRUE(fs::exists(shippedProperties()));
    enum class From { None, Install, Plugin };
    // The two files are looked for separately, so each has its own expected place. The feature
    // needs both: a case with either one at None counts as unsupported.
    struct Case {
        const char* name;
        std::function<void(CodeEditMgrTest&)> setUp;
        From component;
        From properties;
    };
    const Case cases[] = {
        {"nothing installed", [](auto&) {}, From::None, From::None},
        {"both in the install",
         [](auto& t) {
             t.installLoadableComponent();
             writeFile(t.installedProperties(), kLanguages);
         },
         From::Install, From::Install},
        {"the shipped copies in the plug-in folder", [](auto& t) { t.installPluginCopies(); }, From::Plugin,
         From::Plugin},
        {"the library in both places, the property file in the plug-in folder",
         [](auto& t) {
             // The install wins for the component, which is in both places, and the property file
             // is still found in the plug-in folder: the two need not come from the same place.
             t.installLoadableComponent();
             t.installPluginCopies();
         },
         From::Install, From::Plugin},
        {"the library in the plug-in folder, no property file anywhere",
         [](auto& t) {
             t.makePluginFolder();
             copyFile(testpaths::codeEditorComponent(), t.pluginComponent());
         },
         From::Plugin, From::None},
        {"a plug-in folder the group may write",
         [](auto& t) {
             // The copies are the shipped ones; only the group's write bit on their folder is new.
             // That is enough for neither file to be used.
             t.installPluginCopies();
             fs::permissions(t.pluginFolder(), fs::perms(0775));
         },
         From::None, From::None},
        {"a plug-ins folder anyone may write",
         [](auto& t) {
             // The component's own folder keeps 0755 here. Write access on its parent is enough to
             // refuse it, since whoever can write there could swap the whole folder.
             t.installPluginCopies();
             fs::permissions(t.plugIns_, fs::perms(0777));
         },
         From::None, From::None},
        {"a plug-in folder that is a link",
         [](auto& t) {
             // The link leads to shipped copies inside the same plug-ins folder, so it is the link
             // itself that sets this case apart.
             const fs::path real = fs::path(t.plugIns_) / "elsewhere";
             fs::create_directories(fs::path(t.plugIns_));
             fs::permissions(t.plugIns_, fs::perms(0755));
             copyFile(testpaths::codeEditorComponent(), real / "Scintilla");
             copyFile(shippedProperties(), real / "Resources" / KLCodeEditMgr::kPropertyFileName);
             fs::create_directory_symlink(real, t.pluginFolder());
         },
         From::None, From::None},
        {"plug-in copies that are not the shipped ones",
         [](auto& t) {
             // The same library and property text are accepted from the install in the second
             // case. In the plug-in folder the contents must match the shipped files.
             t.makePluginFolder();
             copyFile(testpaths::testPlugIn(), t.pluginComponent());
             writeFile(t.pluginProperties(), kLanguages);
         },
         From::None, From::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(frameworks());
        fs::remove(installedProperties());
        // Puts back the mode a case may have widened. The existence check is needed because
        // fs::permissions throws on a missing path, and the folder is gone when the previous case
        // made none.
        if (fs::exists(fs::symlink_status(fs::path(plugIns_))))
            fs::permissions(plugIns_, fs::perms(0755));
        fs::remove_all(plugIns_);
        c.setUp(*this);
        auto expected = [](From from, const fs::path& installed, const fs::path& plugin) {
            return from == From::None ? std::string() : (from == From::Install ? installed : plugin).string();
        };
        EXPECT_EQ(KLCodeEditMgr::scintillaFrameworkFilePath(),
                  expected(c.component, installedComponent(), pluginComponent()));
        EXPECT_EQ(KLCodeEditMgr::scintillaPropertyFilePath(),
                  expected(c.properties, installedProperties(), pluginProperties()));
        const bool supported = c.component != From::None && c.properties != From::None;
        EXPECT_EQ(KLCodeEditMgr::isSupportCodeEditorFeature(), supported);
        // Only such a package counts as the installed add-on.
        EXPECT_EQ(KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonCodeSnippetEditor), supported);
        // These questions are answered without making a manager; only sharedInstance may do that.
        EXPECT_FALSE(KLCodeEditMgr::existingInstance());
    }
    // A plug-in copy is checked again when it is loaded: one changed after the
    // check is refused, and no manager then has a component.
    fs::remove_all(frameworks());
    fs::remove_all(plugIns_);
    makePluginFolder();
    copyFile(testpaths::codeEditorComponent(), pluginComponent());
    EXPECT_EQ(KLCodeEditMgr::scintillaFrameworkFilePath(), pluginComponent().string());
    // One more byte changes the contents but neither the path nor the modes. The path was accepted
    // just before, so the refusal has to come from a check made at loading time.
    std::ofstream(pluginComponent(), std::ios::app) << '\0';
    EXPECT_FALSE(KLCodeEditMgr::loadScintillaFramework());
    EXPECT_FALSE(KLCodeEditMgr::isScintillaFrameworkLoaded());
}

TEST_F(CodeEditMgrTest, AnOldSystemHasNoEditorWhateverIsInstalled)
{
    installLoadableComponent();
    writeFile(installedProperties(), kLanguages);
    struct Case {
        int64_t minor;
        bool editor;
    };
    // 10.8 and 10.7 have no editor and 10.9 has one, with the same files installed throughout. The
    // first two rounds also release a manager that was never made. The last round leaves the
    // system at 10.9, which the checks after the loop rely on.
    for (const Case c : {Case{8, false}, Case{7, false}, Case{9, true}}) {
        SCOPED_TRACE(c.minor);
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, c.minor, 0});
        EXPECT_EQ(KLCodeEditMgr::isSupportCodeEditorFeature(), c.editor);
        EXPECT_EQ(KLCodeEditMgr::isCodeEditorEnabled(), c.editor);
        EXPECT_EQ(KLCodeEditMgr::sharedInstance() != nullptr, c.editor);
        KLCodeEditMgr::releaseSharedInstance();
    }
    // The account's switch does not look at the component; its options do.
    fs::remove_all(frameworks());
    EXPECT_TRUE(KLCodeEditMgr::isCodeEditorEnabled());
    // One option is off at a time and all three are turned on again afterwards, so each round
    // shows the effect of a single option.
    for (const char* option : {"code-snippet=0", "contents=0", "chat=0"}) {
        SCOPED_TRACE(option);
        fire("im-set", {"messenger", option});
        EXPECT_FALSE(KLCodeEditMgr::isCodeEditorEnabled());
        fire("im-set", {"messenger", "code-snippet=1", "chat=1", "contents=1"});
    }
}

TEST_F(CodeEditMgrTest, TheManagerLoadsTheComponentAndReadsItsPropertyFileOnce)
{
    // Not supported: nil on every call, until the add-on is there.
    EXPECT_FALSE(KLCodeEditMgr::sharedInstance());
    EXPECT_FALSE(KLCodeEditMgr::sharedInstance());
    EXPECT_FALSE(KLCodeEditMgr::isScintillaFrameworkLoaded());
    // The earlier refusals must not be remembered: with the files now in place, the next call has
    // to make a manager in the same run.
    installLoadableComponent();
    writeFile(installedProperties(), "if PLAT_MAC\n\tfont.base=Menlo\nif PLAT_GTK\n\tfont.base=Mono\n" +
                                         std::string(kLanguages));
    KLCodeEditMgr* manager = KLCodeEditMgr::sharedInstance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(KLCodeEditMgr::sharedInstance(), manager);
    EXPECT_TRUE(KLCodeEditMgr::isScintillaFrameworkLoaded());
    EXPECT_TRUE(manager->scintillaViewClass());
    EXPECT_FALSE(manager->isFirstReadProperty());
    PropSetFile* store = manager->props();
    ASSERT_TRUE(store);
    // The file only tests PLAT_MAC; the manager defines it. That is why the block under it counts
    // and font.base is Menlo, while the PLAT_GTK block is passed over and Mono does not replace
    // it.
    EXPECT_EQ(store->LookupProperty("PLAT_MAC"), "1");
    EXPECT_EQ(store->LookupProperty("font.base"), "Menlo");
    // Read once: a changed file counts in a new manager only.
    writeFile(installedProperties(), "menu.language=Go|go\n");
    EXPECT_EQ(manager->supportLanguageArray(),
              (std::vector<std::string>{"Python|py", "C / C++|cpp", "Text|txt"}));
    // Releasing the manager also unloads the component. The next sharedInstance starts over and
    // reads the file as it is now, with its single entry.
    KLCodeEditMgr::releaseSharedInstance();
    EXPECT_FALSE(KLCodeEditMgr::existingInstance());
    EXPECT_FALSE(KLCodeEditMgr::isScintillaFrameworkLoaded());
    manager = KLCodeEditMgr::sharedInstance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->supportLanguageArray(), std::vector<std::string>{"Go|go"});
    KLCodeEditMgr::releaseSharedInstance();

    // An empty property file leaves only "PLAT_MAC"; a component that does not
    // load still leaves a manager, without an editor class.
    writeFile(installedProperties(), "");
    // In the install it is enough for the file to exist, so the feature counts as supported and a
    // manager is made even though loading fails. Callers must therefore allow for a manager whose
    // editor class is missing.
    writeFile(installedComponent(), "not a library", fs::perms(0755));
    manager = KLCodeEditMgr::sharedInstance();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(KLCodeEditMgr::isScintillaFrameworkLoaded());
    EXPECT_FALSE(manager->scintillaViewClass());
    EXPECT_EQ(manager->props()->Count(), 1u);
    // Without the property the answer is no list at all, which is not the same as an empty one.
    EXPECT_EQ(manager->supportLanguageArray(), std::nullopt);
}

TEST_F(CodeEditMgrTest, TheLanguageMenuIsExpandedAndSplitAtDoubleBars)
{
    struct Case {
        const char* file;
        std::optional<std::vector<std::string>> languages;
    };
    // An absent, empty, unknown or self-referring value expands to nothing and gives no list.
    // Otherwise empty pieces are kept: "Python|py||" ends with an empty entry, and four bars in a
    // row leave one in the middle. The last case shows that the split comes after expansion,
    // because the bars inside $(langs) divide entries too.
    const Case cases[] = {
        {"other=1\n", std::nullopt},
        {"menu.language=\n", std::nullopt},
        {"menu.language=$(nothing)\n", std::nullopt},
        {"menu.language=$(menu.language)\n", std::nullopt},
        {"menu.language=Python|py||C|c\n", std::vector<std::string>{"Python|py", "C|c"}},
        {"menu.language=Python|py||\n", std::vector<std::string>{"Python|py", ""}},
        {"menu.language=Python|py||||Go|go\n", std::vector<std::string>{"Python|py", "", "Go|go"}},
        {"langs=Python|py||Go|go\nmenu.language=$(langs)||Text|txt\n",
         std::vector<std::string>{"Python|py", "Go|go", "Text|txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        KLCodeEditMgr* manager = managerWithRecordingEditor(c.file);
        ASSERT_TRUE(manager);
        EXPECT_EQ(manager->supportLanguageArray(), c.languages);
        KLCodeEditMgr::releaseSharedInstance();
    }
}

TEST_F(CodeEditMgrTest, OneWindowOfItsMinimumSizeHoldsTheViewAndServesOneChatAtATime)
{
    KLCodeEditMgr* manager = managerWithRecordingEditor();
    ASSERT_TRUE(manager);
    // Closing before there is a window does nothing, and makes none.
    manager->closeCodeEditorWindow();
    // Neither call may go through codeEditorWindow(), which makes the window when there is none;
    // existingCodeEditorWindow() only looks.
    manager->tryToCloseCodeWndWhenSessionClosed(kChat);
    EXPECT_FALSE(manager->existingCodeEditorWindow());

    KLCodeEditorWnd* window = manager->codeEditorWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(manager->codeEditorWindow(), window);
    EXPECT_EQ(window->styleMask(), ns::WindowStyleMask::Borderless);
    // The window opens at the smallest size it allows. It has been made at this point but not
    // shown.
    EXPECT_EQ(window->frame().size, (ns::Size{560, 455}));
    EXPECT_EQ(window->minSize(), (ns::Size{560, 455}));
    EXPECT_EQ(window->title(), "Create Code Snippet");
    EXPECT_TRUE(window->canBecomeKeyWindow());
    EXPECT_FALSE(window->isVisible());
    KLCodeEditorView* view = window->codeEditView();
    ASSERT_TRUE(view);
    EXPECT_EQ(window->contentView(), view);
    // The view works from the manager's languages and editor class, wrapped.
    EXPECT_EQ(view->languageArray(), (std::vector<std::string>{"Python|py", "C / C++|cpp", "Text|txt"}));
    ASSERT_TRUE(editorOf(window));
    EXPECT_TRUE(view->isWrapStyle());
    EXPECT_EQ(view->getProps(), manager->props());

    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    // Nothing opens without a parent or a session.
    window->showWindowOnAboveWindow(nullptr, kChat, true);
    window->showWindowOnAboveWindow(window_, "", true);
    EXPECT_FALSE(window->isVisible());

    window->showWindowOnAboveWindow(window_, kChat, true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->attachedSession(), kChat);
    EXPECT_EQ(window_->alertWindow(), window);
    EXPECT_FALSE(view->isSaveMode());
    // Typed text and a file name are the work that would be lost, so the next call for another
    // chat has to ask first.
    editorOf(window)->setString("print(1)");
    view->fileNameField()->setStringValue("steps");
    // Another chat takes the window only once the first chat's work is
    // given up, and then starts empty.
    window->showWindowOnAboveWindow(window_, kOtherChat, true);
    EXPECT_EQ(window->attachedSession(), kChat);
    KLPopupAlertViewController* question = KLPTAlertMgr::sharedAlertMgr()->popupAlertController();
    ASSERT_TRUE(question && question->isShown());
    // The question appears in the editor's own window, not in the chat window underneath, and the
    // first chat keeps the editor until it is answered.
    EXPECT_EQ(question->view()->window(), window);
    ASSERT_TRUE(question->confirmButton());
    question->confirmButton()->performClick();
    // Gives the loop time to take the question down and hand the window over to the other chat.
    runFor(0.1);
    EXPECT_FALSE(question->isShown());
    EXPECT_EQ(window->attachedSession(), kOtherChat);
    EXPECT_EQ(window_->alertWindow(), window);
    EXPECT_EQ(editorOf(window)->string(), "");
    EXPECT_EQ(view->fileNameField()->stringValue(), "");
    // The same chat again starts afresh.
    editorOf(window)->setString("print(2)");
    // For the chat that already has the window there is no question: "print(2)" is dropped at
    // once.
    window->showWindowOnAboveWindow(window_, kOtherChat, true);
    EXPECT_EQ(editorOf(window)->string(), "");

    // Closing for another chat leaves it; for its own chat it closes.
    manager->tryToCloseCodeWndWhenSessionClosed(kChat);
    // An empty id must not count as a match, so the window stays open for its chat.
    manager->tryToCloseCodeWndWhenSessionClosed("");
    EXPECT_TRUE(window->isVisible());
    manager->tryToCloseCodeWndWhenSessionClosed(kOtherChat);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->attachedSession(), "");
    EXPECT_EQ(window_->alertWindow(), nullptr);

    // Escape in the editor's text closes it; elsewhere it does not.
    window->showWindowOnAboveWindow(window_, kChat, true);
    auto escape = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Escape, "\x1b", window, 0);
    // With the outer view as first responder Escape does nothing. The same event closes the window
    // once the editor has the focus, so the focus alone decides.
    window->makeFirstResponder(view);
    window->sendEvent(*escape);
    EXPECT_TRUE(window->isVisible());
    window->makeFirstResponder(editorOf(window));
    window->sendEvent(*escape);
    EXPECT_FALSE(window->isVisible());

    // Cancel closes it as the window's own close does: it leaves its chat.
    window->showWindowOnAboveWindow(window_, kChat, true);
    ASSERT_TRUE(view->cancelButton());
    view->cancelButton()->performClick();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->attachedSession(), "");
    EXPECT_EQ(window_->alertWindow(), nullptr);

    // Closed by the manager, and ended with it.
    window->showWindowOnAboveWindow(window_, kChat, true);
    // The manager's close hides the window but keeps it: the same pointer is shown again right
    // after.
    manager->closeCodeEditorWindow();
    EXPECT_FALSE(window->isVisible());
    window->showWindowOnAboveWindow(window_, kChat, true);
    // Holds the window past the end of its manager, so its state can still be read. By then it is
    // hidden, has dropped its view and no longer sits over the main window.
    ns::Ref<KLCodeEditorWnd> kept = ns::protect(window);
    KLCodeEditMgr::releaseSharedInstance();
    EXPECT_FALSE(kept->isVisible());
    EXPECT_FALSE(kept->codeEditView());
    EXPECT_EQ(window_->alertWindow(), nullptr);
}

TEST_F(CodeEditMgrTest, TheAdapterForwardsToTheWindowsViewAndAnswersZeroWithoutOne)
{
    // No manager: nothing to reach.
    installLoadableComponent();
    {
        // Made directly and not through sharedInstance, which would refuse without a property
        // file. With no shared manager its adapter has neither store nor editor to reach, so it
        // answers null, zeros and an empty style and does not crash.
        const ns::Ref<KLCodeEditMgr> standalone = ns::make<KLCodeEditMgr>();
        ISourceEditController* adapter = standalone->codeEditController();
        EXPECT_EQ(standalone->codeEditController(), adapter);
        char buffer[4] = {};
        EXPECT_EQ(adapter->GetPropertyStore(), nullptr);
        EXPECT_EQ(adapter->GetDocumentLength(), 0);
        EXPECT_EQ(adapter->SendEditorMessage(kGetLength, 0, 0), 0);
        EXPECT_EQ(adapter->SendEditorMessageForPointer(2182, 4, buffer), 0);
        EXPECT_EQ(adapter->SendEditorMessageWithText(2001, 0, "x"), 0);
        EXPECT_EQ(adapter->SendEditorMessageWithBuffer(2182, 4, buffer), 0);
        const StyleDefinition none = adapter->GetStyleDefinition(5);
        EXPECT_EQ(none.attributesSet, 0u);
        EXPECT_EQ(none.size, 0);
        EXPECT_EQ(none.fore, "");
    }

    KLCodeEditMgr* manager = managerWithRecordingEditor();
    ASSERT_TRUE(manager);
    ISourceEditController* adapter = manager->codeEditController();
    // The property store comes from the manager itself, so asking for it makes no window. The
    // document length below needs the view, and that creates one.
    EXPECT_EQ(adapter->GetPropertyStore(), manager->props());
    EXPECT_FALSE(manager->existingCodeEditorWindow());
    // Reaching the view makes the window.
    EXPECT_EQ(adapter->GetDocumentLength(), 0);
    testsupport::RecordingCodeEditorView* editor = editorOf(manager->existingCodeEditorWindow());
    ASSERT_TRUE(editor);
    editor->answer(kGetLength, 42);
    EXPECT_EQ(adapter->GetDocumentLength(), 42);
    // Drops the length requests made so far, so the exact comparison below sees only the one call
    // with 1 and 2. It carried no text, hence the nullopt.
    editor->clearCalls();
    EXPECT_EQ(adapter->SendEditorMessage(kGetLength, 1, 2), 42);
    EXPECT_EQ(editor->callsOf(kGetLength), (std::vector<testsupport::RecordingCodeEditorView::Call>{{kGetLength, 1, 2, std::nullopt}}));
    // The recorder has to know beforehand that this message carries text; only then does it keep
    // "abc" as a string that can be compared.
    editor->takesText(2282);
    EXPECT_EQ(adapter->SendEditorMessageWithText(2282, 0, "abc"), 0);
    ASSERT_EQ(editor->callsOf(2282).size(), 1u);
    EXPECT_EQ(editor->callsOf(2282)[0].text, "abc");
}

TEST_F(CodeEditMgrTest, TheCodeButtonOpensTheEditorOverItsChatAndTurnsTheButtonOn)
{
    ASSERT_TRUE(managerWithRecordingEditor());
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    EXPECT_FALSE(composer->isCodeSnippetEnabled());
    EXPECT_TRUE(composer->codeButton()->isHidden());
    int posted = 0;
    const ns::Ref<ns::Object> observer = ns::make<ns::Object>();
    // The callback holds posted by reference, so the observer has to be removed before the test
    // returns. The setting's key doubles as the notification's name.
    ns::NotificationCenter::defaultCenter().addObserver(observer.get(), kKXSettingShowCodeSnippet, nullptr,
                                                        [&](const ns::Notification&) { ++posted; });
    KLDownloadMgr* downloads = KLPTUIMgr::UIMgr()->downloadMgr();
    const size_t asked = downloads->requestedTypes().size();

    // Called directly because the button is still hidden: the first use is what turns the setting
    // on and brings the button out.
    composer->codeSnippet();
    KLCodeEditorWnd* window = KLCodeEditMgr::existingInstance()->existingCodeEditorWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->attachedSession(), kChat);
    EXPECT_EQ(window_->alertWindow(), window);
    // The component is installed, so opening the editor must not ask for a download.
    EXPECT_EQ(downloads->requestedTypes().size(), asked);
    // The setting is on, told once, and the composer shows its button.
    EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->boolForKey(kKXSettingShowCodeSnippet));
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(composer->isCodeSnippetEnabled());
    EXPECT_FALSE(composer->codeButton()->isHidden());
    // Clicked again, the setting is left as it is.
    composer->codeButton()->performClick();
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(window->isVisible());

    // Turned off in the settings: the button goes and the editor closes.
    ns::UserDefaults::standardUserDefaults()->setBool(false, kKXSettingShowCodeSnippet);
    // Changing the stored value does not tell the composer by itself here; the notification does,
    // so it is posted after the new value is in place.
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingShowCodeSnippet, nullptr);
    EXPECT_FALSE(composer->isCodeSnippetEnabled());
    EXPECT_TRUE(composer->codeButton()->isHidden());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window_->alertWindow(), nullptr);
    // And on again through the chat settings' way in.
    std::string error;
    ASSERT_TRUE(KLHostActions::shared()->run("code-snippet-setting", {"on"}, error)) << error;
    EXPECT_TRUE(composer->isCodeSnippetEnabled());
    // Anything the action does not understand is refused with false, so a caller can tell it from
    // a change that was made.
    EXPECT_FALSE(KLHostActions::shared()->run("code-snippet-setting", {"maybe"}, error));
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(CodeEditMgrTest, WithoutTheAddOnTheCodeButtonAsksForItAndTheHostSeesTheCheck)
{
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    KLDownloadMgr* downloads = KLPTUIMgr::UIMgr()->downloadMgr();
    const size_t asked = downloads->requestedTypes().size();
    composer->codeSnippet();
    ASSERT_EQ(downloads->requestedTypes().size(), asked + 1);
    EXPECT_EQ(downloads->requestedTypes().back(), KLDownloadMgr::kAddonCodeSnippetEditor);
    // The manager remembers which chat asked for the add-on. Until it arrives there is no manager
    // for the editor and the setting stays off.
    EXPECT_EQ(chats_->downloadCodeSnippetSession(), kChat);
    EXPECT_FALSE(KLCodeEditMgr::existingInstance());
    EXPECT_FALSE(ns::UserDefaults::standardUserDefaults()->boolForKey(kKXSettingShowCodeSnippet));
    std::string error;
    ASSERT_TRUE(KLHostActions::shared()->run(kHostActionAddonChecks, {}, error)) << error;
    const std::vector<std::string>& report = KLHostActions::shared()->lastReport();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), "type 1");

    // Once the add-on is in place it is not fetched again.
    installLoadableComponent();
    writeFile(installedProperties(), kLanguages);
    // The count stays where the first request left it: a check for a type that is already
    // installed asks for nothing.
    downloads->checkUpdateForType(KLDownloadMgr::kAddonCodeSnippetEditor);
    EXPECT_EQ(downloads->requestedTypes().size(), asked + 1);
}

} // namespace
} // namespace ptuitest
