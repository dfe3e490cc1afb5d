// The quick search drop-down as a person meets it: typing into the header
// search field (registered with the search manager) over the signed-in
// module and the simulated core lists the message entry, at most seven
// hits, the more-hits entry and the file entry in a window sized to them;
// the arrows walk the selectable lines with wrap, the pointer highlights
// and chooses, Escape closes; directory hits merge in keeping the
// highlighted contact; recent searches list and delete; the window stays
// on screen, above the main window once it had to go there.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "frame/KLPTUIMgr.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "search/KLPTSearchField.h"
#include "search/KLPTSearchMenuViewController.h"
#include "search/KLPTSearchMenuWindow.h"
#include "search/KLPTSearchWindowController.h"
#include "search/KLRecentSearchItem.h"
#include "search/KLSearchManager.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLSpeecher.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "simcore/SimChat.h"

#include <set>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Row = KLPTSearchMenuViewController;
using Controller = KLPTSearchWindowController;
namespace key = ns::KeyCode;

// Puts a search field into a plain window and registers it with the shared search manager, so the
// keys sent by press and type reach the field as first responder and end in the drop-down the
// manager hands out. The static helpers then read that drop-down's rows, frames and highlight,
// looking it up again at each call. Contacts and messenger switches are fired into the simulated
// core before the typing that should find them.
class SearchDropDownTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // The spoken strings are kept statically and the tests look at the last one, so each test
        // starts and ends with an empty record.
        KLSpeecher::resetForTesting();
        // The pointer away from where the menu opens.
        ns::Application::shared().moveMouseTo(ns::Point(5, 5));
        // Borderless, so the content view fills the window and the field at (500, 460) lands at
        // (700, 760) on screen. The menu's top edge then belongs at 750.
        window_ = ns::make<ns::Window>(ns::Rect(200, 300, 800, 500), ns::WindowStyleMask::Borderless);
        field_ = ns::make<KLPTSearchField>(ns::Rect(500, 460, 200, 24));
        window_->contentView()->addSubview(field_);
        window_->makeKeyAndOrderFront();
        manager()->setTrustSearchField(field_.get());
        // A fatal failure here skips the test body, which could not work without the keyboard in
        // the field. TearDown still runs.
        ASSERT_TRUE(window_->makeFirstResponder(field_.get()));
    }
    void TearDown() override
    {
        // The drop-down is closed and the field unregistered while the window still exists, so the
        // manager does not carry this test's field into the next one.
        if (KLSearchManager* search = manager()) {
            search->closeSimpleSearchWindow();
            search->setTrustSearchField(nullptr);
        }
        window_->close();
        KLSpeecher::resetForTesting();
        NewCommonAPITest::TearDown();
    }
    static KLSearchManager* manager() { return KLSearchManager::sharedManager(); }
    static Controller* dropDown() { return manager()->simpleSearchWindowController(); }
    static bool shown() { return manager()->isSimpleSearchWindowVisible(); }
    // Sends both halves of a key stroke straight to the window. It does not turn the run loop, so
    // whatever a test checks right after a press has to happen within the event itself.
    void press(uint16_t code, std::string characters = {})
    {
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window_.get(), 0));
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window_.get(), 0));
    }
    // Every character travels with key code 0, so only the character string carries the text. Text
    // is added to what the field already holds: "an" and then "zz" searches for "anzz". One event
    // is sent per byte, so keep to ASCII. The short run lets queued work finish.
    void type(const std::string& text)
    {
        for (char c : text)
            press(0, std::string(1, c));
        ns::RunLoop::main().runFor(0.01);
    }
    // contacts(2, "Annie") makes c0@x named "Annie 0" and c1@x named "Annie 1". Calling it again
    // with the same prefix sets the same ids again, so a test that needs separate contacts passes
    // another prefix.
    void contacts(int count, const std::string& name, const std::string& prefix = "c")
    {
        for (int i = 0; i < count; ++i)
            fire("im-set", {"buddy", prefix + std::to_string(i) + "@x", "name=" + name + " " + std::to_string(i)});
    }
    static std::vector<std::string> jids()
    {
        std::vector<std::string> out;
        for (const auto& row : dropDown()->viewControllers())
            out.push_back(row->jid());
        return out;
    }
    // Gives the index of the first selected row, or -1 when none is. The index counts every line,
    // including headings and the message entry.
    static long highlighted()
    {
        const auto& rows = dropDown()->viewControllers();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->isSelected())
                return long(i);
        return -1;
    }
    // The rows' y grows downwards: the first row starts at 8 and later ones have larger values.
    // Window frames are in screen coordinates, where y grows upwards.
    static ns::Rect frameOf(size_t row) { return dropDown()->viewControllers().at(row)->view()->frame(); }

    ns::Ref<ns::Window> window_;
    ns::Ref<KLPTSearchField> field_;
};

