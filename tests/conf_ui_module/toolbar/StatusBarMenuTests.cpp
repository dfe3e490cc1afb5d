// The meeting's icon in the menu bar and the menu it opens, clicked as a
// user clicks it over the simulated core: the main window's commands,
// reached through the common UI bridge, until the meeting is ready, then
// the meeting's own; each item's title and group as the meeting's state
// gives them, and what choosing it reaches.

#include "conf_ui_module/toolbar/ToolbarMenuFixture.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"
#include "participants/KXMuteAllWindowController.h"
#include "qa_poll/KLQAUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KLShortcuts.h"
#include "toolbar/KLStatusBarMenuMgr.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/ProcessInfo.h"
#include "ns/StatusBar.h"
#include "ns/StatusItem.h"
#include "ns/Window.h"
#include "rnx/AppContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace confuitest {
namespace statusbarmenutest {

using Rows = std::vector<std::string>;
using Pair = std::pair<int, int>;

// The main-window module's data object as the status menu meets it: its
// answers to the three queries, and the events it receives.
class PTBridgeData : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    void eventChangedWithType(int type, int subType, const ns::Value&) override { events.push_back({type, subType}); }
    ns::Value getEventValueForType(int type, int subType) override
    {
        auto found = answers.find({type, subType});
        return found == answers.end() ? ns::Value() : found->second;
    }
    void signedIn(bool on) { answers[{3, 3}] = ns::Value(on); }
    void callStatus(int status) { answers[{5, 13}] = ns::Value(int64_t(status)); }
    void directShare(int64_t word) { answers[{7, 13}] = ns::Value(word); }

    std::map<Pair, ns::Value> answers;
    std::vector<Pair> events;
};

// Notes the join-audio window's requests, which has no window of its own yet.
class StatusBarAudioInfoHeard : public KLAudioMgr {
public:
    void showAudioInfoWindow() override { ++infoWindows; }
    int infoWindows = 0;
};

class StatusBarMenuTest : public ToolbarMenuTest {
protected:
    void SetUp() override
    {
        ToolbarMenuTest::SetUp();
        pt_ = ns::make<PTBridgeData>();
        pt_->signedIn(true);
        pt_->callStatus(0);
        pt_->directShare(0);
        KLUIInterfaceBridge::sharedBridge()->setKlPTData(pt_);
    }
    void TearDown() override
    {
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        ToolbarMenuTest::TearDown();
    }

    KLStatusBarMenuMgr* mgr() const { return registry()->statusBarMenuMgr(); }
    static ns::StatusItem* icon()
    {
        auto items = ns::StatusBar::systemStatusBar().statusItems();
        return items.empty() ? nullptr : items.back().get();
    }
    // A menu's rows as the user reads them: the title, " [x]" when checked,
    // " (off)" when disabled, "  " before a submenu's items; "---" for a
    // separator.
    static Rows rowsOf(const std::vector<ns::MenuItem*>& items)
    {
        Rows out;
        for (ns::MenuItem* item : items) {
            if (item->isSeparatorItem()) {
                out.push_back("---");
                continue;
            }
            std::string row = (item->parentItem() ? "  " : "") + item->title();
            if (item->state() == ns::MenuItemState::On)
                row += " [x]";
            if (!item->isEnabled())
                row += " (off)";
            out.push_back(row);
        }
        return out;
    }
    // Clicks the icon; the menu that opens is read and, when `choose` names
    // a row, that row is chosen, else the menu is dismissed. `during` runs
    // while the menu is open.
    Rows click(const std::string& choose = {}, const std::function<void()>& during = {})
    {
        Rows rows;
        bool opened = false;
        ns::ModalResponder::Scope user([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
            if (request.kind != ns::ModalKind::Menu || opened)
                return std::nullopt;
            opened = true;
            rows = rowsOf(request.items);
            EXPECT_TRUE(mgr()->isMenuShowing());
            if (during)
                during();
            const Rows titles = rowsOf(request.items);
            for (size_t i = 0; i < titles.size(); ++i) {
                if (!choose.empty() && (titles[i] == choose || titles[i] == "  " + choose))
                    return int64_t(i);
            }
            EXPECT_TRUE(choose.empty()) << "no row " << choose;
            return ns::ModalResponder::kNoItem;
        });
        ns::StatusItem* item = icon();
        EXPECT_NE(item, nullptr);
        if (item)
            item->performClick();
        EXPECT_FALSE(mgr() && mgr()->isMenuShowing());
        runFor(0.01);
        return rows;
    }
    static bool has(const Rows& rows, const std::string& row)
    {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    }
    bool called(const std::string& name) const
    {
        const auto names = callNames();
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with(" " + name); });
    }
    size_t userCommands(int command)
    {
        size_t count = 0;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 16))
            count += call.description().find("UserCommand(" + std::to_string(command) + ",") != std::string::npos;
        return count;
    }
    // The core's monitor log has that line.
    bool monitored(const std::string& category, const std::string& line)
    {
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 37))
            if (call.arguments.size() == 2 && call.arguments[0].toString() == category &&
                call.arguments[1].toString() == line)
                return true;
        return false;
    }
    void host(bool on) { conf().user(kMe)->set(37, on ? 1 : 0); }
    void sending(bool on) { core().setAnswer("IRnxShareAPI", 0, 5, on ? 2 : 0); }
    void viewOnly(bool on) { core().setAnswer("IRnxConfMgrAPI", 0, 34, on ? 1 : 0); }
    void waitingRoom(bool on) { core().setAnswer("IRnxConfContext", 0, 117, on ? 1 : 0); }

    ns::Ref<PTBridgeData> pt_;
};

