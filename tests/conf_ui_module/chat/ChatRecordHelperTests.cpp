// The chat message record and the message helper over the simulated
// meeting core: what a record holds for each kind of core message, and what
// each helper operation sends to the core or answers without it.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXChatInMeeting.h"
#include "chat/KXChatMessageHelper.h"
#include "simcore/SimMeetingChat.h"

#include "KCommonUI/KLExtensions.h"
#include "core/ChatMessageRecords.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Tests put messages straight into the simulated chat through model() and read them back through
// helper(), so each expectation compares what the core holds with what the helper makes of it.
// Calls going the other way are checked in the recorder.
class ChatRecordHelperTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        // Made after startMeeting(), so that the helper works against a running core. Without one
        // it gives fixed answers, as ChatHelperWithoutCoreTest shows.
        helper_ = ns::make<KXChatMessageHelper>();
    }
    simcore::SimMeetingChat& model() { return conf().chatSim(); }
    KXChatMessageHelper& helper() { return *helper_; }
    // Gives the recorded calls of one IRnxConfMgrAPI slot. The tests below know an operation by
    // its slot number, so a renumbered slot must be changed here as well.
    std::vector<simcore::RecordedCall> confCalls(int slot)
    {
        return core().recorder().callsTo("IRnxConfMgrAPI", 0, slot);
    }

    ns::Ref<KXChatMessageHelper> helper_;
};

TEST_F(ChatRecordHelperTest, ARecordCopiesTheCoreMessageAndLeavesEmptyTextsNil)
{
    simcore::SimMeetingChatMessage text;
    text.text = "Hello";
    text.type = 3;
    text.senderId = int32_t(kAnn);
    text.receiverId = int32_t(kMe);
    text.time = 1700000000;
    text.publicLink = "https://files.corvane.example/x";
    // The id is read from the stored message that add() returns, since the local struct was given
    // none.
    const std::string textId = model().add(text).id;

    simcore::SimMeetingChatMessage file;
    file.isFile = true;
    file.fileName = "plan.pdf";
    file.fileSize = 4096;
    file.senderId = int32_t(kMe);
    file.selfSend = true;
    file.uploaded = true;
    file.fileId = "f-1";
    // In order: state, percentage, bits per second, transferred size and error, as the
    // expectations on the sent record read them back.
    file.status = {13, 100, 800, 4096, 0};
    const std::string fileId = model().add(file).id;

    // A copy of the file message with other non-zero numbers and the status marked as missing.
    // With 7, 50, 9 and 9 in the core, the zeros expected below cannot be values that were merely
    // passed through.
    simcore::SimMeetingChatMessage broken = file;
    broken.hasStatus = false;
    broken.status = {7, 50, 9, 9, 0};
    const std::string brokenId = model().add(broken).id;

    ns::Ref<KXChatInMeeting> record = helper().getMessageByID(textId);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->messageID, textId);
    EXPECT_EQ(record->messageContent, "Hello");
    EXPECT_EQ(record->messageType, 3);
    EXPECT_EQ(record->sendID, int(kAnn));
    EXPECT_EQ(record->receiveID, int(kMe));
    // The message was given ids only. The names come from the meeting's participants, looked up by
    // those ids.
    EXPECT_EQ(record->sendName, "Ann");
    EXPECT_EQ(record->receiveName, "Me");
    // Participants without a messaging address have none: nil, not "".
    EXPECT_FALSE(record->sendJID.has_value());
    EXPECT_FALSE(record->receiveJID.has_value());
    EXPECT_FALSE(record->fileName.has_value());
    EXPECT_EQ(record->publicDownloadLink, "https://files.corvane.example/x");
    ASSERT_TRUE(record->date.has_value());
    EXPECT_EQ(record->date->timeIntervalSince1970(), 1700000000.0);
    EXPECT_FALSE(record->isSelfSend);
    // The receiver is kMe and still the flag is false, so it does not follow from the receiver id.
    EXPECT_FALSE(record->isSendToMe);
    EXPECT_FALSE(record->isXMPPMsg);
    EXPECT_FALSE(record->shareFileItem);

    ns::Ref<KXChatInMeeting> sent = helper().getMessageByID(fileId);
    ASSERT_TRUE(sent);
    // A file message was given no text, so the content is nil and the name is found in fileName
    // alone.
    EXPECT_FALSE(sent->messageContent.has_value());
    EXPECT_TRUE(sent->isFile);
    EXPECT_TRUE(sent->isSelfSend);
    EXPECT_TRUE(sent->isUploaded);
    EXPECT_FALSE(sent->isDownloaded);
    EXPECT_EQ(sent->fileName, "plan.pdf");
    EXPECT_EQ(sent->fileID, "f-1");
    EXPECT_EQ(sent->fileSize, 4096u);
    EXPECT_EQ(sent->fileState, 13);
    EXPECT_EQ(sent->percentage, 100u);
    EXPECT_EQ(sent->bitsPerSecond, 800u);
    EXPECT_EQ(sent->transferredSize, 4096u);
    EXPECT_EQ(sent->error, 0);

    // A status the core cannot read is a failed transfer with nothing moved,
    // whatever the core holds.
    ns::Ref<KXChatInMeeting> unreadable = helper().getMessageByID(brokenId);
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->error, 1);
    EXPECT_EQ(unreadable->fileState, 0);
    EXPECT_EQ(unreadable->percentage, 0u);
    EXPECT_EQ(unreadable->bitsPerSecond, 0u);
    EXPECT_EQ(unreadable->transferredSize, 0u);

    // Empties the record in place. The reference stays valid, but its optional fields go back to
    // nil, so anything needed later must be read before this call.
    record->cleanUp();
    EXPECT_FALSE(record->messageID.has_value());
    EXPECT_FALSE(record->date.has_value());
    // An empty record from no item at all.
    auto empty = ns::make<KXChatInMeeting>();
    // A null message is accepted and leaves the fields at their empty values: no id and a file
    // size of 0.
    empty->initWithChatMessage(nullptr);
    EXPECT_FALSE(empty->messageID.has_value());
    EXPECT_EQ(empty->fileSize, 0u);
}

