// The meeting options menu under the Home tab's New Meeting arrow, popped
// through the real button against the simulated core: its items for a user
// with and without a personal meeting ID, the PMI switch when the web
// enforces it, the video switch following the PMI meeting's host video,
// the notifications each switch posts, and the PMI entry's width.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "home/KLHomeButton.h"
#include "home/KLHomeMgr.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "home/KLMettingPreferenceMenu.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/KLMainTabsMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "StringExtensions.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Bundle.h"
#include "ns/Image.h"
#include "ns/MenuItem.h"
#include "simcore/SimMeetingItem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// These names are the keys under which the simulated core files recorded calls and canned answers.
// calls() counts calls to the first in group 0 by slot, while the enforced-PMI test overrides one
// answer of the second.
constexpr const char* kOptionsMeetings = simcore::SimMeetingHelper::kInterface;
constexpr const char* kOptionsProfile = "ISCVPTUserProfile";

// Fixture for the options menu. A test signs in through openHome(), pops the menu with
// popOptions() and compares what shown() makes of it. Choices are then checked from three sides:
// the stored setting, the recorded core calls and the posted notifications.
class MeetingOptionsMenuTest : public MainWindowTest {
protected:
    // Signs in and shows Home; prepare runs before sign-in.
    KLHomeMgr* openHome(const std::function<void()>& prepare = {})
    {
        // An empty std::function tests false, so tests without preparation skip this. The test
        // without a personal meeting uses it to remove that meeting before the module signs in.
        if (prepare)
            prepare();
        // gtest's ASSERT macros need a function returning void, so a failed sign-in is reported as
        // null and each caller asserts on the result.
        if (!signIn())
            return nullptr;
        KLHomeMgr* home = mainMgr()->mainTabsMgr()->homeMgr();
        mainMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(home);
        runUntilIdle();
        return home;
    }
    simcore::SimMeetingHelper& helper() { return core().meetingHelper(); }
    simcore::SimMeetingItem* personalMeeting()
    {
        // The first meeting with a nonzero personalMeetingID wins. The pointer stays owned by the
        // helper's list, so it is good only while that entry remains there; null means that no
        // such meeting exists.
        for (const auto& meeting : helper().meetings())
            if (meeting->personalMeetingID)
                return meeting.get();
        return nullptr;
    }
    KLMettingPreferenceMenu* popOptions(KLHomeMgr* home)
    {
        // The click goes through the real button, and the menu is then looked up rather than
        // returned by the click. Tests take the pointer anew after each popup instead of keeping
        // the earlier one.
        home->meetingSettingTextButton()->performClick();
        runUntilIdle();
        return KLMettingPreferenceMenu::existingMenu();
    }
    // What the menu shows: "video", "-", "pmi", then the PMI entry's title
    // with its submenu's titles.
    static std::vector<std::string> shown(KLMettingPreferenceMenu* menu)
    {
        std::vector<std::string> rows;
        // Switch rows are told apart by the identity of their view, since their text belongs to
        // the check button and not to the menu item. Anything that is neither separator nor switch
        // is listed by its title.
        for (const auto& item : menu->itemArray()) {
            if (item->isSeparatorItem())
                rows.push_back("-");
            else if (item->view() == menu->checkWithVideo())
                rows.push_back("video");
            else if (item->view() == menu->checkUsePMI())
                rows.push_back("pmi");
            else
                rows.push_back(item->title());
            // Submenu titles follow their parent directly, indented by two spaces, so one vector
            // comparison covers both levels and their order.
            if (ns::Menu* sub = item->submenu())
                for (const auto& subItem : sub->itemArray())
                    rows.push_back("  " + subItem->title());
        }
        return rows;
    }
    // The count runs from the last recorder clear, so a test must clear the recorder just before
    // the clicks it wants to count.
    size_t calls(int slot) { return core().recorder().callsTo(kOptionsMeetings, 0, slot).size(); }
    static std::string imageName(const ns::Button* button)
    {
        // A missing button or image gives an empty name, which makes the comparison fail instead
        // of crashing the test.
        ns::Ref<ns::Image> image = button ? button->image() : nullptr;
        return image ? image->name() : std::string();
    }
};

