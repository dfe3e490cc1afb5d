// The schedule form's interpretation section through the main window and
// the simulated core: the blank row in the interface language, the section's
// size and visibility, each row error with its message, borders and height,
// repeated e-mails in any letter case, the language swap, and what Schedule
// sends (or does not send) to the core.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLScheduleInterpretationView.h"
#include "schedule/KLScheduleInterpreterItem.h"
#include "schedule/KLScheduleInterpreterItemView.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "simcore/SimMeetingItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLDropDownTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Locale.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Drives the real schedule form and judges it from two sides: what the rows show, and what reaches
// the simulated core. The fixture signs in and sets the account's answer, and open() then builds a
// fresh form, so an answer or interface language has to be set before it is called. Tests fill
// rows through the field editor, through menu picks or by handing over ready items, then trigger
// the check with isLegal or the Schedule button. The outcome is read from alert numbers, borders
// and frames, from the count of schedule calls, and from the setters logged on a scratch meeting
// item.
constexpr int kInterpretationProfileSlot = 153;
constexpr uint32_t kInterpretersRed = 0xE02828;
constexpr int kInterpretersScheduleSlot = 10;

// The base fixture supplies the simulated core and its call counts. The helpers here return void
// where they use ASSERT macros, and such a failure leaves only the helper, not the test that
// called it.
class InterpretersTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        // Has to follow signIn and precede open(). A test that wants the section hidden overrides
        // this answer before it opens the form.
        core().setAnswer(kProfile, 0, kInterpretationProfileSlot, ns::Value(true));
    }
    void TearDown() override
    {
        // Undoes the language override of the first test, so that later tests do not inherit its
        // last case.
        ns::Locale::setPreferredLanguages(std::nullopt);
        MeetingTest::TearDown();
    }

    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    // Returns the form with a subject filled in, or null if none was made. ASSERT macros cannot be
    // used in a function that returns a value, so callers check the result themselves.
    KLScheduleMainView* open()
    {
        // The manager may not exist before the first opening. Cleaning it up drops the previous
        // form, so pointers to that form or its rows must not be used after calling open() again.
        if (mainMgr()->scheduleMgr())
            mainMgr()->scheduleMgr()->cleanUp();
        mainMgr()->scheduleNewMeeting();
        runUntilIdle();
        KLScheduleMainView* f = mainMgr()->scheduleMgr()->mainView();
        if (f)
            f->subjectField()->setStringValue("Interpreted");
        return f;
    }
    // Asks the view for its rows on each call, because adding, removing or replacing items changes
    // them. An index past the end gives null.
    static KLScheduleInterpreterItemView* row(KLScheduleMainView* f, size_t index)
    {
        const auto rows = f->interpretationView()->itemViews();
        return index < rows.size() ? rows[index] : nullptr;
    }
    static void turnOn(KLScheduleMainView* f)
    {
        // A click toggles the box, so it is clicked only when off; a second call leaves the
        // section on.
        if (f->enableInterpretationButton()->state() == 0)
            f->enableInterpretationButton()->performClick();
    }
    // Types into the row's e-mail field as a person does, then leaves it.
    void typeEmail(KLScheduleInterpreterItemView* r, const std::string& text)
    {
        ns::Window* w = r->window();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->makeFirstResponder(r->email()));
        ASSERT_NE(r->email()->currentEditor(), nullptr);
        // Selecting everything first makes the inserted text replace an earlier address instead of
        // joining it.
        r->email()->currentEditor()->selectAll();
        r->email()->currentEditor()->insertText(text);
        // Giving up the focus ends editing, and that is the moment the row checks the address.
        w->makeFirstResponder(nullptr);
    }
    // Unlike typeEmail, this leaves the editor open, so a test can look at the row in the middle
    // of an edit. The caller ends the edit by clearing the window's first responder. Nothing is
    // selected explicitly, yet the text replaces the old address, as the list sent in the repeated
    // e-mail test shows.
    void beginTyping(KLScheduleInterpreterItemView* r, const std::string& text)
    {
        ASSERT_TRUE(r->window()->makeFirstResponder(r->email()));
        r->email()->currentEditor()->insertText(text);
    }
    // Picks the language of that title from the field's list.
    static void pick(KLDropDownTextField* field, const std::string& title)
    {
        // The responder must be in place before the list opens, since the menu is answered while
        // popUpList runs. Requests of other kinds get no answer from it, and it goes away with the
        // scope.
        ns::ModalResponder::Scope scope([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
            return request.kind == ns::ModalKind::Menu ? request.itemWithTitle(title) : std::nullopt;
        });
        field->popUpList();
    }
    static std::string border(KLTextField* field) { return field->klCell()->borderColor()->hexString(); }
    static std::string red() { return ns::Color::fromHex(kInterpretersRed)->hexString(); }
    // Shows what the form would write to a meeting, without pressing Schedule: the form fills a
    // scratch item and the simulated item logs the setters. The matching calls are returned in the
    // order they were made.
    std::vector<std::string> interpreterSetters(KLScheduleMainView* f)
    {
        ns::Ref<KXMeetingItemAdapter> item = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->createMeetingItem();
        auto* sim = static_cast<simcore::SimMeetingItem*>(item->getMeetingItem());
        // Drops whatever was logged while the item was being created, leaving just the form's own
        // writes.
        sim->setterLog.clear();
        f->updateMeetingItem(item.get());
        std::vector<std::string> found;
        for (const std::string& call : sim->setterLog)
            if (call.rfind("SetInterpreters", 0) == 0 || call.rfind("SetEnableLanguageInterpretation", 0) == 0)
                found.push_back(call);
        // The strings in the result are copies, so the item can be destroyed before returning; sim
        // must not be used after this.
        KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->destroyMeetingItem(item.get());
        return found;
    }
};

