// The Home tab's views: the lift of the large buttons, the single upcoming
// meeting page with its count-down on the virtual minute clock, and the
// banner strip, shown in real windows against the simulated core.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "home/KLHomeButton.h"
#include "home/KLHomeSingleUpcomingItem.h"
#include "home/KLHomeUpcomingBannerView.h"
#include "home/KLHomeUpcomingViewController.h"
#include "home/KLMeetingDay.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLClock.h"
#include "KCommonUI/KXBundleHelper.h"

#include "simcore/SimCVPTAppAPI.h"

#include "ca/AnimationGroup.h"
#include "ca/Layer.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/ProcessInfo.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <cmath>

namespace ptuitest {
namespace {

// Fixture for the views of the Home tab. It owns the one window a test shows its view in, so the
// helper methods and the tests work on the same window_.
class HomeViewsTest : public MeetingTest {
protected:
    // The window is closed and released before the base class tears down, so no view is still on
    // screen while the signed-in core beneath it goes away.
    void TearDown() override
    {
        if (window_)
            window_->close();
        window_.reset();
        MeetingTest::TearDown();
    }
    // Puts the view into a fresh borderless window, replacing the one held before, and runs the
    // loop until idle so that layout and first drawing are done. The returned pointer does not own
    // the view; the caller or the window has to keep it alive.
    ns::View* showInWindow(ns::Ref<ns::View> view)
    {
        window_ = ns::make<ns::Window>(ns::Rect(100, 100, 480, 360), ns::WindowStyleMask::Borderless);
        window_->contentView()->addSubview(view);
        window_->orderFront();
        runUntilIdle();
        return view.get();
    }
    // Binds the event to window_, so call it after showInWindow; before that the window pointer is
    // null.
    ns::Ref<ns::Event> mouse(ns::EventType type, ns::Point where)
    {
        return ns::Event::mouseEvent(type, where, window_.get());
    }
    // Builds a list item directly, without the core. startOffset is in seconds and minutes in
    // minutes: meeting("Design review", 3600, 30) starts at now + 3600, ends at now + 5400 and has
    // a duration of 1800 seconds.
    static ns::Ref<KLMeetingListItem> meeting(const std::string& topic, int64_t startOffset, int64_t minutes)
    {
        const double now = ns::Date::now().timeIntervalSince1970();
        auto item = ns::make<KLMeetingListItem>();
        item->type = KLMeetingListItem::kTypeScheduled;
        item->topic = topic;
        item->dateStart = ns::Date(now + double(startOffset));
        item->dateEnd = ns::Date(now + double(startOffset + minutes * 60));
        item->duration = double(minutes * 60);
        item->numberOfMeeting = 81234567890;
        return item;
    }
    ns::Ref<ns::Window> window_;
};

TEST_F(HomeViewsTest, AHomeButtonLiftsWhileHoveredAndDropsOnPress)
{
    signIn();
    auto button = ns::make<KLHomeButton>(ns::Rect(40, 40, 60, 60));
    button->setWantsLayer(true);
    showInWindow(button);
    ca::Layer* layer = button->layer();
    ASSERT_NE(layer, nullptr);
    // The resting frame is the base for the later checks: the lift moves the layer from y 40 to y
    // 44 while the view's own frame stays as it is.
    const ns::Rect rest = button->frame();
    // The point (70, 70) is the centre of the button's frame, which runs from 40 to 100 on both
    // axes.
    auto enter = mouse(ns::EventType::MouseEntered, ns::Point(70, 70));
    button->mouseEntered(*enter);
    EXPECT_TRUE(button->highlight());
    EXPECT_EQ(layer->frame().origin.y, rest.origin.y + 4);
    EXPECT_EQ(button->frame(), rest) << "only the layer moves";
    EXPECT_DOUBLE_EQ(layer->shadowOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(layer->shadowRadius(), 6);
    EXPECT_EQ(layer->shadowOffset(), ns::Size(0, 6));
    auto lift = layer->animationForKey(KLHomeButton::kAnimationKey);
    ASSERT_NE(lift, nullptr);
    EXPECT_DOUBLE_EQ(lift->duration(), 0.15);
    EXPECT_FALSE(lift->autoreverses());

    auto down = mouse(ns::EventType::LeftMouseDown, ns::Point(70, 70));
    button->mouseDown(*down);
    EXPECT_FALSE(button->highlight());
    EXPECT_DOUBLE_EQ(layer->shadowOpacity(), 0);
    EXPECT_EQ(layer->frame().origin.y, rest.origin.y);
    // The drop runs under the same key as the lift, so the animation found here is the shorter
    // one, 0.1 seconds against 0.15.
    EXPECT_DOUBLE_EQ(layer->animationForKey(KLHomeButton::kAnimationKey)->duration(), 0.1);
    auto up = mouse(ns::EventType::LeftMouseUp, ns::Point(70, 70));
    // Releasing the button with the pointer still over it lifts it again, without a second
    // mouseEntered.
    button->mouseUp(*up);
    EXPECT_TRUE(button->highlight());

    // Disabled while lifted: the lift can drop but never come back.
    button->setEnabled(false);
    auto exit = mouse(ns::EventType::MouseExited, ns::Point(0, 0));
    button->mouseExited(*exit);
    EXPECT_FALSE(button->highlight());
    button->mouseEntered(*enter);
    EXPECT_FALSE(button->highlight());
    // The pressed image is the image darkened.
    auto image = KXBundleHelper::getImageByName("NewUI_Join");
    ASSERT_NE(image, nullptr);
    // Only the normal image is set; the button derives the alternate one itself, at the same size.
    button->setImage(image);
    ASSERT_NE(button->alternateImage(), nullptr);
    EXPECT_EQ(button->alternateImage()->size(), image->size());
}

TEST_F(HomeViewsTest, TheSingleMeetingPageShowsWhatTheMeetingHas)
{
    signIn();
    auto page = ns::make<KLHomeSingleUpcomingItem>();
    page->awakeFromNib();
    showInWindow(ns::refOf(page->view()));
    // One row for each way the page picks its button title and decides on the More button.
    // companion is the core's answer, the other two flags are fields of the item.
    struct Case {
        const char* name;
        bool foreign, host, companion;
        const char* title;
        bool more;
    };
    // The first row sets all three flags to show precedence: a calendar event reads "View" and has
    // no More button, even with host and companion set. The last two rows differ only in
    // companion, which adds the More button but leaves the title at "Join".
    const Case cases[] = {
        {"calendar event", true, true, true, "View", false},
        {"hosted by me", false, true, false, "Start", true},
        {"someone else's", false, false, false, "Join", false},
        {"someone else's, companion", false, false, true, "Join", true},
    };
    for (const Case& c : cases) {
        // The answer has to be in place before setRepresentedObject, which is when the page takes
        // on the item and settles its buttons.
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 31, ns::Value(c.companion));
        auto item = meeting("Design review", 3600, 30);
        item->isNonKeloEvent = c.foreign;
        item->amIHost = c.host;
        page->setRepresentedObject(item);
        EXPECT_EQ(page->btnStart()->title(), c.title) << c.name;
        EXPECT_EQ(page->moreButton()->isHidden(), !c.more) << c.name;
        // The two layout priorities decide what the title's edge is tied to. The higher one has to
        // be the More button's when that button shows, and the Start button's otherwise.
        EXPECT_EQ(page->layoutTitleToMorePriority() > page->layoutTitleToStartPriority(), c.more) << c.name;
    }
    // This item has neither location nor host text, so both lines are hidden, while its number
    // keeps the ID line visible.
    auto item = meeting("Design review", 3600, 30);
    page->setRepresentedObject(item);
    EXPECT_EQ(page->txtTopic()->stringValue(), "Design review");
    EXPECT_TRUE(page->txtLocation()->isHidden());
    EXPECT_TRUE(page->txtHost()->isHidden());
    EXPECT_FALSE(page->txtID()->isHidden());
    item = meeting("Lunch", 3600, 30);
    item->numberOfMeeting = 0;
    item->vanityMeetingID = "dana.lee";
    item->desHost = "Dana Lee";
    item->location = "Room 4";
    page->setRepresentedObject(item);
    EXPECT_FALSE(page->txtID()->isHidden()) << "a personal link name without a number";
    EXPECT_EQ(page->txtHost()->stringValue(), "Host: Dana Lee");
    EXPECT_EQ(page->txtLocation()->stringValue(), "Room 4");

    // Start is disabled while the user is in a meeting.
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t{2}));
    // A new answer in the core does not reach the page by itself; meetingStateChange makes it look
    // again. Here 2 stands for being in a meeting and 0 for being in none.
    page->meetingStateChange();
    EXPECT_FALSE(page->btnStart()->isEnabled());
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t{0}));
    page->meetingStateChange();
    EXPECT_TRUE(page->btnStart()->isEnabled());
}