TEST_F(MeetingOptionsMenuTest, WithoutAPersonalMeetingIDOnlyTheTwoSwitchesShow)
{
    KLHomeMgr* home = openHome([this] {
        // The list is taken by reference and shortened with erase and remove_if, so the core
        // itself has no personal meeting left when the module signs in.
        auto& meetings = helper().meetings();
        meetings.erase(std::remove_if(meetings.begin(), meetings.end(),
                                      [](const auto& each) { return each->personalMeetingID; }),
                       meetings.end());
    });
    ASSERT_NE(home, nullptr);
    KLMettingPreferenceMenu* menu = popOptions(home);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->shown());
    // Without the personal meeting there is no fourth row, and no separator is left behind after
    // the PMI switch either.
    EXPECT_EQ(shown(menu), (std::vector<std::string>{"video", "-", "pmi"}));
    EXPECT_EQ(menu->checkWithVideo()->title(), "Start with video");
    EXPECT_EQ(menu->checkUsePMI()->title(), "Use my personal meeting ID (PMI)");
    EXPECT_EQ(menu->checkWithVideo()->frame().size.height, KLMettingPreferenceMenu::kSwitchHeight);
    // Each switch sits 16 points in from its row's edges.
    EXPECT_EQ(menu->checkWithVideo()->frame().origin.x, 16);
    // The left inset of 16, the switch and the same 16 on the right add up to the window's width,
    // so the switch fills its row.
    EXPECT_EQ(ns::maxX(menu->checkWithVideo()->frame()) + 16, menu->window()->frame().size.width);
    menu->close();
}

TEST_F(MeetingOptionsMenuTest, ThePersonalMeetingEntryOffersItsThreeActions)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    simcore::SimMeetingItem* pmi = personalMeeting();
    ASSERT_NE(pmi, nullptr);
    std::vector<std::string> missing;
    // The handler captures the local vector by reference. It is removed right after the popup,
    // before the next ASSERT can return early and leave a handler pointing at a dead vector.
    ns::Bundle::setMissingKeyHandler([&](const std::string& key, const std::string&) { missing.push_back(key); });
    KLMettingPreferenceMenu* menu = popOptions(home);
    ns::Bundle::setMissingKeyHandler(nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(missing, std::vector<std::string>{}) << "the number is no missing key";
    const std::string number = std::to_string(pmi->meetingNumber);
    const std::string formatted = ext::formatMeetingNumber(number);
    EXPECT_EQ(shown(menu), (std::vector<std::string>{"video", "-", "pmi", formatted, "  Copy ID",
                                                     "  Copy Invitation", "  PMI Settings"}));
    ASSERT_FALSE(menu->itemArray().empty());
    // The personal meeting's entry is the last top-level item. The emptiness check above matters
    // because back() on an empty array is undefined.
    ns::MenuItem* entry = menu->itemArray().back().get();
    auto* hentry = dynamic_cast<KLHMenuItem*>(entry);
    ASSERT_NE(hentry, nullptr);
    EXPECT_EQ(hentry->minimumWidth(),
              KLMettingPreferenceMenu::pmiEntryMinimumWidth(menu->checkWithVideo()->intrinsicContentSize().width,
                                                            menu->checkUsePMI()->intrinsicContentSize().width));
    EXPECT_GE(menu->window()->frame().size.width, hentry->minimumWidth());
    ASSERT_FALSE(entry->submenu()->itemArray().empty());
    auto* copyID = dynamic_cast<KLHMenuItem*>(entry->submenu()->itemArray().front().get());
    ASSERT_NE(copyID, nullptr);
    EXPECT_EQ(copyID->minimumWidth(), KLMettingPreferenceMenu::kCopyIDLeastWidth);

    // The three sub-items reach the helper: copy the ID, copy the invitation, edit.
    const size_t index = menu->itemArray().size() - 1;
    core().recorder().clear();
    menu->chooseItemAtIndex(int64_t(index));
    ASSERT_NE(menu->openSubmenu(), nullptr);
    menu->openSubmenu()->chooseItemAtIndex(0);
    runUntilIdle();
    // Choosing in the submenu closes the parent menu as well, which is why the next choice has to
    // start from a fresh popup.
    EXPECT_FALSE(menu->shown());
    menu = popOptions(home);
    menu->chooseItemAtIndex(int64_t(index));
    menu->openSubmenu()->chooseItemAtIndex(2);
    runUntilIdle();
    EXPECT_NE(mainMgr()->masterWindow()->alertView(), nullptr) << "the PMI opens for editing";
}

TEST_F(MeetingOptionsMenuTest, ThePMIEntryIsAsWideAsTheWiderSwitchAndItsPaddingAtLeast230)
{
    struct Case {
        double video, pmi, least;
    };
    // The numbers fit the wider switch plus 32, with a floor of 230: 180 + 32 = 212 is raised to
    // 230, 220 + 32 gives 252, and 198 and 199 sit on either side of the floor with 230 and 231.
    // Each pair is also passed swapped, as the order of the switches must not matter.
    for (const Case& c : {Case{150, 180, 230}, Case{220, 210, 252}, Case{198, 0, 230}, Case{199, 0, 231}}) {
        SCOPED_TRACE(c.video);
        EXPECT_EQ(KLMettingPreferenceMenu::pmiEntryMinimumWidth(c.video, c.pmi), c.least);
        EXPECT_EQ(KLMettingPreferenceMenu::pmiEntryMinimumWidth(c.pmi, c.video), c.least);
    }
}