TEST_F(StatusBarMenuTest, TheIconFollowsItsSettingAndCarriesTheTemplateImage)
{
    struct Case {
        const char* name;
        int64_t minor;
        bool onItem;  // image and action on the item itself, else on its button
    };
    for (const Case& c : {Case{"10.9", 9, true}, Case{"10.15", 15, false}}) {
        SCOPED_TRACE(c.name);
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, c.minor, 0});
        startMeeting();
        ns::Ref<ns::StatusItem> item = ns::refOf(icon());
        ASSERT_NE(item, nullptr);
        ns::Ref<ns::Button> button = ns::refOf(item->button());
        EXPECT_TRUE(item->highlightMode());
        EXPECT_EQ(item->length(), ns::StatusItemLength::Variable);
        ASSERT_NE(item->image(), nullptr);
        EXPECT_EQ(item->image()->name(), KLStatusBarMenuMgr::kTrayImageName);
        EXPECT_TRUE(item->image()->isTemplate());
        EXPECT_EQ(item->target() == mgr(), c.onItem);
        EXPECT_EQ(button->target() == mgr(), !c.onItem);
        EXPECT_EQ(item->action().empty(), !c.onItem);
        // A click opens the menu either way.
        EXPECT_FALSE(click().empty());

        // The main window turns the setting off, then on again.
        auto* meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData().get();
        ASSERT_NE(meeting, nullptr);
        Rnx::CAppContextImp::GetImp()->SetBool(KXConfUIMgr::kShowIconInMenuBarKey, 0, kKXConfSettingSection);
        meeting->eventChangedWithType(6, 23, {});
        EXPECT_TRUE(ns::StatusBar::systemStatusBar().statusItems().empty());
        EXPECT_EQ(button->target(), nullptr);
        Rnx::CAppContextImp::GetImp()->SetBool(KXConfUIMgr::kShowIconInMenuBarKey, 1, kKXConfSettingSection);
        meeting->eventChangedWithType(6, 23, {});
        EXPECT_EQ(ns::StatusBar::systemStatusBar().statusItems().size(), 1u);
        terminate();
        EXPECT_TRUE(ns::StatusBar::systemStatusBar().statusItems().empty());
    }
}

