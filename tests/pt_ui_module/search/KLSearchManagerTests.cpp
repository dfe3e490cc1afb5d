// The header's search field and the quick search around it, through the
// signed-in module and the simulated core on the virtual clock: the field
// expands and collapses with its animated width, typing searches locally
// at once and the directory 0.2 s after the last key for three characters
// or more, the keyboard table, each kind of entry chosen, and the advanced
// search sliding in beside the main window or shown inside the compressed
// one, with its type switcher.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "contacts/KLUserManager.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/PlatformExtensions.h"
#include "search/KLPTAdvancedSearchField.h"
#include "search/KLPTSearchField.h"
#include "search/KLPTSearchFieldCell.h"
#include "search/KLPTSearchMgr.h"
#include "search/KLPTSearchSegmentedControl.h"
#include "search/KLPTSearchWindow.h"
#include "search/KLPTSearchWindowController.h"
#include "search/KLSearchManager.h"

#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/NSEventMonitoringCenter.h"

#include "ca/TextLayer.h"
#include "ns/AnimationContext.h"
#include "ns/Application.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/LayoutConstraint.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

namespace key = ns::KeyCode;
using Controller = KLPTSearchWindowController;

// Drives the search field in the real main window's header and watches what comes of it: the
// manager's drop-down and advanced search, the calls recorded by the simulated core, the recorded
// animations and the notifications that open a chat. Clicks go through the application and keys
// straight to a window. Animations and delays advance only while a test runs the main run loop, so
// most steps are followed by a short run.
class QuickSearchTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        ns::Application::shared().moveMouseTo(ns::Point(5, 5));
        ASSERT_NE(main(), nullptr);
        main()->makeKeyAndOrderFront();
        ASSERT_NE(field(), nullptr);
        // Drops the changes recorded while the window came up, so that lastChange finds only what
        // the test itself sets off.
        ns::AnimationContext::clearRecordedChanges();
        // opened_ only serves as the observer's identity. The block captures the fixture, so
        // TearDown removes the observer before anything else.
        ns::NotificationCenter::defaultCenter().addObserver(
            &opened_, kIM_OpenChatSession, nullptr, [this](const ns::Notification& n) {
                auto it = n.userInfo().find(kSessionIDKey);
                // A notification without a session id is recorded as an empty string, so it still
                // shows up as an unexpected entry when the lists are compared.
                openedSessions_.push_back(it == n.userInfo().end() ? "" : it->second.toString());
            });
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(&opened_);
        if (KLSearchManager* search = manager()) {
            // Both searches are ended first and the run loop is then given 0.5 s, so that the
            // collapse and the slide out, at most 0.25 s, finish before the module is taken down.
            search->closeAdvanceSearch();
            search->cancelSimpleSearch();
        }
        ns::RunLoop::main().runFor(0.5);
        NewCommonAPITest::TearDown();
    }
    static KLSearchManager* manager() { return KLSearchManager::sharedManager(); }
    static KLMasterWindow* main() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr()->masterWindow(); }
    static KLPTSearchField* field() { return manager()->trustSearchField(); }
    // The field's width is set by this constraint, whose constant is what gets animated. The frame
    // only follows from layout, so the tests check both.
    static ns::LayoutConstraint* widthConstraint()
    {
        return layout_constraint_filter::constraintForAttribute(*field(), long(ns::LayoutAttribute::Width)).get();
    }
    static bool dropDownShown() { return manager()->isSimpleSearchWindowVisible(); }
    // Clicks the middle of a view through the application, the way a real click arrives, so that
    // event monitors get to see it. The pointer is moved there first. Any button other than the
    // left is released as the right one.
    void clickAt(ns::View* view, ns::EventType down = ns::EventType::LeftMouseDown)
    {
        const ns::Rect b = view->bounds();
        const ns::Point p = view->convertPointToScreen(ns::Point(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2));
        ns::Application& app = ns::Application::shared();
        app.moveMouseTo(p);
        app.postMouseEvent(down, p, 0, 1);
        app.postMouseEvent(down == ns::EventType::LeftMouseDown ? ns::EventType::LeftMouseUp : ns::EventType::RightMouseUp,
                           p, 0, 1);
    }
    // The window is a parameter because the advanced search has its own window with its own first
    // responder. Keys for one must not be sent to the other.
    void press(ns::Window* window, uint16_t code, std::string characters = {}, uint64_t modifiers = 0)
    {
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window, modifiers));
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window, modifiers));
    }
    void type(const std::string& text)
    {
        for (char c : text)
            press(main(), 0, std::string(1, c));
        // This short run counts towards the delay before the directory is asked: a test that types
        // and then waits 0.18 s has let 0.19 s pass.
        ns::RunLoop::main().runFor(0.01);
    }
    // Clicks the idle field and lets it expand.
    void expand()
    {
        clickAt(field());
        // The longest animation, over the full 164 points, takes 0.2 s, so 0.25 s covers it.
        ns::RunLoop::main().runFor(0.25);
    }
    // Counts the requests sent to the directory since the recorder was last cleared, all of them
    // without a key. The key is looked for as part of the call's description, so "ann" also counts
    // a request for "annie".
    size_t directorySearches(const std::string& key = {})
    {
        size_t n = 0;
        for (const auto& call : core().recorder().calls())
            if (call.name == "SearchBuddyByKey" && (key.empty() || call.description().find(key) != std::string::npos))
                ++n;
        return n;
    }
    void contact(const std::string& jid, const std::string& name)
    {
        fire("im-set", {"buddy", jid, "name=" + name});
    }

    ns::Object opened_;
    std::vector<std::string> openedSessions_;
};

