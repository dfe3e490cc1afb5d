// The unread badges of the main tabs, the dock tile's label, icon and
// bounce, and the spoken summaries, driven by the counts the simulated
// messenger and the contacts and phone features report.
#include "MainWindowFixture.h"

#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsMgr.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "frame/KXLoader.h"
#include "home/KLMeetingListMgr.h"
#include "contacts/KLAvatarButton.h"
#include "contacts/KLUserModule.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/widgets/KLTabItem.h"
#include "phone/KLSIPCallHelper.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/Error.h"
#include "ns/Image.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

namespace ptuitest {
namespace {

class UnreadBadgesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        KLSpeecher::resetForTesting();
        KLNewCommonAPI::setIMEnableForTesting(true);
        window_ = signIn([] {
            uiMgr()->setChatMgr(ns::make<KLChatsMgr>());
            uiMgr()->setContactsMgr(ns::make<KLContactsMgr>());
            uiMgr()->setMeetingListMgr(ns::make<KLMeetingListMgr>());
        });
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(uiMgr()->contactModule(), nullptr);
        ASSERT_NE(chatTab(), nullptr);
        ASSERT_NE(contactsTab(), nullptr);
        ASSERT_NE(KXLoader::sharedInstance()->sipCallHelper(), nullptr);
    }
    void TearDown() override
    {
        KLAXHelper::setVoiceOverOn(false);
        KLSpeecher::resetForTesting();
        MainWindowTest::TearDown();
    }

    static KLMainTabsMgr* tabs() { return mainMgr()->mainTabsMgr(); }
    static KLTabItem* chatTab() { return uiMgr()->chatMgr()->tabItem(); }
    static KLTabItem* contactsTab() { return uiMgr()->contactsMgr()->tabItem(); }
    static std::string dockLabel() { return ns::Application::shared().dockTile().badgeLabel(); }
    // The messenger's counts: by setting (U), marked (M), all unread (T
    // without the marked ones).
    void counts(int64_t bySetting, int64_t marked, int64_t unread)
    {
        core().setAnswer("IKeloMessenger", 0, 117, ns::Value(bySetting));
        core().setAnswer("IKeloMessenger", 0, 118, ns::Value(marked));
        core().setAnswer("IKeloMessenger", 0, 116, ns::Value(unread));
    }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The core's contact requests: `received` unread pending ones from
    // people it knows and `sent` unread ones of the user's own; the
    // contacts module reads them again.
    void contactRequests(uint32_t received, uint32_t sent = 0)
    {
        simcore::SimMessenger& m = core().messenger();
        while (m.subscribeRequestCount() > 0)
            m.DeleteSubscribeRequest(0);
        for (uint32_t i = 0; i < received + sent; ++i) {
            const std::string jid = "requester" + std::to_string(i) + "@xmpp.example";
            m.contact(jid);
            m.addSubscribeRequest(jid).type = i < received ? 0 : 1;
        }
        uiMgr()->contactModule()->buildSubscribeRequestData();
    }
    // The chats feature's "unread changed", as it posts it.
    void unreadChanged(bool shouldBounce = false)
    {
        ns::Dict info;
        if (shouldBounce)
            info["shouldBounce"] = true;
        ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(kIM_ChatsUpdateUnreadTip, nullptr, info));
    }

    KLMasterWindow* window_ = nullptr;
};

TEST_F(UnreadBadgesTest, TheDockLabelCountsUpTo99)
{
    struct Case {
        int64_t bySetting, marked;
        uint32_t phone;
        const char* label;
    };
    for (const Case& c : {Case{150, 0, 0, "99+"}, Case{99, 0, 0, "99"}, Case{60, 39, 0, "99"}, Case{60, 39, 1, "99+"},
                          Case{0, 0, 3, "3"}, Case{1, 0, 0, "1"}, Case{0, 0, 0, ""}}) {
        SCOPED_TRACE(c.label);
        counts(c.bySetting, c.marked, c.bySetting);
        KXLoader::sharedInstance()->sipCallHelper()->setCallCounts(0, c.phone, 0);
        unreadChanged();
        EXPECT_EQ(dockLabel(), c.label);
        EXPECT_EQ(chatTab()->badgeValue(), c.bySetting + c.marked);
    }
    // The cloud phone's own count replaces missed calls and voicemails.
    KLSIPCallHelper* phone = KXLoader::sharedInstance()->sipCallHelper();
    phone->setCloudPBXEnable(true);
    phone->setCallCounts(4, 7, 7);
    unreadChanged();
    EXPECT_EQ(dockLabel(), "4");
}

