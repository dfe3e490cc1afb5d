// The status items over the meeting's video as the simulated core drives
// them: each item's condition and click, the items that go with the
// toolbar, the recording blink and the connected-time clock on the virtual
// clock, the original-sound menu, the live-stream tip and the meeting
// information window.

#include "conf_ui_module/video/VideoFixture.h"

#include "Audio/KLDialInPadMgr.h"
#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "controls/KLSegmentItem.h"
#include "controls/KLSegmentView.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLBroadcastView.h"
#include "recording/KLLiveStreamView.h"
#include "recording/KLRecordingView.h"
#include "toolbar/KLMeetingInfoWindow.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfButtonContainerSupport.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KLPinVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTipWindow.h"
#include "ns/ImageView.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/TextField.h"
#include "ns/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace statusitemstest {

using Box = KXConfButtonContainer;

// Each test sets what the simulated core answers, then either calls an update method of the button
// container or fires a core event, and reads the outcome back from the container's views by tag.
// Interfaces, slots and user properties are addressed by number, so a test's own case names and
// titles tell what a number does there. An answer stays in place until it is set again, which is
// why table-driven tests set the inputs they vary on each row.
class StatusItemsTest : public VideoTest {
protected:
    // The base fixture comes first because the meeting is started on top of it. The helpers below
    // use box() without checking it, so a missing container has to end the test here: a fatal
    // failure in SetUp keeps the test body from running.
    void SetUp() override
    {
        VideoTest::SetUp();
        startReadyMeeting();
        ASSERT_NE(box(), nullptr);
    }
    Box* box() const { return main()->toolbarController()->buttonContainer(); }
    KXConfToolbarController* toolbar() const { return main()->toolbarController(); }
    // False covers both an item that was not created and one that is hidden, so a negative check
    // does not tell the two apart.
    bool shown(int tag) const
    {
        ns::View* item = box()->viewWithTag(tag);
        return item && !item->isHidden();
    }
    KLButton* button(int tag) const { return dynamic_cast<KLButton*>(box()->viewWithTag(tag)); }
    // A missing item, or one that is not a KLButton, gives "(none)", so a title comparison fails
    // with a readable text instead of a null dereference.
    std::string title(int tag) const
    {
        KLButton* item = button(tag);
        return item ? item->title() : "(none)";
    }
    // The video interface answers on its first site (base 1).
    void answer(const char* interface, int slot, ns::Value value)
    {
        // The name is wrapped in a std::string so that the text is compared and not the pointers.
        // answer("IRnxVideoAPI", 16, 1) therefore sets slot 16 on base 1, while
        // answer("IRnxConfStatus", 56, 1) sets slot 56 on base 0.
        core().setAnswer(interface, std::string(interface) == "IRnxVideoAPI" ? 1 : 0, slot, value);
    }
    // Bob speaks, in the core's active video too.
    void bobSpeaks()
    {
        // The answer is set before the speaker event, so code that handles the event and asks the
        // core already finds Bob.
        answer("IRnxVideoAPI", 12, kBob);
        speaker(kBob);
    }
    // Unlike answer(), this does not pick the base from the interface name: counts for
    // IRnxVideoAPI need base 1 passed in, or they look at base 0. The slot comes before the base
    // here, the other way round from the recorder's own count().
    size_t calls(const char* interface, int slot, int base = 0) { return core().recorder().count(interface, base, slot); }
    void showToolbar(bool show)
    {
        if (show)
            toolbar()->showToolbar(0);
        else
            toolbar()->hideToolbar();
        // The toolbar gets a second of virtual time to settle before its state is read. The
        // assertion below leaves just this helper when it fails, so the calling test goes on and
        // its later checks fail as well.
        runFor(1);
        ASSERT_EQ(toolbar()->isToolbarHidden(), !show);
    }
};

