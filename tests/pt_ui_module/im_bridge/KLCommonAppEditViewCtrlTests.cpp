// The card line editor as the Chats tab shows it over the signed-in main
// window: its panel and controls, Save following the typed text, the length
// limit, what Save sends for a message line and for a field (and the toast
// when the chatbot's service refuses), Cancel, and a thousand openings that
// leave one controller and no observer behind.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "chats/KLChatsMgr.h"
#include "im_bridge/app_cards/KLCommonAppEditViewCtrl.h"

#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLNotices.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Geometry.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Pasteboard.h"
#include "ns/ScrollView.h"
#include "ns/Sound.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <string>

namespace ptuitest {
namespace {

using simcore::SimCommonAppService;

// Drives the editor through the chat manager and checks the outcome in the window's overlay, in
// the calls recorded for the simulated service and in the sound log. The helpers fetch the editor
// anew each time instead of storing it, so the fixture does not keep it alive.
class CommonAppEditTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // chats() reads the manager back from uiMgr(), so the helpers that open or inspect the
        // editor depend on this step.
        window_ = signIn([] { uiMgr()->setChatMgr(ns::make<KLChatsMgr>()); });
        ASSERT_NE(window_, nullptr);
        ns::SoundLog::clear();
        // Signing in comes before the clearing, so that the counts in the tests start from zero.
        core().recorder().clear();
    }
    void TearDown() override
    {
        ns::SoundLog::clear();
        ns::Pasteboard::general().clearContents();
        MainWindowTest::TearDown();
    }
    static KLChatsMgr* chats() { return uiMgr()->chatMgr(); }
    static KLCommonAppEditViewCtrl* editor() { return chats()->commonAppEditViewCtrl(); }
    static ns::Dict line(const std::string& oldValue, const std::string& key = "")
    {
        // The key decides which command a save sends: with an empty key the line is a message line
        // and goes to slot 13, with any other it is a field and goes to slot 14.
        return {{"sessionID", "bot@x"}, {"messageID", "m1"}, {"eventID", "e1"}, {"oldValue", oldValue}, {"key", key}};
    }
    // Opens the editor on a line; one still open is cancelled first, as its
    // overlay keeps the user from reaching another line meanwhile.
    void open(const ns::Dict& info)
    {
        if (panelShown())
            editor()->cancelButton()->performClick();
        chats()->beginEditCommonAppMessageWithInfo(info);
        runUntilIdle();
    }
    // Types as the keyboard does: through the text view's editing path.
    void type(const std::string& text)
    {
        editor()->textView()->insertText(text);
        runUntilIdle();
    }
    void paste(const std::string& text)
    {
        ns::Pasteboard::general().clearContents();
        ns::Pasteboard::general().setString(text);
        editor()->textView()->paste();
        runUntilIdle();
    }
    // The null checks matter: with no editor and no overlay, a bare comparison could match null
    // with null and report an open panel.
    bool panelShown() const { return editor() && window_->alertView() && window_->alertView() == editor()->view(); }
    size_t commands(int slot) { return core().recorder().callsTo(SimCommonAppService::kInterface, 0, slot).size(); }
    ns::Dict sent(int slot)
    {
        // Takes the latest call and needs at least one, so a test must check commands(slot) first.
        return core().recorder().callsTo(SimCommonAppService::kInterface, 0, slot).back().arguments[0].dictValue();
    }
    // The log keeps its entries until it is cleared, so a test that wants to hear a second beep,
    // or none, has to clear it in between.
    static bool heardBeep()
    {
        for (const std::string& entry : ns::SoundLog::entries()) {
            if (entry == "beep")
                return true;
        }
        return false;
    }

    KLMasterWindow* window_ = nullptr;
};

