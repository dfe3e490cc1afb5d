// The views that stand in for parts of a chat: the composer's explanation
// when the user cannot write (its texts by status, the shortened name, the
// layout and the blue "Settings" link), the conference room's white page
// with its meeting button, the say-hi tip and its greeting, the two
// welcomes and the tip manager that makes one of them.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatNoMouseActionTextView.h"
#include "chats/message_view/KLChatsInputDisableView.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLDisabledChatView.h"
#include "chats/message_view/KLMyNoteWelcomeView.h"
#include "chats/message_view/KLSayHiChatView.h"
#include "chats/message_view/KLStarWelcomeView.h"
#include "chats/message_view/KLTipViewMgr.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "home/KLStartMeetingHelper.h"
#include "settings/KLSettingMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCVPTAppAPI.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// The three ids stand for the kinds of chat the tests tell apart: a person, a bot and a conference
// room. SetUp gives each one its buddy and session in the simulated core.
constexpr const char* kPeer = "ann@x";
constexpr const char* kBot = "helper@bot.x";
constexpr const char* kRoom = "board-room@x";

// The fixture fills the simulated core with a person, a bot and a room, connects the messenger and
// opens the chats tab on them. Most tests then build a placeholder view on its own, outside the
// tab, and read its text, frames and buttons. Where a click should reach the core, the test clears
// the recorder, clicks, lets the run loop work and reads the calls back through sent(). Only the
// say-hi sending test needs the tab's own session controllers.
class SessionPlaceholderViewsTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("im-set", {"buddy", kPeer, "name=Ann Lee"});
        fire("im-set", {"session", kPeer, "peer=ann@x"});
        // The prefix is what the say-hi test later expects in front of the greeting sent to the
        // bot.
        fire("im-set", {"buddy", kBot, "name=Helper", "robot=1", "prefix=/helper"});
        fire("im-set", {"session", kBot, "peer=helper@bot.x"});
        fire("im-set", {"buddy", kRoom, "name=Board Room", "room=1"});
        fire("im-set", {"session", kRoom, "peer=board-room@x"});
        fire("im-set", {"messenger", "connected=1"});
        // The tab is shown last, once the buddies, the sessions and the connection are in place,
        // and the loop then runs so that it can take them in.
        showChatsTabWithRecent(chats_, {kPeer, kBot, kRoom});
        run(0.3);
    }
    // Posted events and delayed work are handled only while the main loop runs, so a test has to
    // call this between an action and its check.
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }
    // Returns the recorded calls of that name as text, in the order they were made. Calls from
    // earlier steps are included unless the recorder was cleared first.
    std::vector<std::string> sent(const char* name)
    {
        std::vector<std::string> out;
        for (const simcore::RecordedCall& call : core().recorder().calls())
            if (call.name == name)
                out.push_back(call.description());
        return out;
    }
};

// --- The composer's explanation ---------------------------------------------------------

