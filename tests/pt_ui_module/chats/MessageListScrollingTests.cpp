// The message list's red new-message pill (its title for each kind and
// count, its width and spoken label, its fill), and the list's scroll and
// clip views: paging by wheel at either end with the 0.5 s pause after a
// taken request, the bottom kept for 0.5 s after the last request, a fixed
// origin honoured only inside the document, and no sideways scrolling.
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLPTMessagesScrollView.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace messagelistscrollingtests {
namespace {

TEST(NewMessageReminderButtonTest, TheTitleFollowsTheKindAndTheCounts)
{
    // Kinds 1 and 2 take their number from the mention count, and kinds 0, 3 and 8 from the unread
    // count. That is why {1, 9, 1} reads "@me" in spite of 9 unread, and {3, 0, 4} shows no number
    // in spite of 4 mentions. Outside the new-message wording, a number appears only from 2 up in
    // these rows. The 99 and 100 rows sit on either side of the "99+" cap.
    struct Case {
        uint64_t type;
        int64_t unread;
        int64_t at;
        const char* title;
        const char* spoken;
    };
    const Case cases[] = {
        {0, 0, 0, "0 new message", "0 new message"},
        {0, 1, 7, "1 new message", "1 new message"},
        {0, 2, 0, "2 new messages", "2 new messages"},
        {0, 99, 0, "99 new messages", "99 new messages"},
        {0, 100, 0, "99+ new messages", "99+ new messages"},
        {0, 5000, 0, "99+ new messages", "99+ new messages"},
        {1, 9, 1, "@me", "@me Messages"},
        {1, 0, 2, "2 @me", "2 @me Messages"},
        {2, 9, 0, "@all", "@all Messages"},
        {2, 0, 12, "12 @all", "12 @all Messages"},
        {3, 0, 4, "Mark as Unread", "Mark as Unread Messages"},
        {3, 4, 0, "4 Mark as Unread", "4 Mark as Unread Messages"},
        // Any other kind counts new messages, but is read as a reminder.
        {8, 3, 0, "3 new messages", "3 new messages Messages"},
    };
    for (const Case& c : cases) {
        auto pill = ns::make<KLChatsNewMessageReminderButton>(ns::Rect{0, 0, 120, 22});
        pill->setIsUpArrow(c.type == 3);
        pill->setAtType(c.type);
        pill->setUnreadCount(c.unread);
        pill->setAtCount(c.at);
        EXPECT_EQ(pill->title(), c.title) << c.type << "/" << c.unread << "/" << c.at;
        EXPECT_EQ(pill->accessibilityLabel(), c.spoken) << c.title;
        const ns::Ref<ns::Image> arrow = pill->image();
        // Fatal, because the width check below reads the arrow's size.
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow, ns::Image::named(c.type == 3 ? KLChatsNewMessageReminderButton::kUpArrowImage
                                                      : KLChatsNewMessageReminderButton::kDownArrowImage));
        // Title in the system font 13, the arrow, and 27 of margins.
        EXPECT_NEAR(pill->fitWidth(),
                    ns::Font::systemFont(13)->widthOfString(c.title) + arrow->size().width + 27, 1.0)
            << c.title;
    }
}

// Both counts are kept whatever the kind, so switching the kind only picks which one the title
// shows: 3 unread and 2 mentions give "3 new messages", then "2 @me", then "3 new messages" again
// with no count set in between.
TEST(NewMessageReminderButtonTest, EachChangeRetitlesAndTheArrowAndStyleWaitForTheirOwner)
{
    auto pill = ns::make<KLChatsNewMessageReminderButton>(ns::Rect{0, 0, 120, 22});
    EXPECT_EQ(pill->title(), "0 new message") << "titled from the start";
    pill->setUnreadCount(3);
    pill->setAtCount(2);
    EXPECT_EQ(pill->title(), "3 new messages") << "mentions do not count new messages";
    pill->setAtType(KLChatsNewMessageReminderButton::kAtTypeMe);
    EXPECT_EQ(pill->title(), "2 @me");
    pill->setAtType(KLChatsNewMessageReminderButton::kAtTypeNewMessages);
    EXPECT_EQ(pill->title(), "3 new messages");
    // No arrow until one is asked for; then it turns only on a change.
    EXPECT_FALSE(pill->image());
    // Down is asked for first: even this "not up" request must give a pill without an image its
    // arrow.
    pill->setIsUpArrow(false);
    EXPECT_EQ(pill->image(), ns::Image::named(KLChatsNewMessageReminderButton::kDownArrowImage));
    pill->setIsUpArrow(true);
    EXPECT_EQ(pill->image(), ns::Image::named(KLChatsNewMessageReminderButton::kUpArrowImage));
    pill->setStyle(KLChatsNewMessageReminderButton::kStyleUp);
    EXPECT_EQ(pill->style(), KLChatsNewMessageReminderButton::kStyleUp);
}

// Compares a pixel with a 0xRRGGBB colour, allowing each channel to be off by up to 4, so slight
// rendering differences pass. A channel wanted at 0x80 (128) matches from 124 to 132.
bool reminderPixelNear(const render::Picture::Pixel& p, uint32_t hex)
{
    return std::abs(int(p.red) - int((hex >> 16) & 0xFF)) <= 4 && std::abs(int(p.green) - int((hex >> 8) & 0xFF)) <= 4 &&
           std::abs(int(p.blue) - int(hex & 0xFF)) <= 4;
}

TEST(NewMessageReminderButtonTest, ThePillIsRedAndDarkerWhilePressedAndANarrowOneStillShowsItsArrow)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 40), ns::WindowStyleMask::Borderless);
    auto pill = ns::make<KLChatsNewMessageReminderButton>(ns::Rect{10, 9, 120, 22});
    pill->setIsUpArrow(false);
    pill->setUnreadCount(2);
    window->contentView()->addSubview(pill);
    // Takes a point measured from the pill's top left corner and turns it into picture
    // coordinates, which count rows from the top while the window counts from the bottom. The pill
    // spans 9 to 31 in a window 40 high, so (60, 1) becomes column 70 and row 40 - 30 = 10. The
    // window is drawn anew on each call, so a sample shows the state set just before it.
    auto pixel = [&](double x, double yFromTop) {
        window->displayIfNeeded();
        const render::Picture picture = render::WindowPicture::of(*window, 1);
        return picture.pixelAt(int(10 + x), int(40 - (9 + 22 - yFromTop)));
    };
    EXPECT_TRUE(reminderPixelNear(pixel(60, 1), KLChatsNewMessageReminderButton::kFillHex));
    pill->cell()->setHighlighted(true);
    // The highlight is set on the cell, so the pill itself is marked for redraw before the next
    // sample.
    pill->setNeedsDisplay(true);
    EXPECT_TRUE(reminderPixelNear(pixel(60, 1), KLChatsNewMessageReminderButton::kPressedFillHex));
    pill->cell()->setHighlighted(false);

    // Too narrow for its title: the title is cut and the arrow keeps its
    // place at the right, inside the pill.
    pill->setUnreadCount(500);
    pill->setFrameSize({70, 22});
    pill->setNeedsDisplay(true);
    const double arrowWidth = pill->image()->size().width;
    bool arrowShows = false;
    // Scans the strip at the right end where the arrow belongs and stops at the first pixel that
    // is not the fill colour. With an arrow 10 wide, x would run from 57 to 68, which stays inside
    // the 70 wide pill.
    for (double x = 70 - 3 - arrowWidth; x < 70 - 1 && !arrowShows; x += 1) {
        for (double y = 4; y < 18 && !arrowShows; y += 1)
            arrowShows = !reminderPixelNear(pixel(x, y), KLChatsNewMessageReminderButton::kFillHex);
    }
    EXPECT_TRUE(arrowShows);
    pill->cleanUp();
    window->close();
}

