// The user profile card with the module signed in: the hover popover's
// timing and closing on the virtual clock (through the user manager, as
// avatars ask for it), its anchor, the card's size and vertical rule, the
// panel over a window with its close button and chat, and the phone
// interface's embedded view.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileFloat.h"
#include "frame/KLPTUIApi.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopoverController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Control.h"
#include "ns/Font.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"
#include "ns/TextLayout.h"
#include "ns/Window.h"
#include "simcore/SimMessenger.h"

#include <cmath>
#include <functional>
#include <string>

namespace ptuitest {
namespace {

// Fixture with a window of its own, apart from the main one, holding two avatars that ask for the
// card. Tests steer the pointer and the clock, and the card reacts to where the pointer rests.
class ProfileCardTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect(100, 100, 300, 200));
        window_->makeKeyAndOrderFront();
        for (const char* jid : {"ann@x", "bob@x"}) {
            simcore::SimBuddy& b = core().messenger().contact(jid);
            b.screenName = jid[0] == 'a' ? "Ann Lee" : "Bob Stone";
            b.presence = 3;
        }
        // Two avatars side by side, 40 points apart.
        for (double x : {20.0, 100.0}) {
            // The frames span x 20 to 52 and 100 to 132, so a point a few units past the first
            // avatar is still well short of the second.
            auto view = ns::make<ns::View>(ns::Rect(x, 60, 32, 32));
            window_->contentView()->addSubview(view);
            avatars_.push_back(view);
        }
        window_->display();
    }
    void TearDown() override
    {
        avatars_.clear();
        // TearDown runs even when SetUp stopped at a failed sign-in, in which case the window was
        // never made.
        if (window_)
            window_->close();
        window_ = nullptr;
        MainWindowTest::TearDown();
    }
    KLUserManager* users() { return uiMgr()->userManager(); }
    KLUserProfileFloat* card() { return users()->userProfileFloat(); }
    // Takes a point in the view's own coordinates and converts it, since the application keeps the
    // pointer in screen coordinates. A negative value puts it outside the view.
    void pointerTo(ns::View* view, ns::Point local)
    {
        ns::Application::shared().setMouseLocation(view->convertPointToScreen(local));
    }
    void pointerToScreen(ns::Point point) { ns::Application::shared().setMouseLocation(point); }
    // The card may not exist yet before the first request, hence the null check. cardName() has
    // none and needs a card.
    bool cardShown() { return card() && card()->isPopoverVisible(); }
    std::string cardName() { return card()->profileFloatViewController()->nameTextField()->stringValue(); }

    ns::Ref<KLInvisiblePlainWindow> window_;
    std::vector<ns::Ref<ns::View>> avatars_;
};

