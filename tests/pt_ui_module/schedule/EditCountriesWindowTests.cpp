// The dial-in country chooser: the account's countries as the simulated
// core's profile gives them, the lists, the search field and its keys, the
// choice and Done / Cancel, and its place over the main window.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLEditCountryListViews.h"
#include "schedule/KLScheduleMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/SearchField.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Codes = std::vector<std::string>;

// Tests take a chooser in one of two ways: chooser() makes a separate one that the fixture keeps,
// shown() opens the schedule manager's own over the main window. Both read the account's
// countries, so a test fires its country line first.
class EditCountriesWindowTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        // Counts the announcements of a changed choice, whichever chooser posts them.
        ns::NotificationCenter::defaultCenter().addObserver(observer_.get(), kNoti_Schedule_SelectedCountriesChanged,
                                                            nullptr, [this](const ns::Notification&) { ++changes; });
    }
    void TearDown() override
    {
        // The callback holds this fixture's address, so it must be gone before the fixture is.
        ns::NotificationCenter::defaultCenter().removeObserver(observer_.get());
        // Covers the choosers from chooser(). The one from shown() belongs to the schedule manager
        // and is not in this list.
        for (const auto& each : made_)
            each->cleanup();
        made_.clear();
        MeetingTest::TearDown();
    }

    // The account offers US, DE, GB, HK, MO, TW and ZZ9 (a code no locale
    // names); the United States and Germany are chosen.
    void sixCountries(const char* tollfree = "no", const char* show = "yes")
    {
        // The words are the hash, the chosen codes, all offered codes, whether toll-free numbers
        // are included, and whether the toll-free check box is shown at all. The order of the
        // chosen codes matters, since the tests expect it back.
        fire("dialin-countries", {"dialin-7", "US,DE", "US,DE,GB,HK,MO,TW,ZZ9", tollfree, show});
    }
    // A chooser loaded from the account, its window built.
    KLEditCountriesWindowController* chooser()
    {
        auto made = ns::make<KLEditCountriesWindowController>();
        made->init();
        // Loads the account's countries as they are now, so a line fired later is not in this
        // chooser's expected lists. The window is asked for last, so that its lists have something
        // to show.
        made->initializeItems();
        made->window();
        // Holds the chooser until TearDown, so the returned plain pointer stays good for the whole
        // test.
        made_.push_back(made);
        return made.get();
    }
    // The chooser over the main window, as the host's step opens it.
    KLEditCountriesWindowController* shown()
    {
        std::string error;
        EXPECT_TRUE(KLHostActions::shared()->run(kHostActionEditCountries, {}, error)) << error;
        // The manager hands out the same controller at each opening, which lets a test close it
        // and look at it again.
        return KLPTUIMgr::UIMgr()->ptMainWindowMgr()->scheduleMgr()->editCountriesWindowController();
    }
    static KLInvisiblePlainWindow* mainWindow()
    {
        return KLPTUIMgr::UIMgr()->ptMainWindowMgr()->masterWindow();
    }
    static std::vector<std::string> names(const std::vector<ns::Ref<KLCountryListItemInfo>>& items)
    {
        std::vector<std::string> result;
        for (const auto& item : items)
            result.push_back(item->countryName());
        return result;
    }
    // The check box of that country's row in the all-countries list.
    static ns::Button* checkbox(KLEditCountriesWindowController* c, const std::string& name)
    {
        KLEditCountryTableView* table = c->allCountriesView();
        for (long row = 0; row < table->numberOfRows(); ++row) {
            // The last argument asks the table to make the row's view if it has none yet; without
            // it, rows that are not laid out could come back as null.
            auto* view = dynamic_cast<KLEditCountryListItemView*>(table->viewAtColumn(0, row, true));
            if (view && view->countryCheckbox()->title() == name)
                return view->countryCheckbox();
        }
        // Null means that the list has no such row now, which is also the case when a search has
        // filtered the country out.
        return nullptr;
    }
    static void click(KLEditCountriesWindowController* c, const std::string& name)
    {
        ns::Button* box = checkbox(c, name);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(box, nullptr) << name;
        box->performClick();
    }
    static std::vector<std::string> selectedRows(KLEditCountriesWindowController* c)
    {
        std::vector<std::string> result;
        ns::TableView* table = c->selectedCountriesView();
        for (long row = 0; row < table->numberOfRows(); ++row) {
            auto* view = dynamic_cast<KLSelectedCountriesItemView*>(table->viewAtColumn(0, row, true));
            // A row without the expected view still adds an entry, so the number of rows stays
            // right and the comparison fails visibly.
            result.push_back(view ? view->countryTextField()->stringValue() : std::string("?"));
        }
        return result;
    }
    // Types into the search field through its field editor, as keys do.
    static void type(KLEditCountriesWindowController* c, const std::string& text)
    {
        ns::SearchField* field = c->searchField();
        // Focus is given only when no editing is under way. A second call thus goes on in the
        // running edit, as the step from UNITED to the following space needs.
        if (!field->currentEditor())
            field->window()->makeFirstResponder(field);
        ASSERT_NE(field->currentEditor(), nullptr);
        // One character at a time, so the field reacts after each as it would to single keys. The
        // text is cut into bytes, so it must be plain ASCII.
        for (char each : text)
            field->currentEditor()->insertText(std::string(1, each));
    }
    static void command(KLEditCountriesWindowController* c, const char* selector)
    {
        ns::SearchField* field = c->searchField();
        if (!field->currentEditor())
            field->window()->makeFirstResponder(field);
        ASSERT_NE(field->currentEditor(), nullptr);
        // Sends the command a key would be bound to, for example moveDown: for the down arrow, so
        // the field's own handling of it is what gets tested.
        field->currentEditor()->doCommandBySelector(selector);
    }

    int changes = 0;
    ns::Ref<ns::Object> observer_ = ns::make<ns::Object>();
    std::vector<ns::Ref<KLEditCountriesWindowController>> made_;
};

