// The floating meeting toolbar's More menu, its audio button with the
// microphone level, and its audio and video device menus, while I share,
// through the simulated core.
#include "conf_ui_module/share/ShareFixture.h"

#include "Audio/KLAudioMgr.h"
#include "av/CaptureDevice.h"
#include "chat/KXConfChatMgr.h"
#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "frame/entry/KLTimerMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitToolbarView.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KXConfDeviceMenus.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/ProcessInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace {

using FitStrip = KLFitToolbarView;
using FitMenuRows = std::vector<std::string>;

// Expected texts come from the same string bundle by key, so the comparisons follow whatever
// wording the bundle returns and don't fix one language.
std::string fitMenuText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

class FitToolbarMenusTest : public ShareTest {
protected:
    // The meeting has to be ready before the share starts, and time has to run before the strip is
    // looked up. The fatal assertion matters: when it fails here, the test body is skipped, so the
    // tests use strip() without a null check.
    void SetUp() override
    {
        ShareTest::SetUp();
        startReadyMeeting();
        registry()->sharingSendingController()->startShareWithWindowID(
            0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
        runFor(0.1);
        ASSERT_NE(strip(), nullptr);
        // The level animation and the phone call tip depend on a strip on screen. Tests that need
        // a hidden one call orderOut() themselves.
        toolbar()->orderFront();
    }
    // These getters walk from the share object each time and cache nothing, so a test never holds
    // a toolbar or strip from an earlier share.
    KLFitMgr* fit() const { return share()->getFitMgr(); }
    KLFitToolbarWindow* toolbar() const { return fit()->toolbarWindow(); }
    KLFitToolbarView* strip() const { return toolbar()->toolbarView(); }
    KLButton* button(int tag) const { return strip()->buttonWithTag(tag); }
    void answer(const std::string& words) { line("answer " + words); }

    // My audio: type 0 computer, 1 telephone, 2 none.
    void setMyAudio(int type, bool muted)
    {
        // The type is the first element and the mute flag the third: setMyAudio(1, true) stores
        // {1, 0, 1, 0}.
        conf().user(kMe)->set(15, ns::Value(ns::Array{ns::Value(type), ns::Value(0), ns::Value(muted ? 1 : 0),
                                                      ns::Value(0)}));
        // The audio interface gives the type too, so both sources must change together or the
        // strip could read two different states.
        core().setAnswer("IRnxAudioAPI", 0, 8, ns::Value(type));
    }
    struct FitDevice {
        const char* id;
        const char* name;
        bool selected;
    };
    // The list order is kept and nothing is filtered, so records with an empty id or name reach
    // the code under test. An empty list becomes an empty array, which is how a test says there is
    // no device.
    static ns::Value fitDevices(const std::vector<FitDevice>& list)
    {
        ns::Array out;
        for (const FitDevice& d : list)
            out.push_back(ns::Value(ns::Dict{{"id", ns::Value(d.id)}, {"name", ns::Value(d.name)},
                                             {"selected", ns::Value(d.selected)}}));
        return ns::Value(out);
    }
    // Each of these three setters replaces the whole list. A menu that is already open keeps its
    // rows; the new list shows in the next one built.
    void setMics(const std::vector<FitDevice>& list) { core().setAnswer("IRnxAudioAPI", 0, 27, fitDevices(list)); }
    void setSpeakers(const std::vector<FitDevice>& list) { core().setAnswer("IRnxAudioAPI", 0, 28, fitDevices(list)); }
    void setCameras(const std::vector<FitDevice>& list) { core().setAnswer("IRnxVideoAPI", 1, 36, fitDevices(list)); }

    // A menu as a user reads it: " [x]" checked, " (off)" disabled, "---" a
    // separator.
    static FitMenuRows menuRows(KLMenu* menu)
    {
        FitMenuRows out;
        // A missing menu gives the same empty result as a menu without items. Tests that must tell
        // them apart check the pointer first.
        if (!menu)
            return out;
        for (const auto& view : menu->itemArray()) {
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            // Views of other kinds are left out, so a row number need not equal the index in
            // itemArray().
            if (!item)
                continue;
            if (item->isSeperatorLine()) {
                out.push_back("---");
                continue;
            }
            std::string row = item->title();
            // Only the check mark picture counts as checked; other pictures, such as the one of
            // the chat item, leave no trace in the row. The marks are added in a fixed order, so a
            // checked and disabled item would read "Title [x] (off)".
            if (item->image() && item->image()->name() == "menu_check_mark")
                row += " [x]";
            if (!item->enable())
                row += " (off)";
            out.push_back(row);
        }
        return out;
    }
    // Finds the first item with exactly this title, so the second of two equal titles can't be
    // reached this way. The pointer belongs to the menu and must not be used after the menu is
    // gone.
    static KLMenuItem* menuItem(KLMenu* menu, const std::string& title)
    {
        // A null menu is searched as an empty list and gives null, like a title that isn't there.
        for (const auto& view : menu ? menu->itemArray() : std::vector<ns::Ref<ns::View>>{}) {
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            if (item && !item->isSeperatorLine() && item->title() == title)
                return item;
        }
        return nullptr;
    }
    // Builds a new menu on each call, so the rows show the state of that moment. The menu lives
    // until menuRows() has copied its strings.
    FitMenuRows moreRows() { return menuRows(strip()->getMoreControlsMenu().get()); }
};

TEST_F(FitToolbarMenusTest, TheMoreMenuGroupsItsItemsAndSeparatesThem)
{
    const std::string leave = fitMenuText("Leave Meeting");
    const std::string floating = fitMenuText("LN_Meeting_Fit_Hide_Floating_Meeting_Controls_63634");
    const std::string showFloating = fitMenuText("LN_Meeting_Fit_Show_Floating_Meeting_Controls_63634");
    const FitMenuRows full = moreRows();
    // Fatal, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.front(), fitMenuText("Chat"));
    EXPECT_EQ(full.back(), leave);
    for (size_t i = 1; i < full.size(); ++i)
        EXPECT_FALSE(full[i] == "---" && full[i - 1] == "---") << "two separators in a row at " << i;
    EXPECT_NE(full.front(), "---");

    // The chat item counts unread messages unless the chat shows.
    line("chat 7 0 0 Hello");
    line("chat 7 0 0 Are");
    line("chat 7 0 0 You");
    KXConfChatMgr* chat = registry()->chatMgr();
    ASSERT_EQ(chat->unread(), 3);
    // The reference is kept in a variable because chatItem points into this menu; a temporary
    // would leave it dangling.
    auto menu = strip()->getMoreControlsMenu();
    KLMenuItem* chatItem = menuItem(menu.get(), fitMenuText("Chat") + " (3)");
    ASSERT_NE(chatItem, nullptr);
    EXPECT_EQ(chatItem->image()->name(), "fit_menu_chat_unread");
    EXPECT_EQ(chatItem->titleField()->textColor()->hexString(), "#FD6209");

    // The host ends the meeting; breakout rooms name the unassigned.
    conf().user(kMe)->set(37, 1);
    EXPECT_EQ(moreRows().back(), fitMenuText("End Meeting"));
    conf().user(kMe)->set(37, 0);

    // With the meeting's own windows shared (normal mode), several sharing
    // at once and no annotation: only the floating-controls item is left.
    shareOwnWindows(true);
    // The last number is the answer: 3 stands for several sharers here, and 0 below for one.
    answer("IRnxShareAPI 0 4 3");
    const FitMenuRows shared = moreRows();
    ASSERT_EQ(shared.size(), 1u);
    // Either title will do, so the test doesn't depend on whether the floating controls are shown
    // at this point.
    EXPECT_TRUE(shared[0] == floating || shared[0] == showFloating) << shared[0];
    // One sharer at a time: the share options join in their own group.
    answer("IRnxShareAPI 0 4 0");
    const FitMenuRows options = moreRows();
    // The smallest menu that fits is one item, a separator and one share option. The size is
    // checked first because options[1] is read next.
    ASSERT_GE(options.size(), 3u);
    EXPECT_EQ(options[1], "---");
    EXPECT_EQ(options.back(), fitMenuText("Optimize for full-screen video clip"));
    shareOwnWindows(false);
}

TEST_F(FitToolbarMenusTest, MoreActionsReachTheirTargetsAndCloseTheMenu)
{
    // The click handler leaves its menu in moreControlMenu(), and that pointer going back to null
    // is the sign that a choice closed it.
    strip()->onMoreButtonClicked(nullptr);
    ASSERT_NE(strip()->moreControlMenu(), nullptr);
    KLMenuItem* clip = menuItem(strip()->moreControlMenu(), fitMenuText("Optimize for full-screen video clip"));
    ASSERT_NE(clip, nullptr);
    KXConfSendingSharingController* sending = registry()->sharingSendingController();
    // Has to be off beforehand, or the check after the click would prove nothing.
    ASSERT_FALSE(sending->isVideoShareEnabled());
    clip->performClick(clip);
    // Time runs before the result is read. From here on clip must not be used, as its menu has
    // been closed.
    runFor(0.05);
    EXPECT_EQ(strip()->moreControlMenu(), nullptr);
    // Turning the optimisation on turns computer sound on with it.
    EXPECT_TRUE(sending->isVideoShareEnabled());
    EXPECT_TRUE(registry()->audioMgr()->isAudioShareEnabled());

    // Live streaming: a channel without a name is not offered; going live
    // passes the key.
    conf().user(kMe)->set(37, 1);
    auto channel = [](const char* key, const char* name) {
        return ns::Value(ns::Array{ns::Value(key), ns::Value(name), ns::Value(""), ns::Value(0), ns::Value(0)});
    };
    // One complete channel, one without a name and one without a key. The first has to appear
    // exactly once, as "Live on" and its name.
    core().setAnswer("IRnxConfStatus", 0, 47,
                     ns::Value(ns::Array{channel("k1", "Example"), channel("k2", ""), channel("", "NoKey")}));
    const FitMenuRows rows = moreRows();
    const std::string liveOn = fitMenuText("Live on") + " Example";
    EXPECT_EQ(std::count(rows.begin(), rows.end(), liveOn), 1) << ::testing::PrintToString(rows);
    // Searched as part of each row, so the channel without a key would be found whatever text
    // stood around its name.
    for (const std::string& row : rows)
        EXPECT_EQ(row.find("NoKey"), std::string::npos);
}

TEST_F(FitToolbarMenusTest, TheAudioButtonShowsMyAudioAndItsBadges)
{
    struct Case {
        int type;
        bool muted;
        const char* title;
        const char* image;
        double minWidth;
    };
    // Mute and unmute are tried for both joined types, as the title stays the same but the picture
    // differs. Type 2 has one row, with its own wider button.
    for (const Case& c : {Case{0, true, "Unmute", "toolbar_unmute_voip_normal", 64},
                          Case{0, false, "Mute", "toolbar_mute_voip_normal", 64},
                          Case{1, true, "Unmute", "toolbar_unmute_tele_normal", 64},
                          Case{1, false, "Mute", "toolbar_mute_tele_normal", 64},
                          Case{2, false, "Join Audio", "toolbar_noaudio_normal", 84}}) {
        // The type is added because titles repeat: the trace reads "Unmute0" for computer audio
        // and "Unmute1" for telephone.
        SCOPED_TRACE(c.title + std::to_string(c.type));
        setMyAudio(c.type, c.muted);
        strip()->updateAudioButton();
        KLButton* audio = button(FitStrip::kTagAudio);
        EXPECT_EQ(audio->title(), fitMenuText(c.title));
        EXPECT_EQ(audio->image()->name(), c.image);
        EXPECT_GE(audio->frame().size.width, c.minWidth);
        // Not joined, the width is exactly 84; the other states have only a lower bound of 64.
        if (c.type == 2) {
            EXPECT_EQ(audio->frame().size.width, 84);
        }
    }

    // Computer audio: a microphone in trouble gives the "!" badge; without
    // the microphone permission the warning badge and its tip.
    setMyAudio(0, false);
    line("audio-set mic-status=1:Desk");
    strip()->updateAudioButton();
    EXPECT_EQ(button(FitStrip::kTagAudio)->badgeString(), "!");
    // Cleared first, so that the badge read next comes from the permission alone.
    line("audio-set mic-status=0");
    // The microphone permission exists from system 10.14 on.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 0});
    // The status is held for the whole process, not for this test, so the value found here is kept
    // and put back at the end.
    const auto permission = av::CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeAudio);
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, av::AuthorizationStatus::Denied);
    strip()->updateAudioButton();
    ASSERT_NE(button(FitStrip::kTagAudio)->badgeImage(), nullptr);
    EXPECT_EQ(button(FitStrip::kTagAudio)->badgeImage()->name(), "toolbar_warning_badge");
    EXPECT_EQ(button(FitStrip::kTagAudio)->toolTip(), fitMenuText("LN_Toolbar_Audio_Warning_Tooltip_57569"));
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, av::AuthorizationStatus::Authorized);
    strip()->updateAudioButton();
    EXPECT_EQ(button(FitStrip::kTagAudio)->badgeImage(), nullptr);
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, permission);
    ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
}

