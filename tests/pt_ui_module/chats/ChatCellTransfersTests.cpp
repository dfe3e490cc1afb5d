// What message cells do after they are shown, driven through real rows of
// a chat the chats manager opened against the simulated core: the file
// status transitions from clicks, the row's buttons and progress; downloads
// landing in Downloads under a free name claimed at once; opening, revealing,
// retrying and deleting; cloud-shared files; pictures; animated images; and
// the cell animation timers that tick the rows on screen.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "simcore/SimMessenger.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include "ns/Application.h"

#include "ns/RecordingWorkspaceBackend.h"
#include "ns/TextStorage.h"
#include "ns/Workspace.h"
#include "support/TinyPng.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace ptuitest {
namespace cell_transfers {

constexpr const char* kAnn = "ann@xmpp.corvane.example";
// As the sender in store(), this address makes a message the user's own, which is how the rows for
// failed sends come about.
constexpr const char* kMe = "demo.user@xmpp.corvane.example";

// A test stores its messages with store(), calls open() to get Ann's list, finds rows by message
// id, and then acts through clickCell(), progress() or the row's buttons. What the act caused is
// read back from the cell, from callsTo() for the core, and from backend_ for files and addresses
// opened through the workspace.
class ChatCellTransfersTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        connectWithPeer(kAnn, "Ann Lee");
        // The process id in the name keeps test processes running side by side out of each other's
        // folder. Tests within one process reuse the same path, which works because TearDown
        // removes it.
        folder_ = std::filesystem::temp_directory_path() / ("cell-transfers-" + std::to_string(::getpid()));
        downloads_ = folder_ / "Downloads";
        std::filesystem::create_directories(downloads_);
        // The old value is copied into a string before setenv replaces it, since the pointer from
        // getenv may not outlive that call. An unset variable leaves oldDownloads_ empty, so
        // TearDown can tell it from one set to an empty string.
        if (const char* old = std::getenv("XDG_DOWNLOAD_DIR"))
            oldDownloads_ = old;
        ::setenv("XDG_DOWNLOAD_DIR", downloads_.c_str(), 1);
        // A real file of three bytes; tests that need a path with no file behind it add ".gone" to
        // this one.
        localFile_ = (folder_ / "here.pdf").string();
        std::ofstream(localFile_) << "pdf";
        // The cast gives null if the workspace has another kind of backend. The assertion then
        // ends SetUp and GoogleTest skips the test body, so no test goes on without a recorder to
        // read.
        backend_ = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        ASSERT_TRUE(backend_);
        // The backend comes from the shared workspace and not from this fixture, so whatever it
        // recorded up to here is dropped before the test begins.
        backend_->clearEvents();
    }
    // The session closes first, while the module that the base fixture takes down is still up. The
    // folder goes after the variable no longer points into it. The animation manager is emptied by
    // hand because it is one shared instance: an entry left behind would carry over into the next
    // test.
    void TearDown() override
    {
        chats_->closeSessionCtrl(kAnn);
        MessageListTest::TearDown();
        if (oldDownloads_)
            ::setenv("XDG_DOWNLOAD_DIR", oldDownloads_->c_str(), 1);
        else
            ::unsetenv("XDG_DOWNLOAD_DIR");
        std::filesystem::remove_all(folder_);
        KLIMCellAnimationMgr::sharedInstance()->cleanUp();
    }
    // Adds a message to Ann's chat; without a sender it comes from Ann, which makes the row an
    // incoming one.
    void store(const std::string& id, const std::vector<std::string>& fields, const std::string& sender = kAnn)
    {
        storeIn(kAnn, id, fields, sender);
    }
    // Ann's chat as the chats manager opens it, shown in the main window.
    KLChatSessionContentViewCtrl* open()
    {
        // The tab hears the messenger's notifications once it is shown.
        showChatsTabWithRecent(chats_, {kAnn});
        // Tall enough for every row of a test on screen at once.
        window_->setFrame(ns::Rect{0, 0, 960, 1600}, false);
        KLChatsSessionViewCtrl* session = chats_->openSessionCtrl(kAnn);
        session->view()->setFrame(window_->contentView()->bounds());
        window_->contentView()->addSubview(ns::protect(session->view()));
        window_->makeKeyAndOrderFront();
        // Turns the run loop before the list is handed out, so that work queued by opening the
        // session and showing the window gets its time before a test looks up rows.
        runFor(0.6);
        return session->msgContentViewCtrl();
    }
    // A click in a named area of the message's first cell, or its middle.
    static void clickCell(KLChatMsgItemTextView* text, const std::string& area = {})
    {
        // The cell's frame is in the text view's coordinates, and the default point lies 12 in
        // from its left edge at half height. A frame at (10, 100) that is 40 high gives (22, 120).
        const ns::Rect frame = text->cellFrameForCharacterAtIndex(0);
        ns::Point point{frame.origin.x + 12, frame.origin.y + frame.size.height / 2};
        // Area rects count from the cell's own origin, so the frame's origin is added: with the
        // frame at (10, 100), an area at (200, 12) of size 16 by 16 is clicked at (218, 120). A
        // name the cell does not offer leaves the default point in place, so a misspelt area acts
        // as a plain click and raises no error.
        for (const auto& a : text->currentTextAttachmentCell()->actionAreas()) {
            if (a.name == area)
                point = {frame.origin.x + a.rect.origin.x + a.rect.size.width / 2,
                         frame.origin.y + a.rect.origin.y + a.rect.size.height / 2};
        }
        text->onMouseUpAtPoint(point);
    }
    // Matches on the method name alone, whichever interface it was called on, and keeps the order
    // of the calls. The strings include the arguments, so a test can look for a path in them. The
    // recorder gathers calls until it is cleared, so tests clear it just before the act they want
    // to count.
    std::vector<std::string> callsTo(const std::string& name)
    {
        std::vector<std::string> found;
        for (const auto& call : core().recorder().calls()) {
            if (call.name == name)
                found.push_back(call.description());
        }
        return found;
    }
    // Sets what the messenger returns from the method at this slot, "yes" or "no". Tests that set
    // "no" set "yes" again when done, so that the refusal does not reach later steps.
    void answer(int slot, const char* value) { fire("answer", {"IKeloMessenger", "0", std::to_string(slot), value}); }
    // Uses the same dictionary call that carries menu and animation updates. The size is ten times
    // the ratio, so mixed-up fields would show: 40 must give a ratio of 40 and 400 received, at a
    // speed of 800.
    static void progress(KLChatMsgItemTextView* text, int64_t ratio)
    {
        text->updateContentWithDict(ns::Dict{{"ratio", ns::Value(ratio)},
                                             {"completeSize", ns::Value(ratio * 10)},
                                             {"bitPerSecond", ns::Value(int64_t(800))}});
    }

    std::filesystem::path folder_;
    std::filesystem::path downloads_;
    std::optional<std::string> oldDownloads_;
    std::string localFile_;
    // The same object the shared workspace uses, so what the cells open or reveal through the
    // workspace can be read here.
    std::shared_ptr<ns::RecordingWorkspaceBackend> backend_;
};