TEST_F(UnreadBadgesTest, WithoutALabelUncountedUnreadMessagesPutARedDotOnTheIcon)
{
    auto icon = ns::Image::withSize(ns::MakeSize(128, 128), false, [](const ns::Rect&) { return true; });
    ns::Application::shared().setApplicationIconImage(icon);
    // Five unread in muted chats: the settings count none of them.
    counts(0, 0, 5);
    unreadChanged();
    EXPECT_EQ(dockLabel(), "");
    ns::Ref<ns::Image> dotted = ns::Application::shared().applicationIconImage();
    ASSERT_NE(dotted, nullptr);
    EXPECT_NE(dotted, icon);
    EXPECT_EQ(dotted->size(), ns::MakeSize(128, 128));
    EXPECT_EQ(tabs()->appIconWithRedDot(), dotted);

    // A label brings the normal icon back.
    counts(2, 0, 7);
    unreadChanged();
    EXPECT_EQ(dockLabel(), "2");
    EXPECT_EQ(ns::Application::shared().applicationIconImage(), ns::Image::named("NSApplicationIcon"));
}

TEST_F(UnreadBadgesTest, MessagesInUndockedChatWindowsLeaveADotOnTheChatTab)
{
    KLChatsMgr* chats = uiMgr()->chatMgr();
    chats->setUndockedSession("s-1", true);
    // The window's conversation holds the three unread messages.
    core().messenger().session("s-1").data.unread = 3;
    counts(3, 0, 3);
    unreadChanged();
    EXPECT_EQ(chatTab()->badgeValue(), 0);
    EXPECT_FALSE(chatTab()->showRedDot());
    EXPECT_EQ(dockLabel(), "3");

    counts(3, 0, 5);
    unreadChanged();
    EXPECT_EQ(chatTab()->badgeValue(), 0);
    EXPECT_TRUE(chatTab()->showRedDot());

    counts(4, 1, 5);
    unreadChanged();
    EXPECT_EQ(chatTab()->badgeValue(), 2);
    EXPECT_FALSE(chatTab()->showRedDot());
}

TEST_F(UnreadBadgesTest, WithChatDisabledOnlyContactRequestsCount)
{
    KLNewCommonAPI::AccountSwitches switches;
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    contactRequests(4, 2);
    counts(20, 2, 22);
    unreadChanged();
    EXPECT_EQ(contactsTab()->badgeValue(), 4);
    EXPECT_EQ(chatTab()->badgeValue(), 0);
    EXPECT_EQ(dockLabel(), "4");

    KLNewCommonAPI::resetForTesting();
    unreadChanged();
    EXPECT_EQ(contactsTab()->badgeValue(), 0);
    // Chat counts messages and subscription updates.
    EXPECT_EQ(chatTab()->badgeValue(), 28);
    EXPECT_EQ(dockLabel(), "28");
}

TEST_F(UnreadBadgesTest, TheDockBouncesOnlyWhenAskedAndAllowed)
{
    ns::Application& app = ns::Application::shared();
    app.deactivate();
    counts(3, 0, 3);
    struct Case {
        const char* name;
        int64_t setting;
        bool dnd;
        bool shouldBounce;
        std::optional<ns::RequestUserAttentionType> bounce;
    };
    const Case cases[] = {
        {"not asked", 3, false, false, std::nullopt},
        {"never", 1, false, true, std::nullopt},
        {"once", 2, false, true, ns::RequestUserAttentionType::Informational},
        {"until activated", 3, false, true, ns::RequestUserAttentionType::Critical},
        {"do not disturb", 3, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int64_t id : app.attentionRequests())
            app.cancelUserAttentionRequest(id);
        defaults()->setInteger(c.setting, kBounceApplicationSetting);
        KLNotificationSettingHelper::sharedHelper()->settingDoNotDisturbTime(c.dnd ? 60 : 0);
        unreadChanged(c.shouldBounce);
        if (!c.bounce) {
            EXPECT_TRUE(app.attentionRequests().empty());
            continue;
        }
        ASSERT_EQ(app.attentionRequests().size(), 1u);
        EXPECT_EQ(app.attentionRequestType(app.attentionRequests().front()), c.bounce);
        EXPECT_EQ(tabs()->lastAttentionRequest(), app.attentionRequests().front());
    }
    // Everything read: the pending bounce is withdrawn.
    KLNotificationSettingHelper::sharedHelper()->settingDoNotDisturbTime(0);
    unreadChanged(true);
    ASSERT_FALSE(app.attentionRequests().empty());
    counts(0, 0, 0);
    unreadChanged(true);
    EXPECT_TRUE(app.attentionRequests().empty());
}

