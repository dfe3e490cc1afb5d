// The buttons of message rows in real message lists over the simulated
// core: which hover and extension buttons a highlighted row shows, where
// they sit, what starring tells the core and the app, the starred lists'
// "Jump", the extension buttons' menus and share panel, and a file
// transfer's buttons.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/KLShareManager.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "chats/session_info/cells/KLChatsStarredMessageCellView.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "search/KLChatSearchMessageInfo.h"
#include "simcore/SimMessenger.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Geometry.h"
#include "ns/IndexSet.h"
#include "ns/NotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace ptuitest {
namespace row_buttons {

// Every message goes into Ann's session. The sender alone decides whether a row is someone else's
// or, with the simulator's own demo jid, mine.
constexpr const char* kAnn = "ann@xmpp.corvane.example";
constexpr const char* kMe = simcore::SimMessenger::kDemoJid;

// Adds three things to the list fixture: hovering a row by message id, asking whether a button can
// really be seen, and a record of the star and search notices posted meanwhile.
class MessageRowButtonsTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        connectWithPeer(kAnn, "Ann Lee");
        auto& center = ns::NotificationCenter::defaultCenter();
        // The observers write into heard_ through this, so their tokens must not outlive the
        // fixture.
        for (const char* name : {kIM_ChatsStarMessage, kIM_ChatsUnstarMessage, kIM_SearchChatSession})
            tokens_.push_back(center.addObserverForName(name, nullptr, [this](const ns::Notification& n) {
                heard_.push_back(n);
            }));
    }
    void TearDown() override
    {
        // The registrations end with their tokens.
        tokens_.clear();
        // Runs after the observers are gone, so nothing posted while the lists are taken down is
        // recorded.
        MessageListTest::TearDown();
    }
    void store(const std::string& id, const std::vector<std::string>& fields, const std::string& sender = kAnn)
    {
        storeIn(kAnn, id, fields, sender);
    }
    // Makes the row the list's highlighted row, as the pointer over it does.
    static KLChatMsgItemView* hover(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const long row = outline->rowForItem(list->getNodeByMessageID(id));
        // The function returns a value, which rules out ASSERT here. A missing row is reported and
        // the caller gets null.
        EXPECT_GE(row, 0) << id;
        if (row < 0)
            return nullptr;
        // false replaces the selection instead of adding to it, so a single row is highlighted at
        // a time.
        outline->selectRowIndexes(ns::IndexSet(size_t(row)), false);
        return rowView(list, id);
    }
    static void unhover(KLChatSessionContentViewCtrl* list) { list->messagesOutlineView()->deselectAll(); }
    // A button can be hidden by itself or through its stack, so the walk checks each view from the
    // button up to and including the row. Null, or a view that is not inside a row, counts as not
    // shown.
    static bool shown(ns::View* view)
    {
        for (ns::View* v = view; v; v = v->superview()) {
            if (v->isHidden())
                return false;
            if (dynamic_cast<KLChatMsgItemView*>(v))
                return true;
        }
        return false;
    }
    // Hands over the notices and leaves the record empty, so the next check sees only what came
    // after.
    std::vector<ns::Notification> takeHeard() { return std::exchange(heard_, {}); }

    // Kept in the order they were posted.
    std::vector<ns::Notification> heard_;
    std::vector<ns::Ref<ns::Object>> tokens_;
};

