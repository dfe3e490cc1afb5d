// The messenger adapter's sending operations against the simulated core:
// each sender's message-input record as the core recorded it, field by
// field (every field not named in a row must keep its default), its answer,
// and the system lines and file transfers with their refusals.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "core/MessageInputRecords.h"
#include "ns/Date.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <functional>

namespace ptuitest {
namespace {

using simcore::SimMessenger;
// Interface name given to callsTo, callsOn and setAnswer. Slot numbers in this file belong to the
// messenger unless a call names another interface.
constexpr const char* kSendMessenger = SimMessenger::kInterface;
// Address of the simulated account itself. Rows that use it as the session id are the ones that
// expect nToMyself to be 1, for texts and files alike.
constexpr const char* kMe = SimMessenger::kDemoJid;

// Fixture for the senders. Each test drives the adapter through messenger() and then reads the
// simulated core's recorder, so it checks both the answer to the caller and the exact arguments
// the core received.
class KLMessengerSendTest : public MessengerAdapterTest {
protected:
    // Takes away the core's messenger object, not the adapter: slot 20 of the app interface
    // answers false, so messenger() can still be called and has to cope. The scripted answer stays
    // in force for the rest of the test.
    void withoutMessenger() { core().setAnswer(kAppAPI, 1, 20, ns::Value(false)); }
    // Slot 232 is where text, file, cloud-file share and key invitation all end, so this one query
    // counts sends of each kind.
    std::vector<simcore::RecordedCall> sends() { return callsTo(kSendMessenger, 0, 232); }
    // The recorded record with the row's fields put back to their defaults:
    // what is left over must equal an untouched record.
    static ns::Dict withoutFields(ns::Dict recorded, const ns::Dict& expected)
    {
        // The baseline comes from a default-constructed record put through the simulator's own
        // conversion. A field added there later is covered without listing its default here.
        const ns::Dict defaults = SimMessenger::messageInputFields(MessageInput_s{});
        // Each named field is compared first and reset afterwards; the reverse order would compare
        // the default. EXPECT keeps the loop going, so one run reports each wrong field by name.
        // The dictionary is a by-value parameter, so the caller's recorded call is not touched.
        for (const auto& [field, value] : expected) {
            EXPECT_EQ(recorded[field], value) << field;
            recorded[field] = defaults.at(field);
        }
        // For the plain text row, strSessionID and strBody are back at their defaults here. A
        // stray nIsE2E of 1 would survive the reset and show up when the caller compares with the
        // untouched record.
        return recorded;
    }
};

// Runs one sender per row and checks the single record it produced in two steps: the listed fields
// by value, then the rest against an untouched record. A new record field set by a sender must be
// added to that sender's row, or the second step fails.
TEST_F(KLMessengerSendTest, EachSenderFillsOnlyItsFieldsOfTheRecord)
{
    // Static storage lets the lambdas without captures use the array, and keeps its address valid
    // for the pointerValue(preview) comparison after the send.
    static const uint8_t preview[3] = {1, 2, 3};
    // An invented address with no object behind it. The test only compares it as a pointer value,
    // so nothing on this path may dereference it.
    void* const extension = reinterpret_cast<void*>(uintptr_t{0x5a5a0});
    // The entry expected for a mention of everyone: the conversation's id followed by the
    // adapter's suffix, not the keyword the caller passes in.
    const std::string atAll = std::string("team@conference.x") + KLMessengerAdapter::kAtAllSuffix;
    struct Case {
        const char* what;
        std::function<std::optional<std::string>()> send;
        // Lists only what differs from a default record, so a row also states by omission what its
        // sender must leave alone.
        ns::Dict fields;
    };
    const std::vector<Case> cases = {
        {"text", [] { return messenger()->sendText("a@x", "a@x", "hello", {}, nullptr, false, nullptr); },
         {{"strSessionID", "a@x"}, {"strBody", "hello"}}},
        {"text to myself", [] { return messenger()->sendText(kMe, kMe, "note", {}, nullptr, false, nullptr); },
         {{"strSessionID", kMe}, {"strBody", "note"}, {"nToMyself", 1}}},
        {"mentions of everyone and two, empties dropped",
         [] {
             // Four mentions go in: b@x, an empty one, the everyone keyword and c@x. The empty one
             // vanishes, the keyword sets nAtAll to 1, and its replacement entry lands behind the
             // named contacts although the keyword stood before c@x. The expected array therefore
             // is b@x, c@x, atAll.
             return messenger()->sendText("team@conference.x", "team@conference.x", "hi all",
                                          {"b@x", "", KLMessengerAdapter::kAtEveryoneKeyword, "c@x"}, nullptr, false,
                                          nullptr);
         },
         {{"strSessionID", "team@conference.x"},
          {"strBody", "hi all"},
          {"atList", ns::Array{"b@x", "c@x", atAll}},
          {"nAtAll", 1}}},
        {"encrypted text keeps its body",
         [] { return messenger()->sendText("a@x", "a@x", "secret", {}, nullptr, true, nullptr); },
         {{"strSessionID", "a@x"},
          {"strBody", "secret"},
          {"nIsE2E", 1},
          {"strE2EPlaceholder", "[This is an encrypted message]"}}},
        {"text with its composer extension",
         [extension] { return messenger()->sendText("a@x", "a@x", ":)", {"b@x"}, extension, false, nullptr); },
         {{"strSessionID", "a@x"},
          {"strBody", ":)"},
          {"atList", ns::Array{"b@x"}},
          {"pExtension", simcore::pointerValue(extension)}}},
        {"screenshot of type 5 with a preview",
         [] {
             // Type 5 together with isScreenShot is what yields nIsScreenShot 1. The isE2E key
             // also brings the placeholder text along, just as the encrypted flag does for
             // sendText.
             const ns::Dict info{{"groupID", "a@x"}, {"filePath", "/tmp/shot.png"}, {"messageType", 5},
                                 {"isScreenShot", true}, {"isE2E", true}};
             return messenger()->sendFileWithFileInfo(&info, preview, 3);
         },
         {{"nMessageType", 5},
          {"strSessionID", "a@x"},
          {"strLocalFilePath", "/tmp/shot.png"},
          {"nIsScreenShot", 1},
          {"nIsE2E", 1},
          {"strE2EPlaceholder", "[This is an encrypted message]"},
          {"pPreviewBuffer", simcore::pointerValue(preview)},
          {"nPreviewBufferSize", 3u},
          {"nPreviewMarker", 1}}},
        {"type 10 is no screenshot, an empty preview is not attached",
         [] {
             // Carries the same isScreenShot flag as the row above, but type 10 leaves
             // nIsScreenShot at its default. The preview pointer is valid while its length is 0,
             // so the length decides whether the buffer is attached.
             const ns::Dict info{{"groupID", kMe}, {"filePath", "/tmp/a.zip"}, {"messageType", 10},
                                 {"isScreenShot", true}};
             return messenger()->sendFileWithFileInfo(&info, preview, 0);
         },
         {{"nMessageType", 10}, {"strSessionID", kMe}, {"strLocalFilePath", "/tmp/a.zip"}, {"nToMyself", 1}}},
        {"cloud-file share",
         [] {
             // Two different types are in play: the dictionary's _type 3 goes to nShareFileType,
             // while the record's own nMessageType is expected to be 15.
             return messenger()->sendFileIntegrationShareWithSessionID(
                 "a@x", {{"_type", 3},
                         {"_file_size", 2048},
                         {"_msgBody", "Report"},
                         {"_integration_file_ID", "f-1"},
                         {"_preview_url", "https://p"},
                         {"_download_url", "https://d"},
                         {"_thumbnail_url", "https://t"},
                         {"_file_name", "r.pdf"},
                         {"_localFilePath", "/tmp/r.pdf"}});
         },
         {{"nMessageType", 15},
          {"strSessionID", "a@x"},
          {"strBody", "Report"},
          {"strLocalFilePath", "/tmp/r.pdf"},
          {"nShareFileType", 3},
          {"strShareFileID", "f-1"},
          {"strSharePreviewURL", "https://p"},
          {"strShareDownloadURL", "https://d"},
          {"strShareThumbnailURL", "https://t"},
          {"strShareFileName", "r.pdf"},
          {"nShareFileSize", 2048}}},
        {"encryption key invitation",
         [] { return messenger()->sendE2EInvitation() ? std::optional<std::string>("yes") : std::nullopt; },
         {{"nIsE2EInvitation", 1}}},
    };
    const ns::Dict untouched = SimMessenger::messageInputFields(MessageInput_s{});
    // Nothing the core reads is left to chance, the 8 bytes no sender fills included.
    EXPECT_EQ(untouched.at("nReserved208"), ns::Value(0u));
    // The marker is already 1 in an untouched record. The screenshot row names it as well, but its
    // value there is no sign that a preview was attached.
    EXPECT_EQ(untouched.at("nPreviewMarker"), ns::Value(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the recorder for each row, so recorded[0] below can only be this row's send.
        core().recorder().clear();
        const std::optional<std::string> answer = c.send();
        const auto recorded = sends();
        // Fatal on purpose: the next check indexes recorded[0], which would be out of range if the
        // sender never reached the core.
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(withoutFields(recorded[0].arguments[0].dictValue(), c.fields), untouched);
        ASSERT_TRUE(answer.has_value());
        // The invitation answers only yes or no, which its lambda turns into the string "yes". The
        // other rows return a message id ending in the simulator's running count of sent messages.
        if (std::string(c.what) != "encryption key invitation") {
            EXPECT_EQ(*answer, "sim-msg-" + std::to_string(core().messenger().messagesSent()));
        }
        // Slot 173 hands a composer extension back. After an accepted send it must stay uncalled,
        // including for the row that did pass an extension.
        EXPECT_EQ(callsTo(kSendMessenger, 0, 173).size(), 0u);
    }
}

// Covers sends that reach the core and are turned down there. The recorder is not cleared in
// between, so the counts below add up over the whole test.
TEST_F(KLMessengerSendTest, RefusedSendsAnswerNilAndHandTheExtensionBackOnce)
{
    void* const extension = reinterpret_cast<void*>(uintptr_t{0x7e570});
    // Slot 232 now answers 37 for each send in this test. A non-zero answer makes the send fail,
    // and sendText passes the number on through its error pointer.
    core().setAnswer(kSendMessenger, 0, 232, 37);
    int32_t error = 0;
    EXPECT_EQ(messenger()->sendText("a@x", "a@x", "x", {}, extension, false, &error), std::nullopt);
    EXPECT_EQ(error, 37);
    const auto released = callsTo(kSendMessenger, 0, 173);
    // Exactly one release: none would leave the extension without an owner, and two would give the
    // same pointer back twice.
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].arguments[0], simcore::pointerValue(extension));
    // Without an extension there is nothing to hand back.
    EXPECT_EQ(messenger()->sendText("a@x", "a@x", "x", {}, nullptr, false, &error), std::nullopt);
    // Still the one release from the first text, since the second text had no extension.
    EXPECT_EQ(callsTo(kSendMessenger, 0, 173).size(), 1u);
    const ns::Dict file{{"groupID", "a@x"}, {"filePath", "/tmp/f"}};
    EXPECT_EQ(messenger()->sendFileWithFileInfo(&file, nullptr, 0), std::nullopt);
    EXPECT_EQ(messenger()->sendFileIntegrationShareWithSessionID("a@x", {{"_type", 1}}), std::nullopt);
    EXPECT_FALSE(messenger()->sendE2EInvitation());
    // Two texts, one file, one share and one invitation. All five reached slot 232, so their empty
    // answers come from the core's refusal and not from an argument check.
    EXPECT_EQ(sends().size(), 5u);
}

// Counterpart of the test above: here the adapter itself must stop the call, first because of bad
// arguments and then because there is no messenger.
TEST_F(KLMessengerSendTest, RefusedArgumentsNeverReachTheCore)
{
    const ns::Dict noGroup{{"groupID", ""}, {"filePath", "/tmp/f"}};
    const ns::Dict noPath{{"groupID", "a@x"}, {"filePath", ""}};
    // The key is present but holds a number. It must be refused like an empty id, not converted to
    // the string "5".
    const ns::Dict numberGroup{{"groupID", 5}, {"filePath", "/tmp/f"}};
    // Senders with an optional answer are reduced to has_value(), so they share one bool signature
    // with the transfer calls. The rows capturing by reference rely on the three dictionaries
    // above outliving this list.
    const std::vector<std::function<bool()>> refused = {
        [] { return messenger()->sendText(std::nullopt, "a@x", "x", {}, nullptr, false, nullptr).has_value(); },
        [] { return messenger()->sendText("a@x", std::nullopt, "x", {}, nullptr, false, nullptr).has_value(); },
        [] { return messenger()->sendText("a@x", "a@x", std::nullopt, {}, nullptr, false, nullptr).has_value(); },
        [] { return messenger()->sendFileWithFileInfo(nullptr, nullptr, 0).has_value(); },
        [&] { return messenger()->sendFileWithFileInfo(&noGroup, nullptr, 0).has_value(); },
        [&] { return messenger()->sendFileWithFileInfo(&noPath, nullptr, 0).has_value(); },
        [&] { return messenger()->sendFileWithFileInfo(&numberGroup, nullptr, 0).has_value(); },
        [] { return messenger()->sendFileIntegrationShareWithSessionID("", {{"_type", 1}}).has_value(); },
        [] { return messenger()->sendFileIntegrationShareWithSessionID("a@x", {}).has_value(); },
        [] { return messenger()->ftDownload("", "m", "/p"); },
        [] { return messenger()->ftPause("s", std::nullopt); },
        [] { return messenger()->ftResume(std::nullopt, "m", true); },
        [] { return messenger()->ftCancel("s", ""); },
        [] { return messenger()->resendPendingMessage(std::nullopt, "s"); },
        [] { return messenger()->insertSystemMessage(std::nullopt, "", "b@x", "x", std::nullopt, 1, true, 0, 0)
                        .has_value(); },
        [] { return messenger()->insertSystemMessage("", "", "b@x", std::nullopt, std::nullopt, 1, true, 0, 0)
                        .has_value(); },
    };
    // The rows carry no names, so a failure reports its index into the list, counted from 0.
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_FALSE(refused[i]()) << "row " << i;
    // callsOn counts calls to any slot of the interface, so a refused request may not even perform
    // a look-up on the messenger first.
    EXPECT_EQ(callsOn(kSendMessenger), 0u);

    // Without a messenger every sender gives its neutral answer.
    withoutMessenger();
    // A complete and valid file description, so the missing messenger is the only reason left for
    // the refusals below.
    const ns::Dict file{{"groupID", "a@x"}, {"filePath", "/tmp/f"}};
    EXPECT_EQ(messenger()->sendText("a@x", "a@x", "x", {}, nullptr, false, nullptr), std::nullopt);
    EXPECT_EQ(messenger()->sendFileWithFileInfo(&file, nullptr, 0), std::nullopt);
    EXPECT_FALSE(messenger()->sendE2EInvitation());
    EXPECT_FALSE(messenger()->ftPause("s", "m"));
    EXPECT_EQ(messenger()->insertDeclineCallMessage(&file), std::nullopt);
    EXPECT_EQ(callsOn(kSendMessenger), 0u);
}

// Covers lines stored without being sent, all through slot 180. insertSystemMessage passes its
// caller's read flag on, while insertDeclineCallMessage works the flag out from the kind of
// contact and whether the call was missed.
TEST_F(KLMessengerSendTest, SystemLinesAndDeclinedCallsAreStoredWithTheirReadState)
{
    // A given id and time are kept (the time in whole seconds).
    EXPECT_EQ(messenger()->insertSystemMessage("team@conference.x", "m-7", std::nullopt, "Ann joined",
                                               ns::Date::dateWithTimeIntervalSince1970(1700000000.75), 9, false, 55,
                                               44),
              "m-7");
    // The given time of 1700000000.75 seconds is expected as 1700000000000 milliseconds: the
    // fraction is dropped before scaling, otherwise the value would end in 750.
    auto lines = callsTo(kSendMessenger, 0, 180);
    ASSERT_EQ(lines.size(), 1u);
    // Order of the core's arguments: conversation, sender, text, time, type, read flag, id, then
    // the two trailing numbers. The absent sender arrives as an empty string, and the id comes
    // seventh although the adapter takes it second.
    EXPECT_EQ(lines[0].arguments, (ns::Array{"team@conference.x", "", "Ann joined", int64_t{1700000000000}, 9, false,
                                             "m-7", uint64_t{55}, uint64_t{44}}));
    // No id: the core's; a refusal is nil.
    EXPECT_EQ(messenger()->insertSystemMessage("", "", "b@x", "Call", std::nullopt, 2, true, 0, 0), "sim-sys-1");
    core().setAnswer(kSendMessenger, 0, 180, false);
    EXPECT_EQ(messenger()->insertSystemMessage("", "", "b@x", "Call", std::nullopt, 2, true, 0, 0), std::nullopt);
    // Lets slot 180 accept again; the rows below need their lines to be stored.
    core().setAnswer(kSendMessenger, 0, 180, true);

    std::string error;
    // Registers both addresses before use, because a declined call from a contact the core does
    // not know stores nothing. Only room@x is marked as a room.
    ASSERT_TRUE(core().fireEvent("im-set", {"buddy", "room@x", "room=1"}, error)) << error;
    ASSERT_TRUE(core().fireEvent("im-set", {"buddy", "ann@x"}, error)) << error;
    // A line starts unread only when the call was missed and the contact is a person. So room@x
    // missed is read, ann@x missed is unread, and ann@x declined is read.
    struct Case {
        const char* jid;
        bool missed;
        bool read;
    } cases[] = {{"room@x", true, true}, {"ann@x", true, false}, {"ann@x", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.jid) + (c.missed ? " missed" : " declined"));
        core().recorder().clear();
        const ns::Dict info{{"bodyID", c.jid}, {"isMissCall", c.missed}, {"messageType", 21}};
        EXPECT_TRUE(messenger()->insertDeclineCallMessage(&info).has_value());
        lines = callsTo(kSendMessenger, 0, 180);
        ASSERT_EQ(lines.size(), 1u);
        // The conversation argument stays empty and the contact's address goes in as the sender,
        // the same shape as the "Call" lines above.
        EXPECT_EQ(lines[0].arguments[0], ns::Value(""));
        EXPECT_EQ(lines[0].arguments[1], ns::Value(c.jid));
        EXPECT_EQ(lines[0].arguments[4], ns::Value(21));
        EXPECT_EQ(lines[0].arguments[5], ns::Value(c.read));
        EXPECT_EQ(lines[0].arguments[7], ns::Value(0u));
    }
    // An unknown contact stores nothing.
    core().recorder().clear();
    const ns::Dict unknown{{"bodyID", "nobody@x"}, {"isMissCall", true}};
    EXPECT_EQ(messenger()->insertDeclineCallMessage(&unknown), std::nullopt);
    EXPECT_EQ(callsTo(kSendMessenger, 0, 180).size(), 0u);
}

