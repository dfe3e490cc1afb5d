// Voice clips and code snippets in the real message list of a chat the
// chats manager shows, with the simulated core and its audio interface:
// one clip plays at a time across chats, a click plays or stops it, the
// core's end-of-playback report ends only the clip it names, and the wave
// moves only while a clip really plays. Snippets render from the snippet
// manager's files (hidden lines, language, collapse kept in the row), fall
// back to the loading or failed placeholder, never download again by
// being drawn once their download failed, offer the editor's download only
// where it makes sense, and take title, download and view-more clicks.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodePreviewWnd.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "updates/KLDownloadMgr.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextStorage.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kVoiceAnn = "ann@xmpp.corvane.example";
constexpr const char* kVoiceBob = "bob@xmpp.corvane.example";
constexpr const char* kVoiceAudioAPI = "IRnxAudioAPI";

class VoiceSnippetCellsTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        connectWithPeer(kVoiceAnn, "Ann Lee");
        fire("im-set", {"buddy", kVoiceBob, "name=Bob"});
        fire("im-set", {"session", kVoiceBob, "peer=" + std::string(kVoiceBob)});
        folder_ = std::filesystem::path(ns::FileManager::dataDirectory()) / "voice-snippet-cells";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        KLIMAudioMgr::sharedInstance()->cleanUp();
        MessageListTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A downloaded voice clip of a chat, its file written unless missing.
    void storeClip(const std::string& session, const std::string& id, bool fileThere = true)
    {
        const std::string path = fileThere ? write(id + ".amr", "#!AMR") : (folder_ / (id + ".gone")).string();
        storeIn(session, id, {"type=2", "body=[Voice]", "downloaded=1", "audio=4", "local-path=" + path}, kVoiceAnn);
    }
    // The chat in front, shown by the chats manager.
    KLChatSessionContentViewCtrl* showChat(const std::string& session)
    {
        KLChatsMainListViewController* list = showChatsTabWithRecent(chats_, {kVoiceAnn, kVoiceBob});
        if (!list)
            return nullptr;
        list->setSelectedItem(ns::protect(list->getNodeByID(session)));
        runFor(0.8);
        KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID(session);
        return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
    }
    // A click on the message's cell at a point of the cell (its middle by
    // default), the pointer there as a person's would be.
    void clickCell(KLChatSessionContentViewCtrl* list, const std::string& id, std::optional<ns::Point> inCell = {})
    {
        KLChatMsgItemTextView* view = textOf(list, id);
        ASSERT_TRUE(view) << id;
        const ns::Rect frame = view->cellFrameForCharacterAtIndex(0);
        const ns::Point at = inCell ? ns::Point{frame.origin.x + inCell->x, frame.origin.y + inCell->y}
                                    : ns::Point{frame.origin.x + frame.size.width / 2,
                                                frame.origin.y + frame.size.height / 2};
        ns::Window* window = view->window();
        ASSERT_TRUE(window);
        ns::Application::shared().moveMouseTo(window->convertPointToScreen(view->convertPointToView(at, nullptr)));
        view->onMouseUpAtPoint(at);
    }
    // The audio interface's play and stop calls since the last look.
    std::vector<std::string> takeSoundCalls()
    {
        std::vector<std::string> calls;
        for (const auto& call : core().recorder().calls()) {
            if (call.interface != kVoiceAudioAPI || (call.name != "PlaySoundFile" && call.name != "StopPlaySound"))
                continue;
            std::string argument = call.arguments.empty() ? std::string() : call.arguments[0].toString();
            if (call.name == "PlaySoundFile")
                argument = std::filesystem::path(argument).filename().string();
            calls.push_back(call.name + " " + argument);
        }
        core().recorder().clear();
        return calls;
    }
    static KLPTIMVoiceCell* voiceOf(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        return cellOf<KLPTIMVoiceCell>(list, id);
    }
    static std::string handleText() { return std::to_string(KLIMAudioMgr::sharedInstance()->audioHandle()); }

    std::filesystem::path folder_;
};

// --- Voice clips --------------------------------------------------------------------------------