TEST_F(EditCountriesWindowTest, TheAccountsCountriesAreListedByNameWithTheirChoice)
{
    sixCountries();
    KLEditCountriesWindowController* c = chooser();
    KLAvailableDialinCountryContent* content = c->countryContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->hashText(), "dialin-7");
    // The chosen codes keep the account's order, US before DE, while the list of all countries is
    // sorted by the shown name.
    EXPECT_EQ(content->selectedCountries(), (Codes{"US", "DE"}));
    // ZZ9 has no name in the locale, so its code stands in as the name and is sorted like one.
    ASSERT_EQ(names(c->allCountries()), (std::vector<std::string>{"Germany", "Hong Kong SAR", "Macau SAR", "Taiwan",
                                                                  "United Kingdom", "United States", "ZZ9"}));
    // The same items as the content's, so a click changes both.
    ASSERT_GE(content->allCountries().size(), 2u);
    // The account names US, then DE, so Germany is at 1 in the content but at 0 in the sorted
    // list. The two references must be to one object, not to equal copies.
    EXPECT_EQ(c->allCountries()[0], content->allCountries()[1]);
    EXPECT_EQ(c->allCountriesView()->numberOfRows(), 7);
    EXPECT_EQ(checkbox(c, "Germany")->state(), ns::ControlStateValue::On);
    EXPECT_EQ(checkbox(c, "Taiwan")->state(), ns::ControlStateValue::Off);
    // The second list follows the order of choice, not the alphabet.
    EXPECT_EQ(selectedRows(c), (std::vector<std::string>{"United States", "Germany"}));
    EXPECT_FALSE(c->includeTollfreeNumberBtn()->isHidden());
    EXPECT_EQ(c->includeTollfreeNumberBtn()->state(), ns::ControlStateValue::Off);
    EXPECT_TRUE(c->doneBtn()->isEnabled());
    EXPECT_TRUE(c->errorForNoSelectedField()->isHidden());
    // The first row is highlighted from the start, so the keys have a row to act on before the
    // pointer or an arrow has chosen one.
    EXPECT_EQ(c->allCountriesView()->enteredRow(), 0);
    EXPECT_EQ(c->allCountriesView()->accessibilityLabel(), "Countries and regions");
    EXPECT_EQ(c->doneBtn()->title(), "Done");
    EXPECT_FALSE(callsTo(kProfile, 0, 102).empty());
}

