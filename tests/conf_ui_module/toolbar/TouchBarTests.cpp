// The meeting's Touch Bar on a computer that has one: its items by the
// meeting's phase and my role, their titles and images, what touching them
// reaches, and the Control Strip icon while I share from another
// application. Nothing is drawn; the bar the system would show is read
// through the platform's Touch Bar model.

#include "conf_ui_module/toolbar/ToolbarMenuFixture.h"

#include "alerts/KXAlertManager.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "breakout/KLLeaveBOWindowController.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectWindowController.h"
#include "share/KXShareSelectWindowModel.h"
#include "toolbar/KXConfMainTouchBar.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTouchBarSupport.h"

#include "ns/AccessibilityElement.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/SegmentedControl.h"
#include "ns/TextField.h"
#include "tb/ButtonTouchBarItem.h"
#include "tb/ControlStrip.h"
#include "tb/CustomTouchBarItem.h"
#include "tb/PopoverTouchBarItem.h"
#include "tb/TouchBarItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace confuitest {
namespace touchbartest {

using Bar = KXConfMainTouchBar;

// Shared ground for the Touch Bar tests. A test sets the core's answers, asks the bar to reload or
// update, and then reads items, views and popovers back through the tb and ns classes. Touches go
// through the views' own actions, and their effect is read from the calls the core recorded, the
// spoken strings or the meeting's controllers.
class TouchBarTest : public ToolbarMenuTest {
protected:
    void SetUp() override
    {
        ToolbarMenuTest::SetUp();
        // Availability is switched on before the shared bar is reset, so whatever the test builds
        // afterwards is built for a computer with a Touch Bar.
        SetTouchBarAvailableForTesting(true);
        // The bar is one shared object that outlives a single test, so it starts fresh here and is
        // reset again in TearDown.
        KXConfMainTouchBar::resetForTesting();
    }
    void TearDown() override
    {
        // The bar, the Control Strip, the availability flag and the screen list are all static
        // state. Each is put back here, before the base fixture takes the meeting down, or the
        // next test would start with this one's icon or screens.
        KXConfMainTouchBar::resetForTesting();
        tb::ControlStrip::resetForTesting();
        SetTouchBarAvailableForTesting(false);
        ns::Screen::resetForTesting();
        ToolbarMenuTest::TearDown();
    }

    static KXConfMainTouchBar* bar() { return KXConfMainTouchBar::sharedMainTouchBar(); }
    // The identifiers of the items the bar shows, in order.
    static std::vector<std::string> shownItems(tb::TouchBar* touchBar)
    {
        std::vector<std::string> out;
        // Order is kept because the tests compare whole lists: an item in the wrong place fails
        // just as a missing one does.
        for (tb::TouchBarItem* item : touchBar->items())
            out.push_back(item->identifier());
        return out;
    }
    // Gives null both when the bar has no such item and when its view is of another type, so one
    // ASSERT_NE in the caller covers both cases.
    template <typename ViewType>
    static ViewType* viewOf(tb::TouchBar* touchBar, const char* identifier)
    {
        tb::TouchBarItem* item = touchBar->itemForIdentifier(identifier);
        return item ? dynamic_cast<ViewType*>(item->view()) : nullptr;
    }
    // Presses one segment through its accessibility child, which lets a test choose the segment
    // without computing a click position. The ASSERT macros return from this helper only: the
    // calling test runs on with the failure recorded.
    static void touchSegment(ns::SegmentedControl* control, size_t segment)
    {
        ASSERT_NE(control, nullptr);
        auto elements = control->accessibilityChildren();
        // Guards the index below: touching segment 1 needs at least two children.
        ASSERT_GT(elements.size(), segment);
        auto* element = dynamic_cast<ns::AccessibilityElement*>(elements[segment].get());
        ASSERT_NE(element, nullptr);
        element->accessibilityPerformPress();
    }
    // Looks in the main bar only. Null means the item is absent or is not a popover item.
    static tb::PopoverTouchBarItem* popover(const char* identifier)
    {
        return dynamic_cast<tb::PopoverTouchBarItem*>(bar()->itemForIdentifier(identifier));
    }
    // The button seen in the main bar while the popover is closed. Clicking it either opens the
    // popover or acts at once, and which of the two happens is what the share and record tests
    // check.
    static ns::Button* collapsedButton(const char* identifier)
    {
        tb::PopoverTouchBarItem* item = popover(identifier);
        return item ? dynamic_cast<ns::Button*>(item->collapsedRepresentation()) : nullptr;
    }
    // Whether the core saw a call of that operation since the last clearCalls.
    bool called(const std::string& name) const
    {
        const auto names = callNames();
        // The leading space makes the whole last word match. A recorded name ending in "
        // StopRecording" counts, while one ending in "XStopRecording" does not.
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with(" " + name); });
    }
    // The resource file an image was read from, without folder and suffix.
    static std::string fileOf(const ns::Image* image)
    {
        // For example, a path ending in "toolbar_mute_voip_normal.png" gives
        // "toolbar_mute_voip_normal". A missing image gives an empty string, which matches none of
        // the expected names.
        return image ? std::filesystem::path(image->filePath()).stem().string() : std::string();
    }
    // Only the core's answer changes here. The bar learns of it at its next update or when the
    // application changes between active and inactive, so callers trigger one of these afterwards.
    void sendingShare(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    std::vector<std::string> recordLog()
    {
        std::vector<std::string> out;
        // The same core call carries other log lines too. Only those with exactly two arguments
        // and "RecordUI" as the first are kept, and the second argument is the text compared.
        // Checking the count first keeps the index reads within bounds.
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 37))
            if (call.arguments.size() == 2 && call.arguments[0].toString() == "RecordUI")
                out.push_back(call.arguments[1].toString());
        return out;
    }
};