TEST_F(SearchDropDownTest, TypingListsAtMostSevenHitsBetweenTheMessageAndFileEntries)
{
    struct Case {
        int contacts;
        bool contents;
        size_t rows;
        const char* more;
        const char* key;
    };
    // The row count is the message entry, up to seven hits, the more-hits entry past seven and the
    // file entry with contents on. Ten contacts give 1 + 7 + 1 + 1 = 10 rows and "3 more", or 9
    // without contents. Contacts stay from case to case, so each count has its own key; the two
    // cases with ten share "kc" because they describe the same ten contacts.
    for (const Case& c : {Case{7, true, 9, nullptr, "ka"}, Case{8, true, 10, "1 more in the directory", "kb"},
                          Case{10, true, 10, "3 more in the directory", "kc"},
                          Case{10, false, 9, "3 more in the directory", "kc"}, Case{1, true, 3, nullptr, "kd"}}) {
        SCOPED_TRACE(std::to_string(c.contacts) + (c.contents ? " with contents" : " without contents"));
        fire("im-set", {"messenger", c.contents ? "contents=1" : "contents=0"});
        contacts(c.contacts, std::string(c.key) + "x", c.key);
        // Typing appends, so the key of the case before has to go first.
        field_->setStringValue("");
        type(c.key);
        ASSERT_TRUE(shown());
        EXPECT_EQ(dropDown()->searchType(), 1u);
        const auto& rows = dropDown()->viewControllers();
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.front()->jid(), Controller::kMessageJid);
        EXPECT_EQ(rows.front()->titleTextField()->stringValue(), std::string("Search messages for ") + c.key);
        EXPECT_EQ(frameOf(0), ns::Rect(0, 8, 300, 40));
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->menuIndex, long(i + 1));
        const size_t hits = std::min<size_t>(size_t(c.contacts), 7);
        for (size_t i = 1; i <= hits; ++i)
            EXPECT_EQ(rows[i]->itemType(), Row::kContact) << i;
        // Follows the lower edge of the last row checked so far. The file entry's position and the
        // window height are both worked out from it.
        double bottom = ns::maxY(frameOf(hits));
        if (c.more) {
            EXPECT_EQ(rows[hits + 1]->jid(), Controller::kDirectoryJid);
            EXPECT_EQ(rows[hits + 1]->titleTextField()->stringValue(), c.more);
            bottom = ns::maxY(frameOf(hits + 1));
        }
        bool separator = false;
        for (const auto& view : dropDown()->window()->contentView()->subviews())
            separator = separator || dynamic_cast<KLLine*>(view.get());
        // The line sets the file entry apart from what is above it, so it is expected only with
        // contents on. Each such case here has three rows or more.
        EXPECT_EQ(separator, c.contents && rows.size() > 2);
        if (c.contents) {
            EXPECT_EQ(rows.back()->jid(), Controller::kFilesJid);
            EXPECT_EQ(rows.back()->titleTextField()->stringValue(), std::string("Search files for ") + c.key);
            // The separator takes 10 points between the file entry and the row above it.
            EXPECT_EQ(frameOf(rows.size() - 1).origin.y, bottom + (rows.size() > 2 ? 10 : 0));
            bottom = ns::maxY(frameOf(rows.size() - 1));
        }
        // The 8 points above the first row are already part of bottom, so only the 8 below the
        // last row are added.
        EXPECT_EQ(dropDown()->window()->frame().size.height, 8 + bottom);
        EXPECT_EQ(highlighted(), 0);
        // A window under the field, its top edge 10 points below the field's.
        const ns::Rect fieldOnScreen = field_->convertRectToScreen(field_->bounds());
        EXPECT_EQ(dropDown()->window()->frame().origin.x, fieldOnScreen.origin.x);
        EXPECT_EQ(ns::maxY(dropDown()->window()->frame()), fieldOnScreen.origin.y - 10);
        EXPECT_EQ(dropDown()->window()->parentWindow(), window_.get());
        // Closed so that the next case opens the menu afresh and does not just update the one on
        // screen.
        manager()->closeSimpleSearchWindow();
    }
}