TEST_F(QuickSearchTest, TheFieldExpandsAndCollapsesThroughItsAnimatedWidthConstraint)
{
    // Shorter ways take less time, from 0.2 s for the full 164 points (300 - 136) down to 0.1 s
    // for 20. A point or less is not animated at all.
    for (const auto& [d, seconds] : std::vector<std::pair<double, double>>{
             {164, 0.2}, {100, 0.18}, {50, 0.14}, {20, 0.1}, {1, 0}, {0, 0}})
        EXPECT_DOUBLE_EQ(KLPTSearchField::animationDuration(d), seconds) << d;

    ASSERT_NE(widthConstraint(), nullptr);
    EXPECT_TRUE(field()->isCollapsed());
    EXPECT_EQ(field()->frame().size.width, KLPTSearchField::kCollapsedWidth);
    EXPECT_EQ(field()->accessibilityLabel(), "Search");

    // Hovering the idle field shows the shortcut hint; expanding hides it.
    auto hover = ns::Event::mouseEvent(ns::EventType::MouseEntered, ns::Point(), main());
    // Called directly, without moving the pointer, so that the field stays idle and only the hint
    // changes.
    field()->mouseEntered(*hover);
    EXPECT_TRUE(field()->searchCell()->isHover());

    // 300 wide, within the header's room.
    const double room = KLPTUIMgr::UIMgr()->ptMainWindowMgr()->mainTabsMgr()->searchFieldMaxWidth();
    // A room of 0 means no limit is known, so the field gets its full 300 points. Otherwise the
    // smaller value counts: a room of 250 would give 250.
    const double expanded = room != 0 ? std::min(300.0, room) : 300.0;
    expand();
    EXPECT_FALSE(field()->isCollapsed());
    EXPECT_FALSE(field()->searchCell()->isHover());
    EXPECT_EQ(widthConstraint()->constant(), expanded);
    EXPECT_EQ(field()->frame().size.width, expanded);
    const ns::AnimatedChange* change = ns::AnimationContext::lastChange(widthConstraint(), "constant");
    ASSERT_NE(change, nullptr);
    // The way runs from the collapsed width of 136, so a field that reaches 300 travels 164 points
    // in 0.2 s.
    EXPECT_DOUBLE_EQ(change->duration, KLPTSearchField::animationDuration(expanded - 136));
    EXPECT_EQ(change->timing, ca::MediaTimingFunction::easeOut());
    // The empty field shows nothing (no recent searches), and no focus ring
    // after a click.
    EXPECT_EQ(field()->focusRingType(), ns::FocusRingType::None);

    // A disabled field ignores clicks.
    manager()->cancelSimpleSearch();
    ns::RunLoop::main().runFor(0.25);
    EXPECT_TRUE(field()->isCollapsed());
    field()->setEnabled(false);
    clickAt(field());
    ns::RunLoop::main().runFor(0.25);
    EXPECT_TRUE(field()->isCollapsed());
    field()->setEnabled(true);

    // Collapsing clears the text and takes the keyboard away.
    expand();
    type("an");
    EXPECT_EQ(field()->stringValue(), "an");
    // Toggling an expanded field collapses it. The text and the drop-down have to go with it, as
    // the checks below show.
    field()->toggleWidth();
    ns::RunLoop::main().runFor(0.25);
    EXPECT_TRUE(field()->isCollapsed());
    EXPECT_EQ(field()->stringValue(), "");
    EXPECT_EQ(field()->frame().size.width, 136);
    // While a text field is edited, the first responder is its editor and not the field, so the
    // comparison is with the editor.
    EXPECT_NE(main()->firstResponder(), field()->currentEditor());
    EXPECT_FALSE(dropDownShown());
}