const std::string kFlex = tb::TouchBarItemIdentifierFlexibleSpace;

// Each row runs a whole meeting of its own: start it, set the row's answers, make it ready if the
// row says so, then compare the complete item list.
TEST_F(TouchBarTest, ItemsFollowThePhaseAndMyRole)
{
    struct Answer {
        const char* interface;
        int slot;
        int value;
    };
    // Each entry is an interface, a slot and the value the core shall answer. A row without
    // entries keeps the fixture's defaults, which must therefore allow every item.
    const Answer viewOnly{"IRnxConfMgrAPI", 34, 1}, chatOff{"IRnxConfContext", 80, 1},
        recordOff{"IRnxConfContext", 94, 1}, localOff{"IRnxConfContext", 97, 1}, noCloud{"IRnxRecordAPI", 41, 0},
        cloud{"IRnxRecordAPI", 41, 1}, shareOff{"IRnxConfContext", 184, 1}, waiting{"IRnxConfContext", 117, 1};
    struct Case {
        const char* name;
        bool ready;
        std::vector<Answer> answers;
        std::vector<std::string> items;
    };
    const std::vector<std::string> all{Bar::kItemSegmentedAV, Bar::kItemRecording, Bar::kItemShareScreen,
                                       Bar::kItemToggleChat,  kFlex,               Bar::kItemQuit,
                                       Bar::kItemToggleSetting};
    // The full list without the recording item; the others keep their order. Three rows deal with
    // recording: disabling it wins even when cloud is possible, while disabling only local
    // recording removes the item just when cloud is impossible too.
    const std::vector<std::string> noRecord{Bar::kItemSegmentedAV, Bar::kItemShareScreen, Bar::kItemToggleChat,
                                            kFlex, Bar::kItemQuit, Bar::kItemToggleSetting};
    const Case cases[] = {
        {"not ready: connecting only", false, {}, {Bar::kItemConnecting}},
        {"not ready, view-only: connecting only", false, {viewOnly}, {Bar::kItemConnecting}},
        {"ready: everything", true, {}, all},
        {"view-only attendee: chat, leave, settings", true, {viewOnly},
         {Bar::kItemToggleChat, kFlex, Bar::kItemQuit, Bar::kItemToggleSetting}},
        {"view-only with chat off", true, {viewOnly, chatOff}, {kFlex, Bar::kItemQuit, Bar::kItemToggleSetting}},
        {"chat off", true, {chatOff},
         {Bar::kItemSegmentedAV, Bar::kItemRecording, Bar::kItemShareScreen, kFlex, Bar::kItemQuit,
          Bar::kItemToggleSetting}},
        {"recording disabled", true, {recordOff, cloud}, noRecord},
        {"local recording disabled, no cloud", true, {localOff, noCloud}, noRecord},
        {"local recording disabled, cloud possible", true, {localOff, cloud}, all},
        {"screen sharing disabled", true, {shareOff},
         {Bar::kItemSegmentedAV, Bar::kItemRecording, Bar::kItemToggleChat, kFlex, Bar::kItemQuit,
          Bar::kItemToggleSetting}},
        {"waiting room: nothing", true, {waiting}, {}},
    };
    // An empty item list also means that the window must not offer the shared bar, so the waiting
    // room row checks both the window's choice and the bar's content.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMeeting();
        // The answers go in after the meeting has started but before it is ready, so they already
        // hold when the ready phase is handled.
        for (const Answer& a : c.answers)
            core().setAnswer(a.interface, 0, a.slot, a.value);
        if (c.ready)
            meetingReady();
        // The window offers the shared bar (the waiting view its own) and
        // rebuilds it with the phase.
        EXPECT_EQ(window()->touchBar() == bar(), !c.items.empty());
        window()->reloadTouchBar();
        EXPECT_EQ(shownItems(bar()), c.items);
        // The connecting label is the principal item only before the meeting is ready; afterwards
        // the identifier has to be empty again.
        EXPECT_EQ(bar()->principalItemIdentifier(), c.ready ? "" : Bar::kItemConnecting);
        if (!c.ready) {
            auto* label = viewOf<ns::TextField>(bar(), Bar::kItemConnecting);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->stringValue(), "Connecting...");
        }
        // Ends the meeting, resets the module and drops the row's answers, in that order. Without
        // the last step a row's answers would carry over: "chat off" would still hold in the
        // recording rows and remove the chat item there.
        terminate();
        ResetConfUIModuleForTesting();
        core().clearAnswers();
    }
}