TEST_F(EditCountriesWindowTest, HongKongMacauAndTaiwanHaveTheirOwnNames)
{
    // No country line is fired here: the names come from the code alone. An unknown code is
    // returned unchanged and an empty one stays empty.
    KLEditCountriesWindowController* c = chooser();
    const std::pair<const char*, const char*> cases[] = {{"HK", "Hong Kong SAR"}, {"MO", "Macau SAR"},
                                                         {"TW", "Taiwan"},        {"DE", "Germany"},
                                                         {"ZZ9", "ZZ9"},          {"", ""}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(c->replaceCountryName(code), name) << code;
}

TEST_F(EditCountriesWindowTest, ALongNameShowsWholeInItsToolTipAndTheEnteredRowIsFilled)
{
    // GS is offered for its long name. The tool tip is set only for a title that does not fit, so
    // Germany's must stay empty.
    fire("dialin-countries", {"h", "DE", "DE,GS", "no", "no"});
    KLEditCountriesWindowController* c = chooser();
    ns::Button* longName = checkbox(c, "South Georgia & South Sandwich Islands");
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(longName->toolTip(), "South Georgia & South Sandwich Islands");
    EXPECT_EQ(checkbox(c, "Germany")->toolTip(), "");
    // Germany sorts first and is the entered row: drawn in the entered colours.
    auto* entered = dynamic_cast<KLEditCountryListItemView*>(c->allCountriesView()->viewAtColumn(0, 0, false));
    ASSERT_NE(entered, nullptr);
    EXPECT_TRUE(entered->entered());
    EXPECT_EQ(c->currentEnteredView(), entered);
    EXPECT_EQ(entered->getAttributedTitle()->string(), "Germany");
}

TEST_F(EditCountriesWindowTest, AnAccountWithoutCountriesRefusesDoneAndWarns)
{
    // A dash gives an empty value, so there is neither a country to offer nor one that is chosen.
    fire("dialin-countries", {"-", "-", "-", "no", "no"});
    KLEditCountriesWindowController* c = chooser();
    EXPECT_EQ(c->allCountriesView()->numberOfRows(), 0);
    EXPECT_EQ(c->selectedCountriesView()->numberOfRows(), 0);
    EXPECT_FALSE(c->doneBtn()->isEnabled());
    EXPECT_FALSE(c->errorForNoSelectedField()->isHidden());
    EXPECT_EQ(c->errorForNoSelectedField()->stringValue(), "Select at least one country or region.");
    EXPECT_TRUE(c->includeTollfreeNumberBtn()->isHidden());
    // With no rows there is no highlighted one, and the toggle reports that it did nothing.
    EXPECT_FALSE(c->changeCheckStatusOnSelectedCell());
}

TEST_F(EditCountriesWindowTest, ChoicesKeepTheirOrderAndOnlyDoneStoresAndAnnouncesThem)
{
    sixCountries();
    KLEditCountriesWindowController* c = shown();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(mainWindow()->alertWindow(), c->window());
    EXPECT_TRUE(c->window()->isVisible());

    click(c, "Taiwan");
    click(c, "Hong Kong SAR");
    click(c, "Macau SAR");
    // A newly ticked country goes to the end, so the result follows the clicks (TW, HK, MO) and
    // not the sorted list.
    EXPECT_EQ(c->curSelectedCountries(), (Codes{"US", "DE", "TW", "HK", "MO"}));
    click(c, "Hong Kong SAR");  // out of the middle
    EXPECT_EQ(selectedRows(c), (std::vector<std::string>{"United States", "Germany", "Taiwan", "Macau SAR"}));
    // Switches toll-free numbers from the account's no to yes, for now only in the window.
    c->includeTollfreeNumberBtn()->performClick();
    // Nothing is stored before Done.
    EXPECT_EQ(c->countryContent()->selectedCountries(), (Codes{"US", "DE"}));
    EXPECT_FALSE(c->countryContent()->includeTollfree());
    EXPECT_EQ(changes, 0);

    // Done stores both the list and the toll-free choice, posts a single announcement and takes
    // the window down.
    c->doneBtn()->performClick();
    EXPECT_EQ(c->countryContent()->selectedCountries(), (Codes{"US", "DE", "TW", "MO"}));
    EXPECT_TRUE(c->countryContent()->includeTollfree());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(mainWindow()->alertWindow(), nullptr);
    EXPECT_FALSE(c->window()->isVisible());

    // Shown again, the stored choice is there.
    ASSERT_EQ(shown(), c);
    EXPECT_EQ(checkbox(c, "Macau SAR")->state(), ns::ControlStateValue::On);
    EXPECT_EQ(c->includeTollfreeNumberBtn()->state(), ns::ControlStateValue::On);
}

TEST_F(EditCountriesWindowTest, CancelPutsBackTheLastStoredChoiceAndAnnouncesNothing)
{
    // Starts with toll-free numbers included, so that Cancel has to switch the box back on and not
    // merely leave it off.
    sixCountries("yes");
    KLEditCountriesWindowController* c = shown();
    click(c, "United States");
    click(c, "Germany");
    // With both countries unticked nothing is chosen, which disables Done and shows the warning.
    // Cancel has to undo these two as well.
    EXPECT_FALSE(c->doneBtn()->isEnabled());
    EXPECT_FALSE(c->errorForNoSelectedField()->isHidden());
    c->includeTollfreeNumberBtn()->performClick();
    EXPECT_EQ(c->includeTollfreeNumberBtn()->state(), ns::ControlStateValue::Off);

    c->cancelBtn()->performClick();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(mainWindow()->alertWindow(), nullptr);
    EXPECT_EQ(c->curSelectedCountries(), (Codes{"US", "DE"}));
    EXPECT_EQ(c->includeTollfreeNumberBtn()->state(), ns::ControlStateValue::On);
    EXPECT_TRUE(c->doneBtn()->isEnabled());
    EXPECT_TRUE(c->errorForNoSelectedField()->isHidden());
    // The ticks live in the items that the list and the content share. Restoring the list of codes
    // alone would leave the US and Germany unticked here.
    for (const auto& item : c->countryContent()->allCountries())
        EXPECT_EQ(item->selected(), item->countryCode() == "US" || item->countryCode() == "DE") << item->countryCode();
}

TEST_F(EditCountriesWindowTest, SearchingMatchesAnyCaseAndASpaceTicksTheHighlightedRow)
{
    sixCountries();
    KLEditCountriesWindowController* c = shown();
    type(c, "UNITED");
    // Both names contain the typed word in another case. The matches keep the order of the names,
    // so the United Kingdom is first and gets the highlight.
    ASSERT_EQ(names(c->searchCountries()), (std::vector<std::string>{"United Kingdom", "United States"}));
    EXPECT_EQ(c->allCountriesView()->numberOfRows(), 2);
    EXPECT_TRUE(c->searchCountries()[0]->isEntered());
    EXPECT_EQ(c->allCountriesView()->enteredRow(), 0);

    // A space after the text ticks the first match and is dropped.
    type(c, " ");
    EXPECT_EQ(c->searchField()->stringValue(), "UNITED");
    EXPECT_EQ(c->curSelectedCountries(), (Codes{"US", "DE", "GB"}));

    // Into an empty field a space ticks (here: unticks) the highlighted row
    // and leaves the field empty.
    command(c, "cancelOperation:");
    EXPECT_EQ(c->searchField()->stringValue(), "");
    EXPECT_EQ(c->allCountriesView()->numberOfRows(), 7);
    type(c, " ");
    EXPECT_EQ(c->searchField()->stringValue(), "");
    EXPECT_EQ(c->curSelectedCountries(), (Codes{"US", "GB"}));

    // A pasted text longer than 256 characters is cut.
    c->searchField()->currentEditor()->insertText(std::string(300, 'x'));
    EXPECT_EQ(c->searchField()->stringValue(), std::string(256, 'x'));
    EXPECT_EQ(c->allCountriesView()->numberOfRows(), 0);
    // No name matches, and without a row the highlight is -1.
    EXPECT_EQ(c->allCountriesView()->enteredRow(), -1);
    // ...on a character boundary: a pair of units or a base with its mark
    // across the cut goes whole.
    const std::string grinning = "\xf0\x9f\x98\x80", accented = "e\xcc\x81";
    for (const std::string& across : {grinning, accented}) {
        // Empties the field first; otherwise the text of the previous round would count towards
        // the limit.
        c->searchField()->setStringValue("");
        c->searchField()->currentEditor()->insertText(std::string(255, 'x') + across + "yy");
        EXPECT_EQ(c->searchField()->stringValue(), std::string(255, 'x'));
    }
}

TEST_F(EditCountriesWindowTest, KeysMoveTheHighlightAndReturnTicks)
{
    // Sorted by name, the first rows are Germany, Hong Kong and Macau, so two moves down from row
    // 0 reach Macau at row 2.
    sixCountries();
    KLEditCountriesWindowController* c = shown();
    KLEditCountryTableView* table = c->allCountriesView();
    EXPECT_EQ(table->enteredRow(), 0);
    command(c, "moveUp:");  // already at the top
    EXPECT_EQ(table->enteredRow(), 0);
    command(c, "moveDown:");
    command(c, "moveDown:");
    EXPECT_EQ(table->enteredRow(), 2);
    ASSERT_GE(c->searchCountries().size(), 3u);
    EXPECT_EQ(c->searchCountries()[2]->countryName(), "Macau SAR");
    // The mark moves with the highlight: the row that was left loses it, so no two items are drawn
    // as entered.
    EXPECT_TRUE(c->searchCountries()[2]->isEntered());
    EXPECT_FALSE(c->searchCountries()[0]->isEntered());
    EXPECT_EQ(c->currentEnteredView(), table->viewAtColumn(0, 2, false));
    // Return in the search field ticks the highlighted row; it does not press Done.
    command(c, "insertNewline:");
    EXPECT_EQ(c->curSelectedCountries(), (Codes{"US", "DE", "MO"}));
    EXPECT_EQ(checkbox(c, "Macau SAR")->state(), ns::ControlStateValue::On);

    // In the list itself, space and return reach the same toggle.
    for (uint16_t key : {uint16_t(49), uint16_t(36)}) {
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, key, key == 49 ? " " : "\r", c->window());
        table->keyDown(*event);
    }
    EXPECT_EQ(c->curSelectedCountries(), (Codes{"US", "DE", "MO"}));
    auto down = ns::Event::keyEvent(ns::EventType::KeyDown, 125, "", c->window());
    table->keyDown(*down);
    EXPECT_EQ(table->enteredRow(), 3);

    // At the last row a move down stays; with no row entered, up reaches the last.
    for (int i = 0; i < 10; ++i)
        command(c, "moveDown:");
    EXPECT_EQ(table->enteredRow(), 6);
    // With no highlight, a move up starts from below the list and lands on the last row.
    table->setEnteredRow(-1);
    command(c, "moveUp:");
    EXPECT_EQ(table->enteredRow(), 6);
    table->setEnteredRow(-1);
    // Without a highlighted row there is nothing to toggle, which the result reports.
    EXPECT_FALSE(c->changeCheckStatusOnSelectedCell());
}