TEST_F(VoiceSnippetCellsTest, ClicksPlayAndStopOneClipAtATimeAndOnlyAPlayingClipMoves)
{
    storeClip(kVoiceAnn, "v1");
    storeClip(kVoiceAnn, "v2");
    storeClip(kVoiceAnn, "gone", false);
    storeIn(kVoiceAnn, "fresh", {"type=2", "body=[Voice]", "audio=3"}, kVoiceAnn);
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    KLIMAudioMgr* player = KLIMAudioMgr::sharedInstance();
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    takeSoundCalls();

    // The first click plays the clip's file and its wave starts at frame 1.
    clickCell(list, "v1");
    const std::string first = handleText();
    EXPECT_EQ(takeSoundCalls(), std::vector<std::string>{"PlaySoundFile v1.amr"});
    ASSERT_TRUE(voiceOf(list, "v1"));
    EXPECT_TRUE(voiceOf(list, "v1")->isAnimating());
    EXPECT_EQ(voiceOf(list, "v1")->counter, 1);
    EXPECT_TRUE(animations->isVoiceTimerRunning());
    EXPECT_TRUE(player->isPlayingWithSessionID(kVoiceAnn, "v1"));
    // The voice timer moves the wave on.
    runFor(0.65);
    EXPECT_EQ(voiceOf(list, "v1")->counter, 3);
    EXPECT_EQ(voiceOf(list, "v1")->shownWaveArcs(), 1);

    // Another clip stops the first, whose wave goes still, and plays.
    clickCell(list, "v2");
    EXPECT_EQ(takeSoundCalls(), (std::vector<std::string>{"StopPlaySound " + first, "PlaySoundFile v2.amr"}));
    EXPECT_FALSE(voiceOf(list, "v1")->isAnimating());
    EXPECT_EQ(voiceOf(list, "v1")->counter, KLPTIMVoiceCell::kStillCounter);
    EXPECT_TRUE(voiceOf(list, "v2")->isAnimating());
    EXPECT_TRUE(player->isPlayingWithSessionID(kVoiceAnn, "v2"));
    EXPECT_NE(textOf(list, "v2")->dumpSummary().find("voice=playing"), std::string::npos);

    // A second click on it stops it.
    const std::string second = handleText();
    clickCell(list, "v2");
    EXPECT_EQ(takeSoundCalls(), std::vector<std::string>{"StopPlaySound " + second});
    EXPECT_FALSE(voiceOf(list, "v2")->isAnimating());
    EXPECT_FALSE(animations->isVoiceTimerRunning());
    EXPECT_EQ(player->audioHandle(), KLIMAudioMgr::kNoAudioHandle);
    EXPECT_NE(textOf(list, "v2")->dumpSummary().find("voice=still"), std::string::npos);

    // Clips that cannot play stay still: a missing file, one not downloaded
    // yet, and any clip without the core's audio interface.
    struct Still {
        const char* id;
        bool withoutAudio;
    };
    for (const Still& c : {Still{"gone", false}, Still{"fresh", false}, Still{"v1", true}}) {
        SCOPED_TRACE(c.id);
        if (c.withoutAudio)
            core().setAnswer("IRnxConfMgrAPI", 0, 77, ns::Value(false));
        clickCell(list, c.id);
        EXPECT_TRUE(takeSoundCalls().empty());
        ASSERT_TRUE(voiceOf(list, c.id));
        EXPECT_FALSE(voiceOf(list, c.id)->isAnimating());
        EXPECT_FALSE(animations->isVoiceTimerRunning());
        EXPECT_EQ(player->audioHandle(), KLIMAudioMgr::kNoAudioHandle);
    }
}

TEST_F(VoiceSnippetCellsTest, OnlyTheEndOfTheHeldPlaybackEndsItAndResetsItsCell)
{
    storeClip(kVoiceAnn, "v1");
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    KLIMAudioMgr* player = KLIMAudioMgr::sharedInstance();
    clickCell(list, "v1");
    const uint64_t handle = player->audioHandle();
    ASSERT_NE(handle, KLIMAudioMgr::kNoAudioHandle);
    // Another sound's end, another status and a report without a handle
    // leave the clip playing.
    for (const std::vector<std::string>& report :
         {std::vector<std::string>{"0", "1", std::to_string(handle + 1)}, {"1", "1", std::to_string(handle)},
          {"0", "0", std::to_string(handle)}, {"0", "1", "0"}}) {
        SCOPED_TRACE(report[0] + " " + report[1] + " " + report[2]);
        fire("device-status", report);
        EXPECT_TRUE(player->isPlayingWithSessionID(kVoiceAnn, "v1"));
        EXPECT_TRUE(voiceOf(list, "v1")->isAnimating());
    }
    // Its own end: the wave goes still and nothing plays; a click plays it again.
    fire("device-status", {"0", "1", std::to_string(handle)});
    EXPECT_EQ(player->audioHandle(), KLIMAudioMgr::kNoAudioHandle);
    EXPECT_FALSE(voiceOf(list, "v1")->isAnimating());
    EXPECT_EQ(voiceOf(list, "v1")->counter, KLPTIMVoiceCell::kStillCounter);
    EXPECT_FALSE(KLIMCellAnimationMgr::sharedInstance()->isVoiceTimerRunning());
    EXPECT_FALSE(player->audioVoiceEndWithHandle(handle));
    takeSoundCalls();
    clickCell(list, "v1");
    EXPECT_EQ(takeSoundCalls(), std::vector<std::string>{"PlaySoundFile v1.amr"});
}

