// The cable-share trust window: its fixed layout, and when the share
// manager shows and closes it (the device's trust events, switching my
// share to a cable device or away, closing all windows, my share ending).
#include "conf_ui_module/share/ShareFixture.h"

#include "share/KLShareMgr.h"
#include "share/KLTrustComputerIndication.h"
#include "share/KXShareSelectCollectionView.h"
#include "share/KXShareSelectWindowController.h"
#include "share/KXShareSelectWindowModel.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLImageView.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/IndexSet.h"
#include "ns/Screen.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Each test starts in a ready meeting. line() plays device events and settings into the simulated
// environment, and share() gives the manager whose reaction is checked.
class CableTrustWindowTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        startReadyMeeting();
    }
    // Finds the window through the application's window list, by its type. Null means it has not
    // been made yet; the first match is enough because one window is reused.
    static KLTrustComputerIndication* trustWindow()
    {
        for (const auto& candidate : ns::Application::shared().windows())
            if (auto* trust = dynamic_cast<KLTrustComputerIndication*>(candidate.get()))
                return trust;
        return nullptr;
    }
    // Picks the tile of that kind in the selection window and presses Share.
    void shareFromWindow(int64_t type)
    {
        KXShareSelectWindowController* select = share()->selectShareMgr();
        select->showSelections(kShareSelectModeNormal);
        // The position in the models doubles as the tile's index in the selection view, so the
        // index found here can be selected directly.
        const auto& models = select->models();
        for (size_t i = 0; i < models.size(); ++i) {
            if (models[i]->sharingType != type)
                continue;
            // The tile must be selected before the button is pressed, as Share acts on the
            // selection.
            select->shareSelectionView()->setSelectionIndexes(ns::IndexSet(i));
            KLButton* button = select->shareButton();
            button->performClick(button);
            // Gives the share time to start, so callers can check the trust window as soon as this
            // returns.
            runFor(0.2);
            return;
        }
        FAIL() << "no tile of type " << type;
    }
};

TEST_F(CableTrustWindowTest, TheStepsStandAtTheirPlaces)
{
    // An event value of 0 brings the trust window up, and 1, used in the next test, closes it.
    line("share-event OnCableShareTrustChanged 0");
    ASSERT_TRUE(share()->isCableShareWindowShowing());
    KLTrustComputerIndication* window = trustWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->contentView()->bounds().size, ns::Size(640, 480));
    EXPECT_EQ(window->styleMask(), 256u);
    EXPECT_TRUE(window->backgroundColor()->isEqual(ns::Color::rgb(1, 1, 1, 1).get()));
    // Both steps have the same layout, 208 points apart: 399 - 191 for the marks and 250 - 42 for
    // the pictures. Y grows upwards, so step one with the larger values stands on top.
    EXPECT_EQ(window->stepOneMark()->frame(), ns::Rect(115, 399, 32, 32));
    EXPECT_EQ(window->stepTwoMark()->frame(), ns::Rect(115, 191, 32, 32));
    EXPECT_EQ(window->stepOneImage()->frame(), ns::Rect(168, 250, 226, 114));
    EXPECT_EQ(window->stepTwoImage()->frame(), ns::Rect(168, 42, 192, 114));
    EXPECT_EQ(window->stepOneMark()->title(), "1");
    EXPECT_EQ(window->stepTwoMark()->title(), "2");
    EXPECT_EQ(window->stepOneDescribe()->string(), "Connect your iPhone or iPad to this computer");
    EXPECT_EQ(window->stepTwoDescribe()->string(), "When prompted on your iPhone or iPad, select \"Trust\"");
    for (KLImageView* picture : {window->stepOneImage(), window->stepTwoImage()}) {
        ASSERT_NE(picture->image(), nullptr);
        // Equal sizes mean that the picture is drawn unscaled.
        EXPECT_EQ(picture->image()->size(), picture->frame().size);
    }
    // A one-line text is centred on its mark, beside it.
    const ns::Rect text = window->stepOneDescribe()->frame();
    EXPECT_EQ(text.origin.x, 115 + 32 + 20);
    // The mark is 32 high, so its middle is at 399 + 16 = 415. The text's height may be
    // fractional, hence the comparison with a tolerance.
    EXPECT_FLOAT_EQ(float(text.origin.y + text.size.height / 2), 399 + 16);

    // A text that wraps (taller than the mark) is top-aligned with it.
    window->stepTwoDescribe()->setString(std::string(400, 'w') + " and more words to wrap onto further lines");
    // The text view needs its new height before reLayoutUI(), since that height against the mark's
    // 32 decides between centring and top alignment.
    window->stepTwoDescribe()->sizeToFit();
    ASSERT_GT(window->stepTwoDescribe()->frame().size.height, 32);
    window->reLayoutUI();
    // The top edge is the largest y, so text and mark must both end at 191 + 32 = 223.
    EXPECT_EQ(ns::maxY(window->stepTwoDescribe()->frame()), 191 + 32);
}

TEST_F(CableTrustWindowTest, TrustEventsShowAndCloseOneReusedWindow)
{
    line("share-event OnCableShareTrustChanged 0");
    EXPECT_TRUE(share()->isCableShareWindowShowing());
    // Taken while the trust window is open; a second window made at the next event would raise the
    // number.
    const size_t count = ns::Application::shared().windows().size();
    line("share-event OnCableShareTrustChanged 1");
    EXPECT_FALSE(share()->isCableShareWindowShowing());
    line("share-event OnCableShareTrustChanged 0");
    EXPECT_TRUE(share()->isCableShareWindowShowing());
    EXPECT_EQ(ns::Application::shared().windows().size(), count);  // the same window again

    share()->closeAllWindows();
    EXPECT_FALSE(share()->isCableShareWindowShowing());
    // Shown again so that the end of my share has a window to close; the check after it would
    // otherwise hold already.
    line("share-event OnCableShareTrustChanged 0");
    share()->stopSendingShare();
    EXPECT_FALSE(share()->isCableShareWindowShowing());
}

TEST_F(CableTrustWindowTest, ChoosingACableDeviceShowsItAndAnotherChoiceClosesIt)
{
    line("screen-recording allow");
    shareFromWindow(kShareSelectTypeCable);
    EXPECT_TRUE(share()->isCableShareWindowShowing());
    // The window stands on the screen of the floating share controls.
    KLTrustComputerIndication* window = trustWindow();
    ASSERT_NE(window, nullptr);
    const ns::Ref<ns::Screen> fit = share()->getFITScreen();
    ASSERT_NE(fit, nullptr);
    // The whole window must lie on that screen, not merely overlap it.
    EXPECT_TRUE(ns::containsRect(fit->frame(), window->frame()));
    // Switching to a choice that is no cable device must close the window without any trust event.
    shareFromWindow(kShareSelectTypeWhiteboard);
    EXPECT_FALSE(share()->isCableShareWindowShowing());
}

} // namespace
} // namespace confuitest