TEST_F(SessionPlaceholderViewsTest, EachStatusHasItsTextAndOnlyAChangeOfStatusRebuildsIt)
{
    // A null text and an empty one differ: null means the text view is hidden, while status 4 with
    // an empty name keeps it visible with nothing in it.
    struct Case {
        uint64_t status;
        const char* name;
        const char* text; // nullptr: hidden
    };
    // The possessive depends on the last letter in either case: Ann becomes "Ann's", while Doris
    // and THOMAS take only the apostrophe.
    const std::vector<Case> cases = {
        {0, "Ann", nullptr},
        {1, "Ann",
         "Chat encryption has been enabled for your account so you cannot send messages in a group without "
         "encryption."},
        {2, "Ann",
         "Current group chat has enabled E2E encryption and you can't send messages without E2E. Please contact your "
         "IT admin for details."},
        {3, "Ann", nullptr},
        {4, "Ann", "Waiting for Ann to get online..."},
        {4, "", ""},
        {5, "Ann",
         "Chat encryption has been enabled for your account so you cannot send messages to a person who is not your "
         "contact."},
        {6, "Ann", "You cannot chat with a Corvane Room."},
        {7, "Ann",
         "You have already blocked Ann and cannot send or receive messages from that person. You can unblock Ann "
         "from Settings"},
        {8, "Ann", "You cannot chat with people outside your account."},
        {9, "Ann", "Ann's account has been deactivated."},
        {9, "Doris", "Doris' account has been deactivated."},
        {9, "THOMAS", "THOMAS' account has been deactivated."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.name);
        // Each case gets a new view, because setting a status the view already has would not build
        // a text.
        auto view = ns::make<KLChatsInputDisableView>(ns::Rect{0, 0, 500, 80});
        view->setName(c.name);
        view->setStatus(c.status);
        ASSERT_TRUE(view->textView());
        EXPECT_EQ(view->textView()->isHidden(), c.text == nullptr);
        EXPECT_EQ(view->text(), c.text ? c.text : "");
        // A new name alone does not touch the text, and neither does repeating the status, so
        // "Zed" must not appear. To show a new name, the status has to change.
        view->setName("Zed");
        view->setStatus(c.status);
        EXPECT_EQ(view->text(), c.text ? c.text : "") << "the same status keeps the text";
    }
    // A new status uses the name stored (shortened) before.
    auto view = ns::make<KLChatsInputDisableView>(ns::Rect{0, 0, 500, 80});
    // The name has 23 characters, over the limit of 20, so 17 are kept and three dots added. The
    // result is exactly 20 long and so counts as short enough, which is why the second status
    // shows it unchanged and not cut again.
    view->setName("Abcdefghijklmnopqrstuvw");
    view->setStatus(4);
    EXPECT_EQ(view->text(), "Waiting for Abcdefghijklmnopq... to get online...");
    view->setStatus(9);
    EXPECT_EQ(view->text(), "Abcdefghijklmnopq...'s account has been deactivated.");
}