TEST_F(StatusBarMenuTest, BeforeTheMeetingIsReadyTheMenuOffersTheMainWindowsCommands)
{
    struct Case {
        const char* name;
        bool signedIn;
        int call;
        int64_t directShare;
        bool onPremWithoutSchedule;
        Rows rows;
    };
    const std::string start = L("Start a meeting with video");
    const std::string startNoVideo = L("Start a meeting without video");
    const std::string join = L("Join a Meeting");
    const std::string schedule = L("Schedule");
    const std::string prefs = L("Preferences...");
    const std::string signIn = L("Sign In");
    const std::string signOut = L("LN_SignOut_NewIM");
    const std::string quit = L("Quit Kelo");
    const Case cases[] = {
        {"signed in", true, 0, 0, false,
         {start, startNoVideo, "---", join, schedule, "---", prefs, signOut, "---", quit}},
        {"signed out", false, 0, 0, false, {join, "---", prefs, signIn, "---", quit}},
        {"in a phone call", true, 2, 0, false, {schedule, "---", prefs, signOut, "---", quit}},
        {"signed out in a call", false, 1, 0, false, {prefs, signIn, "---", quit}},
        {"on premises without scheduling", true, 0, 0, true,
         {start, startNoVideo, "---", join, "---", prefs, signOut, "---", quit}},
        {"direct share available but busy", false, 0, 1, false,
         {join, L("Share screen") + " (off)", "---", prefs, signIn, "---", quit}},
        {"direct share possible", false, 0, 3, false, {join, L("Share screen"), "---", prefs, signIn, "---", quit}},
        {"direct share presented", false, 0, 7, false, {join, L("Stop share"), "---", prefs, signIn, "---", quit}},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pt_->signedIn(c.signedIn);
        pt_->callStatus(c.call);
        pt_->directShare(c.directShare);
        auto* context = Rnx::CAppContextImp::GetImp();
        context->SetGlobalString(Rnx::CStringT<char>(kOnPremVersionKey),
                                 Rnx::CStringT<char>(c.onPremWithoutSchedule ? "true" : "false"));
        context->SetGlobalString(Rnx::CStringT<char>(kOnPremFeatureValueKey),
                                 Rnx::CStringT<char>(c.onPremWithoutSchedule ? "1" : "0"));
        EXPECT_EQ(click(), c.rows);
    }
    // Anything but a number from the web-service query is no sign-in.
    pt_->answers[{3, 3}] = ns::Value("YES");
    pt_->callStatus(0);
    pt_->directShare(0);
    const Rows notSignedIn = click();
    ASSERT_FALSE(notSignedIn.empty());
    EXPECT_EQ(notSignedIn.front(), join);
    // Without the main-window module: signed out, no call, no direct share.
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(nullptr);
    EXPECT_EQ(click(), (Rows{join, "---", prefs, signIn, "---", quit}));
    click(quit);
    EXPECT_TRUE(pt_->events.empty());
}

TEST_F(StatusBarMenuTest, EachMainWindowItemGoesOverTheBridgeOnlyBeforeTheMeetingIsReady)
{
    pt_->directShare(3);
    struct Case {
        const char* title;
        bool signedIn;
        Pair sent;
        bool activates;
    };
    const Case cases[] = {
        {"Start a meeting with video", true, {5, 7}, false},
        {"Start a meeting without video", true, {5, 8}, false},
        {"Join a Meeting", true, {5, 9}, true},
        {"Schedule", true, {6, 0}, true},
        {"Share screen", true, {7, 0}, true},
        {"Sign In", false, {3, 4}, false},
        {"LN_SignOut_NewIM", true, {3, 5}, false},
        {"Quit Kelo", true, {4, 0}, false},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        pt_->signedIn(c.signedIn);
        pt_->events.clear();
        ns::Application::shared().deactivate();
        click(L(c.title));
        EXPECT_EQ(pt_->events, (std::vector<Pair>{c.sent}));
        EXPECT_EQ(ns::Application::shared().isActive(), c.activates);
    }
    // Preferences opens the main window's settings on the Audio page.
    NotificationLog settings({kNotiConfNotifyPTOpenSetting});
    click(L("Preferences..."));
    EXPECT_EQ(pages(settings), (std::vector<int>{1}));
    EXPECT_TRUE(ns::Application::shared().isActive());

    // Once ready, none of them is offered.
    meetingReady();
    runFor(0.01);
    pt_->signedIn(true);
    const Rows ready = click();
    for (const Case& c : cases)
        EXPECT_FALSE(has(ready, L(c.title))) << c.title;
    EXPECT_FALSE(has(ready, L("Sign In")));
    EXPECT_FALSE(has(ready, L("Preferences...")));
}

