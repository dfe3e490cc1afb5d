// The tracking-field rows of the meeting forms: built from the account's
// fields as the simulated core's profile gives them, what each row shows,
// the values from the account and from a meeting, the required check and
// the notification every change posts.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "schedule/klTrackingFieldContent.h"
#include "schedule/klTrackingFieldViewItem.h"
#include "schedule/klTrackingFieldsController.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "simcore/SimMeetingItem.h"

#include "KCommonUI/KLButtons.h"

#include "ns/ComboBox.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Drives one controller against a bare view in a window of its own, with no schedule form
// involved. The account's fields must be fired before build(), because the controller reads them
// from the signed-in account's profile while it builds.
class TrackingFieldsTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        // No sender is named, so one observer counts the changes of different rows: the keystroke
        // test types in the third row and picks in the first, and both add to the same count.
        ns::NotificationCenter::defaultCenter().addObserver(observer_.get(), kNoti_Schedule_TrackingFieldValueChanged,
                                                            nullptr, [this](const ns::Notification&) { ++changes; });
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, 600, 400), ns::WindowStyleMask::Titled);
        box_ = ns::make<ns::View>(ns::Rect(0, 0, 560, 200));
        window_->contentView()->addSubview(box_);
    }
    void TearDown() override
    {
        // The callback holds a raw this and must be unregistered before the fixture goes. Doing it
        // first also keeps anything posted by the teardown below out of the count.
        ns::NotificationCenter::defaultCenter().removeObserver(observer_.get());
        // Runs after each test, including those that have already called cleanup() themselves, so
        // cleanup() has to bear a second call on an empty controller.
        controller_->cleanup();
        window_->close();
        MeetingTest::TearDown();
    }

    // The values travel as one word joined with ^^^, and "-" stands for nothing: as values it
    // gives a row with a single empty entry, as value it gives a field without a default.
    void field(const char* id, const char* name, const char* values, const char* value, bool required)
    {
        fire("tracking-field", {"add", id, name, values, value, required ? "required" : "optional"});
    }
    // Cost centre (required, "Sales" by default), Project and Region.
    void threeFields()
    {
        field("tf1", "Cost centre", "R&D^^^Sales^^^Support", "Sales", true);
        field("tf2", "Project", "-", "-", false);
        field("tf3", "Region", "EMEA^^^APAC", "-", false);
    }
    // Hands the controller the bare box, so rows stay hidden as they were built unless the test
    // shows one. Calling it again on the same controller is allowed, and some tests rely on that.
    klTrackingFieldsController* build()
    {
        controller_->initTrackingFieldItemListWithUserProfile(box_.get());
        return controller_.get();
    }
    // at() throws when fewer rows were built than the test expects. The pointer is borrowed from
    // the controller's list; a test that wants the row after cleanup() must hold a Ref to it.
    klTrackingFieldViewItem* row(size_t index) { return controller_->trackingFieldItemList().at(index).get(); }
    static std::vector<std::string> items(klTrackingFieldViewItem* item)
    {
        std::vector<std::string> result;
        for (int64_t i = 0; i < item->comboBox()->numberOfItems(); ++i)
            result.push_back(item->comboBox()->itemStringAtIndex(i));
        return result;
    }
    // Enters text through the combo box's field editor, which it gets by becoming first responder.
    // This is the path on which the change notification and the 50 character limit are checked,
    // unlike updateCurrentValue(), which sets a value from code.
    void type(klTrackingFieldViewItem* item, const std::string& text)
    {
        window_->makeFirstResponder(item->comboBox());
        // A failed ASSERT leaves this helper only; the calling test goes on and fails on its own
        // checks.
        ASSERT_NE(item->comboBox()->currentEditor(), nullptr);
        item->comboBox()->currentEditor()->insertText(text);
    }

    // Not reset between steps, so the numbers a test expects are running totals.
    int changes = 0;
    // A plain object that serves as the key for adding the observer and for removing it again.
    ns::Ref<ns::Object> observer_ = ns::make<ns::Object>();
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::View> box_;
    ns::Ref<klTrackingFieldsController> controller_ = ns::make<klTrackingFieldsController>();
};