// Checks the layout by its numbers, then the text view's settings, and at the end that the old
// value is filled in with Save still off.
TEST_F(CommonAppEditTest, ThePanelShowsTheOldValueInItsControls)
{
    open(line("Ship it"));
    ASSERT_TRUE(panelShown());
    KLCommonAppEditViewCtrl* e = editor();
    const ns::Rect panel = e->panel()->frame();
    EXPECT_EQ(panel.size, ns::Size(400, 269));
    // Centred on the overlay, which fills the window's content.
    EXPECT_EQ(e->view()->frame().size, window_->contentView()->frame().size);
    EXPECT_DOUBLE_EQ(ns::midX(panel), ns::midX(e->view()->bounds()));
    EXPECT_DOUBLE_EQ(ns::midY(panel), ns::midY(e->view()->bounds()));
    auto* panelView = dynamic_cast<KLBaseView*>(e->panel());
    ASSERT_NE(panelView, nullptr);
    EXPECT_EQ(panelView->cornerRadius(), 12);
    EXPECT_EQ(panelView->backgroundColor()->hexString(), ns::Color::white()->hexString());

    EXPECT_EQ(e->titleLabel()->stringValue(), "Edit");
    EXPECT_EQ(e->titleLabel()->frame().origin, ns::Point(31, 210));
    EXPECT_EQ(e->titleLabel()->font()->pointSize(), 24);

    const ns::Rect save = e->saveButton()->frame();
    const ns::Rect cancel = e->cancelButton()->frame();
    EXPECT_EQ(e->saveButton()->title(), "Save");
    EXPECT_EQ(e->cancelButton()->title(), "Cancel");
    EXPECT_EQ(save.size.height, 32);
    EXPECT_EQ(cancel.size.height, 32);
    // Only the edges and gaps are fixed, not the widths of the buttons. Save ends at 400 - 32 =
    // 368, the same place where the text area ends, 32 + 336. Cancel ends 16 before Save begins.
    EXPECT_EQ(ns::maxX(save), 400 - 32);
    EXPECT_EQ(save.origin.y, 24);
    EXPECT_EQ(ns::maxX(cancel), save.origin.x - 16);
    EXPECT_EQ(ns::midY(cancel), ns::midY(save));
    EXPECT_EQ(e->saveButton()->cornerRadius(), 8);

    ns::TextView* text = e->textView();
    auto* scroll = dynamic_cast<ns::ScrollView*>(text->enclosingScrollView());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->frame(), ns::Rect(32, 82.5, 336, 104));
    EXPECT_TRUE(scroll->hasVerticalScroller());
    EXPECT_FALSE(scroll->hasHorizontalScroller());
    EXPECT_TRUE(scroll->autohidesScrollers());
    EXPECT_EQ(text->textContainerInset(), ns::Size(8, 12));
    EXPECT_TRUE(text->isContinuousSpellCheckingEnabled());
    EXPECT_TRUE(text->allowsUndo());
    EXPECT_FALSE(text->isRichText());
    EXPECT_TRUE(text->isEditable());
    EXPECT_EQ(text->autoresizingMask(), 18u);
    EXPECT_EQ(text->textColor()->hexString(), "#232333");

    EXPECT_EQ(text->string(), "Ship it");
    // The text still equals the old value, so there is nothing to save.
    EXPECT_FALSE(e->saveButton()->isEnabled());
}

// Save is on only while the text is not empty and differs from the old value. The steps go from
// abc to a changed text, back to abc and then to an empty text.
TEST_F(CommonAppEditTest, SaveFollowsTheTextAndTheLimitIs4096Characters)
{
    open(line("abc"));
    KLButton* save = editor()->saveButton();
    type("d");
    EXPECT_TRUE(save->isEnabled());
    editor()->textView()->deleteBackward();
    runUntilIdle();
    EXPECT_EQ(editor()->textView()->string(), "abc");
    EXPECT_FALSE(save->isEnabled());
    editor()->textView()->selectAll();
    editor()->textView()->deleteBackward();
    // The empty text differs from abc, but Save stays off, so a line cannot be emptied this way.
    EXPECT_FALSE(save->isEnabled());

    // Without an old value any text will do.
    ns::Dict noOld = line("");
    // The entry is removed and not just left empty, so the editor gets no old value at all.
    noOld.erase("oldValue");
    open(noOld);
    type("x");
    EXPECT_TRUE(editor()->saveButton()->isEnabled());

    // 4,095 characters and a paste of two is refused with a beep; one fits.
    open(line(std::string(4095, 'a')));
    editor()->textView()->moveToEndOfDocument();
    paste("\u00e9\u00e9");
    EXPECT_TRUE(heardBeep());
    EXPECT_EQ(editor()->textView()->length(), 4095u);
    ns::SoundLog::clear();
    paste("\u00e9");
    EXPECT_FALSE(heardBeep());
    EXPECT_EQ(editor()->textView()->length(), 4096u);
    // At the limit typed text is refused too, so the rule does not depend on pasting.
    type("b");
    EXPECT_TRUE(heardBeep());
    EXPECT_EQ(editor()->textView()->length(), 4096u);
}

