// The messenger callbacks about files, fired by the simulated core at the
// module's real sink after a sign-in: what is posted (at once or on the
// next pass), what reaches the chats manager, the search module and the
// search callback module, the share errors shown, and the lines another
// user's deletion of a file leaves in the conversations that carried it.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/Alert.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"

#include <map>

namespace ptuitest {
namespace {

// The signed-in user's own id. The tests use it as a file's owner, as the one who deletes it, as a
// channel's administrator and as the id of a conversation with oneself.
constexpr const char* kFileSinkMe = simcore::SimMessenger::kDemoJid;

// Records what the module does after a sign-in and hands it out in batches: posted(),
// managerCalls() and storedLines() each empty the source they read. A test therefore sees just the
// effects since its last call, and calling one of them twice in a row gives nothing the second
// time.
class MessageSinkFilesTest : public LoaderTest {
protected:
    // The order matters here: the run loop gets time after each app event, the observers go in
    // once the module is up, and the recordings are wiped last. A fatal failure in here makes
    // googletest skip the test body, so the tests may use the chats manager without checking it
    // again.
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"7", "0"});
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"0", "0"});
        ns::RunLoop::main().runFor(0.1);
        ASSERT_NE(ui()->chatsMgr(), nullptr);
        // This list limits what posted() can report. A notification whose name is absent goes
        // unnoticed, so an expectation of "nothing posted" covers these names alone, and a slot
        // with a new notification needs its name added here. No object is given, so posts with and
        // without the wrapper as their object are both collected.
        for (const char* name :
             {kIM_FileDownloadSuccess, kIM_FileDownloadProgress, kIM_FileActionTimeoutByMessageID,
              kIM_DownloadWebAddonImageBack, kIM_ShareFile_back, kIM_FileUnshareBack, kIM_SessionQueryFileBack,
              kIM_RenameFile_back, kIM_FileStatusUpdate, kIM_NewFileSharedByOthers, kIM_NewPersonalFile,
              kIM_NotifyCodeSnippetEditUpdated, kIM_NotifyCodeSnippetEditNeedDownload, KIM_IntegrationFileInfoUpdate,
              kIM_FileDeleted, kIM_FileDeletedByOther, kIM_FileMessageDeleted}) {
            // The block writes into the fixture through this, so the token must not outlive the
            // fixture. A copy of each notification is kept, in the order of arrival.
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const ns::Notification& n) { posted_.push_back(n); }));
        }
        // The sign-in itself leaves calls and trace lines behind, which the first managerCalls()
        // or storedLines() would otherwise count as the test's own.
        core().recorder().clear();
        pttrace::clear();
    }
    void TearDown() override
    {
        // The observers' blocks refer to this fixture, so their tokens go before the base class
        // takes the rest down.
        tokens_.clear();
        LoaderTest::TearDown();
    }

    // Fires a simulated event and fails when the core refuses it, quoting the core's own error. A
    // failed ASSERT leaves only this helper, so the calling test still runs on to its other
    // checks.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // "name {key=value, ...}" of each notification posted, at once or on
    // the next pass, with "(wrapper)" when the wrapper is its object.
    std::vector<std::string> posted()
    {
        std::vector<std::string> out;
        // The exchange leaves posted_ empty while the loop walks the old contents, which live
        // until the loop ends. The next call starts from nothing.
        for (const ns::Notification& n : std::exchange(posted_, {})) {
            std::string line = n.name();
            // The null check comes first so that a notification without an object is not marked as
            // the wrapper's, even if there were no wrapper to compare it with.
            if (n.object() && n.object() == helper()->imSinkWrapper())
                line += " (wrapper)";
            line += " " + show(ns::Value(n.userInfo()));
            out.push_back(line);
        }
        return out;
    }
    // Strings bare (the empty one as ""), lists in parentheses.
    static std::string show(const ns::Value& v)
    {
        // Turns a value into one comparable line, calling itself for nested values: a dictionary
        // holding the list bo@x under sessions and 1 under type becomes {sessions = (bo@x); type =
        // 1}. An empty string shows as two quotes, which tells a key with an empty value from a
        // key that is absent.
        if (v.isString())
            return v.stringValue().empty() ? "\"\"" : v.stringValue();
        std::string out;
        if (v.isArray()) {
            for (const ns::Value& item : v.arrayValue())
                out += (out.empty() ? "" : ", ") + show(item);
            return "(" + out + ")";
        }
        if (v.isDict()) {
            for (const auto& [key, item] : v.dictValue())
                out += (out.empty() ? "" : "; ") + key + " = " + show(item);
            return "{" + out + "}";
        }
        return v.toString();
    }
    // What reached the chats manager and the search feature.
    std::vector<std::string> managerCalls()
    {
        // Picks the trace lines that begin with one of three prefixes. The last one ends in a dot
        // and so takes in every traced method of that class, while the other two match only method
        // names that start as given.
        std::vector<std::string> out;
        for (const std::string& line : pttrace::lines()) {
            for (const char* owner : {"KLChatsMgr.onFTSend", "KLSearchModule.didQueryFiles", "KLPTSearchCallBackModule."}) {
                // Searching backwards from position 0 can match only at the very start, which
                // makes this a prefix test.
                if (line.rfind(owner, 0) == 0)
                    out.push_back(line);
            }
        }
        // Drops the whole trace, the lines that matched no prefix included, so that nothing
        // carries over into the next case.
        pttrace::clear();
        return out;
    }
    // Returns the arguments of each InsertSystemMessage call, the point at which a line is stored
    // in the core. The recorder is cleared as a whole afterwards, so other recorded calls are lost
    // with it and must be read beforehand if a test needs them.
    std::vector<ns::Array> storedLines()
    {
        std::vector<ns::Array> out;
        for (const simcore::RecordedCall& call : core().recorder().calls()) {
            if (call.name == "InsertSystemMessage")
                out.push_back(call.arguments);
        }
        core().recorder().clear();
        return out;
    }
    static KLIMMessageHelper* helper() { return KXLoader::sharedInstance()->imMessageHelper(); }

    std::vector<ns::Ref<ns::Object>> tokens_;
    // Filled by the observers' blocks and emptied by posted().
    std::vector<ns::Notification> posted_;
};