TEST_F(EditCountriesWindowTest, EscClearsTheSearchFirstThenCancels)
{
    sixCountries();
    KLEditCountriesWindowController* c = shown();
    // Both the list and the toll-free box are changed, so the closing Esc has something to put
    // back.
    click(c, "Taiwan");
    c->includeTollfreeNumberBtn()->performClick();
    type(c, "ta");
    // While the field holds text, Esc only clears it and the chooser stays up. The second Esc
    // finds the field empty and acts like Cancel, again without an announcement.
    command(c, "cancelOperation:");
    EXPECT_EQ(c->searchField()->stringValue(), "");
    EXPECT_EQ(mainWindow()->alertWindow(), c->window());
    command(c, "cancelOperation:");
    EXPECT_EQ(mainWindow()->alertWindow(), nullptr);
    EXPECT_EQ(c->curSelectedCountries(), (Codes{"US", "DE"}));
    EXPECT_EQ(c->includeTollfreeNumberBtn()->state(), ns::ControlStateValue::Off);
    EXPECT_EQ(changes, 0);
}

TEST_F(EditCountriesWindowTest, PointerOverARowHighlightsItAndLeavingTheListKeepsIt)
{
    sixCountries();
    KLEditCountriesWindowController* c = shown();
    KLEditCountryTableView* table = c->allCountriesView();
    // The hover calls carry the row number as a value object. They are made directly, so no
    // pointer has to be moved over the list.
    c->tableViewHoverRow(table, ns::Value(int64_t{3}));
    EXPECT_EQ(table->enteredRow(), 3);
    ASSERT_GE(c->searchCountries().size(), 4u);
    EXPECT_TRUE(c->searchCountries()[3]->isEntered());
    EXPECT_FALSE(c->searchCountries()[0]->isEntered());
    // The list has rows 0 to 6. A number outside leaves the highlight where it was and does not
    // clear it.
    c->tableViewHoverRow(table, ns::Value(int64_t{99}));  // no such row
    EXPECT_EQ(table->enteredRow(), 3);
    // The pointer leaving the highlighted row clears the table's row, the item's mark and the view
    // held by the controller together.
    c->tableViewUnhoverRow(table, ns::Value(int64_t{3}));
    EXPECT_EQ(table->enteredRow(), -1);
    EXPECT_FALSE(c->searchCountries()[3]->isEntered());
    EXPECT_EQ(c->currentEnteredView(), nullptr);
}