TEST_F(InterpretersTest, ANewMeetingOffersOneBlankRowInTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        const char* firstShown;
    };
    const Case cases[] = {
        {"fr-FR", "French"},   // identifier 5
        {"it-IT", "English"},  // identifier 4 has no interpreter language
        {"ko-KR", "English"},  // outside the framework's identifiers
        {"zh-Hant-TW", "Chinese"},
        {"de", "German"},
        {"pt-BR", "Portuguese"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before open(), because the blank row takes its first language when the form is
        // built.
        ns::Locale::setPreferredLanguages(std::vector<std::string>{c.language});
        KLScheduleMainView* f = open();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->interpretationView()->itemViews().size(), 1u);
        KLScheduleInterpreterItemView* r = row(f, 0);
        EXPECT_EQ(r->firstLanguageField()->stringValue(), c.firstShown);
        // -1 means nothing is selected: the second language has no default, whatever the interface
        // language.
        EXPECT_EQ(r->secondLanguageField()->indexOfSelectedItem(), -1);
        EXPECT_EQ(r->email()->stringValue(), "");
        EXPECT_EQ(r->frame().size, ns::Size(528, 44));
    }
}

TEST_F(InterpretersTest, TheSectionFollowsTheAccountTheCheckBoxAndThePersonalID)
{
    core().setAnswer(kProfile, 0, kInterpretationProfileSlot, ns::Value(false));
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->interpretationOptionBox()->isHidden());
    EXPECT_EQ(interpreterSetters(f), std::vector<std::string>{});  // the item's setting is left alone

    core().setAnswer(kProfile, 0, kInterpretationProfileSlot, ns::Value(true));
    // The earlier form was cleaned up by open(), so f has to be replaced before it is used again.
    f = open();
    EXPECT_FALSE(f->interpretationOptionBox()->isHidden());
    EXPECT_EQ(f->enableInterpretationButton()->state(), 0);
    EXPECT_EQ(f->interpretationOptionBox()->frame().size.height, 63);
    EXPECT_EQ(f->interpretationView()->superview(), nullptr);
    EXPECT_TRUE(f->addInterpreterButton()->isHidden());
    // With the section visible but off, the setting is written as 0 and no interpreter list is
    // sent.
    EXPECT_EQ(interpreterSetters(f), std::vector<std::string>{"SetEnableLanguageInterpretation 0"});

    turnOn(f);
    EXPECT_EQ(f->interpretationView()->superview(), f->interpretationOptionBox());
    EXPECT_FALSE(f->addInterpreterButton()->isHidden());
    // 63 is the height with the box off, 25 is added when it is on, and 44 is one plain row: 132
    // in total.
    EXPECT_EQ(f->interpretationOptionBox()->frame().size.height, 63 + 25 + 44);
    f->addInterpreterButton()->performClick();
    ASSERT_EQ(f->interpretationView()->itemViews().size(), 2u);
    // Stacked with the last row at the bottom.
    EXPECT_EQ(row(f, 1)->frame().origin.y, 0);
    // Origins count from the bottom, so the first row sits one row height up. The box then grows
    // to 63 + 25 + 88 = 176 and falls back to 132 when a row is closed.
    EXPECT_EQ(row(f, 0)->frame().origin.y, 44);
    EXPECT_EQ(f->interpretationOptionBox()->frame().size.height, 63 + 25 + 88);
    row(f, 1)->closeButton()->performClick();
    EXPECT_EQ(f->interpretationView()->itemViews().size(), 1u);
    EXPECT_EQ(f->interpretationOptionBox()->frame().size.height, 63 + 25 + 44);

    // An edited meeting on the personal ID hides the section.
    simcore::SimMeetingItem& onPMI = helper().addMeeting(81234567899, "Weekly on PMI", 1800000000, 30);
    // addMeeting returns a reference, so this changes the helper's own item. It has to happen
    // before the form loads that meeting.
    onPMI.numbers[101] = 1;
    f->editNormalMeetingItem(81234567899);
    EXPECT_EQ(f->PMIMeetingButton()->state(), 1);
    EXPECT_TRUE(f->interpretationOptionBox()->isHidden());
    // The section was still switched on in this form, so the rows must be taken out of the box as
    // well as the box hidden.
    EXPECT_EQ(f->interpretationView()->superview(), nullptr);
}