// Makes the conditions of seven items true at the same time, so that the toolbar's visibility is
// the one thing that differs between the three rounds of checks.
TEST_F(StatusItemsTest, HidingTheToolbarHidesItsItemsAndShowingBringsThemBack)
{
    showToolbar(true);
    answer("IRnxConfContext", 78, 1);   // end-to-end encrypted
    answer("IRnxConfContext", 245, 1);  // audio watermark
    answer("IRnxConfStatus", 56, 1);    // bandwidth limit
    answer("IRnxVideoAPI", 16, 1);      // spotlight mode
    answer("IRnxVideoAPI", 2, 1);       // a video is pinned
    conf().user(kMe)->set(37, 1);       // I am the host
    conf().user(kBob)->set(29, 1);      // Bob is a room system
    bobSpeaks();
    // The unpin item is driven through the pin manager, so the core's pin answer above is
    // accompanied by this call.
    registry()->pinVideoMgr()->showUnlockBtnOnMainWnd(true);
    box()->updateAllButtons();
    const int items[] = {Box::kUnpinTag,         Box::kCancelSpotlightTag, Box::kEncryptionTag, Box::kKeypadTag,
                         Box::kAudioWatermarkTag, Box::kBandwidthTag,       Box::kMeetingInfoTag};
    for (int tag : items)
        EXPECT_TRUE(shown(tag)) << tag;
    EXPECT_EQ(title(Box::kUnpinTag), "Unpin Video");
    EXPECT_EQ(title(Box::kCancelSpotlightTag), "Cancel the Spotlight Video");

    // No answer changes between the rounds. An item that vanishes here does so because of the
    // toolbar, and one that returns has its condition still met.
    showToolbar(false);
    for (int tag : items)
        EXPECT_FALSE(shown(tag)) << tag;
    showToolbar(true);
    for (int tag : items)
        EXPECT_TRUE(shown(tag)) << tag;

    // Outside the toolbar's condition an item stays away when it comes back.
    answer("IRnxConfStatus", 56, 0);
    // No update is requested after the answer changed. The hide and show must read the condition
    // again, not just restore what was visible before.
    showToolbar(false);
    showToolbar(true);
    EXPECT_FALSE(shown(Box::kBandwidthTag));
}

TEST_F(StatusItemsTest, CancelSpotlightFollowsMyRoleTheSpotlightAndTheGallery)
{
    struct Case {
        const char* name;
        bool host;
        bool spotlightedMe;
        bool leadMode;
        bool gallery;
        bool toolbarShown;
        bool expected;
    };
    const Case cases[] = {
        {"spotlighted participant", false, true, false, false, true, true},
        {"spotlighted, toolbar hidden", false, true, false, false, false, false},
        {"spotlighted, in the gallery", false, true, false, true, true, false},
        {"participant, spotlight mode on", false, false, true, false, true, false},
        {"host, spotlight mode on", true, false, true, false, true, true},
        {"host, spotlight mode off", true, false, false, false, true, false},
        {"host, spotlight mode, toolbar hidden", true, false, true, false, false, false},
        {"host in the gallery", true, false, true, true, true, false},
    };
    // The rows share one meeting, so every input is written on each pass, zeros included. Without
    // the zeros, the host flag of one row would leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conf().user(kMe)->set(37, c.host ? 1 : 0);
        answer("IRnxVideoAPI", 17, c.spotlightedMe ? 1 : 0);
        answer("IRnxVideoAPI", 16, c.leadMode ? 1 : 0);
        main()->setIsWallViewMode(c.gallery);
        showToolbar(c.toolbarShown);
        // The update runs last, when role, spotlight, gallery and toolbar all have the row's
        // values. Changing the answers before it would otherwise leave the item as the previous
        // step decided it.
        box()->updateLeaderShipStatus(true);
        EXPECT_EQ(shown(Box::kCancelSpotlightTag), c.expected);
    }
    // The last row leaves the gallery flag on, so it is put back before the fixture is torn down.
    main()->setIsWallViewMode(false);
}

TEST_F(StatusItemsTest, CancelSpotlightEndsTheSpotlightThroughTheCore)
{
    showToolbar(true);
    conf().user(kMe)->set(37, 1);
    answer("IRnxVideoAPI", 16, 1);
    box()->updateLeaderShipStatus(true);
    ASSERT_TRUE(shown(Box::kCancelSpotlightTag));
    // The recorder is emptied after the setup, so the count below belongs to the click alone.
    clearCalls();
    button(Box::kCancelSpotlightTag)->performClick(nullptr);
    EXPECT_EQ(calls("IRnxVideoAPI", 18, 1), 1u);
    // Nothing asks for an update between the click and this check, so the click itself has to take
    // the item away.
    EXPECT_FALSE(shown(Box::kCancelSpotlightTag));
}