TEST_F(EditCountriesWindowTest, AMeetingsValueReplacesTheChoiceButNotTheCountriesOffered)
{
    sixCountries();
    KLEditCountriesWindowController* c = chooser();
    auto meeting = ns::make<KLAvailableDialinCountryContent>();
    meeting->setHash("meeting-hash");
    meeting->setIncludeTollfree(true);
    meeting->setEnableShowIncludeTollfree(false);
    // The meeting's value names no countries to offer. The account's seven must survive the
    // update, or the lists would have nothing to show.
    meeting->selectedCountries() = {"TW", "GB"};
    c->updateCountriesContent(meeting.get());
    EXPECT_EQ(c->countryContent()->hashText(), "meeting-hash");
    EXPECT_TRUE(c->countryContent()->includeTollfree());
    EXPECT_EQ(c->countryContent()->selectedCountries(), (Codes{"TW", "GB"}));
    EXPECT_EQ(c->countryContent()->allCountries().size(), 7u);
    EXPECT_EQ(selectedRows(c), (std::vector<std::string>{"Taiwan", "United Kingdom"}));
    // Germany was the account's choice. The ticks are set anew from the meeting's codes, not added
    // to the old ones.
    EXPECT_EQ(checkbox(c, "Germany")->state(), ns::ControlStateValue::Off);
    EXPECT_TRUE(c->includeTollfreeNumberBtn()->isHidden());
    // Its own value given back is kept as it is.
    c->updateCountriesContent(c->countryContent());
    EXPECT_EQ(c->countryContent()->selectedCountries(), (Codes{"TW", "GB"}));

    // A chooser never loaded stores nothing, and Done still announces.
    auto bare = ns::make<KLEditCountriesWindowController>();
    bare->init();
    bare->updateCountriesContent(meeting.get());
    EXPECT_EQ(bare->countryContent(), nullptr);
    // The window must be built before its Done button can be asked for.
    bare->window();
    EXPECT_FALSE(bare->doneBtn()->isEnabled());
    // The button is disabled and would not pass a click on, so the action is called directly.
    bare->clickDoneButton(nullptr);
    EXPECT_EQ(changes, 1);
    // This chooser was not made by chooser(), so TearDown does not know it and the test cleans it
    // up itself.
    bare->cleanup();
}