TEST_F(QuickSearchTest, OnlyATabMakesTheFieldAKeyView)
{
    auto tab = ns::Event::keyEvent(ns::EventType::KeyDown, key::Tab, "\t", main(), 0);
    auto other = ns::Event::keyEvent(ns::EventType::KeyDown, key::Return, "\r", main(), 0);
    // The answer depends on the event the application is handling, so the test sets that event by
    // hand. Return stands for any key other than Tab.
    ns::Application::shared().setCurrentEvent(other);
    EXPECT_FALSE(field()->canBecomeKeyView());
    ns::Application::shared().setCurrentEvent(tab);
    EXPECT_TRUE(field()->canBecomeKeyView());
    // Tabbing in expands the field with the exterior focus ring.
    ASSERT_TRUE(main()->makeFirstResponder(field()));
    EXPECT_FALSE(field()->isCollapsed());
    EXPECT_EQ(field()->focusRingType(), ns::FocusRingType::Exterior);
    // The event belongs to the shared application, so it is cleared to keep later tests from
    // seeing a Tab.
    ns::Application::shared().setCurrentEvent(nullptr);
}

TEST_F(QuickSearchTest, TheDirectoryIsAskedOnce0Point2SecondsAfterTheLastKeyForThreeOrMoreCharacters)
{
    contact("ann@x", "Ann Lee");
    expand();
    // Cleared after expanding, so only requests caused by the typing are counted.
    core().recorder().clear();
    // Two characters: local hits at once, never the directory.
    type("an");
    EXPECT_TRUE(dropDownShown());
    EXPECT_EQ(manager()->currentSearchKey(), "an");
    // Well over the 0.2 s delay, so a request for two characters would have been sent by now.
    ns::RunLoop::main().runFor(0.5);
    EXPECT_EQ(directorySearches(), 0u);
    // A third character: 0.2 s later, not before.
    type("n");
    // With the 0.01 s spent in type this makes 0.19 s, just short of the delay. The next run
    // brings it to 0.22 s, just past it.
    ns::RunLoop::main().runFor(0.18);
    EXPECT_EQ(directorySearches(), 0u);
    ns::RunLoop::main().runFor(0.03);
    EXPECT_EQ(directorySearches("ann"), 1u);
    // A fourth right behind a fifth: one request, for the final text.
    core().recorder().clear();
    // Both keys arrive without a pause, and each starts the wait again. The count without a key
    // shows that no request for "anni" went out before the one for "annie".
    type("ie");
    ns::RunLoop::main().runFor(0.5);
    EXPECT_EQ(directorySearches(), 1u);
    EXPECT_EQ(directorySearches("annie"), 1u);
}

