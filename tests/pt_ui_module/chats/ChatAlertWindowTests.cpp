// The chats' shared confirmation alert through the signed-in module: every
// kind shown as a real sheet by the alert manager (texts, buttons, layout and
// a picture of each), texts a caller sets, a kind applied while one shows,
// Return and Escape, the channel meetings of the start-meeting helper
// through the simulated core, and the custom-emoji size alert with the limit
// its check enforces.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatAlertWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLAnotherChatButton.h"
#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Alert = KLChatAlertWindowController;
// The Unicode paragraph separator, which ends each text in the alert's text view.
constexpr const char* kAlertParagraphEnd = "\u2029";

// Records what the alert tells its delegate.
class AlertAnswers : public ns::Object, public KLChatAlertWindowDelegate {
public:
    // Answers are kept in the order they come, so a test can check the sequence as well as notice
    // one that should not have come at all.
    void onAlertConfirmed(KLChatAlertWindowController*) override { answers.push_back("confirmed"); }
    void onAlertCancel(KLChatAlertWindowController*) override { answers.push_back("cancelled"); }
    std::vector<std::string> answers;
};

// One row of the kinds' table as the user sees it.
struct AlertKindView {
    uint64_t kind;
    std::string title;
    std::string message;
    std::string confirm;
    std::optional<std::string> cancel;  // none: hidden
};

