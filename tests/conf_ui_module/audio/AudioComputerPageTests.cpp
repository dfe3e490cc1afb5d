// The join-audio window's Computer Audio page and tab strip over the
// simulated core: the join button by my audio type, the device warning and
// its link, automatic joining, the already-joined button, the echo notice,
// the join tip, the strip's widths and keys, and the Dial In page's rows.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioBgView.h"
#include "Audio/KLAudioCallInCountryButton.h"
#include "Audio/KLAudioInfoWindowController.h"
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioTabItem.h"
#include "Audio/KLAudioTabView.h"
#include "Audio/KLCallMeHistoryMenuItemView.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLHyperLinkTextFieldExtend.h"
#include "KCommonUI/KLImageView.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Each test runs in a started meeting over a simulated core. A test changes what the core answers
// or fires a core event, makes the audio manager update or open its window, and then reads the
// window's views. Setting an answer redraws nothing by itself, so an expectation placed before the
// update or opening would read the previous state.
class AudioComputerPageTest : public MeetingUITest {
protected:
    // The base fixture has to be up before the meeting is started, and the window controller is
    // reached through the meeting's audio manager. If the assertion fails, gtest skips the test
    // body, so the tests use info() without checking it again.
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        meetingReady();
        ASSERT_NE(info(), nullptr);
        offerAll();
    }
    KLAudioMgr* audio() const { return registry()->audioMgr(); }
    KLAudioInfoWindowController* info() const { return audio()->audioInfoWindowController(); }
    KLAudioTabView* strip() const { return info()->tabView(); }
    KLButton* joinButton() const { return info()->computerAudioButton(); }
    // These answers are set after the controller exists, so a test sees their effect with its next
    // update or opening of the window.
    void offerAll()
    {
        core().setAnswer("IRnxConfContext", 0, 61, 0);
        core().setAnswer("IRnxConfContext", 0, 3, "+1 555 0100");
        core().setAnswer("ICVMeetingItem", 0, 260, 2);
    }
    // The tests pass 0 for being on computer audio, 2 for not having joined and 1 for the
    // disconnected state. Call it before the update or opening that should read it.
    void audioType(int type) { core().setAnswer("IRnxAudioAPI", 0, 8, type); }
    // The field is one "name=value" word, with a device name after a colon where one is needed, as
    // in "mic-status=3:USB Mic". A failed assertion leaves only this helper; the calling test runs
    // on with the failure recorded.
    void audioSet(const std::string& field)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("audio-set", {field}, error)) << error;
    }
    // Opens the window on the Computer Audio page.
    void openOnComputerAudio()
    {
        audio()->showAudioInfoWithTag(KLAudioInfoWindowController::kTabComputerAudio);
        ASSERT_TRUE(audio()->isAudioInfoWindowVisible());
    }
    KXConfToolbarTipsMgr* tips() const { return main()->toolbarController()->tipsMgr(); }
    // Looked up afresh at each call, because the tip can go away between two steps. A tip that is
    // merely hidden is still returned; null means that there is none.
    KLTipWindow* joinTip() const
    {
        return tips()->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipJoinComputerAudio);
    }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
    // Counts what the recorder has gathered since its last clear(), so a test interested in one
    // action clears it just before that action.
    size_t callsTo(const char* interface, int slot) { return core().recorder().callsTo(interface, 0, slot).size(); }
};