TEST_F(FitToolbarMenusTest, TheMicrophoneLevelAnimatesOnlyWhileITalkOverComputerAudio)
{
    setMyAudio(0, false);
    toolbar()->updateAudio();
    KLTimerMgr* clock = KLTimerMgr::shareTimer_0_1();
    ASSERT_TRUE(clock->isExistTimer(strip(), FitStrip::kAudioFlashTimerName));
    // Level 0 has no picture of its own and goes back to the plain mute picture. 10 comes last, so
    // the next step knows which picture has to stay.
    for (int level : {5, 0, 10}) {
        core().setAnswer("IRnxAudioAPI", 0, 10, level);
        // Long enough for at least one tick, which reads the new level.
        runFor(0.15);
        EXPECT_EQ(button(FitStrip::kTagAudio)->image()->name(),
                  level ? "toolbar_mic_active" + std::to_string(level) : std::string("toolbar_mute_voip_normal"));
    }
    // A level without a picture leaves the picture shown.
    core().setAnswer("IRnxAudioAPI", 0, 10, 99);
    runFor(0.15);
    EXPECT_EQ(button(FitStrip::kTagAudio)->image()->name(), "toolbar_mic_active10");

    // Muting stops it at the next update; the unmute picture stays.
    setMyAudio(0, true);
    toolbar()->updateAudio();
    EXPECT_FALSE(clock->isExistTimer(strip(), FitStrip::kAudioFlashTimerName));
    // A new level is offered after the stop; a timer still running would put its picture on the
    // button.
    core().setAnswer("IRnxAudioAPI", 0, 10, 4);
    runFor(0.15);
    EXPECT_EQ(button(FitStrip::kTagAudio)->image()->name(), "toolbar_unmute_voip_normal");

    // So does a hidden strip.
    setMyAudio(0, false);
    toolbar()->orderOut();
    toolbar()->updateAudio();
    EXPECT_FALSE(clock->isExistTimer(strip(), FitStrip::kAudioFlashTimerName));
}

