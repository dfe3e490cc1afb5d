// The message list's context menus: the items each kind of message gets
// (built through the menu's own entry points on the rows of a real chat),
// the number menu, and what Delete, Save As, Open in and Join by number do,
// checked on the screen, the pasteboard, the disk and the simulated core.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLTextView.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/ModalResponder.h"
#include "ns/Pasteboard.h"
#include "ns/SavePanel.h"
#include "ns/Window.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kMenuAnn = "ann@xmpp.corvane.example";
constexpr const char* kMenuSelf = "demo.user@xmpp.corvane.example";  // the signed-in user
constexpr int64_t kMenuT0 = 1700000000000;
constexpr const char* kSessionIface = "IKeloChatSession";
constexpr int kRevokeSlot = 33;
constexpr int kDeleteLocalSlot = 41;
using Titles = std::vector<std::string>;

class MessageMenuTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kMenuAnn});
        ownFile_ = folder_.write("plan.txt", "the plan");
        store("theirs", kMenuAnn, {"body=Hello from Ann"}, 7);
        store("mine", kMenuSelf, {"body=My words"}, 2);
        store("failed", kMenuSelf, {"body=Not sent", "state=4"}, 3);
        store("call", kMenuAnn, {"type=50", "body=Call"}, 4);
        store("file", kMenuSelf, {"type=10", "body=plan.txt", "local-path=" + ownFile_, "downloaded=1"}, 5);
        store("photo", kMenuAnn, {"type=1", "body=photo.png"}, 6);
        script_ = folder_.write("run.sh", "#!/bin/sh\necho hi\n");
        store("script", kMenuAnn, {"type=10", "body=run.sh", "local-path=" + script_, "downloaded=1"}, 0);
        // Cloud files: one previewing at a web page, one without an
        // address, one whose address is a script.
        store("c-web", kMenuAnn, {"type=15", "body=plan.gdoc", "file-type=7", "integration=3:2048",
                                  "share-preview=https://drive.example.com/f/plan"}, -6);
        store("c-none", kMenuAnn, {"type=15", "body=plan.gdoc", "file-type=7", "integration=3:2048"}, -5);
        store("c-script", kMenuAnn, {"type=15", "body=plan.gdoc", "file-type=7", "integration=3:2048",
                                     "share-preview=javascript:alert(1)"}, -4);
        // Files a cloud service could keep, the second one encrypted.
        store("report", kMenuAnn, {"type=10", "body=report.pdf", "integration=2:4096"}, -3);
        store("secret", kMenuAnn, {"type=10", "body=secret.pdf", "integration=2:4096", "e2e=1"}, -2);
        fire("im-file", {"set", "w-plan", "owner=" + std::string(kMenuSelf), "name=plan.txt", "type=0",
                         "shares=" + std::string(kMenuAnn) + ":file"});
        fire("im-file", {"set", "w-photo", "owner=" + std::string(kMenuAnn), "name=photo.png", "type=1",
                         "shares=" + std::string(kMenuAnn) + ":photo"});
        showChatsTabWithRecent(chats_, {kMenuAnn});
        openList(kMenuAnn);
        ASSERT_TRUE(list_);
        ASSERT_TRUE(list_->getNodeByMessageID("mine"));
    }
    // Opens the chat as the chat list does; list_ becomes its message list.
    void openList(const std::string& sessionId)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                     {{"sessionID", ns::Value(sessionId)}});
        runFor(0.6);
        KLChatsSessionViewCtrl* container = chats_->getSessionCtrlByID(sessionId);
        list_ = container ? container->msgContentViewCtrl() : nullptr;
    }
    void store(const std::string& id, const std::string& sender, std::vector<std::string> fields, int minute,
               const std::string& session = kMenuAnn)
    {
        const std::string time = std::to_string(kMenuT0 + int64_t(minute) * 60000);
        std::vector<std::string> args = {"message", session, id, "sender=" + sender, "guid=g-" + id, "time=" + time,
                                         "server-time=" + time};
        args.insert(args.end(), fields.begin(), fields.end());
        fire("im-set", args);
    }
    KLMessageAdapter* message(const std::string& id) const
    {
        KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(list_->getNodeByMessageID(id));
        return item ? item->messageInfo().get() : nullptr;
    }
    // Selects the message's row alone, as a click on it does.
    void select(const std::string& id)
    {
        ns::TreeNode* node = list_->getNodeByMessageID(id);
        ASSERT_TRUE(node);
        list_->setSelectedNode(node);
        list_->selectedIndexs().removeAll();
        list_->selectedIndexs().add(size_t(KLChatSessionContentViewCtrl::rowModelOf(node)->index()));
    }
    Titles titles() const
    {
        Titles out;
        for (const auto& item : list_->chatMenuItems())
            out.push_back(item->title());
        return out;
    }
    std::vector<int64_t> tags() const
    {
        std::vector<int64_t> out;
        for (const auto& item : list_->chatMenuItems())
            out.push_back(item->tag());
        return out;
    }
    Titles menuOf(const std::string& id, uint64_t status = 0, bool share = true, bool fileOnly = false)
    {
        select(id);
        list_->updateMenuWithMessage(message(id), status, share, fileOnly);
        return titles();
    }
    // Chooses the item with the tag from the menu on screen.
    void choose(int64_t tag)
    {
        KLHMenu* menu = list_->chatMenu();
        ASSERT_TRUE(menu && menu->shown());
        const auto& items = list_->chatMenuItems();
        const auto found = std::find_if(items.begin(), items.end(),
                                        [tag](const ns::Ref<KLHMenuItem>& item) { return item->tag() == tag; });
        ASSERT_NE(found, items.end()) << "no item " << tag;
        menu->chooseItemAtIndex(found - items.begin());
        runFor(0.1);
    }
    // The message's menu at its row, as the row's more button shows it.
    void openMenu(const std::string& id)
    {
        select(id);
        list_->showMenuWithMessage(message(id), nullptr);
        list_->showMenuAtPoint(ns::Point(10, 10));
    }
    KLPopupAlertViewController* question() const
    {
        KLPopupAlertViewController* alert = KLPTAlertMgr::sharedAlertMgr()->popupAlertController();
        return alert && alert->view()->superview() ? alert : nullptr;
    }
    void confirm()
    {
        KLPopupAlertViewController* alert = question();
        ASSERT_TRUE(alert && alert->confirmButton());
        alert->confirmButton()->performClick(nullptr);
        runFor(0.1);
    }
    size_t callsTo(int slot) { return core().recorder().callsTo(kSessionIface, 0, slot).size(); }

    testsupport::TempFolder folder_;
    std::string ownFile_;
    std::string script_;
    KLChatSessionContentViewCtrl* list_ = nullptr;
};

