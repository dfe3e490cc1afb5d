// The join dialog as the UI manager shows it: the ID check, the meetings
// joined lately, the remembered name and the choices, and what Join and
// Cancel hand to the meeting core and the meeting module.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLJoinMeetingNumberTextField.h"
#include "home/KLJoinMeetingViewController.h"
#include "login/KLProfileMenuController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/AttributedString.h"
#include "ns/Bundle.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Json.h"
#include "ns/Locale.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/ProcessInfo.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/String.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ptuitest {
namespace {

// Plays the meeting module on the bridge. It keeps the type and subtype of each event in arrival
// order and drops the payload, so a test can compare the whole sequence, and it answers a value
// query with an empty value.
class JoinMeetingModule : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    void eventChangedWithType(int type, int subType, const ns::Value&) override { events.emplace_back(type, subType); }
    ns::Value getEventValueForType(int, int) override { return {}; }
    std::vector<std::pair<int, int>> events;
};

// Puts a fresh meeting module on the shared bridge for the length of one test. The base fixture is
// set up first and torn down last, so the bridge is used only while the rest of the test
// application stands.
class JoinMeetingViewTest : public MeetingTest {
protected:
    static constexpr const char* kConf = "IRnxConfMgrAPI";

    void SetUp() override
    {
        MeetingTest::SetUp();
        meeting_ = ns::make<JoinMeetingModule>();
        // The bridge is a shared instance that outlives the fixture, so what is set here has to be
        // taken off again in TearDown.
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting_);
    }
    void TearDown() override
    {
        // Taken off before the module is released and before the base tears down, so the next test
        // does not start with this one's module.
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(nullptr);
        meeting_.reset();
        MeetingTest::TearDown();
    }
    // Asks the UI manager anew on each call, so no test holds a controller pointer across a
    // teardown.
    KLJoinMeetingViewController* join() { return KLPTUIMgr::UIMgr()->joinMeetingViewController(); }
    // Opens the dialog through the manager and checks that its view landed in a window. A fatal
    // assertion in a helper ends the helper alone; the calling test goes on.
    void show()
    {
        KLPTUIMgr::UIMgr()->showJoinMeeting();
        ASSERT_NE(join()->view()->window(), nullptr);
    }
    // The calls recorded for one slot since the recorder was last cleared. Tests that count the
    // effect of one action therefore clear the recorder right before it.
    std::vector<simcore::RecordedCall> conf(int slot) { return callsTo(kConf, 0, slot); }

    ns::Ref<JoinMeetingModule> meeting_;
};

