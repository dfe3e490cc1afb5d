// The meeting information panel in a ready meeting of the simulated core:
// its rows by password kind and role, the widths its topic frame takes, the
// masked passwords, the Copy URL cycle on the virtual clock, the original
// host's topic editing that reaches the core, and closing.

#include "conf_ui_module/CoreAnswers.h"
#include "conf_ui_module/video/VideoFixture.h"

#include "toolbar/KLMeetingInfoBackgroundView.h"
#include "toolbar/KLMeetingInfoTextView.h"
#include "toolbar/KLMeetingInfoWindow.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLLabel.h"
#include "KCommonUI/KLUtil.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Log.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace confuitest {
namespace meetinginfowindowtest {

using Box = KXConfButtonContainer;

// The mask holds eight bullets while the passwords in these tests have six characters, so a match
// also shows that the mask does not give away the password's length.
constexpr const char* kMasked = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
constexpr const char* kURL = "https://example.test/j/845123456?pwd=Xy7";

// Points between the bottom of `upper` and the top of `lower` (the panel's
// content is not flipped: y grows upwards).
double gapBetween(const ns::View* upper, const ns::View* lower)
{
    // With y growing upwards, the origin of `upper` is its bottom edge and maxY of `lower` is its
    // top edge. An upper row at y = 60 over a lower one at y = 24 with height 18 gives 60 - 42 =
    // 18; overlapping rows give a negative number.
    return upper->frame().origin.y - ns::maxY(lower->frame());
}

// Puts a panel on screen in one of two ways. openFromItem() clicks through the toolbar and gets
// the container's own window, which survives closing and is reused; openFresh() builds a separate
// window, which is needed when a test changes what decides the rows. Tests steer the panel by
// changing the simulated core's answers and read the outcome from its labels, its buttons and the
// core's recorded calls.
class MeetingInfoWindowTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        // The pasteboard and the sound log are shared by the whole process, so both are emptied
        // before and after each test; otherwise a beep or a copy from an earlier test would be
        // counted here.
        ns::Pasteboard::resetForTesting();
        ns::SoundLog::clear();
        startReadyMeeting();
        // The facts must be in place before a panel is opened, because it takes its values from
        // the core when it is filled.
        applyAnswers(core(), kFacts);
        conf().user(kMe)->set(54, 16777321);  // my attendee ID
    }
    void TearDown() override
    {
        // The panel's constraints always hold together.
        for (const ns::LogLine& line : log().lines())
            EXPECT_NE(line.category, "Layout") << line.message;
        // Only the panels from openFresh() are cleaned up here; the one opened from the toolbar
        // belongs to the container. This happens before the base fixture takes the meeting down.
        for (const ns::Ref<KLMeetingInfoWindow>& window : made_)
            window->cleanUp();
        made_.clear();
        ns::SoundLog::clear();
        ns::Pasteboard::resetForTesting();
        VideoTest::TearDown();
    }

    // The meeting's facts every case starts from.
    inline static const std::vector<CoreAnswer> kFacts = {
        {"ICVMeetingItem", 20, "Weekly sync"},
        {"ICVMeetingItem", 26, "Alice"},
        {"ICVMeetingItem", 28, kURL},
        {"IRnxConfContext", 40, "845 123 456"},
    };

    Box* box() const { return main()->toolbarController()->buttonContainer(); }
    // The status row's item opens the panel, as a click does.
    KLMeetingInfoWindow* openFromItem()
    {
        // The toolbar is brought up and given a second of virtual time before its item is looked
        // up and clicked.
        main()->toolbarController()->showToolbar(0);
        runFor(1);
        auto* item = dynamic_cast<KLButton*>(box()->viewWithTag(Box::kMeetingInfoTag));
        // ASSERT_NE cannot be used in a function that returns a value, so a missing item is
        // reported, the click is skipped, and the caller's own null check ends the test.
        EXPECT_NE(item, nullptr);
        if (item)
            item->performClick(nullptr);
        return box()->meetingInfoWindow();
    }
    // A panel built for the meeting as it is now, filled and shown as the
    // container does (the rows are chosen when it is built).
    KLMeetingInfoWindow* openFresh()
    {
        // The order matters: initWithFrame() chooses and builds the rows, resetMeetingInfo() fills
        // them, and the layout pass then settles the frames that the tests measure.
        auto window = ns::make<KLMeetingInfoWindow>(ns::Rect(0, 0, 400, 224));
        window->initWithFrame();
        window->resetMeetingInfo();
        window->layoutIfNeeded();
        window->makeKeyAndOrderFront();
        made_.push_back(window);
        return window.get();
    }
    // A row that was not built has a null label. Turning that into "(no row)" makes a comparison
    // fail with a readable text instead of crashing.
    static std::string text(KLLabel* label) { return label ? label->stringValue() : "(no row)"; }
    // The caption beside a value: the label left of it on its line.
    static KLLabel* captionOf(KLMeetingInfoWindow& window, ns::View* value)
    {
        // The tops of caption and value are compared exactly, so this relies on both being aligned
        // to the same line. The first matching label in subview order is returned, or null, which
        // text() shows as "(no row)". The value itself must not be null.
        for (const ns::Ref<ns::View>& view : window.contentView()->subviews()) {
            auto* label = dynamic_cast<KLLabel*>(view.get());
            if (label && label != value && ns::maxY(label->frame()) == ns::maxY(value->frame()) &&
                label->frame().origin.x < value->frame().origin.x)
                return label;
        }
        return nullptr;
    }
    static void mouseDownIn(ns::View* view)
    {
        ns::Window* window = view->window();
        // Converting to a null view gives window coordinates, which the events need. A view at
        // (12, 170) sized 376 x 40 is clicked at (200, 190). The view must already be in a window.
        const ns::Rect frame = view->convertRectToView(view->bounds(), nullptr);
        const ns::Point middle(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
        // The click goes through the window and not straight to the view, so the window picks the
        // receiver as it does for a real click. The release follows so that no press is left open.
        window->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, middle, window));
        window->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, middle, window));
    }
    std::vector<std::string> topicsSent()
    {
        std::vector<std::string> topics;
        // Slot 244 is the call that sends a topic; its first argument is the text. The recorder is
        // not cleared between steps, so the list grows through a test, in the order of sending.
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 244))
            topics.push_back(call.arguments.at(0).toString());
        return topics;
    }
    bool inEdit(KLMeetingInfoWindow* window) { return window->topicFrame()->isInEdit(); }
    bool editButtonsShown(KLMeetingInfoWindow* window)
    {
        // Save and Cancel must appear and disappear together. With that checked, the state of one
        // button answers for both.
        EXPECT_EQ(window->saveButton()->isHidden(), window->cancelButton()->isHidden());
        return !window->saveButton()->isHidden();
    }
    // The original host clicks into the topic and types.
    void typeTopic(KLMeetingInfoWindow* window, const std::string& typed)
    {
        // The click itself has to start the editing; the test does not set the first responder on
        // its own. If the focus does not arrive, the assertion leaves this helper before anything
        // is typed.
        mouseDownIn(window->topicFrame());
        ASSERT_EQ(window->firstResponder(), window->topicTextView());
        // Selecting everything first makes the typed text replace the old topic instead of being
        // added to it.
        window->topicTextView()->selectAll();
        window->topicTextView()->insertText(typed);
    }

