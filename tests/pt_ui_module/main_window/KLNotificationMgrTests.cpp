// System notifications through the notification manager and the platform's
// centre: chat-message alerts (texts, the emoji ranges of another user's
// message, one alert per conversation, version gates) and what clicking or
// replying does, with the module signed in against the simulated core.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "contacts/KXAvatarLoader.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/KLNotificationMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Error.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

namespace ptuitest {
namespace {

constexpr const char* kNotifiedMe = "me@corvane.example";
constexpr const char* kBob = "bob@corvane.example";

// The fixture signs the module in and gives the messenger a known user id. Tests change
// conversations and contacts in the simulated core, call the manager or activate an alert, then
// read the result from the centre, the recorded core calls or the posted notifications.
class NotificationMgrTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        // The manager compares a message's sender with this id and stays silent for the user's own
        // messages. The tests pass kBob as sender, so their alerts are not taken for own messages.
        messenger()->setCachedMyUserId(kNotifiedMe);
        // The centre's delegate is the manager from sign-in on.
        ASSERT_EQ(centre().delegate(), static_cast<ns::UserNotificationCenterDelegate*>(mgr()));
    }
    void TearDown() override
    {
        // The shared adapter is fetched again and may be null here, for instance when SetUp
        // stopped at a failed assertion, hence the check. Its cleanup comes before the base
        // fixture takes down what lies beneath it.
        if (messenger())
            messenger()->cleanup();
        MainWindowTest::TearDown();
    }

    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    static KLNotificationMgr* mgr() { return KLNotificationMgr::sharedInstance(); }
    static ns::UserNotificationCenter& centre() { return ns::UserNotificationCenter::defaultUserNotificationCenter(); }
    static std::string loc(const std::string& key) { return KXBundleHelper::localizedString(key); }

    // A core conversation with one message "m1" from Bob, titled by its
    // group's name or its peer's; the message's data changes it. The
    // manager finds both in the core on every alert.
    simcore::SimMessage& addMessage(const std::string& session, bool group = false,
                                    std::optional<std::string> title = "Team")
    {
        simcore::SimMessenger& m = core().messenger();
        simcore::SimChatSession& conversation = m.session(session);
        conversation.data.group = group;
        // A conversation is reused across the cases of a loop. Without clearing, one that was one
        // to one before would keep its old peer after becoming a group.
        conversation.data.peer.clear();
        // With std::nullopt neither name is written, but a name set by an earlier call stays. A
        // test for a missing title therefore needs a session id it has not used before.
        if (title && group)
            m.group(session).data.name = *title;
        if (title && !group) {
            // The peer is a contact of its own, so session "s1" gets "s1.peer" with the screen
            // name "Team". The title of a one to one conversation thus differs from the sender's
            // name "Bob", and a test can tell which of them an alert shows.
            const std::string peer = session + ".peer";
            m.contact(peer).screenName = *title;
            conversation.data.peer = peer;
        }
        simcore::SimMessage& message = conversation.message("m1");
        // Starting from empty data drops the encryption flag, state, type and emoji ranges an
        // earlier case left on the same "m1". Anything special must therefore be set after this
        // call, never before it. The session id lies outside the data and is set again separately.
        message.data = {};
        message.sessionId = session;
        message.data.type = KLMessageAdapter::kTypeDefault;
        message.data.sender = kBob;
        message.data.senderName = "Bob";
        message.data.body = "hello";
        // The reference points at the core's own message, so changes made through it count for the
        // next alert without being written back.
        return message;
    }
    // The emoji ranges the core's message "m1" of the conversation carries.
    void setEmojiRanges(const std::string& session, const std::vector<KLMessageEmojiRange>& ranges)
    {
        MessageExtension_s extension;
        for (const KLMessageEmojiRange& r : ranges)
            extension.emojiRanges.push_back({r.start, r.end, r.emojiIndex});
        // The extension is replaced as a whole, so ranges do not add up over several calls. The
        // rest of the message's data, such as its body, stays as it was.
        core().messenger().session(session).message("m1").data.extension = extension;
    }
    ns::Ref<ns::UserNotification> only()
    {
        const auto& delivered = centre().deliveredNotifications();
        // Null stands for no alert as well as for two or more, so asserting that the result is not
        // null also asserts that exactly one is delivered. Tests with several alerts look them up
        // by session id instead.
        return delivered.size() == 1 ? delivered.front() : nullptr;
    }
    void show(const std::string& session, bool locked = false, bool sound = false)
    {
        // The sender passed here is Bob whatever the message's own data says. Tests that need
        // another sender or message id call the manager directly.
        mgr()->showMsgNotificationWithMsgId("m1", kBob, session, locked, sound);
    }
    // A person the simulated messenger knows; a picture counts as downloaded.
    void addContact(const std::string& jid, const std::string& name, const std::string& email = "",
                    bool isBuddy = true, const std::string& picture = "")
    {
        simcore::SimBuddy& buddy = core().messenger().contact(jid);
        core().messenger().change(buddy, [&](simcore::SimBuddy& b) { b.email = email; });
        buddy.screenName = name;
        buddy.myContact = isBuddy;
        buddy.picturePath = picture;
        // An empty path means no picture at all, so both fields change together and a person never
        // has a downloaded picture without a path.
        buddy.pictureDownloaded = !picture.empty();
    }
    // The core's calls of one slot of the app interface's calls base.
    size_t callsOf(int slot) { return core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 3, slot).size(); }
    // The sessions opened from now on.
    void recordOpenedSessions()
    {
        // The returned token is kept in a member to hold the observer. Sessions opened before this
        // call are not recorded.
        openedToken_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            kIM_OpenChatSession, nullptr,
            [this](const ns::Notification& n) { opened.push_back(n.userInfo().at("sessionID").toString()); });
    }
    // The observer's lambda appends here through the fixture. Members are destroyed in reverse
    // order, so the token declared below goes first and this list outlives it.
    std::vector<std::string> opened;

