// The avatar and presence views in a window of their own, with the module
// running: badges by presence and look, avatar kinds with their fills and
// pictures, the picture's cut-out around the badge (read from the mask
// layer's path), the profile hover, the user avatar's accessibility and
// keyboard press, and the presence view's images and alignment.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLIMAvatarView.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KLUserAvatarView.h"
#include "contacts/KLUserManager.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ca/Layer.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Perform.h"
#include "ns/Window.h"


namespace ptuitest {
namespace {

// A null image becomes "-", so the expectation tables can spell "no picture" as plain text and a
// mismatch prints both names.
std::string avatarImageName(const ns::Ref<ns::Image>& image)
{
    return image ? image->name() : std::string("-");
}

std::string fillHex(const ns::Ref<ns::Color>& color)
{
    return color ? color->hexString() : std::string("-");
}

// Each test gets a signed-in module and its own visible window, and takes avatars from the
// avatar() helper. The views under test also react to process-wide state (screen reader, full
// keyboard access, pointer position), so a test that changes the first two relies on TearDown to
// put them back.
class AvatarViewsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal failure here leaves SetUp before the window exists and skips the test body, yet
        // TearDown still runs. That is why TearDown checks window_ before closing it.
        ASSERT_NE(signIn(), nullptr);
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect(0, 0, 200, 100));
        window_->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // These two switches are static and outlive the fixture. Left on, they would change the
        // hover and key handling seen by the next test.
        KLAXHelper::setVoiceOverOn(false);
        ns::Control::setFullKeyboardAccessEnabled(false);
        if (window_)
            window_->close();
        // The window is let go before the base class tears down, so no view in it outlives the
        // module it was created under.
        window_ = nullptr;
        MainWindowTest::TearDown();
    }
    // A 32-point person avatar as the contact rows place it.
    template <class View = KLIMAvatarView>
    ns::Ref<View> avatar(uint64_t presence, ns::Rect frame = ns::Rect(20, 20, 32, 32))
    {
        // An inset of 3 on each side leaves a 26 by 26 picture in the 32-point frame; the frame
        // checks further down rest on these numbers. The view is already displayed on return, so
        // callers can read frames and the mask at once, and a test that makes several avatars in a
        // loop removes each one itself.
        auto view = ns::make<View>(frame);
        view->setInset({3, 3});
        view->setRadius(8);
        view->setImage(ns::Image::named("Avatar_Default"));
        view->setPresenceType(presence);
        window_->contentView()->addSubview(view);
        show();
        return view;
    }
    void show() { window_->display(); }
    // The point is in the view's own coordinates, so a negative one such as (-20, -20) lies
    // outside it. Only the pointer's location is set here; a test that wants a hover calls the
    // view's mouse handler itself.
    void pointerTo(ns::View* view, ns::Point local)
    {
        ns::Application::shared().setMouseLocation(view->convertPointToScreen(local));
    }

    ns::Ref<KLInvisiblePlainWindow> window_;
};