private:
    // Holds the references that keep the panels alive, so the plain pointers returned by
    // openFresh() stay valid until TearDown.
    std::vector<ns::Ref<KLMeetingInfoWindow>> made_;
};

TEST_F(MeetingInfoWindowTest, RowsFollowThePasswordKindAndTheRole)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        bool password;
        bool numeric;
        // Stands for three things that come and go together: the invitation URL, the Copy button
        // and the participant ID.
        bool url;
    };
    // Slot 48 is the meeting password and slot 10 the room-system one. The second gets its own row
    // only when the first contains a letter: "123456" shows one password row, "ab12cd" shows two,
    // and without a meeting password the room-system one is not shown either. A view-only webinar
    // attendee sees no password, although the core has both.
    const std::vector<Case> cases = {
        {"digits with a room-system password",
         {{"IRnxConfContext", 48, "123456"}, {"IRnxConfContext", 10, "654321"}},
         true,
         false,
         true},
        {"a letter with a room-system password",
         {{"IRnxConfContext", 48, "ab12cd"}, {"IRnxConfContext", 10, "654321"}},
         true,
         true,
         true},
        {"a letter without a room-system password", {{"IRnxConfContext", 48, "ab12cd"}}, true, false, true},
        {"no password", {{"IRnxConfContext", 10, "654321"}}, false, false, true},
        {"a view-only webinar attendee",
         {{"IRnxConfContext", 48, "ab12cd"},
          {"IRnxConfContext", 10, "654321"},
          {"IRnxConfContext", 63, 1},
          {"IRnxConfMgrAPI", 34, 1}},
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first keeps one case's passwords or role flags from leaking into the next. The
        // facts go too and are applied again; the attendee ID is a property of the user, not a
        // core answer, and stays.
        core().clearAnswers();
        applyAnswers(core(), kFacts);
        applyAnswers(core(), c.answers);
        KLMeetingInfoWindow* window = openFresh();
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(text(window->meetingIdLabel()), "845 123 456");
        EXPECT_EQ(text(captionOf(*window, window->meetingIdLabel())), "Meeting ID");
        EXPECT_EQ(text(window->hostNameLabel()), "Alice");
        EXPECT_EQ(text(captionOf(*window, window->hostNameLabel())), "Host");
        EXPECT_EQ(gapBetween(window->meetingIdLabel(), window->hostNameLabel()), 12);
        // Rows that do not apply are not built at all, so their accessors return null; they are
        // not merely hidden.
        EXPECT_EQ(window->passwordLabel() != nullptr, c.password);
        EXPECT_EQ(window->showPasswordButton() != nullptr, c.password);
        EXPECT_EQ(window->h323PasswordLabel() != nullptr, c.numeric);
        EXPECT_EQ(window->meetingURLLabel() != nullptr, c.url);
        EXPECT_EQ(window->participantIDLabel() != nullptr, c.url);
        EXPECT_EQ(window->copyMeetingURLButton() != nullptr, c.url);
        if (c.password) {
            EXPECT_EQ(text(window->passwordLabel()), kMasked) << "masked until asked for";
            EXPECT_EQ(text(captionOf(*window, window->passwordLabel())), "Password");
            EXPECT_EQ(gapBetween(window->hostNameLabel(), window->passwordLabel()), 12);
        }
        if (c.numeric) {
            EXPECT_EQ(text(window->h323PasswordLabel()), kMasked);
            EXPECT_EQ(text(captionOf(*window, window->h323PasswordLabel())), "Numeric Password (Room Systems)");
            EXPECT_EQ(gapBetween(window->passwordLabel(), window->h323PasswordLabel()), 12);
        }
        if (!c.url) {
            EXPECT_EQ(window->hostNameLabel()->frame().origin.y, 24) << "the host ends 24 above the bottom";
            continue;
        }
        // The URL follows the lowest row above it that exists: the numeric password, else the
        // password, else the host. In the "no password" case the gap is therefore measured from
        // the host's row, which shows that a left-out row leaves no hole.
        KLLabel* above = c.numeric ? window->h323PasswordLabel()
                                   : (c.password ? window->passwordLabel() : window->hostNameLabel());
        EXPECT_EQ(gapBetween(above, window->meetingURLLabel()), 12);
        EXPECT_EQ(text(window->meetingURLLabel()), kURL);
        EXPECT_EQ(text(captionOf(*window, window->meetingURLLabel())), "Invitation URL");
        EXPECT_EQ(gapBetween(window->meetingURLLabel(), window->copyMeetingURLButton()), 6);
        EXPECT_EQ(gapBetween(window->copyMeetingURLButton(), window->participantIDLabel()), 8);
        EXPECT_EQ(text(window->participantIDLabel()), "16777321");
        EXPECT_EQ(window->participantIDLabel()->frame().origin.y, 24) << "24 points above the bottom";
        // Every value starts where the meeting ID's does.
        for (KLLabel* value : {window->hostNameLabel(), window->meetingURLLabel(), window->participantIDLabel()})
            EXPECT_EQ(value->frame().origin.x, window->meetingIdLabel()->frame().origin.x);
    }
}