// The alert is one shared object, so texts, delegate and kind set by one step are there for the
// next. Each test shows it on its own parent window, answers it through a button, a key or a
// direct call, and then looks at what the closing left behind.
class ChatAlertWindowTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // A visible key window of the test's own, so that attachedSheet() tells whether the alert
        // is showing without involving the main window.
        parent_ = ns::make<ns::Window>(ns::Rect(100, 100, 600, 400), ns::WindowStyleMask::Titled);
        parent_->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // The alert outlives the test, so it is closed while the parent it is attached to still
        // exists.
        Alert::closeAlertWindow();
        parent_->orderOut();
        parent_.reset();
        // The meeting tests store a start-with-video choice; removing the key keeps it from
        // reaching later tests.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKLUserDefaultMeetingStartWithVideo);
        NewCommonAPITest::TearDown();
    }

    static Alert* alert() { return Alert::sharedAlert(); }
    static ns::Window* sheet() { return alert()->window(); }
    static std::string shownText() { return alert()->textView()->string(); }
    // Each text that is not empty gets its own paragraph end, the last one included. A title "A"
    // without a message gives "A" and one separator; two empty texts give an empty string.
    static std::string paragraphs(const std::string& title, const std::string& message)
    {
        std::string text;
        if (!title.empty())
            text += title + kAlertParagraphEnd;
        if (!message.empty())
            text += message + kAlertParagraphEnd;
        return text;
    }
    // Texts, buttons and the layout rules of a shown alert.
    static void expectShows(const AlertKindView& row)
    {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        // Compares the whole text, so a leftover message or the "not shown" text that show()
        // passes would fail here.
        EXPECT_EQ(shownText(), paragraphs(row.title, row.message));
        EXPECT_EQ(alert()->leaveButton()->title(), row.confirm);
        EXPECT_EQ(alert()->cancelButton()->isHidden(), !row.cancel);
        if (row.cancel) {
            EXPECT_EQ(alert()->cancelButton()->title(), *row.cancel);
        }
        expectLaidOut();
    }
    static void expectLaidOut()
    {
        const ns::Rect window = sheet()->frame();
        const ns::Rect text = alert()->textView()->frame();
        EXPECT_EQ(window.size.width, Alert::kWindowWidth);
        EXPECT_GT(text.size.height, 0);
        // The text view starts 45 above the bottom and leaves 20 free above it, so the window is
        // 65 higher than the text; only the text's height varies.
        EXPECT_DOUBLE_EQ(window.size.height, 65 + text.size.height);
        EXPECT_EQ(text.origin, ns::Point(30, 45));
        // The window's 410 less a margin of 30 on each side.
        EXPECT_EQ(text.size.width, 350);
        const ns::Rect leave = alert()->leaveButton()->frame();
        const ns::Rect cancel = alert()->cancelButton()->frame();
        EXPECT_EQ(leave.size, ns::Size(80, 22));
        EXPECT_EQ(leave.origin.y, 20);
        if (alert()->cancelButton()->isHidden()) {
            // A single button is centred: (410 - 80) / 2 = 165.
            EXPECT_EQ(leave.origin.x, 165);
            return;
        }
        EXPECT_EQ(cancel.size, ns::Size(80, 22));
        // The pair is centred with a gap of 5: Cancel runs from 122.5 to 202.5, the confirm button
        // from 207.5 to 287.5, and 122.5 is left free on either side.
        EXPECT_EQ(cancel.origin, ns::Point(122.5, 20));
        EXPECT_EQ(leave.origin.x, 207.5);
    }
    // The handler keeps the pointer to answers, so the vector has to live until the sheet is
    // answered or closed. With null the answer is ignored.
    void show(uint64_t kind, std::vector<long>* answers = nullptr)
    {
        KLPTAlertMgr::sharedAlertMgr()->showSheetWithInfo("not shown", parent_.get(), kind, [answers](long answer) {
            if (answers)
                answers->push_back(answer);
        });
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(parent_->attachedSheet(), sheet());
    }
    // The picture of the sheet: white, the text dark and centred inside the
    // text view, the shown buttons drawn where they are and nothing else.
    static void expectPicture(const AlertKindView& row)
    {
        // Of the row only the kind is used, for the trace and the file name; the positions come
        // from the live views, so the sheet has to be laid out and showing.
        SCOPED_TRACE("picture of kind " + std::to_string(row.kind));
        sheet()->display();
        const render::Picture picture = render::WindowPicture::of(*sheet(), 1);
        ASSERT_FALSE(picture.isEmpty());
        // Set CHAT_ALERT_PICTURES to a folder to keep the pictures for looking at. It has no
        // effect on the checks.
        if (const char* dir = std::getenv("CHAT_ALERT_PICTURES"))
            render::WindowPicture::write(*sheet(), std::string(dir) + "/kind-" + std::to_string(row.kind) + ".png", 1);
        const int height = picture.height();
        ASSERT_EQ(picture.width(), 410);
        // At scale 1 a pixel is a point, and a window height with a fraction is rounded up to
        // whole rows.
        ASSERT_EQ(height, int(std::ceil(sheet()->frame().size.height)));
        // Rectangles from the top, as the picture counts.
        const auto fromTop = [height](ns::Rect r) {
            // Views count from the bottom and the picture from the top. In a window 100 high, a
            // button at 20 with a height of 22 starts at row 100 - 20 - 22 = 58.
            return ns::Rect(r.origin.x, height - r.origin.y - r.size.height, r.size.width, r.size.height);
        };
        const ns::Rect text = fromTop(alert()->textView()->frame());
        std::vector<ns::Rect> buttons{fromTop(alert()->leaveButton()->frame())};
        if (!alert()->cancelButton()->isHidden())
            buttons.push_back(fromTop(alert()->cancelButton()->frame()));
        // One point of slack on each side takes in the soft edges of what is drawn. Text and
        // buttons still do not overlap: the text's area ends at 44 above the bottom and the
        // buttons' at 43.
        const auto inside = [](ns::Rect r, int x, int y) {
            return x >= r.origin.x - 1 && x <= r.origin.x + r.size.width + 1 && y >= r.origin.y - 1 &&
                   y <= r.origin.y + r.size.height + 1;
        };
        // Starting values that cross over: if no dark pixel is found, right stays below left and
        // the "no text drawn" check fails.
        int darkLeft = picture.width(), darkRight = -1;
        size_t strays = 0;
        std::vector<size_t> marksPerButton(buttons.size(), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const render::Picture::Pixel p = picture.pixelAt(x, y);
                const bool white = p.red > 245 && p.green > 245 && p.blue > 245;
                if (white)
                    continue;
                // Stricter than not being white, so that the pale edges of letters do not shift
                // the measured ends of the text.
                const bool dark = p.red + p.green + p.blue < 300;
                if (inside(text, x, y)) {
                    if (dark) {
                        darkLeft = std::min(darkLeft, x);
                        darkRight = std::max(darkRight, x);
                    }
                    continue;
                }
                bool onButton = false;
                for (size_t i = 0; i < buttons.size(); ++i) {
                    if (inside(buttons[i], x, y)) {
                        ++marksPerButton[i];
                        onButton = true;
                    }
                }
                // A mark outside the text and the shown buttons is a stray. Since a hidden Cancel
                // is not in the list, drawing it by mistake would be counted here.
                strays += onButton ? 0 : 1;
            }
        }
        EXPECT_EQ(strays, 0u) << "marks outside the text and the shown buttons";
        ASSERT_GE(darkRight, darkLeft) << "no text drawn";
        // The middle between the leftmost and the rightmost dark pixel of all lines, compared with
        // half of the window's 410, give or take 3.
        EXPECT_NEAR((darkLeft + darkRight) / 2.0, 205, 3) << "text centred";
        for (size_t marks : marksPerButton)
            EXPECT_GT(marks, 20u) << "a shown button is drawn";
    }

    ns::Ref<ns::Window> parent_;
};

