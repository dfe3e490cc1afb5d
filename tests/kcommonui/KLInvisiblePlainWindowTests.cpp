// The borderless base window: its own title-bar buttons, alert overlay,
// alert window, mask and hooks.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Button.h"

namespace {

class MaskedContainerWindow : public KLInvisiblePlainWindow {
public:
    using KLInvisiblePlainWindow::KLInvisiblePlainWindow;
    ns::Ref<ns::View> container;
    // Falls back to the content view while no container is set, so one window class serves both
    // halves of the mask test.
    ns::View* maskContentView() const override { return container ? container.get() : contentView(); }
    // The number has no meaning beyond being recognisable when the shadow test reads it back.
    ns::Dict shadowParameters() const override { return {{"com.apple.WindowShadowRadiusActive", 20}}; }
};

// Builds its own window at (100, 100), 600 by 400, and the expected positions below are worked out
// from that frame.
class KLWindowTest : public kcommonui_fixture::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = ns::make<MaskedContainerWindow>(ns::Rect(100, 100, 600, 400));
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // Released before the base fixture is torn down, in the reverse order of SetUp.
        window.reset();
        UITest::TearDown();
    }
    ns::Ref<MaskedContainerWindow> window;
};

TEST_F(KLWindowTest, HasNoSystemTitleBarButCanBecomeKey)
{
    EXPECT_EQ(window->styleMask() & ns::WindowStyleMask::Titled, 0u);
    EXPECT_EQ(window->frame(), ns::Rect(100, 100, 600, 400));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->canBecomeMainWindow());
    // The key status can be switched off per window; without this call the window accepts it, as
    // the check above shows.
    window->setCanBecomeKeyWindow(false);
    EXPECT_FALSE(window->canBecomeKeyWindow());
}

TEST_F(KLWindowTest, TitleBarButtonsSitTopLeftAndActOnTheWindow)
{
    auto* widgets = window->widgets();
    ASSERT_TRUE(widgets);
    EXPECT_EQ(widgets->superview(), window->contentView());
    ns::Rect f = widgets->frame();
    EXPECT_EQ(f.origin.x, KLInvisiblePlainWindow::kWidgetsInset);
    // The y axis points up, so origin plus height is the buttons' top edge. It has to lie the
    // inset below the window's top at 400.
    EXPECT_EQ(f.origin.y + f.size.height, 400 - KLInvisiblePlainWindow::kWidgetsInset);
    // Growing the window by 100 points must move the buttons up with the top edge, so the same sum
    // is now measured from 500.
    window->setFrame(ns::Rect(100, 100, 600, 500), true);
    f = widgets->frame();
    EXPECT_EQ(f.origin.y + f.size.height, 500 - KLInvisiblePlainWindow::kWidgetsInset);

    widgets->setMaximizeEnabled(false);
    EXPECT_FALSE(widgets->isMaximizeEnabled());
    // A click on the disabled button must have no effect; the same click zooms the window once the
    // button is enabled again.
    widgets->maximizeButton()->performClick();
    EXPECT_FALSE(window->isZoomed());
    widgets->setMaximizeEnabled(true);
    widgets->maximizeButton()->performClick();
    EXPECT_TRUE(window->isZoomed());

    // A new content view gets the buttons once they are reinstalled.
    window->setContentView(ns::make<ns::View>(ns::Rect(0, 0, 600, 500)));
    // The buttons were subviews of the replaced content view and do not follow by themselves. This
    // call moves the same widgets object across, so the pointer taken at the start still applies.
    window->reinstallWidgets();
    EXPECT_EQ(widgets->superview(), window->contentView());
    ASSERT_FALSE(window->contentView()->subviews().empty());
    // The last subview is drawn on top, so the buttons stay above whatever else the content view
    // holds.
    EXPECT_EQ(window->contentView()->subviews().back().get(), widgets);

    // Closing comes last because it hides the window, and the window is brought back from the Dock
    // first so that the close starts from a visible one.
    widgets->miniaturizeButton()->performClick();
    EXPECT_TRUE(window->isMiniaturized());
    window->deminiaturize();
    widgets->closeButton()->performClick();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(KLWindowTest, AlertViewOverlaysTheWholeContent)
{
    auto overlay = ns::make<ns::View>();
    window->setAlertView(overlay);
    EXPECT_EQ(window->alertView(), overlay.get());
    ASSERT_FALSE(window->contentView()->subviews().empty());
    // Being last among the subviews puts the overlay above the rest of the content, and its frame
    // equals the content bounds although it was created without a size.
    EXPECT_EQ(window->contentView()->subviews().back(), overlay);
    EXPECT_EQ(overlay->frame(), window->contentView()->bounds());
    auto other = ns::make<ns::View>();
    // There is one alert view at a time: setting another takes the old one out of the window, and
    // null takes out the current one.
    window->setAlertView(other);
    EXPECT_EQ(overlay->superview(), nullptr);
    window->setAlertView(nullptr);
    EXPECT_EQ(other->superview(), nullptr);
    EXPECT_EQ(window->alertView(), nullptr);
}

TEST_F(KLWindowTest, AlertWindowIsACentredChildUntilReplaced)
{
    auto alert = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Borderless);
    window->setAlertWindow(alert);
    EXPECT_EQ(window->alertWindow(), alert.get());
    EXPECT_EQ(alert->parentWindow(), window.get());
    // The window's centre is (100 + 300, 100 + 200) = (400, 300). Half of the 200 by 100 alert
    // taken off gives (300, 250).
    EXPECT_EQ(alert->frame().origin, (ns::Point{300, 250}));

    auto next = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Borderless);
    window->setAlertWindow(next);
    EXPECT_EQ(alert->parentWindow(), nullptr);
    // The replaced alert is both detached and taken off the screen; detaching alone would leave it
    // floating on its own.
    EXPECT_FALSE(alert->isVisible());
    window->setAlertWindow(nullptr);
    EXPECT_EQ(window->alertWindow(), nullptr);
    EXPECT_TRUE(window->childWindows().empty());
}

