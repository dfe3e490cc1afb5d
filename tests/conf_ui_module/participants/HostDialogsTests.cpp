// The mute-all, claim-host and rename dialogs, opened as the meeting opens
// them and confirmed through their buttons over the simulated core: what
// reaches the core, what each state shows, and that the host key goes to
// its check alone.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLClaimHostWindowController.h"
#include "participants/KLHCTipView.h"
#include "participants/KLRenameWindowController.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "participants/KXMuteAllWindowController.h"

#include "KCommonUI/KLFormatTextField.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "ns/WindowTreeDump.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Opens the mute-all, claim-host and rename dialogs through the alert manager, fills them in and
// clicks their buttons, then checks what the simulated core recorded and what each window shows.
// The fixture makes me, user 1, the host of a meeting in which Bob is user 8. Dialog state and the
// core's recorder outlive a single step, so the table-driven tests clear the recorder before each
// case and reopen the dialog. Answers given with setAnswer must precede the click that asks for
// them.
class HostDialogsTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        fire("join", {"8", "Bob"});
        fire("role", {"1", "host"});
        core().setAnswer("IRnxConfStatus", 0, 5, 1);
        meetingReady();
        runFor(1.5);
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    KXAlertManager* alerts() const { return registry()->alertManager(); }
    // Returns the calls of one conference slot as readable text, so that a single comparison
    // covers method, arguments, number of calls and order.
    std::vector<std::string> callsTo(int slot)
    {
        std::vector<std::string> out;
        // "ConfCommand(89, 0)", without the interface and slot before it.
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, slot)) {
            // The search starts 5 characters past the beginning of "slot ", at the slot number,
            // and stops at the first space after it. The space inside "(89, 0)" comes later and is
            // left alone.
            const std::string text = call.description();
            out.push_back(text.substr(text.find(' ', text.find("slot ") + 5) + 1));
        }
        return out;
    }
    // What the user types into the field, key by key, as the window gets it.
    static void typeInto(ns::TextField* field, const std::string& text)
    {
        ns::Window* window = field->window();
        ASSERT_NE(window, nullptr);
        // Focus has to come first: it selects the existing text, so the first key replaces it and
        // the rest are added.
        window->makeFirstResponder(field);
        // One event is sent per byte, so the text must be ASCII; a longer UTF-8 character would
        // arrive in pieces.
        for (char c : text)
            window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, 0, std::string(1, c), window));
    }
};

// --- Mute all ---------------------------------------------------------------------------------------------