// Each item of the meeting's menu: absent before ready, where the main
// window's menu shows, then offered in the state that calls for it, and
// reaching its feature when chosen.
TEST_F(StatusBarMenuTest, EachMeetingItemIsOfferedOnceReadyAndReachesItsFeature)
{
    NotificationLog settings({kNotiConfNotifyPTOpenSetting});
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string title;
        std::function<bool()> reached;
        std::function<void()> tearDown;
    };
    StatusBarAudioInfoHeard* heard = nullptr;
    const auto nothing = [] {};
    const Case cases[] = {
        {"audio mutes me", [this] { myAudio(0, false); }, L("Mute Audio"), [this] { return called("MuteMyAudio"); },
         nothing},
        {"audio joins", [this] { myAudio(2, false); }, L("Join Audio"), [&] { return heard->infoWindows == 1; },
         nothing},
        {"video starts mine", [this] { conf().user(kMe)->set(16, ns::Value(ns::Array{ns::Value(1), ns::Value(0)})); },
         L("Start Video"), [this] { return called("StartMyVideo"); }, nothing},
        {"mute all asks first", [this] { host(true); }, L("Mute All"),
         [this] {
             KXMuteAllWindowController* confirm = registry()->alertManager()->muteAllAlert();
             return confirm && confirm->window()->isVisible() && userCommands(49) == 0;
         },
         [this] {
             if (KXMuteAllWindowController* confirm = registry()->alertManager()->muteAllAlert())
                 confirm->cancelButton()->performClick();
             host(false);
         }},
        {"unmute all", [this] { host(true); }, L("Unmute All"), [this] { return userCommands(50) == 1; },
         [this] { host(false); }},
        {"participants open", nothing, L("Participants") + " (2)",
         [this] { return main()->plistMgr()->isPlistViewShowing(); }, nothing},
        {"share offers the selection", nothing, L("LN_Share_21795"),
         [this] { return registry()->shareMgr()->isSelectShareWindowShowing(); }, nothing},
        {"pause my share", [this] { sending(true); }, L("Pause Share"), [this] { return called("PauseShare"); },
         [this] { sending(false); }},
        {"chat opens", nothing, L("Chat"), [this] { return registry()->chatMgr()->isChatShowing(); }, nothing},
        {"breakout rooms for their host",
         [this] {
             core().setAnswer("IRnxConfContext", 0, 198, 1);
             core().setAnswer("IRnxBOMgrAPI", 0, 10, true);
         },
         L("Breakout Rooms"),
         [this] {
             ns::Window* dialog = registry()->BOMgr()->mainDlg();
             return dialog && dialog->isVisible();
         },
         [this] {
             registry()->BOMgr()->hideAllDlg();
             core().setAnswer("IRnxBOMgrAPI", 0, 10, false);
         }},
        {"captions show the subtitles", [this] { core().setAnswer("IRnxConfContext", 0, 232, 1); },
         L("Closed Caption"),
         [this] { return registry()->closedCaptionMgr()->getCCLiveTranscriptWindowVisible(); },
         [this] {
             registry()->closedCaptionMgr()->closeCCLiveTranscriptWindow();
             core().setAnswer("IRnxConfContext", 0, 232, 0);
         }},
        {"invite a locked meeting says so", [this] { core().setAnswer("IRnxConfStatus", 0, 15, 1); }, L("Invite"),
         [this] { return registry()->alertManager()->normalAlert() != nullptr; },
         [this] { core().setAnswer("IRnxConfStatus", 0, 15, 0); }},
        {"record on this computer",
         [this] {
             core().setAnswer("IRnxRecordAPI", 0, 14, 1);
             core().setAnswer("IRnxRecordAPI", 0, 41, 1);
         },
         L("Record on this Computer"), [this] { return monitored("RecordUI", "startLocalRecording"); }, nothing},
        {"record to the cloud", nothing, L("Record to the Cloud"),
         [this] { return monitored("RecordUI", "start cloud record"); },
         [this] {
             core().setAnswer("IRnxRecordAPI", 0, 14, 0);
             core().setAnswer("IRnxRecordAPI", 0, 41, 0);
         }},
        {"attendee annotation lock", [this] { sending(true); }, L("Disable Attendee Annotation"),
         [this] { return called("SetAttendeeAnnotateLock"); }, [this] { sending(false); }},
        {"annotator names", [this] { sending(true); }, L("LN_Show_Names_of_Annotators_43616"),
         [this] { return called("SetShowAnnotatorName"); }, [this] { sending(false); }},
        {"stop my share",
         [this] {
             sending(true);
             registry()->sharingSendingController()->setUIState(KXConfSendingSharingController::kStartRequested);
         },
         L("Stop Share"),
         [this] {
             return called("LogClientAction") && registry()->sharingSendingController()->sharingSendStatus() ==
                                                     KXConfSendingSharingController::kStopRequested;
         },
         [this] { sending(false); }},
        {"audio options", nothing, L("Audio Options..."), [&] { return heard->infoWindows == 1; }, nothing},
        {"video settings", nothing, L("Video Settings..."), [&] { return pages(settings) == std::vector<int>{2}; },
         nothing},
        {"raise my hand as an attendee",
         [this] {
             viewOnly(true);
             core().setAnswer("IRnxConfStatus", 0, 27, 1);
         },
         L("Raise Hand"), [this] { return called("RaiseHand"); }, [this] { viewOnly(false); }},
        {"questions in a webinar",
         [this] {
             viewOnly(true);
             core().setAnswer("IRnxConfContext", 0, 63, 1);
         },
         L("Q&A"), [this] { return registry()->qaMgr()->isQAWindowVisible(); },
         [this] {
             viewOnly(false);
             core().setAnswer("IRnxConfContext", 0, 63, 0);
         }},
        {"speaker and microphone test in the waiting room", [this] { waitingRoom(true); },
         L("LN_Tets_Speaker_And_Mic_38961"), [&] { return pages(settings) == std::vector<int>{1}; },
         [this] { waitingRoom(false); }},
        // Last: leaving may end the meeting.
        {"leave asks for confirmation", nothing, L("Leave Meeting"),
         [this] {
             return monitored("MacClient", "leave meeting through dialog") &&
                    KXLeaveConfConfirmWindowController::sharedLeaveWindow() != nullptr;
         },
         nothing},
    };

    startMeeting();
    auto replaced = ns::make<StatusBarAudioInfoHeard>();
    heard = replaced.get();
    registry()->setAudioMgr(replaced);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("not ready: ") + c.name);
        c.setUp();
        const Rows rows = click();
        EXPECT_FALSE(has(rows, c.title)) << c.title;
        EXPECT_TRUE(has(rows, L("Join a Meeting")));
        c.tearDown();
    }
    meetingReady();
    runFor(0.01);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ready: ") + c.name);
        c.setUp();
        heard->infoWindows = 0;
        settings.clear();
        clearCalls();
        const Rows rows = click();
        EXPECT_TRUE(has(rows, c.title)) << c.title;
        click(c.title);
        EXPECT_TRUE(c.reached());
        c.tearDown();
    }
}