// Each kind of message against the rules, in the menu's order.
TEST_F(MessageMenuTest, EachMessageGetsTheItemsItsRulesAllowInOrder)
{
    struct Case {
        const char* id;
        uint64_t status;
        bool fileOnly;
        Titles expected;
    };
    const std::vector<Case> cases = {
        {"theirs", 0, false, {"Share Message", "Copy", "Mark as Unread"}},
        {"mine", 0, false, {"Share Message", "Copy", "Edit", "Delete", "Mark as Unread"}},
        // Unsent: deletable, never marked unread.
        {"failed", 0, false, {"Share Message", "Copy", "Delete"}},
        // A call record joins its meeting and nothing more.
        {"call", 0, false, {"Copy Link", "Join Meeting"}},
        // One's own file on disk: shared, deleted; its button's menu opens, saves, shows it.
        {"file", 0, false, {"Copy", "Share", "Delete"}},
        {"file", 0, true, {"Open File", "Save As...", "Show in Finder"}},
        // Someone else's picture not downloaded yet: Download, or Cancel while it transfers.
        {"photo", 0, true, {"Download", "Add to Emojis"}},
        {"photo", 6, true, {"Cancel", "Add to Emojis"}},
        {"photo", 9, true, {"Cancel", "Add to Emojis"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuOf(c.id, c.status, true, c.fileOnly), c.expected) << c.id << " status " << c.status;

    // Several messages selected: no message, Copy alone.
    list_->updateMenuWithMessage(nullptr, 0, true);
    EXPECT_EQ(titles(), Titles{"Copy"});
    // Offline: Copy alone, whatever the message.
    fire("im-connect", {"5"});
    EXPECT_EQ(menuOf("mine"), Titles{"Copy"});
    EXPECT_EQ(menuOf("file", 0, true, true), Titles{});
}

TEST_F(MessageMenuTest, MyNotesOffersNoMarkUnread)
{
    fire("im-set", {"session", kMenuSelf, std::string("peer=") + kMenuSelf});
    const std::string time = std::to_string(kMenuT0 + 8 * 60000);
    fire("im-set", {"message", kMenuSelf, "note", std::string("sender=") + kMenuSelf, "guid=g-note", "time=" + time,
                    "server-time=" + time, "body=Buy milk"});
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                 {{"sessionID", ns::Value(kMenuSelf)}});
    runFor(0.6);
    KLChatsSessionViewCtrl* container = chats_->getSessionCtrlByID(kMenuSelf);
    ASSERT_TRUE(container);
    list_ = container->msgContentViewCtrl();
    ASSERT_TRUE(list_ && list_->isMyNotesView());
    const Titles items = menuOf("note");
    EXPECT_EQ(std::count(items.begin(), items.end(), "Mark as Unread"), 0);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Copy"), 1);
}

TEST_F(MessageMenuTest, ARightClickOnAnnsMessageShowsTheItemsOfAReceivedText)
{
    KLPTUserOutlineView* outline = list_->messagesOutlineView();
    const long at = outline->rowForItem(list_->getNodeByMessageID("theirs"));
    auto* row = dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, at, true));
    ASSERT_TRUE(row && row->messageTextView());
    ns::View* text = row->messageTextView();
    const ns::Rect b = text->bounds();
    const ns::Point p = text->convertPointToView(ns::Point(b.origin.x + 4, b.origin.y + b.size.height / 2), nullptr);
    ns::Application::shared().sendEvent(*ns::Event::mouseEvent(ns::EventType::RightMouseDown, p, window_));
    EXPECT_TRUE(list_->chatMenu()->shown());
    EXPECT_EQ(tags(), (std::vector<int64_t>{9991, 9990, 9999}));
}