TEST_F(SearchDropDownTest, WithMessageAndFileSearchDisabledOnlyHitsShowAndNoHitClosesTheMenu)
{
    contacts(2, "Annie");
    fire("im-set", {"messenger", "e2e-option=2"});
    // Makes sure the switch took effect; otherwise the missing message and file entries below
    // would prove nothing.
    ASSERT_TRUE(KLNewCommonAPI::searchMessageFileDisable());
    type("an");
    ASSERT_TRUE(shown());
    EXPECT_EQ(jids(), (std::vector<std::string>{"c0@x", "c1@x"}));
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(frameOf(0).origin.y, 8);
    // The field now holds "anzz", which matches nobody. With no message or file entry to fall back
    // on, the list is empty and the menu closes.
    type("zz");
    EXPECT_FALSE(shown());
    EXPECT_TRUE(dropDown()->currentSearchResultData().empty());
}

TEST_F(SearchDropDownTest, ArrowsWalkTheSelectableLinesWithWrapAndEscapeCloses)
{
    fire("im-set", {"messenger", "contents=1"});
    contacts(2, "Annie");
    type("an");
    ASSERT_EQ(dropDown()->viewControllers().size(), 4u);
    EXPECT_EQ(highlighted(), 0);
    // The four lines are the message entry, two contacts and the file entry. From 0 the fourth
    // Down passes the end and returns to 0, and the Up after the loop goes from 0 back to 3.
    for (long expected : {1, 2, 3, 0}) {
        press(key::DownArrow);
        EXPECT_EQ(highlighted(), expected);
    }
    press(key::UpArrow);
    EXPECT_EQ(highlighted(), 3);
    EXPECT_EQ(dropDown()->selectedInfo().at(Controller::kAdvancedSearchTypeKey).toInt64(), 2);
    EXPECT_EQ(dropDown()->viewControllers()[3]->view()->dumpSummary(), "selected=yes");
    EXPECT_EQ(dropDown()->viewControllers()[0]->view()->dumpSummary(), "selected=no");
    // Spoken as "X of M" for each highlight.
    EXPECT_NE(KLSpeecher::spokenStrings().back().find("menu item, 4 of 4"), std::string::npos);

    // Escape closes only the menu: the text stays in the field, while the search type drops from 1
    // back to 0.
    press(key::Escape);
    EXPECT_FALSE(shown());
    EXPECT_EQ(field_->stringValue(), "an");
    EXPECT_EQ(dropDown()->searchType(), 0u);
}