TEST_F(StatusBarMenuTest, TheMeetingMenuGroupsItsItemsByRoleAndShare)
{
    readyMeeting();
    myAudio(0, true);
    const std::string audio = L("Unmute Audio");
    const std::string video = L("Start Video");
    const std::string chat = L("Chat");
    const std::string invite = L("Invite");
    const std::string options = L("Audio Options...");
    const std::string videoSettings = L("Video Settings...");
    const std::string leave = L("Leave Meeting");
    const std::string participants = L("Participants") + " (2)";
    // A participant: Chat closes no group on its own, but Invite does.
    const std::string record = L("Record");
    EXPECT_EQ(click(), (Rows{audio, video, "---", participants, L("LN_Share_21795"), "---", chat, invite, "---",
                             record, "---", options, videoSettings, "---", leave}));
    // Chat off and in a breakout room: group 4 is empty, no separator.
    core().setAnswer("IRnxConfContext", 0, 80, 1);
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    EXPECT_EQ(click(), (Rows{audio, video, "---", participants, L("LN_Share_21795"), "---", record, "---", options,
                             videoSettings, "---", leave}));
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 0);
    core().setAnswer("IRnxConfContext", 0, 80, 0);

    // A host sending a share, 3 unread messages: mute all, the annotation
    // group and Stop share.
    host(true);
    sending(true);
    registry()->chatMgr()->setUnread(3);
    EXPECT_EQ(click(), (Rows{audio, video, "---", L("Mute All"), L("Unmute All"), "---",
                             L("Manage Participants") + " (2)", L("New Share"), L("Pause Share"), "---",
                             chat + " (3)", invite, "---", record, "---", L("Disable Attendee Annotation"),
                             L("LN_Show_Names_of_Annotators_43616"), "---", options, videoSettings, "---",
                             L("Stop Share"), "---", L("End Meeting")}));
    registry()->chatMgr()->setUnread(0);
    host(false);
    sending(false);

    // A direct share presented from the main window: Stop share instead of
    // Share, and it ends the direct share through the bridge.
    pt_->directShare(7);
    const Rows presenting = click();
    EXPECT_FALSE(has(presenting, L("LN_Share_21795")));
    ASSERT_TRUE(has(presenting, L("Stop Share")));
    pt_->events.clear();
    clearCalls();
    click(L("Stop Share"));
    EXPECT_EQ(pt_->events, (std::vector<Pair>{{7, 0}}));
    EXPECT_FALSE(called("StopShare"));
    pt_->directShare(0);

    // The waiting room and a view-only attendee get their short layouts.
    waitingRoom(true);
    EXPECT_EQ(click(), (Rows{L("LN_Tets_Speaker_And_Mic_38961"), "---", leave}));
    waitingRoom(false);
    viewOnly(true);
    core().setAnswer("IRnxConfContext", 0, 80, 1);
    EXPECT_EQ(click(), (Rows{L("Audio Settings"), "---", "---", leave}));
    core().setAnswer("IRnxConfStatus", 0, 27, 1);
    EXPECT_EQ(click(), (Rows{L("Audio Settings"), "---", L("Raise Hand"), "---", leave}));
    viewOnly(false);

    // Without my own record there is no menu to open.
    conf().setMyUserId(999);
    EXPECT_TRUE(click().empty());
}