// Kinds 0 to 12 in order, with the texts written out instead of read from the alert, so a changed
// default shows up as a failure. The texts of kind 3 are empty because its title comes from the
// caller.
const std::vector<AlertKindView>& alertKindViews()
{
    static const std::string meetingMessage =
        "You are about to start a meeting and invite all members of this group to join. Are you sure?";
    static const std::vector<AlertKindView> rows{
        {0, "Clear chat history on this computer?", "", "Clear", "Cancel"},
        {1, "Leave this group?", "This will also clear your chat history in this group.", "Leave", "Cancel"},
        {2, "You have been removed from this group.", "", "OK", std::nullopt},
        {3, "", "", "OK", std::nullopt},
        {4, "Group Meeting", meetingMessage, "Yes", "No"},
        {5, "Group Meeting", meetingMessage, "Yes", "No"},
        {6, "Group Meeting", "You are about to invite all members of this group to join. Are you sure?", "Yes", "No"},
        {7, "Are you sure you want to delete file?", "The file will also be removed from shared groups and chats.",
         "Delete", "Cancel"},
        {8, "Delete this contact?", "This will also clear your chat history with this user.", "Remove", "Cancel"},
        {9, "remove this member?", "", "Remove", "Cancel"},
        {10, "Previous messages will never be visible to new group members. Do you want to continue?", "", "Continue",
         "Cancel"},
        {11, "The image size exceeds the limit (8MB).", "", "OK", std::nullopt},
        {12, "Are you sure you want to block this contact?", "This will also clear your chat history with this user.",
         "Block", "Cancel"},
    };
    return rows;
}

TEST_F(ChatAlertWindowTest, EveryKindShowsItsTextsAndButtonsLaidOutAndPictured)
{
    EXPECT_EQ(alert()->alertType(), Alert::kTypeNone) << "no kind before the first showing";
    // The window is borderless but still has to become key, or Return and Escape would not reach
    // it.
    EXPECT_TRUE(sheet()->canBecomeKeyWindow());
    EXPECT_TRUE(sheet()->canBecomeMainWindow());
    EXPECT_EQ(sheet()->styleMask(), ns::WindowStyleMask::Borderless);
    EXPECT_TRUE(sheet()->hasShadow());
    for (const AlertKindView& row : alertKindViews()) {
        // Kind 3 shows only a title the caller gives.
        if (row.kind == Alert::kTypeNotice)
            alert()->setTitle("Saved.");
        show(row.kind);
        EXPECT_EQ(alert()->alertType(), row.kind);
        // The table is constant and shared, so the title given to kind 3 is entered in a copy.
        AlertKindView seen = row;
        if (row.kind == Alert::kTypeNotice)
            seen.title = "Saved.";
        expectShows(seen);
        expectPicture(seen);
        // Closing the sheet clears the texts, so each row starts from its own defaults and a
        // parent without a sheet.
        alert()->leaveButton()->performClick(nullptr);
        EXPECT_EQ(parent_->attachedSheet(), nullptr);
        EXPECT_FALSE(sheet()->isVisible());
    }
}

