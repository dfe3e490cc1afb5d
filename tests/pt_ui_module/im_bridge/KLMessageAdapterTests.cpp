// The message adapter copies a core message set up with the simulated
// core's "im-set message" lines, answers the type and state vocabulary,
// finds send errors (with the file's transfer state), and maps search hits
// onto the message body, every range inside it.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

#include "core/IKeloChatSession.h"
#include "core/IKeloMessage.h"
#include "ns/Json.h"
#include "ns/String.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <optional>

namespace ptuitest {
namespace {

// Default session for setMessage(), coreMessage() and hit(), so a message and the search hit that
// points to it meet in the same session unless a test names another.
constexpr const char* kSession = "team@conference.x";

// Fixture in which a test writes a message into the simulated core, lets the adapter copy it, and
// checks the copy. Changing the core afterwards does not touch the copy until update() is called,
// which is what the refresh tests rely on.
class KLMessageAdapterTest : public AdapterTest {
protected:
    // The base fixture comes up first, then the module. coreMessage() goes through the shared
    // messenger adapter, so the module has to be running before a test body starts.
    void SetUp() override
    {
        AdapterTest::SetUp();
        startModule();
    }
    // Cleans up the messenger adapter before the base fixture is torn down, the reverse of the
    // set-up order. The null check covers a test that ends with no shared adapter.
    void TearDown() override
    {
        if (KLMessengerAdapter* m = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
            m->cleanup();
        AdapterTest::TearDown();
    }

    // "im-set message SESSION ID FIELD=VALUE..." through the core's line.
    void setMessage(const std::string& id, std::vector<std::string> fields, const std::string& session = kSession)
    {
        std::vector<std::string> words{"message", session, id};
        words.insert(words.end(), fields.begin(), fields.end());
        std::string error;
        // ASSERT_TRUE returns from this helper, not from the calling test, so after a rejected
        // line the test goes on with the message as it was. It also needs a void function, which
        // is why the assertion sits here and not in adapter(), which returns a value.
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    // Gives null for an unknown session as well as for an unknown message. The shared adapter is
    // used directly, so the module must already be started.
    IKeloMessage* coreMessage(const std::string& id, const std::string& session = kSession)
    {
        IKeloChatSession* chat = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getRawDataOfMessageSession(session);
        return chat ? chat->GetMessageByID(id) : nullptr;
    }
    // Sets the message in kSession first and then copies it; the returned adapter shows the fields
    // as they were at that moment.
    ns::Ref<KLMessageAdapter> adapter(const std::string& id, std::vector<std::string> fields)
    {
        setMessage(id, std::move(fields));
        return KLMessageAdapter::initWithMessage(coreMessage(id));
    }
};

TEST_F(KLMessageAdapterTest, CopiesEveryFieldOfTheCoreMessageInItsOrder)
{
    // Values differ between neighbouring fields where possible, so that two swapped reads show up.
    // The times carry odd milliseconds on purpose: 1700000000999 must become 1700000000 seconds
    // and 1700000002500 must become 1700000002, so rounding instead of cutting off would fail,
    // while internalTimeValue keeps the full milliseconds.
    setMessage("m1", {"type=0", "state=2", "pending=1", "failed=1", "unread=1", "offline=1", "history=1",
                      "played=1", "receiver=me@x", "sender=ann@x", "sender-name=Ann", "time=1700000000999",
                      "server-time=1700000001000", "prev-server-time=1699999999000", "edit-time=1700000002500",
                      "body=hello", "guid=g-1", "giphy=gif-7", "at=bo@x,me@x", "at-everyone=1", "at-me=1",
                      "local-path=/tmp/a", "preview-path=/tmp/p", "downloaded=1", "preview-downloaded=1",
                      "audio=12", "video=34", "file=2048:report.pdf", "upload=40:800:1024:5", "e2e=1",
                      "sticker=1", "supported=0", "trigger-update=1", "filter=3"});
    // Drops the calls recorded during set-up, so the slot check at the end sees what was read from
    // here on.
    core().recorder().clear();
    auto m = KLMessageAdapter::initWithMessage(coreMessage("m1"));
    EXPECT_EQ(m->m_msgID, "m1");
    EXPECT_EQ(m->sessionID, kSession);
    EXPECT_EQ(m->m_msgState, 2);
    EXPECT_TRUE(m->m_isPending && m->m_isSendingFailed && m->m_isUnread && m->m_isOffline);
    EXPECT_TRUE(m->m_isHistorySyncMessage && m->m_isPlayed && m->m_atEveryone && m->m_atMe);
    EXPECT_EQ(m->m_receiverID, "me@x");
    EXPECT_EQ(m->m_senderID, "ann@x");
    EXPECT_EQ(m->m_senderName, "Ann");
    EXPECT_EQ(m->m_timeStamp->timeIntervalSince1970(), 1700000000.0);
    EXPECT_EQ(m->internalTimeValue, 1700000000999);
    EXPECT_EQ(m->editTime->timeIntervalSince1970(), 1700000002.0);
    EXPECT_EQ(m->svrSideTime, 1700000001000u);
    EXPECT_EQ(m->prevMsgSvrSideTime, 1699999999000u);
    EXPECT_EQ(m->m_msgBody, "hello");
    EXPECT_EQ(m->m_XMPPGuid, "g-1");
    EXPECT_EQ(m->m_giphyID, "gif-7");
    EXPECT_EQ(m->m_atList, (std::vector<std::string>{"bo@x", "me@x"}));
    EXPECT_TRUE(m->isMentioned("me@x"));
    EXPECT_FALSE(m->isMentioned("zed@x"));
    EXPECT_EQ(m->m_localFilePath, "/tmp/a");
    EXPECT_EQ(m->m_picturePreviewPath, "/tmp/p");
    EXPECT_TRUE(m->m_isFileDownloaded && m->m_isPreviewPicDownloaded);
    EXPECT_EQ(m->m_audioLength, 12u);
    EXPECT_EQ(m->m_videoLength, 34u);
    EXPECT_EQ(m->m_fileSize, 2048u);
    EXPECT_EQ(m->m_fileName, "report.pdf");
    EXPECT_EQ(m->m_uploadPercentage, 40u);
    EXPECT_EQ(m->m_uplaodBitsPerSecond, 800u);
    EXPECT_EQ(m->m_uploadTransferredSize, 1024u);
    EXPECT_EQ(m->m_uploadErrorID, 5);
    EXPECT_TRUE(m->isE2EMessage && m->isStickerMessage && m->isNeedTriggerUpdate);
    EXPECT_FALSE(m->m_isSupportedMessage);
    EXPECT_EQ(m->filterType, 3);

    // The slots in the order the core is read.
    std::vector<int> slots;
    // Keeps the calls made on the message interface and skips others, such as the session lookup
    // in coreMessage(). The field checks above also ran after clear(), so an accessor that went
    // back to the core message would add a slot here.
    for (const auto& call : core().recorder().calls()) {
        if (call.interface == simcore::SimMessage::kInterface)
            slots.push_back(call.slot);
    }
    // Comparing whole vectors fixes the order, the number and the repeats of the reads; slot 19,
    // for example, is expected twice in a row. Reordering the reads in the adapter breaks this
    // even when the copied fields are still right.
    const std::vector<int> order{0,  2,  4,  6,  7,  11, 36, 19, 19, 13, 37, 8,  42, 27, 9,  51, 54, 55, 47, 58,
                                 28, 22, 20, 21, 43, 24, 25, 3,  15, 16, 17, 1,  23, 34, 35, 39, 40, 41, 33};
    EXPECT_EQ(slots, order);
}

TEST_F(KLMessageAdapterTest, ARefreshKeepsWhatTheCoreLeavesEmptyAndTheUploadWithoutProgress)
{
    // An edit time of 0 must leave editTime null rather than give a date in 1970. The negative
    // value set further down has to do the same.
    auto m = adapter("m1", {"type=1", "body=pic", "sender=ann@x", "file=10:a.png", "upload=10:1:2:0",
                            "edit-time=0"});
    EXPECT_EQ(m->m_msgBody, "[Image]");
    EXPECT_FALSE(m->editTime);
    // "-" stands for an empty value. "file=0:-" is still a file record, with size 0 and no name:
    // the size is overwritten with 0 while the name "a.png" stays. That differs from "file=-"
    // below, where there is no record and the name is cleared too.
    setMessage("m1", {"body=-", "sender=-", "file=0:-", "upload=-", "at=-", "edit-time=-5"});
    m->update();
    EXPECT_EQ(m->m_msgBody, "[Image]");
    EXPECT_EQ(m->m_senderID, "ann@x");
    EXPECT_EQ(m->m_fileName, "a.png");
    EXPECT_EQ(m->m_fileSize, 0u);
    EXPECT_EQ(m->m_uploadPercentage, 10u);
    EXPECT_FALSE(m->m_atList);
    EXPECT_FALSE(m->editTime);
    // Without a file record the size and the name go.
    setMessage("m1", {"file=-"});
    m->update();
    EXPECT_EQ(m->m_fileName, "");
    // A missing message leaves the copy alone; a null one changes nothing.
    m->m_msgID = "gone";
    m->update();
    m->updateInfo(nullptr);
    EXPECT_EQ(m->m_msgBody, "[Image]");
}

TEST_F(KLMessageAdapterTest, BodiesByType)
{
    // The bytes are "Hi é" in UTF-8, so the decoded robot body also shows that text beyond ASCII
    // survives.
    const std::string encoded = ns::json::base64Encode(ns::Data{'H', 'i', ' ', 0xC3, 0xA9});
    // In the type 11 rows the tags match in either case, the text around them is dropped and the
    // result has lower-case tags. Where decoding is not possible the body stays as it came: no
    // closing tag, tags in reverse order, invalid base64, or bytes such as FF FE that are not
    // UTF-8. The row with two closing tags also stays whole; stopping at the first one would have
    // given a decoded "Hi é".
    struct Case {
        const char* type;
        std::string body;
        std::string shown;
    } const cases[] = {
        {"1", "x", "[Image]"},
        {"5", "x", "[Image]"},
        {"6", "x", "[Image]"},
        {"12", "gif", "gif"},
        {"2", "x", "[Voice Message]"},
        {"10", "x", "[File]"},
        {"15", "cloud", "cloud"},
        {"0", "plain", "plain"},
        {"11", "pre<ROBOT>" + encoded + "</robot>post", "<robot>Hi \xC3\xA9</robot>"},
        {"11", "<robot>" + encoded + "</robot>x</Robot>", "<robot>" + encoded + "</robot>x</Robot>"},
        {"11", "<robot>" + encoded, "<robot>" + encoded},
        {"11", "</robot>" + encoded + "<robot>", "</robot>" + encoded + "<robot>"},
        {"11", "<robot>not base64!</robot>", "<robot>not base64!</robot>"},
        {"11", "<robot>" + ns::json::base64Encode(ns::Data{0xFF, 0xFE}) + "</robot>",
         "<robot>" + ns::json::base64Encode(ns::Data{0xFF, 0xFE}) + "</robot>"},
        {"14", "card", "card"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.body);
        // A new ID for each row, so no field of an earlier row can carry over.
        const std::string id = "b" + std::to_string(n++);
        auto m = adapter(id, {std::string("type=") + c.type, "body=" + c.body});
        EXPECT_EQ(m->m_msgBody, c.shown);
    }
}

TEST_F(KLMessageAdapterTest, InitGivesTheDefaultTypeWhereACopyStartsFromZero)
{
    // init() starts at type 100, which counts as a system message, and has a time stamp. A copy
    // made from null has type 0, the type of plain text, so it is not a system message and has
    // neither a time stamp nor the supported flag.
    const auto fresh = KLMessageAdapter::init();
    EXPECT_EQ(fresh->m_msgType, 100);
    EXPECT_TRUE(fresh->m_isSupportedMessage);
    EXPECT_TRUE(fresh->m_timeStamp);
    EXPECT_TRUE(fresh->isSystemMessage());
    const auto empty = KLMessageAdapter::initWithMessage(nullptr);
    EXPECT_EQ(empty->m_msgType, 0);
    EXPECT_FALSE(empty->m_isSupportedMessage);
    EXPECT_FALSE(empty->m_timeStamp);
    // A time line has its own type 99, which is outside the system types although 100 is one of
    // them, and it returns the given text as its description.
    const auto time = KLMessageAdapter::initTimeMessage("Yesterday");
    EXPECT_EQ(time->m_msgType, 99);
    EXPECT_EQ(time->getTimeStampDescription(), "Yesterday");
    EXPECT_FALSE(time->isSystemMessage() || time->isPicMessage() || time->isCallMessage());
}

TEST_F(KLMessageAdapterTest, TheTypeTableThroughTheCore)
{
    // system, picture, convertible, voice, file, snippet, robot, call, unordered group system
    struct Row {
        // One character per question, in the order listed above, with a dot for no. S is used
        // twice and its position tells which is meant: "S........" is a system message,
        // ".....S..." a code snippet. Type 1, ".PC......", is a picture that can also be converted
        // to text.
        int type;
        const char* answers;
    } const rows[] = {
        {0, "........."},  {1, ".PC......"}, {2, "...V....."}, {5, ".PC......"}, {6, ".PC......"},
        {10, "....F...."}, {11, "......R.."}, {12, ".P......."}, {13, ".....S..."}, {14, "......R.."},
        {15, "....F...."}, {20, "S........"}, {21, "S.......U"}, {22, "S.......U"}, {23, "S........"},
        {24, "S.......U"}, {25, "S........"}, {26, "........."}, {49, "........."}, {50, ".......K."},
        {53, ".......K."}, {55, ".......K."}, {56, "........."}, {70, "S........"}, {71, "S........"},
        {80, "S........"}, {88, "S........"}, {100, "S........"}, {99, "........."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const std::string id = "t" + std::to_string(row.type);
        auto m = adapter(id, {"type=" + std::to_string(row.type), "body=x"});
        // The letters must be joined in the same order as the columns of the table; a new question
        // needs a new column in both places and a new width in the resize below.
        const std::string answers = std::string(m->isSystemMessage() ? "S" : ".") + (m->isPicMessage() ? "P" : ".") +
                                    (m->isTypeOfFileMessageWhichCanConvertToTextMessageInSomeCase() ? "C" : ".") +
                                    (m->isVoiceMessge() ? "V" : ".") + (m->isFileMessge() ? "F" : ".") +
                                    (m->isCodeSnippetMessage() ? "S" : ".") + (m->isRobotMessage() ? "R" : ".") +
                                    (m->isCallMessage() ? "K" : ".") + (m->isNotOrderGroupSysmentMessage() ? "U" : ".");
        std::string expected = row.answers;
        expected.resize(9, '.');
        EXPECT_EQ(answers, expected);
        // Of these types only 0 can be marked unread. The messages here are not encrypted; the
        // state test covers how encryption narrows this.
        EXPECT_EQ(m->isSupportMarkUnread(), row.type == 0);
    }
}

TEST_F(KLMessageAdapterTest, TheStateTableAndSendErrorsWithTheFilesTransferState)
{
    // state: sent or received, decoded, send error of a text message
    struct StateRow {
        // The three answers are independent of each other. State 4 is decoded and yet a send
        // error, state 5 is an error and not decoded, and state 3 counts as sent or received
        // without being decoded. The values 8 and -1 stand outside the known states and must
        // answer no to everything.
        int state;
        bool sendOrReceived, decoded, error;
    } const states[] = {{0, false, false, false}, {1, false, true, false}, {2, true, true, false},
                        {3, true, false, false},  {4, false, true, true},  {5, false, false, true},
                        {6, false, true, true},   {7, true, true, false},  {8, false, false, false},
                        {-1, false, false, false}};
    for (const StateRow& row : states) {
        SCOPED_TRACE(row.state);
        auto m = adapter("s" + std::to_string(row.state), {"type=0", "state=" + std::to_string(row.state)});
        EXPECT_EQ(m->isSendOrReceived(), row.sendOrReceived);
        EXPECT_EQ(m->isE2EMessageDecoded(), row.decoded);
        EXPECT_EQ(m->isSendErrorMessage(), row.error);
        // An encrypted text that is not decoded cannot be marked unread.
        m->isE2EMessage = true;
        // The flag is set on the copy alone, so the answer has to follow the decoded column: state
        // 3 gives no although the message counts as sent or received.
        EXPECT_EQ(m->isSupportMarkUnread(), row.decoded);
    }
    // For type 10 an error state such as 4 is enough by itself, and otherwise transfer 2 or 18
    // makes an error, unless the state is already a sent or received one: {10, 3, "2"} is no
    // error. Type 13 takes transfer 2 but not 18. Type 1 goes by its state and ignores the
    // transfer, and the call type 55 reports no error even in states 4 and 5. "-" means no
    // transfer state.
    struct FileRow {
        int type, state;
        const char* transfer;
        bool error;
    } const files[] = {
        {10, 0, "2", true},   {10, 0, "18", true},  {10, 0, "1", false}, {10, 4, "1", true},
        {10, 3, "2", false},  {10, 7, "18", false}, {10, 0, "-", false}, {13, 0, "2", true},
        {13, 0, "18", false}, {13, 5, "-", true},   {13, 2, "2", false}, {55, 4, "2", false},
        {55, 5, "-", false},  {1, 4, "2", true},    {1, 0, "2", false},
    };
    int n = 0;
    for (const FileRow& row : files) {
        SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.state) + "/" + row.transfer);
        auto m = adapter("f" + std::to_string(n++), {"type=" + std::to_string(row.type),
                                                     "state=" + std::to_string(row.state),
                                                     std::string("transfer=") + row.transfer, "body=x"});
        EXPECT_EQ(m->isSendErrorMessage(), row.error);
    }
}

TEST_F(KLMessageAdapterTest, SentByMeIsCachedOnceMyJIDIsKnown)
{
    const std::string mine = simcore::SimMessenger::kDemoJid;
    auto own = adapter("own", {"sender=" + mine});
    // The call comes before the senderType check because the answer is cached in that field: 1 for
    // my own message, 2 for someone else's.
    EXPECT_TRUE(own->isSendByme());
    EXPECT_EQ(own->senderType, 1u);
    auto other = adapter("other", {"sender=ann@x"});
    EXPECT_FALSE(other->isSendByme());
    EXPECT_EQ(other->senderType, 2u);
    // The cache outlives a refresh.
    setMessage("other", {"sender=" + mine});
    // The core now names me as the sender, but the earlier isSendByme() call already stored 2, and
    // the refresh does not reset it.
    other->update();
    EXPECT_FALSE(other->isSendByme());
}

TEST_F(KLMessageAdapterTest, TheCoreIsReachedAgainForTheExtensionFileIntegrationAndPreview)
{
    // Type 15 with both sizes set: the attachment says 100 and the integration says 9000, and the
    // integration's size must win. The type 10 message below has the same two values and keeps
    // 100.
    auto m = adapter("x1", {"type=15", "body=doc", "file=100:doc.txt", "integration=4:9000", "emoji=0:2:1",
                            "preview-state=1"});
    EXPECT_EQ(m->fileIntegrationType(), 4);
    EXPECT_EQ(m->m_fileSize, 9000u);
    ASSERT_TRUE(m->messageExtention());
    EXPECT_EQ(m->messageExtention()->emojiRanges.size(), 1u);
    FileIntegrationInfo_s info;
    EXPECT_TRUE(m->getFileIntegrationDetailWithFileIntegrations(&info));
    EXPECT_EQ(info.nFileSize, 9000u);
    EXPECT_TRUE(KLMessageAdapter::isPicPreviewDownloadingWithSessionID(kSession, "x1"));
    EXPECT_FALSE(KLMessageAdapter::isPicPreviewDownloadingWithSessionID(kSession, ""));
    EXPECT_FALSE(KLMessageAdapter::isPicPreviewDownloadingWithSessionID("nobody@x", "x1"));
    // Another type keeps the attachment's own size.
    auto plain = adapter("x2", {"type=10", "body=doc", "file=100:doc.txt", "integration=4:9000"});
    EXPECT_EQ(plain->m_fileSize, 100u);
    // These calls find the core message through m_msgID, so without an ID they answer null or
    // false even though the other copied fields are still filled.
    m->m_msgID.clear();
    EXPECT_FALSE(m->messageExtention());
    EXPECT_FALSE(m->getFileIntegrationDetailWithFileIntegrations(&info));
    EXPECT_FALSE(m->isFileTransferResumeEnabled());
}

// --- Search-hit highlights ----------------------------------------------------------------

ns::Ref<KLChatSearchMessageInfo> hit(std::string content, int64_t cut, std::string prefix, std::string suffix,
                                     std::vector<ns::Range> positions, std::string msgID = "h1")
{
    // Builds a hit in kSession. The positions count from the start of content, with the cut prefix
    // included, which is why the mapping has to take the prefix off again.
    auto info = ns::make<KLChatSearchMessageInfo>();
    info->sessionID = kSession;
    info->msgID = std::move(msgID);
    info->content = std::move(content);
    info->cutType = cut;
    info->setCutPrefix(std::move(prefix));
    info->setCutSuffix(std::move(suffix));
    info->positionArray = std::move(positions);
    return info;
}

// A hit cut at the end must match the start of the body once its suffix is removed, and its ranges
// then stay unchanged. Cut at both ends, the middle is searched for in the body. "..." with ".."
// on both sides is refused because 3 units cannot hold 2 + 2.
TEST_F(KLMessageAdapterTest, HighlightsMapSearchHitsOntoTheBodyForEveryCutType)
{
    // The offsets used below: "the" at 0, "quick" at 4, "brown" at 10, "fox" at 16, "jumps" at 20,
    // and a length of 25.
    setMessage("h1", {"body=the quick brown fox jumps"});
    using Ranges = std::optional<std::vector<ns::Range>>;
    using R = std::vector<ns::Range>;
    // For a front cut, the new position is the old one minus the prefix length plus the place
    // where the rest is found. In "...brown fox" the rest starts at 10, so {3, 5} becomes 3 - 3 +
    // 10 = 10 and {9, 3} becomes 16. Content that lacks its prefix is left unshifted.
    struct Case {
        const char* name;
        ns::Ref<KLChatSearchMessageInfo> info;
        Ranges expected;
    } const cases[] = {
        {"not cut", hit("the quick", 0, "", "", {{4, 5}}), R{{4, 5}}},
        {"cut at the front", hit("...brown fox", 1, "...", "", {{3, 5}, {9, 3}}), R{{10, 5}, {16, 3}}},
        {"cut at the front, rest not in the body", hit("...green", 1, "...", "", {{3, 5}}), std::nullopt},
        {"front cut without its prefix", hit("brown", 1, "...", "", {{0, 5}}), R{{0, 5}}},
        {"cut at the end, starts the body", hit("the quick...", 2, "", "...", {{4, 5}}), R{{4, 5}}},
        {"cut at the end, not the start", hit("quick...", 2, "", "...", {{0, 5}}), std::nullopt},
        {"suffix longer than the content", hit("ab", 2, "", "...", {{0, 1}}), std::nullopt},
        {"cut at both ends", hit("..brown..", 3, "..", "..", {{2, 5}}), R{{10, 5}}},
        {"both ends, middle not found", hit("..green..", 3, "..", "..", {{2, 5}}), std::nullopt},
        {"both ends overlapping", hit("...", 3, "..", "..", {{0, 1}}), std::nullopt},
        {"another cut type", hit("fox", 7, "", "", {{20, 3}}), R{{20, 3}}},
        // Ranges the body cannot hold are dropped, never wrapped around.
        {"before the body", hit("...the", 1, "...", "", {{0, 3}, {3, 3}}), R{{0, 3}}},
        {"past the body", hit("the quick", 0, "", "", {{20, 5}, {20, 6}, {25, 10}, {ns::NotFound, 1}}), R{{20, 5}}},
        {"a huge length", hit("the", 0, "", "", {{1, SIZE_MAX}}), R{}},
        {"no positions", hit("the", 0, "", "", {}), std::nullopt},
        {"no content", hit("", 0, "", "", {{0, 1}}), std::nullopt},
        {"no message id", hit("the", 0, "", "", {{0, 1}}, ""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list and nullopt are different results: the first means there were positions
        // but none fitted, the second that nothing could be mapped. {20, 5} ends exactly at 25 and
        // stays, while {20, 6} goes. {1, SIZE_MAX} would wrap to 0 if start and length were simply
        // added, so it checks that the bound is not tested that way.
        EXPECT_EQ(KLMessageAdapter::getMessageHighlightPosWithInfo(c.info.get()), c.expected);
    }
    // A null hit gives nullopt as well. In the check after it the bound is the snippet itself:
    // "abc" has 3 units, so {1, 2} fits and {2, 2}, ending at 4, is dropped.
    EXPECT_EQ(KLMessageAdapter::getMessageHighlightPosWithInfo(nullptr), std::nullopt);
    // Without the message the ranges stay where they are, inside the snippet.
    EXPECT_EQ(KLMessageAdapter::getMessageHighlightPosWithInfo(hit("abc", 1, "", "", {{1, 2}, {2, 2}}, "gone").get()),
              (R{{1, 2}}));
    // An empty body gives nothing to highlight.
    setMessage("h2", {"body=-"});
    EXPECT_EQ(KLMessageAdapter::getMessageHighlightPosWithInfo(hit("abc", 0, "", "", {{0, 1}}, "h2").get()),
              std::nullopt);
}

TEST_F(KLMessageAdapterTest, HighlightsCountUTF16Units)
{
    // U+1F600 is two units: "brown" starts at unit 5 of the body.
    setMessage("u1", {"body=\xF0\x9F\x98\x80 a brown"});
    // The ellipsis prefix is one unit but three bytes, so {1, 5} becomes 1 - 1 + 5 = 5; counting
    // the body in bytes would put "brown" at 7. The literal is split before "brown" because a hex
    // escape takes in all hex digits that follow, and the "b" would become part of it.
    EXPECT_EQ(KLMessageAdapter::getMessageHighlightPosWithInfo(hit("\xE2\x80\xA6" "brown", 1, "\xE2\x80\xA6", "",
                                                                   {{1, 5}}, "u1")
                                                                   .get()),
              (std::vector<ns::Range>{{5, 5}}));
}

} // namespace
} // namespace ptuitest