TEST_F(VoiceSnippetCellsTest, OneClipPlaysAcrossChatsAndAClosingChatStopsItsOwn)
{
    storeClip(kVoiceAnn, "a1");
    storeClip(kVoiceBob, "b1");
    KLChatSessionContentViewCtrl* ann = showChat(kVoiceAnn);
    ASSERT_TRUE(ann);
    clickCell(ann, "a1");
    const std::string annHandle = handleText();
    KLChatSessionContentViewCtrl* bob = showChat(kVoiceBob);
    ASSERT_TRUE(bob);
    takeSoundCalls();
    clickCell(bob, "b1");
    EXPECT_EQ(takeSoundCalls(), (std::vector<std::string>{"StopPlaySound " + annHandle, "PlaySoundFile b1.amr"}));
    KLIMAudioMgr* player = KLIMAudioMgr::sharedInstance();
    EXPECT_FALSE(player->isPlayingWithSessionID(kVoiceAnn, "a1"));
    EXPECT_TRUE(player->isPlayingWithSessionID(kVoiceBob, "b1"));
    // Ann's chat going away stops nothing of Bob's; Bob's stops his clip
    // and leaves its cell to go with the chat.
    ann->cleanUp();
    EXPECT_TRUE(takeSoundCalls().empty());
    const std::string bobHandle = handleText();
    bob->cleanUp();
    EXPECT_EQ(takeSoundCalls(), std::vector<std::string>{"StopPlaySound " + bobHandle});
    EXPECT_EQ(player->audioHandle(), KLIMAudioMgr::kNoAudioHandle);
    EXPECT_EQ(player->messageID(), "b1");
}

TEST_F(VoiceSnippetCellsTest, AStopTheCoreRefusesKeepsItsHandleYetResetsTheCell)
{
    storeClip(kVoiceAnn, "v1");
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    clickCell(list, "v1");
    const uint64_t handle = KLIMAudioMgr::sharedInstance()->audioHandle();
    core().setAnswer(kVoiceAudioAPI, 0, 51, ns::Value(int64_t{0}));
    clickCell(list, "v1");
    EXPECT_FALSE(voiceOf(list, "v1")->isAnimating());
    EXPECT_EQ(KLIMAudioMgr::sharedInstance()->audioHandle(), handle);
    // Its end still comes and is taken.
    EXPECT_TRUE(KLIMAudioMgr::sharedInstance()->audioVoiceEndWithHandle(handle));
}

// --- Code snippets ------------------------------------------------------------------------------

constexpr const char* kSnippetRtf = R"({\rtf1\ansi{\fonttbl\f0 Menlo;}\f0 line 1\par line 2\par line 3\par line 4\par line 5\par line 6})";