TEST_F(MessageRowButtonsTest, AHighlightedRowShowsTheButtonsItsMessageAllows)
{
    struct Case {
        const char* id;
        std::vector<std::string> fields;
        const char* sender;
        // What is expected while the row is highlighted: the two hover buttons, then the two
        // extension buttons.
        bool star, more, extMore, share;
    };
    // Pairs of cases isolate one rule each. A voice message offers more only when it is mine,
    // encryption takes away the star and the share button but leaves both more buttons, and only
    // pictures and files have extension buttons.
    const std::vector<Case> cases = {
        {"mine", {"body=mine", "state=2"}, kMe, true, true, false, false},
        {"theirs", {"body=theirs", "state=3"}, kAnn, true, true, false, false},
        {"voiceTheirs", {"type=2", "body=[Voice]", "state=3"}, kAnn, true, false, false, false},
        {"voiceMine", {"type=2", "body=[Voice]", "state=2"}, kMe, true, true, false, false},
        {"e2e", {"body=secret", "state=2", "e2e=1"}, kMe, false, true, false, false},
        {"picture", {"type=1", "body=[Image]", "state=3"}, kAnn, true, true, true, true},
        {"file", {"type=10", "body=[File]", "file=2048:doc.pdf", "state=3"}, kAnn, true, true, true, true},
        {"e2ePicture", {"type=1", "body=[Image]", "state=7", "e2e=1"}, kAnn, false, true, true, false},
        // Not sent or received: no hover buttons at all.
        {"failed", {"body=lost", "state=4"}, kMe, false, false, false, false},
        {"notSent", {"body=lost", "state=6"}, kMe, false, false, false, false},
        {"sending", {"body=going", "state=1"}, kMe, false, false, false, false},
    };
    for (const Case& c : cases)
        store(c.id, c.fields, c.sender);
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        KLChatMsgItemView* row = hover(list, c.id);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->isHighlighted());
        // Read through shown() because a button may be left visible inside a hidden stack.
        EXPECT_EQ(shown(row->starButton()), c.star);
        EXPECT_EQ(shown(row->moreButton()), c.more);
        EXPECT_EQ(shown(row->extMoreButton()), c.extMore);
        EXPECT_EQ(shown(row->extShareButton()), c.share);
        unhover(list);
        EXPECT_FALSE(row->isHighlighted());
        // Checked for every case, so leaving a row also hides the stacks of rows that had buttons
        // to show.
        EXPECT_FALSE(shown(row->buttonsView()));
        EXPECT_FALSE(shown(row->extButtonsView()));
    }
}

TEST_F(MessageRowButtonsTest, ThePointersRowIsTheHighlightedOneUntilItLeavesTheList)
{
    store("m1", {"body=one", "state=3"});
    store("m2", {"body=two", "state=2"}, kMe);
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    KLPTMessagesScrollView* scroll = list->messagesContentScrollView();
    ASSERT_TRUE(scroll);
    const long first = outline->rowForItem(list->getNodeByMessageID("m1"));
    const long second = outline->rowForItem(list->getNodeByMessageID("m2"));
    KLChatMsgItemView* one = rowView(list, "m1");
    KLChatMsgItemView* two = rowView(list, "m2");
    // One digit for each row, first row first: "01" means only the second is highlighted.
    // Comparing both at once also catches two highlighted rows.
    auto highlighted = [&] { return std::string(one->isHighlighted() ? "1" : "0") + (two->isHighlighted() ? "1" : "0"); };
    scroll->hoverRow(second);
    EXPECT_EQ(highlighted(), "01");
    EXPECT_TRUE(shown(two->starButton()));
    scroll->hoverRow(first);
    EXPECT_EQ(highlighted(), "10");
    EXPECT_FALSE(shown(two->starButton()));
    // Over the day's row no message is under the pointer, and off the list none.
    scroll->hoverRow(outline->rowForItem(list->getNodeByMessageID("m1")->parentNode()));
    EXPECT_EQ(highlighted(), "00");
    scroll->hoverRow(second);
    EXPECT_EQ(highlighted(), "01");
    scroll->hoverRow(-1);
    EXPECT_EQ(highlighted(), "00");
    // A press clears the selected node; the row it left highlighted still
    // lets go when another row takes the highlight.
    scroll->hoverRow(second);
    // Afterwards the selection no longer tells which row was highlighted, so the next hover cannot
    // rely on it to find the row to release.
    list->unselectedAll();
    scroll->hoverRow(first);
    EXPECT_EQ(highlighted(), "10");
}