TEST_F(MeetingInfoWindowTest, HostReadsYouForTheOriginalHostAndParticipantIDZeroWithoutOne)
{
    KLMeetingInfoWindow* other = openFresh();
    EXPECT_EQ(text(other->hostNameLabel()), "Alice");
    // Slot 32 set to 1 makes me the original host. The first panel was filled before this change,
    // so a second one is built to show the new role.
    core().setAnswer("IRnxConfContext", 0, 32, 1);
    conf().user(kMe)->set(54, 0);
    KLMeetingInfoWindow* host = openFresh();
    EXPECT_EQ(text(host->hostNameLabel()), "Alice(You)");
    EXPECT_EQ(text(host->participantIDLabel()), "0");
    // A value the core does not have leaves its label empty.
    core().setAnswer("ICVMeetingItem", 0, 26, "");
    // Refilling works on the existing labels, so no new panel is needed. The "(You)" part comes
    // from the role and not from the name, which is why it remains when the name is empty.
    host->resetMeetingInfo();
    EXPECT_EQ(text(host->hostNameLabel()), "(You)");
}

TEST_F(MeetingInfoWindowTest, TheTopicFrameWidensForAWideMeetingIDRowAndTheTopicFitsItsText)
{
    struct Case {
        const char* name;
        const char* meetingNumber;
        const char* password;
        bool wide;
    };
    const Case cases[] = {
        {"a short row", "845 123 456", "", false},
        // The numeric password's long caption and a long number.
        {"a wide row", "845 123 456 789 012 345 678 901 234 567 890 123", "ab12cd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets all four answers again, because nothing clears them between the cases.
        // The topic of 120 letters is long enough to wrap at either width.
        applyAnswers(core(), {{"IRnxConfContext", 40, c.meetingNumber},
                              {"IRnxConfContext", 48, c.password},
                              {"IRnxConfContext", 10, "654321"},
                              {"ICVMeetingItem", 20, std::string(120, 'w')}});
        KLMeetingInfoWindow* window = openFresh();
        // The frame is 22 points wider than caption and number together, but at least 376. With w
        // = 300 the sum 322 is too small and 376 applies; with w = 400 the frame is 422 wide.
        const double w =
            window->meetingIdCaption()->frame().size.width + window->meetingIdLabel()->frame().size.width;
        const double frameWidth = std::max(w + 22, 376.0);
        EXPECT_EQ(window->topicFrameWidth(), frameWidth);
        EXPECT_EQ(window->topicFrame()->frame().size.width, frameWidth);
        EXPECT_EQ(window->topicTextView()->frame().size.width, frameWidth - 34);
        // Guards the test's own data: if the text measured differently, both cases could fall on
        // the same side of the limit and one branch would go untested.
        EXPECT_EQ(w + 22 > 376, c.wide);
        // The number alone cannot make the row wide: capped at 300 it leaves 54 of the 354 points
        // to the caption, which is why the wide case also needs the numeric password's long
        // caption.
        EXPECT_LE(window->meetingIdLabel()->frame().size.width, 300);
        // The height must be measured at the text view's real width, which is the frame's less 34.
        // For w = 400 that is 422 - 34 = 388 = w - 12, and for the smallest frame 376 - 34 = 342,
        // the two terms of the maximum.
        EXPECT_EQ(window->topicTextHeight(),
                  KLUtil::heightForWidth(std::max(w - 12, 342.0), &window->topicTextView()->textStorage()));
        EXPECT_GT(window->topicTextHeight(), 18) << "a long topic wraps";
        // The panel holds its rows: the frame and the values fit inside.
        const double width = window->contentView()->frame().size.width;
        EXPECT_GE(width, 400);
        EXPECT_LE(ns::maxX(window->topicFrame()->frame()), width - 12);
        EXPECT_LE(ns::maxX(window->meetingIdLabel()->frame()), width - 12);
        // The top edge is the origin plus the height, since y grows upwards; it lies 12 points
        // below the top of the content.
        EXPECT_EQ(window->topicFrame()->frame().origin.y + window->topicFrame()->frame().size.height,
                  window->contentView()->frame().size.height - 12);
    }
}

TEST_F(MeetingInfoWindowTest, PasswordsShowOnlyWhileAskedForAndMaskAgainOnClosing)
{
    // Both passwords have to be known before the first opening, because that is when the
    // container's panel chooses its rows.
    applyAnswers(core(), {{"IRnxConfContext", 48, "ab12cd"}, {"IRnxConfContext", 10, "654321"}});
    KLMeetingInfoWindow* window = openFromItem();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(text(window->passwordLabel()), kMasked);
    EXPECT_EQ(window->showPasswordButton()->title(), "Show");
    // One button uncovers and masks both passwords; the numeric one has no button of its own in
    // this test.
    window->showPasswordButton()->performClick(nullptr);
    EXPECT_EQ(text(window->passwordLabel()), "ab12cd");
    EXPECT_EQ(text(window->h323PasswordLabel()), "654321");
    EXPECT_EQ(window->showPasswordButton()->title(), "Hide");
    // The title has changed from "Show" to "Hide", so the button is measured again to see that it
    // still keeps the 12 point margin.
    EXPECT_LE(ns::maxX(window->showPasswordButton()->frame()), window->contentView()->frame().size.width - 12);
    window->showPasswordButton()->performClick(nullptr);
    EXPECT_EQ(text(window->passwordLabel()), kMasked);
    // The passwords are uncovered once more so that closing has something to hide.
    window->showPasswordButton()->performClick(nullptr);
    window->cancelOperation();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(text(window->passwordLabel()), kMasked) << "closing hides them again";
    EXPECT_EQ(text(window->h323PasswordLabel()), kMasked);
}

TEST_F(MeetingInfoWindowTest, CopyURLCopiesAConcealedURLAndIsOffForFourSeconds)
{
    KLMeetingInfoWindow* window = openFromItem();
    ASSERT_NE(window, nullptr);
    KLButton* copy = window->copyMeetingURLButton();
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    // Something is put on the pasteboard first, so that the single item found after the click
    // proves that the old content was replaced and not added to.
    pasteboard.setString("earlier");
    copy->performClick(nullptr);
    EXPECT_EQ(pasteboard.stringForType(), kURL);
    EXPECT_EQ(pasteboard.items().size(), 1u) << "the URL alone";
    // The concealed and transient types are markers by which clipboard managers are asked not to
    // show or keep an entry. The URL carries the password, so both must be set along with the
    // text.
    EXPECT_TRUE(pasteboard.dataForType(ns::PasteboardTypeConcealed).has_value());
    EXPECT_TRUE(pasteboard.dataForType(ns::PasteboardTypeTransient).has_value());
    EXPECT_EQ(copy->title(), "Copied to Clipboard");
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->titleColor()->hexString(), "#4CCC7D");
    EXPECT_EQ(window->firstResponder(), window) << "no view keeps the focus";

    // A second click while it is off does nothing.
    const int64_t changes = pasteboard.changeCount();
    // An unchanged change count shows that nothing was written, which comparing the text could
    // not, because the same URL would be written again.
    copy->performClick(nullptr);
    EXPECT_EQ(pasteboard.changeCount(), changes);
    // The two steps enclose the 4 s limit: at 3.9 s the button is still off, at 4.1 s it is back.
    // It also shows that the ignored second click did not start the time anew.
    runFor(3.9);
    EXPECT_FALSE(copy->isEnabled());
    runFor(0.2);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(copy->title(), "Copy URL");
    EXPECT_EQ(copy->titleColor()->hexString(), "#4F9AF7");

    // Closing and opening again within the 4 s shows the normal button at once.
    copy->performClick(nullptr);
    // The restore is a delayed call on the window. Closing has to cancel it, or it would still be
    // due when the panel is shown again.
    window->closeWindow();
    EXPECT_EQ(ns::pendingPerformCount(window), 0u) << "closing cancels the restore";
    window = openFromItem();
    // `copy` is still the right button, because the container shows the same window again instead
    // of building another.
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(copy->title(), "Copy URL");

    // Without a URL nothing is copied.
    core().setAnswer("ICVMeetingItem", 0, 28, "");
    const int64_t before = pasteboard.changeCount();
    // The panel was filled while the URL was still known. That the click copies nothing shows that
    // the URL is asked from the core at the click and not taken from the label. The button stays
    // on, since nothing was copied.
    copy->performClick(nullptr);
    EXPECT_EQ(pasteboard.changeCount(), before);
    EXPECT_TRUE(copy->isEnabled());
}

