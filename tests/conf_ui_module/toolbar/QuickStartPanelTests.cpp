// The quick-start panel of a share-only meeting without video, driven
// through the module's entry points and the simulated core: its button row
// by the window's size and the meeting's switches, its facts by password
// kind and breakout room, the Copy URL cycle on the shared clock, what its
// buttons reach, the refreshes the meeting sends it and a double click.

#include "conf_ui_module/CoreAnswers.h"
#include "conf_ui_module/video/VideoFixture.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLQuickStartButton.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KLQuickStartView.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KLActiveSpeakerTextView.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Pasteboard.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace confuitest {
namespace quickstartpaneltest {

// The meeting's invitation link as the simulated core reports it. The same constant is expected in
// the facts list and on the pasteboard, so a link that was shortened or re-encoded on the way
// would fail the comparison.
const std::string kURL = "https://corvane.example/j/845123456?pwd=Zx9";

// Notes the join-audio window's requests; the window itself is not built.
class AudioInfoHeard : public KLAudioMgr {
public:
    // Replaces the real behaviour with a count, so a test can tell that a button got here exactly
    // once without a window opening.
    void showAudioInfoWindow() override { ++infoWindows; }
    int infoWindows = 0;
};

// Puts the meeting into the state where the panel shows, then reads the panel back through its
// views. Tests that try several meetings call TearDown and SetUp themselves between cases, so both
// must work more than once within one test.
class QuickStartTest : public VideoTest {
protected:
    void TearDown() override
    {
        // The general pasteboard is shared by all tests of the process, so a copied link left here
        // could satisfy a later test that never copied anything.
        ns::Pasteboard::general().clearContents();
        VideoTest::TearDown();
    }

    // A share-only meeting of me and Ann, nobody sending video, ready: the
    // panel is the window's content. The answers come before the meeting.
    void startShareOnly(const std::vector<CoreAnswer>& answers = {})
    {
        // These are the defaults of every test here. They go in before the caller's answers, so a
        // caller's answer to the same question replaces them: {"ICVMeetingItem", 28, ""} turns the
        // link from kURL into an empty one.
        core().setAnswer("IRnxConfContext", 0, 58, 1);
        core().setAnswer("ICVMeetingItem", 0, 20, "Weekly sync");
        core().setAnswer("ICVMeetingItem", 0, 26, "Ann Host");
        core().setAnswer("ICVMeetingItem", 0, 28, kURL);
        applyAnswers(core(), answers);
        startMeeting();
        // Attribute 54 of my user is what the panel shows as the participant ID, here "4242". It
        // is set after startMeeting, which brings the users into the meeting, and before
        // meetingReady, so the panel has it when it first appears.
        conf().user(kMe)->set(54, 4242);
        setVideo(kAnn, false);
        setVideo(kMe, false);
        meetingReady();
        runFor(0.01);
        // A fatal assertion in a helper ends only the helper, not the test that called it. The
        // test goes on, but is already marked as failed.
        ASSERT_TRUE(mgr()->isShowingQuickStart());
    }
    // The accessors look the objects up anew on each call. After a TearDown and SetUp they give
    // the new meeting's objects, while a pointer kept from before belongs to the meeting that is
    // gone.
    KLQuickStartMgr* mgr() const { return main()->quickStartMgr(); }
    KXConfToolbarController* toolbar() const { return main()->toolbarController(); }
    KLQuickStartView* panel() const { return mgr()->quickStartView(); }
    // Sets the panel's frame directly and leaves the window as it is, so the expected positions
    // depend on these two numbers and not on the window's own layout.
    void resize(double width, double height) { panel()->setFrame(ns::Rect(0, 0, width, height)); }
    // A null view counts as not shown, and so does a view whose parent is hidden. Whether another
    // view covers it is not looked at.
    static bool shown(const ns::View* view) { return view && !view->isHiddenOrHasHiddenAncestor(); }
    static std::string L(const char* key) { return KXBundleHelper::localizedString(key); }