TEST_F(TrackingFieldsTest, OneHiddenRowPerFieldShowsItsNameValuesAndMark)
{
    threeFields();
    build();
    ASSERT_EQ(controller_->trackingFieldItemList().size(), 3u);
    EXPECT_EQ(controller_->parentView(), box_.get());
    for (const auto& each : controller_->trackingFieldItemList()) {
        EXPECT_EQ(each->view()->superview(), box_.get());
        // Building makes the rows but shows none. Which ones appear is settled by the form, as the
        // form tests further down check.
        EXPECT_TRUE(each->view()->isHidden());
        EXPECT_EQ(each->view()->className(), "klTrackingFieldItemView");
    }
    EXPECT_EQ(row(0)->label()->stringValue(), "Cost centre:");
    EXPECT_TRUE(row(0)->optionalLabel()->isHidden());
    EXPECT_EQ(items(row(0)), (std::vector<std::string>{"R&D", "Sales", "Support"}));
    // "R&D^^^Sales^^^Support" splits into entries 0 to 2, so the default "Sales" is selected at 1.
    EXPECT_EQ(row(0)->comboBox()->indexOfSelectedItem(), 1);
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Sales");
    EXPECT_EQ(row(1)->label()->stringValue(), "Project:");
    EXPECT_FALSE(row(1)->optionalLabel()->isHidden());
    EXPECT_EQ(row(1)->optionalLabel()->stringValue(), "(Optional)");
    // No recommended values: one empty entry.
    EXPECT_EQ(items(row(1)), (std::vector<std::string>{""}));
    // Region has entries but no default, so none of them is selected and the index is -1; the
    // first entry must not be taken as a stand-by value.
    EXPECT_EQ(row(2)->comboBox()->indexOfSelectedItem(), -1);
    // The required list refers to the same row object as the full list, so a value set through one
    // is what the required check sees through the other.
    EXPECT_EQ(controller_->requiredFieldViewItemList(),
              (std::vector<ns::Ref<klTrackingFieldViewItem>>{controller_->trackingFieldItemList()[0]}));

    // Built once: a second call keeps the rows and takes the account's values again.
    row(0)->updateCurrentValue("R&D");
    build();
    EXPECT_EQ(controller_->trackingFieldItemList().size(), 3u);
    // Three views and not six: the second build must not add its rows to the box again.
    EXPECT_EQ(box_->subviews().size(), 3u);
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Sales");
}

// The count is forced to 5 while the account has three fields. The controller must skip the two it
// can't get instead of adding empty rows for them.
TEST_F(TrackingFieldsTest, AFieldTheProfileCannotDeliverIsLeftOut)
{
    threeFields();
    core().setAnswer(kProfile, 0, 91, ns::Value(uint64_t{5}));  // counts two more than it has
    build();
    EXPECT_EQ(controller_->trackingFieldItemList().size(), 3u);
    // Five requests show that the loop runs up to the reported count and does not give up at a
    // failed one: three are delivered, two are not.
    EXPECT_EQ(callsTo(kProfile, 0, 92).size(), 5u);
}

TEST_F(TrackingFieldsTest, AnAccountWithoutFieldsBuildsNothingAndBlocksNothing)
{
    build();
    EXPECT_TRUE(controller_->trackingFieldItemList().empty());
    EXPECT_TRUE(controller_->requiredFieldViewItemList().empty());
    // With no required rows there is nothing to miss, so the answer is false and a form may go
    // ahead.
    EXPECT_FALSE(controller_->missedRequiredTrackingFields());
    EXPECT_TRUE(box_->subviews().empty());
}

TEST_F(TrackingFieldsTest, TrackingFieldLinesAddAndClearAndABadOneSetsNothing)
{
    // Set before the bad lines so that both kinds of damage would show: a second field added, or
    // this one removed.
    field("tf1", "Cost centre", "A^^^B", "B", true);
    const std::vector<std::vector<std::string>> bad = {
        {"add", "tf2", "Project", "-", "-"},            // a word short
        {"add", "tf2", "Project", "-", "-", "maybe"},  // neither required nor optional
        {"remove", "tf1"},
    };
    for (const auto& words : bad) {
        std::string error;
        // Goes to the core directly, because both the refusal and its error text are checked. The
        // text has to contain the usage line, whichever way the words were wrong.
        EXPECT_FALSE(core().fireEvent("tracking-field", words, error));
        EXPECT_NE(error.find("tracking-field add ID NAME VALUES VALUE"), std::string::npos) << error;
    }
    build();
    // Exactly one row is left: a half-applied add would make it two, an accepted "remove" would
    // make it none.
    EXPECT_EQ(controller_->trackingFieldItemList().size(), 1u);
    // A second build keeps rows that already exist. Without this cleanup the row of tf1 would
    // remain although the account's fields have been cleared.
    controller_->cleanup();
    fire("tracking-field", {"clear"});
    build();
    EXPECT_TRUE(controller_->trackingFieldItemList().empty());
}

