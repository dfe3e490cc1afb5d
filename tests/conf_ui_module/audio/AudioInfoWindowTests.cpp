// The join-audio window as the audio manager opens it over the simulated
// core: its first tab, its pages and strip, its titles, its spinner, its
// closing rule and the outside provider's overlay.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioInfoWindowController.h"
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioTabItem.h"
#include "Audio/KLAudioTabView.h"
#include "Audio/KLCloseAudioWithoutJoinWindowController.h"
#include "alerts/KXAlertManager.h"

#include "KCommonUI/KLProgressIndicatorView.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Scripts the core's answers by interface and slot, lets the audio manager act on them, and reads
// the outcome from the join-audio window. A test first sets answers with defaults() and offers(),
// then triggers update(), meetingReady() or a showing, and only then looks at the page container,
// the tab strip, the title or the attached sheet; the answers have to be in place before the
// trigger. Tabs go by tag: 123 is dial-in, 124 computer audio, 125 call me, while 126 is the
// binding page, which has no tab of its own. Sheets and core events need runFor() before their
// effect is checked.
class AudioInfoWindowTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        // A fatal failure here keeps gtest from running the test body, so the tests use audio()
        // and info() without checking them again.
        ASSERT_NE(audio(), nullptr);
        ASSERT_NE(info(), nullptr);
    }
    KLAudioMgr* audio() const { return registry()->audioMgr(); }
    KLAudioInfoWindowController* info() const { return audio()->audioInfoWindowController(); }
    KLAudioTabView* strip() const { return info()->tabView(); }
    // The core's default page flags (computer, call in, call me).
    void defaults(bool computer, bool callIn, bool callMe)
    {
        core().setAnswer("IRnxAudioAPI", 0, 36, computer ? 1 : 0);
        core().setAnswer("IRnxAudioAPI", 0, 34, callIn ? 1 : 0);
        core().setAnswer("IRnxAudioAPI", 0, 35, callMe ? 1 : 0);
    }
    // What the meeting offers: computer audio, a call-in number, call me.
    void offers(bool voip, bool callIn, int calloutType)
    {
        // This slot answers whether computer audio is not supported, so the flag goes in inverted:
        // voip true is sent as 0.
        core().setAnswer("IRnxConfContext", 0, 61, voip ? 0 : 1);
        core().setAnswer("IRnxConfContext", 0, 3, callIn ? "+1 555 0100" : "");
        core().setAnswer("ICVMeetingItem", 0, 260, calloutType);
    }
    std::string shownPage() const
    {
        const auto& pages = info()->viewContainer()->subviews();
        // Exactly one page may sit in the container. With none or several the count is returned
        // instead, for example "2 pages", so a failed comparison tells what was there.
        return pages.size() == 1 ? pages[0]->identifier() : std::to_string(pages.size()) + " pages";
    }
    bool tabOn(int tag) const
    {
        KLAudioTabItem* item = strip()->getTabItemWithTag(tag);
        // A tab that is not in the strip counts as off, so a false answer alone does not prove
        // that the tab exists.
        return item && item->isOn();
    }
    std::string tabTitle(int tag) const
    {
        KLAudioTabItem* item = strip()->getTabItemWithTag(tag);
        return item ? item->title() : "(none)";
    }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
    // Counts calls since the recorder was last cleared, so a test that expects an exact number
    // clears it first.
    size_t callsTo(const char* interface, int slot) { return core().recorder().callsTo(interface, 0, slot).size(); }
};