TEST_F(HomeViewsTest, TheCountDownFollowsTheMinuteClockAcrossMidnight)
{
    // Late evening from the start, so the run up to midnight is short.
    const double day = std::floor(now() / 86400) * 86400;
    clock().advanceTo(day + 86400 - 30 * 60);
    signIn();
    auto page = ns::make<KLHomeSingleUpcomingItem>();
    page->awakeFromNib();
    showInWindow(ns::refOf(page->view()));
    // 00:10 tomorrow (UTC); the clock is at 23:30.
    const double now = ns::Date::now().timeIntervalSince1970();
    // Midnight today plus one day plus 600 seconds is 00:10 tomorrow, so the count-down has to
    // work on a time difference and cannot compare clock times within one day.
    const double start = std::floor(now / 86400) * 86400 + 86400 + 600;
    page->setRepresentedObject(meeting("Night shift", 0, 30));
    page->representedObject()->dateStart = ns::Date(start);
    page->representedObject()->dateEnd = ns::Date(start + 1800);
    // The dates were changed on the item after the page had received it, so the page is told to
    // recompute instead of waiting for the next tick.
    page->minuteChanged();
    EXPECT_TRUE(page->txtTimekeeping()->isHidden());
    // Style 1 is the button outside the last 15 minutes; once the count-down shows, the style is 0
    // and the border is gone.
    EXPECT_EQ(page->btnStart()->colorStyle(), 1);
    // From 23:30 to 23:54 is 24 minutes, so this runs 1440 seconds of virtual time.
    runFor(start - 16 * 60 - now);  // 23:54, a new minute
    EXPECT_TRUE(page->txtTimekeeping()->isHidden()) << "16 minutes before";
    runFor(60);
    ASSERT_FALSE(page->txtTimekeeping()->isHidden()) << "15 minutes before";
    EXPECT_EQ(page->txtTimekeeping()->stringValue(), " |  starts in 15 mins");
    auto text = page->txtTimekeeping()->attributedStringValue();
    // In " |  starts in 15 mins" the word "starts" begins at index 4, so index 5 lies in the
    // coloured part. Index 0 belongs to the separator, which carries no colour of its own.
    auto color = text->attributeAt(ns::ForegroundColorAttributeName, 5).objectAs<ns::Color>();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->hexString(), "#BF5726");
    EXPECT_EQ(text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>(), nullptr);
    EXPECT_EQ(page->btnStart()->colorStyle(), 0);
    EXPECT_EQ(page->btnStart()->borderWidth(), 0);
    // Thirteen minutes after 23:55 is 00:08, so midnight passes inside this run.
    runFor(13 * 60);
    EXPECT_EQ(page->txtTimekeeping()->stringValue(), " |  starts in 2 mins");
    runFor(60);
    // One minute takes the singular, "min" and not "mins".
    EXPECT_EQ(page->txtTimekeeping()->stringValue(), " |  starts in 1 min");
    runFor(60);  // past midnight, at the start
    EXPECT_EQ(page->txtTimekeeping()->stringValue(), " |  NOW");
    runFor(3 * 3600);  // long after the end: the home page does not look at it
    EXPECT_EQ(page->txtTimekeeping()->stringValue(), " |  NOW");

    // A page whose window is not on screen draws nothing at a tick.
    window_->orderOut();
    // The counter is compared before and after five further minutes, because the text would read
    // "NOW" whether or not the page had redrawn it.
    const uint64_t drawn = page->counterUpdates();
    runFor(5 * 60);
    EXPECT_EQ(page->counterUpdates(), drawn);
}