TEST_F(QuickSearchTest, TheKeyboardTableAndEscapeKeepingTheText)
{
    contact("ann@x", "Ann Lee");
    // With listed=0 this contact is known only to the directory, so it can reach the list only
    // through a directory answer.
    fire("im-set", {"buddy", "annika@x", "name=Annika Berg", "listed=0"});
    expand();
    type("ann");
    ASSERT_TRUE(dropDownShown());
    // Escape: closed, the text kept; a late directory answer does not reopen it.
    press(main(), key::Escape, "\x1b");
    EXPECT_FALSE(dropDownShown());
    EXPECT_EQ(field()->stringValue(), "ann");
    EXPECT_FALSE(field()->isCollapsed());
    // Long enough for the delay after the last key to run out, so the answer that follows comes
    // after Escape and after the delay.
    ns::RunLoop::main().runFor(0.5);
    // The people found are put in place first, then the callback for "ann" reports that the search
    // is done.
    fire("im-people-found", {"annika@x"});
    fire("im-callback", {"26", "ann", "0"});
    ns::RunLoop::main().runFor(0.1);
    EXPECT_FALSE(dropDownShown());
    // Typing again reopens it and asks the directory.
    core().recorder().clear();
    type("i");
    EXPECT_TRUE(dropDownShown());
    // Pressed while the directory request is still waiting. Moving the highlight must not call it
    // off, which the count for "anni" confirms.
    press(main(), key::DownArrow);
    ns::RunLoop::main().runFor(0.3);
    EXPECT_EQ(directorySearches("anni"), 1u);
    press(main(), key::Escape, "\x1b");
    // Return with the drop-down closed clears and collapses the field.
    press(main(), key::Return, "\r");
    ns::RunLoop::main().runFor(0.25);
    EXPECT_TRUE(field()->isCollapsed());
    EXPECT_EQ(field()->stringValue(), "");
    // Arrows with the drop-down open move its highlight.
    expand();
    type("ann");
    ASSERT_TRUE(dropDownShown());
    // The message entry is highlighted when the menu opens, so one step down reaches the first
    // contact.
    press(main(), key::DownArrow);
    EXPECT_EQ(manager()->simpleSearchWindowController()->selectedInfo().at(Controller::kJidKey).toString(), "ann@x");
}

TEST_F(QuickSearchTest, AClickOutsideTheFieldAndTheDropDownEndsTheQuickSearch)
{
    contact("ann@x", "Ann Lee");
    expand();
    type("ann");
    ASSERT_TRUE(dropDownShown());
    // The monitor that notices clicks elsewhere is installed while the quick search runs and has
    // to be gone once it has ended.
    EXPECT_TRUE(manager()->isEventMonitorInstalled());
    // A click in the field itself keeps it.
    clickAt(field());
    EXPECT_TRUE(dropDownShown());
    // A click elsewhere in the main window ends it.
    clickAt(main()->headerView());
    ns::RunLoop::main().runFor(0.25);
    EXPECT_FALSE(dropDownShown());
    EXPECT_TRUE(field()->isCollapsed());
    EXPECT_FALSE(manager()->isEventMonitorInstalled());
    // So does miniaturising the main window.
    expand();
    type("ann");
    ASSERT_TRUE(dropDownShown());
    // Posting the notification is enough, because the search reacts to the announcement and not to
    // the window's state. The window itself stays as it is.
    ns::NotificationCenter::defaultCenter().postNotificationName(ns::WindowWillMiniaturizeNotification, main());
    ns::RunLoop::main().runFor(0.25);
    EXPECT_FALSE(dropDownShown());
    EXPECT_TRUE(field()->isCollapsed());
}