TEST_F(HostDialogsTest, ContinueSendsTheUnmuteRuleThenWhatTheWarningConfirms)
{
    // The box chooses the rule sent through slot 17, ticked giving 89 and cleared giving 90,
    // whatever the warning is about. Only the mute-all warning sends a user command through slot
    // 16 as well; mute on entry, shared audio and spotlight expect that list to be empty.
    struct Case {
        const char* what;
        std::function<void(KXAlertManager&)> open;
        int type;
        bool tick;
        std::vector<std::string> confCommands;
        std::vector<std::string> userCommands;
        bool muteOnEntry;
    };
    const Case cases[] = {
        {"mute all, box cleared", [](KXAlertManager& a) { a.showMuteAllAlert(); }, 4, false,
         {"ConfCommand(90, 0)"}, {"UserCommand(49, 4294967295)"}, false},
        {"mute all, box ticked", [](KXAlertManager& a) { a.showMuteAllAlert(); }, 4, true, {"ConfCommand(89, 0)"},
         {"UserCommand(49, 4294967295)"}, false},
        {"mute on entry", [](KXAlertManager& a) { a.showMuteOnEntryAlert(); }, 5, true, {"ConfCommand(89, 0)"}, {},
         true},
        {"shared audio starts", [](KXAlertManager& a) { a.showAudioSharingWarning(true); }, 0, false,
         {"ConfCommand(90, 0)"}, {}, false},
        {"shared audio stops", [](KXAlertManager& a) { a.showAudioSharingWarning(false); }, 1, true,
         {"ConfCommand(89, 0)"}, {}, false},
        {"spotlight starts", [](KXAlertManager& a) { a.showLeadModeWarningWithUserId(8, true); }, 2, false,
         {"ConfCommand(90, 0)"}, {}, false},
        {"spotlight stops", [](KXAlertManager& a) { a.showLeadModeWarningWithUserId(8, false); }, 3, false,
         {"ConfCommand(90, 0)"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves only this case's calls in the recorder, so the exact lists below can be compared.
        core().recorder().clear();
        c.open(*alerts());
        KXMuteAllWindowController* dialog = alerts()->muteAllAlert();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->warningType(), c.type);
        EXPECT_TRUE(dialog->window()->isVisible());
        // Sets the state outright instead of clicking, so the result does not depend on how the
        // box stood when the dialog opened.
        dialog->checkButton()->setState(c.tick ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
        dialog->okButton()->performClick(nullptr);
        EXPECT_EQ(callsTo(17), c.confCommands);
        EXPECT_EQ(callsTo(16), c.userCommands);
        // Holds for all the cases: confirming goes through the conference interface and makes no
        // call to this audio slot.
        EXPECT_EQ(core().recorder().callsTo("IRnxAudioAPI", 0, 0).size(), 0u);
        EXPECT_FALSE(dialog->window()->isVisible());
    }
    // The spotlight warning keeps its leader; the window is as wide as its box.
    KXMuteAllWindowController* dialog = alerts()->muteAllAlert();
    EXPECT_EQ(dialog->leaderId(), 8);
    const ns::Rect box = dialog->checkButton()->frame();
    // The width is the right edge of the box plus 10, so it follows the width of the box for the
    // warning shown last.
    EXPECT_DOUBLE_EQ(dialog->window()->frame().size.width, box.origin.x + box.size.width + 10);
}

// Goes in through the audio manager, as opposed to the alert manager used above, and answers slot
// 16, the user command, first with a refusal and then with success.
TEST_F(HostDialogsTest, MuteAllFromThePanelShowsTheTipOnlyWhenTheCoreTookIt)
{
    main()->openParticipantPanel();
    runFor(0.1);
    KXHCWindowController* plist = main()->plistMgr();
    ASSERT_NE(plist, nullptr);
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken" : "refused");
        core().setAnswer("IRnxConfMgrAPI", 0, 16, taken ? 1 : 0);
        // Hidden anew in each round, so a tip that shows afterwards can only come from this
        // confirmation.
        plist->tipView()->setHidden(true);
        registry()->audioMgr()->onMuteAllAudio();
        KXMuteAllWindowController* dialog = alerts()->muteAllAlert();
        ASSERT_TRUE(dialog && dialog->window()->isVisible());
        EXPECT_EQ(dialog->window()->title(), "Mute All");
        EXPECT_EQ(dialog->messageTextField()->stringValue(), "Current and new participants will be muted");
        dialog->okButton()->performClick(nullptr);
        EXPECT_EQ(plist->tipView()->isHidden(), !taken);
    }
}

// The dialogs are opened and filled in while the core is still there, then the interface is taken
// away before the clicks. Each button has to notice this by itself: no call is recorded and no
// window closes.
TEST_F(HostDialogsTest, WithoutTheMeetingCoreNoDialogConfirmsAndEachStaysOpen)
{
    alerts()->showMuteAllAlert();
    alerts()->showClaimHostAlertWithResult(-1);
    alerts()->showRenameAlertWithUserId(8, nullptr);
    KLClaimHostWindowController* claim = alerts()->claimHostAlert();
    // Six digits are needed here because the claim button stays hidden for a shorter key.
    typeInto(claim->hostKeyTextField(), "123456");
    alerts()->renameAlert()->contentTextField()->setStringValue("Bobby");
    // Cleared after the dialogs are open, so calls made while opening them do not count.
    core().recorder().clear();
    module()->SetConfMgrAPI(nullptr);
    alerts()->muteAllAlert()->okButton()->performClick(nullptr);
    claim->okButton()->performClick(nullptr);
    claim->cancelButton()->performClick(nullptr);
    alerts()->renameAlert()->okButton()->performClick(nullptr);
    // Put back before the checks and the closing, so that the rest of the test and the teardown
    // have the interface again.
    module()->SetConfMgrAPI(core().confMgrAPI());
    EXPECT_TRUE(core().recorder().calls().empty());
    EXPECT_TRUE(alerts()->muteAllAlert()->window()->isVisible());
    EXPECT_TRUE(claim->window()->isVisible());
    // Still the starting tip: without the interface the claim neither begins verifying nor shows a
    // failure.
    EXPECT_EQ(claim->hostKeyTipLabel()->stringValue(), "Host Key is a 6-10 digit number");
    EXPECT_TRUE(alerts()->renameAlert()->window()->isVisible());
    alerts()->muteAllAlert()->close();
    claim->close();
    alerts()->renameAlert()->close();
}

// --- Claim host ---------------------------------------------------------------------------------------------

TEST_F(HostDialogsTest, TheClaimButtonShowsFromSixDigitsAndTheFieldTakesTenDigitsAtMost)
{
    // With -1 the dialog opens on its plain instruction, with no outcome of an earlier attempt
    // shown.
    alerts()->showClaimHostAlertWithResult(-1);
    KLClaimHostWindowController* dialog = alerts()->claimHostAlert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->window()->isVisible());
    EXPECT_TRUE(dialog->okButton()->isHidden());
    EXPECT_EQ(dialog->hostKeyTipLabel()->stringValue(), "Host Key is a 6-10 digit number");
    // Each typing replaces the field's text, as the focus selects it all.
    typeInto(dialog->hostKeyTextField(), "12a3 45");
    // The letter and the space are dropped, which leaves five digits, one short of what shows the
    // claim button. The next text leaves 123456 and shows it.
    EXPECT_EQ(dialog->hostKeyTextField()->stringValue(), "12345");
    EXPECT_TRUE(dialog->okButton()->isHidden());
    typeInto(dialog->hostKeyTextField(), "12a3 456");
    EXPECT_FALSE(dialog->okButton()->isHidden());
    typeInto(dialog->hostKeyTextField(), "123456789012345");
    // Of the fifteen digits typed, the first ten stay and the later ones are ignored.
    EXPECT_EQ(dialog->hostKeyTextField()->stringValue(), "1234567890");
    // The layout: the claim button beside the field, sign-in centred low.
    const ns::Rect key = dialog->hostKeyTextField()->frame();
    EXPECT_DOUBLE_EQ(dialog->okButton()->frame().origin.x, ns::maxX(key) + 7);
    EXPECT_GE(dialog->okButton()->frame().size.width, 100);
    const ns::Rect login = dialog->cancelButton()->frame();
    EXPECT_DOUBLE_EQ(login.origin.y, 45);
    EXPECT_DOUBLE_EQ(login.origin.x, (dialog->window()->contentView()->bounds().size.width - login.size.width) / 2);
    EXPECT_DOUBLE_EQ(dialog->orLabel()->frame().origin.y, 80);
}