// The size exists twice for a shared file: as the core's text, which must survive untouched, and
// as a readable size for display. Each case checks both from one message.
TEST_F(ChatRecordHelperTest, ASharedCloudFileKeepsTheCoreRecordAndShowsItsSize)
{
    struct Case {
        const char* name;
        const char* sizeText;
        int64_t bytes;
        const char* type;
    };
    // The text must be a number as a whole: "12kb" counts as 0, not 12. The last case is above
    // 4294967295, the largest unsigned 32-bit value, so a narrower parse would show a wrong size.
    const Case cases[] = {
        {"a size", "2048", 2048, "pdf"},
        {"no size", "", 0, ""},
        {"not a number", "12kb", 0, "doc"},
        {"beyond 32 bits", "5000000000", 5000000000LL, "zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simcore::SimMeetingChatMessage shared;
        shared.shareFile = true;
        shared.senderId = int32_t(kAnn);
        shared.shareParam.fileName = "Deck";
        shared.shareParam.fileSize = c.sizeText;
        shared.shareParam.type = c.type;
        shared.shareParam.downloadUrl = "https://cloud.example/d";
        shared.fileId = "cloud-1";
        const std::string id = model().add(shared).id;
        ns::Ref<KXChatInMeeting> record = helper().getMessageByID(id);
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->isShareFile);
        EXPECT_EQ(record->fileID, "cloud-1");
        ASSERT_TRUE(record->shareFileItem);
        const KLMeetingChatFileIntegrationItem& item = *record->shareFileItem;
        // The expected text comes from the same formatter, so this checks how the size text was
        // parsed. The fixed strings after the loop check the formatter itself.
        EXPECT_EQ(item.fileSize, kl_string::formattedStringWithSize(c.bytes));
        EXPECT_EQ(item.type, c.type);
        EXPECT_EQ(item.fileName, "Deck");
        // No preview address was set. The item gives an empty string here, unlike the record,
        // whose empty texts are nil.
        EXPECT_EQ(item.previewUrl, "");
        EXPECT_EQ(item.downloadUrl, "https://cloud.example/d");
        // The core's record goes back unchanged, size text included.
        EXPECT_EQ(std::string(item.param().fileSize), c.sizeText);
        EXPECT_EQ(std::string(item.param().downloadUrl), "https://cloud.example/d");
    }
    // Units are decimal: 2048 / 1000 is 2.048 and shows as 2 KB, and 1500000 is exactly 1.5 MB,
    // where steps of 1024 would give about 1.43. One byte is singular, and a negative size shows
    // as zero.
    EXPECT_EQ(kl_string::formattedStringWithSize(2048), "2 KB");
    EXPECT_EQ(kl_string::formattedStringWithSize(0), "0 bytes");
    EXPECT_EQ(kl_string::formattedStringWithSize(1), "1 byte");
    EXPECT_EQ(kl_string::formattedStringWithSize(-5), "0 bytes");
    EXPECT_EQ(kl_string::formattedStringWithSize(1500000), "1.5 MB");
}