class CodeSnippetCellsTest : public VoiceSnippetCellsTest {
protected:
    // A snippet message whose package is on disk as it would be unpacked:
    // the archive, the code, its RTF rendering and the property file.
    void storeSnippet(const std::string& id, const std::string& properties, bool rtf = true)
    {
        const std::filesystem::path folder = folder_ / id;
        std::filesystem::create_directories(folder);
        const std::string archive = (folder / "code.py.zip").string();
        std::ofstream(archive) << "PK";
        std::ofstream((folder / "code.py").string()) << "print(1)\n";
        if (rtf)
            std::ofstream((folder / "code._rtf").string()) << kSnippetRtf;
        std::ofstream((folder / "code._properties").string()) << properties;
        storeIn(kVoiceAnn, id, {"type=13", "body=[Code Snippet]", "file=99:code.py.zip", "local-path=" + archive}, kVoiceAnn);
    }
    static std::string properties(const std::string& lines)
    {
        return R"({"description":"","total_lines":)" + lines + R"(,"type":"Python"})" + "\n";
    }
    size_t downloadsOf(const std::string& id)
    {
        size_t count = 0;
        for (const auto& call : core().recorder().calls()) {
            if (call.name == "DownloadFileForMessage" && !call.arguments.empty() && call.arguments[0].toString() == id)
                ++count;
        }
        return count;
    }
    // The editor enabled by the account's options.
    void enableEditor() { fire("im-set", {"messenger", "code-snippet=1", "chat=1", "contents=1"}); }
    static KLPTCodeSnippetCell* snippetOf(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        return cellOf<KLPTCodeSnippetCell>(list, id);
    }
    static KLPTCodeSnippetPlaceholderCell* placeholderOf(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        return cellOf<KLPTCodeSnippetPlaceholderCell>(list, id);
    }
    static ns::Point middleOf(const ns::Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
};

TEST_F(CodeSnippetCellsTest, ASnippetShowsItsFilesWithTheLinesBeyondItsPreview)
{
    struct Case {
        const char* id;
        std::string properties;
        int64_t hidden;
        const char* language;
    };
    const std::vector<Case> cases = {
        {"five", properties("5"), 0, "Python"},
        {"twelve", properties("12"), 7, "Python"},
        {"three", properties("3"), 0, "Python"},
        {"huge", properties("4294967295"), 4294967290, "Python"},
        {"negative", properties("-4"), 0, "Python"},
        {"text", properties("\"12\""), 0, "Python"},
        {"nolines", R"({"type":"C++"})", 0, "C++"},
        {"nolanguage", R"({"total_lines":9})", 4, ""},
    };
    for (const Case& c : cases)
        storeSnippet(c.id, c.properties);
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        KLPTCodeSnippetCell* cell = snippetOf(list, c.id);
        ASSERT_TRUE(cell);
        EXPECT_EQ(textOf(list, c.id)->UIType(), KLChatMsgItemTextView::kUITypeCodeSnippet);
        EXPECT_EQ(cell->linesNumber, c.hidden);
        EXPECT_EQ(cell->languageName(), c.language);
        EXPECT_EQ(cell->fileName, "code");
        EXPECT_EQ(cell->messageID, c.id);
        EXPECT_EQ(cell->filePath, (folder_ / c.id / "code._rtf").string());
        EXPECT_EQ(cell->codeFilePath, (folder_ / c.id / "code.py").string());
        EXPECT_NE(cell->copyCodeSnippetContent().find("line 1"), std::string::npos);
        EXPECT_EQ(cell->isPointOnViewMore(middleOf(cell->viewMoreRect())), c.hidden > 0);
        EXPECT_EQ(downloadsOf(c.id), 0u);
    }
}