private:
    // The observer lives as long as the test.
    ns::Ref<ns::Object> openedToken_;
};

// Ranges count UTF-16 units and exclude their end: in "hi :) there" the range 3 to 5 covers ":" at
// 3 and ")" at 4. The values come from another user's message, so each range must be checked
// against the text before use, and an unusable one leaves the text unchanged.
TEST_F(NotificationMgrTest, EmojiRangesFromAnotherUsersMessageAreUsedOnlyInsideTheText)
{
    using Ranges = std::vector<KLMessageEmojiRange>;
    struct Case {
        const char* name;
        std::string body;
        Ranges ranges;
        std::string shown;
    };
    // The last range is replaced first, so positions of earlier ones do not shift. In "abcdefgh"
    // the range 0 to 8 leaves ":smile:", seven units long, and 5 to 8 no longer fits. In "abcdef"
    // the range 2 to 6 gives "ab:smile:", then 0 to 4 replaces "ab:s", which leaves
    // ":giggling:mile:". In the surrogate cases the emoji takes units 1 and 2, so a range that
    // starts or ends at 2 would cut it in half.
    const Case cases[] = {
        {"one range", "hi :) there", {{3, 5, 0}}, "hi :smile: there"},
        {"two ranges, last first", "a:)b:(", {{1, 3, 0}, {4, 6, 5}}, "a:smile:b:sad:"},
        {"the range ends at the end", "ok:)", {{2, 4, 16}}, "ok:heart:"},
        {"index 20 is no built-in emoji", "hi :)", {{3, 5, 20}}, "hi :)"},
        {"end beyond the body", "hi :)", {{3, 6, 0}}, "hi :)"},
        {"start beyond the body", "hi", {{7, 9, 0}}, "hi"},
        {"empty range", "hi :)", {{3, 3, 0}}, "hi :)"},
        {"reversed range", "hi :)", {{5, 3, 0}}, "hi :)"},
        {"largest values", "hi :)", {{0xFFFFFFFFu, 0xFFFFFFFFu, 0}, {0, 0xFFFFFFFFu, 0xFFFFFFFFu}}, "hi :)"},
        // The first range fits the body but not the text the second left.
        {"checked again after a replacement", "abcdefgh", {{5, 8, 1}, {0, 8, 0}}, ":smile:"},
        {"overlapping ranges stay inside", "abcdef", {{0, 4, 1}, {2, 6, 0}}, ":giggling:mile:"},
        {"a cut through a surrogate pair is dropped", "a\xF0\x9F\x98\x80" "b", {{1, 2, 0}, {2, 4, 1}}, "a\xF0\x9F\x98\x80" "b"},
        {"a whole surrogate pair is replaced", "a\xF0\x9F\x98\x80" "b", {{1, 3, 0}}, "a:smile:b"},
        {"no ranges", "plain", {}, "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // addMessage resets the message's data, so the body and then the ranges have to follow it
        // in this order.
        addMessage("s1").data.body = c.body;
        setEmojiRanges("s1", c.ranges);
        show("s1");
        ASSERT_NE(only(), nullptr);
        EXPECT_EQ(only()->informativeText, c.shown);
        // Emptying the centre keeps a case that delivers nothing from passing on the alert of the
        // case before it.
        centre().removeAllDeliveredNotifications();
    }
    // An encrypted message not yet decrypted keeps its ranges unused; once
    // decrypted they apply.
    simcore::SimMessageData& message = addMessage("s1").data;
    message.body = "hi :)";
    message.supported = false;
    message.e2e = true;
    // This writes to the same message that the reference above points to and touches only the
    // extension, so the body and the encryption flags set before remain.
    setEmojiRanges("s1", {{3, 5, 0}});
    show("s1");
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->informativeText, "hi :)");
    // Only the state changes; the message is still marked encrypted and unsupported. The state
    // alone decides that the ranges apply. The second alert replaces the first for this
    // conversation, so only() still finds a single one.
    message.state = KLMessageAdapter::kStateDecrypted;
    show("s1");
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->informativeText, "hi :smile:");
}