TEST_F(FitToolbarMenusTest, TheAudioMenuListsUsableDevicesAndChoicesArePosted)
{
    // All three device notifications are recorded, so a count of one also shows that no other kind
    // of device was posted.
    NotificationLog posted({kNotiConfChangeMic, kNotiConfChangeSpeaker, kNotiConfChangeCamera});
    setMyAudio(0, false);
    // Only the first and last can be listed: the second has no id, and the third has no name
    // although it is marked selected.
    setMics({{"m1", "Desk Mic", true}, {"", "No Id", false}, {"m3", "", true}, {"hs-1", "Headset", false}});
    setSpeakers({{"s1", "Desk Speaker", true}});
    // These two answers decide the "Same as System" rows. With 0 for the microphone, the selected
    // Desk Mic has the check mark; with 1 for the speaker, "Same as System" has it, and Desk
    // Speaker stays unchecked although its record says selected.
    core().setAnswer("IRnxAudioAPI", 0, 38, 0);
    core().setAnswer("IRnxAudioAPI", 0, 39, 1);
    strip()->onAudioWizardButtonClicked(nullptr);
    KLMenu* menu = strip()->audioOptionMenu();
    ASSERT_NE(menu, nullptr);
    const FitMenuRows rows = menuRows(menu);
    const FitMenuRows head{fitMenuText("Select a Microphone") + " (off)", fitMenuText("Same as System"),
                           "Desk Mic [x]", "Headset", "---", fitMenuText("Select a Speaker") + " (off)",
                           fitMenuText("Same as System") + " [x]", "Desk Speaker", "---"};
    ASSERT_GE(rows.size(), head.size());
    // Only the leading rows are compared; between them and the last row the menu may hold others.
    EXPECT_EQ(FitMenuRows(rows.begin(), rows.begin() + long(head.size())), head);
    EXPECT_EQ(rows.back(), fitMenuText("LN_Audio_Settings_15291") + "...");
    EXPECT_EQ(button(FitStrip::kTagAudioMenu)->getDisplayBgColor() != nullptr, true);

    // Choosing the headset posts it; the arrow's background is cleared.
    KLMenuItem* headset = menuItem(menu, "Headset");
    ASSERT_NE(headset, nullptr);
    // The choice closes the menu at once, so menu and headset are not used again and the next step
    // opens a new one.
    headset->performClick(headset);
    EXPECT_EQ(strip()->audioOptionMenu(), nullptr);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.entries()[0].name, kNotiConfChangeMic);
    EXPECT_EQ(posted.entries()[0].userInfo,
              (ns::Dict{{kParamDeviceName, ns::Value("Headset")}, {kParamDeviceId, ns::Value("hs-1")}}));
    // "Same as System" posts no parameters.
    posted.clear();
    strip()->onAudioWizardButtonClicked(nullptr);
    // Taken by position because the title occurs twice: row 0 is the microphone heading and row 1
    // its "Same as System".
    auto* same = dynamic_cast<KLMenuItem*>(strip()->audioOptionMenu()->itemArray()[1].get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->tag(), 537);
    same->performClick(same);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted.entries()[0].userInfo.empty());

    // A view-only attendee who may not talk sees only the speakers.
    conf().user(kMe)->set(60, 1);
    conf().user(kMe)->set(61, 0);
    const FitMenuRows listener = menuRows(strip()->getAudioOptionMenu().get());
    ASSERT_FALSE(listener.empty());
    EXPECT_EQ(listener[0], fitMenuText("Select a Speaker") + " (off)");
    // Set back so that the next menu differs because of the audio type and not because of the
    // listener's limits.
    conf().user(kMe)->set(60, 0);

    // Not joined: no devices, the audio settings item last.
    setMyAudio(2, false);
    const FitMenuRows none = menuRows(strip()->getAudioOptionMenu().get());
    EXPECT_EQ(std::count(none.begin(), none.end(), "Desk Mic [x]"), 0);
    EXPECT_EQ(none.back(), fitMenuText("LN_Audio_Settings_15291") + "...");
}