TEST_F(StatusItemsTest, UnpinShowsWithThePinAndItsClickUnpinsThroughTheCore)
{
    KLPinVideoMgr* pin = registry()->pinVideoMgr();
    // The pin manager's word shows and hides it.
    pin->showUnlockBtnOnMainWnd(true);
    // No core answer about a pin was set in this test, so the pin manager's call is enough to show
    // the item.
    ASSERT_TRUE(shown(Box::kUnpinTag));
    pin->showUnlockBtnOnMainWnd(false);
    EXPECT_FALSE(shown(Box::kUnpinTag));
    pin->showUnlockBtnOnMainWnd(true);
    clearCalls();
    button(Box::kUnpinTag)->performClick(nullptr);
    // Unpinned in the core, the item gone.
    EXPECT_EQ(calls("IRnxVideoAPI", 3, 1), 1u);
    EXPECT_FALSE(shown(Box::kUnpinTag));
    // The pin manager keeps its own idea of whether the item is shown. It has to follow the click
    // too, or the manager and the container would disagree about the item.
    EXPECT_FALSE(pin->isUnlockBtnShownOnMainWnd());
}

TEST_F(StatusItemsTest, QuickStartTakesTheUnpinAndCameraItemsAway)
{
    registry()->pinVideoMgr()->showUnlockBtnOnMainWnd(true);
    // Both items are brought up first and asserted, since a check that they are gone would also
    // pass if they had not appeared at all.
    box()->showCameraButton();
    ASSERT_TRUE(shown(Box::kUnpinTag));
    ASSERT_TRUE(shown(Box::kSwitchCameraTag));
    // Hiding the quick start first makes the next call a real change from hidden to shown,
    // whatever state the meeting began in.
    main()->quickStartMgr()->hideQuickStart();
    main()->quickStartMgr()->showQuickStart();
    EXPECT_FALSE(shown(Box::kUnpinTag));
    EXPECT_FALSE(shown(Box::kSwitchCameraTag));
}