    // A press and release in the middle of the view, as the pointer gives them.
    void clickOn(ns::View* view, int clickCount = -1)
    {
        // The view must exist and sit in a window, since the click is given as a screen position
        // worked out from the view's bounds.
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->window(), nullptr);
        const ns::Rect r = view->convertRectToScreen(view->bounds());
        const ns::Point p(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
        // The events go to the application at that point, not to the view, so a view covered by
        // something else does not get the click. Tests where this can happen use performClick
        // instead.
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, p, 0, clickCount);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, p, 0, clickCount);
        runFor(0.01);
    }

    // The visible facts and links as "rise text", the rise measured from the
    // lowest row, top row first and left to right within a row.
    std::vector<std::string> facts() const
    {
        // Measuring from the base point takes the window's size out of the result: the same facts
        // give the same list in a panel of any size.
        const ns::Point base = panel()->getBaseInfoPoint();
        std::vector<std::tuple<double, double, std::string>> rows;
        for (const auto& sub : panel()->subviews()) {
            // The three big buttons are passed over before the type checks below, so their titles
            // cannot turn up among the links. Subviews that are neither a text field nor a
            // KLButton are left out further down.
            if (sub->isHidden() || dynamic_cast<KLQuickStartButton*>(sub.get()))
                continue;
            std::string text;
            if (auto* field = dynamic_cast<ns::TextField*>(sub.get()))
                text = field->stringValue();
            else if (auto* link = dynamic_cast<KLButton*>(sub.get()))
                text = "[" + link->title() + "]";
            else
                continue;
            rows.emplace_back(sub->frame().origin.y - base.y, sub->frame().origin.x, text);
        }
        // Larger y comes first because y grows upwards in the panel. Fields of one row share the
        // same y, and their x then puts the caption before its value and the value before its
        // link.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) > std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
        });
        std::vector<std::string> out;
        // Rounding gives whole points to compare. An empty field still yields an entry, the rise
        // with a trailing space, as in "30 " for a breakout room without a name.
        for (const auto& [rise, x, text] : rows)
            out.push_back(std::to_string(static_cast<int>(std::lround(rise))) + " " + text);
        return out;
    }
};

TEST_F(QuickStartTest, ButtonsSitInACentredRowByWhatTheMeetingAllows)
{
    // The number of entries in xs is also the expected count of visible buttons, so a case states
    // both with one list.
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        double width, height;
        std::vector<double> xs;  // audio, then the other visible buttons
        double y;
    };
    // Buttons are 180 wide with 50 between them. Three take 3 * 180 + 2 * 50 = 640, so in 1000
    // points the row starts at (1000 - 640) / 2 = 180 and goes on at 410 and 640. Two take 410 and
    // start at 295; one starts at 410. In 500 points the start would be -70 and is held at 0. In
    // 1001 points 180.5 becomes 181.
    const Case cases[] = {
        {"all three in 1000 x 700", {}, 1000, 700, {180, 410, 640}, 210},
        {"screen sharing disabled", {{"IRnxConfContext", 184, 1}}, 1000, 700, {295, 525}, 210},
        {"in a breakout room: no Invite Others", {{"IRnxBOMgrAPI", 8, 1}}, 1000, 700, {295, 525}, 210},
        {"both: Join Audio alone", {{"IRnxConfContext", 184, 1}, {"IRnxBOMgrAPI", 8, 1}}, 1000, 700, {410}, 210},
        {"a small window: row and height stop at 0", {}, 500, 200, {0, 230, 460}, 0},
        {"odd room rounds up", {}, 1001, 701, {181, 411, 641}, 211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startShareOnly(c.answers);
        resize(c.width, c.height);
        std::vector<double> xs;
        // The buttons are visited in their order on screen, and hidden ones add nothing, so xs
        // also shows that the remaining buttons close up without leaving a gap.
        for (KLQuickStartButton* b : {panel()->audioButton(), panel()->shareButton(), panel()->inviteButton()}) {
            if (!b->isHidden())
                xs.push_back(b->frame().origin.x);
        }
        EXPECT_EQ(xs, c.xs);
        // With y = 210 the audio button spans 190 to 370 and the others 210 to 370, so the tops
        // agree at 370. In the small window, where y is 0, the audio button reaches down to -20.
        EXPECT_EQ(panel()->getShowingButtonCount(), static_cast<int>(c.xs.size()));
        // The audio button is 20 points taller: its top meets the others'.
        EXPECT_EQ(panel()->audioButton()->frame(), ns::Rect(c.xs[0], c.y - 20, 180, 180));
        if (c.xs.size() > 1) {
            // The second place belongs to Share Screen when it is visible and to Invite Others
            // otherwise. The case with both of them hidden has one entry in xs and does not come
            // here.
            KLQuickStartButton* second =
                panel()->shareButton()->isHidden() ? panel()->inviteButton() : panel()->shareButton();
            EXPECT_EQ(second->frame(), ns::Rect(c.xs[1], c.y, 180, 160));
        }
        // The facts start over the audio button; the speaker line near the top.
        EXPECT_EQ(panel()->getBaseInfoPoint(), ns::Point(c.xs[0] + 38, c.y + 160 + 40));
        EXPECT_EQ(panel()->participantLabel()->frame().origin, panel()->getBaseInfoPoint());
        // In 1000 x 700 the line is at x = (1000 - 240) / 2 = 380 and y = 653, which leaves 7
        // points between its top at 693 and the panel's upper edge.
        EXPECT_EQ(panel()->talkingTextView()->frame(), ns::Rect((c.width - 240) / 2, c.height - 47, 240, 40));
        // The answers must be in place before the meeting starts, so each case needs a meeting of
        // its own. The SetUp after the last case is matched by the TearDown the test framework
        // runs.
        TearDown();
        SetUp();
    }
}