// The title of a group message names sender and group, that of a one to one message only the
// sender. Notices turn this round: the conversation becomes the title and the sender moves into
// the text, as in "Team" with "Bob: " before the notice.
TEST_F(NotificationMgrTest, AMessageAlertShowsTheSenderTheConversationAndTheKindOfMessage)
{
    const std::string groupTitle = ns::str::formatv(loc("LN_IM_Notification_Title_%@_In_%@_31106"), "Bob", "Team");
    struct Case {
        const char* name;
        bool group;
        int64_t type;
        bool locked;
        bool encrypted;
        std::string title;
        std::string text;
    };
    // A locked screen replaces the words of a text message, while an image is announced as an
    // image either way. The last case is locked, an image and encrypted at once, and the encrypted
    // text wins over both of the others.
    const Case cases[] = {
        {"one to one text", false, 0, false, false, "Bob", "hello"},
        {"locked screen hides the text", false, 0, true, false, "Bob", loc("LN_IM_Notification_Text_31106")},
        {"locked screen still says image", false, 1, true, false, "Bob", loc("LN_IM_Notification_Image_31106")},
        {"group voice", true, 2, false, false, groupTitle, loc("LN_IM_Notification_Group_Voice_31106")},
        {"group notice", true, 11, false, false, "Team", "Bob: " + loc("[New notification]")},
        {"one to one notice from a channel", false, 14, false, false, "Team", "Bob: " + loc("[New notification]")},
        {"missed call", false, 50, false, false, "Bob", loc("Missed Call")},
        {"encrypted, applied last", true, 1, true, true, groupTitle, loc("LN_IM_Notification_Group_Encrypted_Text_31106")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simcore::SimMessage& message = addMessage("s1", c.group);
        message.data.type = int32_t(c.type);
        message.data.e2e = c.encrypted;
        // A channel's notice comes with the channel as conversation.
        if (c.type == 14)
            message.sessionId = "channel-7";
        show("s1", c.locked, true);
        ASSERT_NE(only(), nullptr);
        EXPECT_EQ(only()->title, c.title);
        EXPECT_EQ(only()->informativeText, c.text);
        EXPECT_EQ(only()->soundName, ns::UserNotificationDefaultSoundName);
        // The alert carries the session id given in the call. In the channel case the message
        // itself says "channel-7", yet clicks and replies must still lead to "s1".
        EXPECT_EQ(only()->userInfo.at(KLNotificationMgr::kSessionIDKey).toString(), "s1");
        EXPECT_TRUE(only()->hasReplyButton);
        centre().removeAllDeliveredNotifications();
    }
    // A group without a title is "Group".
    addMessage("s2", true, std::nullopt);
    // "s2" is new to this test, so no group name is left over from an earlier case. The call also
    // leaves sound off, which gives an empty sound name instead of the default one.
    show("s2");
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->title, ns::str::formatv(loc("LN_IM_Notification_Title_%@_In_%@_31106"), "Bob", "Group"));
    EXPECT_TRUE(only()->soundName.empty());
}