TEST_F(TrackingFieldsTest, ARequiredFieldLeftEmptyOrBlankIsMissed)
{
    threeFields();
    build();
    struct Case {
        const char* value;
        bool missed;
    };
    // The check looks at the trimmed value: spaces, newlines and tabs alone count as empty, while
    // "  Ops " trims to "Ops" and passes.
    for (const Case& c : {Case{"Sales", false}, Case{"", true}, Case{"   ", true}, Case{" \n\t", true},
                          Case{"  Ops ", false}}) {
        row(0)->updateCurrentValue(c.value);
        EXPECT_EQ(controller_->missedRequiredTrackingFields(), c.missed) << '"' << c.value << '"';
    }
    // The last case left "  Ops " in the row; reading it back gives the trimmed text as well, so
    // the check and the value handed on agree.
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Ops");
    // Optional rows may stay empty.
    row(0)->updateCurrentValue("Sales");
    row(1)->updateCurrentValue("");
    EXPECT_FALSE(controller_->missedRequiredTrackingFields());
}

TEST_F(TrackingFieldsTest, AMeetingsValueGoesToTheRowOfItsFieldOnly)
{
    threeFields();
    build();
    // Despite the Idx in its name, the method finds the row by the field's id. It sets the
    // content's mtValue and the value the row shows together.
    controller_->updateMtValueByIdxToUI("tf3", "APAC");
    EXPECT_EQ(row(2)->trackingFieldContent()->mtValue(), "APAC");
    EXPECT_EQ(row(2)->currentTrackingFieldValue(), "APAC");
    // Project has no recommended values, and the meeting's text is still shown as it stands: a
    // value need not be in the list.
    controller_->updateMtValueByIdxToUI("tf2", "Typed, not listed");
    EXPECT_EQ(row(1)->currentTrackingFieldValue(), "Typed, not listed");
    // An id that matches no row is ignored. The first row is checked because a wrong fallback
    // would most likely land there.
    controller_->updateMtValueByIdxToUI("unknown", "x");
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Sales");
    EXPECT_EQ(row(0)->trackingFieldContent()->mtValue(), "Sales");

    // The account's values come back with initialItems.
    controller_->initialItems();
    // Project and Region have no default, so dropping the meeting's values leaves them empty,
    // while Cost centre is back on "Sales", entry 1.
    EXPECT_EQ(row(1)->trackingFieldContent()->mtValue(), "");
    EXPECT_EQ(row(2)->trackingFieldContent()->mtValue(), "");
    EXPECT_EQ(row(0)->comboBox()->indexOfSelectedItem(), 1);
}

TEST_F(TrackingFieldsTest, EveryKeystrokeAndPickIsAnnouncedAndATypedValueStopsAt50Characters)
{
    threeFields();
    build();
    row(2)->view()->setHidden(false);
    type(row(2), "E");
    EXPECT_EQ(changes, 1);
    type(row(2), "U");
    EXPECT_EQ(changes, 2);
    // Entry 2 is "Support". A pick counts as one change, just like a keystroke, which brings the
    // total to 3.
    row(0)->comboBox()->pickItemFromList(2);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Support");

    // A pasted text is cut to 50 characters; more typing adds nothing.
    type(row(1), std::string(60, 'a'));
    EXPECT_EQ(row(1)->comboBox()->stringValue(), std::string(50, 'a'));
    // Goes to the open editor and not through type(), so focus isn't taken anew in between. The
    // limit includes the text already there: 50 and one more would be 51, so the new character is
    // dropped.
    row(1)->comboBox()->currentEditor()->insertText("b");
    EXPECT_EQ(row(1)->currentTrackingFieldValue(), std::string(50, 'a'));
}

TEST_F(TrackingFieldsTest, CleanupReleasesTheRowsAndTakesTheirViewsAway)
{
    threeFields();
    build();
    ASSERT_FALSE(controller_->trackingFieldItemList().empty());
    // This Ref keeps the row alive past cleanup(), so that the state it is left in can be looked
    // at.
    ns::Ref<klTrackingFieldViewItem> kept = controller_->trackingFieldItemList()[0];
    controller_->cleanup();
    EXPECT_TRUE(controller_->trackingFieldItemList().empty());
    EXPECT_EQ(controller_->parentView(), nullptr);
    EXPECT_TRUE(box_->subviews().empty());
    // Cleanup empties the row itself, not just the controller's list. Whoever still holds a row
    // must therefore cope with null content, which the next call tries.
    EXPECT_EQ(kept->trackingFieldContent(), nullptr);
    kept->initFields();  // nothing to show, nothing breaks
}