TEST_F(AudioInfoWindowTest, TheFirstTabFollowsTheDefaultPageAndTheOffers)
{
    struct Case {
        const char* what;
        bool computer, callIn, callMe, voip, number;
        int calloutType;
        bool phoneUser;
        int tab;
    };
    // The default page wins only when the meeting offers it; otherwise the choice moves on. In the
    // third row dial-in is the default but there is no number, so call me, offered by call-out
    // type 2, gives 125. In the fifth row no default is set, yet another participant on the phone
    // together with a dial-in number gives 123; the sixth row takes the number away and falls back
    // to 124.
    const Case cases[] = {
        {"computer by default", true, false, false, true, true, 2, false, 124},
        {"computer by default but not offered, dial-in next", true, true, false, false, true, 0, false, 123},
        {"dial-in by default without a number: call me", false, true, true, true, false, 2, false, 125},
        {"no computer audio: the phone tab even without a number", false, false, false, false, false, 0, false, 123},
        {"a phone participant and dial-in", false, false, false, true, true, 0, true, 123},
        {"a phone participant without dial-in", false, false, false, true, false, 0, true, 124},
        {"nothing by default", false, false, false, true, true, 2, false, 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        defaults(c.computer, c.callIn, c.callMe);
        offers(c.voip, c.number, c.calloutType);
        // The first element of record 15 is the audio type: 1 makes Ann a phone participant, 2
        // leaves her without audio. It is written in every pass, so a phone user from one row does
        // not leak into the next.
        conf().user(kAnn)->set(15, ns::Array{c.phoneUser ? 1 : 2, 0, 0, 0});
        // The manager is asked directly and the window is never opened in this loop, because after
        // the first showing the answer becomes 0, as the next test checks.
        EXPECT_EQ(audio()->getDefaultTab(), c.tab);
    }
}

TEST_F(AudioInfoWindowTest, TheFirstShowingOpensOnTheDefaultTabAndLaterOnesKeepTheUsersTab)
{
    meetingReady();
    defaults(false, true, false);
    // Everything is offered, so the dial-in page can only come from the default flags.
    offers(true, true, 2);
    audio()->showAudioInfoWindow();
    ASSERT_TRUE(audio()->isAudioInfoWindowVisible());
    ns::Window* shown = info()->window();
    EXPECT_EQ(shown->className(), "KLAudioInfoWindow");
    EXPECT_EQ(shownPage(), "callIn");
    EXPECT_TRUE(tabOn(123));
    EXPECT_FALSE(tabOn(124));
    EXPECT_EQ(shown->frame(), KXConfHelper::sharedConfHelper()->calcWindowInitialRect(shown));
    // Once the window has been shown there is no default tab left to apply. This 0 is what lets
    // the later showing keep the user's choice.
    EXPECT_EQ(audio()->getDefaultTab(), 0);

    // The user picks Call Me; the core's defaults change; it opens there again.
    strip()->onTabItemClicked(strip()->getTabItemWithTag(125));
    EXPECT_EQ(shownPage(), "callOut");
    audio()->closeAudioInfoWindow();
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());
    // Computer audio is now both the default and on offer, so the window would open on 124 if the
    // defaults were consulted a second time.
    defaults(true, false, false);
    audio()->showAudioInfoWindow();
    EXPECT_EQ(shownPage(), "callOut");
    EXPECT_TRUE(tabOn(125));

    // Silent mode opens nothing.
    audio()->closeAudioInfoWindow();
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    audio()->showAudioInfoWindow();
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());
}

