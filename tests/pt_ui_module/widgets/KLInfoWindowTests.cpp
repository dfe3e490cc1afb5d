// The information window (size from its text, automatic close, a second
// message keeping its full time) and the flashing note.
#include "WidgetsFixture.h"

#include "main_window/KLNormalInfoWindowController.h"
#include "main_window/widgets/KLFlashNotificationText.h"

#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/TextField.h"

#include <string>

namespace {

// Drives the information window and the flashing note through a run of shows, button clicks and
// elapsed time, and checks what is on screen after each step. InfoWindowTest gives each test its
// own controller, and the edition, which is static state of KLProductBuildMgr, is saved before a
// test and put back after it because it decides the automatic close delay. Time moves through
// runFor, so a close or a hide is checked just before and just after it is due. The two note tests
// need no controller and use the plain widgets fixture, placing a note with show and reading its
// state or its recorded drawing.
class InfoWindowTest : public widgets_test::WidgetsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up before the controller is made and goes down after the
        // controller is released, so the controller lives wholly inside it.
        WidgetsTest::SetUp();
        edition_ = KLProductBuildMgr::edition();
        info = ns::make<KLNormalInfoWindowController>();
    }
    void TearDown() override
    {
        // A test may end with the window still up, so the controller is cleaned up while it still
        // exists and then released.
        info->cleanup();
        info.reset();
        KLProductBuildMgr::setEdition(edition_);
        WidgetsTest::TearDown();
    }
    // The window is tested for null first, so a controller without a window counts as not shown.
    bool shown() const { return info->window() && info->window()->isVisible(); }

    ns::Ref<KLNormalInfoWindowController> info;

private:
    KLProductBuildMgr::Edition edition_{};
};

TEST_F(InfoWindowTest, WindowFitsItsTextAndIsCentredOnTheMainScreen)
{
    info->showInfoDialogWithString("Only these domains may sign in.");
    ASSERT_TRUE(shown());
    const ns::Rect one = info->window()->frame();
    // 150 is the 100 points around the text plus a text field 50 points high, the same sum the
    // long message is held to below.
    EXPECT_EQ(one.size.height, 150);
    EXPECT_GE(one.size.width, 400);
    // (720, 450) is the middle of a 1440 by 900 screen whose origin is zero.
    EXPECT_EQ(ns::center(one), ns::Point(720, 450));
    EXPECT_EQ(info->infoTextField()->stringValue(), "Only these domains may sign in.");
    EXPECT_EQ(info->okButton()->title(), "OK");
    EXPECT_EQ(info->okButton()->frame().origin.y, 10);
    const double contentHeight = info->window()->contentView()->bounds().size.height;
    // The field's lower edge lies its own 50 points plus a 20 point margin below the top of the
    // content.
    EXPECT_EQ(info->infoTextField()->frame().origin.y, contentHeight - 50 - 20);

    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "This sentence makes the message run over many lines. ";
    // The window is still up here, so this show has to resize and centre it again, with the width
    // kept and the height alone growing.
    info->showInfoDialogWithString(longText);
    const ns::Rect grown = info->window()->frame();
    const double textHeight = info->infoTextField()->frame().size.height;
    EXPECT_GT(textHeight, 50);
    // The sum is rounded to float before it is compared, because a fractional text height would
    // otherwise differ from the frame in its last digits.
    EXPECT_EQ(grown.size.height, static_cast<float>(100 + textHeight));
    EXPECT_EQ(grown.size.width, one.size.width);
    EXPECT_EQ(ns::center(grown), ns::Point(720, 450));

    // An empty message changes nothing.
    info->showInfoDialogWithString("");
    EXPECT_TRUE(shown());
    EXPECT_EQ(info->infoTextField()->stringValue(), longText);

    // OK closes it.
    info->okButton()->performClick();
    EXPECT_FALSE(shown());
}