TEST_F(NotificationMgrTest, NothingIsDeliveredForOwnUnknownOrIncompleteMessagesOrOldSystems)
{
    addMessage("s1");
    // The core's "m1" has Bob as its sender, but the call names the user. The sender passed in is
    // what marks a message as the user's own.
    mgr()->showMsgNotificationWithMsgId("m1", kNotifiedMe, "s1", false, false);
    // These three calls fail on one lookup each: a message id the conversation does not have, a
    // conversation the core does not have, and an empty message id.
    mgr()->showMsgNotificationWithMsgId("m2", kBob, "s1", false, false);
    mgr()->showMsgNotificationWithMsgId("m1", kBob, "nowhere", false, false);
    mgr()->showMsgNotificationWithMsgId("", kBob, "s1", false, false);
    // Nobody signed in to the messenger: no own id at all.
    core().messenger().myselfPresent = false;
    // The id is taken away in both places that could supply it, the core's own user and the
    // adapter's cache.
    messenger()->setCachedMyUserId("");
    show("s1");
    core().messenger().myselfPresent = true;
    // The user is restored before the version is lowered, so that the next call can be refused for
    // the system version alone.
    messenger()->setCachedMyUserId(kNotifiedMe);
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 7, 0});
    show("s1");
    // Nothing empties the centre in between, so this one check covers all six calls above.
    EXPECT_TRUE(centre().deliveredNotifications().empty());
    // Version 8 delivers, without a reply button.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 8, 0});
    // This is the same message that version 7 refused, so the version was the only reason for that
    // silence.
    show("s1");
    ASSERT_NE(only(), nullptr);
    EXPECT_FALSE(only()->hasReplyButton);
}

TEST_F(NotificationMgrTest, AConversationKeepsOneAlertAndAReplyGoesIntoIt)
{
    addMessage("s1");
    addMessage("s2");
    show("s1");
    show("s2");
    ASSERT_FALSE(centre().deliveredNotifications().empty());
    // Keeping a reference to the first alert keeps the object alive. The comparison below then
    // proves that a new alert was made, not that an address was used again.
    auto first = centre().deliveredNotifications().front();
    show("s1");
    // Three calls for two conversations leave two alerts: the second one for "s1" replaces the
    // first and goes to the end of the list.
    ASSERT_EQ(centre().deliveredNotifications().size(), 2u);
    EXPECT_NE(centre().deliveredNotifications().back(), first);
    EXPECT_EQ(mgr()->hasDeliveredNotificationWithSessionID("s1"), centre().deliveredNotifications().back());

    KLChatsMgr* chats = uiMgr()->chatMgr();
    ASSERT_NE(chats, nullptr);
    // The reply text travels with the activation. The manager hands it to the chats manager
    // together with the session id from the alert, then takes the alert out of the centre.
    centre().activate(mgr()->hasDeliveredNotificationWithSessionID("s1"), ns::UserNotificationActivationType::Replied,
                      "on my way");
    ASSERT_EQ(chats->repliesByNotification().size(), 1u);
    EXPECT_EQ(chats->repliesByNotification().front(), std::make_pair(std::string("s1"), std::string("on my way")));
    EXPECT_EQ(mgr()->hasDeliveredNotificationWithSessionID("s1"), nullptr);

    // A click opens the conversation and removes its alert.
    recordNotifications({kIM_OpenChatSession});
    centre().activate(mgr()->hasDeliveredNotificationWithSessionID("s2"),
                      ns::UserNotificationActivationType::ContentsClicked);
    EXPECT_EQ(posted, std::vector<std::string>{kIM_OpenChatSession});
    EXPECT_TRUE(centre().deliveredNotifications().empty());
}

TEST_F(NotificationMgrTest, AnAvailableContactsAlertRepliesToOrOpensThatContact)
{
    KLChatsMgr* chats = uiMgr()->chatMgr();
    ASSERT_NE(chats, nullptr);
    auto available = ns::make<ns::UserNotification>();
    // This alert carries a person's id and no session id. The key present in the user information
    // decides how the manager treats a click or a reply.
    available->userInfo = {{KLNotificationMgr::kUserAvailableKey, kBob}};
    centre().deliverNotification(available);
    centre().activate(available, ns::UserNotificationActivationType::Replied, "hi");
    ASSERT_EQ(chats->repliesByNotification().size(), 1u);
    // The messenger does not know Bob yet at this point. A reply goes out on the id alone, while
    // the click further down needs a known contact.
    EXPECT_EQ(chats->repliesByNotification().front().first, kBob);

    // A click opens the chat with a known contact only.
    recordNotifications({kIM_OpenChatSession});
    centre().deliverNotification(available);
    centre().activate(available, ns::UserNotificationActivationType::ContentsClicked);
    EXPECT_TRUE(posted.empty());
    addContact(kBob, "Bob");
    centre().activate(available, ns::UserNotificationActivationType::ContentsClicked);
    EXPECT_EQ(posted, std::vector<std::string>{kIM_OpenChatSession});
    // The count is still that of the one reply, so neither click was taken for a reply.
    EXPECT_EQ(chats->repliesByNotification().size(), 1u);
}