TEST_F(QuickStartTest, TheTitlesImagesAndColoursOfTheButtons)
{
    startShareOnly();
    struct Case {
        KLQuickStartButton* button;
        std::string title;
        const char* normal;
    };
    // The table holds pointers to the live buttons, so it can be built only after the meeting has
    // put up its panel.
    const Case cases[] = {
        {panel()->audioButton(), "Join Audio", "WebMeeting_Audio_default"},
        {panel()->shareButton(), L("LN_Share_21795"), "WebMeeting_Screen_default"},
        {panel()->inviteButton(), "Invite Others", "WebMeeting_invite_default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.button->title(), c.title);
        ASSERT_NE(c.button->image(), nullptr);
        EXPECT_NE(c.button->hoverImage(), nullptr);
        EXPECT_NE(c.button->pressImage(), nullptr);
        EXPECT_NE(c.button->disableImage(), nullptr);
        EXPECT_EQ(c.button->imagePosition(), ns::CellImagePosition::ImageAbove);
        EXPECT_TRUE(c.button->pressTitleColor()->isEqual(ns::Color::gray().get()));
        EXPECT_TRUE(c.button->isFlipped());
    }
    // The table compares this title with the localised string of its key, which would also hold if
    // the lookup gave back something unexpected. The literal here pins the actual wording.
    EXPECT_EQ(panel()->shareButton()->title(), "Share Screen");
}

TEST_F(QuickStartTest, FactsRiseByPasswordKindAndBreakoutRoom)
{
    // The passwords used below all have six characters, so one masked string stands for each of
    // them.
    const std::string dots6 = "\u2022\u2022\u2022\u2022\u2022\u2022";
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        std::vector<std::string> facts;
    };
    // Rows are 30 points apart, counted from the participant ID at 0. A password row enters at 90
    // and lifts host and topic from 90 and 120 to 120 and 150. With the numeric password the hint
    // takes 90, the numeric row 114 and the password 144, so host and topic end at 174 and 204. In
    // a breakout room the link's rows go, and the room's name stands at 30.
    const Case cases[] = {
        {"no password, even with an H.323 password",
         {{"IRnxConfContext", 10, "778899"}},
         {"120 Meeting Topic:", "120 Weekly sync", "90 Host Name:", "90 Ann Host", "60 " + kURL,
          "36 Invitation URL:", "30 [Copy URL]", "0 Participant ID:", "0 4242"}},
        {"a password of digits only: no numeric rows",
         {{"IRnxConfContext", 48, "123456"}, {"IRnxConfContext", 10, "778899"}},
         {"150 Meeting Topic:", "150 Weekly sync", "120 Host Name:", "120 Ann Host", "90 Password:", "90 " + dots6,
          "90 [Show]", "60 " + kURL, "36 Invitation URL:", "30 [Copy URL]", "0 Participant ID:", "0 4242"}},
        {"a password with a letter and an H.323 password: hint, then the numeric row",
         {{"IRnxConfContext", 48, "abc123"}, {"IRnxConfContext", 10, "778899"}},
         {"204 Meeting Topic:", "204 Weekly sync", "174 Host Name:", "174 Ann Host", "144 Password:",
          "144 " + dots6, "144 [Show]", "114 Numeric Password:", "114 " + dots6, "114 [Show]",
          "90 For phone and room systems:", "60 " + kURL, "36 Invitation URL:", "30 [Copy URL]",
          "0 Participant ID:", "0 4242"}},
        {"a password with a letter but no H.323 password",
         {{"IRnxConfContext", 48, "abc123"}},
         {"150 Meeting Topic:", "150 Weekly sync", "120 Host Name:", "120 Ann Host", "90 Password:", "90 " + dots6,
          "90 [Show]", "60 " + kURL, "36 Invitation URL:", "30 [Copy URL]", "0 Participant ID:", "0 4242"}},
        {"in a breakout room: its name over the participant ID, no link",
         {{"IRnxBOMgrAPI", 8, 1}, {"IRnxConfContext", 199, "Room 3"}},
         {"90 Meeting Topic:", "90 Weekly sync", "60 Host Name:", "60 Ann Host", "30 Breakout Rooms", "30 Room 3",
          "0 Participant ID:", "0 4242"}},
        {"a breakout room without a name shows none",
         {{"IRnxBOMgrAPI", 8, 1}},
         {"90 Meeting Topic:", "90 Weekly sync", "60 Host Name:", "60 Ann Host", "30 Breakout Rooms", "30 ",
          "0 Participant ID:", "0 4242"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startShareOnly(c.answers);
        resize(1000, 700);
        // The whole list is compared, so a row that should be absent fails the case just as a
        // missing or misplaced one does.
        EXPECT_EQ(facts(), c.facts);
        // Values stand one caption column right of their captions.
        const double column = panel()->currentMaxTitleWidth();
        EXPECT_EQ(panel()->participantID()->frame().origin.x, panel()->getBaseInfoPoint().x + column);
        // The caption's field is 6 points wider than the column, so its right end reaches slightly
        // over the start of the value, which stands at exactly one column.
        EXPECT_EQ(panel()->participantLabel()->frame().size, ns::Size(column + 6, 24));
        TearDown();
        SetUp();
    }
}

TEST_F(QuickStartTest, TheCaptionColumnIsTheWidestCaptionShownAndAtLeast180)
{
    startShareOnly();
    resize(1000, 700);
    // Without a password the captions shown all fit in 180 points, so the lower bound decides the
    // width.
    EXPECT_EQ(panel()->currentMaxTitleWidth(), 180);
    TearDown();
    SetUp();
    startShareOnly({{"IRnxConfContext", 48, "abc123"}, {"IRnxConfContext", 10, "778899"}});
    resize(1000, 700);
    const ns::Size tip = panel()->numPasswordTip()->attributedStringValue()->size();
    // The column is rounded up to whole points while the hint's own field keeps the exact width
    // plus 6. A hint 190.4 wide would give a column of 191 and a field of 196.4; one of 170 would
    // leave the column at 180.
    EXPECT_EQ(panel()->currentMaxTitleWidth(), std::max(180.0, std::ceil(tip.width)));
    EXPECT_EQ(panel()->numPasswordTip()->frame().size, ns::Size(tip.width + 6, tip.height + 6));
    // The password caption is as wide as its own text.
    const double caption = panel()->passwordLabel()->attributedStringValue()->size().width;
    EXPECT_EQ(panel()->passwordLabel()->frame().size.width, caption + 6);
}

TEST_F(QuickStartTest, MissingFactsShowEmptyAndANegativeAttendeeIdAsSigned)
{
    startShareOnly({{"ICVMeetingItem", 20, ""}, {"ICVMeetingItem", 26, ""}});
    // 0xFFFFFFFF is 4294967295 as a 64-bit value, but the panel shows it as a signed 32-bit
    // number, which is -1. It replaces the 4242 set by startShareOnly after the panel is already
    // up, so the resize has to make the panel read it again.
    conf().user(kMe)->set(54, int64_t(0xFFFFFFFFu));
    resize(1000, 700);
    EXPECT_EQ(panel()->meetTopic()->stringValue(), "");
    EXPECT_EQ(panel()->hostName()->stringValue(), "");
    // An empty host name leaves its row in place, so the rows above do not move down.
    EXPECT_TRUE(shown(panel()->hostName()));
    EXPECT_EQ(panel()->participantID()->stringValue(), "-1");
}

TEST_F(QuickStartTest, PasswordsStayMaskedUntilTheirShowLinkIsClicked)
{
    // The window as it opens: both links are clear of the items over the video.
    startShareOnly({{"IRnxConfContext", 48, "abc123"}, {"IRnxConfContext", 10, "778899"}});
    const std::string dots6 = "\u2022\u2022\u2022\u2022\u2022\u2022";
    EXPECT_EQ(panel()->password()->stringValue(), dots6);
    EXPECT_EQ(panel()->numPassword()->stringValue(), dots6);

    // A real click is used here, so the test also covers that the link is on top and receives it.
    clickOn(panel()->showPasswordButton());
    EXPECT_EQ(panel()->password()->stringValue(), "abc123");
    EXPECT_EQ(panel()->showPasswordButton()->title(), "Hide");
    EXPECT_EQ(panel()->numPassword()->stringValue(), dots6) << "each password has its own link";
    // The link follows the longer value.
    const ns::Rect value = panel()->password()->frame();
    // The link starts exactly where the value's field ends. The frame is read after the click,
    // because the plain text and the dots differ in width.
    EXPECT_EQ(panel()->showPasswordButton()->frame().origin.x, value.origin.x + value.size.width);

    clickOn(panel()->showNumPasswordButton());
    EXPECT_EQ(panel()->numPassword()->stringValue(), "778899");
    // The second click masks the first password again while the numeric one stays open, so the two
    // states are kept apart in both directions.
    clickOn(panel()->showPasswordButton());
    EXPECT_EQ(panel()->password()->stringValue(), dots6);
    EXPECT_EQ(panel()->showPasswordButton()->title(), "Show");
}

TEST_F(QuickStartTest, CopyURLConcealsTheURLShowsCopiedAfterAMomentAndReturnsTenSecondsLater)
{
    startShareOnly();
    resize(1000, 700);
    KLButton* link = panel()->buttonCopyURL();
    ASSERT_TRUE(shown(link));
    EXPECT_EQ(link->title(), "Copy URL");
    EXPECT_EQ(link->accessibilityRoleDescription(), "button");
    // The link's text lines up with the values above it.
    EXPECT_EQ(link->frame().origin.x, panel()->inviteURL()->frame().origin.x - 10);
    EXPECT_EQ(link->frame().origin.y, panel()->getBaseInfoPoint().y + 30);

    clickOn(link);
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    EXPECT_EQ(pasteboard.stringForType(ns::PasteboardTypeString), kURL);
    // Clipboard managers by convention take these two types as a request not to keep the entry.
    // This matters because the link can carry the password.
    EXPECT_TRUE(pasteboard.dataForType(ns::PasteboardTypeConcealed).has_value());
    EXPECT_TRUE(pasteboard.dataForType(ns::PasteboardTypeTransient).has_value());
    // This has to stop the test when nothing was spoken, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(KLSpeecher::spokenStrings().empty());
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), L("LN_Invitation_CopiedToClipboard_21232"));
    // clickOn has already run the clock for 0.01 s, so this reaches 0.26 s, just short of the 0.3
    // s. The 0.1 s below goes on to 0.36 s, when the notice must have replaced the link.
    runFor(0.25);
    EXPECT_TRUE(shown(link)) << "the copied state waits 0.3 s";
    EXPECT_FALSE(shown(panel()->urlState()));
    runFor(0.1);
    EXPECT_FALSE(shown(link));
    ASSERT_TRUE(shown(panel()->urlState()));
    EXPECT_EQ(panel()->urlState()->stringValue(), "(The invitation has been copied to the Clipboard.)");
    EXPECT_EQ(panel()->urlState()->frame().origin, ns::Point(link->frame().origin.x + 10, link->frame().origin.y));

    // A second copy meanwhile adds no second handler: the link returns ten
    // seconds after the first.
    runFor(5);
    // This comes about 5.36 s after the click. The checks at 8.86 s and 10.46 s lie on either side
    // of the first copy's ten seconds; had the second copy started the time again, the link would
    // still be hidden at 10.46 s.
    panel()->onCopyURL(nullptr);
    runFor(3.5);
    EXPECT_FALSE(shown(link));
    runFor(1.6);
    EXPECT_TRUE(shown(link));
    EXPECT_FALSE(shown(panel()->urlState()));
    EXPECT_FALSE(mgr()->isCopyURLTipShown());
}

