// How the Home tab's views, the meeting list and the account menu look, as
// pictures of their windows against the goldens.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLAvatarButton.h"
#include "home/KLHomeButton.h"
#include "home/KLHomeSingleUpcomingItem.h"
#include "home/KLHomeUpcomingBannerView.h"
#include "home/KLMeetingDetailView.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListItem.h"
#include "login/KLProfileMenuController.h"
#include "main_window/KLMainTabsMgr.h"

#include "KCommonUI/KXBundleHelper.h"

#include "render/GoldenPicture.h"
#include "render/WindowPicture.h"
#include "support/TestPaths.h"

#include "ns/Event.h"
#include "ns/Locale.h"
#include "ns/OutlineView.h"
#include "ns/TimeZone.h"
#include "ns/Window.h"
#include "simcore/SimMeetingItem.h"

namespace ptuitest {
namespace {

// Builds views of the Home tab in small windows, brings them to a settled state and compares
// pictures of those windows with stored ones. Most tests put their views in a borderless window
// from openWindow, while the profile menu is pictured in the window it opens for itself. Each test
// signs in first, feeds its views a meeting or the simulated core's list, and runs the loop until
// idle before the picture is taken. The window and the list controller are kept in the fixture, so
// TearDown can take them down in order even when a test stops early.
class HomeMeetingPicturesTest : public MainWindowTest {
protected:
    // The pictures contain text made from dates and times, so the language and time zone are
    // fixed; otherwise the same meeting would be drawn with different words or hours on another
    // machine.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ns::Locale::setCurrent(ns::Locale("en_US"));
        ns::TimeZone::setSystem(ns::TimeZone::withName("UTC"));
        ns::TimeZone::setDefault(std::nullopt);
        KLNewCommonAPI::setIMEnableForTesting(true);
    }
    void TearDown() override
    {
        // The order matters: the shared menu is reset first, the list is cleaned up while its
        // window still exists, and the window closes before the base class ends the session. The
        // null checks cover tests that create neither a list nor a window.
        KLProfileMenuController::resetForTesting();
        if (list_)
            list_->cleanUp();
        list_.reset();
        if (window_)
            window_->close();
        window_.reset();
        MainWindowTest::TearDown();
    }
    ns::Window* openWindow(double width, double height)
    {
        // Without a title bar the whole frame is content, so the picture has exactly the size
        // asked for. The fixture keeps the owning reference and the returned pointer is borrowed
        // from it.
        window_ = ns::make<ns::Window>(ns::Rect(100, 100, width, height), ns::WindowStyleMask::Borderless);
        window_->makeKeyAndOrderFront();
        return window_.get();
    }
    static std::string golden(const char* name)
    {
        return testpaths::source(std::string("tests/pt_ui_module/home/golden/") + name);
    }
    // Makes a meeting relative to the present: startOffset is in seconds and minutes is converted,
    // so 45 gives an end and a duration 2700 seconds on. Keeping both derived from the same value
    // stops them from disagreeing.
    static ns::Ref<KLMeetingListItem> meeting(const std::string& topic, double startOffset, int64_t minutes)
    {
        const double now = ns::Date::now().timeIntervalSince1970();
        auto item = ns::make<KLMeetingListItem>();
        item->type = KLMeetingListItem::kTypeScheduled;
        item->topic = topic;
        item->dateStart = ns::Date(now + startOffset);
        item->dateEnd = ns::Date(now + startOffset + double(minutes * 60));
        item->duration = double(minutes * 60);
        item->numberOfMeeting = 81234567890;
        item->desHost = "Dana Lee";
        item->location = "Room 4";
        item->amIHost = true;
        item->invitation = "Demo User is inviting you to a scheduled meeting.\nJoin: https://corvane.example/j/81234567890";
        return item;
    }
    ns::Ref<ns::Window> window_;
    ns::Ref<KLMeetingListBriefViewController> list_;
};

TEST_F(HomeMeetingPicturesTest, LiftedHomeButtonBesideARestingOne)
{
    signIn();
    ns::Window* window = openWindow(220, 120);
    auto resting = ns::make<KLHomeButton>(ns::Rect(30, 30, 60, 60));
    auto lifted = ns::make<KLHomeButton>(ns::Rect(130, 30, 60, 60));
    // Both buttons get the same set-up, so any difference between them in the picture comes from
    // the hover alone.
    for (const auto& button : {resting, lifted}) {
        button->setWantsLayer(true);
        button->setBordered(false);
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        button->setImage(KXBundleHelper::getImageByName("NewUI_Join"));
        window->contentView()->addSubview(button);
    }
    runUntilIdle();
    auto enter = ns::Event::mouseEvent(ns::EventType::MouseEntered, ns::Point(160, 60), window);
    // The event's point (160, 60) is the centre of the second button, and the handler is called on
    // that button alone. The second of run time that follows lets the lift finish, so the picture
    // does not catch it halfway.
    lifted->mouseEntered(*enter);
    runFor(1);
    EXPECT_TRUE(lifted->highlight());
    EXPECT_TRUE(rendertest::matchesGolden(render::WindowPicture::of(*window, 1), golden("home-buttons.png")));
}

TEST_F(HomeMeetingPicturesTest, SingleUpcomingMeetingCountingDownOverItsBanner)
{
    signIn();
    ns::Window* window = openWindow(320, 160);
    auto page = ns::make<KLHomeSingleUpcomingItem>();
    page->awakeFromNib();
    ns::Ref<ns::View> content = ns::refOf(page->view());
    // The page starts at 40 and the banner below is 36 high, which leaves 4 points between them
    // and no overlap.
    content->setFrameOrigin(ns::Point(0, 40));
    window->contentView()->addSubview(content);
    auto banner = ns::make<KLHomeUpcomingBannerView>(ns::Rect(0, 0, 320, 36));
    banner->awakeFromNib();
    window->contentView()->addSubview(banner);
    banner->updateWithElements(3);
    // The meeting starts 330 seconds from now, near enough for the countdown field to be showing,
    // which is checked before the picture so that a hidden countdown is reported by name.
    page->setRepresentedObject(meeting("Design review", 5 * 60 + 30, 45));
    runUntilIdle();
    EXPECT_FALSE(page->txtTimekeeping()->isHidden());
    EXPECT_TRUE(rendertest::matchesGolden(render::WindowPicture::of(*window, 1), golden("single-upcoming.png")));
}

TEST_F(HomeMeetingPicturesTest, MeetingListWithSelectionHoverDaysAndDetails)
{
    signIn();
    ns::Window* window = openWindow(760, 420);
    list_ = ns::make<KLMeetingListBriefViewController>();
    list_->init();
    ns::View* view = list_->view();
    view->setFrame(ns::Rect(0, 0, 300, 420));
    window->contentView()->addSubview(ns::refOf(view));
    simcore::SimMeetingHelper& meetings = core().meetingHelper();
    const int64_t now = int64_t(ns::Date::now().timeIntervalSince1970());
    // The first three meetings start within three hours and the last one 86400 seconds on. In UTC
    // that is always the following calendar day, so the list has to cover more than one day.
    meetings.addMeeting(81234567891, "Design review", now + 600, 45);
    meetings.addMeeting(81234567892, "Weekly sync", now + 7200, 30);
    meetings.addMeeting(81234567893, "Retro", now + 10800, 60);
    meetings.addMeeting(81234567894, "Planning", now + 86400, 30);
    // Adding meetings changes the simulated core's data; the announcement tells the list to take
    // them up, and it comes last so that the four arrive together.
    meetings.announceMeetingList();
    runUntilIdle();
    // The next meeting is chosen; the arrow's hover mark rests on the one after.
    ns::OutlineView* outline = list_->outlineView();
    ASSERT_NE(list_->currentItem(), nullptr);
    EXPECT_EQ(list_->currentItem()->topic, "Design review");
    window->makeFirstResponder(outline);
    // The hover mark moves on from the chosen meeting without changing the choice, so the picture
    // shows both marks on different rows.
    list_->moveHoverToNext(true);
    auto details = ns::make<KLMeetingDetailView>(ns::Rect(300, 0, 460, 420));
    details->awakeFromNib();
    window->contentView()->addSubview(details);
    // The detail view gets the same item the list has chosen. It starts at 300, where the list
    // ends, and its 460 points fill the 760-point window.
    details->setItem(list_->currentItem());
    runUntilIdle();
    EXPECT_TRUE(rendertest::matchesGolden(render::WindowPicture::of(*window, 1), golden("meeting-list.png")));
}

TEST_F(HomeMeetingPicturesTest, ProfileMenuUnderTheAvatar)
{
    signIn();
    // The menu is opened by the avatar button, as a user would open it, and it lives in a window
    // of its own; that is why the picture is taken of the menu's window and not of the main one.
    mainMgr()->mainTabsMgr()->btnUser()->performClick(nullptr);
    runUntilIdle();
    KLProfileMenuController* menu = KLProfileMenuController::sharedController();
    ASSERT_TRUE(menu->shown());
    EXPECT_TRUE(rendertest::matchesGolden(render::WindowPicture::of(*menu->profileMenu()->window(), 1),
                                          golden("profile-menu.png")));
}

} // namespace
} // namespace ptuitest