// The answer of slot 197 plays two parts: 0 refuses the request at once, while the other values
// let verification begin and settle its result, which arrives during the 0.2 s run. Failures keep
// the dialog open and editable with a tip of their own; success closes it.
TEST_F(HostDialogsTest, ClaimingVerifiesTheKeyAndShowsEachOutcome)
{
    struct Case {
        const char* what;
        ns::Value answer;  // slot 197
        const char* tip;
        bool claimHidden;
        bool fieldEnabled;
        bool open;
    };
    const Case cases[] = {
        {"the core refuses the request", ns::Value(int64_t{0}), "Claiming host failed. Please try again.", false, true,
         true},
        {"a wrong key", ns::Value(int64_t{3036}), "The Host Key you entered is invalid.", false, true, true},
        {"no answer from the network", ns::Value(int64_t{5003}), "Please check your network and try again.", false,
         true, true},
        {"the right key", ns::Value(true), "Verifying Host Key...", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core().recorder().clear();
        core().setAnswer("IRnxConfMgrAPI", 0, 197, c.answer);
        alerts()->showClaimHostAlertWithResult(-1);
        KLClaimHostWindowController* dialog = alerts()->claimHostAlert();
        typeInto(dialog->hostKeyTextField(), "4455667");
        dialog->okButton()->performClick(nullptr);
        const auto sent = core().recorder().callsTo("IRnxConfMgrAPI", 0, 197);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].arguments.at(0).toString(), "4455667");
        // The recorded argument holds the key, so the check above can compare it, but the printed
        // form of the call must not contain it.
        EXPECT_EQ(sent[0].description().find("4455667"), std::string::npos);
        // Looks at the state between click and result. This has to happen before the clock runs,
        // since the result replaces the tip and brings the controls back or closes the window.
        if (c.answer.toBool()) {
            EXPECT_EQ(dialog->hostKeyTipLabel()->stringValue(), "Verifying Host Key...");
            EXPECT_TRUE(dialog->okButton()->isHidden());
            EXPECT_FALSE(dialog->hostKeyTextField()->isEnabled());
            // The field still holds the key during verification, which gives the two checks after
            // it their meaning: the key is present and yet appears in neither the dump nor the
            // accessibility value.
            EXPECT_EQ(dialog->hostKeyTextField()->stringValue(), "4455667");
            // The key is never in the window tree, nor read out.
            EXPECT_EQ(ns::dumpWindowTreeUncached().find("4455667"), std::string::npos);
            EXPECT_EQ(dialog->hostKeyTextField()->accessibilityValue().toString(), "");
        }
        runFor(0.2);  // the core's verification result
        EXPECT_EQ(dialog->window()->isVisible(), c.open);
        // The tip and control columns are compared only while the window is open; for the right
        // key the dialog has closed by itself.
        if (c.open) {
            EXPECT_EQ(dialog->hostKeyTipLabel()->stringValue(), c.tip);
            EXPECT_EQ(dialog->okButton()->isHidden(), c.claimHidden);
            EXPECT_EQ(dialog->hostKeyTextField()->isEnabled(), c.fieldEnabled);
            // The key stays to be corrected.
            EXPECT_EQ(dialog->hostKeyTextField()->stringValue(), "4455667");
            dialog->close();
        }
        // Closing empties the key.
        EXPECT_EQ(dialog->hostKeyTextField()->stringValue(), "");
    }
    // The right key made me host.
    EXPECT_TRUE(KLUserHelper::amIHost());
}