// Needs no fixture: both functions are static and work on text alone.
TEST(KLJoinMeetingIdCheckTest, NumbersNeedNineDigitsAndLinkNamesFiveToForty)
{
    // The limits from both sides: 8 digits fail and 9 pass, 4 letters fail and 5 pass, 40 letters
    // pass and 41 fail. Separators do not count towards the length, so "123 456 789" is nine
    // digits and "a b c d e" is a name of five letters.
    const std::pair<std::string, bool> cases[] = {
        {"", false},           {"   ", false},          {"12345678", false},
        {"123456789", true},   {"123 456 789", true},   {"123-456-789", true},
        {"abcd", false},       {"abcde", true},         {std::string(40, 'a'), true},
        {std::string(41, 'a'), false},                  {"a b c d e", true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(KLJoinMeetingViewController::isKeloIDValid(text), valid) << text;
    // Hyphens are dropped from a number but kept in a link name, where they are part of the name;
    // spaces go in both.
    EXPECT_EQ(KLJoinMeetingViewController::joinIDFromText("123-456-789"), "123456789");
    EXPECT_EQ(KLJoinMeetingViewController::joinIDFromText("my room-1 x"), "myroom-1x");
}

TEST_F(JoinMeetingViewTest, HistoryIsDeduplicatedFormattedAndNamed)
{
    signIn();
    // Five entries leave three. The second repeats the number of the first and the third has no
    // ID. The first occurrence wins together with its empty topic, so "Dup" must not show up in
    // the list.
    core().confApp().joinHistory() = {{"845123456", ""}, {"845123456", "Dup"}, {"", "Skipped"},
                                      {"ann.room", ""}, {"81234567890", "Design review"}};
    show();
    const auto& entries = join()->historyMeetingListArray();
    for (const auto& entry : entries)
        SCOPED_TRACE(entry.meetingID + " / " + entry.meetingTopic);
    std::string listed;
    for (const auto& entry : entries)
        listed += "[" + entry.meetingID + "|" + entry.meetingTopic + "]";
    // Fatal because the entries are indexed below; the message lists what was found instead.
    ASSERT_EQ(entries.size(), 3u) << listed;
    // Nine digits are grouped 3-3-3; the eleven digits of the last entry are grouped 3-4-4.
    EXPECT_EQ(entries[0].meetingID, "845-123-456");
    // A number without a topic gets the localized default title. It is checked against the lookup
    // and against the literal, so a missing translation that merely returns the key would fail.
    EXPECT_EQ(entries[0].meetingTopic, KXBundleHelper::localizedString("Kelo Meeting"));
    EXPECT_EQ(entries[0].meetingTopic, "Corvane Meeting");
    EXPECT_EQ(entries[1].meetingID, "ann.room");
    // The default title is for numbers; a link name without a topic keeps an empty one.
    EXPECT_EQ(entries[1].meetingTopic, "");
    EXPECT_EQ(entries[2].meetingID, "812-3456-7890");
    EXPECT_FALSE(join()->historyMeetingListButton()->isHidden());

    // A pick fills the ID; Clear History empties the list.
    auto previous = ns::ModalResponder::set(ns::ModalResponder::always(ns::ModalResponder::kNoItem));
    // The responder answers the menu with no item, so the click builds the menu and comes back
    // without a pick. The previous responder is put back at once to keep the change out of later
    // steps.
    join()->onHistoryMeetingListButtonClicked();
    ns::ModalResponder::set(previous);
    ASSERT_NE(join()->historyListMenu(), nullptr);
    // Three meetings and the Clear History item.
    EXPECT_EQ(join()->historyListMenu()->numberOfItems(), 4);
    // Index 1 is the second meeting left after deduplication, so menu positions follow the
    // filtered list and not the core's.
    join()->onMenuAction(join()->historyListMenu()->itemAtIndex(1));
    EXPECT_EQ(join()->meetingIdTextField()->stringValue(), "ann.room");
    join()->onCleanHistory();
    // The recorder was not cleared in this test, so this also says that nothing before the
    // clearing touched the slot.
    EXPECT_EQ(conf(227).size(), 1u);
    // The menu object remains after clearing; it is the list behind it that is empty, and the
    // button hides because there is nothing left to offer.
    EXPECT_TRUE(join()->historyListMenu() && join()->historyMeetingListArray().empty());
    EXPECT_TRUE(join()->historyMeetingListButton()->isHidden());
}

TEST_F(JoinMeetingViewTest, TheCoreKeepsTheLatestJoinsAndTheMenuShowsTenOfThem)
{
    signIn();
    // Twelve joins, the first again last: newest first, at most ten kept.
    for (int i = 1; i <= 11; ++i)
        core().confApp().JoinMeetingByID(1, std::to_string(845123400 + i), 0, 0);
    // After eleven joins with ten kept, 845123401 has fallen out and 845123402 is the oldest
    // entry. It gets a topic here so the next join can show that the topic moves along with the
    // entry.
    core().confApp().joinHistory().back().second = "Standup";
    // Joining a number that is already listed moves its entry to the front instead of adding one.
    // The size stays ten and 845123403 becomes the oldest.
    core().confApp().JoinMeetingByID(1, "845123402", 0, 0);
    const auto& history = core().confApp().joinHistory();
    ASSERT_EQ(history.size(), simcore::SimRnxConfMgrAPI::kJoinHistoryLimit);
    EXPECT_EQ(history.front(), (std::pair<std::string, std::string>{"845123402", "Standup"}));
    EXPECT_EQ(history[1].first, "845123411");
    EXPECT_EQ(history.back().first, "845123403");

    // Eleven meetings in the core's list: the drop-down shows ten and Clear.
    core().confApp().joinHistory().emplace_back("845123499", "");
    // Shown after the extra entry was put straight into the list, past the limit that joining
    // keeps, because the dialog has to find all eleven when it opens.
    show();
    // The controller holds the full list; the cut to ten is made when the menu is built.
    EXPECT_EQ(join()->historyMeetingListArray().size(), 11u);
    auto previous = ns::ModalResponder::set(ns::ModalResponder::always(ns::ModalResponder::kNoItem));
    join()->onHistoryMeetingListButtonClicked();
    ns::ModalResponder::set(previous);
    ASSERT_NE(join()->historyListMenu(), nullptr);
    EXPECT_EQ(join()->historyListMenu()->numberOfItems(), KLJoinMeetingViewController::kHistoryMenuMaxCount + 1);
    // A meeting with a topic is titled by the topic, and the newest join comes first.
    EXPECT_EQ(join()->historyListMenu()->itemAtIndex(0)->title(), "Standup");
}

TEST_F(JoinMeetingViewTest, JoinHandsTheDigitsNameAndChoicesToTheMeetingCore)
{
    signIn();
    show();
    // Typed with hyphens on purpose: the core must receive the bare digits, as joinIDFromText
    // gives them.
    join()->meetingIdTextField()->setStringValue("845-123-456");
    join()->screenNameTextField()->setStringValue("  Ann  ");
    // The texts were set from code, so the button state is refreshed by hand. The assertion after
    // it separates a refused input from a join that goes wrong.
    join()->updateJoinButtonStatus();
    ASSERT_TRUE(join()->joinButton()->isEnabled());
    join()->notJoinAudioCheckBox()->setState(1);
    // Opening the dialog talks to the core and may raise events too. Both records are emptied so
    // that what follows belongs to the click alone.
    core().recorder().clear();
    meeting_->events.clear();
    join()->joinButton()->performClick();
    // Slot 110 is the join, 113 sets the name for the meeting and 118 stores the remembered name.
    ASSERT_EQ(conf(110).size(), 1u);
    EXPECT_EQ(conf(110)[0].arguments[1].toString(), "845123456");
    // The ticked audio box arrives as 1 in argument 2, while argument 3 stays 0; swapped choices
    // would fail here.
    EXPECT_EQ(conf(110)[0].arguments[2].toInt64(), 1);
    EXPECT_EQ(conf(110)[0].arguments[3].toInt64(), 0);
    ASSERT_EQ(conf(113).size(), 1u);
    // The spaces around the typed name are trimmed before it is handed over.
    EXPECT_EQ(conf(113)[0].arguments[1].toString(), "Ann");
    // Signed in: the box is hidden and the name is remembered.
    EXPECT_EQ(conf(118).size(), 1u);
    // A join closes the dialog without telling the meeting module, unlike Cancel, which sends an
    // event.
    EXPECT_EQ(join()->view()->window(), nullptr);
    EXPECT_TRUE(meeting_->events.empty());
}

TEST_F(JoinMeetingViewTest, AJoinBlockingTextHoldsTheJoinButTheNameIsStillSet)
{
    signIn();
    // Makes this slot answer with a text that is not empty, which is what holds the join back. It
    // is set before the dialog opens, so the answer is in place throughout.
    core().setAnswer("IRnxConfContext", 0, 38, ns::Value("waiting"));
    show();
    join()->meetingIdTextField()->setStringValue("845123456");
    join()->screenNameTextField()->setStringValue("Ann");
    join()->updateJoinButtonStatus();
    core().recorder().clear();
    // Called directly instead of through the button, so the result does not depend on whether the
    // button is enabled.
    join()->onJoinConference();
    EXPECT_TRUE(conf(110).empty());
    // The name is set whether or not the join goes through, so the order or condition of the two
    // calls cannot be changed freely.
    EXPECT_EQ(conf(113).size(), 1u);
}

TEST_F(JoinMeetingViewTest, ANameOfSpacesKeepsJoinDisabledAndCancelTellsTheMeetingModule)
{
    signIn();
    show();
    join()->meetingIdTextField()->setStringValue("845123456");
    // The ID is valid, so the name alone decides: three spaces trim down to nothing and count as
    // no name.
    join()->screenNameTextField()->setStringValue("   ");
    join()->updateJoinButtonStatus();
    EXPECT_FALSE(join()->joinButton()->isEnabled());
    // Emptied first so that the comparison below proves Cancel sends exactly one event, of type 3
    // and subtype 11.
    meeting_->events.clear();
    join()->cancelButton()->performClick();
    EXPECT_EQ(join()->view()->window(), nullptr);
    EXPECT_EQ(meeting_->events, (std::vector<std::pair<int, int>>{{3, 11}}));
}

TEST_F(JoinMeetingViewTest, SignedOutTheRememberBoxShowsAndUntickingForgetsTheName)
{
    signIn();
    show();
    EXPECT_TRUE(join()->rememberNameCheckBox()->isHidden());
    // With the box hidden the audio row takes up its space: the offset is -18 here and 16 once the
    // box shows, 34 points apart.
    EXPECT_EQ(join()->audioTopLayout(), -18);
    // As a signed-out user sees it.
    KLPTUIMgr::UIMgr()->setIsLogin(false);
    // Changing the login flag is followed by an explicit refresh, which re-reads the flag and lays
    // out the dialog again.
    join()->updateUI();
    EXPECT_FALSE(join()->rememberNameCheckBox()->isHidden());
    EXPECT_EQ(join()->audioTopLayout(), 16);
    core().recorder().clear();
    // The box starts ticked, so one click unticks it, and the stored name is overwritten at that
    // moment and not at the next join.
    join()->rememberNameCheckBox()->performClick();
    ASSERT_EQ(conf(118).size(), 1u);
    // Nothing of the user's is stored in place of the name.
    EXPECT_EQ(conf(118)[0].arguments[0].toString(), "");
    join()->meetingIdTextField()->setStringValue("845123456");
    join()->screenNameTextField()->setStringValue("Ann");
    join()->updateJoinButtonStatus();
    core().recorder().clear();
    join()->onJoinConference();
    // The name still goes to this meeting; with the box unticked it is just not stored for the
    // next one.
    EXPECT_EQ(conf(113).size(), 1u);
    EXPECT_TRUE(conf(118).empty());
    // Puts back the box and the login flag this test changed. The flag sits in the shared UI
    // manager and would otherwise reach the teardown altered.
    join()->rememberNameCheckBox()->setState(1);
    KLPTUIMgr::UIMgr()->setIsLogin(true);
}

// The notice under Join in a language of the test's own: the repository's
// resources with one more string table, chosen as the user's language.
class JoinTermsNoticeTest : public JoinMeetingViewTest {
protected:
    // Undoes useTranslation before the base teardown. It also runs for tests that never called it
    // and is called by hand between translation cases, so it must cope with no directory and with
    // one that is already gone.
    void TearDown() override
    {
        ns::Locale::setPreferredLanguages(std::nullopt);
        ::unsetenv("CORVANE_RESOURCES_DIR");
        // Comes after the variable is unset, so the bundle finds the repository's resources again
        // and not the temporary ones.
        ns::Bundle::resetForTesting();
        if (!resources_.empty()) {
            std::error_code ec;
            // Removes the symbolic links themselves and does not follow them, so the repository's
            // files stay. The error_code overload keeps a failed removal from throwing out of the
            // teardown.
            std::filesystem::remove_all(resources_, ec);
        }
        JoinMeetingViewTest::TearDown();
    }
    // Builds a temporary resource directory with a language "xx" that holds just the three notice
    // strings, then points the bundle and the locale at it. Call it before signing in and showing
    // the dialog, since the texts are looked up from then on.
    void useTranslation(const std::string& notice, const std::string& linkWords, const std::string& leadIn)
    {
        namespace fs = std::filesystem;
        // mkdtemp replaces the six X in place, so it needs a writable buffer; afterwards the
        // pattern is the real path.
        std::string pattern = (fs::temp_directory_path() / "join-terms-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        resources_ = pattern;
        const fs::path source = ns::Bundle::buildResourcesDir();
        fs::create_symlink(source / "Info.json", resources_ / "Info.json");
        fs::create_directory_symlink(source / "images", resources_ / "images");
        // "strings" is a real directory and not a link, because writing "xx" through a link would
        // put it into the repository's tree.
        fs::create_directories(resources_ / "strings" / "xx");
        fs::create_directory_symlink(source / "strings" / "en", resources_ / "strings" / "en");
        ns::Dict table{{kJoinTermsNoticeKey, ns::Value(notice)},
                       {kJoinTermsLinkWordsKey, ns::Value(linkWords)},
                       {kJoinTermsLeadInKey, ns::Value(leadIn)}};
        std::string json;
        ASSERT_TRUE(ns::json::write(ns::Value(table), json));
        // The temporary stream is closed at the end of this statement, so the table is complete on
        // disk before the bundle is reset.
        std::ofstream(resources_ / "strings" / "xx" / "Localizable.json") << json;
        ::setenv("CORVANE_RESOURCES_DIR", resources_.c_str(), 1);
        ns::Bundle::resetForTesting();
        ns::Locale::setPreferredLanguages(std::vector<std::string>{"xx"});
    }
    ns::TextField* notice() { return join()->termsTextField(); }
    ns::Ref<ns::AttributedString> noticeText() { return notice()->attributedStringValue(); }
    // The linked range and its address; {NotFound, 0} and nil without a link.
    std::pair<ns::Range, ns::Value> link()
    {
        // Walks the text unit by unit and returns the first run that carries a link. The run comes
        // from the attribute lookup, so it covers the whole linked stretch and not just the unit
        // that was asked.
        auto text = noticeText();
        for (size_t i = 0; i < text->length(); ++i) {
            ns::Range run;
            ns::Value value = text->attributeAt(ns::LinkAttributeName, i, &run);
            if (!value.isNil())
                return {run, value};
        }
        return {ns::Range{ns::NotFound, 0}, ns::Value()};
    }

    // Empty until useTranslation has made a directory; TearDown takes that as nothing to remove.
    std::filesystem::path resources_;
};

TEST_F(JoinTermsNoticeTest, TheNoticeSitsCentredUnderJoinAndLinksTheTermsPage)
{
    signIn();
    show();
    ns::TextField* field = notice();
    ASSERT_NE(field, nullptr);
    const std::string expected = "Join meetings indicates you have read and accpet this \n<Terms of Service>";
    EXPECT_EQ(field->stringValue(), expected);
    const std::string terms = KLProfileMenuController::termsOfServiceURL();
    ASSERT_FALSE(terms.empty());
    const auto [range, url] = link();
    EXPECT_EQ(url, ns::Value(terms));
    // Ranges count UTF-16 units, not bytes, so the expected position is the UTF-16 length of the
    // lead-in with its line break.
    EXPECT_EQ(range.location, ns::str::utf16Length("Join meetings indicates you have read and accpet this \n"));
    EXPECT_EQ(range.length, ns::str::utf16Length("<Terms of Service>"));
    auto text = noticeText();
    const ns::Dict linked = text->attributesAt(range.location);
    EXPECT_EQ(ns::valueFor(linked, ns::ForegroundColorAttributeName),
              ns::Value(ns::Color::deviceRGB(0.28, 0.6, 1.0, 1.0)));
    // The link keeps its blue but drops the usual underline, both as a style and as a colour.
    EXPECT_EQ(ns::valueFor(linked, ns::UnderlineStyleAttributeName), ns::Value(ns::UnderlineStyleNone));
    EXPECT_EQ(ns::valueFor(linked, ns::UnderlineColorAttributeName), ns::Value(ns::Color::clear()));
    // Checked in the lead-in and in the link, because adding link attributes must not lose the
    // font or the centring of that stretch.
    for (size_t at : {size_t{0}, range.location}) {
        const ns::Dict attributes = text->attributesAt(at);
        EXPECT_EQ(ns::valueFor(attributes, ns::FontAttributeName), ns::Value(ns::Font::systemFont(12)));
        auto paragraph = ns::valueFor(attributes, ns::ParagraphStyleAttributeName).objectAs<ns::ParagraphStyle>();
        ASSERT_NE(paragraph, nullptr);
        EXPECT_EQ(paragraph->alignment, ns::TextAlignment::Center);
        EXPECT_EQ(paragraph->lineBreakMode, ns::LineBreakMode::WordWrapping);
    }
    EXPECT_TRUE(text->attributeAt(ns::LinkAttributeName, 0).isNil()) << "the lead-in is plain text";
    // As in AppKit, links in a label take clicks only if it is selectable and allows text
    // attributes, so these two flags belong to the link as much as its address does.
    EXPECT_TRUE(field->isSelectable());
    EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(field->isBordered());
    EXPECT_TRUE(field->allowsEditingTextAttributes());
    EXPECT_FALSE(field->usesSingleLineMode());
    EXPECT_FALSE(field->translatesAutoresizingMaskIntoConstraints());

    // Join 42 points above the bottom, the notice 5 below it, centred.
    runUntilIdle();
    // Frames are read after the layout has settled. The origin is at the bottom, so the notice's
    // top edge is its y plus its height: 42 - 5 = 37.
    const ns::Rect root = join()->panel()->bounds();
    const ns::Rect joinFrame = join()->joinButton()->frame();
    const ns::Rect noticeFrame = field->frame();
    EXPECT_EQ(joinFrame.origin.y, 42);
    EXPECT_EQ(noticeFrame.origin.y + noticeFrame.size.height, joinFrame.origin.y - 5);
    EXPECT_EQ(noticeFrame.origin.x + noticeFrame.size.width / 2, root.size.width / 2);
    EXPECT_GE(noticeFrame.size.height, 2 * ns::Font::systemFont(12)->lineHeight()) << "two lines";

    // A click on the link words opens the terms page: the first click puts
    // the field editor over the notice, the click on the words opens it.
    ns::Window* window = join()->view()->window();
    // Sends press and release at the same point, given in window coordinates; the callers convert
    // from their own view by passing a null target.
    const auto clickAt = [window](ns::Point point) {
        window->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, point, window));
        window->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, point, window));
    };
    clickAt(field->convertPointToView(ns::Point(2, 2), nullptr));
    ns::TextView* editor = field->currentEditor();
    ASSERT_NE(editor, nullptr);
    // The range found in the notice is valid in the editor too, as it shows the same text.
    // Clicking the middle of the rectangle avoids its edges.
    const ns::Rect words = editor->boundingRectForRange(range);
    clickAt(editor->convertPointToView(ns::Point(words.origin.x + words.size.width / 2, words.origin.y + words.size.height / 2), nullptr));
    auto recording = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(recording, nullptr);
    // Exactly one address, so the first click, which just brought up the editor, opened nothing.
    EXPECT_EQ(recording->openedURLs(), std::vector<std::string>{terms});
}

