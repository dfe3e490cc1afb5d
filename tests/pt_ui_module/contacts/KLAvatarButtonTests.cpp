// The signed-in user's avatar button in the tab bar, as its layers show it:
// the badge centred on the picture's corner with the white ring shaped by
// the presence (none in a call, a circle, or corner radius 4 in a meeting),
// nothing of the badge and no tool tip without messaging (the accessibility
// description still said), and the layers at the screen's backing scale.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLAvatarButton.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <cmath>

namespace ptuitest {
namespace {

// Puts the tab bar's avatar button through presence states and reads the result back from its
// layers. Each test signs in, lets the run loop go idle and fetches the button through the tabs
// manager; where presence is set, the loop runs again before anything is checked. Expected frames
// are computed from the size of the badge image, so they follow the artwork. One test forces
// messaging off for the whole process, and TearDown lifts that override before the base fixture
// goes.
class AvatarButtonTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        KLNewCommonAPI::setIMEnableForTesting(std::nullopt);
        MainWindowTest::TearDown();
    }
    static KLAvatarButton* avatarButton() { return mainMgr()->mainTabsMgr()->btnUser(); }
};

TEST_F(AvatarButtonTest, TheBadgeSitsOnThePicturesCornerWithTheRingOfItsPresence)
{
    ASSERT_NE(signIn(), nullptr);
    runUntilIdle();
    KLAvatarButton* avatar = avatarButton();
    ASSERT_NE(avatar->presenceLayer(), nullptr);
    struct Case {
        int64_t presence, status;
        const char* badge;
        // -1: the ring is hidden; 0: a circle; else the corner radius.
        double ring;
    };
    // The status decides only in the rows with presence 2, where it picks between call,
    // do-not-disturb and meeting; the remaining rows keep it at 0.
    const Case cases[] = {
        {2, 3, "NewUI_Presence_InCall", -1},     {2, 2, "NewUI_Chats_Presence_DND", 0},
        {2, 0, "NewUI_Chats_Presence_InMeeting", 4}, {2, 4, "NewUI_Chats_Presence_InMeeting", 4},
        {3, 0, "NewUI_Chats_Presence_Active", 0},   {1, 0, "NewUI_Chats_Presence_Away", 0},
        {4, 0, "NewUI_Chats_Presence_DND", 0},      {7, 0, "NewUI_Chats_Presence_Offline", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.presence) + "/" + std::to_string(c.status));
        // One button goes through all the rows, so each state has to undo the one before: the ring
        // hidden by the first row must be back for the second.
        avatar->setPresenceStatus(c.status);
        avatar->setPresence(c.presence);
        runUntilIdle();
        ASSERT_NE(avatar->presenceImage(), nullptr);
        EXPECT_EQ(avatar->presenceImage()->name(), c.badge);
        const ns::Size size = avatar->presenceImage()->size();
        // The badge is centred on the point (30, 2). A 12 x 12 image would start at (24, -4), and
        // a 15 x 15 one at (23, -5), because flooring the half size keeps the origin on whole
        // points.
        const ns::Rect badge(30 - std::floor(size.width / 2), 2 - std::floor(size.height / 2), size.width,
                             size.height);
        EXPECT_FALSE(avatar->presenceLayer()->isHidden());
        EXPECT_EQ(avatar->presenceLayer()->frame(), badge);
        EXPECT_EQ(avatar->presenceLayer()->contents().get(), avatar->presenceImage());
        // The ring reaches 2 points beyond the badge on each side. A 12-point badge gets a
        // 16-point ring, which is a circle at radius 8.
        const ns::Rect ring(badge.origin.x - 2, badge.origin.y - 2, size.width + 4, size.height + 4);
        EXPECT_EQ(avatar->presenceBottomLayer()->isHidden(), c.ring < 0);
        if (c.ring >= 0) {
            EXPECT_EQ(avatar->presenceBottomLayer()->frame(), ring);
            EXPECT_EQ(avatar->presenceBottomLayer()->cornerRadius(), c.ring > 0 ? c.ring : ring.size.width / 2);
        }
    }
}

TEST_F(AvatarButtonTest, WithoutMessagingNoBadgeNorToolTipButTheAccountIsStillSaid)
{
    ASSERT_NE(signIn(), nullptr);
    runUntilIdle();
    KLAvatarButton* avatar = avatarButton();
    // The tool tip is emptied first, so that a text left over from sign-in is not taken for one
    // set with messaging off.
    avatar->setToolTip("");
    // The switch comes before the presence changes, so that the updates they cause already run
    // without messaging.
    KLNewCommonAPI::setIMEnableForTesting(false);
    avatar->setPresenceStatus(0);
    avatar->setPresence(4);
    runUntilIdle();
    EXPECT_TRUE(avatar->toolTip().empty());
    EXPECT_TRUE(avatar->presenceLayer()->isHidden());
    EXPECT_TRUE(avatar->presenceBottomLayer()->isHidden());
    const std::string said = KXBundleHelper::localizedString("LN_Do_Not_Disturb_19901");
    // The comma on either side shows that the presence stands between other parts of the label and
    // is not the whole of it.
    EXPECT_NE(avatar->accessibilityLabel().find(", " + said + ", "), std::string::npos) << avatar->accessibilityLabel();
}

TEST_F(AvatarButtonTest, TheLayersTakeTheScreensBackingScale)
{
    ASSERT_NE(signIn(), nullptr);
    runUntilIdle();
    KLAvatarButton* avatar = avatarButton();
    ASSERT_NE(avatar->window(), nullptr);
    ASSERT_NE(avatar->window()->screen(), nullptr);
    // The handler is called by hand because nothing here moves the window to another screen.
    avatar->viewDidChangeBackingProperties();
    const double scale = avatar->window()->screen()->backingScaleFactor();
    EXPECT_EQ(avatar->layer()->contentsScale(), scale);
    // Each layer has a scale of its own, so all four are checked besides the button's; one left
    // behind would draw blurred on a screen of scale 2.
    for (ca::Layer* layer : {avatar->avatarLayer(), avatar->maskLayer(), avatar->presenceBottomLayer(),
                             avatar->presenceLayer()}) {
        EXPECT_EQ(layer->contentsScale(), scale);
    }
}

} // namespace
} // namespace ptuitest