// Bob stays the active speaker throughout, and his properties change around him: 29 marks a room
// system and 43 a participant who waits. The table covers those two, then a webinar is tried, and
// last the click.
TEST_F(StatusItemsTest, TheKeypadTargetsARoomSystemOutsideWebinarsGalleryAndWaitingRoom)
{
    showToolbar(true);
    conf().user(kBob)->set(29, 1);
    bobSpeaks();
    struct Case {
        const char* name;
        bool webinar;
        bool gallery;
        int silent;
        bool roomSystem;
        bool expected;
    };
    const Case cases[] = {
        {"a room system speaks", false, false, 0, true, true},
        {"a person speaks", false, false, 0, false, false},
        {"the room system waits", false, false, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conf().user(kBob)->set(29, c.roomSystem ? 1 : 0);
        // A nonzero value here makes the room system wait, which hides the item even though
        // property 29 alone would show it.
        conf().user(kBob)->set(43, c.silent);
        box()->updateKeypad(true);
        EXPECT_EQ(shown(Box::kKeypadTag), c.expected);
    }
    // A webinar leaves the item as it was.
    conf().user(kBob)->set(29, 1);
    // The webinar check starts from a visible item. Bob then stops being a room system, which hid
    // the item in the "a person speaks" row, so finding it still visible shows that updateKeypad
    // leaves it alone while slot 63 answers 1.
    conf().user(kBob)->set(43, 0);
    box()->updateKeypad(true);
    ASSERT_TRUE(shown(Box::kKeypadTag));
    answer("IRnxConfContext", 63, 1);
    conf().user(kBob)->set(29, 0);
    box()->updateKeypad(true);
    EXPECT_TRUE(shown(Box::kKeypadTag));
    // Both inputs go back to the ordinary meeting, so that the clicks below work on a keypad whose
    // condition is met.
    answer("IRnxConfContext", 63, 0);
    conf().user(kBob)->set(29, 1);

    // Its click opens the dial-in pad, whose showing renames the item.
    EXPECT_EQ(title(Box::kKeypadTag), "Show Keypad");
    // The click is a toggle: the first opens the pad and the second closes it. The title is
    // checked after each one because it names what the next click will do.
    button(Box::kKeypadTag)->performClick(nullptr);
    EXPECT_TRUE(registry()->dialInPadMgr()->isVisible());
    EXPECT_EQ(title(Box::kKeypadTag), "Hide Keypad");
    button(Box::kKeypadTag)->performClick(nullptr);
    EXPECT_FALSE(registry()->dialInPadMgr()->isVisible());
    EXPECT_EQ(title(Box::kKeypadTag), "Show Keypad");
}

// The event carries two words, sending first and receiving second, where "1" means that direction
// is off. "1" and "0" give the text about sending only. "0" and "0" still describe a limit, so the
// item stays up with the general text.
TEST_F(StatusItemsTest, TheBandwidthItemExplainsTheLimitTheCoreReports)
{
    showToolbar(true);
    struct Case {
        const char* send;
        const char* receive;
        const char* help;
    };
    const Case cases[] = {
        {"1", "1", "Your admin limited the bandwidth: sending and receiving video are off."},
        {"1", "0", "Your admin limited the bandwidth: sending video is off."},
        {"0", "1", "Your admin limited the bandwidth: receiving video is off."},
        {"0", "0", "Your admin limited the bandwidth of this meeting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.send) + c.receive);
        fire("bandwidth", {c.send, c.receive});
        // The event gets a moment of virtual time to reach the container before the item is read.
        runFor(0.1);
        ASSERT_TRUE(shown(Box::kBandwidthTag));
        auto* help = dynamic_cast<KLHelpButton*>(box()->viewWithTag(Box::kBandwidthTag));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->helpString(), c.help);
        // The tooltip and the help text are checked on every row, so a change of limit while the
        // item is already visible has to refresh both.
        EXPECT_EQ(help->toolTip(), c.help);
    }
    // The single word "off" is what ends the limit, in contrast to the pair of zeros above.
    fire("bandwidth", {"off"});
    runFor(0.1);
    EXPECT_FALSE(shown(Box::kBandwidthTag));
}

TEST_F(StatusItemsTest, TheRecordingIndicatorBlinksEveryHalfSecondFromItsFirstImage)
{
    // With this answer someone else is recording, so the indicator is the item that blinks. The
    // test then adds my own view and follows both through the same timer.
    answer("IRnxRecordAPI", 5, 1);  // someone else records
    box()->showRecordingButton();
    auto* indicator = dynamic_cast<ns::ImageView*>(box()->viewWithTag(Box::kRecordingIndicatorTag));
    ASSERT_NE(indicator, nullptr);
    const auto first = KXConfImageHelper::getConfImage("record_indicator1");
    const auto second = KXConfImageHelper::getConfImage("record_indicator2");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(indicator->image(), first);
    // The time is virtual, so half a second lands on exactly one tick: first image at 0, second at
    // 0.5, first again at 1.0.
    runFor(0.5);
    EXPECT_EQ(indicator->image(), second);
    runFor(0.5);
    EXPECT_EQ(indicator->image(), first);
    ASSERT_NE(box()->timer(), nullptr);

    // My own recording view blinks in the local or the cloud images; hiding
    // it stops the blink at once, hiding the indicator only once both went.
    answer("IRnxRecordAPI", 4, 1);
    // My view begins at its own first image when it is shown, even though the indicator has been
    // blinking for a second by then.
    box()->showRecordingView();
    auto* mine = dynamic_cast<KLRecordingView*>(box()->viewWithTag(Box::kRecordingViewTag));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->recordImage(), KXConfImageHelper::getConfImage("topview_record_local1").get());
    runFor(0.5);
    EXPECT_EQ(mine->recordImage(), KXConfImageHelper::getConfImage("topview_record_local2").get());
    // The switch to cloud recording changes the image set but not the rhythm. The pictures run
    // local1, local2, cloud1, half a second apart, because the next tick would have returned to
    // the first image anyway.
    answer("IRnxRecordAPI", 43, 1);
    runFor(0.5);
    EXPECT_EQ(mine->recordImage(), KXConfImageHelper::getConfImage("topview_record_cloud1").get());
    // Both items blink from one timer. Hiding the indicator must leave it running for my view, and
    // shouldStopTimer turns true when my view is hidden as well.
    box()->hideRecordingButton();
    EXPECT_FALSE(box()->shouldStopTimer());
    EXPECT_NE(box()->timer(), nullptr);
    box()->hideRecordingView();
    EXPECT_TRUE(box()->shouldStopTimer());
    EXPECT_EQ(box()->timer(), nullptr);
}