TEST_F(ChatAlertWindowTest, ALongTitleWrapsAndTheWindowGrowsWithTheButtonsStayingAtTheBottom)
{
    show(Alert::kTypeRemovedFromGroup);
    // Measured on the same kind with its short default title, so the comparison below does not
    // depend on the font's line height.
    const double oneLine = alert()->textView()->frame().size.height;
    alert()->onCancel(nullptr);

    alert()->setTitle("The administrator of this group removed you and every other guest because the group now "
                      "holds only members of the organisation, as its new settings ask.");
    show(Alert::kTypeRemovedFromGroup);
    const double wrapped = alert()->textView()->frame().size.height;
    // At least two lines, with one point allowed for rounding: if one line is 17 high, the wrapped
    // title has to be more than 33.
    EXPECT_GT(wrapped, 2 * oneLine - 1) << "the title takes several lines";
    expectLaidOut();
    // The title is read back from the alert, as it stays set while the sheet is showing.
    expectPicture({2, alert()->title(), "", "OK", std::nullopt});
}

TEST_F(ChatAlertWindowTest, CallersTextsWinOverTheDefaultsForOneShowingOnly)
{
    // A caller's title and message stay; kind 3 drops any message.
    alert()->setTitle("Leave \"Design\"?");
    // Both texts are set before the showing. Applying the kind fills in only what is empty, so the
    // buttons are still those of kind 1.
    alert()->setContent("You can be invited back.");
    show(Alert::kTypeLeaveGroup);
    expectShows({1, "Leave \"Design\"?", "You can be invited back.", "Leave", "Cancel"});
    alert()->onCancel(nullptr);
    EXPECT_EQ(alert()->title(), "") << "closing clears the texts";
    EXPECT_EQ(alert()->content(), "");

    alert()->setContent("Only a title is shown.");
    show(Alert::kTypeNotice);
    EXPECT_EQ(shownText(), "");
    // The message is not just left out of the view: showing kind 3 clears the stored one too.
    EXPECT_EQ(alert()->content(), "");
    alert()->onCancel(nullptr);

    // Kinds of 13 and above keep what the previous kind left, and show Cancel.
    show(Alert::kTypeDeleteFile);
    // Closes the sheet and clears its texts, but the confirm button keeps the title "Delete".
    alert()->onAlertConfirmed(nullptr);
    alert()->setTitle("Keep going?");
    show(42);
    // Each part has its own source: the title from the caller, "Delete" from the showing before,
    // and no message because closing cleared it.
    expectShows({42, "Keep going?", "", "Delete", "Cancel"});
    alert()->onCancel(nullptr);

    // The represented object is the caller's and outlives a showing.
    auto carried = ns::make<ns::Object>();
    alert()->setRepresentedObject(carried);
    show(Alert::kTypeDeleteContact);
    alert()->onAlertConfirmed(nullptr);
    EXPECT_EQ(alert()->representedObject(), carried);
    // The kind also stays after closing, so alertType() tells which kind was shown last, not
    // whether one is showing.
    EXPECT_EQ(alert()->alertType(), Alert::kTypeDeleteContact);
    // Closing does not release the object, so the test takes it off the shared alert itself.
    alert()->setRepresentedObject(nullptr);
}

TEST_F(ChatAlertWindowTest, ReturnConfirmsAndEscapeCancelsThroughTheResponderChain)
{
    auto answers = ns::make<AlertAnswers>();
    for (uint16_t key : {ns::KeyCode::Return, ns::KeyCode::Escape}) {
        alert()->setAlertType(Alert::kTypeDeleteFile);
        alert()->setDelegate(answers.get());
        // Begun directly and not through the alert manager, so that the answers come to the test's
        // own delegate.
        parent_->beginSheet(ns::refOf(sheet()), nullptr);
        ASSERT_TRUE(sheet()->isKeyWindow());
        const std::string characters = key == ns::KeyCode::Return ? "\r" : "\x1b";
        // The events are posted to the application, not sent to the alert, so they have to find
        // their way through the key window. That is why isKeyWindow is asserted first.
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, key, characters);
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, key, characters);
        EXPECT_FALSE(sheet()->isVisible());
        EXPECT_EQ(alert()->delegate(), nullptr) << "closing drops the delegate";
    }
    // One answer for each key, in the order pressed, though the delegate had to be set again for
    // the second: closing had dropped it.
    EXPECT_EQ(answers->answers, (std::vector<std::string>{"confirmed", "cancelled"}));

    // Without a delegate a button only closes.
    show(Alert::kTypeBlockContact);
    // Removed only after the alert is showing, so the click finds nobody to tell and still has to
    // close the sheet.
    alert()->setDelegate(nullptr);
    alert()->cancelButton()->performClick(nullptr);
    EXPECT_FALSE(sheet()->isVisible());
}