TEST_F(QuickSearchTest, ChoosingAnEntryOpensItsChatCardOrAdvancedSearch)
{
    contact("ann@x", "Ann Lee");
    // One chosen line and what should follow: the chats opened, the kind of advanced search shown,
    // and whether the search key is added to the recent searches.
    struct Case {
        const char* name;
        ns::Dict info;
        std::vector<std::string> opened;
        int64_t advancedType;  // 0: no advanced search
        bool stored;
    };
    // The dictionaries have the form the drop-down's selectedInfo returns. Message and file
    // searches are remembered, a directory search is not. A recent search has its advanced flag
    // off, yet its search type 0 leads to the advanced search of the type stored with it. An empty
    // dictionary opens nothing.
    const Case cases[] = {
        {"contact", {{"searchType", uint64_t{1}}, {"jid", "ann@x"}, {"isAdvancedSearch", false}}, {"ann@x"}, 0, false},
        {"channel", {{"searchType", uint64_t{1}}, {"jid", "team@conference.x"}, {"isAdvancedSearch", false}},
         {"team@conference.x"}, 0, false},
        {"messages", {{"searchType", uint64_t{1}}, {"jid", "KLmessage"}, {"isAdvancedSearch", true},
                      {"advancedSearchType", uint64_t{1}}, {"searchKey", "deck"}}, {}, 1, true},
        {"files", {{"searchType", uint64_t{1}}, {"jid", "KLFiles"}, {"isAdvancedSearch", true},
                   {"advancedSearchType", uint64_t{2}}, {"searchKey", "deck"}}, {}, 2, true},
        {"directory", {{"searchType", uint64_t{1}}, {"jid", "KLdirectory"}, {"isAdvancedSearch", true},
                       {"advancedSearchType", uint64_t{3}}, {"searchKey", "deck"}}, {}, 3, false},
        {"recent", {{"searchType", uint64_t{0}}, {"jid", "KLRecentSearch"}, {"isAdvancedSearch", false},
                    {"advancedSearchType", uint64_t{1}}, {"searchKey", "plan"}}, {}, 1, true},
        {"nothing", {}, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openedSessions_.clear();
        core().recorder().clear();
        // Each choice collapses the field, so every case has to expand it again for that check to
        // mean something.
        expand();
        manager()->selectSearchArguments(c.info);
        // Covers both the field's collapse and the slide of the advanced search, which takes 0.25
        // s.
        ns::RunLoop::main().runFor(0.3);
        EXPECT_TRUE(field()->isCollapsed());
        EXPECT_EQ(openedSessions_, c.opened);
        // Each real choice is reported to event tracking once. An empty one is not reported,
        // though the field still collapses.
        EXPECT_EQ(core().recorder().count("IEventTrackService", 0, 3), c.info.empty() ? 0u : 1u);
        size_t stored = 0;
        for (const auto& call : core().recorder().calls())
            stored += call.name == "AddRecentSearch" ? 1 : 0;
        EXPECT_EQ(stored, c.stored ? 1u : 0u);
        EXPECT_EQ(manager()->isAdvanceSearchShown(), c.advancedType != 0);
        // Only these entries carry a search key; the contact and channel entries have none to
        // compare with.
        if (c.advancedType) {
            EXPECT_EQ(manager()->searchMgr()->searchType(), c.advancedType);
            EXPECT_EQ(manager()->searchMgr()->advancedSearchField()->stringValue(),
                      c.info.at("searchKey").toString());
            // Closed and slid out before the next case, since an advanced search left open would
            // make its check for none fail.
            manager()->closeAdvanceSearch();
            ns::RunLoop::main().runFor(0.3);
        }
    }
    // With chat disabled a contact opens its card.
    fire("im-set", {"messenger", "chat=0"});
    openedSessions_.clear();
    // The same contact opened a chat in the first case. With chat off the choice leads to the
    // profile, and no chat may be opened as well.
    manager()->selectSearchArguments({{"searchType", uint64_t{1}}, {"jid", "ann@x"}, {"isAdvancedSearch", false}});
    EXPECT_TRUE(openedSessions_.empty());
    EXPECT_EQ(KLPTUIMgr::UIMgr()->userManager()->shownProfileUserId(), "ann@x");
    fire("im-set", {"messenger", "chat=1"});
}

TEST_F(QuickSearchTest, TheAdvancedSearchSlidesInOverTheDimmedMainWindowAndOut)
{
    manager()->showAdvanceSearchByText("budget", 1);
    KLPTSearchWindow* window = manager()->advanceWindow();
    ASSERT_NE(window, nullptr);
    KLPTSearchMgr* first = manager()->searchMgr();
    // Held weakly: a fresh controller may take the freed one's address.
    const auto firstWeak = ns::weakRef(first);
    const ns::Rect mainFrame = main()->frame();
    // 608 is the 600 points of the view and 8 more to its left. The window lies against the main
    // window's right edge at full height.
    EXPECT_EQ(window->frame(), ns::Rect(ns::maxX(mainFrame) - 608, mainFrame.origin.y, 608, mainFrame.size.height));
    EXPECT_EQ(window->parentWindow(), main());
    EXPECT_TRUE(main()->isMasked());
    EXPECT_EQ(window->sharingType(), ns::WindowSharingType::None);
    // The search starts once the view is in place.
    EXPECT_EQ(first->searchCount(), 0);
    const ns::AnimatedChange* slide = ns::AnimationContext::lastChange(first->view(), "frame");
    ASSERT_NE(slide, nullptr);
    EXPECT_DOUBLE_EQ(slide->duration, 0.25);
    ns::RunLoop::main().runFor(0.3);
    EXPECT_EQ(first->view()->frame(), ns::Rect(8, 0, 600, mainFrame.size.height));
    EXPECT_EQ(first->searchCount(), 1);
    EXPECT_EQ(first->lastSearchKey(), "budget");
    EXPECT_TRUE(manager()->isAdvanceEventMonitorInstalled());
    // No drop-down opens meanwhile.
    manager()->simpleSearchByKey("ann");
    EXPECT_FALSE(dropDownShown());

    // Another opening starts from a fresh controller.
    manager()->showAdvanceSearchByText("plan", 3);
    ns::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(firstWeak.expired() || manager()->searchMgr() != firstWeak.lock().get());

    // Escape in its field closes it: undimmed, slid out, gone.
    ASSERT_EQ(window->firstResponder(), manager()->searchMgr()->advancedSearchField()->currentEditor());
    press(window, key::Escape, "\x1b");
    // The dimming and the event monitor go at once, before the slide out. The window and the
    // controller are gone only after the run.
    EXPECT_FALSE(main()->isMasked());
    EXPECT_FALSE(manager()->isAdvanceEventMonitorInstalled());
    ns::RunLoop::main().runFor(0.3);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(manager()->searchMgr(), nullptr);
    EXPECT_TRUE(main()->isKeyWindow());

    // A click in the main window and full screen close it too.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        manager()->showAdvanceSearchByText("plan", 1);
        ns::RunLoop::main().runFor(0.3);
        ASSERT_TRUE(manager()->isAdvanceSearchShown());
        if (way == 0)
            ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown,
                                                     ns::Point(mainFrame.origin.x + 20, mainFrame.origin.y + 20), 0, 1);
        else
            ns::NotificationCenter::defaultCenter().postNotificationName(ns::WindowWillEnterFullScreenNotification,
                                                                         main());
        ns::RunLoop::main().runFor(0.3);
        EXPECT_FALSE(manager()->isAdvanceSearchShown());
        EXPECT_FALSE(main()->isMasked());
    }
}