TEST_F(FitToolbarMenusTest, JoinedByTelephoneTheArrowOpensTheJoinAudioWindow)
{
    setMyAudio(1, false);
    line("audio-join 1 phone");
    // The same handler opens the device menu for computer audio; by telephone it leaves no menu
    // behind and shows the window instead.
    strip()->onAudioWizardButtonClicked(nullptr);
    EXPECT_EQ(strip()->audioOptionMenu(), nullptr);
    EXPECT_TRUE(registry()->audioMgr()->isAudioInfoWindowVisible());
}

TEST_F(FitToolbarMenusTest, TheVideoMenuNumbersCamerasAndPostsTheChoice)
{
    NotificationLog posted({kNotiConfChangeCamera});
    setCameras({{"c1", "Desk Cam", false}, {"c2", "Room Cam", true}});
    // The arrow opens it as the user clicks it.
    KLButton* arrow = button(FitStrip::kTagVideoMenu);
    ASSERT_FALSE(arrow->isHidden());
    // Goes through the button itself, so its connection to the handler is tested as well.
    arrow->performClick(arrow);
    KLMenu* menu = strip()->videoOptionMenu();
    ASSERT_NE(menu, nullptr);
    const FitMenuRows rows = menuRows(menu);
    EXPECT_EQ(rows.back(), fitMenuText("Video Settings..."));
    KLMenuItem* room = menuItem(menu, "Room Cam");
    ASSERT_NE(room, nullptr);
    // Room Cam is second in the list and carries tag 102, while the settings item has a tag well
    // apart from it.
    EXPECT_EQ(room->tag(), 102);
    EXPECT_EQ(menuItem(menu, fitMenuText("Video Settings..."))->tag(), 517);
    // Room Cam is already the selected camera, and choosing it still posts.
    room->performClick(room);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.entries()[0].userInfo,
              (ns::Dict{{kParamDeviceName, ns::Value("Room Cam")}, {kParamDeviceId, ns::Value("c2")}}));
    EXPECT_EQ(strip()->videoOptionMenu(), nullptr);

    // No camera: no menu.
    setCameras({});
    // The result is null and not an empty menu, so callers have to check it before use.
    EXPECT_EQ(strip()->getVideoOptionMenu(), nullptr);
}