// Slots of IKeloMessenger for answer(), used to make the core refuse a call. FTPause has none here
// because no case below refuses a pause.
constexpr int kFTDownload = 186;
constexpr int kFTResume = 190;
constexpr int kFTCancel = 191;

TEST_F(ChatCellTransfersTest, FileStatusesMoveByClicksButtonsAndProgress)
{
    enum class Act { Click, Retry, Pause, Cancel, Progress, MenuDownload };
    struct Case {
        int64_t from;
        Act act;
        // False points the cell at a path with no file, which changes the outcome: from 7 a click
        // downloads again, and from 5 the resume button gives 3 without asking the core.
        bool fileThere;
        const char* refuse;  // the core call answered NO, or ""
        int64_t to;
        const char* coreCall;  // reached the core, or ""
    };
    // Going by the moves listed, 6, 9 and 10 belong to downloads and 1, 5 and 4 to sends. The
    // pause button switches 6 with 9 and 1 with 5, and cancelling takes 6 to 10 and 1 to 4. From 9
    // the way in matters: the button calls FTResume, while a click on the body calls FTDownload. A
    // refused call leaves the status where it was, as in 9 to 9 when FTResume says no.
    const std::vector<Case> cases = {
        {10, Act::Click, true, "", 6, "FTDownload"},
        {8, Act::Click, true, "", 6, "FTDownload"},
        {9, Act::Click, true, "", 6, "FTDownload"},
        {7, Act::Click, false, "", 6, "FTDownload"},
        {10, Act::Click, true, "FTDownload", 10, "FTDownload"},
        {6, Act::Pause, true, "", 9, "FTPause"},
        {9, Act::Pause, true, "", 6, "FTResume"},
        {9, Act::Pause, true, "FTResume", 9, "FTResume"},
        {1, Act::Pause, true, "", 5, "FTPause"},
        {5, Act::Pause, true, "", 1, "FTResume"},
        {5, Act::Pause, false, "", 3, ""},
        {3, Act::Retry, true, "", 1, "FTResume"},
        {4, Act::Click, true, "", 1, "FTResume"},
        {11, Act::Click, true, "", 1, "FTResume"},
        {1, Act::Cancel, true, "", 4, "FTCancel"},
        {6, Act::Cancel, true, "", 10, "FTCancel"},
        {6, Act::Cancel, true, "FTCancel", 6, "FTCancel"},
        {9, Act::Progress, true, "", 6, ""},
        {10, Act::Progress, true, "", 6, ""},
        {5, Act::Progress, true, "", 1, ""},
        {11, Act::Progress, true, "", 1, ""},
        {10, Act::MenuDownload, true, "", 6, "FTDownload"},
        {6, Act::MenuDownload, true, "", 10, "FTCancel"},
        // Uploading and downloading bodies take no click.
        {1, Act::Click, true, "", 1, ""},
        {6, Act::Click, true, "", 6, ""},
    };
    store("f", {"type=10", "body=[File]", "file=2048:doc.pdf", "state=3", "transfer=0"});
    KLChatSessionContentViewCtrl* list = open();
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    // One row serves all the cases, so what one case changes must be undone for the next: the
    // content is rendered anew, status and path are set again, Downloads is emptied, the refusal
    // is lifted and the animation entries are dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " act " + std::to_string(int(c.act)));
        textOf(list, "f")->updateContent();
        KLChatMsgItemTextView* text = textOf(list, "f");
        ASSERT_TRUE(text);
        // The reference keeps this cell alive through the act. A cancel renders the row again and
        // may put another cell in its place, yet the checks below still read the one that was
        // acted on.
        ns::Ref<KLPTFileCell> cell = ns::protect(dynamic_cast<KLPTFileCell*>(text->currentTextAttachmentCell()));
        ASSERT_TRUE(cell);
        // Writing the status by hand tests a single step, without the route that would lead to it.
        cell->status = c.from;
        cell->filePath = c.fileThere ? localFile_ : localFile_ + ".gone";
        std::filesystem::remove_all(downloads_);
        std::filesystem::create_directories(downloads_);
        // An empty string has a zero first character and means no refusal. The chain below takes
        // whatever is neither FTDownload nor FTResume for FTCancel, so refusing another method
        // needs a branch here and in the matching reset at the end of the loop.
        if (*c.refuse)
            answer(std::string(c.refuse) == "FTDownload" ? kFTDownload
                   : std::string(c.refuse) == "FTResume" ? kFTResume : kFTCancel, "no");
        // Cleared after the row is rendered and the answer is set, so that just the calls made by
        // the act itself are counted.
        core().recorder().clear();
        KLChatMsgItemView* row = rowView(list, "f");
        switch (c.act) {
        case Act::Click: clickCell(text); break;
        case Act::Retry: clickCell(text, "Retry"); break;
        case Act::Pause: row->pauseResumeBtn()->performClick(nullptr); break;
        case Act::Cancel: row->cancelBtn()->performClick(nullptr); break;
        case Act::Progress: progress(text, 40); break;
        // The menu entry is a toggle: the same message starts a download from 10 and cancels a
        // running one from 6.
        case Act::MenuDownload: text->updateContentWithDict(ns::Dict{{"isStartDownload", ns::Value(true)}}); break;
        }
        EXPECT_EQ(cell->status, c.to);
        // One call is expected even in the refused cases, since a refusal is the core's answer to
        // a call that was made.
        if (*c.coreCall) {
            EXPECT_EQ(callsTo(c.coreCall).size(), 1u);
        } else {
            EXPECT_TRUE(callsTo("FTDownload").empty() && callsTo("FTResume").empty() && callsTo("FTPause").empty() &&
                        callsTo("FTCancel").empty());
        }
        // The cell animates exactly while it transfers (a cancel renders the row again).
        if ((*c.coreCall || c.act == Act::Progress) && c.act != Act::Cancel && !(c.act == Act::MenuDownload && c.to == 10)) {
            // A refused or paused row must have no entry: 10 staying at 10 and 6 going to 9 both
            // expect false. Cases that reach neither the core nor a progress update are left out,
            // because their status was written straight into the cell.
            EXPECT_EQ(animations->isCellAnimation("f", kAnn, false, false), c.to == 1 || c.to == 6);
        }
        if (c.act == Act::Progress) {
            EXPECT_EQ(cell->ratio, 40);
            EXPECT_EQ(cell->receivedSize(), 400);
            EXPECT_EQ(cell->speed(), 800);
        }
        if (*c.refuse)
            answer(std::string(c.refuse) == "FTDownload" ? kFTDownload
                   : std::string(c.refuse) == "FTResume" ? kFTResume : kFTCancel, "yes");
        // The cases share the message id "f", so an entry left here would answer for the next one.
        animations->cleanUp();
    }
}