TEST_F(QuickSearchTest, InACompressedMainWindowTheAdvancedSearchIsItsAlertViewWithoutAnimation)
{
    main()->setCompressed(true);
    ns::RunLoop::main().runFor(1);
    // Compressing the window may record changes of its own, and the check below is that the search
    // adds none for its view.
    ns::AnimationContext::clearRecordedChanges();
    manager()->showAdvanceSearchByText("budget", 1);
    KLPTSearchMgr* mgr = manager()->searchMgr();
    ASSERT_NE(mgr, nullptr);
    EXPECT_TRUE(manager()->isShowAdvancedAsSheet());
    EXPECT_EQ(main()->alertView(), mgr->view());
    EXPECT_FALSE(main()->isMasked());
    // With no slide to wait for, the search starts right away, without a turn of the run loop.
    EXPECT_EQ(mgr->searchCount(), 1);
    EXPECT_EQ(ns::AnimationContext::lastChange(mgr->view(), "frame"), nullptr);
    // The separate window is either not made at all or made but kept hidden. Both are fine here.
    EXPECT_TRUE(manager()->advanceWindow() == nullptr || !manager()->advanceWindow()->isVisible());
    // The controller is let go by its own close action, so mgr is not used after this line.
    mgr->closeAction(nullptr);
    EXPECT_EQ(main()->alertView(), nullptr);
    EXPECT_EQ(manager()->searchMgr(), nullptr);
    main()->setCompressed(false);
    ns::RunLoop::main().runFor(1);
}