TEST_F(MeetingInfoWindowTest, TheOriginalHostRenamesTheMeetingThroughTheCore)
{
    // The role is set before opening, so that the topic can be edited from the start.
    core().setAnswer("IRnxConfContext", 0, 32, 1);
    KLMeetingInfoWindow* window = openFromItem();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->firstResponder(), window->topicTextView()) << "opens without focus";
    EXPECT_FALSE(inEdit(window));
    EXPECT_FALSE(editButtonsShown(window));

    typeTopic(window, "  Planning \n");
    EXPECT_TRUE(inEdit(window));
    EXPECT_TRUE(editButtonsShown(window));
    window->saveButton()->performClick(nullptr);
    EXPECT_EQ(topicsSent(), std::vector<std::string>{"Planning"}) << "trimmed";
    EXPECT_FALSE(inEdit(window));
    EXPECT_FALSE(editButtonsShown(window));
    EXPECT_EQ(window->firstResponder(), window);
    // The accepted topic comes back through the core's topic event.
    confUI({"8", "158", "0"});
    // The test does not set the topic's answer itself: what the panel shows after the event is the
    // topic sent by Save, without the typed spaces and line break.
    EXPECT_EQ(window->topicTextView()->string(), "Planning");

    // Return saves too; an empty topic beeps and stays in edit mode.
    typeTopic(window, " \n ");
    // The log is cleared after the typing, so that only the beep of the refused save is counted.
    // Spaces and a line break trim to nothing, hence the topic counts as empty.
    ns::SoundLog::clear();
    window->topicTextView()->doCommandBySelector("insertNewline:");
    EXPECT_EQ(ns::SoundLog::entries(), std::vector<std::string>{"beep"});
    EXPECT_TRUE(inEdit(window));
    EXPECT_TRUE(editButtonsShown(window));
    // The button refuses in the same way as Return: a second beep, and still only the one topic
    // sent earlier.
    window->saveButton()->performClick(nullptr);
    EXPECT_EQ(ns::SoundLog::entries().size(), 2u);
    EXPECT_EQ(topicsSent().size(), 1u);
    // The refused save left the panel in edit mode, so the text can be replaced directly, without
    // another click into the topic.
    window->topicTextView()->setString("Retro");
    window->topicTextView()->doCommandBySelector("insertNewline:");
    EXPECT_EQ(topicsSent(), (std::vector<std::string>{"Planning", "Retro"}));
    EXPECT_FALSE(inEdit(window));

    // Cancel puts the meeting's topic back.
    typeTopic(window, "Something else");
    window->cancelButton()->performClick(nullptr);
    // Cancel returns to the last topic that was saved, not to the one the panel opened with, and
    // sends nothing.
    EXPECT_EQ(window->topicTextView()->string(), "Retro");
    EXPECT_FALSE(inEdit(window));
    EXPECT_FALSE(editButtonsShown(window));
    EXPECT_EQ(topicsSent().size(), 2u);
}