TEST_F(ChatCellTransfersTest, DownloadsLandInDownloadsUnderAFreeNameClaimedAtOnceAndShownInTheCell)
{
    // With these two names taken, the next free one for report.pdf is report(2).pdf. The file
    // without an extension shows where the number goes then: notes becomes notes(1).
    std::ofstream(downloads_ / "report.pdf") << "old";
    std::ofstream(downloads_ / "report(1).pdf") << "old";
    std::ofstream(downloads_ / "notes") << "old";
    struct Case {
        const char* id;
        const char* name;
        const char* landed;
    };
    // The sender's name is not followed as a path: "../../outside.txt" lands as outside.txt inside
    // Downloads, and ".profile" lands as download. The order of the rows matters, since r1 claims
    // report(2).pdf and so moves r2 on to report(3).pdf.
    const std::vector<Case> cases = {
        {"r1", "report.pdf", "report(2).pdf"},
        // A second download of the same name never shares the first's place.
        {"r2", "report.pdf", "report(3).pdf"},
        {"n1", "notes", "notes(1)"},
        {"up", "../../outside.txt", "outside.txt"},
        {"dot", ".profile", "download"},
    };
    for (const Case& c : cases)
        store(c.id, {"type=10", "body=[File]", std::string("file=10:") + c.name, "state=3", "transfer=0"});
    store("no", {"type=10", "body=[File]", "file=10:refused.pdf", "state=3", "transfer=0"});
    KLChatSessionContentViewCtrl* list = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        core().recorder().clear();
        KLChatMsgItemTextView* text = textOf(list, c.id);
        ASSERT_TRUE(text);
        KLPTFileCell* cell = cellOf<KLPTFileCell>(list, c.id);
        ASSERT_TRUE(cell);
        clickCell(text);
        const std::string landed = (downloads_ / c.landed).string();
        const std::vector<std::string> downloads = callsTo("FTDownload");
        ASSERT_EQ(downloads.size(), 1u);
        // The quotes are part of the searched text, so a whole argument has to be this path and
        // not merely begin or end with it.
        EXPECT_NE(downloads[0].find("\"" + landed + "\""), std::string::npos) << downloads[0];
        // No progress has been reported yet, and the name is already taken on disk. That is what
        // keeps the next download from choosing it.
        EXPECT_TRUE(std::filesystem::exists(landed));
        // The cell takes over the name the file landed under, so r1 now reads report(2).pdf
        // although report.pdf was sent.
        EXPECT_EQ(cell->fileName, c.landed);
        EXPECT_EQ(cell->status, 6);
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "outside.txt"));
    // A cancelled download gives back the place nothing was written into.
    rowView(list, "r1")->cancelBtn()->performClick(nullptr);
    // The claimed file was still empty, so cancelling removes it. The older report.pdf, which was
    // there before, stays.
    EXPECT_FALSE(std::filesystem::exists(downloads_ / "report(2).pdf"));
    EXPECT_TRUE(std::filesystem::exists(downloads_ / "report.pdf"));
    // A refused download gives its place back and keeps the cell as it was.
    answer(kFTDownload, "no");
    KLChatMsgItemTextView* text = textOf(list, "no");
    ASSERT_TRUE(text);
    clickCell(text);
    EXPECT_FALSE(std::filesystem::exists(downloads_ / "refused.pdf"));
    // The cell still has the name that was sent and, below, status 10, from which another click
    // can start the download.
    EXPECT_EQ(cellOf<KLPTFileCell>(list, "no")->fileName, "refused.pdf");
    EXPECT_EQ(cellOf<KLPTFileCell>(list, "no")->status, 10);
    answer(kFTDownload, "yes");
}