TEST_F(MessageRowButtonsTest, TheShareButtonHidesForEachPolicyAndTheHideRulesKeepEveryButtonHidden)
{
    // Starts from a known setting, so the share button is there before the first policy is
    // switched on.
    fire("im-set", {"messenger", "e2e-option=0"});
    store("picture", {"type=1", "body=[Image]", "state=3"});
    store("file", {"type=10", "body=[File]", "file=2048:doc.pdf", "state=3"});
    store("myFile", {"type=10", "body=[File]", "file=2048:doc.pdf", "state=2"}, kMe);
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    using Setup = std::function<void()>;
    struct Case {
        const char* name;
        // on applies the policy and off puts the starting value back, so no case is affected by
        // the one before.
        Setup on, off;
    };
    // Captures the words by value, since the parameter is gone by the time the returned function
    // runs.
    auto line = [this](std::vector<std::string> words) { return [this, words] { fire("im-set", words); }; };
    // The first three are messenger settings. The last is switched through the simulated answer to
    // an interface call, so its on and off fire a different event.
    const Case cases[] = {
        {"encryption always on", line({"messenger", "e2e-option=2"}), line({"messenger", "e2e-option=0"})},
        {"file transfer off", line({"messenger", "file-transfer-off=1"}), line({"messenger", "file-transfer-off=0"})},
        {"copying off", line({"messenger", "copy=2"}), line({"messenger", "copy=1"})},
        {"no asynchronous calls", [this] { fire("answer", {"ICVPTAppAPI", "6", "33", "1"}); },
         [this] { fire("answer", {"ICVPTAppAPI", "6", "33", "0"}); }},
    };
    KLChatMsgItemView* row = hover(list, "picture");
    ASSERT_TRUE(row);
    // Without this check the later "hidden" results could come from a button that never appeared.
    EXPECT_TRUE(shown(row->extShareButton()));
    unhover(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.on();
        // The row is hovered anew after each change because its buttons are worked out when it
        // becomes highlighted.
        row = hover(list, "picture");
        EXPECT_FALSE(shown(row->extShareButton()));
        // The policies concern sharing alone: both more buttons stay.
        EXPECT_TRUE(shown(row->extMoreButton()));
        EXPECT_TRUE(shown(row->moreButton()));
        unhover(list);
        c.off();
        row = hover(list, "picture");
        // The button's return shows that this policy, and nothing else, had hidden it.
        EXPECT_TRUE(shown(row->extShareButton()));
        unhover(list);
    }

    // Each hide rule alone hides both stacks, and they stay hidden.
    struct Rule {
        const char* name;
        const char* id;
        Setup on, off;
        // Whether both stacks are expected to be hidden while the rule is on.
        bool hidden;
    };
    // Builds a step that writes the removal mark straight into the message of the given row. No
    // event follows, so the next hover has to read it.
    auto removed = [list](const char* id, uint64_t value) {
        return [list, id, value] {
            KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID(id))
                ->messageInfo()
                ->fileMessageWhichShouldConvertToTextMessage = value;
        };
    };
    const Rule rules[] = {
        {"transfer and receiving off", "file", line({"messenger", "file-transfer-off=1", "file-receiver=2"}),
         line({"messenger", "file-transfer-off=0", "file-receiver=1"}), true},
        {"transfer off, but my own file", "myFile", line({"messenger", "file-transfer-off=1", "file-receiver=2"}),
         line({"messenger", "file-transfer-off=0", "file-receiver=1"}), false},
        {"removed from the chat", "file", removed("file", 1), removed("file", 0), true},
        {"both", "file",
         [&] {
             fire("im-set", {"messenger", "file-transfer-off=1", "file-receiver=2"});
             removed("file", 1)();
         },
         [&] {
             fire("im-set", {"messenger", "file-transfer-off=0", "file-receiver=1"});
             removed("file", 0)();
         },
         true},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.name);
        r.on();
        row = hover(list, r.id);
        ASSERT_TRUE(row);
        // The stacks are checked rather than single buttons, since the hide rules act on all
        // buttons together.
        EXPECT_EQ(shown(row->buttonsView()), !r.hidden);
        EXPECT_EQ(shown(row->extButtonsView()), !r.hidden);
        // The row's two queries must agree with what is seen. Or-ing them fits the case where both
        // hold as well as those with one.
        EXPECT_EQ(row->shouldHideAllButtonsInCaseOfFileTransferDisabled() ||
                      row->shouldHideAllButtonsInCaseOfFileHasBeenRemovedFromChat(),
                  r.hidden);
        unhover(list);
        // Undone even when the expectations fail, because EXPECT carries on; the next rule starts
        // from the normal settings.
        r.off();
    }
}