TEST_F(KLWindowTest, MaskCoversTheViewTheHookNames)
{
    window->setMasked(true);
    ASSERT_TRUE(window->isMasked());
    // No container is set yet, so the hook answers with the content view.
    EXPECT_EQ(window->maskView()->superview(), window->contentView());
    window->setMasked(false);
    EXPECT_FALSE(window->isMasked());

    window->container = ns::make<ns::View>(ns::Rect(0, 0, 300, 200));
    // The container is added while the mask is off, so the next setMasked(true) is what asks the
    // hook again and finds the new view.
    window->contentView()->addSubview(window->container);
    window->setMasked(true);
    EXPECT_EQ(window->maskView()->superview(), window->container.get());
    // The mask takes the size of the view that hosts it, 300 by 200, and not that of the 600 by
    // 400 window.
    EXPECT_EQ(window->maskView()->frame(), ns::Rect(0, 0, 300, 200));
    window->setMasked(false);
    // The mask was the container's sole subview, so an empty list proves that unmasking removes
    // the view rather than hiding it.
    EXPECT_TRUE(window->container->subviews().empty());
}

TEST_F(KLWindowTest, ShadowAndSheetHooks)
{
    window->resignKeyWindow();
    EXPECT_EQ(window->appliedShadowParameters().at("com.apple.WindowShadowRadiusActive").toInt64(), 20);
    // A sheet starts from a line of no height along the top edge: y is the content height of 400
    // and the width is the full 600.
    EXPECT_EQ(window->startRectForSheet(nullptr), ns::Rect(0, 400, 600, 0));
}

} // namespace

namespace {

TEST_F(KLWindowTest, TheHostWindowIsTheNearestPlainWindowUpTheParents)
{
    // The search begins with the window passed in, so a plain window is its own host.
    EXPECT_EQ(KLInvisiblePlainWindow::hostWindow(window.get()), window.get());
    auto child = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Borderless);
    auto grandchild = ns::make<ns::Window>(ns::Rect(0, 0, 50, 50), ns::WindowStyleMask::Borderless);
    window->addChildWindow(child, ns::WindowOrderingMode::Above);
    child->addChildWindow(grandchild, ns::WindowOrderingMode::Above);
    // Two steps up: the grandchild and the child are ordinary windows and are passed over, and the
    // climb ends at the plain window.
    EXPECT_EQ(KLInvisiblePlainWindow::hostWindow(grandchild.get()), window.get());
    window->removeChildWindow(child.get());
    // With the child detached, the chain ends there without meeting a plain window, so the answer
    // is null, the same as for a null argument.
    EXPECT_EQ(KLInvisiblePlainWindow::hostWindow(grandchild.get()), nullptr);
    EXPECT_EQ(KLInvisiblePlainWindow::hostWindow(nullptr), nullptr);
    child->removeChildWindow(grandchild.get());
}

} // namespace