TEST_F(ChatCellTransfersTest, DownloadedFilesOpenThroughTheGuardedOpenerAndFailedSendsRetryOrGo)
{
    const std::string script = (folder_ / "run.sh").string();
    std::ofstream(script) << "#!/bin/sh";
    // An incoming file with transfer=13 and a local path counts as downloaded and gets status 7.
    // From there a click goes to the file if it exists, while in the status table above the same
    // click with the file gone downloads it again.
    store("doc", {"type=10", "body=[File]", "file=3:here.pdf", "state=3", "transfer=13", "local-path=" + localFile_});
    store("sh", {"type=10", "body=[File]", "file=9:run.sh", "state=3", "transfer=13", "local-path=" + script});
    // For the user's own message state=4 gives status 3, where Retry applies. The path ends in
    // ".gone", so there is no file to send again.
    store("lost", {"type=10", "body=[File]", "file=9:lost.txt", "state=4", "local-path=" + localFile_ + ".gone"},
          kMe);
    // Here state=6 gives status 4 instead, the same status a cancelled send ends in.
    store("gone", {"type=10", "body=[File]", "file=9:gone.txt", "state=6", "local-path=" + localFile_}, kMe);
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_EQ(cellOf<KLPTFileCell>(list, "doc")->status, 7);
    clickCell(textOf(list, "doc"));
    clickCell(textOf(list, "sh"));
    // Comparing the whole list checks two things: the document was opened once, and the script
    // clicked after it was not opened.
    EXPECT_EQ(backend_->openedFiles(), std::vector<std::string>{localFile_});
    // Someone else's script is only shown in the file viewer.
    bool revealed = false;
    // Looks for the script's own path among the arguments of the reveal events, so revealing some
    // other file would not pass.
    for (const ns::WorkspaceEvent& event : backend_->events())
        revealed = revealed || (event.kind == ns::WorkspaceEvent::Kind::ShowInFileViewer &&
                                std::find(event.arguments.begin(), event.arguments.end(), script) != event.arguments.end());
    EXPECT_TRUE(revealed);

    // A retry whose file has gone tells so for 5 s; nothing is resent.
    ASSERT_EQ(cellOf<KLPTFileCell>(list, "lost")->status, 3);
    core().recorder().clear();
    clickCell(textOf(list, "lost"), "Retry");
    // With the file in place, Retry from status 3 calls FTResume, as the status table shows. The
    // missing file ends it before the core is asked.
    EXPECT_TRUE(callsTo("FTResume").empty());
    EXPECT_TRUE(list->calls().contains("showNotifyViewWithType(6, YES, 5)"));
    // Deleting a message that was not sent.
    ASSERT_EQ(cellOf<KLPTFileCell>(list, "gone")->status, 4);
    // The removal gets 0.2 s to reach the list, after which the message id must find no node.
    clickCell(textOf(list, "gone"), "Delete");
    runFor(0.2);
    EXPECT_FALSE(list->getNodeByMessageID("gone"));
}