TEST_F(MessageMenuTest, DeleteGoesLocallyForUnsentAndAsksBeforeRevokingOrUnsharing)
{
    // An unsent message goes at once, locally, without a question.
    openMenu("failed");
    choose(KLChatSessionContentViewCtrl::kMenuTagDelete);
    EXPECT_EQ(callsTo(kDeleteLocalSlot), 1u);
    EXPECT_EQ(list_->getNodeByMessageID("failed"), nullptr);
    EXPECT_EQ(question(), nullptr);

    // A sent text: asked first; cancelling sends nothing, confirming revokes it.
    openMenu("mine");
    choose(KLChatSessionContentViewCtrl::kMenuTagDelete);
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->titleString(), "Delete message?");
    EXPECT_EQ(callsTo(kRevokeSlot), 0u);
    confirm();
    const auto revokes = core().recorder().callsTo(kSessionIface, 0, kRevokeSlot);
    ASSERT_EQ(revokes.size(), 1u);
    EXPECT_EQ(revokes[0].arguments.at(0).toString(), "g-mine");

    // A shared file: unshared from this chat once confirmed, never revoked.
    openMenu("file");
    choose(KLChatSessionContentViewCtrl::kMenuTagDelete);
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->titleString(), "Delete file?");
    EXPECT_TRUE(core().recorder().callsTo("FileContentMgr", 0, 22).empty());
    confirm();
    const auto unshares = core().recorder().callsTo("FileContentMgr", 0, 22);
    ASSERT_EQ(unshares.size(), 1u);
    EXPECT_EQ(unshares[0].arguments.at(0).toString(), "w-plan");
    EXPECT_EQ(callsTo(kRevokeSlot), 1u);
}