TEST_F(StatusBarMenuTest, TitlesFollowTheMeeting)
{
    readyMeeting();
    // The title of the tagged item of the menu a click would open now.
    const auto title = [this](int64_t tag) {
        auto menu = mgr()->getMenuForMeeting();
        ns::MenuItem* item = menu ? menu->itemWithTag(tag) : nullptr;
        return item ? item->title() : std::string("(none)");
    };
    // Breakout rooms: the host counts the unassigned; others ask for help
    // inside a room and join from outside.
    core().setAnswer("IRnxConfContext", 0, 198, 1);
    core().setAnswer("IRnxBOMgrAPI", 0, 10, true);
    EXPECT_EQ(title(KLStatusBarMenuMgr::kTagBreakoutRooms), L("Breakout Rooms"));
    registry()->BOMgr()->setUnsignedAttendeeCount(4);
    EXPECT_EQ(title(KLStatusBarMenuMgr::kTagBreakoutRooms), L("Breakout Rooms") + " - " + L("Unassigned") + " (4)");
    core().setAnswer("IRnxBOMgrAPI", 0, 10, false);
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    EXPECT_EQ(title(KLStatusBarMenuMgr::kTagBreakoutRooms), L("Ask for Help"));
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 0);
    // A webinar counts panelists and attendees.
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    core().setAnswer("IRnxConfMgrAPI", 0, 93, 3);
    core().setAnswer("IRnxConfMgrAPI", 0, 95, 40);
    EXPECT_EQ(title(KLStatusBarMenuMgr::kTagParticipants), L("Participants") + " (43)");
    core().setAnswer("IRnxConfContext", 0, 63, 0);
    // My telephone audio, muted.
    myAudio(1, true);
    EXPECT_EQ(title(KLStatusBarMenuMgr::kTagAudio), L("Unmute Telephone"));
    // Recording locally without a cloud recording: the item stops it.
    core().setAnswer("IRnxRecordAPI", 0, 16, 1);
    EXPECT_EQ(title(KLStatusBarMenuMgr::kTagLocalRecord), L("Stop Recording"));
}