TEST_F(QuickStartTest, TheToolbarsOwnCopyShowsCopiedWithoutTimeLimit)
{
    startShareOnly();
    // On this path the notice is there at once, with no 0.3 s to wait, and no timer is registered
    // that would bring the link back. Thirty seconds are well beyond the ten of the panel's own
    // link.
    toolbar()->copyURLToClipboard();
    EXPECT_TRUE(mgr()->isCopyURLTipShown());
    EXPECT_FALSE(shown(panel()->buttonCopyURL()));
    runFor(30);
    EXPECT_TRUE(mgr()->isCopyURLTipShown());
    EXPECT_FALSE(KLTimerMgr::shareTimer_1_0()->isExistTimer(panel(), "kKLTimerCopyURL"));
}

TEST_F(QuickStartTest, CopyURLWithoutAURLDoesNothingAndVoiceOverLosesTheFocus)
{
    startShareOnly({{"ICVMeetingItem", 28, ""}});
    ns::Pasteboard::general().clearContents();
    // A known text on the pasteboard shows that the refused copy neither wrote nor cleared
    // anything. An empty pasteboard could not tell the two apart.
    ns::Pasteboard::general().setString("mine", ns::PasteboardTypeString);
    panel()->onCopyURL(nullptr);
    runFor(1);
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "mine");
    EXPECT_FALSE(mgr()->isCopyURLTipShown());

    // The link is read from the core at each copy, so the new answer takes effect without a new
    // meeting. With VoiceOver on, the focus must leave the link, which is about to be hidden.
    core().setAnswer("ICVMeetingItem", 0, 28, kURL);
    KLAXHelper::setVoiceOverOn(true);
    window()->makeFirstResponder(panel()->buttonCopyURL());
    panel()->onCopyURL(nullptr);
    EXPECT_NE(window()->firstResponder(), panel()->buttonCopyURL());
}