// --- The type switcher ---------------------------------------------------------------------------------

class SwitcherTest : public QuickSearchTest {
protected:
    void SetUp() override
    {
        // The main window is set up too, because the last test opens the real advanced search. The
        // other two work on a control of their own.
        QuickSearchTest::SetUp();
        control_ = ns::make<KLPTSearchSegmentedControl>(ns::Rect(0, 0, 400, 36));
        // The tabs have to exist before they can be labelled, and the layout is run again at the
        // end because the tab widths depend on the labels.
        control_->setCount(3);
        for (size_t i = 0; i < 3; ++i)
            control_->setLabel(std::vector<std::string>{"Messages", "Files", "Contacts"}[i], i);
        control_->relayout();
        // Records the index at the moment the action is sent, which tells a choice by the user
        // from a selection set in code.
        control_->action = [this](KLPTSearchSegmentedControl* sender) { sent_.push_back(sender->selectedIndex()); };
    }
    ns::Ref<KLPTSearchSegmentedControl> control_;
    std::vector<size_t> sent_;
};

TEST_F(SwitcherTest, TabsAreLaidOutWithGapsAndTheSelectedOneIsBoldWithItsUnderline)
{
    double x = 0;
    for (size_t i = 0; i < 3; ++i) {
        KLPTSearchSegementedItem* item = control_->itemAtIndex(i);
        // Measured in the font each tab had when laid out: the plain one.
        const double width = std::ceil(ns::Font::systemFont(12)->widthOfString(item->label())) + 8;
        EXPECT_EQ(item->frame(), ns::Rect(x, 0, width, 36)) << i;
        EXPECT_EQ(item->labelLayer()->frame().size.height, 29);
        x += width + 22;
    }
    // The natural width counts the tabs as their fonts measure them now.
    double natural = 44;
    for (size_t i = 0; i < 3; ++i)
        natural += control_->itemAtIndex(i)->satisfiedWidth();
    EXPECT_EQ(control_->intrinsicContentSize().width, natural);
    KLPTSearchSegementedItem* selected = control_->itemAtIndex(0);
    EXPECT_TRUE(selected->font()->isBold());
    EXPECT_EQ(selected->labelLayer()->foregroundColor()->hexString(), NSColorFromHex(0x232333)->hexString());
    EXPECT_EQ(control_->itemAtIndex(1)->labelLayer()->foregroundColor()->hexString(), NSColorFromHex(0x747487)->hexString());
    // The underline is as wide as the bold text alone: the tab's width rounded down, less its 8
    // points of padding.
    EXPECT_EQ(control_->selectLine()->frame(), ns::Rect(0, 0, std::floor(selected->satisfiedWidth()) - 8, 1));
    // The line slides; an index beyond the tabs leaves every tab plain.
    control_->setSelectedIndex(2);
    EXPECT_NE(ns::AnimationContext::lastChange(control_->selectLine(), "frame"), nullptr);
    const ns::Rect line = control_->selectLine()->frame();
    // No tab has index 7, so there is nowhere for the line to go and it keeps its place under the
    // last tab.
    control_->setSelectedIndex(7);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(control_->itemAtIndex(i)->font()->isBold()) << i;
    EXPECT_EQ(control_->selectLine()->frame(), line);
    // Selections made in code do not send the action; only the user's do.
    EXPECT_TRUE(sent_.empty());
}

