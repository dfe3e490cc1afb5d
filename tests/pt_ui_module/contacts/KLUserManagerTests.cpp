// The user panels manager's alerts through the shared alert panel on the
// main window and the simulated messaging core: the remove, block and
// delete-group confirmations (their texts, what a confirm sends, when the
// alert closes), the file alerts without cancel, the blocked-users sheet,
// and what cleanUp lets go.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLAddContactViewController.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLCreateContactGroupViewController.h"
#include "contacts/KLUserManager.h"
#include "frame/KLCallbackImpl.h"
#include "main_window/KLMasterWindow.h"
#include "settings/KLUnBlockUsersViewController.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Format.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// Fixture shared by the alert tests. It signs in and seeds one contact with a name, one without,
// one named group and one unnamed group, so the texts can be checked both with a name and without
// one.
class KLUserManagerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window_ = signIn();
        ASSERT_NE(window_, nullptr);
        fire("app-event", {"0", "0"});
        SimMessenger& m = core().messenger();
        m.change(m.contact("ann@x"), [](simcore::SimBuddy& b) { b.screenName = "Ann Lee"; });
        m.change(m.contact("nameless@x"), [](simcore::SimBuddy& b) { b.screenName.clear(); });
        // The group has two ids, gid-design and design@x. The manager's delete alert is asked for
        // by the xmpp one.
        fire("im-buddy-group", {"gid-design", "type=500", "name=Design", "xmpp=design@x", "members=ann@x"});
        fire("im-buddy-group", {"gid-blank", "type=500", "name=", "xmpp=blank@x"});
        runFor(0.1);
        // Cleared last, so that called() sees only what a test itself causes and not the traffic
        // of signing in and seeding.
        core().recorder().clear();
    }
    // An ASSERT inside a helper ends only the helper. If the event is rejected the failure is
    // recorded, but the calling test runs on.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    static KLUserManager* users() { return KLPTUIMgr::UIMgr()->userManager(); }
    // Read anew at each use, because the panel changes over a test: it is null after cleanUp() and
    // a new one appears with the next alert.
    static KLPopupAlertViewController* alert() { return users()->alertPanel(); }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
    // Matches by substring over everything recorded since the last clear, so a longer call name
    // containing the given one would count too. Clear the recorder before the step under test.
    bool called(const char* name)
    {
        for (const auto& call : core().recorder().calls())
            if (call.description().find(name) != std::string::npos)
                return true;
        return false;
    }
    // Presses the alert's confirm (or cancel) button as a user would.
    static void press(bool confirm)
    {
        ns::Button* button = confirm ? alert()->confirmButton() : alert()->cancelButton();
        ASSERT_NE(button, nullptr);
        button->performClick(nullptr);
    }

    // Borrowed from signIn(). The fixture never deletes it.
    KLMasterWindow* window_ = nullptr;
};