TEST_F(QuickStartTest, EachButtonHidesTheTipsAndReachesItsFeature)
{
    startShareOnly();
    auto audio = ns::make<AudioInfoHeard>();
    registry()->setAudioMgr(audio);
    struct Case {
        const char* name;
        KLQuickStartButton* button;
        std::function<bool()> reached;
    };
    // Each entry pairs a button with a question about the feature behind it, asked after the
    // press. Share comes last, so its selection window is not yet open while the others are tried.
    const Case cases[] = {
        {"Join Audio opens the join-audio window", panel()->audioButton(), [&] { return audio->infoWindows == 1; }},
        {"Invite Others asks the toolbar to invite (a locked meeting says so)", panel()->inviteButton(),
         [this] {
             KXAlertManager* alerts = registry()->alertManager();
             return alerts->normalAlert() != nullptr || alerts->meetingLockedAlert() != nullptr;
         }},
        {"Share offers the selection window", panel()->shareButton(),
         [this] { return registry()->shareMgr()->isSelectShareWindowShowing(); }},
    };
    core().setAnswer("IRnxConfStatus", 0, 15, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tip is put up again for each button and checked to be there. Otherwise its absence
        // after the press could come from the button before.
        toolbar()->tipsMgr()->showInviteTip(ns::Rect(300, 100, 40, 40), window(), true);
        ASSERT_NE(toolbar()->tipsMgr()->inviteTipWindow(), nullptr);
        // Pressed as a click does (an earlier case's window may cover the panel).
        c.button->performClick(c.button);
        EXPECT_EQ(toolbar()->tipsMgr()->inviteTipWindow(), nullptr);
        EXPECT_TRUE(c.reached());
    }
}