TEST_F(ProfileCardTest, TheHoverCardOpensAfterARestAndClosesOnceThePointerLeftBoth)
{
    ns::View* ann = avatars_[0].get();
    ns::View* bob = avatars_[1].get();

    // A rest under 0.2 s: nothing.
    pointerTo(ann, {16, 16});
    KLUserManager::showUserProfilePannel("ann@x", ann, true);
    runFor(0.1);
    // The pointer leaves at 0.1 s, halfway through the rest. The wait below goes on to 0.3 s, past
    // the moment the card would have opened.
    pointerTo(ann, {-40, -40});
    runFor(0.2);
    EXPECT_FALSE(cardShown());

    // Moving to another avatar within 0.2 s: only the second opens, 0.2 s
    // after reaching it (the same pair again keeps its timer).
    pointerTo(ann, {16, 16});
    KLUserManager::showUserProfilePannel("ann@x", ann, true);
    runFor(0.15);
    pointerTo(bob, {16, 16});
    KLUserManager::showUserProfilePannel("bob@x", bob, true);
    runFor(0.1);
    KLUserManager::showUserProfilePannel("bob@x", bob, true);
    EXPECT_FALSE(cardShown());
    // Ann is asked for at 0, Bob at 0.15 and again at 0.25. This ends at 0.36, which is 0.21 s
    // after Bob's first request, so he opens. Had the repeat restarted his timer, he would have
    // been due only at 0.45.
    runFor(0.11);
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(card()->uid(), "bob@x");
    EXPECT_EQ(card()->positioningView(), bob);
    EXPECT_EQ(cardName(), "Bob Stone");
    // Anchored 8 points right of the avatar in its own coordinates.
    EXPECT_EQ(card()->lastAnchorPoint(), ns::Point(40, 0));
    EXPECT_FALSE(card()->popoverController()->needShowArrow());
    EXPECT_EQ(card()->popoverController()->theAccessibilityLabel(), KXBundleHelper::localizedString("View Profile"));

    // Across the 8-point gap and into the card: it stays; once the pointer
    // left both, the next check closes it.
    pointerTo(bob, {36, 16});
    runFor(0.5);
    EXPECT_TRUE(cardShown()) << "in the gap";
    ns::Window* popover = card()->popoverController()->window();
    ASSERT_NE(popover, nullptr);
    pointerToScreen(ns::center(popover->frame()));
    runFor(1.0);
    EXPECT_TRUE(cardShown()) << "in the card";
    // Far from both, as the window itself starts at 100, 100.
    pointerToScreen({5, 5});
    runFor(0.5);
    EXPECT_FALSE(cardShown());
    EXPECT_EQ(card()->uid(), "");

    // A click without auto-close opens at once and no check closes it.
    KLUserManager::showUserProfilePannel("ann@x", ann, false);
    EXPECT_TRUE(cardShown());
    EXPECT_EQ(cardName(), "Ann Lee");
    runFor(2.0);
    EXPECT_TRUE(cardShown());

    // Chat starts the chat and closes the card.
    card()->profileFloatViewController()->chatButton()->performClick(nullptr);
    runUntilIdle();
    EXPECT_FALSE(cardShown());
}

TEST_F(ProfileCardTest, ARelativeRectangleIsTheTargetAndTheCardOpensSixteenPointsPastIt)
{
    ns::View* text = avatars_[0].get();
    // Covers x 2 to 22 and y 4 to 14 of a view 32 wide, so x 28 is on the view but not on the
    // name.
    const ns::Rect name(2, 4, 20, 10);
    pointerTo(text, {28, 8});
    KLUserManager::showUserProfilePannel("ann@x", text, name);
    runFor(0.25);
    EXPECT_FALSE(cardShown()) << "on the view but outside the name";
    pointerTo(text, {10, 8});
    KLUserManager::showUserProfilePannel("ann@x", text, name);
    runFor(0.25);
    ASSERT_TRUE(cardShown());
    // The rectangle's right edge 2 + 20, plus 16, gives 38. The height is the rectangle's top
    // value 4, not the view's.
    EXPECT_EQ(card()->lastAnchorPoint(), ns::Point(38, 4));
    pointerTo(text, {28, 8});
    runFor(0.5);
    EXPECT_FALSE(cardShown()) << "the rectangle, not the view, keeps it";

    // A nil view or an empty id never shows anything and cancels a wait.
    KLUserManager::showUserProfilePannel("ann@x", text, name);
    card()->schedule2ShowPopoverByUser("", text);
    // Back on the name before the 0.2 s are over. The wait begun for ann@x would open the card now
    // if the empty id had not cancelled it.
    pointerTo(text, {10, 8});
    runFor(0.5);
    EXPECT_FALSE(cardShown());
}