// The cancel button is the sign-in button here. Three digits are too few for a claim, which shows
// that signing in does not depend on the key: slot 209 is called, slot 197 is not, and closing
// empties the field.
TEST_F(HostDialogsTest, SigningInToClaimAsksTheCoreAndCloses)
{
    alerts()->showClaimHostAlertWithResult(-1);
    KLClaimHostWindowController* dialog = alerts()->claimHostAlert();
    typeInto(dialog->hostKeyTextField(), "123");
    dialog->cancelButton()->performClick(nullptr);
    EXPECT_EQ(callsTo(209), std::vector<std::string>{"LoginToClaimHost()"});
    EXPECT_FALSE(dialog->window()->isVisible());
    EXPECT_EQ(dialog->hostKeyTextField()->stringValue(), "");
    EXPECT_TRUE(callsTo(197).empty());
}

// --- Rename -------------------------------------------------------------------------------------------------

TEST_F(HostDialogsTest, RenameSendsTheTrimmedNameAndIgnoresABlankOne)
{
    // A name that is empty after trimming sends nothing and leaves the dialog open, whereas any
    // other name is sent and closes it. Seventy x's go out as the first 64.
    struct Case {
        const char* typed;
        std::vector<std::string> sent;
        bool open;
    };
    // Must outlive the table, which keeps only a pointer to its characters.
    const std::string longName(70, 'x');
    const Case cases[] = {
        {"  \tBob Stone \t", {"ChangeUserName(\"Bob Stone\", 8)"}, false},
        {" \t  ", {}, true},
        {"", {}, true},
        {longName.c_str(), {"ChangeUserName(\"" + std::string(64, 'x') + "\", 8)"}, false},
    };
    alerts()->showRenameAlertWithUserId(8, nullptr);
    EXPECT_EQ(alerts()->renameAlert()->contentTextField()->stringValue(), "Bob");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        core().recorder().clear();
        alerts()->showRenameAlertWithUserId(8, nullptr);
        KLRenameWindowController* dialog = alerts()->renameAlert();
        ASSERT_TRUE(dialog && dialog->window()->isVisible());
        // Each opening fills in the user's name again, so the blank text typed in the case before
        // does not come back.
        EXPECT_FALSE(dialog->contentTextField()->stringValue().empty());
        dialog->contentTextField()->setStringValue(c.typed);
        dialog->okButton()->performClick(nullptr);
        EXPECT_EQ(callsTo(75), c.sent);
        EXPECT_EQ(dialog->window()->isVisible(), c.open);
        // The blank cases leave the window open; closing it lets the next case start from a fresh
        // opening.
        dialog->close();
    }
    // The core renamed Bob.
    alerts()->showRenameAlertWithUserId(8, nullptr);
    // The name comes from the user's present entry, so it shows the last rename sent, not the
    // "Bob" of the first opening.
    EXPECT_EQ(alerts()->renameAlert()->contentTextField()->stringValue(), std::string(64, 'x'));
    alerts()->renameAlert()->close();
    // Nobody to rename once the user has left.
    fire("leave", {"8"});
    alerts()->showRenameAlertWithUserId(8, nullptr);
    // The controller still exists from the earlier openings, so the test asks whether its window
    // is visible, not whether there is one.
    EXPECT_FALSE(alerts()->renameAlert()->window()->isVisible());
}

// The limit is 64 UTF-16 units. After 63 letters the four-byte character needs two units, 65 in
// all, so it is dropped whole and 63 letters remain. In the second text two leading blanks, 60
// letters, the accented letter and a space make 64, so the x is cut off; trimming then removes the
// blanks at both ends. Trimming first would leave only 63 units and wrongly keep the x.
TEST_F(HostDialogsTest, TypedNamesStopAtSixtyFourUnitsWithoutSplittingACharacter)
{
    alerts()->showRenameAlertWithUserId(8, nullptr);
    KLRenameWindowController* dialog = alerts()->renameAlert();
    ns::TextField* field = dialog->contentTextField();
    // Emptied first, so the length checked below is made up of typed characters alone.
    field->setStringValue("");
    typeInto(field, std::string(63, 'a'));
    EXPECT_EQ(field->stringValue().size(), 63u);
    EXPECT_EQ(KLRenameWindowController::nameToSend(std::string(63, 'a') + "\xF0\x9F\x98\x80"), std::string(63, 'a'));
    // The limit counts the spaces typed; the trimming follows it.
    EXPECT_EQ(KLRenameWindowController::nameToSend(" \t" + std::string(60, 'b') + "\xC3\xA9 x"),
              std::string(60, 'b') + "\xC3\xA9");
    dialog->close();
}

} // namespace
} // namespace confuitest