TEST_F(SessionPlaceholderViewsTest, ALongNameIsCutOnlyBetweenCharacters)
{
    // Sixteen plain letters put whatever follows at the seventeenth unit, right where a long name
    // is cut.
    const std::string sixteen = "abcdefghijklmnop";
    const std::string family =
        "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA7";
    struct Case {
        std::string name;
        std::string shortened;
    };
    // Lengths are counted in UTF-16 units, and a cut that would split a character moves back to
    // its start. Sixteen letters, an emoji of two units and "xyz" make 21, and a cut at 17 would
    // halve the emoji, so 16 letters remain. With "q" before the emoji the cut falls between
    // characters and 17 remain. The literal is split before "ab" because the hex escape would
    // otherwise take both letters as further digits.
    const std::vector<Case> cases = {
        {"Abcdefghijklmnopqrst", "Abcdefghijklmnopqrst"},            // 20: whole
        {"Abcdefghijklmnopqrstu", "Abcdefghijklmnopq..."},           // 21: 17 and "..."
        {sixteen + "\xF0\x9F\x98\x80xyz", sixteen + "..."},         // a surrogate pair at 17 stays out
        {sixteen + "q\xF0\x9F\x98\x80xy", sixteen + "q..."},        // ends right before it
        {sixteen + "e\xCC\x81xyzw", sixteen + "..."},               // a letter with its accent
        {sixteen + "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB" "ab", sixteen + "..."}, // a joined emoji
        {family + family, family + "..."},                             // 11 units each: the second stays out
        {"abcdefghijklmno" + family, "abcdefghijklmno..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KLChatsInputDisableView::shortenedName(c.name), c.shortened);
        auto view = ns::make<KLChatsInputDisableView>(ns::Rect{0, 0, 500, 80});
        view->setName(c.name);
        view->setStatus(KLChatsInputDisableView::kStatusDeactivated);
        // The getter returns the shortened form, so the full name is no longer available from the
        // view once a status has been set.
        EXPECT_EQ(view->name(), c.shortened) << "stored back";
    }
}

TEST_F(SessionPlaceholderViewsTest, TheTextIsCentredWithThirtyOnEachSideAndOnlyTheBlockedTextHasALink)
{
    auto view = ns::make<KLChatsInputDisableView>(ns::Rect{0, 0, 500, 80});
    view->setName("Ann Lee");
    view->setStatus(KLChatsInputDisableView::kStatusBlocked);
    KLChatNoMouseActionTextView* text = view->textView();
    const ns::Rect frame = text->frame();
    EXPECT_EQ(frame.origin.x, 30);
    // 500 wide less 30 on each side leaves 440.
    EXPECT_EQ(frame.size.width, 440);
    EXPECT_GT(frame.size.height, 0);
    // The height depends on the font and the line breaks, so the test works out the centre from
    // the height the view chose.
    EXPECT_DOUBLE_EQ(frame.origin.y, (80 - frame.size.height) / 2);
    const ns::TextStorage& storage = text->textStorage();
    const ns::Ref<ns::Font> font = storage.attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 12);
    // The blocked text ends in "Settings", eight characters, so this is the index of its first
    // letter.
    const size_t settings = storage.length() - 8;
    const auto colourAt = [&](size_t at) {
        const ns::Ref<ns::Color> c = storage.attributeAt(ns::ForegroundColorAttributeName, at).objectAs<ns::Color>();
        // Text without a colour attribute gives "none", so the comparison fails with a readable
        // message and no null is dereferenced.
        return c ? c->hexString() : std::string("none");
    };
    EXPECT_EQ(colourAt(settings), kl_color::klBlue()->hexString());
    EXPECT_EQ(colourAt(0), kl_color::klDark()->hexString());
    const ns::Rect link = view->actionRect();
    EXPECT_GT(link.size.width, 0);
    EXPECT_GT(link.size.height, 0);
    // The link's rectangle is in the coordinates of the whole view and not of the text view, so it
    // must lie between 30 and 470.
    EXPECT_GE(link.origin.x, 30);
    EXPECT_LE(link.origin.x + link.size.width, 470);

    // Narrower: laid out again, the link follows.
    view->setFrame(ns::Rect{0, 0, 300, 120});
    EXPECT_EQ(text->frame().size.width, 240);
    EXPECT_GT(text->frame().size.height, frame.size.height);
    EXPECT_NE(view->actionRect(), link);

    auto other = ns::make<KLChatsInputDisableView>(ns::Rect{0, 0, 500, 80});
    other->setName("Ann Lee");
    other->setStatus(KLChatsInputDisableView::kStatusDeactivated);
    // Without a link the rectangle is empty, so no point of the view counts as the link.
    EXPECT_EQ(other->actionRect(), ns::Rect{});
}

TEST_F(SessionPlaceholderViewsTest, AClickOnTheBlueSettingsOpensTheNotificationSettingsAndElsewhereNothing)
{
    KLSettingMgr* settings = KLPTUIMgr::UIMgr()->settingMgr();
    ASSERT_TRUE(settings);
    auto view = ns::make<KLChatsInputDisableView>(ns::Rect{20, 20, 500, 80});
    // The clicks travel through the application as real mouse events, so the view has to sit in a
    // window that is on screen.
    window_->contentView()->addSubview(view);
    view->setName("Ann Lee");
    view->setStatus(KLChatsInputDisableView::kStatusBlocked);
    window_->makeKeyAndOrderFront();
    run(0.1);
    // Takes a point in the view's own coordinates, turns it into a screen position and posts a
    // press and a release there. The loop must run afterwards for them to be delivered.
    const auto click = [&](ns::Point inView) {
        const ns::Point screen = view->convertPointToScreen(inView);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, screen);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, screen);
        run(0.2);
    };
    const ns::Rect text = view->textView()->frame();
    // This click comes first on purpose: once the link has chosen a page, the identifier is no
    // longer empty and could not show that the plain text does nothing.
    click(ns::Point{text.origin.x + 4, text.origin.y + 4});
    EXPECT_EQ(settings->selectedIdentifier(), "") << "the text elsewhere opens nothing";
    click(ns::center(view->actionRect()));
    EXPECT_EQ(settings->selectedIdentifier(), KLChatsInputDisableView::kSettingsPage);
    view->removeFromSuperview();
}