// The limit is counted in characters as a reader sees them, not in bytes: 49 letters and a
// four-byte emoji are 53 bytes but 50 characters, and must be kept whole.
TEST_F(TrackingFieldsTest, TheValueLimitCountsCharactersAndNeverSplitsOne)
{
    threeFields();
    build();
    row(1)->view()->setHidden(false);
    const std::string a49(49, 'a');
    struct Case {
        std::string typed, kept;
    };
    // The literal is split before "b" because a hex escape takes in every hex digit that follows,
    // and b is one. In the fourth case the accented e is already the 50th character, so the emoji
    // after it goes entirely.
    const Case cases[] = {
        {a49 + "\xf0\x9f\x98\x80", a49 + "\xf0\x9f\x98\x80"},          // an emoji as the 50th character
        {a49 + "\xf0\x9f\x98\x80" "b", a49 + "\xf0\x9f\x98\x80"},         // the 51st goes
        {a49 + "e\xcc\x81", a49 + "e\xcc\x81"},                         // e and its accent are one
        {a49 + "e\xcc\x81\xf0\x9f\x98\x80", a49 + "e\xcc\x81"},
        {std::string(50, 'a') + "\xf0\x9f\x98\x80", std::string(50, 'a')},  // never half an emoji
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty field, so the 50 characters are those of c.typed alone.
        row(1)->updateCurrentValue("");
        type(row(1), c.typed);
        EXPECT_EQ(row(1)->comboBox()->stringValue(), c.kept);
    }
}

// The rows on the schedule form: placed by the form from the same
// controller, shown by the advanced options, and blocking Schedule.
class TrackingFieldsFormTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
    }
    // Opens a new meeting's form and returns its view, which the callers check for null. The
    // account's fields have to be set before the call.
    KLScheduleMainView* open()
    {
        KLPTMainWindowMgr* mgr = KLPTUIMgr::UIMgr()->ptMainWindowMgr();
        // A test may open the form more than once with other fields. Cleaning up the former one
        // first makes the next build its rows from the account as it is now.
        if (mgr->scheduleMgr())
            mgr->scheduleMgr()->cleanUp();
        mgr->scheduleNewMeeting();
        runUntilIdle();
        KLScheduleMainView* f = mgr->scheduleMgr()->mainView();
        // Each form gets the same subject, so tests that read the Schedule button differ in their
        // tracking fields alone.
        if (f)
            f->subjectField()->setStringValue("Tracked");
        return f;
    }
    // Looks at the hidden flag of each row's own view, in list order; whether the box around them
    // is hidden is checked separately.
    static std::vector<std::string> shownRows(KLScheduleMainView* f)
    {
        std::vector<std::string> shown;
        for (const auto& each : f->trackingFieldsController()->trackingFieldItemList())
            if (!each->view()->isHidden())
                shown.push_back(each->label()->stringValue());
        return shown;
    }
    void field(const char* id, const char* name, const char* values, const char* value, bool required)
    {
        fire("tracking-field", {"add", id, name, values, value, required ? "required" : "optional"});
    }
};