TEST_F(NotificationMgrTest, DismissedRemindersLeaveTheCentreAndSignOutDropsTheDelegate)
{
    auto reminder = ns::make<ns::UserNotification>();
    reminder->identifier = "r1";
    reminder->userInfo = {{KLNotificationMgr::kNotifiTypeKey, KLNotificationMgr::kReminderNotifiType}};
    auto other = ns::make<ns::UserNotification>();
    other->identifier = "o1";
    centre().deliverNotification(reminder);
    centre().deliverNotification(other);
    // Dismissing closes the alert on screen but leaves it in the centre. Only for an alert whose
    // user information has the reminder type does the manager remove it as well, so "o1" stays and
    // "r1" goes.
    centre().dismissAlert(other);
    EXPECT_EQ(centre().deliveredNotifications().size(), 2u);
    centre().dismissAlert(reminder);
    ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
    EXPECT_EQ(centre().deliveredNotifications().front(), other);

    centre().deliverNotification(reminder);
    // Contrary to its name, this call takes delivered reminders out of the centre. Two alerts are
    // there before it, and only the one without the reminder type remains.
    mgr()->deliverAllReminderNotification();
    ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
    // The lookup goes by the identifier alone: "o1" is found although it is not marked as a
    // reminder.
    EXPECT_EQ(mgr()->hasDeliveredNotificationWithReminderID("o1"), other);

    mgr()->cleanUp();
    EXPECT_EQ(centre().delegate(), nullptr);
}