TEST_F(AudioInfoWindowTest, EachTagShowsItsPageAndSelectsItsTab)
{
    offers(true, true, 2);
    // The strip takes its tabs from the offers during update(); without this call the tabs
    // selected below might not be there.
    audio()->update();
    // The strip's tag and the controller's selected tab are checked apart because they can differ:
    // for 126 the strip reports 123 while getSelectedTab() answers 124.
    struct Case {
        int tag;
        const char* page;
        int stripTag;
        int selected;
    };
    const Case cases[] = {
        {123, "callIn", 123, 123},
        {124, "computerAudio", 124, 124},
        {125, "callOut", 125, 125},
        // The binding page has no tab: Dial In stays selected.
        {126, "telBind", 123, 124},
    };
    // The binding page has to stay the last row, since the reselecting step after the loop starts
    // from it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        info()->selecteAudioTabWithTag(c.tag);
        EXPECT_EQ(shownPage(), c.page);
        EXPECT_EQ(strip()->getSelectedTabTag(), c.stripTag);
        // Walks all three tabs so that the one selected before is seen to switch off, not just the
        // new one to switch on.
        for (int tag : {123, 124, 125})
            EXPECT_EQ(tabOn(tag), tag == c.stripTag) << tag;
        EXPECT_EQ(info()->getSelectedTab(), c.selected);
    }
    // Reopening after the binding page returns to Dial In.
    info()->reSelecteAudioTabIfNeed();
    EXPECT_EQ(shownPage(), "callIn");
    // An unknown tag leaves the page and switches every tab off.
    info()->selecteAudioTabWithTag(7);
    EXPECT_EQ(shownPage(), "callIn");
    // The strip keeps the tag it was given even though no tab carries it.
    EXPECT_EQ(strip()->getSelectedTabTag(), 7);
    EXPECT_FALSE(tabOn(123));
}