// --- The conference room's page ---------------------------------------------------------

TEST_F(SessionPlaceholderViewsTest, TheRoomsButtonIsInviteInAMeetingAndStartsWithTheSavedVideoChoice)
{
    struct Case {
        int64_t callStatus;
        bool withVideo;
        const char* title;
    };
    std::vector<std::string> starts;
    // The first two cases differ only in the video choice, so their recorded calls can be compared
    // after the loop. The third changes the call status to 2, which turns the title into "Invite".
    for (const Case& c : {Case{0, true, "Meet"}, Case{0, false, "Meet"}, Case{2, false, "Invite"}}) {
        SCOPED_TRACE(c.title);
        // The canned answer must be set before setupSubviews(), because that is when the button's
        // title is chosen.
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(c.callStatus));
        KLStartMeetingHelper::setDefaultMeetStartWithVideo(c.withVideo);
        auto view = ns::make<KLDisabledChatView>(ns::Rect{0, 0, 400, 300}, kRoom);
        view->setupSubviews();
        ASSERT_TRUE(view->meetButton());
        EXPECT_EQ(view->meetButton()->title(), c.title);
        const ns::Rect button = view->meetButton()->frame();
        // Half of the view's width of 400 is 200. The button's centre is compared because its
        // width may vary with the title.
        EXPECT_DOUBLE_EQ(button.origin.x + button.size.width / 2, 200);
        EXPECT_EQ(button.origin.y, 30);
        // Chosen once: a meeting starting later leaves the title.
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t(2 - c.callStatus)));
        view->setupSubviews();
        EXPECT_EQ(view->meetButton()->title(), c.title);
        // No call is running when the button is clicked, so the "Invite" case also starts a
        // meeting and all three expect the same single call.
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t(0)));
        // Cleared right before the click, so that the one call counted below can only come from
        // the button.
        core().recorder().clear();
        view->meetButton()->performClick(nullptr);
        run(0.2);
        const std::vector<std::string> started = sent("StartGroupMeeting");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_NE(started[0].find(kRoom), std::string::npos);
        starts.push_back(started[0]);
        view->cleanUp();
        // Cleaning up drops the button and the session id, so neither can be used through the view
        // afterwards.
        EXPECT_FALSE(view->meetButton());
        EXPECT_EQ(view->sessionID(), "");
    }
    EXPECT_NE(starts[0], starts[1]) << "with and without video differ";
    // The loop saved a video choice in the user defaults. Removing the key keeps it from reaching
    // later tests.
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKLUserDefaultMeetingStartWithVideo);
}

// --- The say-hi tip ---------------------------------------------------------------------