TEST_F(MessageRowButtonsTest, HoverButtonsSitRightOfTheContentAndExtensionButtonsInsideIt)
{
    // Three messages in a row from the same sender: only the first shows a header, which moves the
    // buttons down.
    store("short", {"body=ok", "state=3"});
    store("follow", {"body=and more", "state=3"});
    store("long", {"body=" + std::string(400, 'w') + " end", "state=3"});
    store("picture", {"type=1", "body=[Image]", "state=3"}, kMe);
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    struct Case {
        const char* id;
        bool header;
    };
    // In the information panel's starred list the content reaches 10 from
    // the row's edge: the stack would pass it.
    KLChatMsgItemView* wide = rowView(list, "long");
    // Replaces the row's flags instead of adding to them, and updateContentFrame then lays the
    // content out for the panel.
    wide->item()->setIInfoFlag(KLChatMsgItemInfo::kInfoFlagInfoPanel);
    wide->updateContentFrame();
    // Makes sure the case is a real one: the gap of 20 and a single button of 22 already go past
    // the limit 10 from the edge, so the stack has to be moved in.
    ASSERT_GT(ns::maxX(wide->msgItemContentRect()) + 20 + 22, wide->bounds().size.width - 10);
    for (const Case& c : {Case{"short", true}, Case{"follow", false}, Case{"long", false}}) {
        SCOPED_TRACE(c.id);
        KLChatMsgItemView* row = hover(list, c.id);
        ASSERT_TRUE(row);
        // Checked first, because the expected vertical position below depends on the header being
        // there or not.
        ASSERT_EQ(!row->item()->isHideHead(), c.header);
        const ns::Rect stack = row->buttonsView()->frame();
        // The star is fixed at 22 while the more button may be wider. An ordinary row gives 22 + 2
        // + 22 = 46; the panel row's more button is sized to its title.
        EXPECT_EQ(stack.size, (ns::Size{22 + 2 + row->moreButton()->frame().size.width, 22}));
        EXPECT_EQ(row->starButton()->frame().size, (ns::Size{22, 22}));
        EXPECT_EQ(stack.origin.y, c.header ? 30 : 0);
        const double right = ns::maxX(row->msgItemContentRect());
        const double width = row->bounds().size.width;
        // With content ending at 100 in a row 400 wide, a stack of 46 would end at 166 and so
        // starts at 120. With content ending at 380 it would end at 446, so it is pushed back to
        // end at 390.
        if (right + 20 + stack.size.width <= width) {
            EXPECT_EQ(stack.origin.x, right + 20);
        } else {
            EXPECT_EQ(ns::maxX(stack), width - 10) << "kept inside the row";
        }
        unhover(list);
    }
    // The short one starts 20 right of its text; the long one is kept inside.
    KLChatMsgItemView* shortRow = hover(list, "short");
    // The loop accepts either placement, so these checks pin down which one each row must take.
    EXPECT_EQ(shortRow->buttonsView()->frame().origin.x, ns::maxX(shortRow->msgItemContentRect()) + 20);
    unhover(list);
    KLChatMsgItemView* longRow = hover(list, "long");
    EXPECT_EQ(ns::maxX(longRow->buttonsView()->frame()), longRow->bounds().size.width - 10);
    unhover(list);

    KLChatMsgItemView* picture = hover(list, "picture");
    ASSERT_TRUE(picture);
    const ns::Rect ext = picture->extButtonsView()->frame();
    // Two buttons of 24 with a gap of 4 between them, 52 in all.
    EXPECT_EQ(ext.size, (ns::Size{2 * 24 + 4, 24}));
    // 4 below the top of the content, which starts 30 lower when the row has a header.
    EXPECT_EQ(ext.origin.y, picture->item()->isHideHead() ? 4 : 34);
    const double contentRight = ns::maxX(picture->msgItemContentRect());
    // Ten inside the content's right edge, rounded down to a whole number and never less than 10.
    // Content ending at 200.5 gives 138.5, so 138; content ending at 60 gives -2, so 10.
    EXPECT_EQ(ext.origin.x, std::max(10.0, std::trunc(contentRight - ext.size.width - 10)));
    EXPECT_GE(ext.origin.x, 10);
    // The row reports the same position it used, so callers of extButtonViewLeading agree with the
    // layout.
    EXPECT_EQ(ext.origin.x, picture->extButtonViewLeading());
}