TEST_F(TouchBarTest, LeaveTitleChatCountAndAudioImagesFollowTheMeeting)
{
    readyMeeting();
    struct Title {
        bool host, breakout;
        const char* title;
    };
    // The third row keeps the host flag set on purpose: with host and breakout both 1 the title
    // must be "Leave Breakout Room", so the breakout room takes precedence over the host's "End
    // Meeting".
    for (const Title& t : {Title{false, false, "Leave Meeting"}, Title{true, false, "End Meeting"},
                           Title{true, true, "Leave Breakout Room"}}) {
        core().setAnswer("IRnxConfStatus", 0, 2, t.host ? 1 : 0);
        core().setAnswer("IRnxBOMgrAPI", 0, 8, t.breakout ? 1 : 0);
        bar()->update();
        // Looked up again on each pass, so the check holds whether update() changes the button or
        // replaces it.
        auto* leave = viewOf<ns::Button>(bar(), Bar::kItemQuit);
        ASSERT_NE(leave, nullptr);
        EXPECT_EQ(leave->title(), t.title);
        // Drawn red.
        auto title = leave->attributedTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->attributeAt(ns::ForegroundColorAttributeName, 0).objectValue()->isEqual(ns::Color::red().get()));
    }

    // This button is fetched once and read again after update(), so the test also relies on
    // update() changing the existing view instead of building a new one. With nothing unread it is
    // hidden although its item stays in the bar.
    auto* chat = viewOf<ns::Button>(bar(), Bar::kItemToggleChat);
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isHidden());
    registry()->chatMgr()->setUnread(5);
    bar()->update();
    EXPECT_FALSE(chat->isHidden());
    EXPECT_EQ(chat->title(), "5");
    // The count must not widen the button beyond 64 points.
    EXPECT_LE(chat->frame().size.width, 64);

    struct Audio {
        int type;
        bool muted;
        const char* image;
    };
    auto* av = viewOf<ns::SegmentedControl>(bar(), Bar::kItemSegmentedAV);
    ASSERT_NE(av, nullptr);
    // Types 0 and 1 have an image for each mute state. Type 2 shows the no-audio image, checked
    // here with muted false only.
    for (const Audio& a : {Audio{0, false, "toolbar_mute_voip_normal"}, Audio{0, true, "toolbar_unmute_voip_normal"},
                           Audio{1, false, "toolbar_mute_tele_normal"}, Audio{1, true, "toolbar_unmute_tele_normal"},
                           Audio{2, false, "toolbar_noaudio_normal"}}) {
        myAudio(a.type, a.muted);
        bar()->update();
        ASSERT_NE(av->imageForSegment(0), nullptr);
        EXPECT_EQ(fileOf(av->imageForSegment(0).get()), a.image) << a.type << a.muted;
        EXPECT_EQ(av->imageForSegment(0)->size(), ns::Size(20, 20));
    }
    EXPECT_EQ(fileOf(av->imageForSegment(1).get()), "toolbar_start_video_normal");
    // A template image would be recoloured by the system; this one has to keep its own colours.
    EXPECT_FALSE(av->imageForSegment(1)->isTemplate());
    EXPECT_EQ(av->widthForSegment(0), 56);
}