TEST_F(InfoWindowTest, AutomaticCloseFollowsTheEditionAndEachShowGetsItsFullTime)
{
    struct Case {
        KLProductBuildMgr::Edition edition;
        double delay;
    };
    // Each edition is checked on both sides of its delay: for 5 seconds the window is up at 4.9
    // and gone at 5.1.
    for (const auto& c : {Case{KLProductBuildMgr::Edition::KeloApp, 5.0}, Case{KLProductBuildMgr::Edition::Sorrel, 10.0}}) {
        SCOPED_TRACE(c.delay);
        KLProductBuildMgr::setEdition(c.edition);
        info->showInfoDialogWithAutoCloseWithString("First");
        runFor(c.delay - 0.1);
        EXPECT_TRUE(shown());
        runFor(0.2);
        EXPECT_FALSE(shown());
    }

    // A second message shown before the first one's close keeps its own time.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
    // The first message would close at 5 seconds. The second, shown at 3, is due at 8, so the
    // window must be up at 7 and gone at 8.1.
    info->showInfoDialogWithAutoCloseWithString("First");
    runFor(3);
    info->showInfoDialogWithAutoCloseWithString("Second");
    runFor(4);
    EXPECT_TRUE(shown()) << "the first message's close was dropped";
    runFor(1.1);
    EXPECT_FALSE(shown());

    // A plain show after an auto-closing one stays up.
    info->showInfoDialogWithAutoCloseWithString("First");
    info->showInfoDialogWithString("Stays");
    // 20 seconds is longer than either edition's delay, so a close left over from the first
    // message would show up here.
    runFor(20);
    EXPECT_TRUE(shown());

    // Closing by hand drops a pending close.
    info->showInfoDialogWithAutoCloseWithString("Third");
    info->okButton()->performClick();
    info->showInfoDialogWithString("Fourth");
    // The close set for the third message was due after 5 seconds, so it would have taken the
    // fourth one down by now.
    runFor(6);
    EXPECT_TRUE(shown());
}

using FlashTextTest = widgets_test::WidgetsTest;

TEST_F(FlashTextTest, NoteHidesAfterItsTimeCountedFromTheLastShow)
{
    auto note = show(ns::make<KLFlashNotificationText>(), ns::Rect(20, 20, 200, 30));
    note->setStringValue("Copied");
    // Hidden first, so that the show below is what makes the note visible.
    note->setHidden(true);
    EXPECT_EQ(note->elapsedSeconds(), 3.0f);

    note->showInfoText();
    EXPECT_FALSE(note->isHidden());
    // The first show would hide the note at 3 seconds. The second, at 2, moves that to 5, so it is
    // visible at 4.9 and hidden at 5.1.
    runFor(2);
    note->showInfoText();
    runFor(2.9);
    EXPECT_FALSE(note->isHidden()) << "the second show restarted the time";
    runFor(0.2);
    EXPECT_TRUE(note->isHidden());
    EXPECT_FALSE(note->hasPendingHide());

    note->setElapsedSeconds(1);
    note->showInfoText();
    note->cleanup();
    runFor(5);
    EXPECT_FALSE(note->isHidden()) << "cleanup drops the pending hide";
}

TEST_F(FlashTextTest, NoteDrawsAYellowBoxWithABorderAndCentredText)
{
    auto note = show(ns::make<KLFlashNotificationText>(), ns::Rect(20, 20, 200, 30));
    note->setStringValue("Copied");
    auto fills = drawn<ns::DrawOp::FillPath>(*note);
    // Order matters: the outer box is filled first and the inner one over it, one point in on each
    // side (200 - 2 = 198, 30 - 2 = 28), which leaves the outer colour as the border.
    ASSERT_EQ(fills.size(), 2u);
    const auto& outer = fills[0];
    const auto& inner = fills[1];
    EXPECT_EQ(outer.path->bounds(), ns::Rect(0, 0, 200, 30));
    EXPECT_EQ(outer.color->hexString(), ns::Color::deviceRGB(0.90, 0.86, 0.34)->hexString());
    EXPECT_EQ(inner.path->bounds(), ns::Rect(1, 1, 198, 28));
    EXPECT_EQ(inner.color->hexString(), ns::Color::deviceRGB(1.0, 0.99, 0.83)->hexString());
    auto texts = drawn<ns::DrawOp::Text>(*note);
    ASSERT_EQ(texts.size(), 1u);
    // The text is measured rather than given a fixed size, so the check for centring holds
    // whatever font metrics are in use.
    const ns::Size s = texts[0].text->size();
    EXPECT_EQ(texts[0].rect, ns::Rect((200 - s.width) / 2, (30 - s.height) / 2, s.width, s.height));
}

} // namespace
