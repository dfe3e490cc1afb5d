// The personal meeting ID page's alternative hosts and tracking fields: the
// meeting's hosts come back as tokens, typed ones join them, the list is
// checked before Save and saved (and remembered) after; hosts the core
// refuses are named and leave the meeting; tracking-field rows show by the
// advanced options, must be filled when required, and load and save.
// Also the audio watermark's rule.
#include "pt_ui_module/schedule/EditPMITestSupport.h"

#include "schedule/KLAlternateHostCell.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostHelper.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLScheduleScrollView.h"
#include "schedule/klTrackingFieldContent.h"
#include "schedule/klTrackingFieldViewItem.h"
#include "schedule/klTrackingFieldsController.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/ComboBox.h"
#include "ns/ScrollView.h"
#include "ns/UserDefaults.h"

namespace ptuitest {
namespace {

// Profile slots.
constexpr int kAudioWatermarkOn = 130;

// Tests fill the meeting or the simulated core first, then open the page, type, save and fire the
// core's answer. The helpers below read the host field as tokens and make sure it is reachable
// before typing.
class EditPMIHostsTest : public EditPMITest {
protected:
    // The host helper is a shared instance that outlives the test, so addresses remembered in one
    // test would turn up in the search list of the next.
    void TearDown() override
    {
        KLAlternateHostHelper::sharedInstance()->clearInputAlternateHostHistory();
        EditPMITest::TearDown();
    }
    // Addresses in the order they stand in the field. Text that has not become a token has no cell
    // and so is missing here, which lets a test tell "zo" from a picked address.
    std::vector<std::string> tokens()
    {
        std::vector<std::string> emails;
        for (KLAlternateHostCell* cell : page()->alternateHostField()->hostCells())
            emails.push_back(cell->email());
        return emails;
    }
    // Clicks only while the options are collapsed, so typeHosts() can call it for every piece it
    // types without touching a form that is already expanded.
    void expand()
    {
        if (!page()->advanceUIMode())
            page()->advanceOptionsButton()->performClick();
    }
    // A trailing blank ends an address and turns it into a token; without one the text stays loose
    // and can bring up the search list. The wait gives the field time to react before the test
    // looks at tokens, list or Save.
    void typeHosts(const std::string& text)
    {
        expand();
        typeInto(page()->alternateHostField(), text);
        runFor(0.15);
    }
    // Defines a field for the account, not a value in the meeting. Call it before the page is
    // opened, because the rows are built from the account's fields.
    void addField(const char* id, const char* name, bool required)
    {
        fire("tracking-field", {"add", id, name, "-", "-", required ? "required" : "optional"});
    }
};

TEST_F(EditPMIHostsTest, TheMeetingsHostsComeBackAsTokensAndTypedOnesAreSavedAndRemembered)
{
    // The hosts go into the meeting before open(), since opening is what fills the field from it.
    item()->setAlternateHosts({"ann@corvane.example", "bob@corvane.example"});
    open();
    EXPECT_EQ(tokens(), (std::vector<std::string>{"ann@corvane.example", "bob@corvane.example"}));
    EXPECT_EQ(page()->alternateHostField()->accessibilityLabel(),
              KXBundleHelper::localizedString("LN_Schedule_Input_Alternate_Host_Example_18144"));
    // Expanded, the label and the list stand in the options box, and the
    // box makes room for them.
    const double collapsed = page()->meetingOptionsBox()->frame().size.height;
    expand();
    ns::ScrollView* list = page()->alternateHostScrollView();
    EXPECT_EQ(list->superview(), page()->meetingOptionsBox());
    // The growth must exceed the 25-point label row plus the list itself, because the other
    // advanced rows appear in the same step. The list's real height is used rather than a fixed
    // number.
    EXPECT_GT(page()->meetingOptionsBox()->frame().size.height, collapsed + 25 + list->frame().size.height);

    typeHosts("cy@elsewhere.example ");
    EXPECT_EQ(tokens().size(), 3u);
    EXPECT_TRUE(page()->saveButton()->isEnabled());
    save();
    // Save writes the hosts into the meeting before the core has answered: the existing ones
    // first, then the typed one.
    EXPECT_EQ(item()->getAlternateHosts(),
              (std::vector<std::string>{"ann@corvane.example", "bob@corvane.example", "cy@elsewhere.example"}));
    EXPECT_FALSE(KLAlternateHostHelper::sharedInstance()->hasExistedInInputAlternateHostHistory("cy@elsewhere.example"))
        << "remembered only once the core took them";
    // Event 9 is the core's answer to the meeting update, and code 0 means success. That answer
    // moves the address into the history.
    fire("schedule-event", {"9", "0"});
    settle();
    EXPECT_TRUE(KLAlternateHostHelper::sharedInstance()->hasExistedInInputAlternateHostHistory("cy@elsewhere.example"));

    // The next opening starts from the meeting again.
    open();
    runFor(0.15);
    // Three and not six: opening replaces the tokens left from the last time instead of adding the
    // meeting's hosts to them.
    EXPECT_EQ(tokens().size(), 3u);
}

TEST_F(EditPMIHostsTest, AWrongHostOrTextInFrontOfATokenKeepsSaveDisabled)
{
    open();
    struct Case {
        std::vector<const char*> typed;
        bool enabled;
    };
    // One good token allows Save, a finished wrong address blocks it, and so does loose text after
    // a good token: "fix" has no trailing blank and stays text.
    const Case cases[] = {
        {{"dee@corvane.example "}, true},
        {{"not-an-address "}, false},
        {{"dee@corvane.example ", "fix"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.back());
        // The page stays open through the loop, so what the previous case typed has to go first.
        page()->alternateHostField()->setString("");
        for (const char* part : c.typed)
            typeHosts(part);
        EXPECT_EQ(page()->saveButton()->isEnabled(), c.enabled);
    }
    // Free text between two tokens.
    page()->alternateHostField()->setString("");
    typeHosts("a@corvane.example ");
    typeHosts("b@corvane.example ");
    ASSERT_EQ(tokens().size(), 2u);
    // Each token takes one character in the field's text, so with two tokens position 1 lies
    // exactly between them, and length 0 inserts without replacing either.
    page()->alternateHostField()->setSelectedRange(ns::Range{1, 0});
    page()->alternateHostField()->insertText("zz");
    EXPECT_FALSE(page()->saveButton()->isEnabled());
}

TEST_F(EditPMIHostsTest, TheSearchListHangsFromThePageAndClosesWhenTheFormScrolls)
{
    // Both addresses match "zo", so the list has a real choice to offer; Return then takes zoe,
    // the first.
    KLAlternateHostHelper::sharedInstance()->addToInputAlternateHostHistory({"zoe@corvane.example", "zora@corvane.example"});
    open();
    typeHosts("zo");
    KLAlternateHostController* controller = page()->alternateHostController();
    ASSERT_TRUE(controller->isAlternateHostSearchListVisible());
    EXPECT_EQ(page()->alternateHostOwnerWindow(), mainWindow());
    // Return picks the remembered address.
    key(ns::KeyCode::Return, "\r");
    runFor(0.15);
    EXPECT_EQ(tokens(), std::vector<std::string>{"zoe@corvane.example"});
    EXPECT_FALSE(controller->isAlternateHostSearchListVisible());

    // With a token already in the field, the search must go by the new loose text alone, or "zo"
    // would find nothing.
    typeHosts("zo");
    ASSERT_TRUE(controller->isAlternateHostSearchListVisible());
    ns::ClipView* clip = page()->scrollView()->contentView();
    // Ten points are enough: any scroll moves the field away from under the list.
    clip->scrollToPoint({0, clip->bounds().origin.y + 10});
    EXPECT_FALSE(controller->isAlternateHostSearchListVisible());
}

TEST_F(EditPMIHostsTest, HostsTheCoreRefusesAreNamedAndLeaveTheMeeting)
{
    // Each refused host comes as address#code, separated by commas. The message drops the codes,
    // joins the addresses with "; " and keeps the core's spelling. Removal from the meeting
    // ignores case: Ann@ takes out ann@, cy@ takes out CY@, and bob stays.
    const std::string refusal = "error:Ann@Corvane.example#1001,cy@elsewhere.example#1002";
    const std::string message =
        KXBundleHelper::localizedString(kLNScheduleFailedIncorrectAlternativeHostsDescription) +
        " Ann@Corvane.example; cy@elsewhere.example";
    struct Case {
        bool idChange;
        const char* code;
    };
    // The ID change last: after it the meeting goes by the new number.
    const Case cases[] = {{false, "1114"}, {false, "1115"}, {false, "1113"}, {true, "1113"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.idChange << c.code);
        // Every round puts the three hosts back, since the one before left bob alone in the
        // meeting.
        item()->setAlternateHosts({"ann@corvane.example", "bob@corvane.example", "CY@elsewhere.example"});
        open();
        ASSERT_EQ(tokens().size(), 3u);
        // Empties the record of calls so that updateCalls() counts this round and not the earlier
        // updates.
        core().recorder().clear();
        if (c.idChange)
            retype(page()->meetingNumberTextField(), "55500012349");
        save();
        if (c.idChange) {
            // Event 10 answers the ID change and event 9 the update. The ID change goes first, so
            // its refusal must stop the update from being sent.
            fire("schedule-event", {"10", c.code, refusal});
            settle();
            EXPECT_EQ(updateCalls(), 0u) << "nothing is saved under the old number";
        } else {
            fire("schedule-event", {"9", c.code, refusal});
            settle();
        }
        EXPECT_EQ(errorShown(), message);
        // The simulated core gives the personal meeting its new number as
        // soon as the change is asked for, so only a refused update leaves
        // the meeting to look at under the old one.
        if (!c.idChange) {
            ASSERT_NE(item(), nullptr);
            EXPECT_EQ(item()->getAlternateHosts(), std::vector<std::string>{"bob@corvane.example"});
        }
        page()->cancelButton()->performClick();
    }
}

TEST_F(EditPMIHostsTest, RequiredTrackingFieldsShowCollapsedAndAllShowExpanded)
{
    addField("tf1", "Cost centre", true);
    addField("tf2", "Project", true);
    addField("tf3", "Region", true);
    addField("tf4", "Team", false);
    addField("tf5", "Note", false);
    std::vector<ns::Ref<klTrackingFieldContent>> stored;
    // The account defines the fields and the meeting holds values matched by id. Giving tf2 and
    // tf4 a value covers one required and one optional field.
    for (const char* id : {"tf2", "tf4"}) {
        auto field = ns::make<klTrackingFieldContent>();
        field->setId(id);
        field->setMtValue(std::string("v-") + id);
        stored.push_back(field);
    }
    item()->setTrackingFields(stored);
    openAnew();
    ns::View* box = page()->trackingFieldBox();
    EXPECT_FALSE(box->isHidden());
    // A row is 50 points: three required ones make 150 here, and all five make 250 once expanded.
    EXPECT_EQ(box->frame().size.height, 150) << "the three required rows";
    const double collapsed = page()->meetingOptionsBox()->frame().size.height;
    // The 16 and 8 points are what the box has without any rows, 24 in all, so the fields bring it
    // to 174.
    EXPECT_EQ(collapsed, 16 + 150 + 8);
    const auto& rows = page()->trackingFieldsController()->trackingFieldItemList();
    // The optional rows exist while collapsed and are merely hidden, so their values load as well.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(rows[2]->view()->isHidden());
    EXPECT_TRUE(rows[3]->view()->isHidden());
    // Coordinates run upwards from the bottom of the box, so the first row is placed from the top
    // edge: box height less row height less 3 points.
    EXPECT_EQ(rows[0]->view()->frame().origin.y, 150 - rows[0]->view()->frame().size.height - 3);
    EXPECT_EQ(rows[1]->currentTrackingFieldValue(), "v-tf2");
    EXPECT_EQ(rows[3]->currentTrackingFieldValue(), "v-tf4");
    EXPECT_FALSE(page()->saveButton()->isEnabled()) << "two required fields are empty";

    expand();
    EXPECT_EQ(box->frame().size.height, 250);
    EXPECT_FALSE(rows[4]->view()->isHidden());
    // tf2 came filled from the meeting, so tf1 and tf3 are what blocks Save; filling tf1 alone
    // must not be enough.
    typeInto(rows[0]->comboBox(), "R&D");
    EXPECT_FALSE(page()->saveButton()->isEnabled());
    typeInto(rows[2]->comboBox(), "EU");
    EXPECT_TRUE(page()->saveButton()->isEnabled());
    save();
    std::vector<std::string> saved;
    for (const auto& field : item()->GetTrackingFields())
        saved.push_back(field->id() + "=" + field->mtValue());
    // Every field of the account is saved in the account's order, including tf5 with an empty
    // value, because an optional field may stay blank.
    EXPECT_EQ(saved, (std::vector<std::string>{"tf1=R&D", "tf2=v-tf2", "tf3=EU", "tf4=v-tf4", "tf5="}));
    fire("tracking-field", {"clear"});
}

TEST_F(EditPMIHostsTest, AnAccountWithoutTrackingFieldsAddsNothing)
{
    fire("tracking-field", {"clear"});
    openAnew();
    EXPECT_TRUE(page()->trackingFieldBox()->isHidden());
    EXPECT_EQ(page()->meetingOptionsBox()->frame().size.height, 24);
    save();
    EXPECT_TRUE(item()->GetTrackingFields().empty());
}

TEST_F(EditPMIHostsTest, TheWatermarkShowsOnlyBesideAJoinRestrictionTheAccountWatermarks)
{
    open();
    struct Case {
        bool signedInShown, signedInOn, domainsShown, domainsOn, accountWatermark;
        bool watermarkShown;
    };
    // The watermark needs the account's setting and at least one restriction that is both shown
    // and on. The last row has both restrictions on but hidden, which does not count.
    const Case cases[] = {
        {false, false, false, false, true, false}, {true, false, false, false, true, false},
        {true, true, false, false, true, true},    {true, true, false, false, false, false},
        {false, false, true, true, true, true},    {false, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signedInShown << c.signedInOn << c.domainsShown << c.domainsOn
                                        << c.accountWatermark);
        profileAnswer(kAudioWatermarkOn, ns::Value(c.accountWatermark));
        page()->onlySignedInButton()->setHidden(!c.signedInShown);
        page()->onlySignedInButton()->setState(c.signedInOn ? 1 : 0);
        page()->specifiedDomainsButton()->setHidden(!c.domainsShown);
        page()->specifiedDomainsButton()->setState(c.domainsOn ? 1 : 0);
        // Set on beforehand, so that an off value in the meeting can come only from the watermark
        // being hidden.
        page()->watermarkButton()->setState(1);
        page()->updateAudioWaterMark();
        EXPECT_EQ(!page()->watermarkButton()->isHidden(), c.watermarkShown);
        // Writes the form into the meeting without pressing Save, so the loop needs no answer from
        // the core.
        page()->updateMeetingItem();
        EXPECT_EQ(item()->isEnableAudioWatermark(), c.watermarkShown) << "a hidden watermark is saved off";
    }
}

} // namespace
} // namespace ptuitest