TEST_F(StatusBarMenuTest, CaptionsOfferTheTypistChoiceToAHostWithoutOne)
{
    readyMeeting();
    core().setAnswer("IRnxConfContext", 0, 232, 1);
    host(true);
    const Rows rows = click();
    const auto at = std::find(rows.begin(), rows.end(), L("Closed Caption"));
    ASSERT_NE(at, rows.end());
    ASSERT_LT(at + 2, rows.end());
    EXPECT_EQ(*(at + 1), "  " + L("Open Manage Participants"));
    EXPECT_EQ(*(at + 2), "  " + L("I will type"));
    click(L("Open Manage Participants"));
    EXPECT_TRUE(main()->plistMgr()->isPlistViewShowing());
    // Typing myself: I take the typist's role and the caption window opens.
    clearCalls();
    click(L("I will type"));
    EXPECT_EQ(userCommands(KLClosedCaptionMgr::kAssignCCEditorCommand), 1u);
    EXPECT_TRUE(registry()->closedCaptionMgr()->getCCWindowVisible());
    registry()->closedCaptionMgr()->closeCCWindow();
}

// The sound form of the menu's Mute All: the same confirmation as the
// Meeting menu's, never everybody muted at one click.
TEST_F(StatusBarMenuTest, MuteAllAsksForConfirmationBeforeMutingEveryone)
{
    readyMeeting();
    host(true);
    clearCalls();
    click(L("Mute All"));
    KXMuteAllWindowController* confirm = registry()->alertManager()->muteAllAlert();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->window()->isVisible());
    EXPECT_EQ(userCommands(49), 0u);
    confirm->okButton()->performClick();
    EXPECT_EQ(userCommands(49), 1u);
    // Cancelled, nothing is muted.
    clearCalls();
    click(L("Mute All"));
    registry()->alertManager()->muteAllAlert()->cancelButton()->performClick();
    EXPECT_EQ(userCommands(49), 0u);
}

// (5, 7) means "start a meeting with video" to the main window and "apply
// the global-shortcut setting again" to this module: each direction keeps
// its own meaning.
TEST_F(StatusBarMenuTest, PairFiveSevenStartsAMeetingThereAndReappliesShortcutsHere)
{
    readyMeeting();
    KLShortcuts* shortcuts = registry()->shortCutsMgr();
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(KLShortcuts::kGlobalShortcutsSettingKey, false);
    shortcuts->resetShortcutRegistration();
    ASSERT_TRUE(shortcuts->isPaused(true));
    // The setting is on, but nothing has applied it yet.
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(KLShortcuts::kGlobalShortcutsSettingKey, true);

    // Out to the main window: the meeting starts there, nothing changes here.
    pt_->events.clear();
    auto menu = mgr()->getMenuForPT();
    ns::MenuItem* start = menu->itemWithTag(KLStatusBarMenuMgr::kTagStartVideoMeeting);
    ASSERT_NE(start, nullptr);
    menu->performActionForItemAtIndex(menu->indexOfItem(start));
    EXPECT_EQ(pt_->events, (std::vector<Pair>{{5, 7}}));
    EXPECT_TRUE(shortcuts->isPaused(true));

    // In from the main window: the shortcuts follow the setting, and nothing
    // goes back out.
    pt_->events.clear();
    KLUIInterfaceBridge::sharedBridge()->klpMTData()->eventChangedWithType(5, 7, {});
    EXPECT_FALSE(shortcuts->isPaused(true));
    EXPECT_TRUE(pt_->events.empty());
}

TEST_F(StatusBarMenuTest, TheMainWindowClosesAnOpenMenuWithoutChoosing)
{
    readyMeeting();
    myAudio(0, false);
    for (int subType : {24, 25}) {
        SCOPED_TRACE(subType);
        clearCalls();
        // The user points at Mute Audio, but the main window closes the menu first.
        click(L("Mute Audio"), [subType] {
            KLUIInterfaceBridge::sharedBridge()->klpMTData()->eventChangedWithType(6, subType, {});
        });
        EXPECT_FALSE(called("MuteMyAudio"));
        EXPECT_EQ(mgr()->statusMenu(), nullptr);
    }
    // Leaving the meeting from the menu closes it for good: the icon goes.
    mgr()->cleanUp();
    EXPECT_TRUE(ns::StatusBar::systemStatusBar().statusItems().empty());
}

} // namespace statusbarmenutest
} // namespace confuitest
