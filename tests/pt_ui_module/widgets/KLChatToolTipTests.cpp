// The two speech-bubble tooltips: where the dark one sits and where its
// arrow points, and how the light link tooltip sizes itself, opens its
// article and closes.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLChatToolTipMgr.h"
#include "main_window/widgets/KLChatToolTipView.h"
#include "main_window/widgets/KLChatToolTipWindow.h"
#include "main_window/widgets/KLChatToolTipWindowCtrl.h"
#include "main_window/widgets/KLToolTipView.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutManager.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/TextStorage.h"
#include "ns/Workspace.h"

namespace {

// Drives two tooltips as a user would meet them: a dark bubble owned by a shared controller and a
// light one with a link, owned by a shared manager. The tests show a tip at a screen point, then
// read back its window frame, the drawing it records, or the URLs opened. The light tip is also
// closed by stepped time and by clicks posted through the application. Controller and manager
// outlive a single test, so TearDown drops both before the base fixture is taken down; otherwise a
// tip could carry over into the next test.
class ChatToolTipTest : public widgets_test::WidgetsTest {
protected:
    void TearDown() override
    {
        KLChatToolTipWindowCtrl::resetForTesting();
        KLChatToolTipMgr::releaseSharedInstance();
        WidgetsTest::TearDown();
    }
    static std::vector<std::string> openedURLs()
    {
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        // If the backend is of another kind, the list holds one odd entry, so both the "nothing
        // opened" check and the exact URL check fail instead of passing by accident.
        return backend ? backend->openedURLs() : std::vector<std::string>{"no recording backend"};
    }
};

TEST_F(ChatToolTipTest, DarkTooltipStaysOnTheScreenWithItsArrowOverThePoint)
{
    KLChatToolTipWindowCtrl* tip = KLChatToolTipWindowCtrl::sharedController();
    const std::string text = "Emoji added";
    // The bubble is its text's width plus 40, so half of it is more than 20 points. That is why
    // points 10 and 1435 on a 1440-wide screen both push the centred bubble over an edge.
    const double w = ns::Font::systemFont(11)->widthOfString(text) + 40;
    struct Case {
        const char* what;
        double pointX;
        double left;
    };
    const Case cases[] = {
        {"near the left edge", 10, 0},
        {"in the middle", 700, 700 - w / 2},
        {"near the right edge", 1435, 1440 - w},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tip->showWindowAtPoint({c.pointX, 300}, text);
        ASSERT_TRUE(tip->window()->isVisible());
        // The bubble's lower edge is 6 points above the requested point, hence 306 for 300.
        EXPECT_EQ(tip->window()->frame(), ns::Rect(c.left, 306, w, 36));
        // The arrow position is counted from the bubble's own left edge: 10 in the first case, w /
        // 2 in the second and w - 5 in the third, because the bubble shifts while the point stays.
        EXPECT_FLOAT_EQ(tip->view()->angleLocation(), static_cast<float>(c.pointX - c.left));
    }

    // An empty text changes nothing.
    const ns::Rect before = tip->window()->frame();
    // The point differs from the last one too, so an unchanged frame shows that the whole call was
    // ignored, not just its text.
    tip->showWindowAtPoint({400, 100}, "");
    EXPECT_EQ(tip->window()->frame(), before);
    EXPECT_EQ(tip->view()->string(), text);
    tip->close();
    EXPECT_FALSE(tip->window()->isVisible());
}

TEST_F(ChatToolTipTest, DarkTooltipArrowBaseKeepsSixPointsFromEitherEnd)
{
    struct Case {
        double tip;
        double baseLeft;
    };
    // Bubble 100 wide.
    for (const auto& c : {Case{2, 6}, Case{8, 6}, Case{9, 6}, Case{50, 47}, Case{91, 88}, Case{92, 88}, Case{99, 88}}) {
        SCOPED_TRACE(c.tip);
        // The base starts 3 points left of the tip and is held between 6 and 88. Tip 50 gives 47;
        // tips 9 and 91 land exactly on the limits; tip 8 would give 5 and is raised to 6, and tip
        // 92 would give 89 and is lowered to 88.
        EXPECT_EQ(KLChatToolTipView::arrowBaseLeft(c.tip, 100), c.baseLeft);
    }
    auto view = show(ns::make<KLChatToolTipView>(), ns::Rect(20, 20, 100, 36));
    view->setString("Hi");
    view->setAngleLocation(2);
    auto fills = drawn<ns::DrawOp::FillPath>(*view);
    ASSERT_EQ(fills.size(), 2u) << "the clear bounds, then body and arrow together";
    EXPECT_EQ(fills[0].color->alphaComponent(), 0);
    EXPECT_EQ(fills[1].color->hexString(), "#39394D");
    EXPECT_EQ(fills[1].path->bounds(), ns::Rect(0, 0, 100, 36));
    // With the tip at 2 and the base held at 6 the arrow leans, and x 5 lies between the two.
    EXPECT_TRUE(fills[1].path->containsPoint({5, 2})) << "the arrow near its tip";
    auto texts = drawn<ns::DrawOp::Text>(*view);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), "Hi");
}