// The rows run on one button without resetting it, so each row also shows that the title, style
// and enabling of the row before are replaced. A phone call changes the enabling alone: type 0
// keeps its leave title and style 3 with and without one.
TEST_F(AudioComputerPageTest, TheJoinButtonFollowsMyAudioTypeAndAPhoneCall)
{
    struct Case {
        int type;
        bool sipCall;
        const char* title;
        int style;
        bool enabled;
    };
    const Case cases[] = {
        {2, false, "LN_Join_With_Computer_Audio_38961", 0, true},
        {0, false, "Leave Computer Audio", 3, true},
        {1, false, "Disconnected", 2, false},
        // The main window's phone call disables it whatever the type.
        {2, true, "LN_Join_With_Computer_Audio_38961", 0, false},
        {0, true, "Leave Computer Audio", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.sipCall ? " in a phone call" : ""));
        audioType(c.type);
        // Written in both directions, so a row without a phone call does not depend on what an
        // earlier row answered.
        core().setAnswer("IRnxConfContext", 0, 115, c.sipCall ? 1 : 0);
        audio()->update();
        EXPECT_EQ(joinButton()->title(), text(c.title));
        EXPECT_EQ(joinButton()->colorStyle(), c.style);
        EXPECT_EQ(joinButton()->isEnabled(), c.enabled);
        EXPECT_EQ(joinButton()->borderWidth(), 1.0);
        // At least one of the two must be showing. Which one depends on the device state, and the
        // next test pins that down.
        EXPECT_FALSE(info()->warningTextField()->isHidden() && info()->testComputerAudioButton()->isHidden());
    }
    // A long title is held to the page; a short one still gets 300 points.
    EXPECT_GE(joinButton()->frame().size.width, 300);
    // Measured in the state left by the last row, which is the leave title during a phone call.
    EXPECT_LE(joinButton()->frame().size.width, info()->computerAudioView()->frame().size.width);
    const ns::Rect join = joinButton()->frame();
    const ns::Rect test = info()->testComputerAudioButton()->frame();
    // The two buttons share a centre and not a left edge. A join button 300 wide at x 130 has its
    // centre at 280, so a test button 185 wide would start at 187.5; such halves are why the
    // comparison allows for rounding.
    EXPECT_DOUBLE_EQ(test.origin.x + test.size.width / 2, join.origin.x + join.size.width / 2);
    EXPECT_GE(test.size.width, 185);
}

TEST_F(AudioComputerPageTest, ADeviceWarningReplacesTheTestButtonWithItsLink)
{
    struct Case {
        const char* what;
        int type;
        const char* mic;
        const char* image;
        double border;
        int style;
    };
    // The first and third rows differ only in the audio type, so their different border and style
    // come from having joined and not from the microphone.
    const Case cases[] = {
        {"a failing microphone, not joined", 2, "mic-status=4", "audio_warning_red", 2.0, 1},
        {"a switched microphone, not joined", 2, "mic-status=3:USB Mic", "audio_warning_orange", 2.0, 1},
        {"a failing microphone on computer audio", 0, "mic-status=4", "audio_warning_red", 1.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audioType(c.type);
        audioSet(c.mic);
        audio()->update();
        KLHyperLinkTextFieldExtend* warning = info()->warningTextField();
        EXPECT_FALSE(warning->isHidden());
        EXPECT_FALSE(info()->warningImageView()->isHidden());
        // The image is dereferenced on the next line, so a missing one has to end the test here.
        ASSERT_NE(info()->warningImageView()->image(), nullptr);
        EXPECT_EQ(info()->warningImageView()->image()->name(), c.image);
        EXPECT_TRUE(info()->testComputerAudioButton()->isHidden());
        // Hiding and disabling are separate properties. Both are checked here and again after the
        // recovery, since a button that came back still disabled would look right but could not be
        // used.
        EXPECT_FALSE(info()->testComputerAudioButton()->isEnabled());
        EXPECT_EQ(joinButton()->borderWidth(), c.border);
        EXPECT_EQ(joinButton()->colorStyle(), c.style);
        // The warning ends in the test link, which sends the field's action.
        const std::string shown = warning->stringValue();
        const std::string link = text("Test Microphone & Speaker");
        ASSERT_NE(shown.find(link), std::string::npos) << shown;
        // Reads the attribute at the first character of the link text. It holds a marker in place
        // of a web address, the same value the next test hands to the click handler.
        const ns::Value linked =
            warning->attributedStringValue()->attributeAt(ns::LinkAttributeName, shown.find(link));
        EXPECT_EQ(linked.toString(), KLHyperLinkTextFieldExtend::kResponseActionURL);
    }
    // The devices recover: the test button comes back.
    audioSet("mic-status=0");
    audio()->update();
    EXPECT_TRUE(info()->warningTextField()->isHidden());
    EXPECT_TRUE(info()->warningImageView()->isHidden());
    EXPECT_FALSE(info()->testComputerAudioButton()->isHidden());
    EXPECT_TRUE(info()->testComputerAudioButton()->isEnabled());
    // Nothing to warn about shows nothing.
    info()->showAudioWarning("", info()->redWarningAttribute(), nullptr);
    EXPECT_TRUE(info()->warningTextField()->isHidden());
}

// Both ways into the test close the join-audio window. They need opposite microphone states,
// because the link exists only with a warning and the button shows only without one.
TEST_F(AudioComputerPageTest, TheWarningLinkAndTheTestButtonStartTheTestInsteadOfTheWindow)
{
    audioSet("mic-status=4");
    openOnComputerAudio();
    KLHyperLinkTextFieldExtend* warning = info()->warningTextField();
    ASSERT_FALSE(warning->isHidden());
    // Another link of the field would open as usual; the marked one acts.
    EXPECT_TRUE(warning->textViewClickedOnLink(nullptr, ns::Value(KLHyperLinkTextFieldExtend::kResponseActionURL), 0));
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());

    // The failing microphone hides and disables the test button, so it must recover before the
    // click. The window is opened a second time because the link has just closed it.
    audioSet("mic-status=0");
    openOnComputerAudio();
    info()->testComputerAudioButton()->performClick();
    EXPECT_FALSE(audio()->isAudioInfoWindowVisible());
    EXPECT_TRUE(audio()->isAudioWizardVisible());
    // The click opened the wizard, so the test closes it again itself.
    audio()->closeAudioWizard();
}