TEST_F(AudioInfoWindowTest, TabsFollowTheOffersAndTheirTitlesHowIJoined)
{
    // Call-out type 0 means call me is not offered, so its tab is missing altogether rather than
    // disabled. Type 1 in the next step is enough to bring it in.
    offers(true, true, 0);
    audio()->update();
    EXPECT_EQ(strip()->getTabItemWithTag(125), nullptr);
    offers(true, true, 1);
    audio()->update();
    ASSERT_NE(strip()->getTabItemWithTag(125), nullptr);

    // The audio type picks the connected tab: 0 marks computer audio and 1 a phone call. For a
    // phone call the call-out number decides between the two phone tabs, so type 1 with "+1 555
    // 0199" marks Call Me and leaves Dial In without the suffix.
    struct Case {
        int type;
        const char* callOutNumber;
        std::string dialIn, computer, callMe;
    };
    // While dial-in is not the connected way, its tab reads "Phone Call" in these rows; only the
    // connected row uses "Dial In".
    const std::string phoneCall = text("Phone Call");
    const std::string connected = " - " + text("Connected");
    const Case cases[] = {
        {2, "", phoneCall, text("Computer Audio"), text("Call Me")},
        {0, "", phoneCall, text("Computer Audio") + connected, text("Call Me")},
        {1, "", text("Dial In") + connected, text("Computer Audio"), text("Call Me")},
        {1, "+1 555 0199", phoneCall, text("Computer Audio"), text("Call Me") + connected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        core().setAnswer("IRnxAudioAPI", 0, 8, c.type);
        core().setAnswer("IRnxConfStatus", 0, 60, c.callOutNumber);
        audio()->update();
        EXPECT_EQ(tabTitle(123), c.dialIn);
        EXPECT_EQ(tabTitle(124), c.computer);
        EXPECT_EQ(tabTitle(125), c.callMe);
    }
    // Joined some other way: no connected title is set, and the pages put
    // their tabs' plain titles back.
    core().setAnswer("IRnxAudioAPI", 0, 8, 5);
    audio()->update();
    // The last row left this tab with the connected suffix, so the plain title shows that update()
    // took it off again.
    EXPECT_EQ(tabTitle(125), text("Call Me"));
    EXPECT_EQ(tabTitle(123), text("Dial In"));
}

TEST_F(AudioInfoWindowTest, TheTitleNamesTheOnlyOptionAtReady)
{
    EXPECT_EQ(info()->window()->title(), text(KLAudioInfoWindowController::kTitle));
    // The offers have to be set before meetingReady(), because the title is chosen from them at
    // that moment. With no call-in number and call-out type 0, computer audio is the only option
    // left.
    offers(true, false, 0);
    meetingReady();
    EXPECT_EQ(info()->window()->title(), "Join Audio");
}

TEST_F(AudioInfoWindowTest, TwoOptionsKeepTheTitle)
{
    // Computer audio and dial-in are both on offer, so no single option can name the window.
    offers(true, true, 0);
    meetingReady();
    EXPECT_EQ(info()->window()->title(), text(KLAudioInfoWindowController::kTitle));
}

TEST_F(AudioInfoWindowTest, TheSpinnerCoversTheWindowUntilTheExtendedInformationArrives)
{
    // While this answer is 1 the extended meeting information is still missing, and update() shows
    // the spinner instead of the tabs and pages.
    core().setAnswer("IRnxConfContext", 0, 45, 1);
    core().recorder().clear();
    audio()->update();
    ASSERT_NE(info()->loadingView(), nullptr);
    EXPECT_TRUE(info()->loadingView()->isShowing());
    EXPECT_TRUE(info()->tabView()->isHidden());
    EXPECT_TRUE(info()->viewContainer()->isHidden());
    // Each update() that finds the information missing sends one request, so the count grows with
    // the updates: 1 here, still 1 in state 2, then 2 once the state is back at 1.
    EXPECT_EQ(callsTo("IRnxConfMgrAPI", 17), 1u);
    // Outside conference states 1 and 4 nothing is asked.
    core().setAnswer("IRnxConfStatus", 0, 62, 2);
    audio()->update();
    EXPECT_EQ(callsTo("IRnxConfMgrAPI", 17), 1u);
    core().setAnswer("IRnxConfStatus", 0, 62, 1);
    audio()->update();
    EXPECT_EQ(callsTo("IRnxConfMgrAPI", 17), 2u);

    // Ready: the spinner goes and the ready steps run once (with computer
    // audio alone they name it in the title).
    offers(true, false, 0);
    // The offers are set before this answer turns to 0, because the next update() runs the ready
    // steps and reads them there.
    core().setAnswer("IRnxConfContext", 0, 45, 0);
    core().recorder().clear();
    audio()->update();
    // The spinner view is taken out of the window but the controller still holds it, so the check
    // is on its superview and not on a null pointer.
    EXPECT_EQ(info()->loadingView()->superview(), nullptr);
    EXPECT_FALSE(info()->tabView()->isHidden());
    EXPECT_EQ(info()->window()->title(), "Join Audio");
    // A title the controller would not choose serves as a marker. If the ready steps ran again on
    // the next update(), it would be replaced by "Join Audio".
    info()->window()->setTitle("Elsewhere");
    audio()->update();
    EXPECT_EQ(info()->window()->title(), "Elsewhere");
    EXPECT_EQ(callsTo("IRnxConfMgrAPI", 17), 0u);
}

TEST_F(AudioInfoWindowTest, TheAutomaticShowingAsksOnceBeforeClosingWithoutAudio)
{
    meetingReady();
    core().setAnswer("IRnxConfContext", 0, 246, 1);
    confUI({"8", "36", "0"});
    runFor(0.1);
    ASSERT_TRUE(audio()->isAudioInfoWindowVisible());
    // Showing by itself arms the warning. The flag is what makes the next close ask first.
    EXPECT_TRUE(info()->shouldShowNoAudioWarning());
    // Closing asks on the window itself.
    info()->window()->performClose();
    EXPECT_TRUE(audio()->isAudioInfoWindowVisible());
    // The first close attempt disarms the warning as it puts up the sheet, so a later close goes
    // through without asking again.
    EXPECT_FALSE(info()->shouldShowNoAudioWarning());
    KLCloseAudioWithoutJoinWindowController* sheet = registry()->alertManager()->closeAudioWithoutJoinAlert();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(info()->window()->attachedSheet(), sheet->window());
    EXPECT_EQ(sheet->window()->title(), "No Audio");
    EXPECT_EQ(sheet->contentTextField()->stringValue(),
              "You won't be able to hear other participants in the meeting, nor will they hear you.");
    EXPECT_EQ(sheet->informTextField()->stringValue(), "Do you want to continue without audio?");
    EXPECT_EQ(sheet->okButton()->title(), "Join Audio");
    EXPECT_EQ(sheet->cancelButton()->title(), "Continue");
    EXPECT_EQ(sheet->logoImageView()->image(), ns::Image::named("BrontelLogo"));
    // Join Audio: the sheet goes, the window stays in front and closes at the next ask.
    sheet->okButton()->performClick(nullptr);
    // Gives the sheet time to end before the window's attached sheet is read.
    runFor(0.1);
    EXPECT_EQ(info()->window()->attachedSheet(), nullptr);
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_TRUE(audio()->isAudioInfoWindowVisible());
    EXPECT_TRUE(info()->window()->isKeyWindow());
    // The flag was dropped at the first attempt, so this close succeeds although audio is still
    // not joined.
    info()->window()->performClose();
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());

    // Shown by itself again: Continue closes the sheet and the window, the same sheet serving.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_AutoShowAudioSelection", nullptr);
    ASSERT_TRUE(audio()->isAudioInfoWindowVisible());
    info()->window()->performClose();
    // The alert manager keeps one sheet controller and uses it again, which is why the pointer
    // taken earlier is still good for the clicks below.
    ASSERT_EQ(registry()->alertManager()->closeAudioWithoutJoinAlert(), sheet);
    ASSERT_EQ(info()->window()->attachedSheet(), sheet->window());
    sheet->cancelButton()->performClick(nullptr);
    runFor(0.1);
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());
    EXPECT_EQ(info()->window()->attachedSheet(), nullptr);

    // A host closes at once.
    conf().user(kMe)->set(37, 1);
    core().setAnswer("IRnxConfStatus", 0, 2, 1);
    // The same notification led to the sheet for a plain participant above; with the host record
    // set, closing goes straight through.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_AutoShowAudioSelection", nullptr);
    ASSERT_TRUE(audio()->isAudioInfoWindowVisible());
    info()->window()->performClose();
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());
    EXPECT_EQ(info()->window()->attachedSheet(), nullptr);
}