TEST_F(StatusItemsTest, TheRecordingManagerShowsWhoRecords)
{
    // Someone else records: the indicator; I record: my own view instead.
    answer("IRnxRecordAPI", 5, 1);
    registry()->recordMgr()->updateRecordUI();
    EXPECT_TRUE(shown(Box::kRecordingIndicatorTag));
    EXPECT_FALSE(shown(Box::kRecordingViewTag));
    // The answer that someone else records is still 1 here, so this step also settles which item
    // wins when both hold: my own view replaces the indicator.
    answer("IRnxRecordAPI", 4, 1);
    registry()->recordMgr()->updateRecordUI();
    EXPECT_FALSE(shown(Box::kRecordingIndicatorTag));
    EXPECT_TRUE(shown(Box::kRecordingViewTag));
    answer("IRnxRecordAPI", 4, 0);
    answer("IRnxRecordAPI", 5, 0);
    registry()->recordMgr()->updateRecordUI();
    EXPECT_FALSE(shown(Box::kRecordingIndicatorTag));
    EXPECT_FALSE(shown(Box::kRecordingViewTag));
    // The manager's update has to stop the blink too, since a timer left behind would keep ticking
    // for two hidden items.
    EXPECT_EQ(box()->timer(), nullptr);
}

// Below an hour the text is minutes and seconds: 307 is 5 times 60 plus 7, so "05:07". From 3600
// on the hours go in front, and they may take more than two digits: 360061 is 100 hours, 1 minute
// and 1 second. A negative time counts as zero.
TEST_F(StatusItemsTest, TheClockShowsTheConnectedTimeInAnyFormTheCoreGives)
{
    struct Case {
        int seconds;
        const char* text;
    };
    // A negative time and hours beyond 99 are shown soundly.
    const Case cases[] = {
        {307, "05:07"}, {0, "00:00"}, {3599, "59:59"}, {3600, "01:00:00"}, {-5, "00:00"}, {360000 + 61, "100:01:01"},
    };
    // This answer is the setting that lets the clock appear at all; the clock test further down
    // turns it off and sees the item vanish.
    answer("IRnxConfMgrAPI", 102, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        answer("IRnxConfStatus", 32, c.seconds);
        box()->updateTimeClockStatus();
        ASSERT_TRUE(shown(Box::kClockTag));
        EXPECT_EQ(title(Box::kClockTag), c.text);
    }
    // 3725 is 3600 plus 2 times 60 plus 5, so "01:02:05". The true passed in puts "Remaining: " in
    // front.
    EXPECT_EQ(buttoncontainer::clockText(3725, true), "Remaining: 01:02:05");
    // The label still belongs to the last row, 360061 seconds, and leaves the odd second out.
    // Reordering the rows would change the text expected here.
    EXPECT_EQ(button(Box::kClockTag)->accessibilityLabel(), "My connected time is 100 hour 1 minute");
}

TEST_F(StatusItemsTest, TheClockTicksOnTheSharedSecondAndRelaysOutOnlyForRealWidthChanges)
{
    answer("IRnxConfMgrAPI", 102, 1);
    answer("IRnxConfStatus", 32, 307);
    box()->updateTimeClockStatus();
    ASSERT_TRUE(shown(Box::kClockTag));
    // The clock has no timer of its own. The container registers a handler by name on the shared
    // one-second timer, so the name has to match when it is looked up or removed.
    EXPECT_TRUE(KLTimerMgr::shareTimer_1_0()->isExistTimer(box(), Box::kClockTimerName));
    KLButton* clock = button(Box::kClockTag);
    answer("IRnxConfStatus", 32, 308);
    runFor(1);
    EXPECT_EQ(clock->title(), "05:08");

    // The same width: nothing is placed again (the moved clock stays).
    const ns::Rect placed = clock->frame();
    // Moving the clock to x = 0 plants a marker. Any new layout would move it back, so finding it
    // at 0 after the next tick shows that none took place.
    clock->setFrameOrigin(ns::Point(0, placed.origin.y));
    answer("IRnxConfStatus", 32, 309);
    runFor(1);
    EXPECT_EQ(clock->frame().origin.x, 0);
    // An hour widens the text: the clock grows and is placed again.
    answer("IRnxConfStatus", 32, 3600);
    // "05:09" becomes "01:00:00", three characters more, which is a real width change. The clock
    // leaves the marker position, so x above 0 proves the new layout.
    runFor(1);
    EXPECT_EQ(clock->title(), "01:00:00");
    EXPECT_GT(clock->frame().size.width, placed.size.width);
    EXPECT_GT(clock->frame().origin.x, 0);
    // Narrower by less than 8 points the clock keeps its width.
    const double wide = clock->frame().size.width;
    // Only the last digit changes, a difference too small to matter. Without the 8-point tolerance
    // the row could shift from second to second as digits of different width come and go.
    answer("IRnxConfStatus", 32, 3601);
    runFor(1);
    EXPECT_EQ(clock->frame().size.width, wide);

    // The setting off: hidden, and the handler leaves the shared second.
    answer("IRnxConfMgrAPI", 102, 0);
    box()->updateTimeClockStatus();
    EXPECT_FALSE(shown(Box::kClockTag));
    EXPECT_FALSE(KLTimerMgr::shareTimer_1_0()->isExistTimer(box(), Box::kClockTimerName));
}