// Checks that each transfer operation lands in its own slot with the right arguments, then that a
// resend goes through the conversation object.
TEST_F(KLMessengerSendTest, TransfersAndResendsReachTheirSlots)
{
    // An absent path is allowed and reaches slot 186 as an empty string, whereas an empty session
    // id is refused before the core is asked.
    EXPECT_TRUE(messenger()->ftDownload("s@x", "m1", std::nullopt));
    EXPECT_TRUE(messenger()->ftPause("s@x", "m1"));
    EXPECT_TRUE(messenger()->ftResume("s@x", "m1", true));
    EXPECT_TRUE(messenger()->ftResume("s@x", "m1", false));
    EXPECT_TRUE(messenger()->ftCancel("s@x", "m1"));
    // These four fatal checks guard the [0] and [1] accesses below; resume needs two recorded
    // calls because it ran once with each flag.
    ASSERT_FALSE(callsTo(kSendMessenger, 0, 186).empty());
    ASSERT_FALSE(callsTo(kSendMessenger, 0, 189).empty());
    ASSERT_GE(callsTo(kSendMessenger, 0, 190).size(), 2u);
    ASSERT_FALSE(callsTo(kSendMessenger, 0, 191).empty());
    EXPECT_EQ(callsTo(kSendMessenger, 0, 186)[0].arguments, (ns::Array{"s@x", "m1", ""}));
    EXPECT_EQ(callsTo(kSendMessenger, 0, 189)[0].arguments, (ns::Array{"s@x", "m1"}));
    // The flag of ftResume is not passed on as a bool: true becomes the placeholder text and
    // false, in the next check, an empty string.
    EXPECT_EQ(callsTo(kSendMessenger, 0, 190)[0].arguments, (ns::Array{"s@x", "m1", "[This is an encrypted message]"}));
    EXPECT_EQ(callsTo(kSendMessenger, 0, 190)[1].arguments, (ns::Array{"s@x", "m1", ""}));
    EXPECT_EQ(callsTo(kSendMessenger, 0, 191)[0].arguments, (ns::Array{"s@x", "m1", true}));
    // The core's own refusal has to come through as false, even though the arguments are the ones
    // accepted above.
    core().setAnswer(kSendMessenger, 0, 189, false);
    EXPECT_FALSE(messenger()->ftPause("s@x", "m1"));

    // A resend carries the placeholder only for an encrypted message.
    std::string error;
    ASSERT_TRUE(core().fireEvent("im-set", {"message", "s@x", "enc", "e2e=1"}, error)) << error;
    ASSERT_TRUE(core().fireEvent("im-set", {"message", "s@x", "plain"}, error)) << error;
    core().recorder().clear();
    messenger()->resendPendingMessage("enc", "s@x");
    messenger()->resendPendingMessage("plain", "s@x");
    messenger()->resendPendingMessage("gone", "s@x");
    // Resends are recorded on the chat session's interface, slot 28, and not on the messenger. The
    // recorder was cleared after the set-up, so only the three resends count.
    const auto resent = core().recorder().callsTo("IKeloChatSession", 0, 28);
    ASSERT_EQ(resent.size(), 3u);
    EXPECT_EQ(resent[0].arguments[1], ns::Value("[This is an encrypted message]"));
    EXPECT_EQ(resent[1].arguments[1], ns::Value(""));
    // The message "gone" was never set up. The resend still reaches the conversation, and without
    // a message to look at it is treated as not encrypted.
    EXPECT_EQ(resent[2].arguments[1], ns::Value(""));
}

} // namespace
} // namespace ptuitest