TEST_F(TouchBarTest, TouchingTheItemsReachesTheirFeatures)
{
    readyMeeting();
    myAudio(0, false);
    conf().user(kMe)->set(16, ns::Value(ns::Array{ns::Value(1), ns::Value(0)}));
    // The log has to exist before the settings button is clicked, since it can only collect
    // notifications sent while it is listening.
    NotificationLog settings({kNotiConfNotifyPTOpenSetting});
    window()->reloadTouchBar();

    // Cleared before each touch, so that a call left from the meeting's start or from the other
    // segment cannot satisfy the check.
    clearCalls();
    touchSegment(viewOf<ns::SegmentedControl>(bar(), Bar::kItemSegmentedAV), 0);
    EXPECT_TRUE(called("MuteMyAudio"));
    clearCalls();
    touchSegment(viewOf<ns::SegmentedControl>(bar(), Bar::kItemSegmentedAV), 1);
    EXPECT_TRUE(called("StartMyVideo"));

    viewOf<ns::Button>(bar(), Bar::kItemToggleSetting)->performClick();
    EXPECT_EQ(pages(settings), std::vector<int>{1});

    auto* chat = viewOf<ns::Button>(bar(), Bar::kItemToggleChat);
    // The same button opens and closes the chat: the first click shows it and the second hides it.
    chat->performClick(chat);
    EXPECT_TRUE(registry()->chatMgr()->isChatShowing());
    chat->performClick(chat);
    EXPECT_FALSE(registry()->chatMgr()->isChatShowing());

    // Leaving goes through the meeting's leave path (which leaves at once
    // when no confirmation is asked); in a breakout room the breakout
    // room's own question comes instead.
    auto leaveLines = [this] {
        size_t count = 0;
        // Adds one for each matching log line, the comparison counting as 0 or 1. The total runs
        // from the last clearCalls, so the 0 and then 1 expected below belong to one running
        // count.
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 37))
            count += call.arguments.size() == 2 && call.arguments[1].toString() == "leave meeting directly";
        return count;
    };
    auto* leave = viewOf<ns::Button>(bar(), Bar::kItemQuit);
    clearCalls();
    // The breakout case comes first: its click must only raise the question and log no leave. Once
    // the answer is back to 0, the same button leaves directly and the count rises to 1.
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    leave->performClick(leave);
    EXPECT_EQ(leaveLines(), 0u);
    ASSERT_NE(registry()->alertManager()->leaveBOAlert(), nullptr);
    ASSERT_NE(registry()->alertManager()->leaveBOAlert()->window(), nullptr);
    EXPECT_TRUE(registry()->alertManager()->leaveBOAlert()->window()->isVisible());
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 0);
    leave->performClick(leave);
    EXPECT_EQ(leaveLines(), 1u);
}