TEST_F(TrackingFieldsFormTest, TheFormShowsTheRequiredRowsCollapsedAndAllExpanded)
{
    struct Case {
        const char* name;
        bool firstRequired;
        std::vector<std::string> collapsed;
        double collapsedHeight;
    };
    const Case cases[] = {
        {"one of three required", true, {"Cost centre:"}, 50},
        {"none required", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The add events pile up in the account, so the fields of the former case are cleared
        // before the form is opened again.
        fire("tracking-field", {"clear"});
        field("tf1", "Cost centre", "R&D^^^Sales", "Sales", c.firstRequired);
        field("tf2", "Project", "-", "-", false);
        field("tf3", "Region", "EMEA^^^APAC", "-", false);
        KLScheduleMainView* f = open();
        ASSERT_NE(f, nullptr);
        ns::View* box = f->trackingFieldsBox();
        EXPECT_FALSE(box->isHidden());
        EXPECT_FALSE(f->advanceUIMode());
        EXPECT_EQ(shownRows(f), c.collapsed);
        // The box takes 50 points for each row shown: one required row gives 50, none gives 0, and
        // all three give 150 once expanded.
        EXPECT_EQ(box->frame().size.height, c.collapsedHeight);
        // Cost centre has "Sales" as its default, so even the case where it is required opens with
        // nothing missing.
        EXPECT_TRUE(f->scheduleButton()->isEnabled());

        f->advanceOptionsButton()->performClick();
        EXPECT_EQ(shownRows(f), (std::vector<std::string>{"Cost centre:", "Project:", "Region:"}));
        EXPECT_EQ(box->frame().size.height, 150);
        // Top-down in list order, each 3 points under its slot.
        const auto& rows = f->trackingFieldsController()->trackingFieldItemList();
        // Positions count up from the bottom of the box: the first row sits at 150 - 44 - 3 = 103,
        // the third at 150 - 132 - 3 = 15.
        EXPECT_EQ(rows[0]->view()->frame().origin.y, 150 - 44 - 3);
        EXPECT_EQ(rows[2]->view()->frame().origin.y, 150 - 3 * 44 - 3);
        // The box takes its rows' room among the options.
        EXPECT_GE(f->meetingOptionBox()->frame().size.height, 150);
        f->advanceOptionsButton()->performClick();
        EXPECT_EQ(box->frame().size.height, c.collapsedHeight);
    }
}

TEST_F(TrackingFieldsFormTest, AMissingRequiredValueDisablesScheduleAndValuesReachTheItem)
{
    // Required and without a default, so the form opens with the value missing and Schedule
    // disabled.
    field("tf1", "Cost centre", "R&D^^^Sales", "-", true);
    field("tf2", "Project", "-", "-", false);
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    klTrackingFieldViewItem* required = f->trackingFieldsController()->trackingFieldItemList()[0].get();
    EXPECT_FALSE(f->scheduleButton()->isEnabled());
    // Spaces alone are no value; each keystroke checks the button again.
    ASSERT_TRUE(f->window()->makeFirstResponder(required->comboBox()));
    required->comboBox()->currentEditor()->insertText("   ");
    EXPECT_FALSE(f->scheduleButton()->isEnabled());
    // The field now holds "   Ops". That is enough to enable the button, and the item below gets
    // the trimmed "Ops".
    required->comboBox()->currentEditor()->insertText("Ops");
    EXPECT_TRUE(f->scheduleButton()->isEnabled());

    // Filling the item writes every row's trimmed value.
    ns::Ref<KXMeetingItemAdapter> item = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->createMeetingItem();
    // The cast is unchecked and holds because the item was created by the simulated core. The
    // pointer belongs to the adapter's item and must not be used after destroyMeetingItem().
    auto* sim = static_cast<simcore::SimMeetingItem*>(item->getMeetingItem());
    f->updateMeetingItem(item.get());
    // Both rows are written, the empty optional one too, so the item has an entry for each field
    // of the account.
    ASSERT_EQ(sim->trackingFields.size(), 2u);
    EXPECT_EQ(std::string(sim->trackingFields[0].mtValue), "Ops");
    EXPECT_EQ(std::string(sim->trackingFields[1].mtValue), "");
    KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->destroyMeetingItem(item.get());

    // A stored meeting's value by field, and the check runs as it loads.
    simcore::SimMeetingItem& stored = helper().addMeeting(81234567890, "Budget", 1800000000, 45);
    MeetingTrackingField_s value;
    // Matched to its row by id. The empty mtValue is a stored value in its own right and has to
    // replace what was typed.
    value.id = "tf1";
    value.mtValue = "";
    stored.trackingFields = {value};
    // Editing reuses the form that is already open: f and required were taken before this call and
    // are read after it.
    KLPTUIMgr::UIMgr()->ptMainWindowMgr()->editMeetingWithID(81234567890);
    EXPECT_EQ(required->currentTrackingFieldValue(), "");
    EXPECT_FALSE(f->scheduleButton()->isEnabled());
}

// Differs from an account whose fields are all optional: there the box stays unhidden with height
// 0, here it is hidden altogether.
TEST_F(TrackingFieldsFormTest, AnAccountWithoutFieldsKeepsTheBoxHidden)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->trackingFieldsBox()->isHidden());
    EXPECT_TRUE(f->scheduleButton()->isEnabled());
}

} // namespace
} // namespace ptuitest