TEST_F(EditCountriesWindowTest, AClickInAnotherChooserLeavesThisOnesChoiceAlone)
{
    sixCountries();
    // Both load the same account. If they shared their country items, a tick in one would show up
    // in the other.
    KLEditCountriesWindowController* form = chooser();
    KLEditCountriesWindowController* page = chooser();
    click(form, "Taiwan");
    click(form, "Germany");
    EXPECT_EQ(form->curSelectedCountries(), (Codes{"US", "TW"}));
    EXPECT_EQ(page->curSelectedCountries(), (Codes{"US", "DE"}));
    // Storing the untouched chooser must write its own US and DE, not what was clicked in the
    // other.
    page->clickDoneButton(nullptr);
    EXPECT_EQ(page->countryContent()->selectedCountries(), (Codes{"US", "DE"}));
}

TEST_F(EditCountriesWindowTest, CleanupEmptiesTheValueAndTheLists)
{
    sixCountries();
    KLEditCountriesWindowController* c = chooser();
    // Taken before the cleanup so that the content can still be looked at afterwards: it is
    // emptied, not replaced. TearDown cleans this chooser up a second time, so cleanup has to bear
    // being repeated.
    KLAvailableDialinCountryContent* content = c->countryContent();
    c->cleanup();
    EXPECT_EQ(content->hashText(), "");
    EXPECT_TRUE(content->allCountries().empty());
    EXPECT_TRUE(content->selectedCountries().empty());
    EXPECT_TRUE(c->allCountries().empty());
    EXPECT_TRUE(c->curSelectedCountries().empty());
    // The table and the scroll view let go of the controller, so that neither calls back into one
    // that is finished.
    EXPECT_EQ(c->allCountriesView()->dataSource(), nullptr);
    EXPECT_EQ(c->allCountriesScrollView()->hoverDelegate(), nullptr);
}