TEST_F(KLUserManagerTest, EachAlertShowsItsTextsAndConfirmReachesTheCore)
{
    struct Case {
        const char* kind;
        std::function<void()> show;
        std::string title, content, confirm;
        const char* call;
        // True where the confirm itself ends the matter. The group deletions are false, because
        // their alert waits for the core's answer.
        bool closesOnConfirm;
    };
    // With a group name the title is this word, a space and the name in quotes. Without one the
    // title falls back to the text that the confirm button also carries.
    const std::string deleteWord = text("Delete");
    const Case cases[] = {
        {"remove", [] { KLUserManager::showRemoveContactPannel("ann@x"); }, text("LN_Contact_DeleteContact_NewIM"),
         text("This will also clear your chat history with this user."), text("Remove"), "RemoveBuddy", true},
        {"block", [] { KLUserManager::showBlockUserPannel("ann@x"); },
         ns::str::formatv(text(KLUserManager::kBlockUserTitleKey), std::string("Ann Lee")),
         ns::str::formatv(text(KLUserManager::kBlockUserContentKey), std::string("Ann Lee")), text("Block"),
         "BlockUsers", true},
        {"block without a name", [] { KLUserManager::showBlockUserPannel("nameless@x"); },
         ns::str::formatv(text(KLUserManager::kBlockUserTitleKey), std::string()),
         ns::str::formatv(text(KLUserManager::kBlockUserContentKey), std::string()), text("Block"), "BlockUsers",
         true},
        {"delete group", [] { KLUserManager::showDeleteContactGroup("design@x"); }, deleteWord + " \"Design\"",
         text("LN_Delete_Group_Info_43362"), text("LN_Delete_Group_43362"), "DeleteCustomBuddyGroup", false},
        {"delete unnamed group", [] { KLUserManager::showDeleteContactGroup("blank@x"); },
         text("LN_Delete_Group_43362"), text("LN_Delete_Group_Info_43362"), text("LN_Delete_Group_43362"),
         "DeleteCustomBuddyGroup", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A file alert first hides cancel: the confirmations show it again.
        KLUserManager::showFileCanNotBeEdited();
        // Also guards the later rows: every check below goes through this pointer.
        ASSERT_NE(alert(), nullptr);
        EXPECT_FALSE(alert()->showCancel());
        c.show();
        ASSERT_TRUE(alert()->isShown());
        EXPECT_EQ(window_->alertView(), alert()->view());
        EXPECT_EQ(alert()->titleString(), c.title);
        EXPECT_EQ(alert()->contentString(), c.content);
        EXPECT_EQ(alert()->confirmTitle(), c.confirm);
        EXPECT_TRUE(alert()->showCancel());
        // Showing the alert may reach the core as well. Clearing here makes called() below prove
        // that the confirm sent the request.
        core().recorder().clear();
        press(true);
        EXPECT_TRUE(called(c.call));
        EXPECT_EQ(alert()->isShown(), !c.closesOnConfirm);
        alert()->dismiss();
        // A group row leaves its deletion waiting for an answer. It is dropped here so that it
        // can't act on the alert of the next row.
        users()->cancelLastRequest();
    }
    // An empty JID or group id shows nothing.
    KLUserManager::showRemoveContactPannel("");
    KLUserManager::showBlockUserPannel("");
    KLUserManager::showDeleteContactGroup("");
    // The last row ended with a dismiss, so an alert shown at this point could come only from the
    // three calls with empty ids.
    EXPECT_FALSE(alert()->isShown());
}

TEST_F(KLUserManagerTest, ARemovalTheCoreRefusesKeepsTheAlertAndCancelRemovesNobody)
{
    // bob@x is no contact: the core refuses.
    KLUserManager::showRemoveContactPannel("bob@x");
    // The request does go out. What the refusal changes is that the alert stays open, unlike the
    // remove row in the test above.
    press(true);
    EXPECT_TRUE(called("RemoveBuddy"));
    EXPECT_TRUE(alert()->isShown());
    press(false);
    EXPECT_FALSE(alert()->isShown());
    // Without this the RemoveBuddy recorded for bob@x would make the check after the cancelled
    // removal of ann@x fail.
    core().recorder().clear();
    KLUserManager::showRemoveContactPannel("ann@x");
    press(false);
    EXPECT_FALSE(called("RemoveBuddy"));
    EXPECT_FALSE(alert()->isShown());
}

TEST_F(KLUserManagerTest, TheDeleteAlertStaysUntilTheDeletionSucceedsAndCancelDropsTheAnswer)
{
    // The contacts module's registry of waiting requests. A deletion waits there under its request
    // key, so a count of 0 for that key means no answer can reach it any more.
    KLCallbackImpl& waiting = KLContactsModule::shareInstance()->callbackImpl();
    struct Case {
        const char* group;
        const char* result;  // the core's answer
        bool cancelFirst;
        bool shownAfter;
    };
    // Result 1 leaves the alert up and result 0 closes it. In the third row result 0 arrives after
    // a cancel, when the alert on screen already belongs to design@x, so it must stay.
    for (const Case& c : {Case{"fails@x", "result=1", false, true}, Case{"succeeds@x", "result=0", false, false},
                          Case{"cancelled@x", "result=0", true, true}}) {
        SCOPED_TRACE(c.group);
        fire("im-buddy-group", {std::string("gid-") + c.group, "type=500", "name=Doomed", std::string("xmpp=") + c.group});
        runFor(0.1);
        KLUserManager::showDeleteContactGroup(c.group);
        press(true);
        // Copied before the cancel or the answer, since both leave the manager's key empty while
        // the answer below still has to carry it.
        const std::string request = users()->lastRequestKey();
        ASSERT_FALSE(request.empty());
        EXPECT_TRUE(alert()->isShown());
        if (c.cancelFirst) {
            press(false);
            EXPECT_TRUE(users()->lastRequestKey().empty());
            EXPECT_EQ(waiting.callbackCount(request), 0u);
            // Shown again meanwhile: the late answer does not close it.
            KLUserManager::showDeleteContactGroup("design@x");
        }
        // The request key ties this answer to the confirm above. A cancelled row sends the same
        // key, which by then nobody waits for.
        fire("im-callback", {"148", "action=3", std::string("group=") + c.group, "request=" + request, c.result});
        runFor(0.1);
        EXPECT_EQ(alert()->isShown(), c.shownAfter);
        alert()->dismiss();
        // Failed or successful, an answered deletion leaves no key behind. The cancelled row
        // checked this right after its cancel.
        if (!c.cancelFirst) {
            EXPECT_TRUE(users()->lastRequestKey().empty());
        }
    }
}

TEST_F(KLUserManagerTest, FileAlertsHaveOneButtonAndTheBlockedUsersSheetNeedsAWindow)
{
    // Only the first pair spells out its type; the second takes it from there. The functions are
    // static, so their plain addresses can be called without a manager object.
    for (const auto& [show, title] :
         {std::pair{&KLUserManager::showFileCanNotBeDownload, KLUserManager::kFileCanNotBeDownloadKey},
          {&KLUserManager::showFileCanNotBeEdited, KLUserManager::kFileCanNotBeEditedKey}}) {
        show();
        ASSERT_TRUE(alert()->isShown());
        EXPECT_EQ(alert()->titleString(), text(title));
        EXPECT_EQ(alert()->confirmTitle(), text(KLUserManager::kGotItKey));
        EXPECT_FALSE(alert()->showCancel());
        EXPECT_EQ(alert()->confirmButtonStyle(), 0);
        // With cancel hidden, confirm is the only way out offered, and it does nothing but close
        // the alert.
        press(true);
        EXPECT_FALSE(alert()->isShown());
    }
    KLUserManager::showUnBlockUserPannel(nullptr);
    // The last file alert was closed above, so an empty alert view here shows that a null window
    // opened no sheet.
    EXPECT_EQ(window_->alertView(), nullptr);
    KLUserManager::showUnBlockUserPannel(window_);
    // Fetched after the sheet was shown, and kept to compare with the one of the second opening.
    KLUnBlockUsersViewController* sheet = users()->unblockUserViewController();
    EXPECT_EQ(window_->alertView(), sheet->view());
    // The same sheet serves the next opening.
    sheet->dismiss();
    KLUserManager::showUnBlockUserPannel(window_);
    EXPECT_EQ(users()->unblockUserViewController(), sheet);
    sheet->dismiss();
}

// Opens four panels over each other with one deletion unanswered, then checks that cleanUp() takes
// all of it down at once.
TEST_F(KLUserManagerTest, CleanUpClosesAndLetsGoOfEveryPanelAndDropsTheDeletionInFlight)
{
    KLUserManager::showAddContactPannel();
    KLUserManager::showCreateContactGroup("ann@x");
    KLUserManager::showUnBlockUserPannel(window_);
    KLUserManager::showDeleteContactGroup("design@x");
    press(true);
    const std::string request = users()->lastRequestKey();
    ASSERT_FALSE(request.empty());
    // Weak on purpose: a strong reference held here would keep the panels alive and the expired()
    // checks at the end could not pass.
    const ns::Weak<ns::Object> panels[] = {ns::protect(users()->existingAddContactViewController()),
                                           ns::protect(users()->existingCreateGroupViewController()),
                                           ns::protect(users()->unblockUserViewController()),
                                           ns::protect(alert())};
    // Rules out panels that were never made, whose weak references would look released from the
    // start.
    for (const auto& panel : panels)
        ASSERT_FALSE(panel.expired());

    users()->cleanUp();
    // A turn of the run loop, so that work put off by cleanUp() is finished before the releases
    // are checked.
    runFor(0.1);
    EXPECT_TRUE(users()->lastRequestKey().empty());
    // Asking for a panel does not create one: these getters report null until the next show.
    EXPECT_EQ(users()->alertPanel(), nullptr);
    EXPECT_EQ(users()->existingAddContactViewController(), nullptr);
    EXPECT_EQ(users()->existingCreateGroupViewController(), nullptr);
    EXPECT_EQ(window_->alertView(), nullptr);
    // Nothing keeps a panel alive once the manager let go of it.
    for (size_t i = 0; i < std::size(panels); ++i)
        EXPECT_TRUE(panels[i].expired()) << i;
    // The late answer of the deletion finds nothing to close; the next
    // alert is a fresh panel.
    fire("im-callback", {"148", "action=3", "group=design@x", "request=" + request, "result=0"});
    runFor(0.1);
    KLUserManager::showFileCanNotBeDownload();
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(alert()->isShown());
    press(true);
}

} // namespace
} // namespace ptuitest