TEST_F(ChatAlertWindowTest, ANewKindWhileOneShowsDismissesItAndOnlyTheNewSheetAnswers)
{
    // Set up for one showing, then a kind applied while it shows: the
    // texts and delegate set before are gone, the new kind's defaults apply.
    auto answers = ns::make<AlertAnswers>();
    show(Alert::kTypeDeleteFile);
    alert()->setTitle("Delete \"plan.pdf\"?");
    alert()->setDelegate(answers.get());
    // Applying a kind to a showing alert first closes it, and that closing drops the title and the
    // delegate set just above.
    alert()->setAlertType(Alert::kTypeLeaveGroup);
    EXPECT_EQ(parent_->attachedSheet(), nullptr);
    EXPECT_EQ(alert()->delegate(), nullptr);
    EXPECT_EQ(shownText(), paragraphs("Leave this group?", "This will also clear your chat history in this group."));
    // Being replaced is neither a confirmation nor a cancellation, so the old delegate hears
    // nothing.
    EXPECT_TRUE(answers->answers.empty());

    // Through the alert manager: the first sheet's handler never runs, the
    // second's runs on confirm.
    std::vector<long> first, second;
    show(Alert::kTypeStartVideoMeeting, &first);
    // Both showings use the same window, so show() finds the sheet attached each time; only the
    // two handlers tell them apart.
    show(Alert::kTypeInviteChannelMembers, &second);
    EXPECT_EQ(alert()->alertType(), Alert::kTypeInviteChannelMembers);
    alert()->leaveButton()->performClick(nullptr);
    EXPECT_TRUE(first.empty());
    // Confirming is reported to the handler as 0, and only once.
    EXPECT_EQ(second, std::vector<long>{0});
    EXPECT_EQ(parent_->attachedSheet(), nullptr);

    // Closed from outside: no answer, the delegate dropped.
    show(Alert::kTypeStartNoVideoMeeting, &first);
    Alert::closeAlertWindow();
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_EQ(alert()->delegate(), nullptr);
    // This vector was passed to two showings, one replaced and one closed from outside, and
    // neither may have added an answer.
    EXPECT_TRUE(first.empty());
}

// --- Channel meetings of the start-meeting helper -------------------------------------------------

class ChannelMeetingAlertTest : public ChatAlertWindowTest {
protected:
    static constexpr const char* kChannel = "team@conference.x";
    void SetUp() override
    {
        ChatAlertWindowTest::SetUp();
        // Ann and Bo exist as buddies before the channel names them as members. The second channel
        // has no members and is there for the case where nothing may be asked.
        fire("im-set", {"buddy", "ann@x", "name=Ann"});
        fire("im-set", {"buddy", "bo@x", "name=Bo"});
        fire("im-set", {"group", kChannel, "name=Team", "channel=1", "members=ann@x,bo@x", "in-group=1"});
        fire("im-set", {"group", "empty@conference.x", "name=Nobody", "channel=1", "in-group=1"});
        // The block uses this fixture, so the observer is kept in front_ and let go in TearDown,
        // before the fixture is destroyed.
        front_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            kNoti_PTBringConfWindowFront, nullptr, [this](const ns::Notification&) { ++broughtFront_; });
        // Calls made while setting up are dropped, so the counts in the tests start from nothing.
        core().recorder().clear();
    }
    void TearDown() override
    {
        front_.reset();
        ChatAlertWindowTest::TearDown();
    }
    // Sets the answer the simulated core gives when asked about the meeting: 2 while in one, 0
    // otherwise. It holds until it is set again.
    void inMeeting(bool on) { core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{on ? 2 : 0})); }
    // Unlike a look that clears, this can be called repeatedly and returns everything since the
    // recorder was last cleared; the tests clear it between rounds.
    std::vector<simcore::RecordedCall> starts() { return core().recorder().callsTo("IKeloMessenger", 0, 183); }
    std::vector<simcore::RecordedCall> invites() { return core().recorder().callsTo("ICVPTAppAPI", 3, 19); }
    static ns::Window* mainWindow() { return KLPTMainWindowMgr::sharedMgr()->window(); }

    ns::Ref<ns::Object> front_;
    int broughtFront_ = 0;
};