// --- Scroll and clip views ---------------------------------------------------------------------

class ScrollingDocumentView : public ns::View {
public:
    using ns::View::View;
    // Flipped, so y grows downwards: origin 0 is the top of the list and larger values lie nearer
    // its end.
    bool isFlipped() const override { return true; }
};

// What a message list answers at the ends of its list.
struct ScrollingListDelegate : KLPTMessagesScrollViewDelegate {
    bool respondsToScrollToShowMoreMessages() const override { return true; }
    bool scrollToShowMoreMessages() override
    {
        ++older;
        return takesOlder;
    }
    bool respondsToScrolledToTheEnd() const override { return pagesNewer; }
    bool scrolledToTheEnd() override
    {
        ++newer;
        return takesNewer;
    }
    bool takesOlder = true;
    bool takesNewer = true;
    bool pagesNewer = true;
    int older = 0;
    int newer = 0;
};

// Puts a document 1000 high in a clip 200 high, so the origin can run from 0 to 800. Time is
// virtual: runFor moves the clock, which lets the tests probe just before and just after a 0.5 s
// limit.
class MessagesScrollViewTest : public testsupport::VirtualTimeTest {
protected:
    static constexpr double kDocumentHeight = 1000;
    static constexpr double kClipHeight = 200;

    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        scroll = KLPTMessagesScrollView::create(ns::Rect{0, 0, 300, kClipHeight});
        document = ns::make<ScrollingDocumentView>(ns::Rect{0, 0, 300, kDocumentHeight});
        scroll->setDocumentView(document);
        scroll->setDelegate(&list);
        clip = dynamic_cast<KLPTMessagesClipView*>(scroll->contentView());
        ASSERT_TRUE(clip);
    }
    void TearDown() override
    {
        // The scroll view was given the address of a member of this fixture, so it is detached
        // before the fixture goes away.
        scroll->setDelegate(nullptr);
        clip->cleanUp();
        VirtualTimeTest::TearDown();
    }
    // A positive delta scrolls towards the top and a negative one towards the bottom.
    void wheel(double deltaY)
    {
        ns::Ref<ns::Event> event = ns::Event::scrollEvent({10, 10}, nullptr, 0, deltaY);
        scroll->scrollWheel(*event);
    }
    double top() const { return document->visibleRect().origin.y; }
    static constexpr double bottom() { return kDocumentHeight - kClipHeight; }

    ScrollingListDelegate list;
    ns::Ref<KLPTMessagesScrollView> scroll;
    ns::Ref<ScrollingDocumentView> document;
    KLPTMessagesClipView* clip = nullptr;
};