TEST_F(AudioComputerPageTest, TheJoinButtonJoinsOrLeavesOnlyOnItsPageAndNeverOnThePhone)
{
    struct Case {
        int tab;
        int type;
        int sent;
    };
    // In the last column 1 is a join request, 0 a leave request and -1 no request. Silence needs a
    // value of its own because 0 is a real argument. The last row has the same type as the first
    // and differs only in the tab, which shows that the page decides.
    const Case cases[] = {
        {124, 2, 1},
        {124, 0, 0},
        {124, 1, -1},
        {123, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " type " + std::to_string(c.type));
        audio()->showAudioInfoWithTag(c.tab);
        audioType(c.type);
        // Clearing comes after the window is opened and the type is set, so only what onVoip()
        // sends is counted.
        core().recorder().clear();
        info()->onVoip();
        const auto calls = core().recorder().callsTo("IRnxAudioAPI", 0, 9);
        // A silent row ends here, since there is no first call whose argument could be read.
        if (c.sent < 0) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments.at(0).toInt32(), c.sent);
        // The join tip is not offered again.
        EXPECT_EQ(callsTo("IRnxConfMgrAPI", 53), c.sent == 1 ? 1u : 0u);
    }
}

TEST_F(AudioComputerPageTest, TheAutoJoinBoxTellsTheCoreAndTheMeeting)
{
    // The observer's block holds this vector by reference, so the observer has to be removed
    // before the test returns.
    std::vector<bool> posted;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        KLAudioInfoWindowController::kAutoJoinNotification, nullptr,
        [&posted](const ns::Notification& n) { posted.push_back(n.userInfo().at("Noti_Conf_Param").toBool()); });
    audio()->update();
    ns::Button* box = info()->autoJoinComputerAudioCheckBox();
    EXPECT_EQ(box->state(), ns::ControlStateValue::Off);
    // The box starts off, so the two clicks turn it on and then off. Each click must both post the
    // notification and call the core, and the two lists below are compared in that order.
    box->performClick();
    box->performClick();
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
    EXPECT_EQ(posted, (std::vector<bool>{true, false}));
    const auto calls = core().recorder().callsTo("IRnxAudioAPI", 0, 92);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments.at(0).toInt32(), 1);
    EXPECT_EQ(calls[1].arguments.at(0).toInt32(), 0);
    // The core keeps it: the box reads it back.
    audioSet("auto-join=1");
    // This time the setting changed in the core without a click, so the box can only turn on by
    // reading it back.
    audio()->update();
    EXPECT_EQ(box->state(), ns::ControlStateValue::On);
}