TEST_F(ChannelMeetingAlertTest, StartsAskWithKindsFourAndFiveOnTheMainWindowAndStartOnlyWhenConfirmed)
{
    const std::string meetingMessage =
        "You are about to start a meeting and invite all members of this group to join. Are you sure?";
    struct Case {
        void (*entry)(const std::string&, ns::Window*);
        uint64_t kind;
        // The fourth argument expected in the start call: 1 for the video entry, 4 for the one
        // without video.
        int64_t option;
    };
    for (const Case& c : {Case{&KLStartMeetingHelper::startVideoMeetingWithChannelId, 4, 1},
                          Case{&KLStartMeetingHelper::startNoVideoMeetingWithChannelId, 5, 4}}) {
        SCOPED_TRACE(c.kind);
        c.entry(kChannel, nullptr);
        ASSERT_TRUE(mainWindow());
        ASSERT_EQ(mainWindow()->attachedSheet(), sheet()) << "no window given: the main window";
        expectShows({c.kind, "Group Meeting", meetingMessage, "Yes", "No"});
        // The first showing, on the main window, is declined, so the single start counted below
        // can only come from the second one, on the given window.
        alert()->cancelButton()->performClick(nullptr);
        EXPECT_TRUE(starts().empty()) << "declined: nothing starts";

        c.entry(kChannel, parent_.get());
        ASSERT_EQ(parent_->attachedSheet(), sheet()) << "the given window";
        alert()->leaveButton()->performClick(nullptr);
        ASSERT_EQ(starts().size(), 1u);
        // The channel's id is passed both as the first and as the second argument. The members are
        // invited by this call, so no separate invitation may follow.
        EXPECT_EQ(starts()[0].arguments[0].toString(), kChannel);
        EXPECT_EQ(starts()[0].arguments[1].toString(), kChannel);
        EXPECT_EQ(starts()[0].arguments[3].toInt64(), c.option);
        EXPECT_TRUE(invites().empty());
        core().recorder().clear();
    }
    // Nothing for an empty id or a channel without members.
    KLStartMeetingHelper::startVideoMeetingWithChannelId("", parent_.get());
    KLStartMeetingHelper::startVideoMeetingWithChannelId("empty@conference.x", parent_.get());
    // Neither call may open a sheet, so there is nothing to confirm and no meeting can start by
    // mistake.
    EXPECT_EQ(parent_->attachedSheet(), nullptr);
    EXPECT_FALSE(sheet()->isVisible());
}