// The pause is measured from the taken request, not from the last wheel event. Events dropped at 0
// s and 0.49 s do not extend it, so the one at 0.51 s scrolls.
TEST_F(MessagesScrollViewTest, AWheelPastTheTopAsksForOlderMessagesAndATakenRequestPausesTheWheel)
{
    // Away from the top the wheel scrolls and asks nothing.
    clip->scrollToPoint({0, 300});
    wheel(10);
    EXPECT_LT(top(), 300);
    EXPECT_EQ(list.older, 0);
    clip->scrollToPoint({0, 0});

    // At the top, upwards: asked; taken, so nothing scrolls for 0.5 s.
    wheel(3);
    EXPECT_EQ(list.older, 1);
    ASSERT_TRUE(scroll->lastTime());
    wheel(3);
    wheel(-20);
    EXPECT_EQ(list.older, 1);
    EXPECT_EQ(top(), 0) << "dropped, not scrolled";
    runFor(0.49);
    wheel(-20);
    EXPECT_EQ(top(), 0);
    runFor(0.02);
    wheel(-20);
    EXPECT_GT(top(), 0) << "free again after 0.5 s";

    // Refused: the wheel goes on as usual and no pause starts.
    clip->scrollToPoint({0, 0});
    list.takesOlder = false;
    // Lets any earlier pause run out, so what follows depends on the refusal alone.
    runFor(1);
    // The stored time marks the start of a pause, so an unchanged value shows that a refused
    // request left no mark.
    const auto before = scroll->lastTime();
    wheel(3);
    EXPECT_EQ(list.older, 2);
    EXPECT_EQ(scroll->lastTime(), before);
    wheel(-20);
    EXPECT_GT(top(), 0);
}