TEST_F(InterpretersTest, ScheduleWithTheBlankRowPassesAndSendsAnEmptyList)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    turnOn(f);
    f->scheduleButton()->performClick();
    EXPECT_EQ(row(f, 0)->alertType(), 0);
    EXPECT_EQ(helperCalls(kInterpretersScheduleSlot), 1u);
    // The blank row is left out of the list, but the list is still sent, so the core receives an
    // empty one.
    EXPECT_EQ(interpreterSetters(f),
              (std::vector<std::string>{"SetEnableLanguageInterpretation 1", "SetInterpreters []"}));
}

TEST_F(InterpretersTest, EachRowErrorShowsItsMessageBordersAndHeight)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    turnOn(f);
    struct Case {
        const char* email;
        int32_t first, second;
        int64_t alert;
        const char* message;
        int redField;  // 0 e-mail, 1 first language, 2 second language, -1 none
    };
    // A language of -1 means none chosen. A first language alone does not count as filling the
    // row, since the form presets it; choosing a second one does, and then the e-mail becomes
    // required.
    const Case cases[] = {
        {"", 0, -1, 0, nullptr, -1},  // blank: ignored
        {"", 0, 3, 3, kLNInterpretationErrorEmailEmpty, 0},
        {"ann@corvane", 0, 3, 1, kLNInterpretationErrorEmailInvalid, 0},
        {"ann@corvane.example", 0, -1, 4, kLNInterpretationErrorLanguageEmpty, 2},
        // The first language is checked as the second is.
        {"ann@corvane.example", -1, 3, 4, kLNInterpretationErrorLanguageEmpty, 1},
        {"ann@corvane.example", 0, 3, 0, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email + std::string(" ") + std::to_string(c.first) + "-" + std::to_string(c.second));
        auto item = ns::make<KLScheduleInterpreterItem>();
        item->initWithEmail(c.email, c.first, c.second);
        f->interpretationView()->setInterpreterItemsWithArray({item});
        // Runs the check before the row is read, as the alert, borders and height below are its
        // visible result.
        EXPECT_EQ(f->interpretationView()->isLegal(), c.alert == 0);
        KLScheduleInterpreterItemView* r = row(f, 0);
        EXPECT_EQ(r->alertType(), c.alert);
        KLTextField* fields[] = {r->email(), r->firstLanguageField(), r->secondLanguageField()};
        // Compares both ways: the named field must be red and the others must not. With -1 no
        // index matches, so no field may be red.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(border(fields[i]) == red(), i == c.redField) << "field " << i;
        if (!c.message) {
            EXPECT_EQ(r->warningField()->superview(), nullptr);
            EXPECT_EQ(r->frame().size.height, 44);
            continue;
        }
        ASSERT_EQ(r->warningField()->superview(), r);
        EXPECT_EQ(r->warningField()->stringValue(), KXBundleHelper::localizedString(c.message));
        // Guards against a lookup that just hands back its key, which the comparison above would
        // let through.
        EXPECT_NE(r->warningField()->stringValue(), c.message);
        EXPECT_EQ(r->warningField()->frame().origin.y, 12);
        // The height follows the message text. If the text were 16 high, the row would be 68, the
        // e-mail field would start at 36 and the option box would be 63 + 25 + 68 = 156.
        const double grown = r->warningField()->frame().size.height + 52;
        EXPECT_EQ(r->frame().size.height, grown);
        // The controls keep their place under the row's top edge.
        EXPECT_EQ(r->email()->frame().origin.y, grown - 32);
        EXPECT_EQ(f->interpretationView()->frame().size.height, grown);
        EXPECT_EQ(f->interpretationOptionBox()->frame().size.height, 63 + 25 + grown);
    }
    // Nothing is sent while a row is wrong.
    auto item = ns::make<KLScheduleInterpreterItem>();
    item->initWithEmail("ann@corvane", 0, 3);
    f->interpretationView()->setInterpreterItemsWithArray({item});
    f->scheduleButton()->performClick();
    EXPECT_EQ(helperCalls(kInterpretersScheduleSlot), 0u);
}