TEST_F(EditCountriesWindowTest, TheHostStepTakesNoArgumentsAndAnUnknownOneNamesTheOffered)
{
    std::string error;
    EXPECT_FALSE(KLHostActions::shared()->run(kHostActionEditCountries, {"extra"}, error));
    EXPECT_NE(error.find("takes no arguments"), std::string::npos);
    EXPECT_FALSE(KLHostActions::shared()->run("no-such-action", {}, error));
    // The message for an unknown action lists those that exist, so this also shows that the
    // chooser's action is registered.
    EXPECT_NE(error.find("edit-countries"), std::string::npos) << error;
}

TEST_F(EditCountriesWindowTest, BadCountryLinesAreRefusedAndChangeNothing)
{
    // A good line comes first, so that a bad one taken by mistake would show up as a changed hash.
    sixCountries();
    // Each line has one thing wrong: the fifth word missing, an empty code between two commas, a
    // flag that is neither yes nor no, and a lone comma that holds only empty codes.
    const std::vector<std::vector<std::string>> bad = {
        {"h", "US", "US", "no"},            // a word short
        {"h", "US,,DE", "US", "no", "no"},  // an empty code
        {"h", "US", "US", "maybe", "no"},
        {"h", "US", ",", "no", "no"},
    };
    for (const auto& words : bad) {
        std::string error;
        EXPECT_FALSE(core().fireEvent("dialin-countries", words, error));
        EXPECT_NE(error.find("dialin-countries HASH SELECTED ALL"), std::string::npos) << error;
    }
    // A new chooser reads the account again, so the first line's hash shows that nothing of the
    // four was kept.
    EXPECT_EQ(chooser()->countryContent()->hashText(), "dialin-7");
}

} // namespace
} // namespace ptuitest