// "shouldBounce" comes from outside: only a boolean or a number asks for
// attention; a string or any other type is no request at all.
TEST_F(UnreadBadgesTest, AMistypedBounceRequestIsNoRequest)
{
    ns::Application& app = ns::Application::shared();
    app.deactivate();
    counts(3, 0, 3);
    defaults()->setInteger(3, kBounceApplicationSetting);
    KLNotificationSettingHelper::sharedHelper()->settingDoNotDisturbTime(0);
    for (const ns::Value& mistyped : {ns::Value("YES"), ns::Value("1"),
                                      ns::Value(ns::Array{ns::Value(true)})}) {
        ns::NotificationCenter::defaultCenter().postNotification(
            ns::Notification(kIM_ChatsUpdateUnreadTip, nullptr, ns::Dict{{"shouldBounce", mistyped}}));
        EXPECT_TRUE(app.attentionRequests().empty());
    }
    ns::NotificationCenter::defaultCenter().postNotification(
        ns::Notification(kIM_ChatsUpdateUnreadTip, nullptr, ns::Dict{{"shouldBounce", int64_t{1}}}));
    EXPECT_EQ(app.attentionRequests().size(), 1u);
}

TEST_F(UnreadBadgesTest, ABurstOfChangesIsAnnouncedOnceASecondAfterTheLast)
{
    KLAXHelper::setVoiceOverOn(true);
    const std::string unreadText = KXBundleHelper::localizedString("LN_Setting_UnreadMessages_NewIM");
    counts(2, 1, 3);
    unreadChanged();
    runFor(0.6);
    counts(4, 1, 5);
    unreadChanged();
    runFor(0.9);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    runFor(0.2);
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{"5 " + unreadText});

    // Nothing above 99, nor without VoiceOver.
    counts(100, 0, 100);
    unreadChanged();
    runFor(1.5);
    KLAXHelper::setVoiceOverOn(false);
    counts(1, 0, 1);
    unreadChanged();
    runFor(1.5);
    EXPECT_EQ(KLSpeecher::spokenStrings().size(), 1u);
}

TEST_F(UnreadBadgesTest, ContactRequestsAreSpokenWhenOnlyContactsAreAvailable)
{
    KLNewCommonAPI::AccountSwitches switches;
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    struct Case {
        uint32_t requests;
        std::string spoken;
    };
    const Case cases[] = {
        {1, KXBundleHelper::localizedString("LN_One_Contact_Request_61304")},
        {5, ns::str::formatv(KXBundleHelper::localizedString("LN_Contact_Request_61304"), 5)},
        {99, ns::str::formatv(KXBundleHelper::localizedString("LN_Contact_Request_61304"), 99)},
        {150, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requests);
        KLSpeecher::resetForTesting();
        contactRequests(uint32_t(c.requests));
        tabs()->onContactSubscribeRequest();
        EXPECT_EQ(contactsTab()->badgeValue(), c.requests);
        EXPECT_EQ(KLSpeecher::spokenStrings(),
                  c.spoken.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.spoken});
    }
}

// --- Contact-group toasts ----------------------------------------------------------------------

TEST_F(UnreadBadgesTest, TheHeaderAvatarFollowsUpdatesOfTheUsersOwnEntryOnly)
{
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId("me@xmpp");
    KLAvatarButton* avatar = tabs()->btnUser();
    ASSERT_NE(avatar, nullptr);
    const ns::Ref<ns::Image> before = avatar->image();
    // The profile now has its own picture.
    core().setAnswer("ISCVPTUserProfile", 0, 43, ns::Value(ns::Image::pathForImageNamed("avatar_phone")));
    KLUserModule* users = KLUserModule::shareInstance();
    ASSERT_NE(users, nullptr);
    users->notifyBuddiesUpdate({"bob@xmpp", "carol@xmpp"});
    EXPECT_EQ(avatar->image(), before);
    users->notifyBuddiesUpdate({"bob@xmpp", "me@xmpp"});
    ASSERT_NE(avatar->image(), nullptr);
    EXPECT_NE(avatar->image(), before);
    EXPECT_EQ(avatar->image()->size(), ns::Size(48, 48));
    // The core's "my entry changed" reaches it through the same listener.
    core().clearAnswers();
    const size_t updates = users->myBuddyUpdateCount();
    std::string error;
    ASSERT_TRUE(core().fireEvent("app-event", {"9", "0"}, error)) << error;
    runUntilIdle();
    EXPECT_EQ(users->myBuddyUpdateCount(), updates + 1);
    EXPECT_NE(avatar->image()->size(), ns::Size(48, 48));
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId({});
}