TEST_F(ProfileCardTest, TheCardIsSizedFromTheNameAndStatus)
{
    auto cardController = ns::make<KLUserProfileFloatViewController>();
    cardController->initWithType(0);
    // One line, no status: the base height (N + 8 + 16 - 78 <= 0).
    EXPECT_EQ(cardController->calContentSizeWithUid("ann@x"), ns::Size(375, 361));
    // An id without a known buddy still gets the base size, so callers need no check of their own.
    EXPECT_EQ(cardController->calContentSizeWithUid("nobody@x"), ns::Size(375, 361));

    simcore::SimBuddy& bot = core().messenger().contact("bot@x");
    bot.robot = true;
    bot.screenName = "Meeting Room Booking Assistant For The Whole Company";
    bot.statusText = "Books rooms, moves meetings and answers questions about the calendar all day long.";
    KLUserModule::shareInstance()->getBuddyByJId("bot@x");
    // The expectation measures the text with the same fonts and widths as the card. The name is
    // capped at 300 and the status at 200, which bounds the card's height.
    const double n = std::min(300.0, ns::TextLayout::usedHeight(bot.screenName, *ns::Font::boldSystemFont(24), 165));
    const double s = std::min(200.0, ns::TextLayout::usedHeight(bot.statusText, *ns::Font::systemFont(13), 220));
    // The base height leaves 78 for name, gap and status, and only the excess is added. With n 60
    // and s 32 that is 60 + 8 + 32 - 78 = 22, giving 383.
    EXPECT_EQ(cardController->calContentSizeWithUid("bot@x"), ns::Size(375, 361 + std::max(0.0, n + 8 + s - 78)));
    // Makes sure that the texts are long enough to need extra height. Otherwise the formula above
    // would be checked only at its lower limit.
    EXPECT_GT(cardController->calContentSizeWithUid("bot@x").height, 361);

    // The width rule for a bot at 375: 165 for the name.
    cardController->view()->setFrame({{0, 0}, cardController->calContentSizeWithUid("bot@x")});
    cardController->setUserId("bot@x");
    EXPECT_DOUBLE_EQ(cardController->nameWidthConstraint()->constant(), 165);
    EXPECT_DOUBLE_EQ(cardController->signWidthConstraint()->constant(), 220);
    EXPECT_DOUBLE_EQ(cardController->infoWidthConstraint()->constant(), 349);
    EXPECT_FALSE(cardController->markTextField()->isHidden());
    cardController->cleanUp();
}

TEST_F(ProfileCardTest, TheNameSitsByTheVerticalRule)
{
    auto c = ns::make<KLUserProfileFloatViewController>();
    c->initWithType(0);
    c->view()->setFrame({0, 0, 375, 361});
    simcore::SimBuddy& ann = core().messenger().contact("ann@x");
    struct Case {
        const char* name;
        std::string status;
        bool presence;
        // Gives the expected shift of the name's centre from n, the name's height, and s, the
        // status height, both as measured in the loop.
        std::function<double(double n, double s)> offset;
    };
    const Case cases[] = {
        {"neither", "", false, [](double, double) { return 0.0; }},
        {"status only", "Out", false,
         [](double n, double s) { return -std::min(std::max(0.0, s + 8 + n / 2 - 48), (96 - n) / 2); }},
        {"presence only", "", true, [](double n, double) { return std::max(0.0, n / 2 + 18 - 48); }},
        {"both", "Out", true,
         [](double n, double s) {
             // When presence, name, gap and status exceed 96, the status no longer counts. With n
             // 60 and s 32 the sum is 118, and the result is 30 + 18 - 48 = 0.
             if (18 + n + 8 + s > 96)
                 return n / 2 + 18 - 48;
             const double k = std::max(0.0, s + 8 + n / 2 - 48);
             // With n 30 and s 40 the sum is exactly 96, so this branch applies: k is 40 + 8 + 15
             // - 48 = 15 and t is 15 + 15 + 18 - 48 = 0. As t is not above 0, the shift is -15.
             const double t = n / 2 + k + 18 - 48;
             return t > 0 ? t : -k;
         }},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        ann.statusText = cs.status;
        c->setUserId("ann@x");
        // Set by hand after setUserId(), so that each row decides what is visible. The layout is
        // then worked out again from these flags.
        c->onlineStatuView()->setHidden(!cs.presence);
        c->signTextField()->setHidden(cs.status.empty());
        c->updateViewWhenShowData();
        const double n = std::ceil(ns::TextLayout::usedHeight("Ann Lee", *ns::Font::boldSystemFont(24), 375 - 176));
        double s = cs.status.empty() ? 0 : std::ceil(ns::TextLayout::usedHeight(cs.status, *ns::Font::systemFont(13), 220));
        // An empty status still counts as one line of 16, unless presence and name alone pass 96,
        // that is, a name higher than 78.
        if (s < 1 && !(18 + n > 96))
            s = 16;
        EXPECT_DOUBLE_EQ(c->nameCenterYConstraint()->constant(), cs.offset(n, s));
        EXPECT_DOUBLE_EQ(c->nameHeightLayout()->constant(), n);
        EXPECT_DOUBLE_EQ(c->signHeightLayout()->constant(), s);
    }
    c->cleanUp();
}

