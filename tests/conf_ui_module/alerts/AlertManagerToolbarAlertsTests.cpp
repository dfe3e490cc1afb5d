// The alerts the toolbar raises and closes through the alert manager the
// registry made: the locked meeting on invitation, the spotlight prompt,
// and the closing of the remote-support request alert.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXAlertManager.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace confuitest {
namespace toolbaralerttest {
namespace {

// Drives the registry's alert manager in a started meeting and reads back which alert it holds,
// with what text, buttons and image. Each kind of alert has its own getter, which gives null while
// none is up, so the tests tell showing from closing by that pointer. Answers set on the simulated
// core, or the product edition, change what the same show call produces.
class AlertManagerToolbarAlertsTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    KXAlertManager* alerts() const { return registry()->alertManager(); }
    static std::string buttonTitle(KXAlert* alert, int tag)
    {
        // A missing alert or button gives an empty title, so the comparison fails with a readable
        // message instead of a null dereference.
        ns::Button* button = alert ? alert->buttonWithTag(tag) : nullptr;
        return button ? button->title() : std::string();
    }
};

TEST_F(AlertManagerToolbarAlertsTest, InvitingIntoALockedMeetingOffersTheHostToUnlockIt)
{
    const std::string text = KXBundleHelper::localizedString(KXAlertManager::kMeetingLockedText);
    // Nothing has been answered for status slot 2 yet, so the invitation brings up only the plain
    // notice and the unlock alert stays null.
    alerts()->showMeetingLockedAlertWhenInvite();
    EXPECT_EQ(alerts()->meetingLockedAlert(), nullptr);
    ASSERT_NE(alerts()->normalAlert(), nullptr);
    EXPECT_EQ(alerts()->normalAlert()->alertContent(), text);

    // This one answer turns the same call from the plain notice into the two-button alert; the
    // text stays the same.
    core().setAnswer("IRnxConfStatus", 0, 2, 1);
    alerts()->showMeetingLockedAlertWhenInvite();
    KXAlert* locked = alerts()->meetingLockedAlert();
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->type(), KXAlertManager::kMeetingLockedAlertType);
    EXPECT_EQ(locked->alertContent(), text);
    EXPECT_EQ(buttonTitle(locked, KXAlert::kFirstButtonTag), KXBundleHelper::localizedString("Unlock Meeting"));
    EXPECT_EQ(buttonTitle(locked, KXAlert::kSecondButtonTag), KXBundleHelper::localizedString("Cancel"));
}

TEST_F(AlertManagerToolbarAlertsTest, TheSpotlightPromptAsksToJoinAudioFirstAndClosesOnRequest)
{
    // Closing with no prompt up must do nothing.
    alerts()->closeSpotlightUnmutedAlert();
    alerts()->showSpotlightUnmutedAlert();
    KXAlert* prompt = alerts()->spotlightUnmutedAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    // The content is two localized strings joined by one space, so a change to either string or to
    // the separator shows up here.
    EXPECT_EQ(prompt->alertContent(), KXBundleHelper::localizedString(KXAlertManager::kSpotlightedTip) + " " +
                                          KXBundleHelper::localizedString(KXAlertManager::kSpotlightedJoinAudioTip));
    EXPECT_EQ(buttonTitle(prompt, KXAlert::kFirstButtonTag), KXBundleHelper::localizedString("Join Audio"));
    EXPECT_EQ(buttonTitle(prompt, KXAlert::kSecondButtonTag), KXBundleHelper::localizedString("Later"));

    alerts()->closeSpotlightUnmutedAlert();
    EXPECT_EQ(alerts()->spotlightUnmutedAlert(), nullptr);
    // Silent mode closes it too.
    alerts()->showSpotlightUnmutedAlert();
    // The prompt had to be shown again, since the close above already removed it; otherwise the
    // null check would prove nothing about silent mode.
    alerts()->closeAllAlertForSilentMode();
    EXPECT_EQ(alerts()->spotlightUnmutedAlert(), nullptr);
}

// The general alert wears the icon it is given, else the product's logo:
// the module's "kelo" image, or the application's own logo in another
// edition.
TEST_F(AlertManagerToolbarAlertsTest, TheGeneralAlertShowsItsIconOrTheProductLogo)
{
    const auto given = KXBundleHelper::getImageByName("alert_warning_icon");
    ASSERT_NE(given, nullptr);
    alerts()->showCommonAlertWithUserId(0, 0, std::nullopt, "With icon", given, std::string("OK"), std::nullopt);
    ASSERT_NE(alerts()->commonAlert(), nullptr);
    // A given icon is compared by pointer: the alert must hold that very image. The logos below
    // are compared by name, so another object for the same image passes.
    EXPECT_EQ(alerts()->commonAlert()->image(), given);

    struct Case {
        KLProductBuildMgr::Edition edition;
        ns::Ref<ns::Image> logo;
    };
    // The edition is shared by the whole process, so it is remembered here and put back after the
    // loop.
    const auto before = KLProductBuildMgr::edition();
    const Case cases[] = {{KLProductBuildMgr::Edition::KeloApp, KXBundleHelper::getImageByName("kelo")},
                          {KLProductBuildMgr::Edition::Brontel, ns::Image::named("BrontelLogo")}};
    for (const Case& c : cases) {
        KLProductBuildMgr::setEdition(c.edition);
        ASSERT_NE(c.logo, nullptr);
        // A null icon is what makes the alert fall back to the logo of the edition set just above.
        alerts()->showCommonAlertWithUserId(0, 0, std::nullopt, "No icon", nullptr, std::string("OK"), std::nullopt);
        ASSERT_NE(alerts()->commonAlert(), nullptr);
        ASSERT_NE(alerts()->commonAlert()->image(), nullptr);
        EXPECT_EQ(alerts()->commonAlert()->image()->name(), c.logo->name());
    }
    KLProductBuildMgr::setEdition(before);
}

TEST_F(AlertManagerToolbarAlertsTest, OnlyRemoteSupportRequestsCloseAsRequestControlAlerts)
{
    struct Case {
        int type;
        bool closed;
    };
    // 27 and 31 sit just outside the closing range 28 to 30, so both of its ends are pinned.
    const Case cases[] = {{27, false}, {28, true}, {29, true}, {30, true}, {31, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        alerts()->showCommonAlertWithUserId(kAnn, c.type, std::nullopt, "Request", nullptr, std::string("Grant Permission"),
                                            std::string("Deny"));
        alerts()->closeRequestControlAlert();
        // For 27 and 31 the alert must still be up after the close call; the next pass then shows
        // its own over it.
        EXPECT_EQ(alerts()->commonAlert() == nullptr, c.closed);
    }
    alerts()->closeMulti2SingleShareAlert();
    // With no text there is nothing to show, so no normal alert is made.
    alerts()->showNormalAlertWithString(std::nullopt);
    EXPECT_EQ(alerts()->normalAlert(), nullptr);
}

} // namespace
} // namespace toolbaralerttest
} // namespace confuitest