TEST_F(MessagesScrollViewTest, AWheelPastTheBottomAsksForNewerOnesWhereTheListPagesThem)
{
    struct Case {
        bool pages;
        bool takes;
        bool pauses;
    };
    // In the third case the delegate would accept, but it does not offer paging, so it must not be
    // asked and the wheel stays free.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        // Assigned in place, so the address the scroll view holds stays valid while counts and
        // flags return to their defaults.
        list = ScrollingListDelegate{};
        list.pagesNewer = c.pages;
        list.takesNewer = c.takes;
        runFor(1);
        clip->scrollToPoint({0, bottom()});
        wheel(-3);
        EXPECT_EQ(list.newer, c.pages ? 1 : 0);
        EXPECT_EQ(list.older, 0);
        // An upward wheel away from the bottom reveals the pause: the origin stays at 800 if the
        // request was taken and drops below it otherwise.
        wheel(40);
        if (c.pauses) {
            EXPECT_EQ(top(), bottom()) << "a taken request pauses the wheel";
        } else {
            EXPECT_LT(top(), bottom()) << c.pages << c.takes;
        }
    }
    // A wheel the owner stopped does nothing at all.
    runFor(1);
    // The stop applies to the wheel only; scrollToPoint still moves the list to the top. Older
    // messages would be accepted here, so a count of 0 comes from the stop and not from a refusal.
    scroll->setStopScroll(true);
    clip->scrollToPoint({0, 0});
    wheel(3);
    wheel(-20);
    EXPECT_EQ(list.older, 0);
    EXPECT_EQ(top(), 0);
}

// The first request alone would lapse at 0.5 s. Renewed at 0.3 s, it lasts until 0.8 s, so the
// scroll at 0.6 s is still sent to the bottom and the one at 0.85 s goes where it was told.
TEST_F(MessagesScrollViewTest, TheBottomStaysPinnedUntilHalfASecondAfterTheLastRequest)
{
    clip->setShouldKeepBottom(true);
    EXPECT_EQ(top(), bottom()) << "it goes there at once";
    clip->scrollToPoint({0, 0});
    EXPECT_EQ(top(), bottom());
    runFor(0.3);
    clip->setShouldKeepBottom(true);
    runFor(0.3);
    clip->scrollToPoint({0, 100});
    EXPECT_EQ(top(), bottom()) << "the second request renewed the 0.5 s";
    // Rows arriving keep the new bottom.
    document->setFrameSize({300, kDocumentHeight + 300});
    // The bottom is worked out from the document's present height: at 1300 high it is 1100, not
    // the 800 of when the pin was set.
    clip->scrollToPoint({0, 0});
    EXPECT_EQ(top(), bottom() + 300);
    runFor(0.25);
    EXPECT_FALSE(clip->shouldKeepBottom());
    clip->scrollToPoint({0, 100});
    EXPECT_EQ(top(), 100);
}

TEST_F(MessagesScrollViewTest, AFixedOriginHoldsOnlyInsideTheDocumentAndTheListNeverScrollsSideways)
{
    struct Case {
        bool fix;
        double y;
        double expected;
    };
    // Each case asks for 120 and sees whether the fixed origin replaces it. 300 does; 0, -5 and
    // 1200, which is past the 1000 high document, are ignored and 120 stands. Zero counts as
    // outside, so a fixed origin cannot hold the list at its very top.
    for (const Case c : {Case{true, 300, 300}, Case{true, 0, 120}, Case{true, -5, 120}, Case{true, 1200, 120},
                         Case{false, 300, 120}}) {
        clip->setShouldFixOriginPoint(c.fix);
        clip->setFixedOriginPoint({0, c.y});
        clip->scrollToPoint({0, 120});
        EXPECT_EQ(top(), c.expected) << c.fix << " at " << c.y;
    }
    clip->setShouldFixOriginPoint(false);
    // At 900 wide in a clip of 300 there is room to move sideways, so an x of 0 shows that the
    // views refuse it. The y of the same request is still honoured.
    document->setFrameSize({900, kDocumentHeight});
    clip->scrollToPoint({250, 40});
    EXPECT_EQ(document->visibleRect().origin.x, 0);
    EXPECT_EQ(top(), 40);
    ns::Ref<ns::Event> sideways = ns::Event::scrollEvent({10, 10}, nullptr, -30, 0);
    scroll->scrollWheel(*sideways);
    EXPECT_EQ(document->visibleRect().origin.x, 0);
}

} // namespace
} // namespace messagelistscrollingtests