TEST_F(InterpretersTest, RepeatedEmailsInAnyCaseAreMarkedUntilOneIsEdited)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    turnOn(f);
    f->addInterpreterButton()->performClick();
    f->addInterpreterButton()->performClick();
    typeEmail(row(f, 0), "A@x.com");
    typeEmail(row(f, 1), "a@x.com");
    typeEmail(row(f, 2), "b@x.com");
    // Gives the three rows a second language, so that a missing language cannot raise its own
    // error and hide the repeated address.
    for (size_t i = 0; i < 3; ++i)
        pick(row(f, i)->secondLanguageField(), "Spanish");
    // An address the check rejects is marked as soon as editing ends.
    EXPECT_EQ(row(f, 2)->alertType(), 0);
    typeEmail(row(f, 2), "b@x");
    EXPECT_EQ(row(f, 2)->alertType(), 1);
    typeEmail(row(f, 2), "b@x.com");
    EXPECT_EQ(row(f, 2)->alertType(), 0);

    f->scheduleButton()->performClick();
    EXPECT_EQ(helperCalls(kInterpretersScheduleSlot), 0u);
    EXPECT_EQ(row(f, 0)->alertType(), 2);
    EXPECT_EQ(row(f, 1)->alertType(), 2);
    EXPECT_EQ(row(f, 2)->alertType(), 0);
    EXPECT_EQ(row(f, 0)->warningField()->stringValue(),
              KXBundleHelper::localizedString(kLNInterpretationErrorEmailRepeated));

    // Starting to edit one clears the mark on both.
    beginTyping(row(f, 1), "c@x.com");
    EXPECT_EQ(row(f, 1)->alertType(), 0);
    // This row was not touched; it loses its mark because its address is no longer repeated.
    EXPECT_EQ(row(f, 0)->alertType(), 0);
    f->window()->makeFirstResponder(nullptr);
    f->scheduleButton()->performClick();
    EXPECT_EQ(helperCalls(kInterpretersScheduleSlot), 1u);
    EXPECT_EQ(interpreterSetters(f),
              (std::vector<std::string>{"SetEnableLanguageInterpretation 1",
                                        "SetInterpreters [A@x.com:0-7,c@x.com:0-7,b@x.com:0-7]"}));
}

TEST_F(InterpretersTest, PickingTheSecondLanguageAsFirstSwapsThemAndAPickedSecondSettlesTheLanguageError)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    turnOn(f);
    KLScheduleInterpreterItemView* r = row(f, 0);
    typeEmail(r, "ann@corvane.example");
    EXPECT_FALSE(f->interpretationView()->isLegal());
    EXPECT_EQ(r->alertType(), 4);
    // Editing the e-mail keeps the language error while the language is missing.
    beginTyping(r, "bo@corvane.example");
    EXPECT_EQ(r->alertType(), 4);
    f->window()->makeFirstResponder(nullptr);
    // Ending the edit checks the row again. The new address is valid, but the second language is
    // still missing, so the alert stays 4.
    EXPECT_EQ(r->alertType(), 4);
    pick(r->secondLanguageField(), "French");
    // The pick alone clears the error; isLegal is not called again.
    EXPECT_EQ(r->alertType(), 0);
    EXPECT_EQ(border(r->secondLanguageField()), ns::Color::fromHex(0xBABACC)->hexString());

    // The row holds English and French at this point. Taking French as the first language would
    // leave it on both sides, so the second field receives the old first language, English.
    pick(r->firstLanguageField(), "French");
    EXPECT_EQ(r->firstLanguageField()->stringValue(), "French");
    EXPECT_EQ(r->secondLanguageField()->stringValue(), "English");
    // The item's own numbering differs from the locale identifiers in the first test: French is 4
    // here and 5 there.
    EXPECT_EQ(r->contentItem()->firstLanguage(), 4);
    EXPECT_EQ(r->contentItem()->secondLanguage(), 0);
    // The language chosen as first is disabled in the second list, which keeps a user from picking
    // the same one twice from that side.
    for (const auto& entry : r->secondLanguageField()->items())
        EXPECT_EQ(entry->isEnabled(), entry->title() != "French") << entry->title();
    EXPECT_EQ(r->firstLanguageField()->accessibilityLabel(), "Source language, French, expanded, menu item");
    EXPECT_EQ(r->secondLanguageField()->accessibilityLabel(), "Target language, English, expanded, menu item");
}

} // namespace
} // namespace ptuitest