TEST_F(TouchBarTest, ShareStartsOnTheOnlyScreenOffersSeveralAndStopsMine)
{
    // One meeting per screen count. With one screen there is nothing to choose and the click
    // prepares it at once; with two, the click opens a popover and prepares nothing until a name
    // is touched.
    for (int screens : {1, 2}) {
        SCOPED_TRACE(screens);
        std::vector<ns::ScreenDescription> list{screen(ns::Rect(0, 0, 1440, 900))};
        list[0].name = "Built-in";
        if (screens == 2) {
            list.push_back(screen(ns::Rect(1440, 0, 1920, 1080)));
            list[1].name = "Studio";
        }
        // The screens are configured before the meeting is made and the bar reloaded, so both
        // already see the right number of them.
        ns::Screen::configure(list);
        readyMeeting();
        window()->reloadTouchBar();
        ns::Button* share = collapsedButton(Bar::kItemShareScreen);
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(share->title(), L("LN_Share_Desktop_17163"));
        KXShareSelectWindowController* selection = registry()->shareMgr()->selectShareMgr();
        share->performClick(share);
        if (screens == 1) {
            ASSERT_NE(selection->preparedModel(), nullptr);
            EXPECT_EQ(selection->preparedModel()->name, "Built-in");
            EXPECT_FALSE(popover(Bar::kItemShareScreen)->isPopoverShown());
            // The share really starts; it ends before the next meeting.
            runFor(0.2);
            EXPECT_TRUE(KXConfHelper::sharedConfHelper()->isSendingSharing());
            registry()->sharingSendingController()->stopSharing();
            runFor(0.2);
        } else {
            // Opening the popover is not yet a choice, so no model may be prepared before "Studio"
            // is touched.
            EXPECT_EQ(selection->preparedModel(), nullptr);
            tb::PopoverTouchBarItem* item = popover(Bar::kItemShareScreen);
            ASSERT_TRUE(item->isPopoverShown());
            // The popover's items use the screens' names as identifiers, in the order of the
            // configured list, which is why "Studio" can be looked up directly.
            EXPECT_EQ(shownItems(item->popoverTouchBar()), (std::vector<std::string>{"Built-in", "Studio"}));
            auto* studio = dynamic_cast<tb::ButtonTouchBarItem*>(item->popoverTouchBar()->itemForIdentifier("Studio"));
            ASSERT_NE(studio, nullptr);
            studio->touch();
            EXPECT_FALSE(item->isPopoverShown());
            ASSERT_NE(selection->preparedModel(), nullptr);
            EXPECT_EQ(selection->preparedModel()->name, "Studio");
            // The bar remembers the chosen screen as well, and it has to agree with the model
            // handed to the share selection.
            EXPECT_EQ(bar()->selectedModel()->name, "Studio");
        }
        terminate();
        ResetConfUIModuleForTesting();
    }

    // While I share, the button stops my share.
    readyMeeting();
    // Two screens are still configured from the last pass, so the click below shows that stopping
    // comes before offering a choice of screens.
    sendingShare(true);
    bar()->update();
    ns::Button* share = collapsedButton(Bar::kItemShareScreen);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->title(), L("LN_Stop_Desktop_17163"));
    EXPECT_EQ(share->image()->name(), "NSTouchBarRecordStopTemplate");
    // Screen sharing disabled: the button does nothing.
    core().setAnswer("IRnxConfContext", 0, 184, 1);
    // The spoken sentence serves as the sign that a share was stopped. Clearing it first means
    // that silence after the first click proves the button did nothing.
    KLSpeecher::resetForTesting();
    share->performClick(share);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    core().setAnswer("IRnxConfContext", 0, 184, 0);
    share->performClick(share);
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{"You have stopped screen share"});
    KLSpeecher::resetForTesting();
}