class GroupToastTest : public UnreadBadgesTest {
protected:
    void SetUp() override
    {
        UnreadBadgesTest::SetUp();
        if (HasFatalFailure())
            return;
        // Signed in to messaging: the core's callbacks reach the modules.
        fire("app-event", {"0", "0"});
        runFor(0.1);
        fire("im-buddy-group", {"c1", "type=500", "name=Design", "xmpp=g-custom"});
        fire("im-buddy-group", {"s1", "type=0", "name=Favorites", "xmpp=g-system"});
    }
    static KLContactsModule* contacts() { return uiMgr()->contactModule(); }
    // The core's result of this client's request req-1 (empty fields left out).
    void result(int action, const std::string& group, const std::string& members, int code = 0,
                const std::string& request = "req-1")
    {
        std::vector<std::string> words{"148", "action=" + std::to_string(action), "request=" + request,
                                       "result=" + std::to_string(code), "members=" + members, "max40=9"};
        words.push_back((action == 6 ? "target=" : "group=") + group);
        if (action == 6)
            words.push_back("source=g-system");
        fire("im-callback", words);
    }
    // The toasts shown since the last call, as "type text".
    static std::vector<std::string> takeToasts()
    {
        std::vector<std::string> out;
        KLToastCoordinator* toasts = mainMgr()->toastCoordinator();
        for (const auto& toast : toasts->toasts())
            out.push_back(std::to_string(toast->type()) + " " + toast->information());
        while (!toasts->toasts().empty())
            toasts->removeToast(toasts->toasts().front().get());
        return out;
    }
    static std::string fmt(const char* key, const ns::Value& a, const ns::Value& b = {})
    {
        return ns::str::format(KXBundleHelper::localizedString(key), ns::Array{a, b});
    }
};

TEST_F(GroupToastTest, GroupChangesOfTheUserShowToastsForCustomGroupsOnly)
{
    result(2, "g-system", "-");
    result(3, "g-missing", "-");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});

    result(2, "g-custom", "-");
    result(3, "g-custom", "-");
    // Creating reaches its text even for a group the core does not list yet.
    result(1, "g-new", "-");
    result(1, "g-new", "-", 5);
    EXPECT_EQ(takeToasts(), (std::vector<std::string>{
                                "0 " + fmt("LN_Renamed_to_43362", "Design"),
                                "0 " + fmt("LN_Deleted_Group_43362", "Design"),
                                "0 " + fmt("LN_Created_group_43362", ""),
                                "2 " + KXBundleHelper::localizedString("LN_Create_a_Contact_Group_Error_43362")}));

    // Changes the user did not start (notifications) show nothing.
    fire("im-callback", {"150", "2", "g-custom"});
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});
}

TEST_F(GroupToastTest, MemberChangesNameOneContactCountSeveralAndTellCopiesMovesAndLimits)
{
    core().messenger().contact("ann@xmpp.example").screenName = "Ann Lee";
    result(4, "g-custom", "ann@xmpp.example");
    result(4, "g-custom", "ann@xmpp.example,bo@xmpp.example,cy@xmpp.example");
    const std::optional<std::string> copy = contacts()->copyContactsToCustomBuddyGroup("g-custom", {"bo@xmpp.example"}, nullptr);
    ASSERT_TRUE(copy);
    result(4, "g-custom", "bo@xmpp.example", 0, *copy);
    result(5, "g-custom", "ann@xmpp.example");
    result(6, "g-custom", "ann@xmpp.example");
    result(4, "g-custom", "ann@xmpp.example", 40);
    EXPECT_EQ(takeToasts(), (std::vector<std::string>{
                                "0 " + fmt("LN_Added_%@_to_%@_43362", "Ann Lee", "Design"),
                                "0 " + fmt("LN_Added_%ld_Contacts_to_%@_43362", 3, "Design"),
                                "0 " + fmt("LN_Copied_to_43362", "Design"),
                                "0 " + fmt("LN_Removed_from_43362", "Design"),
                                "0 " + fmt("LN_Move_To_%@_43362", "Design"),
                                "2 " + fmt("LN_Maximum_Of_%ld_Contact_added_43362", 9)}));

    // An empty member list or a group that is not the user's own shows
    // nothing.
    result(4, "g-custom", "-");
    result(4, "g-system", "ann@xmpp.example");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});
}

TEST_F(GroupToastTest, AContactRequestReachesTheCountsThroughItsListener)
{
    KLNewCommonAPI::AccountSwitches switches;
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    contactRequests(2);
    fire("im-callback", {"31", "zed@xmpp.example"});
    EXPECT_EQ(contactsTab()->badgeValue(), 2);
    EXPECT_EQ(dockLabel(), "2");
}

} // namespace
} // namespace ptuitest