TEST_F(SessionPlaceholderViewsTest, TheGreetingSetsItsWordInBoldAndTheButtonFollowsBlockAndDeactivation)
{
    auto view = ns::make<KLSayHiChatView>(ns::Rect{0, 0, 480, 100}, kPeer, "Ann Lee");
    view->setupSubviews();
    ASSERT_TRUE(view->label() && view->sayHiButton());
    // In this string "Say" starts at index 0, "Hi" at 4 and "to" at 7, which are the positions the
    // weights are read from below.
    EXPECT_EQ(view->label()->stringValue(), "Say Hi to Ann Lee");
    EXPECT_EQ(view->label()->frame(), (ns::Rect{0, 4, 480, 26}));
    const ns::Ref<ns::AttributedString> text = view->label()->attributedStringValue();
    const auto weightAt = [&](size_t at) {
        const ns::Ref<ns::Font> font = text->attributeAt(ns::FontAttributeName, at).objectAs<ns::Font>();
        // The fallback stands for a character without a font, so a missing attribute shows up as
        // an odd weight and not as a crash.
        return font ? font->weight() : -10;
    };
    EXPECT_GT(weightAt(4), weightAt(0)) << "\"Hi\" is bold";
    EXPECT_EQ(weightAt(7), weightAt(0));
    EXPECT_EQ(view->sayHiButton()->title(), "Say Hi");
    EXPECT_EQ(view->sayHiButton()->frame().origin.y, 46);
    // The centre of a view 480 wide is 240, whatever width the button takes for its title.
    EXPECT_DOUBLE_EQ(ns::center(view->sayHiButton()->frame()).x, 240);
    EXPECT_TRUE(view->sayHiButton()->isEnabled());

    // A greeting word at the very end stays regular.
    auto named = ns::make<KLSayHiChatView>(ns::Rect{0, 0, 480, 100}, kPeer, "");
    named->setupSubviews();
    const ns::Ref<ns::AttributedString> plain = named->label()->attributedStringValue();
    // An empty name leaves the sentence ending in its space, and the greeting word keeps its place
    // at index 4.
    EXPECT_EQ(plain->string(), "Say Hi to ");
    EXPECT_GT(plain->attributeAt(ns::FontAttributeName, 4).objectAs<ns::Font>()->weight(),
              plain->attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>()->weight());

    KLUserModule::shareInstance()->blockUsers({kPeer}, nullptr);
    run(0.5);
    // The test refreshes the view itself after each change and only then reads the button.
    view->updateSayHiView();
    EXPECT_FALSE(view->sayHiButton()->isEnabled()) << "blocked";
    // The block is lifted before the account is deactivated, so the next check can only be
    // explained by the deactivation.
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->unblockContacts({kPeer});
    fire("im-buddy", {kPeer, "account=1"});
    run(0.5);
    view->updateSayHiView();
    EXPECT_FALSE(view->sayHiButton()->isEnabled()) << "deactivated";
    // With both reasons gone the button must come back, which shows that its state is worked out
    // afresh on each refresh.
    fire("im-buddy", {kPeer, "account=0"});
    run(0.5);
    view->updateSayHiView();
    EXPECT_TRUE(view->sayHiButton()->isEnabled());
    view->cleanUp();
    named->cleanUp();
}

TEST_F(SessionPlaceholderViewsTest, SayHiSendsTheGreetingThroughTheComposerAndABotsPrefixFirst)
{
    struct Case {
        const char* session;
        // These are texts expected inside the add-on calls: none for a person and one for the bot,
        // made of its prefix and the greeting.
        std::vector<std::string> addons;
    };
    for (const Case& c : {Case{kPeer, {}}, Case{kBot, {"/helper Hi"}}}) {
        SCOPED_TRACE(c.session);
        // The greeting goes out through the composer of this session, so its controller has to
        // exist before the button is clicked.
        KLChatsSessionViewCtrl* ctrl = chats_->createSessionViewCtrlBySessionID(c.session, true);
        ASSERT_TRUE(ctrl);
        run(0.2);
        auto view = ns::make<KLSayHiChatView>(ns::Rect{0, 0, 480, 100}, c.session, "x");
        view->setupSubviews();
        // Creating the controller and the view may already have reached the core, so the record
        // starts empty at the click.
        core().recorder().clear();
        view->sayHiButton()->performClick(nullptr);
        run(0.2);
        std::vector<std::string> addons;
        for (const std::string& call : sent("SendAddonMessage"))
            addons.push_back(call);
        // The sizes must agree before the loop below uses one index for both lists, so a mismatch
        // stops the test here.
        ASSERT_EQ(addons.size(), c.addons.size());
        for (size_t i = 0; i < addons.size(); ++i)
            EXPECT_NE(addons[i].find(c.addons[i]), std::string::npos) << addons[i];
        const std::vector<std::string> messages = sent("SendMessage");
        // Both kinds of chat send exactly one ordinary message with the bare greeting. For the bot
        // it comes in addition to the add-on call.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("\"Hi\""), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.session), std::string::npos) << messages[0];
        view->cleanUp();
    }
}

// --- Welcomes and the tip manager -------------------------------------------------------