TEST_F(StatusItemsTest, OriginalSoundSwitchesAndItsMenuChoosesTheMicrophone)
{
    answer("IRnxConfContext", 64, 1);
    answer("IRnxAudioAPI", 95, 1);
    // My audio is described twice, on my user record and in slot 8, and both must agree. The end
    // of the test changes the pair together to take me out of audio.
    setAudio(kMe, 0, false);
    answer("IRnxAudioAPI", 8, 0);
    box()->updateOriginalSoundButton(true);
    auto* segment = dynamic_cast<KLSegmentView*>(box()->viewWithTag(Box::kOriginalSoundTag));
    ASSERT_NE(segment, nullptr);
    ASSERT_TRUE(shown(Box::kOriginalSoundTag));
    KLSegmentItem* onOff = segment->itemWithTag(Box::kOriginalSoundItemTag);
    EXPECT_EQ(onOff->title(), "Turn on Original Sound");
    // One click has to do four things: call the core once, flip the title to the opposite action,
    // select the item, and have the new title spoken for accessibility.
    onOff->performClick(nullptr);
    EXPECT_EQ(calls("IRnxAudioAPI", 98), 1u);
    EXPECT_EQ(onOff->title(), "Turn off Original Sound");
    EXPECT_TRUE(onOff->isSelected());
    ASSERT_FALSE(KLSpeecher::spokenStrings().empty());
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), "Turn off Original Sound");

    // The menu lists the microphones; choosing the checked one clears it.
    ns::Ref<ns::Menu> menu = box()->getOriginalSoundMenu();
    ASSERT_NE(menu, nullptr);
    // The size is asserted before items are taken by index. Entry 0 is disabled and cannot be
    // chosen, so the first microphone is entry 1.
    ASSERT_GE(menu->numberOfItems(), 2);
    EXPECT_FALSE(menu->itemArray()[0]->isEnabled());
    ns::MenuItem* mic = menu->itemArray()[1].get();
    EXPECT_EQ(mic->state(), 0);
    // Choosing a microphone stores its represented object in slot 96, which is read back from the
    // simulated core and not from the menu.
    mic->sendAction();
    EXPECT_EQ(core().answerFor("IRnxAudioAPI", 0, 96, ns::Value()).toString(), mic->representedObject().toString());
    // The check marks are set when the menu is built, so it has to be fetched again to see the
    // choice. mic points into the first menu and must not be used after this assignment.
    menu = box()->getOriginalSoundMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->numberOfItems(), 2);
    EXPECT_EQ(menu->itemArray()[1]->state(), 1);
    menu->itemArray()[1]->sendAction();
    EXPECT_EQ(core().answerFor("IRnxAudioAPI", 0, 96, ns::Value()).toString(), "");

    // Leaving audio takes the control away.
    setAudio(kMe, 2, false);
    answer("IRnxAudioAPI", 8, 2);
    box()->updateOriginalSoundButton(true);
    EXPECT_FALSE(shown(Box::kOriginalSoundTag));
}

TEST_F(StatusItemsTest, TheLiveStreamTipShowsOncePerMeetingAndWaitsForTheChannelName)
{
    answer("IRnxConfStatus", 24, 1);
    answer("IRnxConfStatus", 47, ns::Array{ns::Value(ns::Array{"yt", "", "", 0, 1})});
    // Changing the answers alone does not refresh the indicator here; this event makes the
    // interface read the stream's state again, so it follows each change in this test.
    confUI({"8", "48", "0"});
    ASSERT_TRUE(shown(Box::kLiveStreamViewTag));
    KXConfToolbarTipsMgr* tips = toolbar()->tipsMgr();
    EXPECT_EQ(tips->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipLiveStream), nullptr)
        << "no channel name yet";
    // The attempt without a name must not use up the one tip of the meeting. With "Tube" filled
    // in, the same event now produces it.
    answer("IRnxConfStatus", 47, ns::Array{ns::Value(ns::Array{"yt", "Tube", "", 0, 1})});
    confUI({"8", "48", "0"});
    ASSERT_NE(tips->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipLiveStream), nullptr);
    auto* live = dynamic_cast<KLLiveStreamView*>(box()->viewWithTag(Box::kLiveStreamViewTag));
    EXPECT_EQ(live->text(), "LIVE on Tube");
    // The tip is taken away by hand, so a tip found after the next event could only be a new one.
    tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipLiveStream);
    confUI({"8", "48", "0"});
    EXPECT_EQ(tips->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipLiveStream), nullptr)
        << "once per meeting";
    // The stream ends: the indicator and any tip go.
    answer("IRnxConfStatus", 24, 0);
    confUI({"8", "48", "0"});
    EXPECT_FALSE(shown(Box::kLiveStreamViewTag));
}