TEST_F(HomeViewsTest, TheBannerPicksItsPageAndCountsTodaysMeetings)
{
    signIn();
    // The arguments are the number, the topic, the start in seconds from now and the length in
    // minutes, so the three meetings start one, two and three hours ahead.
    fire("meeting", {"add", "81000000011", "First", "3600", "30"});
    fire("meeting", {"add", "81000000012", "Second", "7200", "30"});
    fire("meeting", {"add", "81000000013", "Third", "10800", "30"});
    runUntilIdle();
    // The system version is replaced just for awakeFromNib and restored right after it, so that
    // the rest of the test runs with the real one.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 0});
    auto banner = ns::make<KLHomeUpcomingBannerView>(ns::Rect(0, 0, 320, 36));
    banner->awakeFromNib();
    ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
    showInWindow(banner);
    ASSERT_NE(KLMeetingListHelper::sharedHelper()->today(), nullptr);
    KLMeetingListHelper::sharedHelper()->today()->nextMeetings();
    banner->updateWithElements(KLHomeUpcomingBannerView::kElementAddCalendar);
    EXPECT_EQ(banner->tabView()->selectedTabViewItem(), banner->itemAdd());
    EXPECT_EQ(banner->btnAddCalendarItemAdd()->toolTip(), "Add a calendar");
    banner->updateWithElements(KLHomeUpcomingBannerView::kElementMoreMeetings);
    EXPECT_EQ(banner->tabView()->selectedTabViewItem(), banner->itemMore());
    // Three meetings were added but the title says 2: the next meeting is left out of the count,
    // as the pane shows it on its own page.
    EXPECT_EQ(banner->btnMoreMeetingsItemMore()->title(), "View today's upcoming meetings (2)");
    // The value 3 asks for both elements at once, which selects the page that has the meetings
    // button and the calendar button together.
    banner->updateWithElements(3);
    EXPECT_EQ(banner->tabView()->selectedTabViewItem(), banner->itemMoreAdd());
    EXPECT_EQ(banner->btnMoreMeetingsItemMoreAdd()->title(), "View today's upcoming meetings (2)");
    EXPECT_EQ(banner->btnAddCalendarItemMoreAdd()->accessibilityRoleDescription(), "link");
    EXPECT_EQ(banner->btnMoreMeetingsItemMore()->accessibilityHelp(), "open in the Meetings tab");
}