TEST_F(NotificationMgrTest, MeetingRemindersShowTheirTimeAndMeetingAndCanBeWithdrawn)
{
    using M = KLNotificationMgr;
    struct Case {
        const char* name;
        ns::Dict info;
        std::string subtitle;
        std::string text;
        std::string action;  // empty: no action button and no user information
    };
    // The time picks the subtitle: 0 is now, 1 has a text of its own, and 5 is put into the plural
    // text. The reminder type picks the button, false for Start and true for Join. A location and
    // a meeting id share one text, either stands alone if the other is missing, and without a
    // meeting id there is nothing to join and so no button.
    const Case cases[] = {
        {"now, own meeting with a location",
         {{M::kMeetingNumStrKey, "845123456"}, {M::kMeetingLocationKey, "Room 4"}, {M::kReminderTimeKey, 0},
          {M::kReminderTypeKey, false}},
         loc("LN_Now_41652"), ns::str::formatv(loc("LN_%@_Meeting_ID_%@_41652"), "Room 4", "845123456"), loc("Start")},
        {"in one minute, someone else's meeting by link name",
         {{M::kVanityMeetingIDKey, "team.sync"}, {M::kReminderTimeKey, 1}, {M::kReminderTypeKey, true}},
         loc("LN_In_1_Min_41652"), ns::str::formatv(loc("LN_Meeting_ID_%@_41652"), "team.sync"), loc("Join")},
        {"in five minutes, no meeting", {{M::kMeetingLocationKey, "Room 4"}, {M::kReminderTimeKey, 5}},
         ns::str::formatv(loc("LN_In_%d_Mins_41652"), 5), "Room 4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Dict info = c.info;
        info[M::kReminderIDKey] = "r1";
        // Action type 0 shows the reminder, while 1, used after the loop, withdraws the one with
        // the given id.
        info[M::kReminderActionTypeKey] = 0;
        info[M::kMeetingTitleKey] = "Weekly";
        mgr()->upcomingMeetingReminderWithMeetingInfo(info);
        // A reminder with the same id replaces the one delivered.
        ASSERT_NE(only(), nullptr);
        EXPECT_EQ(only()->identifier, "r1");
        EXPECT_EQ(only()->title, "Weekly");
        EXPECT_EQ(only()->subtitle, c.subtitle);
        EXPECT_EQ(only()->informativeText, c.text);
        EXPECT_EQ(only()->hasActionButton, !c.action.empty());
        EXPECT_EQ(only()->actionButtonTitle, c.action);
        EXPECT_EQ(only()->otherButtonTitle, loc("Close"));
        // The user information is what a click needs to find the meeting. It is filled exactly
        // when there is an action button.
        EXPECT_EQ(only()->userInfo.empty(), c.action.empty());
        EXPECT_TRUE(only()->privateValues.at("_showsButtons").toBool());
    }
    // Withdrawing an id that is not delivered changes nothing; the right one goes.
    mgr()->upcomingMeetingReminderWithMeetingInfo({{M::kReminderIDKey, "r2"}, {M::kReminderActionTypeKey, 1}});
    // The loop does not empty the centre, so the "r1" of its last case is still there to be
    // withdrawn.
    ASSERT_NE(only(), nullptr);
    mgr()->upcomingMeetingReminderWithMeetingInfo({{M::kReminderIDKey, "r1"}, {M::kReminderActionTypeKey, 1}});
    EXPECT_TRUE(centre().deliveredNotifications().empty());
    // Before version 9 there are no reminders.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 8, 0});
    mgr()->upcomingMeetingReminderWithMeetingInfo(
        {{M::kReminderIDKey, "r1"}, {M::kReminderActionTypeKey, 0}, {M::kMeetingNumStrKey, "1"}});
    EXPECT_TRUE(centre().deliveredNotifications().empty());
}

TEST_F(NotificationMgrTest, ContactRequestsAndTheirAnswersAreAnnouncedWithTheBestNameKnown)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    ASSERT_NE(contacts, nullptr);
    struct Case {
        const char* name;
        const char* type;
        std::string screenName, email;
        bool isContact;
        std::string requestMessage;
        std::string text;
        int64_t actionType;
    };
    const std::string request = loc("requests to add you as a contact");
    const std::string accepted = loc("accepted your contact request");
    const std::string declined = loc("declined your contact request");
    // A request or an acceptance shows the screen name even for someone who is not a contact; a
    // refusal by such a person shows only the address. Without a name, the request's message comes
    // before the address. With none of these the text is the bare phrase, without a leading space.
    const Case cases[] = {
        {"a request", KLContactsModule::kSubscribeRequest, "Carol", "carol@corvane.example", false, "", "Carol " + request, 0},
        {"accepted", KLContactsModule::kSubscribeAccepted, "Carol", "carol@corvane.example", true, "", "Carol " + accepted, 1},
        {"declined by a stranger: the address", KLContactsModule::kSubscribeDenied, "Carol", "carol@corvane.example",
         false, "", "carol@corvane.example " + declined, 2},
        {"declined by a contact", KLContactsModule::kSubscribeDenied, "Carol", "carol@corvane.example", true, "",
         "Carol " + declined, 2},
        // A contact with an address but no name goes by the address.
        {"no name: the request's message", KLContactsModule::kSubscribeRequest, "", "", false, "It's Carol",
         "It's Carol " + request, 0},
        {"no name, no message: the address", KLContactsModule::kSubscribeRequest, "", "carol@corvane.example", false, "",
         "carol@corvane.example " + request, 0},
        {"nothing known but the id", KLContactsModule::kSubscribeRequest, "", "", false, "", request, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new person each time: the contacts module keeps what it read.
        const std::string jid = "carol" + std::to_string(index++) + "@xmpp";
        addContact(jid, c.screenName, c.email, c.isContact);
        // The message is written into the core's request first, because the contacts module reads
        // the waiting requests in the build call that follows. The other way round it would not
        // see this request.
        core().messenger().addSubscribeRequest(jid).message = Rnx::CStringT<char>(c.requestMessage);
        contacts->buildSubscribeRequestData();
        // The event goes through the contacts module, not straight to the manager, so this also
        // shows that the manager listens to it after sign-in.
        contacts->notifyListeners(c.type, jid, {}, nullptr);
        ASSERT_NE(only(), nullptr);
        EXPECT_EQ(only()->title, "");
        EXPECT_EQ(only()->informativeText, c.text);
        EXPECT_EQ(only()->userInfo.at(KLNotificationMgr::kJidKey).toString(), jid);
        EXPECT_EQ(only()->userInfo.at(KLNotificationMgr::kActionTypeKey).toInt64(), c.actionType);
        EXPECT_EQ(only()->soundName, ns::UserNotificationDefaultSoundName);
        centre().removeAllDeliveredNotifications();
    }
    addContact("carol@xmpp", "Carol");
    // Errors, unknown people and a cleaned-up manager announce nothing.
    const ns::Error failure{"KLBuddyDomain", 1, {}};
    // The person is known here, so the error alone keeps the manager silent. The next call has no
    // error but an unknown person.
    contacts->notifyListeners(KLContactsModule::kSubscribeRequest, "carol@xmpp", {}, &failure);
    contacts->notifyListeners(KLContactsModule::kSubscribeRequest, "nobody@xmpp", {}, nullptr);
    mgr()->cleanUp();
    // Known person, no error: the event is complete, and it stays silent because cleaning up ended
    // the manager's part as a listener.
    contacts->notifyListeners(KLContactsModule::kSubscribeRequest, "carol@xmpp", {}, nullptr);
    EXPECT_TRUE(centre().deliveredNotifications().empty());
}

TEST_F(NotificationMgrTest, ClickingAContactRequestOpensTheRequestsWhileSomeWait)
{
    addContact("carol@xmpp", "Carol");
    recordOpenedSessions();
    // Called directly, the alert appears although the core has no such request. Whether requests
    // wait is looked up only at the click.
    mgr()->notifySubscribeRequestWithPeerJid("carol@xmpp", KLNotificationMgr::kSubscribeRequest);
    ASSERT_NE(only(), nullptr);
    // No request waits any more: the click only removes the alert.
    centre().activate(only(), ns::UserNotificationActivationType::ContentsClicked);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(centre().deliveredNotifications().empty());

    // Two requests wait in the core.
    core().messenger().addSubscribeRequest("carol@xmpp");
    core().messenger().addSubscribeRequest("dan@xmpp");
    mgr()->notifySubscribeRequestWithPeerJid("carol@xmpp", KLNotificationMgr::kSubscribeRequest);
    centre().activate(only(), ns::UserNotificationActivationType::ContentsClicked);
    // The click leads to the shared list of contact requests, not to a chat with Carol, although
    // the alert carries her id.
    EXPECT_EQ(opened, std::vector<std::string>{KLNotificationMgr::kContactRequestSessionID});
    EXPECT_TRUE(centre().deliveredNotifications().empty());

    // With chat disabled the contact's details open instead.
    KLNewCommonAPI::AccountSwitches switches;
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    mgr()->notifySubscribeRequestWithPeerJid("carol@xmpp", KLNotificationMgr::kSubscribeAccepted);
    centre().activate(only(), ns::UserNotificationActivationType::ContentsClicked);
    // Still the one session from the click before: with chat disabled no session opens, and the
    // profile is shown in its place.
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_NE(uiMgr()->userManager(), nullptr);
    EXPECT_EQ(uiMgr()->userManager()->shownProfileUserId(), "carol@xmpp");
    // The switches are set through a static call and do not belong to the fixture, so they are put
    // back for the tests that follow.
    KLNewCommonAPI::resetForTesting();
}

TEST_F(NotificationMgrTest, AlertsCarryThePictureOfThePersonOrTheGroup)
{
    const std::string picture = KXAvatarLoader::defaultAvatarPath();
    addContact(kBob, "Bob", "", true, picture);
    // One to one: the other person's picture.
    addMessage(kBob);
    show(kBob);
    ASSERT_NE(only(), nullptr);
    ASSERT_NE(only()->contentImage, nullptr);
    // Comparing the references is enough because the loader returns the same image object for the
    // same path.
    EXPECT_EQ(only()->contentImage, KXAvatarLoader::imageWithPath(picture));
    // A group message: the sender's picture; a group notice: the group's.
    addMessage("g1", true);
    show("g1");
    // Bob's alert is still delivered, so only() would return null from here on.
    ASSERT_NE(mgr()->hasDeliveredNotificationWithSessionID("g1"), nullptr);
    EXPECT_EQ(mgr()->hasDeliveredNotificationWithSessionID("g1")->contentImage, KXAvatarLoader::imageWithPath(picture));
    addMessage("g2", true).data.type = 11;
    show("g2");
    ns::Ref<ns::UserNotification> notice = mgr()->hasDeliveredNotificationWithSessionID("g2");
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->contentImage, nullptr);
    EXPECT_EQ(notice->contentImage->size(), ns::Image::named(KLNotificationMgr::kGroupIconImage)->size());
    // Nobody's picture known: none.
    addMessage("stranger@xmpp");
    // The sender passed is again Bob, whose picture is known. The alert still has none, because a
    // one to one alert looks up the conversation's id and not the sender.
    show("stranger@xmpp");
    ASSERT_NE(mgr()->hasDeliveredNotificationWithSessionID("stranger@xmpp"), nullptr);
    EXPECT_EQ(mgr()->hasDeliveredNotificationWithSessionID("stranger@xmpp")->contentImage, nullptr);
}