// Two messages serve the whole test: one with text, time and the notification flag, and one with
// hardly anything set, which shows what the readers answer for absent values.
TEST_F(ChatRecordHelperTest, ReadingByIdAndIndexGoesThroughTheCore)
{
    simcore::SimMeetingChatMessage first;
    first.text = "One";
    first.senderId = int32_t(kAnn);
    first.time = 100;
    first.notification = true;
    const std::string firstId = model().add(first).id;
    simcore::SimMeetingChatMessage silent;
    silent.senderId = int32_t(kAnn);
    silent.receiverId = 99;  // nobody in the meeting
    silent.isFile = true;
    const std::string silentId = model().add(silent).id;

    EXPECT_EQ(helper().getMessageCount(), 2);
    bool notification = false;
    EXPECT_EQ(helper().getMessageIDByIndex(0, &notification), firstId);
    EXPECT_TRUE(notification);
    // Set to true beforehand, so that the false read after the call must have been written by it.
    notification = true;
    EXPECT_EQ(helper().getMessageIDByIndex(5, &notification), std::nullopt);
    // The flag is the core's answer even when it gives no id.
    EXPECT_FALSE(notification);

    ChatMsgInfo info;
    // A marker in the caller's struct. It shows that filling the struct overwrites the ids but
    // skips an empty text, so a reused ChatMsgInfo can still carry the text of an earlier message.
    info.text = "kept";
    ASSERT_TRUE(helper().getChatMsgInfoByID(silentId, &info));
    EXPECT_EQ(info.senderId, int32_t(kAnn));
    EXPECT_EQ(info.receiverId, 99);
    EXPECT_EQ(info.text, "kept");  // no text: the caller's stays
    // A null output is refused even though the id is known. On the next line an unknown id is
    // refused although the output is valid.
    EXPECT_FALSE(helper().getChatMsgInfoByID(silentId, nullptr));
    EXPECT_FALSE(helper().getChatMsgInfoByID("unknown", &info));

    EXPECT_EQ(helper().getSenderUserIDByMsgID(firstId), int(kAnn));
    EXPECT_EQ(helper().getReceiverUserIDByMsgID(firstId), 0);
    EXPECT_EQ(helper().getMsgContentByMsgID(firstId), "One");
    // The time is in seconds since 1970. The result is dereferenced unchecked, which holds here
    // because firstId names a message that exists.
    EXPECT_EQ(helper().getMsgTimeByMsgID(firstId)->timeIntervalSince1970(), 100.0);
    EXPECT_EQ(helper().getSenderNameByMsgID(firstId), "Ann");
    // To everyone (id 0), to someone the core does not know, of a message it
    // does not know: no name.
    EXPECT_EQ(helper().getReceiverNameByMsgID(firstId), std::nullopt);
    EXPECT_EQ(helper().getReceiverNameByMsgID(silentId), std::nullopt);
    EXPECT_EQ(helper().getSenderNameByMsgID("unknown"), std::nullopt);
    EXPECT_EQ(helper().getMsgContentByMsgID("unknown"), std::nullopt);
    EXPECT_EQ(helper().getMessageByID("unknown"), nullptr);
    // A participant who is in the meeting but has an empty name. The lookup succeeds and the
    // answer is still no name, so callers need to test for just one kind of absence.
    conf().addUser(12, "");
    simcore::SimMeetingChatMessage nameless;
    nameless.senderId = 12;
    EXPECT_EQ(helper().getSenderNameByMsgID(model().add(nameless).id), std::nullopt);
}