TEST_F(CodeSnippetCellsTest, WithoutItsFilesASnippetLoadsOrFailsAndAFailureIsNeverFetchedAgainByDrawing)
{
    // Not downloaded: the download starts and the spinner turns; the
    // manager refuses a snippet without a file name: failed at once.
    storeIn(kVoiceAnn, "fresh", {"type=13", "body=[Code Snippet]", "file=99:code.py.zip"}, kVoiceAnn);
    storeIn(kVoiceAnn, "nameless", {"type=13", "body=[Code Snippet]"}, kVoiceAnn);
    // On disk but its property file does not parse.
    storeSnippet("broken", "{not json");
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    ASSERT_TRUE(placeholderOf(list, "fresh"));
    EXPECT_NE(placeholderOf(list, "fresh")->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusFailed);
    EXPECT_TRUE(textOf(list, "fresh")->isDoAnimation());
    EXPECT_GE(downloadsOf("fresh"), 1u);
    ASSERT_TRUE(placeholderOf(list, "nameless"));
    EXPECT_EQ(placeholderOf(list, "nameless")->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusFailed);
    EXPECT_EQ(downloadsOf("nameless"), 0u);

    // The damaged package is reported not ready, not drawn again and again:
    // its placeholder fails and drawing it again fetches nothing.
    runFor(0.2);
    ASSERT_TRUE(placeholderOf(list, "broken"));
    EXPECT_EQ(placeholderOf(list, "broken")->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusFailed);
    const size_t fetched = downloadsOf("broken");
    EXPECT_LE(fetched, 1u);
    for (int again = 0; again < 3; ++again) {
        textOf(list, "broken")->updateContent();
        runFor(0.1);
    }
    EXPECT_EQ(downloadsOf("broken"), fetched);
    EXPECT_EQ(placeholderOf(list, "broken")->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusFailed);

    // A click on the failed placeholder retries: it loads again.
    core().recorder().clear();
    clickCell(list, "broken");
    EXPECT_EQ(downloadsOf("broken"), 1u);
    EXPECT_EQ(placeholderOf(list, "broken")->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusLoading);
    EXPECT_TRUE(textOf(list, "broken")->isDoAnimation());

    // The fresh snippet's files arrive: its download reports them ready and
    // the row shows the snippet.
    const std::filesystem::path folder = folder_ / "fresh";
    std::filesystem::create_directories(folder);
    std::ofstream((folder / "code.py.zip").string()) << "PK";
    std::ofstream((folder / "code.py").string()) << "print(1)\n";
    std::ofstream((folder / "code._rtf").string()) << kSnippetRtf;
    std::ofstream((folder / "code._properties").string()) << properties("12");
    fire("im-set", {"message", kVoiceAnn, "fresh", "local-path=" + (folder / "code.py.zip").string(), "downloaded=1"});
    ns::NotificationCenter::defaultCenter().postNotificationName(
        "kIM_FileDownloadSuccess", nullptr,
        {{"sessionID", ns::Value(kVoiceAnn)}, {"messageID", ns::Value("fresh")}, {"result", ns::Value(int64_t{0})}});
    runFor(0.2);
    ASSERT_TRUE(snippetOf(list, "fresh"));
    EXPECT_EQ(snippetOf(list, "fresh")->linesNumber, 7);
    EXPECT_FALSE(textOf(list, "fresh")->isDoAnimation());
}

TEST_F(CodeSnippetCellsTest, ADownloadThatNeverAnswersFailsAfterItsTimeOut)
{
    storeIn(kVoiceAnn, "slow", {"type=13", "body=[Code Snippet]", "file=99:code.py.zip"}, kVoiceAnn);
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    ASSERT_TRUE(placeholderOf(list, "slow"));
    EXPECT_NE(placeholderOf(list, "slow")->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusFailed);
    runFor(KLCodeSnippetUploadDownloadMgr::kDownloadTimeout + 1);
    ASSERT_TRUE(placeholderOf(list, "slow"));
    EXPECT_EQ(placeholderOf(list, "slow")->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusFailed);
    EXPECT_TRUE(KLCodeSnippetUploadDownloadMgr::sharedInstance()->isCodeSnippetDownloadFailed(kVoiceAnn, "slow"));
}

TEST_F(CodeSnippetCellsTest, TheEditorDownloadAreaShowsOnlyWhereTheEditorCanBeHad)
{
    struct Case {
        const char* name;
        bool editorEnabled;
        bool installed;
        bool shareDisabled;
        bool starred;
        bool shown;
    };
    const Case cases[] = {
        {"enabled, missing", true, false, false, false, true},
        {"editor disabled", false, false, false, false, false},
        {"add-on installed", true, true, false, false, false},
        {"sharing off", true, false, true, false, false},
        {"starred list", true, false, false, true, false},
    };
    const std::filesystem::path root = folder_ / "install";
    std::filesystem::create_directories(root / "Frameworks");
    ns::Bundle::setInstallRoot(root.string());
    storeSnippet("s1", properties("12"));
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.editorEnabled)
            enableEditor();
        else
            fire("im-set", {"messenger", "code-snippet=0"});
        // The install's component (its property file is the resources' own).
        const std::filesystem::path bundle = KLDownloadMgr::installedCodeSnippetBundlePath();
        std::filesystem::remove_all(bundle);
        if (c.installed) {
            std::filesystem::create_directories(bundle);
            std::ofstream(bundle / "Scintilla") << "component";
        }
        EXPECT_EQ(KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonCodeSnippetEditor), c.installed);
        KLChatMsgItemTextView* view = textOf(list, "s1");
        ASSERT_TRUE(view);
        view->setIsDisableShare(c.shareDisabled);
        KLChatMsgItemInfo* row = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("s1"));
        ASSERT_TRUE(row);
        const uint64_t flags = row->iInfoFlag();
        if (c.starred)
            row->setIInfoFlag(flags | KLChatMsgItemInfo::kInfoFlagStarred);
        view->updateContent();
        ASSERT_TRUE(snippetOf(list, "s1"));
        EXPECT_EQ(snippetOf(list, "s1")->needShowDownloadUI(), c.shown);
        row->setIInfoFlag(flags);
        view->setIsDisableShare(false);
    }
    // The other add-ons are not installed this way.
    EXPECT_FALSE(KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonRetinaImages));
    EXPECT_FALSE(KLDownloadMgr::isInstalledForType(0));
    ns::Bundle::setInstallRoot(std::nullopt);
}