TEST_F(SessionPlaceholderViewsTest, TheManagerMakesTheViewOfItsTypeOnly)
{
    struct Case {
        uint64_t type;
        const char* className; // nullptr: none
    };
    // Types 1 to 3 each have a view. 0 and 4 lie just outside that range and must give none,
    // without an error.
    const std::vector<Case> cases = {
        {0, nullptr}, {1, "KLMyNoteWelcomeView"}, {2, "KLStarWelcomeView"}, {3, "KLSayHiChatView"}, {4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto tips = ns::make<KLTipViewMgr>(ns::Rect{0, 0, 480, 300}, c.type, kPeer, "Ann Lee");
        EXPECT_EQ(tips->tipView() ? tips->tipView()->className() : "none", c.className ? c.className : "none");
        // The manager answers true only for its own type, and only if it made a view: one built
        // with type 0 answers false even when asked about 0.
        for (uint64_t asked = 0; asked <= 4; ++asked)
            EXPECT_EQ(tips->showType(asked), c.className && asked == c.type) << asked;
        // Updating and cleaning up are also run for the types without a view, so both have to cope
        // with there being none.
        tips->updateUI();
        tips->cleanUp();
        EXPECT_FALSE(tips->tipView());
    }
}

TEST_F(SessionPlaceholderViewsTest, TheWelcomesAreLaidOutAsGivenWithRealTextsAndPicture)
{
    auto notes = ns::make<KLMyNoteWelcomeView>(ns::Rect{0, 0, 480, 300});
    notes->setupSubviews();
    ASSERT_TRUE(notes->imageView() && notes->imageView()->image());
    const ns::Size image = notes->imageView()->image()->size();
    EXPECT_GT(image.width, 0);
    // The frame is derived from the picture's own size, so replacing the picture does not break
    // the test: centred across 480, with its origin at y 10.
    EXPECT_EQ(notes->imageView()->frame(), (ns::Rect{(480 - image.width) / 2, 10, image.width, image.height}));
    // The labels are placed from the picture's height. A picture 100 high spans 10 to 110, the
    // title then 114 to 144 and the detail 150 to 180. The width is the view's 480 less 8.
    EXPECT_EQ(notes->titleLabel()->frame(), (ns::Rect{0, image.height + 14, 472, 30}));
    EXPECT_EQ(notes->detailLabel()->frame(), (ns::Rect{0, image.height + 50, 472, 30}));
    EXPECT_EQ(notes->titleLabel()->stringValue(), "This is your space");
    EXPECT_EQ(notes->titleLabel()->font()->pointSize(), 18);
    // The weights are compared with each other, so the title only has to be bolder than the
    // detail.
    EXPECT_GT(notes->titleLabel()->font()->weight(), notes->detailLabel()->font()->weight());
    EXPECT_EQ(notes->titleLabel()->textColor()->hexString(), ns::Color::fromHex(0x232333)->hexString());
    EXPECT_EQ(notes->detailLabel()->textColor()->hexString(), ns::Color::fromHex(0x39394D)->hexString());
    EXPECT_EQ(notes->detailLabel()->font()->pointSize(), 13);

    auto starred = ns::make<KLStarWelcomeView>(ns::Rect{0, 0, 480, 300});
    starred->setupSubviews();
    // Without a picture the title starts at 4, and the detail again lies 36 further on, the same
    // step as in the other welcome.
    EXPECT_EQ(starred->titleLabel()->frame(), (ns::Rect{0, 4, 472, 30}));
    EXPECT_EQ(starred->detailLabel()->frame(), (ns::Rect{0, 40, 472, 30}));
    EXPECT_EQ(starred->titleLabel()->stringValue(), "No starred messages");
    EXPECT_EQ(starred->detailLabel()->stringValue(), "Star a message to find it here later.");
    // They follow the width.
    starred->setFrame(ns::Rect{0, 0, 380, 300});
    // The view has lost 100 points of width, so a title still 472 wide would reach past its edge.
    // Only the shrinking is checked, not an exact width.
    EXPECT_LT(starred->titleLabel()->frame().size.width, 472);
}

} // namespace
} // namespace ptuitest