// The button needs three things together: someone in the meeting by phone, my not having joined,
// and no webinar. With a phone caller present, failing either of the other two gives the hint in
// its place, so the two never show together in these rows.
TEST_F(AudioComputerPageTest, APhoneCallerIsOfferedTheBindingPageOrTheParticipantIdHint)
{
    struct Case {
        const char* what;
        bool phoneUser;
        int type;
        bool webinar;
        bool button;
        bool hint;
    };
    const Case cases[] = {
        {"nobody by phone", false, 2, false, false, false},
        {"a phone caller, I have not joined", true, 2, false, true, false},
        {"a phone caller, I am on computer audio", true, 0, false, false, true},
        {"a phone caller in a webinar", true, 2, true, false, true},
    };
    // Set once for all the rows; this is the number the hint must contain as "#4711#".
    conf().user(kMe)->set(54, 4711);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The phone caller is another participant. My own state comes from audioType() alone, so
        // the two can be varied separately.
        conf().user(kAnn)->set(28, c.phoneUser ? 1 : 0);
        audioType(c.type);
        core().setAnswer("IRnxConfContext", 0, 63, c.webinar ? 1 : 0);
        audio()->update();
        EXPECT_EQ(!info()->alreadyJoinedByPhoneButton()->isHidden(), c.button);
        EXPECT_EQ(!info()->participantIDTextFieldInComputerAudioTab()->isHidden(), c.hint);
        if (c.button) {
            // x0 = (560 - 430) / 2: the pair centred, the join button 230 further.
            EXPECT_EQ(info()->alreadyJoinedByPhoneButton()->frame().origin.x, 65);
            // The button runs from 65 to 265, which leaves 30 points before the join button at
            // 295. The join button shrinks to 250 here, below the 300 it gets when it stands
            // alone, and ends at 545 within the 560.
            EXPECT_EQ(info()->alreadyJoinedByPhoneButton()->frame().size.width, 200);
            EXPECT_EQ(joinButton()->frame().origin.x, 295);
            EXPECT_EQ(joinButton()->frame().size.width, 250);
        }
        if (c.phoneUser) {
            EXPECT_NE(info()->participantIDTextFieldInComputerAudioTab()->stringValue().find("#4711#"), std::string::npos);
            EXPECT_EQ(info()->pressParticipantIdTextField()->stringValue(),
                      info()->participantIDTextFieldInComputerAudioTab()->stringValue());
        } else {
            // The second field has to be emptied when nobody is on the phone, or it would go on
            // showing an old id.
            EXPECT_EQ(info()->pressParticipantIdTextField()->stringValue(), "");
        }
    }
    // The last row left a webinar behind. These answers restore the second row's state, where the
    // button is offered and can be clicked.
    conf().user(kAnn)->set(28, 1);
    audioType(2);
    core().setAnswer("IRnxConfContext", 0, 63, 0);
    audio()->update();
    info()->alreadyJoinedByPhoneButton()->performClick();
    // The click swaps the binding view into the container and moves the strip to Dial In, so the
    // content and the selected tab have to change together.
    EXPECT_EQ(info()->telBindView()->superview(), info()->viewContainer());
    EXPECT_EQ(strip()->getSelectedTabTag(), KLAudioInfoWindowController::kTabDialIn);
}

TEST_F(AudioComputerPageTest, TheEchoNoticeShowsWhileRequestedAndNeedsMyUser)
{
    EXPECT_TRUE(info()->echoDetectView()->isHidden());
    // An empty text does not count as a detected echo, so the flag stays down.
    info()->showFeedbackErrorInfo("");
    EXPECT_FALSE(info()->isFeedbackErrorDetected());
    audio()->showFeedbackErrorInfo("Echo here");
    EXPECT_FALSE(info()->echoDetectView()->isHidden());
    EXPECT_EQ(info()->echoDetectTextField()->stringValue(), "Echo here");
    audio()->hideFeedbackErrorInfo();
    EXPECT_TRUE(info()->echoDetectView()->isHidden());
    // Without my user object the notice stays as it was.
    conf().setMyUserId(999);
    // The flag and the view part ways here: the request is remembered as detected, while the view
    // stays hidden for lack of my user object.
    info()->showFeedbackErrorInfo("Echo again");
    EXPECT_TRUE(info()->isFeedbackErrorDetected());
    EXPECT_TRUE(info()->echoDetectView()->isHidden());
    // Puts my real id back after the check with an unknown one.
    conf().setMyUserId(kMe);
}