TEST_F(ChatCellTransfersTest, TheFileNameShowsAsATooltipWhileThePointerIsOverIt)
{
    store("f", {"type=10", "body=[File]", "file=2048:quarterly-report.pdf", "state=3", "transfer=0"});
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemTextView* text = textOf(list, "f");
    KLPTFileCell* cell = cellOf<KLPTFileCell>(list, "f");
    ASSERT_TRUE(text && cell);
    KLTooltipMgr& tips = KLTooltipMgr::sharedMgr();
    const ns::Rect frame = text->cellFrameForCharacterAtIndex(0);
    const ns::Rect name = cell->fileNameRect();
    // The hover handler is given the cell but no position, so the application's pointer is moved
    // first, in screen coordinates, and the handler is called after it. Calling it without the
    // move would test the old position.
    auto pointTo = [&](double x, double y) {
        ns::Application::shared().moveMouseTo(text->convertPointToScreen({frame.origin.x + x, frame.origin.y + y}));
        runFor(0.05);
        text->onMouseMoveOnFileCell(cell);
    };
    pointTo(name.origin.x + 4, name.origin.y + name.size.height / 2);
    EXPECT_TRUE(tips.isTooltipShowingWith("quarterly-report.pdf"));
    // Off the name, then out of the cell: the tip goes, the hover look too.
    pointTo(name.origin.x + 4, name.origin.y + name.size.height + 20);
    EXPECT_FALSE(tips.isTooltipShowingWith("quarterly-report.pdf"));
    pointTo(name.origin.x + 4, name.origin.y + name.size.height / 2);
    text->onMouseEnteredOnFileCell(true, cell);
    EXPECT_TRUE(cell->isHovered);
    // The pointer is still over the name here, so it is the leaving itself that has to clear the
    // hover and hide the tip.
    text->onMouseEnteredOnFileCell(false, cell);
    EXPECT_FALSE(cell->isHovered);
    EXPECT_FALSE(tips.isTooltipShowingWith("quarterly-report.pdf"));
}

TEST_F(ChatCellTransfersTest, ACloudSharedFileOpensItsPreviewAddressOrNothingAndNeverDownloads)
{
    // Both rows start at status 10, where a click on an ordinary file calls FTDownload. Here the
    // same click must go to the share-preview address, which the second row lacks.
    store("cloud", {"type=15", "body=[File]", "file=9:deck.key", "state=3", "transfer=0", "integration=2:9",
                    "share-preview=https://drive.example/p/1", "file-type=7"});
    store("bare", {"type=15", "body=[File]", "file=9:bare.key", "state=3", "transfer=0", "integration=2:9",
                   "file-type=7"});
    KLChatSessionContentViewCtrl* list = open();
    core().recorder().clear();
    // The order matters: "bare" is clicked while no address has been opened yet, so an empty list
    // proves that its click opened nothing.
    for (const char* id : {"bare", "cloud"}) {
        KLPTFileCell* cell = cellOf<KLPTFileCell>(list, id);
        ASSERT_TRUE(cell) << id;
        ASSERT_EQ(cell->status, 10) << id;
        clickCell(textOf(list, id));
        // Without an address nothing opens.
        if (std::string(id) == "bare") {
            EXPECT_TRUE(backend_->openedURLs().empty());
        }
    }
    EXPECT_TRUE(callsTo("FTDownload").empty());
    EXPECT_EQ(backend_->openedURLs(), std::vector<std::string>{"https://drive.example/p/1"});
}