TEST_F(ProfileCardTest, ThePanelLiesOverTheHostWindowAndEscapeOrChatRemovesIt)
{
    // Lets buttons take the keyboard focus, which the first responder check needs. The setting is
    // global, so the test turns it off again at the end.
    ns::Control::setFullKeyboardAccessEnabled(true);
    auto child = ns::make<ns::Window>(ns::Rect(120, 120, 100, 80), ns::WindowStyleMask::Borderless);
    window_->addChildWindow(child, ns::WindowOrderingMode::Above);
    KLPTUIApi::showUserProfilePannelByUserId("ann@x", child.get());
    KLUserProfilePannelManager* panels = users()->userProfilePannelManager();
    ASSERT_NE(panels, nullptr);
    KLUserProfileFloatViewController* panel = panels->userProfilerFloatViewController();
    // The request named the child window, yet the panel lies on the window that hosts it.
    EXPECT_EQ(window_->alertView(), panel->view());
    EXPECT_EQ(panel->nameTextField()->stringValue(), "Ann Lee");
    // Like every card over a window, it fills the window's content.
    EXPECT_EQ(panel->view()->frame().size, window_->contentView()->frame().size);
    ASSERT_NE(panel->closeButton(), nullptr);
    EXPECT_EQ(panel->closeButton()->frame().size, ns::Size(16, 16));
    EXPECT_EQ(panel->closeButton()->keyEquivalent(), std::string(1, '\x1b'));
    // The first shown of star, chat, meet and call holds the focus.
    EXPECT_EQ(window_->firstResponder(), panel->favButton());
    panel->closeButton()->performClick(nullptr);
    EXPECT_EQ(window_->alertView(), nullptr);

    // With no window: the main window. Chat removes it after opening the chat.
    KLPTUIApi::showUserProfilePannelByUserId("bob@x", nullptr);
    KLInvisiblePlainWindow* main = KLInvisiblePlainWindow::hostWindow(mainMgr()->window());
    ASSERT_NE(main, nullptr);
    // The same panel moves to the other window and shows the other person: there is one for all
    // windows, so a pointer to it stays good across openings.
    EXPECT_EQ(main->alertView(), panel->view());
    EXPECT_EQ(panel->nameTextField()->stringValue(), "Bob Stone");
    panel->chatButton()->performClick(nullptr);
    runUntilIdle();
    EXPECT_EQ(main->alertView(), nullptr);
    // Detached before it is closed, so the host window is not left with a closed child.
    window_->removeChildWindow(child.get());
    child->close();
    ns::Control::setFullKeyboardAccessEnabled(false);
}

TEST_F(ProfileCardTest, TheEmbeddedViewIsTheCardSizedAtTheOriginWithoutAPopover)
{
    ns::Ref<ns::View> view = KLPTUIApi::getSipUserProfileView("ann@x");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), ns::Rect(0, 0, 375, 361));
    KLSipUserProfileFloat* sip = users()->sipUserProfileFloat();
    ASSERT_NE(sip, nullptr);
    // The id is the only thing that marks whose card the view shows, because the view itself is
    // shared by all requests.
    EXPECT_EQ(sip->profileFloatViewController()->userId(), "ann@x");
    EXPECT_FALSE(sip->isPopoverVisible());
    // A view handed out earlier therefore changes to the new person as well. A caller cannot keep
    // two of them side by side.
    EXPECT_EQ(KLPTUIApi::getSipUserProfileView("bob@x"), view) << "one card, reused";
}

} // namespace
} // namespace ptuitest