TEST_F(MessageRowButtonsTest, StarringAHoveredMessageGoesThroughTheCoreAndFlipsOnlyWhenItAgrees)
{
    store("m1", {"body=keep this", "state=2"}, kMe);
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance();
    ASSERT_TRUE(starred);
    // The manager is a shared instance, so the counts below are compared with what it held at the
    // start.
    const size_t before = starred->starredMessageCount();
    KLChatMsgItemView* row = hover(list, "m1");
    ASSERT_TRUE(row);
    // The server time identifies the message in the call to the core and in the notice, so it is
    // kept for both checks and to restore it later.
    const int64_t time = int64_t(row->item()->messageInfo()->svrSideTime);
    // The image shows the present state while the tooltip names what a click would do, so the two
    // read as opposites.
    EXPECT_EQ(row->starButton()->image()->name(), "NewUI_Chats_Session_Unstar_Normal");
    EXPECT_EQ(row->starButton()->toolTip(), KXBundleHelper::localizedString("LN_MSG_Star_Message_83793"));
    struct Step {
        const char* call;
        const char* notice;
        bool starred;
        const char* image;
        const char* tip;
        size_t count;
    };
    // The order matters: the second step takes back the star of the first and must end with the
    // count it started from.
    const Step steps[] = {
        {"StarMessage", kIM_ChatsStarMessage, true, "NewUI_Chats_Session_Star_Normal", "LN_MSG_Unstar_Message_83793",
         before + 1},
        {"UnstarMessage", kIM_ChatsUnstarMessage, false, "NewUI_Chats_Session_Unstar_Normal",
         "LN_MSG_Star_Message_83793", before},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.call);
        // Cleared for each step, so exactly one call must come from this click.
        core().recorder().clear();
        row->starButton()->performClick(nullptr);
        // The call is looked up by its slot in the interface: 71 for starring, 72 for taking the
        // star away.
        const auto calls = core().recorder().callsTo("IKeloChatSession", 0, std::string(s.call) == "StarMessage" ? 71 : 72);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].description().find(std::to_string(time)), std::string::npos) << calls[0].description();
        std::vector<ns::Notification> heard = takeHeard();
        // Has to stop here if the count is wrong, since the lines below read the first notice.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].name(), s.notice);
        EXPECT_EQ(ns::valueFor(heard[0].userInfo(), "sessionID").stringValue(), kAnn);
        EXPECT_EQ(ns::valueFor(heard[0].userInfo(), "timestamp").toInt64(), time);
        // Row, button and manager each hold their own view of the star, so all of them are
        // compared after the click.
        EXPECT_EQ(row->isStarred(), s.starred);
        EXPECT_EQ(row->starButton()->image()->name(), s.image);
        EXPECT_EQ(row->starButton()->toolTip(), KXBundleHelper::localizedString(s.tip));
        EXPECT_EQ(starred->starredMessageCount(), s.count);
    }

    // The core refuses a time it does not know: nothing changes, nobody hears.
    row->item()->messageInfo()->svrSideTime = 99;
    row->starButton()->performClick(nullptr);
    EXPECT_FALSE(row->isStarred());
    EXPECT_EQ(row->starButton()->image()->name(), "NewUI_Chats_Session_Unstar_Normal");
    EXPECT_TRUE(takeHeard().empty());
    EXPECT_EQ(starred->starredMessageCount(), before);

    // Starred elsewhere: the next hover asks the core and shows it.
    row->item()->messageInfo()->svrSideTime = uint64_t(time);
    // Leaving the row first matters: the star is asked for again when the row becomes highlighted,
    // not when the core's data changes.
    unhover(list);
    fire("im-set", {"session", kAnn, "starred=" + std::to_string(time)});
    row = hover(list, "m1");
    EXPECT_TRUE(row->isStarred());
    EXPECT_EQ(row->starButton()->image()->name(), "NewUI_Chats_Session_Star_Normal");
}