TEST_F(HomeViewsTest, TheUpcomingPaneShowsTheOneNextMeeting)
{
    signIn();
    auto pane = ns::make<KLHomeUpcomingViewController>();
    // start comes before the pane is shown, and cleanUp at the end is its counterpart.
    pane->start();
    showInWindow(ns::refOf(pane->view()));
    EXPECT_NE(pane->tabView()->selectedTabViewItem(), pane->singleItem());
    fire("meeting", {"add", "81000000011", "Only one", "3600", "30"});
    runUntilIdle();
    EXPECT_EQ(pane->tabView()->selectedTabViewItem(), pane->singleItem());
    EXPECT_EQ(pane->singleItem()->txtTopic()->stringValue(), "Only one");
    // With a single meeting nothing is left for the banner to announce. The second meeting below
    // makes it appear, on its "more meetings" page.
    EXPECT_TRUE(pane->bannerView()->isHidden());
    fire("meeting", {"add", "81000000012", "Later", "7200", "30"});
    runUntilIdle();
    EXPECT_FALSE(pane->bannerView()->isHidden());
    EXPECT_EQ(pane->bannerView()->tabView()->selectedTabViewItem(), pane->bannerView()->itemMore());
    pane->cleanUp();
}

} // namespace
} // namespace ptuitest