// Runs one table through the file slots. A dash in a row reaches the module as an empty string, as
// the row for slot 109 shows with its empty fileID. Most slots then stay silent, while 109 posts
// all the same.
TEST_F(MessageSinkFilesTest, EverySlotPostsOrForwardsOnlyWithItsIdsPresent)
{
    // One callback and its complete effect: the slot number with its arguments, the notifications
    // expected in order, and the forwarded calls.
    struct Row {
        std::vector<std::string> line;
        std::vector<std::string> posted;
        // Empty unless given, so a row without a third list also demands that no forwarded call
        // was traced.
        std::vector<std::string> calls = {};
    };
    // Lists with gaps differ by slot. Slot 73 stops at the first incomplete pair: s1:m1 is posted,
    // s2:- has no message, and s3:m3 behind it is not posted either. Slot 103 skips the gap
    // instead, so f1, a dash and f2 arrive as [f1 f2]. Two slots turn the result round into a
    // success flag: result 0 in slot 104 gives success = 1, and result 1 in slot 107 gives success
    // = 0. Slots 71 and 72 share a notification and differ in isPreview.
    const Row rows[] = {
        {{"71", "s1", "m1", "0"},
         {"kIM_FileDownloadSuccess {isPreview = 0; messageID = m1; result = 0; sessionID = s1}"}},
        {{"72", "s1", "m1", "-2"},
         {"kIM_FileDownloadSuccess {isPreview = 1; messageID = m1; result = -2; sessionID = s1}"}},
        {{"71", "-", "m1", "0"}, {}},
        {{"73", "3", "s1:m1", "s2:-", "s3:m3"}, {"kIM_FileDownloadSuccess {messageID = m1; result = 3; sessionID = s1}"}},
        {{"84", "s1", "m1", "0"}, {}, {"KLChatsMgr.onFTSend(m1, s1, 0)"}},
        {{"84", "s1", "-", "0"}, {}},
        {{"85", "s1", "m1", "40", "400", "8000"},
         {"kIM_FileDownloadProgress {bitPerSecond = 8000; completeSize = 400; messageID = m1; ratio = 40; "
          "sessionID = s1}"}},
        {{"87", "r1", "f1", "40", "400", "8000"}, {}, {"KLPTSearchCallBackModule.onFileDownloadProgress(r1, f1, 40, 400, 8000)"}},
        {{"87", "r1", "-", "40", "400", "8000"}, {}},
        {{"89", "r1", "1", "2", "3"}, {}},
        {{"90", "s1", "m1"}, {"kIM_FileActionTimeoutByMessageID {isDownload = 1; messageID = m1; sessionID = s1}"}},
        {{"91", "s1", "m1"}, {"kIM_FileActionTimeoutByMessageID {isDownload = 0; messageID = m1; sessionID = s1}"}},
        {{"92", "r1", "f1"}, {}, {"KLPTSearchCallBackModule.onFileDownloadTimeOut(r1, f1)"}},
        {{"95", "r1", "0"}, {"kIM_DownloadWebAddonImageBack {requestID = r1; result = 0}"}},
        {{"95", "-", "0"}, {}},
        {{"96", "r1", "f1", "0"}, {"kIM_FileDeleted (wrapper) {fileID = f1; requestID = r1; result = 0}"}},
        {{"97", "f1", "s1", "m1", "0"}, {"kIM_ShareFile_back {fileID = f1; messageID = m1; result = 0; sessionID = s1}"}},
        {{"98", "s1", "m1", "0"}, {"kIM_ShareFile_back {messageID = m1; result = 0; sessionID = s1}"}},
        {{"99", "r1", "f1", "0"}, {"kIM_FileUnshareBack {fileID = f1; requestID = r1; result = 0}"}},
        {{"100", "r1", "w1", "0"}, {}},
        {{"101", "r1", "f1", "0"}, {}, {"KLPTSearchCallBackModule.onFileDownloaded(r1, f1, 0)"}},
        {{"102", "r1", "f1", "1"}, {}, {"KLPTSearchCallBackModule.onFilePreviewDownloaded(r1, f1, 1)"}},
        {{"102", "-", "f1", "1"}, {}},
        {{"103", "r1", "0", "77", "f1", "-", "f2"}, {}, {"KLSearchModule.didQueryFiles(0, r1, [f1 f2], 77)"}},
        {{"105", "r1", "0", "77"}, {}, {"KLSearchModule.didQueryFiles(0, r1, [], 77)"}},
        {{"103", "-", "0", "77"}, {}},
        // The notification's time stamp is the first time, the search's the second.
        {{"104", "r1", "s1", "0", "5", "6", "f1"},
         {"kIM_SessionQueryFileBack {filesID = (f1); requestID = r1; success = 1; timestamp = 5}"},
         {"KLSearchModule.didQueryFiles(0, r1, [f1], 6)"}},
        {{"104", "r1", "-", "0", "5", "6"}, {}},
        {{"107", "1", "r1", "f1"}, {"kIM_RenameFile_back {fileID = f1; requestID = r1; success = 0}"}},
        {{"108", "f1"}, {"kIM_FileStatusUpdate {fileID = f1}"}},
        {{"108", "-"}, {}},
        {{"109", "-"}, {"kIM_NewFileSharedByOthers {fileID = \"\"}"}},
        {{"110", "f1"}, {"kIM_NewPersonalFile {fileID = f1}"}},
        {{"111", "s1", "m1"}, {"kIM_FileMessageDeleted (wrapper) {messageID = m1; sessionID = s1}"}},
        {{"113", "w1", "e1", "0", "s1:m1"},
         {"kIM_NotifyCodeSnippetEditUpdated {editReqId = e1; result = 0; webFileID = w1}",
          "kIM_FileDownloadSuccess {messageID = m1; result = 0; sessionID = s1}"}},
        {{"159", "r1", "f1", "0"},
         {"KIM_IntegrationFileInfoUpdate (wrapper) {fileID = f1; requestID = r1; result = 0}"},
         {"KLPTSearchCallBackModule.onFileAttachInfoUpdate(r1, f1, 0)"}},
    };
    for (const Row& row : rows) {
        // Names the slot and its first argument in a failure, since the rows share the same
        // checks.
        SCOPED_TRACE(row.line[0] + " " + (row.line.size() > 1 ? row.line[1] : ""));
        fire("im-callback", row.line);
        // Some slots post at once and others on a later pass. Letting the loop run before the
        // comparison covers both, so this table does not pin down the timing; the next test does
        // that for slot 71.
        ns::RunLoop::main().runFor(0.01);
        EXPECT_EQ(posted(), row.posted);
        EXPECT_EQ(managerCalls(), row.calls);
    }
}