TEST_F(NotificationMgrTest, WithChatDisabledTheAvailableContactsButtonStartsAMeetingAndItsToastGoes)
{
    addContact(kBob, "Bob");
    KLNewCommonAPI::AccountSwitches switches;
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    KLToastCoordinator* toasts = KLPTMainWindowMgr::sharedMgr()->toastCoordinator();
    ASSERT_NE(toasts, nullptr);
    auto toast = KLToast::toastWithType(0, "Bob is available");
    // The toast bears the contact's id as its identifier, which is how the manager finds the toast
    // that belongs to the alert.
    toast->setIdentifier(kBob);
    toasts->addToast(toast);
    ASSERT_NE(toasts->fetchToastWithIdentifier(kBob), nullptr);

    auto available = ns::make<ns::UserNotification>();
    available->userInfo = {{KLNotificationMgr::kUserAvailableKey, kBob}};
    centre().deliverNotification(available);
    // Calls made while signing in and setting up are dropped, so the counts below come from the
    // clicks alone.
    core().recorder().clear();
    // A click on the text does nothing without chat, but the toast goes.
    centre().activate(available, ns::UserNotificationActivationType::ContentsClicked);
    EXPECT_EQ(callsOf(16), 0u);
    EXPECT_EQ(toasts->fetchToastWithIdentifier(kBob), nullptr);
    // The action button: a meeting with the contact, or, in a meeting, an
    // invitation into it.
    centre().activate(available, ns::UserNotificationActivationType::ActionButtonClicked);
    const auto started = core().recorder().callsTo("IKeloMessenger", 0, 183);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front().arguments.at(1).toString(), kBob);
    // These two answers make the core report a running meeting. The same button then leads to slot
    // 19, the invitation, instead of starting another meeting.
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t{2}));
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 1, ns::Value(false));
    centre().activate(available, ns::UserNotificationActivationType::ActionButtonClicked);
    EXPECT_EQ(callsOf(19), 1u);
    // An unknown contact starts nothing.
    available->userInfo = {{KLNotificationMgr::kUserAvailableKey, "nobody@xmpp"}};
    centre().activate(available, ns::UserNotificationActivationType::ActionButtonClicked);
    EXPECT_EQ(callsOf(19), 1u);
    // The count has stayed at one since the first button click, so neither the invitation nor the
    // unknown contact started a meeting.
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 183).size(), 1u);
    KLNewCommonAPI::resetForTesting();
}