// The same steps are run on a message line and on a field. The editor must pick the command by the
// key and send the old and new values together.
TEST_F(CommonAppEditTest, SaveSendsAMessageEditOrAFieldEditAndCloses)
{
    struct Case {
        const char* what;
        ns::Dict info;
        int slot;
        ns::Dict fields;
    };
    const std::vector<Case> cases = {
        {"message line", line("old"), 13,
         {{"strSessionID", "bot@x"}, {"strMessageID", "m1"}, {"strEventID", "e1"}, {"strOldValue", "old"},
          {"strNewValue", "old!"}}},
        {"field", line("1", "Owner"), 14, {{"strKey", "Owner"}, {"strOldValue", "1"}, {"strNewValue", "1!"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core().recorder().clear();
        open(c.info);
        // The whole new value is compared below, so the insertion point has to be at the end for
        // old to become old! and 1 to become 1!.
        editor()->textView()->moveToEndOfDocument();
        type("!");
        editor()->saveButton()->performClick();
        runUntilIdle();
        // The sum shows that the other command was not sent as well; the next check shows that the
        // right one was.
        EXPECT_EQ(commands(13) + commands(14), 1u);
        ASSERT_EQ(commands(c.slot), 1u);
        const ns::Dict record = sent(c.slot);
        // Only the entries listed in the case are compared. Others in the record, such as the ids
        // for the field, are not looked at.
        for (const auto& [key, value] : c.fields)
            EXPECT_EQ(record.at(key), value) << key;
        EXPECT_EQ(window_->alertView(), nullptr);
        // The text is forgotten with the panel.
        EXPECT_EQ(editor()->textView()->string(), "");
    }
    EXPECT_TRUE(KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().empty());
}

// The service's answer of false makes the save fail. The panel still closes, and the failure is
// told by a toast that stays until something else removes it.
TEST_F(CommonAppEditTest, ARefusedSaveShowsTheToastAndCancelNeverSends)
{
    std::string error;
    // Gives message m1 a sender name, which the toast uses. The second refusal is for m9, which
    // gets none.
    ASSERT_TRUE(core().fireEvent("im-set", {"message", "bot@x", "m1", "sender-name=Ann"}, error)) << error;
    core().setAnswer(SimCommonAppService::kInterface, 0, 13, ns::Value(false));
    open(line("old"));
    type("new");
    editor()->saveButton()->performClick();
    runUntilIdle();
    EXPECT_EQ(commands(13), 1u);
    EXPECT_EQ(window_->alertView(), nullptr);
    // Refers to the coordinator's live list, so the later checks through the same name see the
    // second toast too.
    const auto& toasts = KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->information(), "Failed to edit Ann's message. Please try again.");
    EXPECT_EQ(toasts[0]->type(), KLToast::Error);
    EXPECT_FALSE(toasts[0]->autoDisappear());
    // Lets time pass to show that the error toast does not go away by itself.
    runFor(10);
    EXPECT_EQ(toasts.size(), 1u);

    // A message without a sender name names nobody.
    core().setAnswer(SimCommonAppService::kInterface, 0, 14, ns::Value(false));
    open(ns::Dict{{"sessionID", "bot@x"}, {"messageID", "m9"}, {"eventID", "e1"}, {"oldValue", "1"}, {"key", "k"}});
    type("2");
    editor()->saveButton()->performClick();
    runUntilIdle();
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[1]->information(), "Failed to edit  message. Please try again.");

    // Drops the two refused saves from the record, so the zero counts below speak only for Cancel
    // and for the empty text.
    core().recorder().clear();
    open(line("old"));
    type("typed");
    editor()->cancelButton()->performClick();
    runUntilIdle();
    EXPECT_EQ(window_->alertView(), nullptr);
    EXPECT_EQ(commands(13) + commands(14), 0u);
    // Save is off while the text is empty; its action then only closes.
    open(line(""));
    // Save is off, so the click does nothing and the panel stays. Calling saveButtonClick directly
    // gets past the button and reaches the action's own check.
    editor()->saveButton()->performClick();
    runUntilIdle();
    EXPECT_TRUE(panelShown());
    editor()->saveButtonClick(nullptr);
    runUntilIdle();
    EXPECT_EQ(window_->alertView(), nullptr);
    EXPECT_EQ(commands(13) + commands(14), 0u);
}

// The manager keeps one controller and reuses it for each opening, so neither controllers nor
// notification observers may pile up.
TEST_F(CommonAppEditTest, AThousandOpeningsLeaveOneControllerAndNoObserver)
{
    open(line("v"));
    editor()->cancelButton()->performClick();
    runUntilIdle();
    // A weak reference watches the controller without keeping it alive; a strong one would spoil
    // both the use count and the last check.
    const ns::Weak<KLCommonAppEditViewCtrl> first = ns::refOf(editor());
    // Counted after one full opening and closing, so whatever the first use registers for good is
    // part of the baseline.
    const size_t observers = ns::NotificationCenter::defaultCenter().observerCount();
    for (int i = 0; i < 1000; ++i) {
        open(line("v" + std::to_string(i)));
        ASSERT_TRUE(panelShown());
        // The text changes each round, so anything left from the round before would show here.
        ASSERT_EQ(editor()->textView()->string(), "v" + std::to_string(i));
        // Save works only on a changed text. Without this the even rounds, which click Save, would
        // send nothing. The rounds 0, 2 and so on to 998 give the 500 commands counted after the
        // loop.
        type("x");
        (i % 2 ? editor()->cancelButton() : static_cast<ns::Button*>(editor()->saveButton()))->performClick();
        runUntilIdle();
        ASSERT_EQ(window_->alertView(), nullptr);
    }
    EXPECT_EQ(editor(), first.lock().get());
    // One owner is left, since the reference taken by lock() above ends with its statement.
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), observers);
    EXPECT_EQ(commands(13), 500u);

    // Signing out lets the controller go.
    chats()->cleanUp();
    EXPECT_EQ(first.lock(), nullptr);
}

} // namespace
} // namespace ptuitest