TEST_F(MessageMenuTest, OpenFileRunsOnlyWhatIsSafeAndOnlyShowsOthersScripts)
{
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(backend);
    backend->clearEvents();
    select("file");
    list_->updateMenuWithMessage(message("file"), 0, false, true);
    list_->showMenuAtPoint(ns::Point(10, 10));
    choose(KLChatSessionContentViewCtrl::kMenuTagOpenFile);
    EXPECT_EQ(backend->openedFiles(), std::vector<std::string>{ownFile_});

    // Ann's script is shown in the file viewer, never run.
    backend->clearEvents();
    select("script");
    list_->updateMenuWithMessage(message("script"), 0, false, true);
    list_->showMenuAtPoint(ns::Point(10, 10));
    choose(KLChatSessionContentViewCtrl::kMenuTagOpenFile);
    EXPECT_TRUE(backend->openedFiles().empty());
    const auto events = backend->events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const ns::WorkspaceEvent& e) {
        return e.kind == ns::WorkspaceEvent::Kind::ShowInFileViewer;
    }));
}

TEST_F(MessageMenuTest, SaveAsReplacesTheTargetOnlyWithACompleteCopy)
{
    const std::string target = folder_.write("saved.txt", "old contents");
    std::string proposed;
    ns::ModalResponder::Scope answer([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        auto* panel = dynamic_cast<ns::SavePanel*>(request.savePanel);
        if (!panel)
            return std::nullopt;
        proposed = panel->nameFieldStringValue();
        EXPECT_EQ(panel->allowedFileTypes(), std::vector<std::string>{"txt"});
        EXPECT_TRUE(panel->isExtensionHidden());
        panel->setDirectory(folder_.path());
        panel->setNameFieldStringValue("saved");
        return ns::ModalResponse::OK;
    });
    select("file");
    list_->updateMenuWithMessage(message("file"), 0, false, true);
    list_->showMenuAtPoint(ns::Point(10, 10));
    choose(KLChatSessionContentViewCtrl::kMenuTagSaveAs);
    runFor(0.1);
    EXPECT_EQ(proposed, "plan");
    EXPECT_EQ(testsupport::TempFolder::read(target), "the plan");

    // The target cannot be written over: the old file stays and the user is told.
    const std::string kept = folder_.write("kept.txt", "kept");
    std::filesystem::remove(ownFile_);
    std::filesystem::create_directory(ownFile_);
    select("file");
    list_->updateMenuWithMessage(message("file"), 0, false, true);
    const Titles items = titles();
    EXPECT_EQ(std::count(items.begin(), items.end(), "Save As..."), 1) << "a folder still exists";
    list_->showMenuAtPoint(ns::Point(10, 10));
    choose(KLChatSessionContentViewCtrl::kMenuTagSaveAs);
    runFor(0.1);
    EXPECT_EQ(testsupport::TempFolder::read(target), "the plan");
    EXPECT_FALSE(std::filesystem::exists(target + ".partial"));
    EXPECT_EQ(testsupport::TempFolder::read(kept), "kept");
}