TEST_F(ChatRecordHelperTest, SendsAndTransfersReachTheCoreWithTheirArguments)
{
    // Drops the calls made while the meeting started, so the counts below start from zero.
    clearCalls();
    // The helper takes the text first here, but the core gets the receiver first. Arguments left
    // out reach the core as false, 0 and 0, as the first two recorded sends show.
    EXPECT_TRUE(helper().sendChatMsg("Hi all", 0));
    EXPECT_TRUE(helper().sendChatTo(int(kAnn), "Psst", false));
    EXPECT_TRUE(helper().sendChatTo(int(kAnn), "Both", true, true, 44));
    EXPECT_TRUE(helper().sendXmppChatToAllPanelists("Panel"));
    // Zed joins as attendee 30, and the next call writes to him under the address
    // attendee-30@webinar.
    conf().qaSim().addAttendee(30, "Zed");
    EXPECT_TRUE(helper().sendXmppChatToIndividual("attendee-30@webinar", "To Zed", true));
    const auto sends = confCalls(143);
    // Three, not five: sendChatMsg and both sendChatTo calls share slot 143, while the panelist
    // and individual sends have slots 144 and 145.
    ASSERT_EQ(sends.size(), 3u);
    EXPECT_EQ(sends[0].arguments, (ns::Array{0, "Hi all", false, 0, 0}));
    EXPECT_EQ(sends[1].arguments, (ns::Array{int(kAnn), "Psst", false, 0, 0}));
    // The second flag arrives as the number 1 rather than as true, followed by the last argument,
    // 44.
    EXPECT_EQ(sends[2].arguments, (ns::Array{int(kAnn), "Both", true, 1, 44}));
    ASSERT_EQ(confCalls(144).size(), 1u);
    // The text first, then the address.
    ASSERT_EQ(confCalls(145).size(), 1u);
    EXPECT_EQ(confCalls(145)[0].arguments, (ns::Array{"To Zed", "attendee-30@webinar", true}));

    // A refusal of the core is a failure, for every send.
    core().setAnswer("IRnxConfMgrAPI", 0, 143, false);
    core().setAnswer("IRnxConfMgrAPI", 0, 144, false);
    EXPECT_FALSE(helper().sendChatMsg("Refused", 0));
    EXPECT_FALSE(helper().sendChatTo(0, "Refused", false));
    EXPECT_FALSE(helper().sendXmppChatToAllPanelists("Refused"));

    // Files: the core's codes; an empty path never reaches it.
    const size_t uploadsBefore = confCalls(155).size();
    // Code 1 is the helper's own answer to an empty path. The unchanged call count proves that the
    // core was not asked.
    EXPECT_EQ(helper().uploadFile("", 0), 1);
    EXPECT_EQ(confCalls(155).size(), uploadsBefore);
    EXPECT_EQ(helper().uploadFile("/tmp/plan.pdf", int(kAnn)), 0);
    EXPECT_EQ(confCalls(155).back().arguments, (ns::Array{"/tmp/plan.pdf", int(kAnn)}));
    // An arbitrary code from the core must come back as it is. The helper does not fold it into
    // its own 1.
    core().setAnswer("IRnxConfMgrAPI", 0, 155, 21);
    EXPECT_EQ(helper().uploadFile("/tmp/huge.iso", 0), 21);

    simcore::SimMeetingChatMessage file;
    file.isFile = true;
    file.senderId = int32_t(kAnn);
    const std::string fileId = model().add(file).id;
    // An empty path and an empty message id each give code 1, so both are needed before a download
    // starts.
    EXPECT_EQ(helper().downloadFile("", fileId), 1);
    EXPECT_EQ(helper().downloadFile("/tmp/in.pdf", ""), 1);
    EXPECT_EQ(helper().downloadFile("/tmp/in.pdf", fileId), 0);
    // The message id first.
    EXPECT_EQ(confCalls(156).back().arguments, (ns::Array{fileId, "/tmp/in.pdf"}));
    EXPECT_EQ(model().message(fileId)->localPath, "/tmp/in.pdf");
    // An empty id is refused by the helper itself, which is why slot 157 counts one call below and
    // not two.
    EXPECT_FALSE(helper().filePause(""));
    EXPECT_TRUE(helper().filePause(fileId));
    EXPECT_TRUE(helper().fileResume(fileId));
    EXPECT_TRUE(helper().fileCancel(fileId));
    // An unknown id is not empty, so it does go to the core, and the refusal is the core's. Slot
    // 159 therefore counts two calls.
    EXPECT_FALSE(helper().fileCancel("unknown"));
    EXPECT_EQ(confCalls(157).size(), 1u);
    EXPECT_EQ(confCalls(158).size(), 1u);
    EXPECT_EQ(confCalls(159).size(), 2u);

    ShareFileInMeetingChatParam_s cloud;
    cloud.fileName = "Deck";
    cloud.fileId = "c-9";
    // There is no file record to send, so the answer is false. The same call without a core gives
    // false too.
    EXPECT_FALSE(helper().shareFileIntegrationTo(0, nullptr, false, false, 0));
    EXPECT_TRUE(helper().shareFileIntegrationTo(1, &cloud, true, false, 5));
    // The record goes first, then the receiver. As with texts, the first flag stays a boolean and
    // the second becomes a number, here 0.
    EXPECT_EQ(confCalls(242).back().arguments, (ns::Array{ns::Array{"Deck", "c-9"}, 1, true, 0, 5}));
}

