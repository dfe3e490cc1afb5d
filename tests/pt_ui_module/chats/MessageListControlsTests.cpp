// The message list's own controls: the jump button's two kinds and its
// click, and the red line of a message that failed to send with its Retry
// and Delete reaching the simulated core.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "chats/message_view/KLSendMsgFailedView.h"
#include "main_window/widgets/KLPTUserOutlineView.h"
#include "simcore/SimMessenger.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace ptuitest {
namespace {

// Drives the list's controls as a user would, by clicks and a key press, and reads the outcome
// from the views and from the calls the simulated core recorded. The jump button is tested first
// on its own without a core, then inside an open list. The failed-send test uses the chats
// manager's session instead of the fixture's open(), because Delete finds its list through that
// manager. Its steps build on each other: both retries come before the deletions, and recorded
// counts add up over the test.
constexpr const char* kControlsPeer = "cy@xmpp.corvane.example";
constexpr int64_t kControlsTime = 1700000000000;

TEST(JumpToBtnTest, EachKindHasItsTitleAndArrow)
{
    struct Case {
        uint64_t type;
        const char* title;
        const char* arrow;
    };
    // Type 7 shows that a value beyond 0 and 1 gets the unread title and up arrow, while
    // jumpType() still returns the 7 it was given.
    for (const Case& c : {Case{0, "Jump to latest message", KLJumpToBtn::kDownArrowImage},
                          Case{1, "Jump to first unread message", KLJumpToBtn::kUpArrowImage},
                          Case{7, "Jump to first unread message", KLJumpToBtn::kUpArrowImage}}) {
        ns::Ref<KLJumpToBtn> button = KLJumpToBtn::newJumpToBtn();
        EXPECT_EQ(button->frame().size.width, KLJumpToBtn::kWidth);
        EXPECT_EQ(button->frame().size.height, KLJumpToBtn::kHeight);
        EXPECT_EQ(button->jumpType(), 0u) << "the latest message until told";
        button->updateToType(c.type);
        EXPECT_EQ(button->jumpType(), c.type);
        EXPECT_EQ(button->title(), c.title) << c.type;
        EXPECT_EQ(button->image(), ns::Image::named(c.arrow)) << c.type;
        EXPECT_EQ(button->hoverImage(), button->image());
        EXPECT_EQ(button->pressImage(), button->image());
        // The margins, the title and the arrow, no more.
        const double title = std::ceil(
            ns::Font::systemFont(13)->widthOfString(c.title));
        EXPECT_NEAR(button->getFitWidth(), KLJumpToBtn::kLeftMargin + title + KLJumpToBtn::kImageGap + 12 +
                                               KLJumpToBtn::kRightMargin, 1.0)
            << c.type;
    }
    // Only the arrow turns.
    ns::Ref<KLJumpToBtn> button = KLJumpToBtn::newJumpToBtn();
    // A new button is of type 0, so its title stays that of the latest message while the arrow
    // points up: title and arrow can be changed apart.
    button->updateArrowToUp(true);
    EXPECT_EQ(button->title(), "Jump to latest message");
    EXPECT_EQ(button->image(), ns::Image::named(KLJumpToBtn::kUpArrowImage));
    EXPECT_EQ(button->cornerRadius(), KLJumpToBtn::kRadius);
    EXPECT_TRUE(button->borderColorForState()->isEqual(NSColorRGBA(0.14, 0.14, 0.2, 0.08).get()));
}

class MessageListControlsTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kControlsPeer});
    }
    // A list may already have been cleaned up by its test, as the jump button's is, so cleanUp()
    // has to bear a second call.
    void TearDown() override
    {
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        ChatsTabTest::TearDown();
    }
    // For tests that need only a list, without the session around it. lists_ keeps it alive for
    // the raw pointer returned.
    KLChatSessionContentViewCtrl* open(const std::string& session)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(session);
        list->initWithSessionID();
        list->view();
        lists_.push_back(list);
        return list.get();
    }
    // Gives null when the message has no row or its row shows another kind of view. The tests ask
    // again before each click instead of keeping the pointer, since an action may change the rows.
    KLChatMsgItemView* row(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        KLPTUserOutlineView* outline = list->messagesOutlineView();
        const long at = outline->rowForItem(list->getNodeByMessageID(id));
        return at < 0 ? nullptr : dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, at, true));
    }
    // Counts the recorded calls of that name whose first argument is this string. The checks run
    // in order, so the argument is read only once it is known to exist and to be a string. Nothing
    // is reset between steps: a second retry makes the count 2.
    size_t recorded(const std::string& name, const std::string& argument)
    {
        const auto& calls = core().recorder().calls();
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const simcore::RecordedCall& call) {
            return call.name == name && !call.arguments.empty() && call.arguments[0].isString() &&
                   call.arguments[0].stringValue() == argument;
        }));
    }
    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
};