TEST_F(ChatCellTransfersTest, TheCellTimerTicksRowsOnScreenAndDropsThoseGone)
{
    store("f", {"type=10", "body=[File]", "file=2048:doc.pdf", "state=3", "transfer=0"});
    KLChatSessionContentViewCtrl* list = open();
    KLPTFileCell* cell = cellOf<KLPTFileCell>(list, "f");
    ASSERT_TRUE(cell);
    // Starting the download registers the row with the animation manager; the ticks below depend
    // on that entry.
    clickCell(textOf(list, "f"));
    ASSERT_EQ(cell->status, 6);
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    ASSERT_TRUE(animations->isCellAnimation("f", kAnn, false, false));
    // Twelve frames, then round again.
    for (int tick = 1; tick <= 13; ++tick)
        animations->onNormalTimer();
    // The counter runs from 0 to 11: the twelfth tick brings it back to 0 and the thirteenth to 1.
    // The run loop does not turn between these direct calls, so the real timer cannot add ticks of
    // its own.
    EXPECT_EQ(cell->animatedCounter, 1);
    // The real timer runs while entries exist.
    EXPECT_TRUE(animations->isNormalTimerRunning());
    runFor(0.35);
    // Two or more real ticks must have come in 0.35 s, taking the counter from 1 to at least 3.
    // The check is a lower bound because the exact number depends on timing.
    EXPECT_GE(cell->animatedCounter, 3);
    // A message of no shown row loses its entry on the next tick.
    animations->addImageCellTimerWithSessionID(kAnn, "nowhere", false, false);
    animations->onNormalTimer();
    EXPECT_FALSE(animations->isCellAnimation("nowhere", kAnn, false, false));
    EXPECT_TRUE(animations->isCellAnimation("f", kAnn, false, false));
    // A tick with another status takes the row's entry off; the timer stops.
    cell->status = 7;
    animations->onNormalTimer();
    EXPECT_EQ(animations->registeredCount(), 0u);
    EXPECT_FALSE(animations->isNormalTimerRunning());
    // Progress from the messenger reaches the row by its message id.
    cell->status = 10;
    // The status was put back to 10 by hand, so the change to 6 comes from this callback. It names
    // the chat and the message and carries the ratio 55, and the run loop gets a turn before the
    // checks.
    fire("im-callback", {"85", kAnn, "f", "55", "1100", "900"});
    runFor(0.1);
    EXPECT_EQ(cell->status, 6);
    EXPECT_EQ(cell->ratio, 55);
}