TEST_F(SwitcherTest, ClicksArrowsAndAssistivePressesSelectThroughTheAction)
{
    auto window = ns::make<ns::Window>(ns::Rect(100, 100, 500, 100), ns::WindowStyleMask::Borderless);
    window->contentView()->addSubview(control_);
    window->orderFront();
    // Only the release is sent, since that is what selects a tab. The control sits at the origin
    // of a borderless window, so its own x can be used as window x, and 18 is half its height.
    auto click = [&](double x) {
        auto up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point(x, 18), window.get());
        control_->mouseUp(*up);
    };
    const ns::Rect second = control_->itemAtIndex(1)->frame();
    click(second.origin.x + 2);
    // The gap is 22 wide, so 11 past the tab's edge is its middle.
    click(ns::maxX(second) + 11);  // in the gap: nothing
    click(second.origin.x + 2);    // the same tab again sends again
    EXPECT_EQ(sent_, (std::vector<size_t>{1, 1}));
    sent_.clear();
    control_->setSelectedIndex(2);
    control_->moveRight(nullptr);  // no wrap
    EXPECT_TRUE(control_->accessibilityPerformPress());  // wraps to the first
    control_->moveLeft(nullptr);  // no wrap
    // At either end an arrow keeps the selection but still sends the action. Right on the last tab
    // sends 2, the press wraps to 0, and Left on the first sends 0 again. Setting index 2 in code
    // sent nothing.
    EXPECT_EQ(sent_, (std::vector<size_t>{2, 0, 0}));
    EXPECT_EQ(control_->accessibilityValue().toString(), "Messages");
    EXPECT_EQ(control_->accessibilityLabel(), "Search type");
    EXPECT_EQ(control_->accessibilitySubrole(), ns::AccessibilitySubrole::Switch);
    EXPECT_EQ(control_->canBecomeKeyView(), ns::Control::isFullKeyboardAccessEnabled());
    window->close();
}

TEST_F(SwitcherTest, TheAdvancedSearchOffersTheTabsItsSwitchesAllow)
{
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{"contents=0"}, {"Messages", "Contacts"}},
        {{"contents=1"}, {"Messages", "Files", "Contacts"}},
        {{"chat=0"}, {"Contacts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        std::vector<std::string> line{"messenger"};
        line.insert(line.end(), c.lines.begin(), c.lines.end());
        fire("im-set", line);
        // Opened for contacts, the one kind that every combination of switches offers.
        manager()->showAdvanceSearchByText("budget", 3);
        ns::RunLoop::main().runFor(0.3);
        KLPTSearchSegmentedControl* tabs = manager()->searchMgr()->segmentedControl();
        std::vector<std::string> labels;
        for (const auto& item : tabs->items())
            labels.push_back(item->label());
        EXPECT_EQ(labels, c.labels);
        // Contacts selected; choosing the first tab moves to its kind.
        EXPECT_EQ(tabs->selectedItem()->label(), "Contacts");
        // With chat off, Contacts is the only tab and so also the first, and the type stays 3. In
        // the other cases the first tab is Messages, type 1.
        tabs->selectItemAtIndex(0);
        EXPECT_EQ(manager()->searchMgr()->searchType(), c.labels.size() == 1 ? 3 : 1);
        manager()->closeAdvanceSearch();
        ns::RunLoop::main().runFor(0.3);
        // Each case sets just one switch, so both are put back here; otherwise one case's setting
        // would carry over into the next.
        fire("im-set", {"messenger", "chat=1", "contents=0"});
    }
}

} // namespace
} // namespace ptuitest