TEST_F(AudioComputerPageTest, TheJoinTipPointsAtTheJoinButtonWhileItsPageShowsAndIHaveNotJoined)
{
    audioType(2);
    openOnComputerAudio();
    ASSERT_NE(joinTip(), nullptr);
    EXPECT_TRUE(joinTip()->isVisible());
    EXPECT_EQ(joinTip()->side(), 2);
    EXPECT_EQ(joinTip()->arrowBaseWidth(), 14);
    EXPECT_EQ(joinTip()->arrowHeight(), 6);
    // The tip's point is the middle of the button's right edge. A frame at 100, 40 sized 300 by 30
    // would give 400, 55.
    const ns::Rect button = info()->joinComputerButtonFrame();
    // An empty frame would make the two comparisons below meaningless, as a tip left at the origin
    // could match it.
    EXPECT_GT(button.size.width, 0);
    EXPECT_EQ(joinTip()->point().x, button.origin.x + button.size.width);
    EXPECT_EQ(joinTip()->point().y, button.origin.y + button.size.height / 2);
    // Another tab hides it; back on the page it shows again, the same tip.
    KLTipWindow* first = joinTip();
    // Changing tabs only hides the tip: the lookup still finds it, and coming back must show the
    // same object instead of building a second one. Closing the window is different, as the lookup
    // then gives null and the pointer kept in first must not be used.
    info()->selecteAudioTabWithTag(KLAudioInfoWindowController::kTabDialIn);
    ASSERT_NE(joinTip(), nullptr);
    EXPECT_FALSE(joinTip()->isVisible());
    info()->selecteAudioTabWithTag(KLAudioInfoWindowController::kTabComputerAudio);
    ASSERT_EQ(joinTip(), first);
    EXPECT_TRUE(joinTip()->isVisible());
    // Closing the window removes it.
    info()->window()->performClose();
    EXPECT_EQ(joinTip(), nullptr);

    // Joined, or the tip done: none.
    audioType(0);
    openOnComputerAudio();
    EXPECT_EQ(joinTip(), nullptr);
    // The window is closed and the type returned to 2, the state in which the tip appeared at the
    // start. Only the changed answer of slot 54 is then left to explain its absence.
    audio()->closeAudioInfoWindow();
    audioType(2);
    core().setAnswer("IRnxConfMgrAPI", 0, 54, 1);
    openOnComputerAudio();
    EXPECT_EQ(joinTip(), nullptr);
}

TEST_F(AudioComputerPageTest, TheStripSizesItsTabsByHowIJoinedAndPlacesThemByTag)
{
    // A fixed width makes the expected numbers exact. Equal shares are 450 / 3 = 150 and 450 / 2 =
    // 225; on computer audio with three tabs the middle one takes 240, and the other two halve the
    // remaining 210 into 105 each.
    strip()->setFrameSize(ns::Size(450, 56));
    struct Case {
        int type;
        bool threeTabs;
        std::vector<double> widths;
    };
    const Case cases[] = {
        {0, true, {105, 240, 105}},
        {2, true, {150, 150, 150}},
        // The wider tab needs three or more tabs.
        {0, false, {225, 225}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        audioType(c.type);
        if (c.threeTabs)
            info()->addCallMeTab();
        else
            info()->removeCallMeTab();
        strip()->relayout();
        std::vector<double> widths;
        double x = 0;
        // Tags are visited from left to right and missing tabs are skipped. Adding up the widths
        // in x proves that the tabs touch without gaps, and the length of the collected list also
        // checks how many tabs there are.
        for (int tag : {123, 124, 125}) {
            if (KLAudioTabItem* item = strip()->getTabItemWithTag(tag)) {
                EXPECT_EQ(item->frame().origin.x, x) << tag;
                widths.push_back(item->frame().size.width);
                x += item->frame().size.width;
            }
        }
        EXPECT_EQ(widths, c.widths);
    }
    // Dial In added again goes back to the left.
    audioType(2);
    // The last row already removed Call Me, so without Dial In the computer tab stands alone at 0.
    // Adding Dial In makes two tabs again, each 225 wide.
    info()->removeTelephonyTab();
    EXPECT_EQ(strip()->getTabItemWithTag(124)->frame().origin.x, 0);
    info()->addTelephonyTab();
    EXPECT_EQ(strip()->getTabItemWithTag(123)->frame().origin.x, 0);
    EXPECT_EQ(strip()->getTabItemWithTag(123)->frame().size.width, 225);
}

TEST_F(AudioComputerPageTest, ArrowsMoveRoundTheTabsAndEmptyTitlesAreIgnored)
{
    // Tabs take the keyboard focus as any control does: with full keyboard
    // access on.
    const bool keyboardAccess = ns::Control::isFullKeyboardAccessEnabled();
    // This is a static setting and not one of the window, so the old value is kept and put back
    // below for the tests that follow.
    ns::Control::setFullKeyboardAccessEnabled(true);
    // Starting on the last tab makes the very first right arrow wrap round to the first one.
    audio()->showAudioInfoWithTag(KLAudioInfoWindowController::kTabCallMe);
    ns::Window* window = info()->window();
    // Hands the key straight to the strip, so the result does not depend on which view would
    // receive it from the window.
    auto arrow = [&](uint16_t key) {
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, key, "", window);
        strip()->keyDown(*event);
        return strip()->getSelectedTabTag();
    };
    EXPECT_EQ(arrow(ns::KeyCode::RightArrow), 123);
    EXPECT_EQ(info()->getSelectedTab(), 123);
    EXPECT_EQ(arrow(ns::KeyCode::LeftArrow), 125);
    EXPECT_EQ(arrow(ns::KeyCode::LeftArrow), 124);
    EXPECT_EQ(info()->getSelectedTab(), 124);
    // The keyboard focus must move along with the selection, or the next arrow key would start
    // from a tab that is no longer selected.
    EXPECT_EQ(window->firstResponder(), strip()->getTabItemWithTag(124));
    ns::Control::setFullKeyboardAccessEnabled(keyboardAccess);

    const std::string before = strip()->getTabItemWithTag(124)->title();
    // Neither call may change a title: the first has a known tag but no text, the second has text
    // but a tag that no tab carries.
    strip()->setItemTitle("", 124);
    strip()->setItemTitle("Elsewhere", 999);
    EXPECT_EQ(strip()->getTabItemWithTag(124)->title(), before);
}