TEST_F(TouchBarTest, RecordOffersBothKindsOrStartsTheOnlyOneAndPausesOrStops)
{
    // Sets every answer the record item depends on in one go, so no state leaks from one step into
    // the next. The bar is not updated after it: the later clicks reuse the same button, so the
    // item must read the core's state when it is touched.
    auto recordState = [this](bool cloud, bool localDisabled, bool recording) {
        core().setAnswer("IRnxRecordAPI", 0, 41, cloud ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 14, 1);
        core().setAnswer("IRnxConfContext", 0, 97, localDisabled ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 4, recording ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 16, recording ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 12, recording ? 1 : 0);
    };
    readyMeeting();
    recordState(true, false, false);
    window()->reloadTouchBar();
    ns::Button* record = collapsedButton(Bar::kItemRecording);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->title(), "Record");
    EXPECT_TRUE(record->image()->isTemplate());
    tb::PopoverTouchBarItem* item = bar()->recordPopoverItem();
    ASSERT_EQ(item, popover(Bar::kItemRecording));

    // Both kinds: a choice, and choosing Local starts here.
    record->performClick(record);
    ASSERT_TRUE(item->isPopoverShown());
    EXPECT_EQ(shownItems(item->popoverTouchBar()),
              (std::vector<std::string>{Bar::kPopoverItemLocal, Bar::kPopoverItemCloud}));
    // Press and hold has to offer the same bar as a tap, not a second copy that could differ.
    EXPECT_EQ(item->pressAndHoldTouchBar(), item->popoverTouchBar());
    clearCalls();
    dynamic_cast<tb::ButtonTouchBarItem*>(item->popoverTouchBar()->itemForIdentifier(Bar::kPopoverItemLocal))->touch();
    EXPECT_FALSE(item->isPopoverShown());
    EXPECT_EQ(recordLog(), std::vector<std::string>{"startLocalRecording"});

    // One kind: started at once, no popover.
    struct OneKind {
        bool cloud, localDisabled;
        const char* line;
    };
    // Cloud possible with local disabled leaves only cloud; no cloud with local allowed leaves
    // only local. In both cases the click itself must write the start line.
    for (const OneKind& k : {OneKind{true, true, "start cloud record"}, OneKind{false, false, "startLocalRecording"}}) {
        recordState(k.cloud, k.localDisabled, false);
        clearCalls();
        record->performClick(record);
        EXPECT_FALSE(item->isPopoverShown());
        EXPECT_EQ(recordLog(), std::vector<std::string>{k.line});
    }

    // Recording: pause (segment 0) or stop (segment 1), the popover closing.
    struct Segment {
        size_t segment;
        const char* call;
    };
    for (const Segment& s : {Segment{0, "PauseLocalRecording"}, Segment{1, "StopRecording"}}) {
        // The recording state is set again on each pass, because the answers are fixed values
        // which a touch on pause or stop does not change.
        recordState(false, false, true);
        record->performClick(record);
        ASSERT_TRUE(item->isPopoverShown());
        EXPECT_EQ(shownItems(item->popoverTouchBar()), std::vector<std::string>{Bar::kPopoverItemSegmented});
        clearCalls();
        touchSegment(viewOf<ns::SegmentedControl>(item->popoverTouchBar(), Bar::kPopoverItemSegmented), s.segment);
        EXPECT_TRUE(called(s.call)) << s.call;
        EXPECT_FALSE(item->isPopoverShown());
    }

    // A view-only attendee's touch does nothing.
    recordState(false, false, false);
    // The recording answers equal those of the second one-kind row, where a click started local
    // recording. The view-only answer is the only difference, so it alone must account for the
    // empty log.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    clearCalls();
    record->performClick(record);
    EXPECT_TRUE(recordLog().empty());
}