TEST_F(MessageListControlsTest, TheJumpButtonOfAOneToOneChatJumpsToTheLatestMessage)
{
    KLChatSessionContentViewCtrl* list = open(kControlsPeer);
    // The reference keeps the button alive past cleanUp(), so its missing superview can still be
    // checked at the end.
    const ns::Ref<KLJumpToBtn> button = ns::protect(list->jumpToBtn());
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isHidden()) << "made hidden";
    EXPECT_EQ(button->superview(), static_cast<ns::View*>(list->reminderBtnStackViews())) << "in the reminder row";
    // The frame takes the fitting width rounded down: a fit of 180.6 would give 180.
    EXPECT_EQ(button->frame().size.width, std::floor(button->getFitWidth()));
    // The button starts hidden, so it must be shown first or the check after the click would prove
    // nothing.
    button->setHidden(false);
    button->performClick(nullptr);
    EXPECT_TRUE(button->isHidden());
    list->cleanUp();
    EXPECT_EQ(button->superview(), nullptr) << "clean-up takes it away";
}

TEST_F(MessageListControlsTest, AFailedSendShowsItsLineWhoseRetryAndDeleteReachTheCore)
{
    // A message without a failed state, there to show that an ordinary row gets no failed-send
    // line.
    fire("im-set", {"message", kControlsPeer, "ok", std::string("sender=") + kControlsPeer,
                    "time=" + std::to_string(kControlsTime), "server-time=" + std::to_string(kControlsTime),
                    "body=fine"});
    // The session's own list, which the failed-send line's Delete reaches
    // through the chats manager.
    KLChatsSessionViewCtrl* session = chats_->openSessionCtrl(kControlsPeer);
    ASSERT_TRUE(session);
    KLChatSessionContentViewCtrl* list = session->msgContentViewCtrl();
    ASSERT_TRUE(list);
    // Called for its effect before messages arrive. This list did not come from open(), so it is
    // not in lists_ and TearDown's loop passes it by.
    list->view();
    for (const auto& [id, type] : {std::pair<const char*, const char*>{"f-text", "type=0"}, {"f-file", "type=10"}}) {
        // Only one's own file shows the file's sentence.
        const std::string sender = std::string(id) == "f-file" ? simcore::SimMessenger::kDemoJid : kControlsPeer;
        fire("im-set", {"message", kControlsPeer, id, "sender=" + sender,
                        "time=" + std::to_string(kControlsTime + 1000), "body=hello", "state=4", type});
        // The list was open before this message was set, so the test hands it the id itself.
        list->onMessageRecieved(id);
    }
    ASSERT_TRUE(row(list, "ok"));
    EXPECT_FALSE(row(list, "ok")->sendFailedView()) << "only failed sends";
    for (const auto& [id, tip] : {std::pair<const char*, const char*>{"f-text", "The message could not be sent."},
                                  {"f-file", "The file could not be sent."}}) {
        KLChatMsgItemView* failed = row(list, id);
        ASSERT_TRUE(failed) << id;
        KLSendMsgFailedView* line = failed->sendFailedView();
        ASSERT_TRUE(line) << id;
        EXPECT_EQ(line->tipField()->stringValue(), tip);
        EXPECT_EQ(line->retryBtn()->title(), "Retry");
        EXPECT_EQ(line->cancelBtn()->title(), "Delete");
        // Delete's right edge must leave kTrailingRoom points free at the end of the line.
        EXPECT_LE(ns::maxX(line->cancelBtn()->frame()), line->bounds().size.width - KLSendMsgFailedView::kTrailingRoom);
    }
    row(list, "f-text")->sendFailedView()->retryBtn()->performClick(nullptr);
    EXPECT_EQ(recorded("ResendPendingMessage", "f-text"), 1u);
    // Space on a focused Retry does what the click does.
    ns::Ref<ns::Event> space = ns::Event::keyEvent(ns::EventType::KeyDown, 49, " ", nullptr);
    // The row is still there after the first retry, so the same line can be used again and the
    // count goes from 1 to 2.
    row(list, "f-text")->sendFailedView()->retryBtn()->keyDown(*space);
    EXPECT_EQ(recorded("ResendPendingMessage", "f-text"), 2u);
    row(list, "f-file")->sendFailedView()->cancelBtn()->performClick(nullptr);
    EXPECT_EQ(recorded("DeleteLocalMessage", "f-file"), 1u);
    EXPECT_FALSE(list->getNodeByMessageID("f-file")) << "its row goes";
    EXPECT_TRUE(list->getNodeByMessageID("f-text"));
    // The last failed send deleted takes its group's row along.
    const long rowsBefore = list->messagesOutlineView()->numberOfRows();
    // f-file is already gone when rowsBefore is taken, so f-text is the last failed send. Deleting
    // it removes two rows, its own and the group's.
    row(list, "f-text")->sendFailedView()->cancelBtn()->performClick(nullptr);
    EXPECT_EQ(recorded("DeleteLocalMessage", "f-text"), 1u);
    EXPECT_FALSE(list->getErrorMessageNodeWithMessageID("f-text"));
    EXPECT_EQ(list->messagesOutlineView()->numberOfRows(), rowsBefore - 2);
}

} // namespace
} // namespace ptuitest