TEST_F(QuickStartTest, AViewWithoutItsControllerActsOnNothing)
{
    startShareOnly();
    // This view is made by hand beside the meeting's own panel and has no controller behind it.
    // Clicking, updating and cleaning up must each cope with that, and the share manager it must
    // not reach is the real one.
    auto orphan = ns::make<KLQuickStartView>(ns::Rect(0, 0, 1000, 700));
    orphan->initWithFrame(nullptr);
    orphan->shareButton()->performClick(orphan->shareButton());
    EXPECT_FALSE(registry()->shareMgr()->isSelectShareWindowShowing());
    orphan->updateUI();
    EXPECT_EQ(orphan->audioButton()->subTitle(), "");
    orphan->cleanUp();
}

TEST_F(QuickStartTest, TheMeetingsChangesRefreshTheButtonsAndTheSpeakerLine)
{
    startShareOnly();
    // The pointer is kept through all the refreshes below, so the test relies on the panel
    // updating its button and not making a new one.
    KLQuickStartButton* audio = panel()->audioButton();
    // Me and Ann: the speaker line shows and names who talks.
    EXPECT_TRUE(shown(panel()->talkingTextView()));
    // The core's state changes first and the notice follows, because the panel reads the state
    // when the notice arrives. The same order holds for the audio type and for Ann leaving.
    speaker(kAnn);
    confUI({"6", "12", std::to_string(kAnn)});
    runFor(0.5);
    EXPECT_EQ(panel()->talkingTextView()->text(), "Talking: Ann");

    // My audio type changes: the core's user event 21.
    struct Case {
        int type;
        std::string subTitle;
        bool voip, tele;
    };
    // Type 1 is the phone, 0 computer audio and 2 no audio. The last case follows a connected one,
    // so it also shows that the subtitle and both flags are taken back.
    const Case cases[] = {
        {1, "Phone Connected", false, true},
        {0, "Computer Audio Connected", true, false},
        {2, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subTitle);
        // My audio type is kept in two places, the user's attributes and the answer of the audio
        // interface. Both are set to the same type before the event, so the panel cannot meet a
        // mixed state.
        setAudio(kMe, c.type, false);
        core().setAnswer("IRnxAudioAPI", 0, 8, c.type);
        confUI({"6", "21", std::to_string(kMe)});
        runFor(0.5);
        EXPECT_EQ(audio->subTitle(), c.subTitle);
        EXPECT_EQ(mgr()->isVoipConnected(), c.voip);
        EXPECT_EQ(mgr()->isTeleConnected(), c.tele);
        // The button stays 180 x 180 with each of these subtitles.
        EXPECT_EQ(audio->frame().size, ns::Size(180, 180));
    }

    // Ann leaves: alone, no speaker line.
    conf().removeUser(kAnn);
    confUI({"7", "2", "1", std::to_string(kAnn) + ":3"});
    runFor(1);
    EXPECT_FALSE(shown(panel()->talkingTextView()));
}