TEST_F(AvatarViewsTest, TheBadgeFollowsPresenceLookAndBlockingAndOnlyAPersonShowsIt)
{
    struct Case {
        uint64_t presence;
        bool dark, highlighted, blocked;
        const char* badge; // "-" none
    };
    // Several values share a picture: 1 and 2 are both offline, 6 and 7 both DND, 8 and 12 both in
    // a meeting. Value 10 has no light or dark variant, only a highlighted one. Values 0 and 11
    // show nothing, but the last row proves that blocking wins even there: 11 with dark and
    // highlighted still gives the block badge.
    const Case cases[] = {
        {1, false, false, false, "NewUI_Chats_Presence_Offline_Light"},
        {2, true, false, false, "NewUI_Chats_Presence_Offline_Dark"},
        {3, false, false, false, "NewUI_Chats_Presence_Active_Light"},
        {4, false, true, false, "NewUI_Chats_Presence_Mobile_Light_Selected"},
        {5, true, false, false, "NewUI_Chats_Presence_Away_Dark"},
        {6, true, true, false, "NewUI_Chats_Presence_DND_Dark_Selected"},
        {7, false, false, false, "NewUI_Chats_Presence_DND_Light"},
        {8, false, false, false, "NewUI_Chats_Presence_InMeeting_Light"},
        {9, false, false, false, "NewUI_Chats_Presence_Call_Light"},
        {10, true, false, false, "NewUI_Chats_Icon_E2E"},
        {10, true, true, false, "NewUI_Chats_Icon_E2E_highlight"},
        {11, false, false, false, "-"},
        {12, false, false, false, "NewUI_Chats_Presence_InMeeting_Light"},
        {0, false, false, false, "-"},
        {3, false, false, true, "NewUI_Chats_Presence_Block"},
        {11, true, true, true, "NewUI_Chats_Presence_Block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.presence) + (c.dark ? " dark" : "") + (c.highlighted ? " selected" : "") +
                     (c.blocked ? " blocked" : ""));
        auto view = avatar(c.presence);
        view->setIsDark(c.dark);
        view->setIsHighlighted(c.highlighted);
        view->setIsBlocked(c.blocked);
        // The look is changed after avatar() has displayed the view, so a second display is needed
        // before the badge and mask are read.
        show();
        EXPECT_EQ(avatarImageName(view->presenceImage()), c.badge);
        const bool shown = std::string(c.badge) != "-";
        EXPECT_EQ(view->presenceImageView()->isHidden(), !shown);
        // The mask must exist exactly when the badge is visible. A mask left behind would keep a
        // hole in the picture with nothing in it.
        EXPECT_EQ(view->maskPath() != nullptr, shown);
        if (shown) {
            EXPECT_EQ(avatarImageName(view->presenceImageView()->image()), c.badge);
            ASSERT_TRUE(view->presenceImage()) << "every badge has its picture";
        }
        // Without needShowPresence, and on any other kind, nothing is cut.
        view->setNeedShowPresence(false);
        show();
        EXPECT_TRUE(view->presenceImageView()->isHidden());
        EXPECT_EQ(view->maskPath(), nullptr);
        // The flag goes back on before the kind changes, so the kind alone can explain the hidden
        // badge in the checks that follow.
        view->setNeedShowPresence(true);
        view->setType(KLIMAvatarView::kGroupAvatar);
        show();
        EXPECT_TRUE(view->presenceImageView()->isHidden());
        EXPECT_EQ(view->maskPath(), nullptr);
        view->removeFromSuperview();
    }
}