// Checks the delay that the table above cannot see. A post made inside the callback would fail the
// first check, and a second post for the same message would fail the last one.
TEST_F(MessageSinkFilesTest, DownloadsOfMessagesArePostedOnALaterPass)
{
    fire("im-callback", {"71", "s1", "m1", "0"});
    EXPECT_TRUE(posted().empty());
    ns::RunLoop::main().runFor(0.01);
    EXPECT_EQ(posted().size(), 1u);
}

// The alert comes up within the callback itself: no pass of the run loop separates the firing from
// the check.
TEST_F(MessageSinkFilesTest, AFailedShareShowsAnErrorNamingTheFile)
{
    // Gives the core a name for f1 to look up. The id zz used below is never set, so it stands for
    // a file the core does not know.
    fire("im-file", {"set", "f1", "owner=ann@x", "name=notes.txt"});
    std::vector<std::string> shown;
    // Answers each modal request with its default response in place of a user and notes the texts.
    // The list is declared before the scope and so outlives the responder that refers to it.
    ns::ModalResponder::Scope scope([&shown](const ns::ModalRequest& r) -> std::optional<int64_t> {
        shown.push_back(r.alert->messageText() + "|" + r.alert->informativeText());
        return r.defaultResponse;
    });
    struct Case {
        std::vector<std::string> line;
        std::vector<std::string> shown;
    };
    // A result other than 0 shows the alert. An unknown file, or slot 98, which carries no file
    // id, leaves the name empty, and the two spaces that follow the name stay in the text. Without
    // a session id the failure is not shown at all.
    const Case cases[] = {
        {{"97", "f1", "s1", "m1", "0"}, {}},
        {{"97", "f1", "s1", "m1", "4"}, {"Share Error|notes.txt  cannot be shared."}},
        {{"97", "zz", "s1", "m1", "4"}, {"Share Error|  cannot be shared."}},
        {{"98", "s1", "m1", "4"}, {"Share Error|  cannot be shared."}},
        {{"97", "f1", "-", "m1", "4"}, {}},
    };
    for (const Case& c : cases) {
        shown.clear();
        fire("im-callback", c.line);
        EXPECT_EQ(shown, c.shown);
    }
    // The name lookups, the one for the unknown id included, must leave no file outstanding at the
    // content manager.
    EXPECT_EQ(core().messenger().fileContentMgr().outstanding(), 0);
}