TEST_F(AudioComputerPageTest, TheDialInPageListsTheNumbersAndMyIds)
{
    conf().user(kMe)->set(54, 4711);
    // Ten digits go in without spaces and are expected in groups of three, three and four: "845
    // 123 4567".
    core().setAnswer("IRnxConfContext", 0, 40, "8451234567");
    audio()->update();
    const std::string rows = info()->teleInfoTextField()->string();
    // Each part is searched for from the start of the text, so the test fixes what the page
    // contains but not the order of its rows. The toll-free mark is looked up, as the page shows
    // it localized.
    for (const std::string& part : {std::string("+1 646 555 0100"), "+1 888 555 0102 (" + text("Toll free") + ")",
                                    text("Participant ID:"), std::string("4711"),
                                    std::string("845 123 4567")})
        EXPECT_NE(rows.find(part), std::string::npos) << part << " in " << rows;
}

TEST_F(AudioComputerPageTest, HistoryRowsShowTheirFieldsAndTheClearRowItsTitleAlone)
{
    auto row = KLCallMeHistoryMenuItemView::initWithFrame(ns::Rect(0, 0, 300, 24));
    row->setCountryName("Canada");
    row->setPhoneNumber("+1 555 0142");
    // An empty name must leave the one already set, which is why "Canada" is still expected below.
    row->setCountryName("");
    auto* name = dynamic_cast<ns::TextField*>(row->viewWithTag(KLCallMeHistoryMenuItemView::kNameTag));
    auto* number = dynamic_cast<ns::TextField*>(row->viewWithTag(KLCallMeHistoryMenuItemView::kNumberTag));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(name->stringValue(), "Canada");
    EXPECT_EQ(number->stringValue(), "+1 555 0142");
    EXPECT_EQ(name->frame().origin.x, 41);
    // The number field is 49 points narrower than the row: 251 of 300.
    EXPECT_EQ(number->frame().size.width, 300 - 49);

    auto clear = KLCallMeHistoryMenuItemView::initWithFrame(ns::Rect(0, 0, 300, 24));
    clear->setCountryName("Clear History");
    // Set after the title, so the switch has to rearrange a row that is already filled. The name
    // moves from x 41 to 0 and takes the full 300, as the flag and the number beside it are
    // hidden.
    clear->setIsClearItem(true);
    EXPECT_TRUE(clear->viewWithTag(KLCallMeHistoryMenuItemView::kFlagTag)->isHidden());
    EXPECT_TRUE(clear->viewWithTag(KLCallMeHistoryMenuItemView::kNumberTag)->isHidden());
    auto* title = dynamic_cast<ns::TextField*>(clear->viewWithTag(KLCallMeHistoryMenuItemView::kNameTag));
    EXPECT_EQ(title->alignment(), ns::TextAlignment::Center);
    EXPECT_EQ(title->frame().origin.x, 0);
    EXPECT_EQ(title->frame().size.width, 300);

    // A click on a row performs its menu item.
    int chosen = 0;
    auto menu = ns::make<ns::Menu>("History");
    auto item = menu->addItemWithTitle("Canada");
    item->setActionHandler([&chosen](ns::Object*) { ++chosen; });
    // The row reaches its menu item through this link. The clear row never gets one, which makes
    // it the row outside a menu further down.
    row->setEnclosingMenuItem(item.get());
    item->setView(row);
    auto up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point(), nullptr);
    row->mouseUp(*up);
    EXPECT_EQ(chosen, 1);
    // A row outside a menu does nothing.
    clear->mouseUp(*up);
    // The counter is never reset, so staying at 1 means the second click added nothing.
    EXPECT_EQ(chosen, 1);
}

} // namespace
} // namespace confuitest