TEST_F(MeetingInfoWindowTest, OthersCannotEditTheTopicAndWithoutTheCoreNothingIsSent)
{
    KLMeetingInfoWindow* window = openFromItem();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->topicTextView()->isEditable());
    // Others can still select the topic, for instance to copy it; only changing it is barred.
    EXPECT_TRUE(window->topicTextView()->isSelectable());
    mouseDownIn(window->topicFrame());
    EXPECT_FALSE(inEdit(window));
    EXPECT_FALSE(editButtonsShown(window));
    window->setMeetingTopic("Anything");
    EXPECT_EQ(topicsSent(), std::vector<std::string>{"Anything"}) << "the core call itself";
    window->setMeetingTopic("");
    EXPECT_EQ(topicsSent().size(), 1u);
}

TEST_F(MeetingInfoWindowTest, TopicsAreCutAt160OnWholeCharacters)
{
    const std::string a159(159, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::string cut;
    };
    // The limit counts UTF-16 units, not bytes or visible characters. The emoji takes two, so 159
    // + 2 = 161 is over and the whole emoji goes, while 158 + 2 = 160 fits. A flag is two pairs,
    // 157 + 4 = 161, and goes as a whole, as does a letter with its combining mark. U+4F1A is
    // three bytes in UTF-8 but one unit, which leaves room for 159 letters.
    const Case cases[] = {
        {"160 fits", std::string(160, 'a'), std::string(160, 'a')},
        {"161 loses one", std::string(161, 'a'), std::string(160, 'a')},
        {"a surrogate pair across the limit", a159 + "\U0001F600" + "b", a159},
        {"a surrogate pair ending at the limit", std::string(158, 'a') + "\U0001F600" + "b",
         std::string(158, 'a') + "\U0001F600"},
        {"a letter with its mark across the limit", a159 + "e\u0301" + "b", a159},
        {"a flag across the limit", std::string(157, 'a') + "\U0001F1EB\U0001F1F7" + "b", std::string(157, 'a')},
        {"wide characters", std::string() + "\u4F1A" + std::string(170, 'x'), "\u4F1A" + std::string(159, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KLMeetingInfoWindow::cutToWholeCharacters(c.text, 160), c.cut);
        EXPECT_LE(ns::str::utf16Length(KLMeetingInfoWindow::cutToWholeCharacters(c.text, 160)), 160u);
    }

    // A 200-character topic: whole when filled, cut when reloaded or typed.
    core().setAnswer("IRnxConfContext", 0, 32, 1);
    // 158 letters, an emoji of two units and 40 more letters make 200 units; the cut at 160 falls
    // exactly behind the emoji.
    const std::string topic = std::string(158, 't') + "\U0001F600" + std::string(40, 'u');
    core().setAnswer("ICVMeetingItem", 0, 20, topic);
    KLMeetingInfoWindow* window = openFromItem();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->topicTextView()->string(), topic);
    confUI({"8", "158", "0"});
    EXPECT_EQ(window->topicTextView()->string(), std::string(158, 't') + "\U0001F600");
    // 159 letters and the emoji make 161 units, so the emoji is dropped whole while typing, and
    // the panel stays in edit mode.
    typeTopic(window, a159 + "\U0001F600");
    EXPECT_EQ(window->topicTextView()->string(), a159);
    EXPECT_TRUE(editButtonsShown(window));
}