TEST_F(TouchBarTest, SharingFromAnotherApplicationPutsTheMeetingIntoTheControlStrip)
{
    // Not before the meeting is ready.
    startMeeting();
    auto& app = ns::Application::shared();
    // The application is made active first so that deactivate() is a real change. The icon is tied
    // to that change, not to sharing alone.
    app.activateIgnoringOtherApps(true);
    sendingShare(true);
    app.deactivate();
    EXPECT_FALSE(bar()->isControlStripItemInstalled());
    app.activateIgnoringOtherApps(true);

    // The meeting becomes ready while the application is in front and the share answer still
    // holds, so the next deactivate() differs from the previous one only in the phase.
    meetingReady();
    app.deactivate();
    ASSERT_TRUE(bar()->isControlStripItemInstalled());
    auto present = tb::ControlStrip::presentItems();
    ASSERT_EQ(present.size(), 1u);
    EXPECT_TRUE(tb::ControlStrip::systemModalShowsCloseBoxWhenFrontMost());

    // Touching the icon brings the meeting's items up system-wide, without record.
    auto* icon = dynamic_cast<ns::Button*>(present[0]->view());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image()->size(), ns::Size(24, 24));
    icon->performClick(icon);
    EXPECT_TRUE(bar()->isShowingModel());
    // The system-wide bar is a separate object from the main bar, with its own item list, which
    // leaves out the recording item although the main bar can have it.
    ASSERT_EQ(tb::ControlStrip::systemModalTouchBar(), bar()->modelTouchBar());
    EXPECT_EQ(shownItems(bar()->modelTouchBar()),
              (std::vector<std::string>{Bar::kItemSegmentedAV, Bar::kItemShareScreen, Bar::kItemToggleChat, kFlex,
                                        Bar::kItemQuit, Bar::kItemToggleSetting}));
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), bar()->modelTouchBar());

    // Bringing the meeting forward removes the icon and the system-wide bar.
    app.activateIgnoringOtherApps(true);
    // Coming to the front must undo everything at once: the installed icon, the strip's item, the
    // system-wide bar and the flag that says it is showing.
    EXPECT_FALSE(bar()->isControlStripItemInstalled());
    EXPECT_TRUE(tb::ControlStrip::presentItems().empty());
    EXPECT_EQ(tb::ControlStrip::systemModalTouchBar(), nullptr);
    EXPECT_FALSE(bar()->isShowingModel());

    // Not sharing: no icon when the meeting goes to the background.
    sendingShare(false);
    app.deactivate();
    EXPECT_FALSE(bar()->isControlStripItemInstalled());
    app.activateIgnoringOtherApps(true);
}

TEST_F(TouchBarTest, TheEscapeKeysPlaceTogglesFullScreenWhileTheWindowIsKey)
{
    readyMeeting();
    // The Escape key's replacement depends on the window being key, so this is checked first;
    // otherwise a failure below would be hard to place.
    ASSERT_TRUE(window()->isKeyWindow());
    window()->updateTouchBar();
    EXPECT_EQ(bar()->escapeKeyReplacementItemIdentifier(), Bar::kItemESC);
    tb::TouchBarItem* esc = bar()->escapeKeyReplacementItem();
    ASSERT_NE(esc, nullptr);
    auto* button = dynamic_cast<ns::Button*>(esc->view());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->image()->name(), "NSTouchBarEnterFullScreenTemplate");
    button->performClick(button);
    // Entering full screen takes time, so the run loop has to turn before the state is read. The
    // image is then read from the same button, which must have been changed in place.
    runFor(1.0);
    EXPECT_TRUE(main()->isFullScreen());
    EXPECT_EQ(button->image()->name(), "NSTouchBarExitFullScreenTemplate");

    // While I control another's screen the Escape key stays.
    core().setAnswer("IRnxShareAPI", 0, 106, 1);
    window()->updateTouchBar();
    EXPECT_EQ(bar()->escapeKeyReplacementItemIdentifier(), "");

    // Without a Touch Bar the Escape key's place is left as it is.
    core().setAnswer("IRnxShareAPI", 0, 106, 0);
    SetTouchBarAvailableForTesting(false);
    bar()->update();
    EXPECT_EQ(bar()->escapeKeyReplacementItemIdentifier(), "");
}

TEST_F(TouchBarTest, OnlyTheMeetingsOwnWindowsAskTheShareSetting)
{
    readyMeeting();
    // This number stands for a window that is not the meeting's; such windows are shown whatever
    // the setting says.
    EXPECT_TRUE(bar()->shouldWindowShowedInScreenShot(999999));
    // Compared with the helper's current value and not a fixed one, so the check holds whichever
    // way the setting stands.
    EXPECT_EQ(bar()->shouldWindowShowedInScreenShot(window()->windowNumber()),
              KXConfHelper::sharedConfHelper()->isEnabledShareKeloWindows());
}

} // namespace touchbartest
} // namespace confuitest