TEST_F(SearchDropDownTest, TheSelectionDictionaryNamesEachKindOfLine)
{
    fire("im-set", {"messenger", "contents=1"});
    // A group whose name also starts with "An", so that exactly one of the lines has to be marked
    // as a group. Together with the eight contacts it makes nine hits, two more than fit, which
    // brings up the directory entry.
    fire("im-set", {"group", "team@conf", "name=Anchor team", "members=c0@x", "in-group=1"});
    core().messenger().session("team@conf").message("m1").data.localTime = 1700000000000;
    contacts(8, "Annie");
    type("an");
    struct Expected {
        std::string jid;
        bool group, advanced;
        int64_t type;
    };
    std::vector<Expected> seen;
    for (size_t i = 0; i < dropDown()->viewControllers().size(); ++i) {
        dropDown()->setSelectedViewCtrl(dropDown()->viewControllers()[i].get());
        const ns::Dict info = dropDown()->selectedInfo();
        // The six keys are the search type, search key, jid, group flag, advanced flag and
        // advanced type, each read below. A key added to the dictionary has to be added here too.
        ASSERT_EQ(info.size(), 6u);
        EXPECT_EQ(info.at(Controller::kSearchTypeKey).toInt64(), 1);
        EXPECT_EQ(info.at(Controller::kSearchKeyKey).stringValue(), "an");
        seen.push_back({info.at(Controller::kJidKey).stringValue(), info.at(Controller::kIsGroupKey).toBool(),
                        info.at(Controller::kIsAdvancedSearchKey).toBool(),
                        info.at(Controller::kAdvancedSearchTypeKey).toInt64()});
    }
    ASSERT_GE(seen.size(), 10u);
    // Compared with the literal strings and not the constants, because the search manager's tests
    // pass these same strings by hand when they choose an entry.
    EXPECT_EQ(seen.front().jid, "KLmessage");
    EXPECT_EQ(seen.front().type, 1);
    EXPECT_TRUE(seen.front().advanced);
    // The directory entry comes just before the file entry, which is the last line with contents
    // on.
    EXPECT_EQ(seen[seen.size() - 2].jid, "KLdirectory");
    EXPECT_EQ(seen[seen.size() - 2].type, 3);
    EXPECT_EQ(seen.back().jid, "KLFiles");
    EXPECT_EQ(seen.back().type, 2);
    size_t groups = 0;
    for (const auto& s : seen)
        groups += s.group ? 1 : 0;
    EXPECT_EQ(groups, 1u);
    dropDown()->setSelectedViewCtrl(nullptr);
    EXPECT_TRUE(dropDown()->selectedInfo().empty());
}

TEST_F(SearchDropDownTest, DirectoryHitsMergeOnceWithTheCustomEntryAtSixAndTheHighlightKept)
{
    fire("im-set", {"messenger", "contents=1"});
    contacts(3, "Con");
    // listed=0 keeps these six out of the local hits. They come in only through the merge below.
    for (int i = 10; i < 16; ++i)
        fire("im-set", {"buddy", "far" + std::to_string(i) + "@x", "name=Con far " + std::to_string(i), "listed=0"});
    type("con");
    // Copied, because the merge replaces the drop-down's own list and the second merge at the end
    // starts from the local one again. It holds the three contacts and then the custom entry.
    const auto local = dropDown()->currentSearchResultData();
    ASSERT_FALSE(local.empty());
    EXPECT_EQ(local.back()->resultId(), KLSearchModule::kContactRequestSessionID);

    // Highlight the second contact, then the directory answers with it and six more.
    press(key::DownArrow);
    press(key::DownArrow);
    const std::string kept = dropDown()->selectedViewCtrl()->jid();
    ASSERT_EQ(kept, "c1@x");
    // c1@x is already listed locally, so the answer has seven ids but adds only six.
    std::vector<std::string> found = {"c1@x"};
    for (int i = 10; i < 16; ++i)
        found.push_back("far" + std::to_string(i) + "@x");
    dropDown()->appendContactsRemoteSearchResultData(KLSearchModule::getResultItemsByBuddyIds(found, "con"), "con");

    const auto& merged = dropDown()->currentSearchResultData();
    std::set<std::string> ids;
    for (const auto& item : merged)
        EXPECT_TRUE(ids.insert(item->resultId()).second) << item->resultId();
    // Three local contacts, six new ones and the custom entry make ten. With the custom entry at
    // index 6, six contacts come before it and three after.
    EXPECT_EQ(merged.size(), 3u + 6u + 1u);
    EXPECT_EQ(merged.at(6)->resultId(), KLSearchModule::kContactRequestSessionID);
    // Compared by jid, so the check holds even if the rows are built anew by the merge.
    EXPECT_EQ(dropDown()->selectedViewCtrl()->jid(), kept);

    // Too few for index 6: the custom entry goes last.
    const auto few = Controller::mergeRemoteResults(local, KLSearchModule::getResultItemsByBuddyIds({"far10@x"}, "con"),
                                                    "con");
    // Three local contacts and one found make four, so the custom entry lands at index 4. This
    // merge is a static call and leaves the menu on screen alone.
    ASSERT_EQ(few.size(), 5u);
    EXPECT_EQ(few.back()->resultId(), KLSearchModule::kContactRequestSessionID);
}