TEST_F(MessageRowButtonsTest, InStarredListsMoreReadsJumpAndPostsTheHit)
{
    store("m1", {"body=remember", "state=3"});
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    KLChatMsgItemView* row = rowView(list, "m1");
    ASSERT_TRUE(row);
    // An ordinary row's more button opens the message's menu.
    row = hover(list, "m1");
    EXPECT_EQ(row->moreButton()->image()->name(), "NewUI_Chats_button_more");
    EXPECT_EQ(row->moreButton()->toolTip(), KXBundleHelper::localizedString("More"));
    // Counts exact lines in the list's call log, so a menu opened for another message would not be
    // taken for this one.
    auto menusShown = [list] {
        const auto& lines = list->calls().lines();
        return std::count(lines.begin(), lines.end(), std::string("showMenuWithMessage(m1)"));
    };
    row->moreButton()->performClick(nullptr);
    EXPECT_EQ(menusShown(), 1);
    // On an ordinary row the button opens the menu only; it must not post a search notice as well.
    EXPECT_TRUE(takeHeard().empty());
    unhover(list);

    // Each flag is tried alone, as setting one replaces the other, and either must be enough to
    // turn the button into "Jump".
    for (uint64_t flags : {KLChatMsgItemInfo::kInfoFlagStarred, KLChatMsgItemInfo::kInfoFlagInfoPanel}) {
        SCOPED_TRACE(flags);
        row->item()->setIInfoFlag(flags);
        // The button changes its look when the row is highlighted, so the hover has to follow the
        // flag.
        row = hover(list, "m1");
        KLIMOnlyImageButton* more = row->moreButton();
        EXPECT_EQ(more->title(), KXBundleHelper::localizedString("Jump"));
        EXPECT_EQ(more->toolTip(), KXBundleHelper::localizedString("Jump"));
        // The title takes the place of the picture; keeping both would widen the button.
        EXPECT_FALSE(more->image());
        EXPECT_GT(more->frame().size.width, 22) << "sized to its title";
        // In these lists the star and "Jump" share one framed look, so both are checked alike.
        for (KLIMOnlyImageButton* button : {row->starButton(), more}) {
            EXPECT_EQ(button->radius(), 7.f);
            EXPECT_EQ(button->borderColor()->hexString(), "#E4E4ED");
            EXPECT_EQ(button->normalBackgroundColor()->hexString(), "#FFFFFF");
        }
        EXPECT_TRUE(shown(more));
        more->performClick(nullptr);
        std::vector<ns::Notification> heard = takeHeard();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].name(), kIM_SearchChatSession);
        // The notice carries the session, the message id and a full search hit, so a listener can
        // open the place without asking the row.
        EXPECT_EQ(ns::valueFor(heard[0].userInfo(), kSessionIDKey).stringValue(), kAnn);
        EXPECT_EQ(ns::valueFor(heard[0].userInfo(), kMsgIDKey).stringValue(), "m1");
        auto item = ns::valueFor(heard[0].userInfo(), kSearchedItemInfoKey).objectAs<KLChatMessageItemInfo>();
        // Both the hit and its inner message must be there before their fields are read.
        ASSERT_TRUE(item && item->messageInfo);
        const KLMessageAdapter* m = row->item()->messageInfo().get();
        EXPECT_EQ(item->messageInfo->msgID, "m1");
        EXPECT_EQ(item->messageInfo->sessionID, kAnn);
        EXPECT_EQ(item->messageInfo->senderID, kAnn);
        // Two different times are passed on: the server time to find the message by, and the
        // message's own time stamp as its date.
        EXPECT_EQ(item->messageInfo->searchedSvrSideTime, m->svrSideTime);
        EXPECT_EQ(item->messageInfo->date, m->m_timeStamp);
        EXPECT_FALSE(shown(row->buttonsView())) << "the hover buttons go";
        // Still the one menu from the ordinary click above, as the counter is never reset.
        EXPECT_EQ(menusShown(), 1) << "Jump opens no menu";
        unhover(list);
    }
}