// Chatting is allowed at the start, and each change is read back through the getter, so the
// setter's effect on the core is tested as well as the command it sends.
TEST_F(ChatRecordHelperTest, AttendeeChatSettingsGoThroughTheCore)
{
    conf().user(kMe)->set(37, 1);  // the host
    clearCalls();
    EXPECT_TRUE(helper().isAllowAttendeeChat());
    EXPECT_TRUE(helper().setAllowAttendeeChat(false));
    EXPECT_FALSE(helper().isAllowAttendeeChat());
    EXPECT_TRUE(helper().setAllowAttendeeChat(true));
    const auto commands = confCalls(17);
    ASSERT_EQ(commands.size(), 2u);
    // Switching off sends command 118 and switching on sends 117. The getter adds nothing to slot
    // 17, so exactly two commands are recorded.
    EXPECT_EQ(commands[0].arguments[0], ns::Value(118));
    EXPECT_EQ(commands[1].arguments[0], ns::Value(117));
    helper().changeAttendeeChatPrivilege(4);
    const auto privileges = core().recorder().callsTo("IRnxConfStatus", 0, 18);
    ASSERT_EQ(privileges.size(), 1u);
    EXPECT_EQ(privileges[0].arguments, (ns::Array{4}));
    // With slot 76 hidden the helper cannot pass the privilege on. The change to 2 is dropped
    // quietly, and the recorded count stays at the one call made before.
    hideSlot("IRnxConfMgrAPI", 76);
    helper().changeAttendeeChatPrivilege(2);
    EXPECT_EQ(core().recorder().callsTo("IRnxConfStatus", 0, 18).size(), 1u);
    helper().updateChattedAttendees();
    EXPECT_EQ(confCalls(139).size(), 1u);
}

// Without the meeting core every operation gives its fixed answer.
class ChatHelperWithoutCoreTest : public ConfUIModuleTest {};

// Uses the plain module fixture and starts no meeting. Texts and records come back as nil or null,
// ids and counts as 0, sends as false and file transfers as code 1.
TEST_F(ChatHelperWithoutCoreTest, EveryOperationAnswersItsFixedValue)
{
    auto helper = ns::make<KXChatMessageHelper>();
    ASSERT_EQ(helper->getConfAPI(), nullptr);
    // Starts as true to show that the flag is not touched without a core. With a core running, a
    // bad index sets it to false.
    bool notification = true;
    EXPECT_EQ(helper->getMessageCount(), 0);
    EXPECT_EQ(helper->getMessageIDByIndex(0, &notification), std::nullopt);
    EXPECT_TRUE(notification);  // left unwritten
    EXPECT_EQ(helper->getMessageByID("m"), nullptr);
    ChatMsgInfo info;
    EXPECT_FALSE(helper->getChatMsgInfoByID("m", &info));
    EXPECT_EQ(helper->getSenderUserIDByMsgID("m"), 0);
    EXPECT_EQ(helper->getSenderNameByMsgID("m"), std::nullopt);
    EXPECT_FALSE(helper->sendChatMsg("Hi", 0));
    EXPECT_FALSE(helper->sendChatTo(0, "Hi", false));
    EXPECT_FALSE(helper->sendXmppChatToAllPanelists("Hi"));
    EXPECT_FALSE(helper->sendXmppChatToIndividual("a@b", "Hi", false));
    // The same code 1 as for an empty path, so a caller cannot tell the two failures apart by the
    // number.
    EXPECT_EQ(helper->uploadFile("/tmp/a", 0), 1);
    EXPECT_EQ(helper->downloadFile("/tmp/a", "m"), 1);
    EXPECT_FALSE(helper->filePause("m"));
    EXPECT_FALSE(helper->shareFileIntegrationTo(0, nullptr, false, false, 0));
    EXPECT_FALSE(helper->isAllowAttendeeChat());
    EXPECT_FALSE(helper->setAllowAttendeeChat(true));
    helper->changeAttendeeChatPrivilege(1);
    helper->updateChattedAttendees();
    // Covers the two operations without a result as well: they must return quietly and leave no
    // call behind.
    EXPECT_TRUE(core().recorder().calls().empty());
}

} // namespace
} // namespace confuitest