TEST_F(SearchDropDownTest, RecentSearchesListUnderTheirHeadingAndDeleteUntilNoneIsLeft)
{
    fire("im-set", {"messenger", "contents=0"});
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ASSERT_TRUE(messenger->addRecentSearch("budget", 1));
    // A search of type 2 is one for files, so with contents off it is stored but not listed. That
    // leaves two entries under the heading.
    ASSERT_TRUE(messenger->addRecentSearch("slides", 2));
    ASSERT_TRUE(messenger->addRecentSearch("roadmap", 1));
    // A single blank counts as no search key, so the menu offers the recent searches, with search
    // type 0, instead of hits.
    type(" ");
    ASSERT_TRUE(shown());
    EXPECT_EQ(dropDown()->searchType(), 0u);
    // Files are left out without file contents; nothing is highlighted.
    const auto& rows = dropDown()->viewControllers();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->titleTextField()->stringValue(), "RECENT SEARCHES");
    EXPECT_FALSE(rows[0]->selectable);
    EXPECT_EQ(frameOf(0), ns::Rect(0, 8, 300, 32));
    // Heading and entries are 32 high each, so the rows start at 8, 40 and 72 and end at 104. The
    // lower margin adds 8.
    EXPECT_EQ(frameOf(2), ns::Rect(0, 72, 300, 32));
    EXPECT_EQ(dropDown()->window()->frame().size.height, 8 + 104);
    EXPECT_EQ(highlighted(), -1);
    // One tracking area for each entry and none for the heading, so the pointer cannot highlight
    // the heading either.
    EXPECT_EQ(dropDown()->trackingAreaCount(), 2u);
    EXPECT_NE(KLSpeecher::spokenStrings().back().find("RECENT SEARCHES, 2"), std::string::npos);

    // The heading is never reached by the keys.
    press(key::UpArrow);
    EXPECT_EQ(highlighted(), 2);
    press(key::DownArrow);
    EXPECT_EQ(highlighted(), 1);
    const ns::Dict info = dropDown()->selectedInfo();
    EXPECT_EQ(info.at(Controller::kSearchTypeKey).toInt64(), 0);
    EXPECT_EQ(info.at(Controller::kAdvancedSearchTypeKey).toInt64(), 1);
    // Remembered because the test does not depend on the order of the entries. It only needs to
    // see that the deleted one is gone.
    const std::string first = info.at(Controller::kSearchKeyKey).stringValue();

    // Its delete button takes it away and the list is built again.
    dropDown()->viewControllers()[1]->deleteButton()->performClick(nullptr);
    ASSERT_EQ(dropDown()->viewControllers().size(), 2u);
    EXPECT_NE(dropDown()->viewControllers()[1]->titleTextField()->stringValue(), first);
    // The file search is still stored at this point, but an entry that is not listed does not keep
    // the menu open with only its heading.
    dropDown()->viewControllers()[1]->deleteButton()->performClick(nullptr);
    EXPECT_FALSE(shown());
}

TEST_F(SearchDropDownTest, ThePointerHighlightsClearsOnExitAndChoosesOnRelease)
{
    fire("im-set", {"messenger", "contents=0"});
    contacts(2, "Annie");
    type("an");
    ASSERT_EQ(dropDown()->viewControllers().size(), 3u);
    std::vector<ns::Dict> chosen;
    // The handler only records the choice, so the menu is still there for the exit check below. It
    // refers to a local vector and is therefore taken off again before the test ends.
    dropDown()->selectSearchItem = [&](const ns::Dict& info) { chosen.push_back(info); };
    ns::View* second = dropDown()->viewControllers()[1]->view();
    const ns::Point inSecond = second->convertPointToScreen(ns::Point(150, 20));
    ns::Application::shared().moveMouseTo(inSecond);
    ns::RunLoop::main().runFor(0.01);
    EXPECT_EQ(highlighted(), 1);

    ns::Window* menu = dropDown()->window();
    // Mouse events carry window coordinates, while the pointer is moved in screen coordinates.
    const ns::Point inWindow = menu->convertPointFromScreen(inSecond);
    menu->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, inWindow, menu));
    menu->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, inWindow, menu));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].at(Controller::kJidKey).stringValue(), "c0@x");

    ns::Application::shared().moveMouseTo(ns::Point(5, 5));
    ns::RunLoop::main().runFor(0.01);
    EXPECT_EQ(highlighted(), -1);
    dropDown()->selectSearchItem = nullptr;
}