TEST_F(MessageRowButtonsTest, ThePanelsStarredCellKeepsItsJumpButtonTopRightAndWhole)
{
    store("m1", {"body=remember", "state=3"});
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    // Takes a reference of its own, because the same row model is handed to a cell outside the
    // list.
    ns::Ref<KLChatMsgItemInfo> item = ns::protect(rowView(list, "m1")->item());
    item->setIInfoFlag(KLChatMsgItemInfo::kInfoFlagInfoPanel);
    // The cell is put into a window so that a real layout pass can place its buttons.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 200), ns::WindowStyleMask::Borderless);
    auto cell = ns::make<KLChatsStarredMessageCellView>(ns::Rect{0, 0, 280, 80});
    // Set up in the order the cell needs: build its views, give it the item, fill them from it,
    // then highlight it so the buttons appear. The layout comes last, when the title's width is
    // known.
    cell->commonInit();
    window->contentView()->addSubview(cell);
    cell->setItem(item);
    cell->updateUI();
    cell->setHighlighted(true);
    window->layoutIfNeeded();
    cell->layout();
    KLIMOnlyImageButton* more = cell->moreButton();
    EXPECT_EQ(more->title(), KXBundleHelper::localizedString("Jump"));
    const ns::Rect stack = cell->buttonsView()->frame();
    EXPECT_EQ(stack.size.width, 22 + 2 + more->frame().size.width) << "the stack holds the whole title";
    // Measured from the right edge of the cell, which is 280 wide, so a longer title must grow to
    // the left.
    EXPECT_EQ(ns::maxX(stack), 280 - KLChatsStarredMessageCellView::kButtonsTrailingInset);
    EXPECT_EQ(stack.origin.y, KLChatsStarredMessageCellView::kButtonsTopInset);
    // The button ends exactly where the stack does, so its title is not cut off.
    EXPECT_EQ(ns::maxX(more->frame()), stack.size.width);
    window->close();
}

TEST_F(MessageRowButtonsTest, ExtensionButtonsOpenThePictureMenuAndTheSharePanelAndOwnTheirClicks)
{
    store("picture", {"type=1", "body=[Image]", "state=3", "guid=g-pic"});
    // Tells the core of an image file shared in Ann's session by the message "picture", so that
    // the share panel has a file to work with.
    fire("im-file", {"set", "w-pic", "owner=" + std::string(kAnn), "name=pic.png", "image=1", "shares=" + std::string(kAnn) + ":picture"});
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    KLChatMsgItemView* row = hover(list, "picture");
    ASSERT_TRUE(row);
    KLIMOnlyImageButton* share = row->extShareButton();
    KLIMOnlyImageButton* more = row->extMoreButton();
    EXPECT_EQ(share->frame().size, (ns::Size{24, 24}));
    EXPECT_EQ(share->customTooltip(), KXBundleHelper::localizedString("Share"));
    EXPECT_EQ(share->accessibilityLabel(), KXBundleHelper::localizedString("Share"));
    EXPECT_EQ(more->customTooltip(), KXBundleHelper::localizedString("More"));
    EXPECT_EQ(share->image()->name(), "NewUI_Search_share");
    EXPECT_EQ(share->radius(), 7.f);
    EXPECT_EQ(share->hoverBackgroundColor()->hexString(), "#F2F2F7");

    // Where a click lands, in the row's coordinates.
    auto centreOf = [row](ns::View* button) {
        // The centre is taken in the button's own coordinates and then converted, since the button
        // sits in a stack inside the row.
        return row->convertPointFromView(ns::center(button->bounds()), button);
    };
    EXPECT_TRUE(row->isClickedOnExtButtons(centreOf(share)));
    EXPECT_TRUE(row->isClickedOnExtButtons(centreOf(more)));
    // A point that is inside a button's frame only when read in the stack's
    // coordinates is not on it.
    const ns::Point unconverted = ns::center(more->frame());
    // Checks the test point itself: if it happened to lie over the stack in the row's coordinates,
    // the next line would prove nothing.
    ASSERT_FALSE(ns::pointInRect(unconverted, row->extButtonsView()->frame()));
    EXPECT_FALSE(row->isClickedOnExtButtons(unconverted));
    const ns::Rect stack = row->extButtonsView()->frame();
    // Just left of the stack at half its height, so only the horizontal position rules it out.
    EXPECT_FALSE(row->isClickedOnExtButtons({stack.origin.x - 5, ns::midY(stack)}));

    more->performClick(nullptr);
    // The picture's extension button opens the image menu, a different call from the one the hover
    // stack's more button makes.
    EXPECT_TRUE(list->calls().contains("showImageMenuWithMessage(picture, 0)")) << ::testing::PrintToString(list->calls().lines());
    share->performClick(nullptr);
    KLShareManager* sharing = KLShareManager::shareInstance();
    ASSERT_TRUE(sharing);
    EXPECT_TRUE(sharing->hasShareViewController());
    // The sharing manager is a shared instance, so the panel is closed here rather than left open
    // for the next test.
    sharing->cleanUp();

    unhover(list);
    // The same point no longer belongs to the button once the stack is hidden, so a click there is
    // free to reach the content below.
    EXPECT_FALSE(row->isClickedOnExtButtons(centreOf(share)));
}