TEST_F(AvatarViewsTest, EachKindHasItsFillAndPictureAndKindOneKeepsTheOwners)
{
    struct Case {
        uint64_t kind;
        const char* fill;
        const char* picture;
    };
    const Case cases[] = {
        {0, "-", "Avatar_Default"},
        {2, "#E7F1FD", "NewUI_Chats_At_All"},
        {3, "#FFFFFF", "NewUI_Chats_Icon_MUC"},
        {4, "#F7F7FA", "NewUI_Chats_Icon_Group_Light"},
        {5, "#F7F7FA", "NewUI_Chats_Icon_Group_Light"},
        {6, "#F7F7FA", "NewUI_Chats_Icon_Star_Light"},
        {7, "#F7F7FA", "NewUI_Chats_Info_Sharedfiles_highlight"},
        {8, "#F7F7FA", "NewIM_Chats_ContactRequest_Light"},
        {9, "-", "-"},
        {1, "#0E71EB", "NewIM_Chats_ContactRequest_white"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        auto view = avatar(3);
        // The fill and picture are set before the kind, so every other kind has to replace or
        // clear them to pass. Kind 1 is the one that leaves both alone, and kind 9 ends up with
        // neither.
        view->setAvatarFillColor(ns::Color::fromHex(0x0E71EB));
        view->setImage(ns::Image::named("NewIM_Chats_ContactRequest_white"));
        // Passing through kind 4 first puts its grey fill on the view. The expected "-" then shows
        // that going back to kind 0 drops that fill, while the picture set in between survives.
        if (c.kind == 0) {
            view->setType(4);
            view->setImage(ns::Image::named("Avatar_Default"));
        }
        view->setType(c.kind);
        show();
        EXPECT_EQ(avatarImageName(view->image()), c.picture);
        EXPECT_EQ(fillHex(view->avatarFillColor()), c.fill);
        EXPECT_EQ(fillHex(view->imageView()->layer()->backgroundColor()), c.fill) << "the picture layer's fill";
        // Presence 3 would give a visible badge on a person, so a hidden one here comes from the
        // kind.
        EXPECT_EQ(view->presenceImageView()->isHidden(), c.kind != 0);
        view->removeFromSuperview();
    }
    // The big group picture.
    auto big = avatar(0);
    big->setIsBigIcon(true);
    big->setType(KLIMAvatarView::kBigGroupAvatar);
    // No display happens in between, so the picture has to be in place as soon as setType returns.
    EXPECT_EQ(avatarImageName(big->image()), "NewUI_Chats_Icon_Group_Big");
}

TEST_F(AvatarViewsTest, ThePictureIsCutTwoPointsAroundTheBadgeInTheFarCorner)
{
    struct Case {
        uint64_t presence;
        float corner;
        bool slantedOval;
    };
    // Presences 3 and 9 report the same corner of 6 but cut different shapes, so the radius alone
    // cannot tell them apart. The probe at (20, 18) does: with a corner of 6 centred on (23, 23)
    // it is about 5.8 away and therefore cut, while the slanted oval misses it.
    const Case cases[] = {{3, 6, false}, {4, 3, false}, {8, 4, false}, {12, 4, false}, {9, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("presence " + std::to_string(c.presence));
        EXPECT_EQ(KLIMAvatarView::getPresenceRadiusByType(c.presence), c.corner);
        auto view = avatar(c.presence);
        // The 10-point badge sits in the far corner; the picture is inset by 3.
        EXPECT_EQ(view->presenceImageView()->frame(), ns::Rect(22, 22, 10, 10));
        EXPECT_EQ(view->imageView()->frame(), ns::Rect(3, 3, 26, 26));
        EXPECT_EQ(view->imageView()->layer()->cornerRadius(), 8);
        // The cut-out follows from the frames: the badge at 22 in the avatar is at 22 - 3 = 19 in
        // the picture, and a 2-point ring moves the edge to 17 and widens 10 to 14. It runs to 31,
        // past the picture's 26-point edge, so the hole is open towards the corner.
        const ns::BezierPath* mask = view->maskPath();
        ASSERT_NE(mask, nullptr);
        // Under the non-zero rule an inner outline makes a hole only if it runs against the outer
        // one. Drawn in the same direction, it would leave (24, 24) filled.
        EXPECT_EQ(mask->windingRule(), ns::WindingRule::NonZero);
        // With a radius of 8 the rounded corner is centred on (18, 8), and (25, 1) is about 9.9
        // away, so it is outside the rounding but still in the mask. Rounding is left to the
        // layer's cornerRadius, and the mask only cuts the badge.
        EXPECT_TRUE(mask->containsPoint({25, 1})) << "the picture's corners stay";
        // The cut-out (17, 17, 14, 14) in the picture's coordinates: its
        // middle is a hole, the picture's far side stays.
        EXPECT_TRUE(mask->containsPoint({5, 5}));
        EXPECT_TRUE(mask->containsPoint({5, 24}));
        EXPECT_FALSE(mask->containsPoint({24, 24}));
        EXPECT_TRUE(mask->containsPoint({16, 16})) << "outside the 2-point ring";
        // Inside the rectangle but off the slanted oval's axis.
        EXPECT_EQ(mask->containsPoint({20, 18}), c.slantedOval);
        view->removeFromSuperview();
    }
    EXPECT_EQ(KLIMAvatarView::getPresenceRadiusByType(10), 3);
    // Presence 11 has no badge, so its radius can only be checked by asking directly. It gets 6,
    // as does 40, a value none of the tables here use.
    EXPECT_EQ(KLIMAvatarView::getPresenceRadiusByType(11), 6);
    EXPECT_EQ(KLIMAvatarView::getPresenceRadiusByType(40), 6);
}

TEST_F(AvatarViewsTest, TheProfileOpensAfterAPointerRestOnlyWhenNothingStandsInTheWay)
{
    KLUserManager* users = uiMgr()->userManager();
    ASSERT_NE(users, nullptr);
    struct Case {
        const char* name;
        std::function<void(KLIMAvatarView*)> meanwhile;
        bool voiceOver;
        bool opens;
    };
    // Each meanwhile step runs after the pointer has entered and before the delay is over, so
    // these rows test what is checked when the delay ends. The screen reader is the exception: it
    // is already on when the pointer enters.
    const Case cases[] = {
        {"a rest on the avatar", [](KLIMAvatarView*) {}, false, true},
        {"the screen reader on", [](KLIMAvatarView*) {}, true, false},
        {"the pointer left", [this](KLIMAvatarView* v) { pointerTo(v, {-20, -20}); }, false, false},
        {"an alert on the window",
         [this](KLIMAvatarView*) { window_->setAlertView(ns::make<ns::View>(ns::Rect(0, 0, 50, 50))); }, false, false},
        {"the avatar hidden", [](KLIMAvatarView* v) { v->setHidden(true); }, false, false},
        {"the window ordered out", [this](KLIMAvatarView*) { window_->orderOut(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier rows may have ordered the window out or left an alert on it. Undoing both here
        // keeps the rows independent of their order.
        window_->makeKeyAndOrderFront();
        window_->setAlertView(nullptr);
        KLAXHelper::setVoiceOverOn(c.voiceOver);
        auto view = avatar(3);
        view->setJid("ann@x");
        users->showUserProfilePannel("", nullptr, false);
        // The id is read back rather than assumed empty; the check at 0.1 s only needs it to be
        // unchanged.
        const std::string before = users->shownProfileUserId();
        // The pointer has to be really over the avatar, because the row where it leaves shows that
        // its position counts as well as the enter event.
        pointerTo(view.get(), ns::center(view->bounds()));
        view->onMouseEntered();
        c.meanwhile(view.get());
        runFor(0.1);
        EXPECT_EQ(users->shownProfileUserId(), before) << "not before 0.2 s";
        // The two waits add up to 0.25 s, just past the 0.2 s delay, with the first check well
        // before it.
        runFor(0.15);
        EXPECT_EQ(users->shownProfileUserId() == "ann@x", c.opens);
        if (c.opens) {
            EXPECT_EQ(users->shownProfileAnchor(), view.get());
        }
        KLAXHelper::setVoiceOverOn(false);
        view->removeFromSuperview();
        // Whatever opened is forgotten for the next case.
        users->showUserProfilePannel("nobody@x", nullptr, false);
    }
}

TEST_F(AvatarViewsTest, AUserAvatarIsAButtonThatReadsItsPresenceAndSpacePressesIt)
{
    auto view = avatar<KLUserAvatarView>(5);
    int pressed = 0;
    view->setActionHandler([&pressed](ns::Object*) { ++pressed; });
    EXPECT_EQ(view->accessibilityRole(), ns::AccessibilityRole::Button);
    EXPECT_EQ(view->accessibilityLabel(), KLNewCommonAPI::buddyPresenceString(5));
    EXPECT_FALSE(view->accessibilityLabel().empty());
    // An explicit label replaces the presence text, which serves only while no label has been set.
    view->klAccessibilityLabel = "Ann Lee";
    EXPECT_EQ(view->accessibilityLabel(), "Ann Lee");
    EXPECT_EQ(view->accessibilityRoleDescription(), "");
    EXPECT_EQ(view->accessibilityTitle(), "");
    EXPECT_TRUE(view->accessibilityPerformPress());
    EXPECT_EQ(pressed, 1);

    const auto space = ns::Event::keyEvent(ns::EventType::KeyDown, 49, " ", window_.get());
    EXPECT_FALSE(view->canBecomeKeyView());
    // The event goes straight to the view, so the result depends on the view's own handling and
    // not on which view has the focus.
    view->keyDown(*space);
    EXPECT_EQ(pressed, 1) << "without full keyboard access space goes on";
    ns::Control::setFullKeyboardAccessEnabled(true);
    EXPECT_TRUE(view->canBecomeKeyView());
    view->keyDown(*space);
    EXPECT_EQ(pressed, 2);
    const auto returnKey = ns::Event::keyEvent(ns::EventType::KeyDown, 36, "\r", window_.get());
    view->keyDown(*returnKey);
    // Return leaves the count at 2: even with full keyboard access on, it does not press the
    // avatar.
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(view->focusRingMaskBounds(), view->bounds());

    // Without an action a press still answers YES.
    auto plain = avatar<KLUserAvatarView>(3);
    EXPECT_TRUE(plain->accessibilityPerformPress());
}

TEST_F(AvatarViewsTest, APresenceViewShowsItsKindsImageAlignedAndRoundedUp)
{
    struct Case {
        uint64_t type, presence;
        bool dark, highlighted, blocked;
        const char* image;
    };
    // Rows with presence 0 show that the type alone picks the picture, and the row of type 2 with
    // presence 3 shows that the presence is then ignored. Type 7 breaks the naming pattern: its
    // light name ends in a lowercase "light", and highlighting it in the light look gives the
    // "Dark_highlight" picture. Names must match these spellings exactly.
    const Case cases[] = {
        {0, 3, false, false, false, "NewUI_Chats_Presence_Active_Light"},
        {0, 6, true, true, false, "NewUI_Chats_Presence_DND_Dark_Selected"},
        {0, 3, false, false, true, "NewUI_Chats_Presence_Block"},
        {2, 3, false, false, false, "NewUI_Chats_At_All"},
        {3, 0, false, true, false, "NewUI_Chats_Icon_MUC_Selected"},
        {4, 0, false, false, false, "NewUI_Chats_Icon_MUC"},
        {5, 0, true, false, false, "NewUI_Chats_Icon_Group_Dark"},
        {6, 0, false, true, false, "NewUI_Chats_Icon_Star_Light_Selected"},
        {7, 0, false, false, false, "NewUI_Chats_Icon_AllFiles_light"},
        {7, 0, true, false, false, "NewUI_Chats_Icon_AllFiles_Dark"},
        {7, 0, false, true, false, "NewUI_Chats_Icon_AllFiles_Dark_highlight"},
        {8, 0, true, true, false, "NewIM_Chats_ContactRequest_Dark_Selected"},
        {9, 3, false, false, false, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.image);
        auto badge = ns::make<KLIMPresenceView>(ns::Rect(0, 0, 31, 18));
        window_->contentView()->addSubview(badge);
        badge->setType(c.type);
        badge->setPresenceType(c.presence);
        badge->setIsDark(c.dark);
        badge->setIsHighlighted(c.highlighted);
        badge->setIsBlocked(c.blocked);
        // The picture is read without a display or layout pass, so the setters have to update it
        // themselves, whichever one comes last.
        EXPECT_EQ(avatarImageName(badge->imageView()->image()), c.image);
        // A missing picture passes, as type 9 needs; one that is present must also be valid.
        EXPECT_TRUE(!badge->imageView()->image() || badge->imageView()->image()->isValid());
        badge->removeFromSuperview();
    }
    // A 10-point badge in 31 × 18: centred at first, then left and right.
    auto badge = ns::make<KLIMPresenceView>(ns::Rect(0, 0, 31, 18));
    window_->contentView()->addSubview(badge);
    badge->setPresenceType(3);
    EXPECT_EQ(badge->aligment(), KLIMPresenceView::kAlignCenter);
    // Centring gives (31 - 10) / 2 = 10.5, which is rounded up to 11 so the badge starts on a
    // whole point. Vertically, (18 - 10) / 2 is exactly 4.
    EXPECT_EQ(badge->imageView()->frame(), ns::Rect(11, 4, 10, 10));
    badge->setAligment(KLIMPresenceView::kAlignLeft);
    // The layout pass comes before the frame is read, since the new alignment may not have moved
    // the badge yet.
    window_->layoutIfNeeded();
    EXPECT_EQ(badge->imageView()->frame(), ns::Rect(0, 4, 10, 10));
    badge->setAligment(KLIMPresenceView::kAlignRight);
    window_->layoutIfNeeded();
    // The right edge gives 31 - 10 = 21, already whole, so no rounding is involved.
    EXPECT_EQ(badge->imageView()->frame(), ns::Rect(21, 4, 10, 10));
    EXPECT_TRUE(badge->acceptsFirstMouse(nullptr));
    EXPECT_EQ(badge->dumpSummary(), "presence=available");
    // Ignoring accessibility empties the image's role, and switching it off again must bring the
    // role back, so both directions are checked on one view.
    badge->setIsIgnoreAccessibility(true);
    EXPECT_EQ(badge->imageView()->accessibilityRole(), "");
    badge->setIsIgnoreAccessibility(false);
    EXPECT_EQ(badge->imageView()->accessibilityRole(), ns::AccessibilityRole::Image);
}

} // namespace
} // namespace ptuitest