TEST_F(MessageMenuTest, TheNumberMenuCopiesAndAsksBeforeJoiningFromSomeoneElsesMessage)
{
    select("theirs");
    list_->showMenuWithNumber("123-456-789");
    EXPECT_EQ(tags(), (std::vector<int64_t>{10006, 10005})) << "no Phone Call while the line is unregistered";
    EXPECT_TRUE(list_->chatMenu()->shown());
    choose(KLChatSessionContentViewCtrl::kMenuTagCopyNumber);
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), std::optional<std::string>("123-456-789"));

    list_->showMenuWithNumber("123-456-789");
    choose(KLChatSessionContentViewCtrl::kMenuTagJoinNumber);
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->contentString(), "Join meeting 123456789?");
    EXPECT_EQ(list_->calls().lines().end(),
              std::find(list_->calls().lines().begin(), list_->calls().lines().end(), "joinMeetingByID(123456789)"));
    confirm();
    EXPECT_NE(list_->calls().lines().end(),
              std::find(list_->calls().lines().begin(), list_->calls().lines().end(), "joinMeetingByID(123456789)"));
}

// The starred-messages view shows messages of many chats: nothing there
// edits, deletes or marks them unread, whatever the message.
TEST_F(MessageMenuTest, TheStarredViewOffersNoEditDeleteOrMarkUnread)
{
    auto starred = ns::make<KLChatSessionContentViewCtrl>(kKLChatsStarMessagesSessionID);
    starred->initWithSessionID();
    starred->view()->setFrame(ns::Rect{0, 0, 600, 400});
    window_->contentView()->addSubview(ns::protect(starred->view()));
    runFor(0.3);
    ASSERT_TRUE(starred->isStarMessageView());
    struct Case {
        const char* id;
        Titles expected;
    };
    for (const Case& c : {Case{"mine", {"Share Message", "Copy"}}, Case{"theirs", {"Share Message", "Copy"}},
                          Case{"failed", {"Share Message", "Copy"}}, Case{"file", {"Copy", "Share"}}}) {
        starred->updateMenuWithMessage(message(c.id), 0, true, false);
        Titles got;
        for (const auto& item : starred->chatMenuItems())
            got.push_back(item->title());
        EXPECT_EQ(got, c.expected) << c.id;
    }
    starred->view()->removeFromSuperview();
    starred->cleanUp();
}

// Copying disabled by policy takes away every item that copies the content
// out: Copy, Share Message, Save As and Add to Emojis.
TEST_F(MessageMenuTest, CopyingDisabledByPolicyRemovesCopyShareMessageSaveAsAndAddToEmojis)
{
    fire("im-set", {"messenger", "copy=2"});
    struct Case {
        const char* id;
        bool fileOnly;
        Titles expected;
    };
    for (const Case& c : {Case{"theirs", false, {"Mark as Unread"}},
                          Case{"mine", false, {"Edit", "Delete", "Mark as Unread"}},
                          Case{"file", true, {"Open File", "Show in Finder"}},
                          Case{"photo", true, {"Download"}}})
        EXPECT_EQ(menuOf(c.id, 0, true, c.fileOnly), c.expected) << c.id;
    list_->updateMenuWithMessage(nullptr, 0, true);
    EXPECT_EQ(titles(), Titles{}) << "several selected: not even Copy";
}