// --- Another user's action on a file ---------------------------------------------------------

class FileActionTest : public MessageSinkFilesTest {
protected:
    // Adds the people and conversations that the deletion lines depend on, after the base class
    // has signed in.
    void SetUp() override
    {
        MessageSinkFilesTest::SetUp();
        // Three contacts for the three ways a person can be named in a line: by name, by e-mail
        // address when there is no name, and not at all.
        fire("im-set", {"buddy", "bo@x", "name=Bo Lin"});
        fire("im-set", {"buddy", "mail@x", "email=mail@x.example"});
        fire("im-set", {"buddy", "blank@x"});
        fire("im-set", {"me", "name=Demo"});
        fire("im-set", {"session", "bo@x", "peer=bo@x"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        // My conversation with myself. Deletion records may name it, but no line is expected
        // there.
        fire("im-set", {"session", kFileSinkMe, std::string("peer=") + kFileSinkMe});
        fire("im-set", {"group", "ch@conference.x", "name=Channel", "channel=1", "owner=bo@x", "admins=bo@x"});
        fire("im-set", {"session", "ch@conference.x", "group=1"});
        fire("im-set", {"group", "team@conference.x", "name=Team", "owner=bo@x", "flag=16"});
        fire("im-set", {"session", "team@conference.x", "group=1"});
        core().recorder().clear();
        // Called only to empty the list, in case the set-up events posted something.
        posted();
    }
    // The session and buddy of each stored line, and its type.
    std::vector<std::string> lines()
    {
        // A one-to-one line has an empty session and names the buddy, as in |bo@x|text|88, whereas
        // a group line names the session and leaves the buddy empty. This reads through
        // storedLines(), so it clears the recorder too.
        std::vector<std::string> out;
        for (const ns::Array& line : storedLines())
            out.push_back(line[0].stringValue() + "|" + line[1].stringValue() + "|" + line[2].stringValue() + "|" +
                          std::to_string(line[4].toInt64()));
        return out;
    }
};

TEST_F(FileActionTest, DeletionLinesAreWrittenWhereTheUserMaySeeThem)
{
    // A channel I administer beside the one Bo does, a group chat that is no
    // channel, Bo's one-to-one conversation and my notes.
    fire("im-set", {"group", "adm@conference.x", "name=Mine", "channel=1", "owner=bo@x",
                    std::string("admins=") + kFileSinkMe});
    fire("im-set", {"session", "adm@conference.x", "group=1"});
    fire("im-set", {"group", "team@conference.x", "flag=16"});
    // The record names all five conversations in an order of its own. The expected lines come
    // sorted by id instead, so their order does not depend on how the record was put together.
    const std::string all =
        "sessions=bo@x,team@conference.x,ch@conference.x,adm@conference.x," + std::string(kFileSinkMe);
    // The four lines of a deletion reported everywhere. My own conversation is missing although
    // the record names it.
    const auto everywhere = [](const std::string& body) {
        return std::vector<std::string>{"adm@conference.x||" + body + "|88", "|bo@x|" + body + "|88",
                                        "ch@conference.x||" + body + "|88", "team@conference.x||" + body + "|88"};
    };
    struct Case {
        const char* name;
        std::string owner;  // the file's owner
        std::string by;     // who deleted it
        std::vector<std::string> lines;
    };
    const std::string bos = "Bo Lin deleted a message.";
    // The e-mail address stands in for a missing name. With neither there is nothing to call the
    // person by, so no line is written, yet the notification checked below is still posted.
    const Case cases[] = {
        {"my file, deleted by Bo", kFileSinkMe, "bo@x", everywhere(bos)},
        {"Bo's file, deleted by me", "bo@x", kFileSinkMe, everywhere("You deleted a message.")},
        {"Bo's file, deleted by Bo: only where I administer", "bo@x", "bo@x", {"adm@conference.x||" + bos + "|88"}},
        {"deleted by someone with only an address", kFileSinkMe, "mail@x",
         everywhere("mail@x.example deleted a message.")},
        {"deleted by someone with neither", kFileSinkMe, "blank@x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fire("im-file", {"set", "f1", "owner=" + c.owner, "name=plan.pdf"});
        // The chats manager keeps its objects from case to case, so the count taken here marks
        // where this case's objects begin.
        const size_t shown = ui()->chatsMgr()->systemMessageObjects().size();
        core().recorder().clear();
        // Time 900 is the deletion's own time and must end up in svrSideTime. The different prev
        // value, 800, would show up there if the two were mixed up.
        fire("im-callback", {"112", "1", "f1", c.by, "plan.pdf", "msg=l1", all, "time=900", "prev=800"});
        EXPECT_EQ(lines(), c.lines);
        // Every line reaches the chats manager as the one stored.
        const auto& objects = ui()->chatsMgr()->systemMessageObjects();
        // Must hold before the loop, which looks only at the objects added since the count was
        // taken.
        ASSERT_EQ(objects.size() - shown, c.lines.size());
        for (size_t i = shown; i < objects.size(); ++i) {
            EXPECT_EQ(objects[i]->m_msgType, 88);
            EXPECT_EQ(objects[i]->svrSideTime, 900u);
            EXPECT_EQ(objects[i]->m_senderID, c.by);
        }
        // Exactly one notification for each record, however many lines it wrote, and posted within
        // the callback, since the run loop has not run since.
        const std::vector<std::string> notes = posted();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].rfind("kIM_FileDeletedByOther (wrapper) {actionOwner = " + c.by, 0), 0u) << notes[0];
        EXPECT_EQ(core().messenger().fileContentMgr().outstanding(), 0);
    }
}

// Feeds one conversation far more lines than the chats manager keeps. The core must store all of
// them while the manager's two lists stay short and in step.
TEST_F(FileActionTest, TheChatsManagerKeepsTheLatestLinesOfALongSession)
{
    fire("im-file", {"set", "f1", std::string("owner=") + kFileSinkMe, "name=plan.pdf"});
    const size_t shown = ui()->chatsMgr()->systemMessageObjects().size();
    // Sets the scale of the bound below: the manager must hold fewer than 750 objects more than it
    // started with. The exact size of its window is left open.
    constexpr int kRecords = 1500;
    size_t stored = 0;
    for (int i = 0; i < kRecords; ++i) {
        fire("im-callback", {"112", "1", "f1", "bo@x", "plan.pdf", "msg=l" + std::to_string(i), "sessions=bo@x"});
        // Reading the lines in each round also clears the recorder, which would otherwise grow
        // with every record.
        stored += storedLines().size();
    }
    EXPECT_EQ(stored, size_t(kRecords));
    // The window stays bounded, ends with the newest line, and the ids and
    // the objects stay paired.
    const auto& objects = ui()->chatsMgr()->systemMessageObjects();
    const auto& received = ui()->chatsMgr()->systemMessagesReceived();
    EXPECT_LT(objects.size(), shown + kRecords / 2);
    // The lists are compared by index further down, so unequal lengths have to stop the test here.
    ASSERT_EQ(received.size(), objects.size());
    ASSERT_FALSE(objects.empty());
    // Message ids run from l0 to l1499, so the last object must be l1499. Trimming has to take the
    // oldest lines and leave the newest.
    EXPECT_EQ(objects.back()->getMessageID(), "l" + std::to_string(kRecords - 1));
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(received[i].first, objects[i]->getMessageID());
}

// Each record lacks or spoils one thing: the action, the file id, the person, the file name or the
// conversations. The file is mine, so a complete record with the same values would write a line.
TEST_F(FileActionTest, RecordsThatAreIncompleteOrCarriedNowhereDoNothing)
{
    fire("im-file", {"set", "f1", std::string("owner=") + kFileSinkMe, "name=plan.pdf"});
    const std::vector<std::vector<std::string>> lines = {
        {"112", "0", "f1", "bo@x", "plan.pdf", "sessions=bo@x"},
        {"112", "1", "-", "bo@x", "plan.pdf", "sessions=bo@x"},
        {"112", "1", "f1", "-", "plan.pdf", "sessions=bo@x"},
        {"112", "1", "f1", "bo@x", "-", "sessions=bo@x"},
        {"112", "1", "f1", "bo@x", "plan.pdf", "sessions=-"},
        {"112", "1", "f1", "bo@x", "plan.pdf"},
        // A malformed id names no conversation the record could mean.
        {"112", "1", "f1", "bo@x", "plan.pdf", "sessions=\xff" "bo@x"},
    };
    for (const auto& line : lines) {
        fire("im-callback", line);
        EXPECT_TRUE(posted().empty());
        // The local list of records hides the fixture's method of the same name, hence the
        // explicit this.
        EXPECT_TRUE(this->lines().empty());
    }
}

// Ids must be judged before any repair of malformed text. If the bad byte were first replaced, the
// record would appear to name a real conversation and the line would land in the wrong one.
TEST_F(FileActionTest, ALineGoesOnlyIntoTheConversationsTheRecordNames)
{
    // A conversation whose id is what a malformed byte of another id reads
    // as once repaired: the record below names the malformed id, not this.
    const std::string lookAlike = "\xef\xbf\xbd" "bo@x";
    // The three bytes in front are the UTF-8 form of U+FFFD, the replacement character, so this id
    // is well formed and belongs to a session that exists.
    fire("im-set", {"session", lookAlike, "peer=" + lookAlike});
    fire("im-file", {"set", "f1", std::string("owner=") + kFileSinkMe, "name=plan.pdf"});
    core().recorder().clear();
    posted();
    // The byte 0xFF never occurs in valid UTF-8. The literal is split after it because a hex
    // escape takes in every hex digit that follows, and the b of bo@x is one.
    fire("im-callback", {"112", "1", "f1", "bo@x", "plan.pdf", "msg=l1", "sessions=bo@x,\xff" "bo@x"});
    EXPECT_EQ(lines(), (std::vector<std::string>{"|bo@x|Bo Lin deleted a message.|88"}));
    // The malformed id is left out of the posted list as well, so observers see just the
    // conversation that got the line.
    EXPECT_EQ(posted(), (std::vector<std::string>{"kIM_FileDeletedByOther (wrapper) {actionOwner = bo@x; fileID = f1; "
                                                  "fileName = plan.pdf; sessions = (bo@x); type = 1}"}));
}

// Action 3 means different things by the file's type: for the type 6 files here it announces an
// edit, for the type 1 file it reports a deletion. The type has to be looked up under the id
// exactly as the record gives it.
TEST_F(FileActionTest, ASnippetEditNeedsADownloadUnlessAnEntryIsIncomplete)
{
    fire("im-file", {"set", "snip", "owner=bo@x", "name=a.py", "type=6"});
    fire("im-file", {"set", "doc", std::string("owner=") + kFileSinkMe, "name=b.txt", "type=1"});
    // A snippet whose id holds a malformed byte, beside a file of mine whose
    // id is what that byte reads as once repaired.
    fire("im-file", {"set", "\xf9" "1", "owner=bo@x", "name=c.py", "type=6"});
    // If the lookup used the repaired id it would find this file, whose type is not 6, and the
    // edit would be taken for a deletion of a file of mine.
    fire("im-file", {"set", "\xef\xbf\xbd" "1", std::string("owner=") + kFileSinkMe, "name=d.txt", "type=1"});
    struct Case {
        std::vector<std::string> line;
        std::vector<std::string> posted;
        size_t lines;
    };
    // With flags=2 the content changed and only the download request is posted. Without it
    // isEditContent is 0 and a success follows for each mapped message. One entry without a
    // message id, as in s2:-, silences the whole record, s1:m1 included. A record without a size
    // reports 0.
    const Case cases[] = {
        {{"112", "3", "snip", "bo@x", "a.py", "map=s1:m1,s2:m2", "size=12", "flags=2"},
         {"kIM_NotifyCodeSnippetEditNeedDownload {actionOwner = bo@x; fileName = a.py; fileSize = 12; isEditContent = "
          "1; sessionMsgDict = {s1 = m1; s2 = m2}; webFileID = snip}"},
         0},
        // Not a content edit: the messages carrying it count as downloaded.
        {{"112", "3", "snip", "bo@x", "a.py", "map=s1:m1", "size=12"},
         {"kIM_NotifyCodeSnippetEditNeedDownload {actionOwner = bo@x; fileName = a.py; fileSize = 12; isEditContent = "
          "0; sessionMsgDict = {s1 = m1}; webFileID = snip}",
          "kIM_FileDownloadSuccess {messageID = m1; result = 0; sessionID = s1}"},
         0},
        {{"112", "3", "snip", "bo@x", "a.py", "map=s1:m1,s2:-"}, {}, 0},
        // The record's own file is the snippet, whatever its id reads as.
        {{"112", "3", "\xf9" "1", "bo@x", "c.py", "map=s1:m1", "sessions=bo@x", "flags=2"},
         {"kIM_NotifyCodeSnippetEditNeedDownload {actionOwner = bo@x; fileName = c.py; fileSize = 0; isEditContent = "
          "1; sessionMsgDict = {s1 = m1}; webFileID = \xef\xbf\xbd" "1}"},
         0},
        // Action 3 on a file that is not a snippet is a deletion.
        {{"112", "3", "doc", "bo@x", "b.txt", "sessions=bo@x"},
         {"kIM_FileDeletedByOther (wrapper) {actionOwner = bo@x; fileID = doc; fileName = b.txt; sessions = (bo@x); "
          "type = 3}"},
         1},
    };
    for (const Case& c : cases) {
        // The sixth word, the map or the sessions, tells the cases apart; every case has at least
        // that many words.
        SCOPED_TRACE(c.line[5]);
        fire("im-callback", c.line);
        // There is no run loop pass before this, so the download success that follows an edit is
        // posted at once, unlike the one from slot 71.
        EXPECT_EQ(posted(), c.posted);
        EXPECT_EQ(lines().size(), c.lines);
    }
}

// Here the core builds the deletion record itself, from the shares it knows of, where the tests
// above spell the record out. It shows that sharing and deleting agree on the conversations.
TEST_F(FileActionTest, AnotherUserDeletingASharedFileThroughTheCoreLeavesItsLines)
{
    // I share my file into two conversations, then Bo deletes it.
    fire("im-file", {"set", "f9", std::string("owner=") + kFileSinkMe, "name=deck.key"});
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ASSERT_TRUE(messenger->shareWithFileID("f9", {"bo@x", "team@conference.x"}));
    // Sharing makes calls of its own, which must not be read as part of the deletion.
    core().recorder().clear();
    fire("im-file", {"delete", "f9", "bo@x", "time=1234"});
    EXPECT_EQ(lines(), (std::vector<std::string>{"|bo@x|Bo Lin deleted a message.|88",
                                                 "team@conference.x||Bo Lin deleted a message.|88"}));
}

} // namespace
} // namespace ptuitest