TEST_F(QuickStartTest, AnOutsideTeleconferenceKeepsTheSpeakerLineAsItIs)
{
    startShareOnly({{"ICVMeetingItem", 90, 1}});
    EXPECT_FALSE(shown(panel()->talkingTextView())) << "hidden from the start, and kept so";
    // Bob makes three in the meeting, a number that otherwise shows the speaker line, so the
    // update would reveal it if the teleconference did not hold it back.
    conf().addUser(kBob, "Bob");
    mgr()->updateUI();
    EXPECT_FALSE(shown(panel()->talkingTextView()));
}

TEST_F(QuickStartTest, TheAudioButtonWidensForItsSubtitleButNeverBeyond230)
{
    startShareOnly();
    KLQuickStartButton* audio = panel()->audioButton();
    // The width is worked out from the current subtitle and kept between 180 and 230. A short text
    // gives the lower end, thirty wide letters the upper end.
    audio->setSubTitle("Connected");
    EXPECT_EQ(audio->getBtnWidth(), 180) << "never narrower than it is";
    audio->setSubTitle(std::string(30, 'W'));
    EXPECT_EQ(audio->getBtnWidth(), 230);
    audio->setSubTitle(std::string(19, 'W'));
    // The exact width depends on the font, so only the range is checked: nineteen letters must
    // fall strictly between the two limits.
    const double wide = audio->getBtnWidth();
    EXPECT_GT(wide, 180);
    EXPECT_LT(wide, 230);
}