TEST_F(ChannelMeetingAlertTest, InAMeetingEveryChannelItemInvitesWithKindSixAndOutsideOneInviteStarts)
{
    inMeeting(true);
    // Even the entry that starts a video meeting only invites while a meeting is running, so both
    // show kind 6.
    for (auto entry : {&KLStartMeetingHelper::startVideoMeetingWithChannelId,
                       &KLStartMeetingHelper::inviteMeetingWithChannelId}) {
        entry(kChannel, parent_.get());
        ASSERT_EQ(parent_->attachedSheet(), sheet());
        expectShows({6, "Group Meeting", "You are about to invite all members of this group to join. Are you sure?",
                     "Yes", "No"});
        alert()->leaveButton()->performClick(nullptr);
        // Turns the run loop once, so that work the confirmation left to it is done before the
        // next entry.
        runFor(0);
    }
    ASSERT_EQ(invites().size(), 2u);
    // The first argument is searched as text, because the check is only that the channel is among
    // those invited.
    EXPECT_NE(invites()[0].arguments[0].description().find(kChannel), std::string::npos);
    EXPECT_EQ(invites()[0].arguments[4].toString(),
              KXBundleHelper::localizedString(KLStartMeetingHelper::kInvitationTemplate));
    // Each of the two confirmed invitations brings the meeting window to the front once.
    EXPECT_EQ(broughtFront_, 2);
    EXPECT_TRUE(starts().empty());

    // Outside a meeting the invitation starts one, by the video choice.
    inMeeting(false);
    core().recorder().clear();
    // With the video choice off the invitation becomes kind 5, and its start call carries option 4
    // just as the entry without video does.
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(false);
    KLStartMeetingHelper::inviteMeetingWithChannelId(kChannel, parent_.get());
    EXPECT_EQ(alert()->alertType(), Alert::kTypeStartNoVideoMeeting);
    alert()->leaveButton()->performClick(nullptr);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].arguments[3].toInt64(), 4);
    EXPECT_TRUE(invites().empty());
}

TEST_F(ChannelMeetingAlertTest, TheHostReachesTheChannelItemsByName)
{
    std::string error;
    // The host gives no window, so the sheet appears on the main window.
    ASSERT_TRUE(KLHostActions::shared()->run(kHostActionChannelMeeting, {"audio", kChannel}, error)) << error;
    ASSERT_EQ(mainWindow()->attachedSheet(), sheet());
    EXPECT_EQ(alert()->alertType(), Alert::kTypeStartNoVideoMeeting);
    alert()->cancelButton()->performClick(nullptr);
    // An unknown word fails with an error that lists the three accepted ones. Further down, a
    // known word without a channel id fails as well, and neither shows a sheet.
    EXPECT_FALSE(KLHostActions::shared()->run(kHostActionChannelMeeting, {"talk", kChannel}, error));
    EXPECT_NE(error.find("video, audio or invite"), std::string::npos);
    EXPECT_FALSE(KLHostActions::shared()->run(kHostActionChannelMeeting, {"video"}, error));
    EXPECT_FALSE(sheet()->isVisible());
}

// --- The custom-emoji size alert ------------------------------------------------------------------

TEST_F(ChatAlertWindowTest, TheImageTooLargeAlertNamesTheLimitTheCustomEmojiCheckEnforces)
{
    constexpr uintmax_t limit = KLCustomEmojiMgr::kCustomEmojiMaxFileBytes;
    // The limit itself is still allowed and one byte more is not.
    EXPECT_TRUE(KLCustomEmojiMgr::isFileSizeAllowed(limit));
    EXPECT_FALSE(KLCustomEmojiMgr::isFileSizeAllowed(limit + 1));
    // The title is worked out from the constant: 8388608 bytes / 1048576 gives "8MB", as the
    // kinds' table has it. Whole-number division would drop any fraction.
    EXPECT_EQ(Alert::imageTooLargeTitle(),
              "The image size exceeds the limit (" + std::to_string(limit / (1024 * 1024)) + "MB).");

    KLCustomEmojiMgr* emoji = KLCustomEmojiMgr::sharedInstance();
    auto answers = ns::make<AlertAnswers>();
    // Set beforehand to show that this alert drops a delegate left by someone else, who would
    // otherwise receive its OK as an answer.
    alert()->setDelegate(answers.get());
    emoji->showCustomEmojiFileSizeExceed4MAlert(parent_.get());
    ASSERT_EQ(parent_->attachedSheet(), sheet());
    EXPECT_EQ(alert()->delegate(), nullptr) << "shown without a delegate";
    expectShows({11, Alert::imageTooLargeTitle(), "", "OK", std::nullopt});
    alert()->leaveButton()->performClick(nullptr);
    EXPECT_EQ(parent_->attachedSheet(), nullptr);
    EXPECT_TRUE(answers->answers.empty());
    // Without a window nothing is shown; there is no fallback to the main window as in the channel
    // meetings.
    emoji->showCustomEmojiFileSizeExceed4MAlert(nullptr);
    EXPECT_FALSE(sheet()->isVisible());
}

} // namespace
} // namespace ptuitest