TEST_F(AudioInfoWindowTest, TheProvidersOverlayShowsItsTextAndIsNeverArmed)
{
    core().setAnswer("ICVMeetingItem", 0, 156, 1);
    core().setAnswer("ICVMeetingItem", 0, 157, "");
    // The overlay's answers are set first because the window decides on the overlay when the
    // meeting becomes ready.
    meetingReady();
    ASSERT_TRUE(info()->is3rdPartyTeleViewShowing());
    EXPECT_EQ(info()->thirdPartyTeleInfoView()->string(), text("No 3rd-party telephony info."));
    // Text handed over directly replaces what is shown; the meeting item's answer is not changed
    // for it.
    info()->update3rdPartyWithInfo(std::string("Dial 800 555 0100, code 4411#"));
    EXPECT_EQ(info()->thirdPartyTeleInfoView()->string(), "Dial 800 555 0100, code 4411#");
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_AutoShowAudioSelection", nullptr);
    EXPECT_TRUE(audio()->isAudioInfoWindowVisible());
    // The notification that arms the warning in the previous test shows the window here but leaves
    // it unarmed, so the close below needs no answer.
    EXPECT_FALSE(info()->shouldShowNoAudioWarning());
    info()->window()->performClose();
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());
}

TEST_F(AudioInfoWindowTest, JoiningByPhoneClosesTheWindowAndTheAudioButtonOpensIt)
{
    meetingReady();
    // Type 2 means my audio is not joined. In that state the audio button opens the window instead
    // of muting or unmuting.
    conf().user(kMe)->set(15, ns::Array{2, 0, 0, 0});
    audio()->onAudio();
    ASSERT_TRUE(audio()->isAudioInfoWindowVisible());
    std::string error;
    // fireEvent() reports failure through its result and fills in the error text, so a rejected
    // event stops the test here and not at the visibility check.
    ASSERT_TRUE(core().fireEvent("audio-join", {"1", "phone"}, error)) << error;
    runFor(0.1);
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());
}

} // namespace
} // namespace confuitest