TEST_F(ChatCellTransfersTest, AnimationKeysKeepTheirPartsApartAndUnregisterExactlyWhatWasRegistered)
{
    KLIMCellAnimationMgr* anim = KLIMCellAnimationMgr::sharedInstance();
    using Key = KLIMCellAnimationMgr::Key;
    // Ids that hold the old separator stay whole.
    const auto key = KLIMCellAnimationMgr::keyValueWithMsgId("m[####]1", "s[####]x", true, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(KLIMCellAnimationMgr::msgIdFromKeyValue(*key), "m[####]1");
    EXPECT_EQ(KLIMCellAnimationMgr::sessionIdFromKeyValue(*key), "s[####]x");
    // A key needs both ids: an empty message id or session id gives no key, and a default-built
    // key gives no message id back.
    EXPECT_FALSE(KLIMCellAnimationMgr::keyValueWithMsgId("", "s", false, false));
    EXPECT_FALSE(KLIMCellAnimationMgr::keyValueWithMsgId("m", "", false, false));
    EXPECT_FALSE(KLIMCellAnimationMgr::msgIdFromKeyValue(Key{}));

    // Mind the argument order: adding takes the session id first, while keyValueWithMsgId,
    // isCellAnimation and removeImageCellTimerWithMsgID take the message id first. Both are
    // strings, so swapping them compiles and simply names another entry.
    anim->addImageCellTimerWithSessionID("s[####]x", "m[####]1", true, false);
    anim->addImageCellTimerWithSessionID("s[####]x", "m[####]1", true, false);
    // Adding the same key twice keeps one entry, and registrations are not counted: the single
    // matching removal below ends it and stops the timer.
    EXPECT_EQ(anim->registeredCount(), 1u);
    EXPECT_TRUE(anim->isCellAnimation("m[####]1", "s[####]x", true, false));
    // Joined with the separator, "m" and "1[####]s[####]x" give the same text as "m[####]1" and
    // "s[####]x". Keys made by joining would confuse the two pairs, so neither this lookup nor the
    // removal after it may touch the entry.
    EXPECT_FALSE(anim->isCellAnimation("m", "1[####]s[####]x", true, false));
    anim->removeImageCellTimerWithMsgID("m", "1[####]s[####]x", true, false);
    EXPECT_EQ(anim->registeredCount(), 1u);
    anim->removeImageCellTimerWithMsgID("m[####]1", "s[####]x", true, false);
    EXPECT_FALSE(anim->isNormalTimerRunning());

    // A message leaves every list it animates in, the information panel's
    // starred row included, and nothing else.
    const std::string star = KLIMCellAnimationMgr::kStarMessagesSessionID;
    // Six entries go in. Removing "m" from "s" takes out four of them: the plain one, the two with
    // a flag set and the starred one. What stays is "other" in "s" and "m" in "t".
    anim->addImageCellTimerWithSessionID("s", "m", false, false);
    anim->addImageCellTimerWithSessionID("s", "m", true, false);
    anim->addImageCellTimerWithSessionID(star, "m", false, false);
    anim->addImageCellTimerWithSessionID("s", "m", false, true);
    anim->addImageCellTimerWithSessionID("s", "other", false, false);
    anim->addImageCellTimerWithSessionID("t", "m", false, false);
    anim->removeCellTimerWithSessionID("s", "m");
    EXPECT_EQ(anim->registeredCount(), 2u);
    EXPECT_TRUE(anim->isCellAnimation("other", "s", false, false));
    EXPECT_TRUE(anim->isCellAnimation("m", "t", false, false));
    // A session without entries removes nothing, even the starred list's.
    anim->addImageCellTimerWithSessionID(star, "n", false, false);
    // The starred entry goes along with entries of the named session. "u" has none, so "n" keeps
    // its starred entry and the timer runs on.
    anim->removeCellTimerWithSessionID("u", "n");
    EXPECT_TRUE(anim->isCellAnimation("n", star, false, false));
    EXPECT_TRUE(anim->isNormalTimerRunning());
    anim->cleanUp();
    EXPECT_FALSE(anim->isNormalTimerRunning());
    EXPECT_EQ(anim->registeredCount(), 0u);
}

TEST_F(ChatCellTransfersTest, PicturesOpenWhenHereAndDownloadOnceOtherwise)
{
    const std::string picture = (folder_ / "p.png").string();
    std::ofstream(picture) << "png";
    // With downloaded=1 and a path to an existing file the picture starts at status 8, and the
    // click that opens it leaves it at 7.
    store("here", {"type=1", "body=[Image]", "downloaded=1", "local-path=" + picture, "state=4"});
    // Neither a path nor the downloaded flag is given, so a click has to fetch this picture first.
    store("away", {"type=1", "body=[Image]"});
    KLChatSessionContentViewCtrl* list = open();
    KLPTIMImageCell* here = cellOf<KLPTIMImageCell>(list, "here");
    ASSERT_TRUE(here);
    ASSERT_EQ(here->fileStatus, 8);
    clickCell(textOf(list, "here"));
    EXPECT_EQ(backend_->openedFiles(), std::vector<std::string>{picture});
    EXPECT_EQ(here->fileStatus, 7);

    KLPTIMImageCell* away = cellOf<KLPTIMImageCell>(list, "away");
    ASSERT_TRUE(away);
    core().recorder().clear();
    clickCell(textOf(list, "away"));
    clickCell(textOf(list, "away"));
    // The first click moves the cell to 6; the second finds the download under way and asks the
    // core for nothing more.
    EXPECT_EQ(callsTo("DownloadFileForMessage").size(), 1u);
    EXPECT_EQ(away->fileStatus, 6);
    EXPECT_TRUE(away->clicked);
    // Without a preview the spinner shows the wait, not the cell timer.
    EXPECT_TRUE(textOf(list, "away")->isDoAnimation());
    EXPECT_FALSE(KLIMCellAnimationMgr::sharedInstance()->isCellAnimation("away", kAnn, false, false));
    textOf(list, "away")->updateContentWithDict(ns::Dict{{"ratio", ns::Value(int64_t(30))}});
    EXPECT_EQ(away->persent(), 30);
    textOf(list, "away")->updateContentWithDict(
        ns::Dict{{"isAnimation", ns::Value(true)}, {"MessageID", ns::Value(std::string("away"))}});
    // One tick puts the counter one past the ratio of 30 reported just before.
    EXPECT_EQ(away->animatedCounter, 31);
}

TEST_F(ChatCellTransfersTest, AnimatedImagesShowFivePartsFollowTheirStatusAndRememberCollapse)
{
    const std::string gif = (folder_ / "g.png").string();
    testsupport::writeTinyPng(gif);
    // The rows below refer to these entries by id. g1 has a picture on disk and a tag, which gives
    // download status 2 and the title "cats"; g2 has neither and waits at 1.
    fire("im-content", {"giphy", "g1", "big-path=" + gif, "tags=cats"});
    fire("im-content", {"giphy", "g2"});
    store("shown", {"type=12", "body=[GIF]", "giphy=g1"});
    store("wait", {"type=12", "body=[GIF]", "giphy=g2"});
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemTextView* shown = textOf(list, "shown");
    KLChatMsgItemTextView* wait = textOf(list, "wait");
    ASSERT_TRUE(shown && wait);
    EXPECT_EQ(shown->UIType(), KLChatMsgItemTextView::kUITypeGiphy);
    auto* header = dynamic_cast<KLPTGiphyHeaderCell*>(shown->currentTextAttachmentCell());
    ASSERT_TRUE(header && header->giphyData);
    EXPECT_EQ(header->title(), "cats");
    EXPECT_EQ(header->giphyData->downloadStatus, 2);
    // The header sits at index 0, the image at 2 and the logo at 4, with one character between
    // neighbours. The attribute lookups below depend on these positions.
    ASSERT_EQ(shown->textStorage().length(), 5u);
    auto image = shown->textStorage().attributeAt(ns::AttachmentAttributeName, 2).objectAs<KLPTGiphyImgAttachment>();
    ASSERT_TRUE(image);
    auto* file = dynamic_cast<KLPTFileWrapper*>(image->fileWrapper().get());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filePath, gif);
    auto logo = shown->textStorage().attributeAt(ns::AttachmentAttributeName, 4).objectAs<ns::TextAttachment>();
    auto* logoCell = logo ? dynamic_cast<KLPTIMImageCell*>(logo->attachmentCell().get()) : nullptr;
    ASSERT_TRUE(logoCell);
    EXPECT_TRUE(logoCell->hasNoMenu);
    EXPECT_TRUE(logoCell->image());
    // The logo takes no click.
    core().recorder().clear();
    shown->onImageMouseUpAtCell(logoCell);
    EXPECT_TRUE(backend_->openedFiles().empty());

    // Not downloaded: an animated placeholder ("Giphy" without a tag).
    auto* waitHeader = dynamic_cast<KLPTGiphyHeaderCell*>(wait->currentTextAttachmentCell());
    ASSERT_TRUE(waitHeader);
    EXPECT_EQ(waitHeader->title(), "Giphy");
    EXPECT_EQ(waitHeader->giphyData->downloadStatus, 1);
    ASSERT_EQ(wait->textStorage().length(), 5u);
    auto placeholder = wait->textStorage().attributeAt(ns::AttachmentAttributeName, 2).objectAs<ns::TextAttachment>();
    auto* placeholderCell = placeholder ? dynamic_cast<KLPTGiphyImageCell*>(placeholder->attachmentCell().get()) : nullptr;
    ASSERT_TRUE(placeholderCell && placeholderCell->image());
    EXPECT_TRUE(KLIMCellAnimationMgr::sharedInstance()->isCellAnimation("wait", kAnn, false, false));
    // The counter is read first and compared as a difference, because the real timer may have
    // moved it already while the chat was opening.
    const int64_t frame0 = placeholderCell->animatedCounter;
    wait->updateContentWithDict(ns::Dict{{"isAnimation", ns::Value(true)}, {"MessageID", ns::Value(std::string("wait"))}});
    EXPECT_EQ(placeholderCell->animatedCounter, frame0 + 1);
    // A failed download: a still placeholder, still five characters, no timer.
    wait->updateContentWithDict(ns::Dict{{"isDownloadSuc", ns::Value(false)}});
    EXPECT_EQ(waitHeader->giphyData->downloadStatus, 3);
    EXPECT_EQ(wait->textStorage().length(), 5u);
    EXPECT_FALSE(KLIMCellAnimationMgr::sharedInstance()->isCellAnimation("wait", kAnn, false, false));
    auto still = wait->textStorage().attributeAt(ns::AttachmentAttributeName, 2).objectAs<ns::TextAttachment>();
    ASSERT_TRUE(still && dynamic_cast<KLPTGiphyImageCell*>(still->attachmentCell().get()));

    // Collapsing leaves the header, and the row model remembers it.
    const ns::Rect frame = shown->cellFrameForCharacterAtIndex(0);
    // Like the action areas in clickCell(), this rect counts from the cell's origin, so the cell's
    // frame in the text view is added to get the click point.
    const ns::Rect control = header->collapseControlRect();
    const ns::Point onControl{frame.origin.x + control.origin.x + control.size.width / 2,
                              frame.origin.y + control.origin.y + control.size.height / 2};
    shown->onMouseUpAtPoint(onControl);
    EXPECT_EQ(shown->textStorage().length(), 1u);
    KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("shown"));
    EXPECT_TRUE(item->isCollapsed());
    // Rendering again must still give one character, which shows that the collapse was kept in the
    // row model and not just in the text on screen.
    shown->updateContent();
    EXPECT_EQ(shown->textStorage().length(), 1u);
    // The header is looked up anew, since rendering may have replaced the one held above.
    auto* again = dynamic_cast<KLPTGiphyHeaderCell*>(shown->currentTextAttachmentCell());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isCollapsed);
    // The same call works in both directions: from the collapsed state it brings the five
    // characters back and clears the flag in the row model.
    shown->expandOrCollapseGiphyImg(again);
    EXPECT_EQ(shown->textStorage().length(), 5u);
    EXPECT_FALSE(item->isCollapsed());
}

} // namespace cell_transfers
} // namespace ptuitest