TEST_F(FitToolbarMenusTest, APhoneCallThatTakesTheAudioShowsItsTipOverTheAudioButton)
{
    KXConfToolbarTipsMgr* tips = main()->toolbarController()->tipsMgr();
    ASSERT_NE(tips, nullptr);
    setMyAudio(0, false);
    struct Case {
        const char* name;
        int disabled, computerOff;
        bool tip;
    };
    // The tip needs both answers to be 1. The first case shows it, so the second also proves that
    // a status change takes a visible tip away.
    for (const Case& c : {Case{"the call takes the audio", 1, 1, true}, Case{"audio stays in calls", 0, 1, false},
                          Case{"computer audio stays on", 1, 0, false}}) {
        core().setAnswer("IRnxConfContext", 0, 115, c.disabled);
        core().setAnswer("IRnxConfContext", 0, 116, c.computerOff);
        // The answers must be in place before this call, which is what makes the tip follow them.
        registry()->audioMgr()->onPTSIPStatusChanged();
        EXPECT_EQ(tips->isVisibleOfCannotJoinAudioTipInFitBar(), c.tip) << c.name;
    }
    // Hidden strip: no tip.
    core().setAnswer("IRnxConfContext", 0, 115, 1);
    core().setAnswer("IRnxConfContext", 0, 116, 1);
    toolbar()->orderOut();
    registry()->audioMgr()->onPTSIPStatusChanged();
    EXPECT_FALSE(tips->isVisibleOfCannotJoinAudioTipInFitBar());
}

TEST_F(FitToolbarMenusTest, DeviceRecordsWithoutNameOrIdAreLeftOutAndANullEntryStopsTheMenu)
{
    const RnxAudioDeviceInfo good{"m1", "Desk Mic", 1};
    const RnxAudioDeviceInfo noName{"m2", "", 0};
    const RnxAudioDeviceInfo noId{"", "Other", 0};
    // The good record stands between two incomplete ones, so reading must go on after a skipped
    // entry. Skipped records don't count as a failure: the call still returns true.
    const RnxAudioDeviceInfo* entries[] = {&noName, &good, &noId};
    const RnxAudioDeviceList list{3, entries};
    std::vector<confdevicemenus::Device> out;
    ASSERT_TRUE(confdevicemenus::readDevices(&list, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "Desk Mic");
    EXPECT_EQ(out[0].deviceId, "m1");
    // The good record comes before the null one, and out still holds the result of the first call.
    // Both must be gone afterwards, so a failed read leaves no partial list.
    const RnxAudioDeviceInfo* withNull[] = {&good, nullptr};
    const RnxAudioDeviceList broken{2, withNull};
    EXPECT_FALSE(confdevicemenus::readDevices(&broken, out));
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace confuitest