// Three inputs decide the menu. A stream that is still connecting offers nothing, even to a host.
// Once live, being host adds "Stop Live Stream", and a viewer link adds the view and copy entries
// for anyone. A host without a link therefore gets one entry, a participant with a link two.
TEST_F(StatusItemsTest, TheLiveStreamButtonOpensTheChannelMenuTheUserMayUse)
{
    struct Case {
        const char* name;
        bool host;
        const char* link;
        bool live;
        std::vector<std::string> items;  // empty: no menu opens
    };
    const Case cases[] = {
        {"host with a viewer link", true, "https://tube.example/w", true,
         {"Stop Live Stream", "View Stream on Tube", "Copy Streaming Link"}},
        {"host without a link", true, "", true, {"Stop Live Stream"}},
        {"participant with a link", false, "https://tube.example/w", true,
         {"View Stream on Tube", "Copy Streaming Link"}},
        {"participant without a link", false, "", true, {}},
        {"still connecting", true, "https://tube.example/w", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conf().user(kMe)->set(37, c.host ? 1 : 0);
        answer("IRnxConfStatus", 24, c.live ? 1 : 0);
        // The connecting answer is the opposite of the live one, and the last two values of the
        // channel entry repeat that pair, so the core tells one consistent story on each row.
        answer("IRnxConfStatus", 25, c.live ? 0 : 1);
        answer("IRnxConfStatus", 47, ns::Array{ns::Value(ns::Array{"yt", "Tube", c.link, c.live ? 0 : 1, c.live ? 1 : 0})});
        confUI({"8", "48", "0"});
        ASSERT_TRUE(shown(Box::kLiveStreamViewTag));
        auto* live = dynamic_cast<KLLiveStreamView*>(box()->viewWithTag(Box::kLiveStreamViewTag));
        ASSERT_NE(live, nullptr);
        auto* channel = dynamic_cast<KLButton*>(live->viewWithTag(KLLiveStreamView::kChannelButtonTag));
        ASSERT_NE(channel, nullptr);
        // Enabled follows the stream being live, not the menu. For a participant without a link
        // the button is enabled, yet has no arrow and opens nothing.
        EXPECT_EQ(channel->isEnabled(), c.live);
        EXPECT_EQ(channel->image() != nullptr, !c.items.empty()) << "the arrow shows only with a menu";
        // The handler is called directly and not through a click, so the row whose button is
        // disabled goes through the same code.
        live->showLiveSteamMenu(channel);
        std::vector<std::string> items;
        if (KLMenu* menu = live->liveStreamMenu()) {
            EXPECT_TRUE(menu->isShowing());
            // Entries that are not a KLMenuItem with a title field are skipped, so the comparison
            // covers the titled items in their order.
            for (const auto& view : menu->itemArray()) {
                if (auto* item = dynamic_cast<KLMenuItem*>(view.get()); item && item->titleField())
                    items.push_back(item->titleField()->stringValue());
            }
        }
        EXPECT_EQ(items, c.items);
        // Pressed again, the button closes its menu.
        live->showLiveSteamMenu(channel);
        EXPECT_EQ(live->liveStreamMenu(), nullptr);
    }
}

TEST_F(StatusItemsTest, TheMeetingInformationOpensUnderItsItemEachTime)
{
    showToolbar(true);
    ASSERT_TRUE(shown(Box::kMeetingInfoTag));
    // The second round clicks while the window from the first may still be up, and must end with
    // it showing at the same place under the item.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        button(Box::kMeetingInfoTag)->performClick(nullptr);
        KLMeetingInfoWindow* info = box()->meetingInfoWindow();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(box()->isMeetingInfoShow());
        const ns::Rect w = main()->getWindowRect();
        const ns::Rect c = box()->frame();
        const double x = w.origin.x + c.origin.x + box()->viewWithTag(Box::kMeetingInfoTag)->frame().origin.x;
        // Screen y grows upwards, so the sum starts at the window's top edge and goes down past
        // the container and the information window, with a gap of 15. With a window at y 100 and
        // 700 high, a container 60 high at offset 20 and an information window 300 high, y is 405:
        // its top is at 705, 15 below the container's lower edge at 720.
        const double y = w.origin.y + w.size.height - c.size.height - c.origin.y - info->frame().size.height - 15;
        EXPECT_EQ(info->frame().origin, ns::Point(x, y));
        // Its first width; the height follows the rows the meeting has.
        EXPECT_EQ(info->frame().size.width, 400);
    }
}