TEST_F(JoinTermsNoticeTest, TranslationsLinkTheirOwnLinkWordsOrNothing)
{
    struct Case {
        const char* name;
        std::string notice, linkWords, leadIn;
        std::string linked;  // empty: no link
    };
    // The first case has text after the link words: the link is 21 units at 26 and must stop
    // before " gelesen". In the second the notice is 30 units long and the lead-in 66, so the
    // position has to come from finding the words, at 18. In the third the words do not occur and
    // nothing is linked.
    const Case cases[] = {
        {"normal", "Wer teilnimmt, hat diese \n<Nutzungsbedingungen> gelesen", "<Nutzungsbedingungen>",
         "Wer teilnimmt, hat diese \n", "<Nutzungsbedingungen>"},
        // The lead-in is longer than the whole notice and no prefix of it:
        // counting from its length would link past the end.
        {"shorter", "Vous acceptez les\n<Conditions>", "<Conditions>",
         "En rejoignant une r\u00e9union, vous indiquez avoir lu et accept\u00e9 les \n", "<Conditions>"},
        {"without the link words", "Joining means you accept our terms.", "<Terms of Service>",
         "Joining means you accept ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede the sign-in and the dialog, which read the strings of the language chosen
        // here.
        useTranslation(c.notice, c.linkWords, c.leadIn);
        signIn();
        KLPTUIMgr::UIMgr()->showJoinMeeting();
        ASSERT_NE(notice(), nullptr);
        EXPECT_EQ(notice()->stringValue(), c.notice);
        const auto [range, url] = link();
        if (c.linked.empty()) {
            EXPECT_EQ(range.location, ns::NotFound);
            EXPECT_TRUE(url.isNil());
        } else {
            ASSERT_NE(range.location, ns::NotFound);
            EXPECT_EQ(range.location, ns::str::rangeOf(c.notice, c.linked).location);
            EXPECT_EQ(range.length, ns::str::utf16Length(c.linked));
        }
        // Gives each case a new application, as the notice is built with the strings of its time.
        // The last SetUp is matched by the framework's own TearDown, and so is a case that leaves
        // early through a fatal assertion.
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace ptuitest