TEST_F(CodeSnippetCellsTest, TitleDownloadAndViewMoreClicksCollapseFetchTheEditorAndOpenThePreview)
{
    const std::filesystem::path root = folder_ / "install";
    std::filesystem::create_directories(root / "Frameworks");
    ns::Bundle::setInstallRoot(root.string());
    enableEditor();
    storeSnippet("s1", properties("12"));
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    KLPTCodeSnippetCell* cell = snippetOf(list, "s1");
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->needShowDownloadUI());

    // View more opens the preview of the whole snippet over the chat.
    clickCell(list, "s1", middleOf(cell->viewMoreRect()));
    KLCodePreviewWnd* preview = KLCodePreviewWnd::existingInstance();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->title(), "code.py");
    EXPECT_EQ(preview->attachedSessionID(), kVoiceAnn);
    EXPECT_EQ(preview->attachedMsgID(), "s1");
    EXPECT_EQ(preview->parentWindow(), textOf(list, "s1")->window());
    preview->closeWindow();

    // The download area asks the composer, which has the editor fetched
    // with this chat waiting for it.
    KLDownloadMgr* downloads = KLPTUIMgr::UIMgr()->downloadMgr();
    ASSERT_TRUE(downloads);
    const size_t asked = downloads->requestedTypes().size();
    clickCell(list, "s1", middleOf(cell->downloadRect()));
    ASSERT_EQ(downloads->requestedTypes().size(), asked + 1);
    EXPECT_EQ(downloads->requestedTypes().back(), KLDownloadMgr::kAddonCodeSnippetEditor);
    EXPECT_EQ(chats_->downloadCodeSnippetSession(), kVoiceAnn);

    // The title collapses it; the row keeps that through a new rendering.
    const double tall = cell->cellSize().height;
    clickCell(list, "s1", middleOf(cell->titleRect()));
    EXPECT_TRUE(cell->isCollapsed);
    EXPECT_LT(cell->cellSize().height, tall);
    KLChatMsgItemInfo* row = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("s1"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isCollapsed());
    textOf(list, "s1")->updateContent();
    ASSERT_TRUE(snippetOf(list, "s1"));
    EXPECT_TRUE(snippetOf(list, "s1")->isCollapsed);
    // Collapsed, the preview's areas are gone: a click there does nothing.
    EXPECT_FALSE(snippetOf(list, "s1")->isPointOnViewMore(middleOf(cell->viewMoreRect())));
    ns::Bundle::setInstallRoot(std::nullopt);
}

TEST_F(CodeSnippetCellsTest, AFailedDownloadTurnsASnippetIntoTheFailedPlaceholder)
{
    storeSnippet("s1", properties("7"));
    KLChatSessionContentViewCtrl* list = showChat(kVoiceAnn);
    ASSERT_TRUE(list);
    ASSERT_TRUE(snippetOf(list, "s1"));
    textOf(list, "s1")->updateContentWithDict({{"isDownloadSuc", ns::Value(false)}});
    ASSERT_TRUE(placeholderOf(list, "s1"));
    EXPECT_EQ(placeholderOf(list, "s1")->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusFailed);
    EXPECT_EQ(placeholderOf(list, "s1")->messageID, "s1");
    // A tick moves only a placeholder; a success renders the snippet again.
    textOf(list, "s1")->updateContentWithDict({{"isAnimation", ns::Value(true)}});
    EXPECT_EQ(placeholderOf(list, "s1")->animatedCounter, 1);
    textOf(list, "s1")->updateContentWithDict({{"isDownloadSuc", ns::Value(true)}});
    ASSERT_TRUE(snippetOf(list, "s1"));
    EXPECT_EQ(snippetOf(list, "s1")->linesNumber, 2);
}

} // namespace
} // namespace ptuitest