TEST_F(MessageRowButtonsTest, AFileTransfersButtonsAreSmallAndPinnedBesideItsCell)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    const auto folder = std::filesystem::temp_directory_path() / ("row-buttons-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string local = (folder / "doc.pdf").string();
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before the message refers to it.
    std::ofstream(local) << "pdf";
    // Set before the row is built, as the test expects a pause button beside the cancel button.
    fire("im-set", {"messenger", "file-resume=1"});
    store("down", {"type=10", "body=[File]", "file=2048:doc.pdf", "state=7", "transfer=10", "local-path=" + local});
    KLChatSessionContentViewCtrl* list = openList(kAnn);
    KLChatMsgItemView* row = rowView(list, "down");
    ASSERT_TRUE(row && row->msgTextView());
    // The row is not hovered: unlike the other buttons, these show without the pointer while the
    // transfer runs.
    ASSERT_FALSE(row->cancelBtn()->isHidden());
    // Both buttons must sit directly in the content view, because the positions below are compared
    // without converting them.
    ASSERT_EQ(row->cancelBtn()->superview(), row->contentView());
    ASSERT_EQ(row->pauseResumeBtn()->superview(), row->contentView());
    const ns::Rect text = row->msgTextView()->frame();
    // The buttons keep to whichever ends further right, the text view or the file cell drawn in
    // it. A view from 40 to 240 with no inset and a cell 220 wide gives 260.
    double trailing = ns::maxX(text);
    if (auto* file = dynamic_cast<KLPTFileCell*>(row->msgTextView()->currentTextAttachmentCell()))
        trailing = std::max(trailing, text.origin.x + row->msgTextView()->textContainerInset().width + file->cellSize().width);
    struct Case {
        KLIMOnlyImageButton* button;
        // Distance from that right edge to the button's own right edge. With buttons 12 wide,
        // cancel covers 32 to 20 before the edge and pause ends 46 before it, which leaves 14
        // between them.
        double trailingGap;
    };
    for (const Case& c : {Case{row->cancelBtn(), 20}, Case{row->pauseResumeBtn(), 46}}) {
        SCOPED_TRACE(c.trailingGap);
        EXPECT_EQ(c.button->frame().size, (ns::Size{12, 12}));
        EXPECT_EQ(c.button->frame().origin.y, text.origin.y + 39);
        EXPECT_EQ(ns::maxX(c.button->frame()), trailing - c.trailingGap);
        EXPECT_EQ(c.button->radius(), 2.f);
    }
    EXPECT_EQ(row->cancelBtn()->image()->name(), "NewUI_File_Stop");
    EXPECT_EQ(row->cancelBtn()->hoverImage()->name(), "NewUI_File_Stop_Hover");
    EXPECT_EQ(row->cancelBtn()->toolTip(), KXBundleHelper::localizedString("Cancel"));
    EXPECT_EQ(row->pauseResumeBtn()->image()->name(), "NewUI_File_Pause");
    // true means the transfer is paused, so the button now offers to resume: image and
    // accessibility label change together.
    row->updatePauseResumeButtonStatus(true);
    EXPECT_EQ(row->pauseResumeBtn()->image()->name(), "NewUI_File_Resume");
    EXPECT_EQ(row->pauseResumeBtn()->accessibilityLabel(), KXBundleHelper::localizedString("Resume"));
    std::filesystem::remove_all(folder);
}

} // namespace row_buttons
} // namespace ptuitest