// In a channel I administer, someone else's file may be deleted (unshared
// from the channel), never their text or voice message; without the
// administration not even the file.
TEST_F(MessageMenuTest, AnAdministratorDeletesOthersFilesInAChannelButNotTheirTexts)
{
    constexpr const char* kTeam = "team@conference.corvane.example";
    constexpr const char* kCrew = "crew@conference.corvane.example";
    const std::string deck = folder_.write("deck.pdf", "slides");
    for (const char* channel : {kTeam, kCrew}) {
        fire("im-set", {"group", channel, "name=Team", "channel=1", "in-group=1", std::string("owner=") + kMenuAnn,
                        std::string("members=") + kMenuAnn + "," + kMenuSelf,
                        std::string("admins=") + (channel == kTeam ? kMenuSelf : "-")});
        fire("im-set", {"session", channel, "group=1"});
        store("t-text", kMenuAnn, {"body=Hello team"}, 10, channel);
        store("t-voice", kMenuAnn, {"type=2", "body=voice.m4a"}, 11, channel);
        store("t-file", kMenuAnn, {"type=10", "body=deck.pdf", "local-path=" + deck, "downloaded=1"}, 12, channel);
    }
    fire("im-file", {"set", "w-deck", std::string("owner=") + kMenuAnn, "name=deck.pdf", "type=0",
                     std::string("shares=") + kTeam + ":t-file," + kCrew + ":t-file"});
    openList(kTeam);
    ASSERT_TRUE(list_ && list_->amIAdmin());
    struct Case {
        const char* id;
        bool deletable;
    };
    const auto hasDelete = [this](const char* id) {
        const Titles items = menuOf(id, 0, true);
        return std::count(items.begin(), items.end(), "Delete") == 1;
    };
    for (const Case& c : {Case{"t-text", false}, Case{"t-voice", false}, Case{"t-file", true}})
        EXPECT_EQ(hasDelete(c.id), c.deletable) << c.id;

    // Deleting her file asks, then unshares it from the channel alone.
    openMenu("t-file");
    choose(KLChatSessionContentViewCtrl::kMenuTagDelete);
    confirm();
    const auto unshares = core().recorder().callsTo("FileContentMgr", 0, 22);
    ASSERT_EQ(unshares.size(), 1u);
    EXPECT_EQ(unshares[0].arguments.at(0).toString(), "w-deck");
    EXPECT_EQ(callsTo(kRevokeSlot), 0u);

    // Not an administrator: her file is not mine to delete either.
    openList(kCrew);
    ASSERT_TRUE(list_ && !list_->amIAdmin());
    EXPECT_FALSE(hasDelete("t-file"));
}

// Open in: a cloud file's menu opens its preview address through the
// guarded opener; no address, or one the opener refuses, opens nothing.
TEST_F(MessageMenuTest, OpenInOpensOnlyTheCloudFilesPreviewAddressThroughTheOpener)
{
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(backend);
    struct Case {
        const char* id;
        const char* preview;  // nullptr: none
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"c-web", "https://drive.example.com/f/plan", {"https://drive.example.com/f/plan"}},
        {"c-none", nullptr, {}},
        {"c-script", "javascript:alert(1)", {}},
    };
    for (const Case& c : cases) {
        backend->clearEvents();
        select(c.id);
        list_->updateMenuWithMessage(message(c.id), 0, false, true);
        EXPECT_EQ(titles(), Titles{"Open in browser"}) << c.id;
        list_->showMenuAtPoint(ns::Point(10, 10));
        choose(KLChatSessionContentViewCtrl::kMenuTagOpenIn);
        EXPECT_EQ(backend->openedURLs(), c.opened) << c.id;
    }
}

// Save to: one item per cloud service the core offers, in its order, up to
// the first entry without a name; choosing one asks the core to save there.
TEST_F(MessageMenuTest, SaveToListsTheServicesUpToTheFirstWithoutANameAndAsksTheCore)
{
    fire("im-file", {"integration", "2", "Drive"});
    fire("im-file", {"integration", "3", "-"});
    fire("im-file", {"integration", "4", "Box"});
    EXPECT_EQ(menuOf("report", 0, false, true), (Titles{"Download", "Save to Drive"}));
    EXPECT_EQ(tags(), (std::vector<int64_t>{10002, 19002}));
    // An encrypted message offers no cloud service.
    const Titles secret = menuOf("secret", 0, false, true);
    EXPECT_EQ(std::count(secret.begin(), secret.end(), "Save to Drive"), 0);

    list_->updateMenuWithMessage(message("report"), 0, false, true);
    select("report");
    list_->showMenuAtPoint(ns::Point(10, 10));
    choose(19002);
    const auto saves = core().recorder().callsTo("IKeloMessenger", 0, 270);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].arguments.at(0).toInt64(), 2);
    EXPECT_EQ(saves[0].arguments.at(2).toString(), "report");
    EXPECT_EQ(saves[0].arguments.at(3).toInt64(), 0) << "not saved yet";
}

} // namespace
} // namespace ptuitest