TEST_F(QuickStartTest, ShowingHidesTheUnpinCameraAndNoVideoItemsAndVideoHidesThePanel)
{
    startShareOnly();
    EXPECT_EQ(panel()->frame(), layout()->getQuickStartViewResizingRect(window()));
    // Ann starts her video: the videos take the window.
    setVideo(kAnn, true, k720p);
    confUI({"8", "18", "7"});
    runFor(1);
    ASSERT_FALSE(mgr()->isShowingQuickStart());
    EXPECT_FALSE(shown(panel()));
    KXConfButtonContainer* items = toolbar()->buttonContainer();
    // The items are put up by hand and checked to be visible, so that their absence later can only
    // come from quick start returning.
    items->showUnlockButton();
    items->showCameraButton();
    items->showNoVideoUserCountButton();
    for (int tag : {1000, 1010, 1006})
        ASSERT_TRUE(shown(items->viewWithTag(tag))) << tag;

    // She stops: quick start returns, and the items give way to it.
    setVideo(kAnn, false);
    confUI({"8", "18", "7"});
    runFor(1);
    EXPECT_TRUE(shown(panel()));
    for (int tag : {1000, 1010, 1006})
        EXPECT_FALSE(shown(items->viewWithTag(tag))) << tag;
}

TEST_F(QuickStartTest, ADoubleClickTogglesFullScreenAndRecordsTheChoice)
{
    startShareOnly();
    resize(1000, 700);
    KLUserMeetingPreferences* prefs = registry()->userMeetingPreferences();
    ASSERT_NE(prefs, nullptr);
    auto clickPanel = [this](int count) {
        // The point lies 5 points from the left edge, clear of the button row that starts at 180,
        // so the panel itself gets the click. It is worked out for each click, since the panel
        // moves and grows with full screen.
        const ns::Rect r = panel()->convertRectToScreen(ns::Rect(5, 350, 1, 1));
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, r.origin, 0, count);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, r.origin, 0, count);
        runFor(2);
    };
    // Only a count of exactly two toggles. A third click in quick succession must not switch back
    // what the second one did.
    for (int count : {1, 3}) {
        clickPanel(count);
        EXPECT_FALSE(window()->isFullScreen()) << count << " clicks";
    }
    clickPanel(2);
    EXPECT_TRUE(window()->isFullScreen());
    // The choice is recorded in both directions, so leaving full screen by a double click clears
    // it again.
    EXPECT_TRUE(prefs->meetingMainWindowFullscreenStatusByUser());
    clickPanel(2);
    EXPECT_FALSE(window()->isFullScreen());
    EXPECT_FALSE(prefs->meetingMainWindowFullscreenStatusByUser());
}

TEST_F(QuickStartTest, CleanUpWithdrawsTheTimerAndThePanel)
{
    startShareOnly();
    clickOn(panel()->buttonCopyURL());
    // Half a second passes the 0.3 s delay, so the ten-second timer is registered and cleanUp has
    // something to withdraw.
    runFor(0.5);
    // The references keep the panel and its manager alive past cleanUp, which lets go of the
    // panel. Without them the checks below could read freed objects.
    ns::Ref<KLQuickStartView> view = ns::refOf(panel());
    ASSERT_TRUE(KLTimerMgr::shareTimer_1_0()->isExistTimer(view.get(), "kKLTimerCopyURL"));
    ns::Ref<KLQuickStartMgr> owner = ns::refOf(mgr());
    owner->cleanUp();
    EXPECT_FALSE(KLTimerMgr::shareTimer_1_0()->isExistTimer(view.get(), "kKLTimerCopyURL"));
    EXPECT_EQ(view->superview(), nullptr);
    // The link back to the manager must be cut, since the panel can outlive the cleanup, as it
    // does here.
    EXPECT_EQ(view->quickStartMgr(), nullptr);
    EXPECT_EQ(view->audioButton(), nullptr);
    EXPECT_EQ(owner->view(), nullptr);
    EXPECT_FALSE(owner->isShowingQuickStart());
    // The core's queries answer from the meeting core, which stays.
    EXPECT_NE(KLQuickStartMgr::getConfApi(), nullptr);
    EXPECT_NE(KLQuickStartMgr::getAudioApi(), nullptr);
}

} // namespace quickstartpaneltest
} // namespace confuitest
