// The height queue of a message list under load: ten thousand height
// changes reported while the user scrolls, by rows above the visible area
// and below it, leave the text in view where it is on screen; each row is
// queued once however often it reports, nothing is noted until the user
// lets go, and then every queued row is noted. Through the real
// list, its scroll view's gesture events and the virtual clock. (The order
// of the ticks is MessageListDataSourceTests'.)
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "chats/message_view/KLPTMessagesScrollView.h"

#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/ProcessInfo.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kQueuePeer = "ann@xmpp.corvane.example";
constexpr int64_t kQueueT0 = 1700000000000;

class MessageHeightQueueTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kQueuePeer});
    }
    void TearDown() override
    {
        if (list_)
            list_->cleanUp();
        list_ = nullptr;
        ChatsTabTest::TearDown();
    }
    void open(int messages)
    {
        for (int i = 0; i < messages; ++i) {
            const std::string time = std::to_string(kQueueT0 + int64_t(i) * 600000);
            fire("im-set", {"message", kQueuePeer, "q" + std::to_string(i), std::string("sender=") + kQueuePeer,
                            "time=" + time, "server-time=" + time,
                            "body=line " + std::to_string(i) + " of the history, long enough to wrap once or twice"});
        }
        // The newest page holds them all.
        fire("im-set", {"session", kQueuePeer, "unread=" + std::to_string(messages / 2)});
        list_ = ns::make<KLChatSessionContentViewCtrl>(kQueuePeer);
        list_->initWithSessionID();
        list_->view()->setFrame(ns::Rect{0, 0, 400, 300});
        window_->contentView()->addSubview(ns::protect(list_->view()));
        window_->makeKeyAndOrderFront();
        runFor(1);  // the rows took their own heights and the bottom is let go
    }
    KLPTMessagesOutlineView* outline() const { return list_->messagesOutlineView(); }
    void gesture(ns::EventPhase phase)
    {
        ns::Ref<ns::Event> event = ns::Event::scrollEvent({10, 10}, window_, 0, phase == ns::EventPhase::Began ? 1 : 0);
        event->setPreciseScrollingDeltas(true);
        event->setPhase(phase);
        list_->messagesContentScrollView()->scrollWheel(*event);
    }
    // The rows that start in view, each with how far its top is below the
    // visible top: what the user reads and where.
    std::map<long, double> textInView() const
    {
        const ns::Rect visible = outline()->visibleRect();
        std::map<long, double> shown;
        const ns::Range rows = outline()->rowsInRect(visible);
        for (long row = long(rows.location); row < long(rows.location + rows.length); ++row) {
            const double top = outline()->rectOfRow(row).origin.y;
            if (top >= visible.origin.y && top < ns::maxY(visible))
                shown[row] = top - visible.origin.y;
        }
        return shown;
    }
    double laid(long row) const { return outline()->rectOfRow(row).size.height - outline()->intercellSpacing().height; }

    ns::Ref<KLChatSessionContentViewCtrl> list_;
};

// The list hears the user's live scrolls on systems of any major version:
// only the tenth's minor number tells whether it has them.
TEST_F(MessageHeightQueueTest, LiveScrollsAreHeardWhateverTheSystemsMinorNumber)
{
    struct Case {
        ns::OperatingSystemVersion system;
        bool heard;
    };
    for (const Case& c : {Case{{6, 1, 0}, true}, Case{{6, 18, 0}, true}, Case{{10, 9, 0}, true},
                          Case{{10, 8, 0}, false}}) {
        SCOPED_TRACE(std::to_string(c.system.majorVersion) + "." + std::to_string(c.system.minorVersion));
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(c.system);
        open(3);
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        gesture(ns::EventPhase::Began);
        EXPECT_EQ(list_->isScrolling(), c.heard);
        gesture(ns::EventPhase::Ended);
        list_->cleanUp();
        list_->view()->removeFromSuperview();
        list_ = nullptr;
    }
}