TEST_F(MeetingOptionsMenuTest, TheWebEnforcedPMIIsCheckedAndCannotBeChanged)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    KLMettingPreferenceMenu* menu = popOptions(home);
    EXPECT_TRUE(menu->checkUsePMI()->isEnabled());
    EXPECT_EQ(menu->checkUsePMI()->state(), 0) << "the user's own setting is off";
    menu->close();

    // The answer changes between two popups, so the second one has to read it again. The switch
    // then shows on although the user's own setting is still off.
    core().setAnswer(kOptionsProfile, 0, 79, ns::Value(int64_t{1}));
    menu = popOptions(home);
    EXPECT_FALSE(menu->checkUsePMI()->isEnabled());
    EXPECT_EQ(menu->checkUsePMI()->state(), 1);
    menu->close();
}

TEST_F(MeetingOptionsMenuTest, TheSwitchesStoreTheirSettingsAndPostTheirNotifications)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    simcore::SimMeetingItem* pmi = personalMeeting();
    ASSERT_NE(pmi, nullptr);
    recordNotifications({kIM_StartMeetWithVideoUpdate, kNoti_Always_Use_PMI_Updated});
    // Setting the default can itself post a notification. Running until idle and then clearing
    // posted keeps that out of the exact comparisons below.
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(true);
    runUntilIdle();
    posted.clear();
    KLMettingPreferenceMenu* menu = popOptions(home);
    EXPECT_EQ(menu->delegate(), home);
    EXPECT_EQ(menu->checkWithVideo()->state(), 1);

    // The video switch: the default, its notification and the New Meeting face.
    menu->checkWithVideo()->performClick();
    runUntilIdle();
    EXPECT_FALSE(KLStartMeetingHelper::defaultMeetStartWithVideo());
    EXPECT_EQ(posted, std::vector<std::string>{kIM_StartMeetWithVideoUpdate});
    EXPECT_EQ(imageName(home->startMeetingButton()), "NewUI_Video off");
    // The second click brings video back on, which the PMI steps rely on when they expect the
    // default to be still true.
    menu->checkWithVideo()->performClick();
    runUntilIdle();
    EXPECT_EQ(imageName(home->startMeetingButton()), "NewUI_Video on");

    // The PMI switch on, the PMI meeting's host video on and the video
    // switch on: only the setting and its notification, posted once for
    // two quick changes.
    posted.clear();
    core().recorder().clear();
    // The setting starts off, so three clicks go on, off, on and end on. Each click reaches the
    // core, giving three calls to slot 38, while the notification is posted once after the run
    // loop settles.
    menu->checkUsePMI()->performClick();
    menu->checkUsePMI()->performClick();
    menu->checkUsePMI()->performClick();
    runUntilIdle();
    EXPECT_EQ(calls(38), 3u);
    EXPECT_TRUE(KXPTUtilHelper::sharedHelper()->shouldAlwaysUsePMI4Meeting());
    EXPECT_EQ(posted, std::vector<std::string>{kNoti_Always_Use_PMI_Updated});
    EXPECT_TRUE(KLStartMeetingHelper::defaultMeetStartWithVideo());

    // Off never touches the video switch.
    posted.clear();
    menu->checkUsePMI()->performClick();
    runUntilIdle();
    EXPECT_FALSE(KXPTUtilHelper::sharedHelper()->shouldAlwaysUsePMI4Meeting());
    EXPECT_EQ(menu->checkWithVideo()->state(), 1);

    // The PMI meeting turns host video off: turning the switch on pulls the
    // video switch off, stores it and changes the New Meeting face.
    pmi->numbers[82] = 1;
    // The change to the simulated meeting reaches the module's own item through the announcement.
    // The ASSERT below confirms that hostVideoOff has arrived, without which the following click
    // would prove nothing.
    helper().announceMeetingList();
    runUntilIdle();
    ASSERT_TRUE(KLMeetingListHelper::sharedHelper()->PMIItem()->hostVideoOff);
    posted.clear();
    menu->checkUsePMI()->performClick();
    runUntilIdle();
    EXPECT_EQ(menu->checkWithVideo()->state(), 0);
    EXPECT_FALSE(KLStartMeetingHelper::defaultMeetStartWithVideo());
    EXPECT_EQ(imageName(home->startMeetingButton()), "NewUI_Video off");
    // Two different notifications are expected here, so each is counted by name and their order is
    // left open.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), kIM_StartMeetWithVideoUpdate), 1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), kNoti_Always_Use_PMI_Updated), 1);

    // The next popup shows the stored choices.
    menu->close();
    menu = popOptions(home);
    EXPECT_EQ(menu->checkWithVideo()->state(), 0);
    EXPECT_EQ(menu->checkUsePMI()->state(), 1);
    menu->close();
}

} // namespace
} // namespace ptuitest