TEST_F(NotificationMgrTest, AClickedReminderJoinsOrStartsItsMeetingAndGoes)
{
    using M = KLNotificationMgr;
    struct Case {
        const char* name;
        std::string number, vanity;
        bool joining;
        int slot;  // the core's call: 28 join by number, 29 by link name, 35 start, 0 none
        std::string password;  // what the join by number passes
    };
    // A usable number is joined or started depending on the joining flag. "84x" is not a number as
    // a whole, so it counts as missing and the link name is used. With neither, no call reaches
    // the core.
    const Case cases[] = {
        {"someone else's meeting by number", "845123456", "", true, 28, "enc"},
        {"the own meeting by number", "845123456", "", false, 35, ""},
        {"by link name", "", "team.sync", true, 29, ""},
        {"a number that is no number, with a link name", "84x", "team.sync", true, 29, ""},
        {"nothing to join", "", "", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reminder = ns::make<ns::UserNotification>();
        reminder->identifier = "r1";
        reminder->userInfo = {{M::kMeetingIDKey, c.number},           {M::kTypeNumKey, c.joining},
                              {M::kNotifiTypeKey, M::kReminderNotifiType}, {M::kVanityMeetingIDKey, c.vanity},
                              {M::kMeetingEncodedPasswordKey, "enc"}};
        centre().deliverNotification(reminder);
        // Clearing the recorder for each case makes the counts below those of a single click.
        core().recorder().clear();
        centre().activate(reminder, ns::UserNotificationActivationType::ActionButtonClicked);
        EXPECT_EQ(callsOf(28), c.slot == 28 ? 1u : 0u);
        EXPECT_EQ(callsOf(29), c.slot == 29 ? 1u : 0u);
        // The start call belongs to another base of the interface, 2 instead of 3, so callsOf
        // cannot count it.
        EXPECT_EQ(core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 2, 35).size(),
                  c.slot == 35 ? 1u : 0u);
        if (c.slot == 28) {
            const auto joined = core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 3, 28);
            ASSERT_EQ(joined.size(), 1u);
            // The number is text in the alert and reaches the core as an integer. The encoded
            // password from the alert goes along unchanged.
            EXPECT_EQ(joined.front().arguments.at(1).toInt64(), 845123456);
            EXPECT_EQ(joined.front().arguments.at(2).toString(), c.password);
        }
        // The reminder leaves the centre in every case, even when there was nothing to join.
        EXPECT_TRUE(centre().deliveredNotifications().empty());
        centre().removeAllDeliveredNotifications();
    }
}

} // namespace
} // namespace ptuitest