TEST_F(ChatToolTipTest, LinkTooltipWrapsLongTextAndClosesAfterTwoSeconds)
{
    KLChatToolTipMgr* mgr = KLChatToolTipMgr::sharedInstance();
    mgr->showToolTipAtPoint({400, 300}, window.get(), KLToolTipView::kTypeAdminSetting);
    KLChatToolTipWindow* tip = mgr->tooltipWindow();
    ASSERT_TRUE(tip);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->parentWindow(), window.get());
    KLToolTipView* view = mgr->tooltipView();
    ASSERT_GT(view->textStorage()->size().width, 200) << "the tip's text is longer than one line";
    // The view's own measure at a wrapping width of 200 serves as the reference, so the test does
    // not depend on the wording or on font metrics.
    const unsigned height = view->textStorageHeightWithWith(200);
    EXPECT_GT(height, 20u);
    // The content is the 200-point text column plus 20 across, and the wrapped height plus 24
    // down.
    EXPECT_EQ(tip->contentView()->bounds().size, ns::Size(220, height + 24));
    EXPECT_EQ(tip->frame().origin, ns::Point(400 - 110, 306));

    // The checks at 1.9 and 2.1 seconds bracket the two-second limit.
    runFor(1.9);
    EXPECT_TRUE(tip->isVisible());
    runFor(0.2);
    EXPECT_FALSE(tip->isVisible());
    // Closing by time must also detach the tip from its parent and end the click watch, not merely
    // hide the window.
    EXPECT_EQ(tip->parentWindow(), nullptr);
    EXPECT_FALSE(mgr->isWatchingClicks());

    // Another type keeps the text it had.
    const std::string before = view->textStorage()->string();
    mgr->showToolTipAtPoint({400, 300}, window.get(), 7);
    EXPECT_EQ(view->textStorage()->string(), before);
    EXPECT_TRUE(tip->isVisible());

    // Only the parent's own request closes it.
    auto other = ns::make<ns::Window>(ns::Rect(700, 100, 200, 200), ns::WindowStyleMask::Titled);
    mgr->tryToCloseTipWindow(other.get());
    EXPECT_TRUE(tip->isVisible());
    mgr->tryToCloseTipWindow(window.get());
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(ChatToolTipTest, ClicksCloseTheLinkTooltipAndOnlyTheLinkOpensTheArticle)
{
    KLChatToolTipMgr* mgr = KLChatToolTipMgr::sharedInstance();
    KLToolTipView* view = mgr->tooltipView();
    // Each click closes the tip, so it has to be shown and laid out again before the next one.
    auto showTip = [&] {
        mgr->showToolTipAtPoint({400, 300}, window.get(), KLToolTipView::kTypeAdminSetting);
        (void)drawn<ns::DrawOp::Text>(*view);  // lays the text out where it is drawn
    };
    // Layout positions are relative to the text, so the view's text offset is added before
    // converting to the screen.
    auto onScreen = [&](ns::Point inText) {
        const ns::Point offset = view->textOffset();
        return view->convertPointToScreen({inText.x + offset.x, inText.y + offset.y});
    };
    auto clickAt = [&](ns::Point screen) {
        app().postMouseEvent(ns::EventType::LeftMouseDown, screen);
        app().postMouseEvent(ns::EventType::LeftMouseUp, screen);
    };

    // A click in the main window closes it without opening anything.
    showTip();
    clickAt(centreOf(*window->contentView()));
    EXPECT_FALSE(mgr->tooltipWindow()->isVisible());

    // A click on the text before the link.
    showTip();
    clickAt(onScreen({2, 5}));
    EXPECT_FALSE(mgr->tooltipWindow()->isVisible());
    // No URL so far covers both clicks above, the one in the main window and the one on the plain
    // text.
    EXPECT_TRUE(openedURLs().empty());

    // A click on the link opens the article once.
    showTip();
    const ns::Range link = view->actionRange();
    ASSERT_NE(link.location, ns::NotFound);
    ASSERT_FALSE(view->textStorage()->layoutManagers().empty());
    // Only the first character of the link is boxed. A link broken over two lines would have a box
    // whose centre could miss the link.
    const ns::Rect linkBox = view->textStorage()->layoutManagers().front()->boundingRectForGlyphRange(
        ns::Range{link.location, 1}, view->textContainer());
    clickAt(onScreen(ns::center(linkBox)));
    EXPECT_FALSE(mgr->tooltipWindow()->isVisible());
    // Comparing the whole list also fails if press and release each opened the article.
    EXPECT_EQ(openedURLs(), std::vector<std::string>{KLToolTipView::kAdminSettingArticleURL});
}

} // namespace