TEST_F(StatusItemsTest, ThePracticeSessionBarIsForHostsUntilTheWebinarIsBroadcast)
{
    answer("IRnxConfStatus", 16, 1);
    answer("IRnxConfContext", 244, 1);
    box()->updateBroadcastView();
    EXPECT_FALSE(shown(Box::kBroadcastBarTag)) << "not for a participant";
    conf().user(kMe)->set(37, 1);
    box()->updateBroadcastView();
    // The bar must exist before it is cast and used below, so this check is fatal.
    ASSERT_TRUE(shown(Box::kBroadcastBarTag));
    auto* bar = dynamic_cast<KLBroadcastView*>(box()->viewWithTag(Box::kBroadcastBarTag));
    EXPECT_TRUE(bar->isBroadcastButtonShown());
    answer("IRnxConfStatus", 16, 0);
    // The answer for the practice session is cleared first, then the container is told. The bar
    // stays while its button goes, and the same view is asked again, so it has to be changed in
    // place.
    box()->webinarBroadcasted();
    EXPECT_TRUE(shown(Box::kBroadcastBarTag));
    EXPECT_FALSE(bar->isBroadcastButtonShown());
}

TEST_F(StatusItemsTest, TheNameWatermarkAndTheBreakoutNotice)
{
    answer("IRnxConfContext", 142, 1);
    answer("IRnxConfContext", 143, "Confidential: Me");
    // Slot 142 switches the watermark on and slot 143 supplies its text. The item is a disabled
    // button, limited to 300 points, so it shows the text without taking clicks.
    box()->updateWatermarkName();
    ASSERT_TRUE(shown(Box::kNameWatermarkTag));
    EXPECT_EQ(title(Box::kNameWatermarkTag), "Confidential: Me");
    EXPECT_LE(button(Box::kNameWatermarkTag)->frame().size.width, 300);
    EXPECT_FALSE(button(Box::kNameWatermarkTag)->isEnabled());

    // The breakout notice goes through the toolbar controller and needs no answer from the core.
    toolbar()->showBOAttendeeUnassignView();
    EXPECT_TRUE(shown(Box::kBreakoutNoticeTag));
    toolbar()->hideBOAttendeeUnassignView();
    EXPECT_FALSE(shown(Box::kBreakoutNoticeTag));
}

TEST_F(StatusItemsTest, CleanUpTakesTheItemsAndTheirTimersAway)
{
    // Two separate timers are set going, the clock's handler on the shared second and the blink
    // timer of the recording indicator, so that cleanUp has both to end.
    answer("IRnxConfMgrAPI", 102, 1);
    answer("IRnxRecordAPI", 5, 1);
    box()->updateTimeClockStatus();
    box()->showRecordingButton();
    registry()->pinVideoMgr()->showUnlockBtnOnMainWnd(true);
    // The extra reference keeps the container alive through cleanUp. The checks use it instead of
    // box(), which would look the container up through the toolbar again.
    auto kept = ns::protect(box());
    kept->cleanUp();
    EXPECT_EQ(kept->timer(), nullptr);
    // The handler is registered for this container, so one left behind would go on ticking for a
    // container that has been cleaned up.
    EXPECT_FALSE(KLTimerMgr::shareTimer_1_0()->isExistTimer(kept.get(), Box::kClockTimerName));
    EXPECT_EQ(kept->viewWithTag(Box::kClockTag), nullptr);
    EXPECT_EQ(kept->viewWithTag(Box::kUnpinTag), nullptr);
    EXPECT_EQ(kept->toolbarController(), nullptr);
}

} // namespace statusitemstest
} // namespace confuitest