TEST_F(MessageHeightQueueTest, TenThousandChangesDuringLiveScrollsLeaveTheTextInViewUnmoved)
{
    open(80);
    ns::ClipView* clip = outline()->enclosingScrollView()->contentView();
    const double document = outline()->frame().size.height;
    ASSERT_GT(document, 2000);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    int changes = 0;
    int rounds = 0;
    int acrossTheTopRounds = 0;
    while (changes < 10000) {
        ++rounds;
        SCOPED_TRACE(rounds);
        // The user takes the list and moves it somewhere in its middle.
        gesture(ns::EventPhase::Began);
        ASSERT_TRUE(list_->isScrolling());
        clip->scrollToPoint({0, 600 + double(next(uint32_t(document / 2)))});
        runFor(0.05);
        ASSERT_FALSE(outline()->shouldAutoScroll());
        const std::map<long, double> before = textInView();
        ASSERT_FALSE(before.empty());
        std::map<long, double> shownHeights;
        for (const auto& [row, offset] : before)
            shownHeights[row] = laid(row);
        const ns::Rect visible = outline()->visibleRect();
        // Rows above the text in view or below it, which images, previews
        // and snippets make grow or shrink: the one across the top edge,
        // and a few further off (whose changes, without a row view to
        // report them, are dropped when their turn comes).
        std::vector<long> changing;
        bool acrossTheTop = false;
        for (long row = 0; row < outline()->numberOfRows(); ++row) {
            const double top = outline()->rectOfRow(row).origin.y;
            const KLChatMsgItemInfo* model =
                KLChatSessionContentViewCtrl::rowModelOf(dynamic_cast<ns::TreeNode*>(outline()->itemAtRow(row)));
            if (!model || model->infoType() != KLChatMsgItemInfo::kInfoTypeMessage ||
                (top >= visible.origin.y && top < ns::maxY(visible)))
                continue;
            const bool shown = outline()->viewAtColumn(0, row, false) != nullptr;
            if (shown || next(8) == 0)
                changing.push_back(row);
            acrossTheTop = acrossTheTop || (shown && top < visible.origin.y);
        }
        ASSERT_FALSE(changing.empty());
        if (acrossTheTop)
            ++acrossTheTopRounds;
        std::map<long, double> laidBefore;
        for (long row : changing)
            laidBefore[row] = laid(row);
        std::set<long> reported;
        std::set<const KLChatMsgItemInfo*> models;
        for (int i = 0; i < 100; ++i, ++changes) {
            const long row = changing[next(uint32_t(changing.size()))];
            auto* model = KLChatSessionContentViewCtrl::rowModelOf(dynamic_cast<ns::TreeNode*>(outline()->itemAtRow(row)));
            model->setHeight(float(60 + next(140)));
            list_->cellViewHeightDidChange(model);
            reported.insert(row);
            models.insert(model);
        }
        // Each row once, however often it reported (rows that scrolled into
        // view queue their own first measures beside them).
        std::set<const KLChatMsgItemInfo*> queued;
        for (const auto& item : list_->needChangeHeightItems())
            ASSERT_TRUE(queued.insert(item.get()).second) << "a row queued twice";
        for (const KLChatMsgItemInfo* model : models)
            ASSERT_TRUE(queued.count(model));
        runFor(0.2);
        EXPECT_FALSE(list_->hasHeightChangeTimer()) << "nothing noted while the user scrolls";
        for (long row : changing)
            ASSERT_EQ(laid(row), laidBefore[row]) << row;
        EXPECT_EQ(textInView(), before);

        // Let go: one row every 30 ms, the last reported first.
        gesture(ns::EventPhase::Ended);
        runFor(0.03 * double(queued.size()) + 0.3);
        ASSERT_FALSE(list_->isScrolling());
        EXPECT_TRUE(list_->needChangeHeightItems().empty());
        EXPECT_FALSE(list_->hasHeightChangeTimer());
        EXPECT_FALSE(list_->messagesClipView()->shouldFixOriginPoint());
        for (long row : reported) {
            if (!outline()->viewAtColumn(0, row, false))
                continue;
            auto* model = KLChatSessionContentViewCtrl::rowModelOf(dynamic_cast<ns::TreeNode*>(outline()->itemAtRow(row)));
            ASSERT_EQ(laid(row), model->height()) << "row " << row << " takes its last height";
        }
        // The first row in view stays where it was on screen; each row
        // below it moves only by what the rows in view above it grew
        // (rows that came into view during the scroll measure themselves).
        const std::map<long, double> after = textInView();
        double grownAbove = 0;
        for (const auto& [row, offset] : before) {
            if (offset + grownAbove >= visible.size.height)
                break;  // pushed below the view by the rows above it
            ASSERT_TRUE(after.count(row)) << "row " << row << " left the view";
            ASSERT_NEAR(after.at(row), offset + grownAbove, 0.5) << "row " << row << " moved on screen";
            grownAbove += laid(row) - shownHeights[row];
        }
    }
    EXPECT_EQ(changes, 10000);
    EXPECT_EQ(rounds, 100);
    EXPECT_GT(acrossTheTopRounds, 80) << "a row across the top edge grew or shrank in most rounds";
}

} // namespace
} // namespace ptuitest