TEST_F(SearchDropDownTest, TheContactsShownAreSubscribedAndRedrawnWhenTheyChange)
{
    contacts(2, "Annie");
    core().recorder().clear();
    type("an");
    EXPECT_EQ(dropDown()->subscribedJids(), (std::vector<std::string>{"c0@x", "c1@x"}));
    // First the core's data changes, then the update is announced. Row 2 is c1@x, since the
    // message entry takes row 0.
    imSetRefreshed({"buddy", "c1@x", "name=Annie Renamed"});
    KLUserModule::shareInstance()->notifyBuddiesUpdate({"c1@x"});
    EXPECT_EQ(dropDown()->viewControllers()[2]->titleTextField()->stringValue(), "Annie Renamed");
    manager()->closeSimpleSearchWindow();
    EXPECT_TRUE(dropDown()->subscribedJids().empty());
}

TEST_F(SearchDropDownTest, AFrameLeavingTheScreenGoesAboveTheParentAndStaysThereUntilClosed)
{
    const ns::Rect screen(0, 0, 1000, 800);
    const ns::Rect parent(100, 100, 600, 400);
    // The margin of 2 points to be kept at every screen edge and above the parent.
    const KLDistance two = KLMakeEvenDistance(2);
    auto menu = ns::make<Controller>();
    struct Case {
        ns::Rect frame, expected;
        bool flipped;
    };
    // The order matters, because one controller remembers the flip from case to case. At y = 1 the
    // frame is within the 2 point margin, so it moves to the parent's top, 500, plus 2. The third
    // frame would fit where it is but stays above. The last cannot fit a screen 800 high and is
    // returned unchanged.
    for (const Case& c : {
             Case{ns::Rect(100, 300, 300, 200), ns::Rect(100, 300, 300, 200), false},  // inside
             Case{ns::Rect(100, 1, 300, 200), ns::Rect(100, 502, 300, 200), true},     // below: above the parent
             Case{ns::Rect(100, 300, 300, 100), ns::Rect(100, 502, 300, 100), true},   // stays above
             Case{ns::Rect(900, 300, 300, 900), ns::Rect(900, 300, 300, 900), true},   // taller than the screen
         }) {
        EXPECT_EQ(menu->adjustFrame(c.frame, parent, screen, two), c.expected);
        EXPECT_EQ(menu->isFlipped(), c.flipped);
    }
    // Closing the menu is what forgets the flip, so the same controller places the next frames
    // normally again.
    menu->cancelMenu();
    EXPECT_FALSE(menu->isFlipped());
    // Past the right and top edges: pulled in by 2 points.
    EXPECT_EQ(menu->adjustFrame(ns::Rect(800, 700, 300, 200), parent, screen, two), ns::Rect(698, 598, 300, 200));
    EXPECT_FALSE(menu->isFlipped());
    EXPECT_EQ(menu->adjustFrame(ns::Rect(-5, 300, 300, 100), parent, screen, two), ns::Rect(2, 300, 300, 100));
}

TEST_F(SearchDropDownTest, NearTheScreensBottomTheMenuOpensAboveTheMainWindow)
{
    contacts(3, "Annie");
    const ns::Rect visible = ns::Screen::mainScreen()->visibleFrame();
    // The window starts 20 points above the visible bottom and the field sits 100 points up in it,
    // which leaves the menu 110 points once its gap of 10 is taken off. The message entry and
    // three hits need more.
    window_->setFrame(ns::Rect(visible.origin.x + 100, visible.origin.y + 20, 800, 500), true);
    field_->setFrameOrigin(ns::Point(500, 100));
    type("an");
    ASSERT_TRUE(shown());
    EXPECT_TRUE(dropDown()->isFlipped());
    EXPECT_EQ(dropDown()->window()->frame().origin.y, ns::maxY(window_->frame()) + 2);
    // Another key resizes and places the menu again. It has to stay above the window and not jump
    // back under the field.
    type("n");
    EXPECT_EQ(dropDown()->window()->frame().origin.y, ns::maxY(window_->frame()) + 2);
}

} // namespace
} // namespace ptuitest