TEST_F(MeetingInfoWindowTest, ClosesWhenNoLongerKeyOrOnEscape)
{
    KLMeetingInfoWindow* window = openFromItem();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isKeyWindow());
    // Copying leaves a delayed restore of the button pending, so the check below that nothing is
    // pending has something to prove.
    window->copyMeetingURLButton()->performClick(nullptr);
    // Another window becomes key.
    main()->confWindow()->makeKeyAndOrderFront();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ns::pendingPerformCount(window), 0u);
    EXPECT_EQ(box()->meetingInfoWindow(), window) << "kept for the next showing";

    window = openFromItem();
    ASSERT_TRUE(window->isVisible());
    // The command goes to the topic's text view, which has to pass Escape on to the window for the
    // panel to close.
    window->topicTextView()->doCommandBySelector("cancelOperation:");
    EXPECT_FALSE(window->isVisible());

    // Tab moves the focus on from the topic and is handled.
    core().setAnswer("IRnxConfContext", 0, 32, 1);
    // The role changed after this panel was built. Opening it again is enough to make the topic
    // editable, so no fresh panel is needed.
    window = openFromItem();
    mouseDownIn(window->topicFrame());
    ASSERT_EQ(window->firstResponder(), window->topicTextView());
    window->topicTextView()->doCommandBySelector("insertTab:");
    EXPECT_NE(window->firstResponder(), window->topicTextView());
    EXPECT_EQ(window->topicTextView()->string(), "Weekly sync") << "no tab typed";
}

} // namespace meetinginfowindowtest
} // namespace confuitest
