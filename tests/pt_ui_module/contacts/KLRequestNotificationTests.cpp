// The contact-requests pane through the simulated messenger's requests:
// the rows (last first, day headers, records without a JID or a time left
// out), their heights, texts and dates in an injected time zone, the
// buttons, and a remove whose index went stale.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLRequestItemInfo.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "contacts/KLRequstDateView.h"
#include "contacts/KLRequstItemView.h"
#include "contacts/KLSubscribeRequestAdapter.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Clock.h"
#include "ns/Format.h"
#include "ns/TimeZone.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

class KLRequestNotificationTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        fire("app-event", {"0", "0"});
        runFor(0.1);
        pane_ = ns::make<KLRequestNotificationViewController>();
        core().recorder().clear();
    }
    void TearDown() override
    {
        pane_->cleanUp();
        pane_.reset();
        ns::TimeZone::setDefault(std::nullopt);
        MainWindowTest::TearDown();
    }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    void request(const std::string& jid, int status, int type, double secondsAgo)
    {
        const long long at = secondsAgo < 0 ? 0 : (long long)(ns::Date::now().timeIntervalSince1970() - secondsAgo);
        fire("im-request", {jid, "status=" + std::to_string(status), "type=" + std::to_string(type),
                            "time=" + std::to_string(at)});
    }
    // "H" for a header, else the row's JID.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (const auto& item : pane_->messageDatas())
            out.push_back(item->isDateRow() ? "H" : item->requestId);
        return out;
    }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }

    ns::Ref<KLRequestNotificationViewController> pane_;
};

TEST_F(KLRequestNotificationTest, RowsRunLastFirstUnderDayHeadersWithTheirHeights)
{
    constexpr double kDay = 86400;
    request("old@x", 1, 0, 3 * kDay);   // accepted, received
    request("notime@x", 0, 0, -1);      // no time: left out
    request("sent@x", 0, 1, 3 * kDay);  // sent, pending
    request("ann@x", 0, 0, 120);        // received, pending
    request("bob@x", 2, 0, 60);         // declined
    pane_->refreshAllRequestNotify();
    EXPECT_EQ(rows(), (std::vector<std::string>{"H", "bob@x", "ann@x", "H", "sent@x", "old@x"}));
    struct Height {
        long row;
        double height;
    };
    for (const Height& h : {Height{0, 24}, {1, 96}, {2, 120}, {4, 96}, {5, 120}})
        EXPECT_EQ(pane_->heightOfRow(pane_->tableView(), h.row), h.height) << h.row;
    EXPECT_TRUE(pane_->emptyTextField()->isHidden());
    // An unknown type or status: the short row, no text.
    EXPECT_EQ(KLRequstItemView::rowHeight(7, 0), KLRequstItemView::kShortRowHeight);
    EXPECT_EQ(KLRequstItemView::rowHeight(0, 9), KLRequstItemView::kShortRowHeight);
    EXPECT_EQ(KLRequstItemView::getStringByType(0, 9), "");
    EXPECT_EQ(KLRequstItemView::getStringByType(1, 1), text("LN_Invitation_Accept_61727"));
    EXPECT_EQ(KLRequstItemView::getStringByType(5, 0), text("LN_You_Sent_Request_61727"));
}

TEST_F(KLRequestNotificationTest, AnEmptyListSaysSo)
{
    pane_->refreshAllRequestNotify();
    EXPECT_TRUE(pane_->messageDatas().empty());
    EXPECT_FALSE(pane_->emptyTextField()->isHidden());
    EXPECT_EQ(pane_->emptyTextField()->stringValue(), text(KLRequestNotificationViewController::kEmptyKey));
    EXPECT_TRUE(pane_->scrollView()->isHidden());
}

TEST_F(KLRequestNotificationTest, DatesFollowTheInjectedZone)
{
    ns::TimeZone::setDefault(ns::TimeZone::gmt());
    const ns::Date now = ns::Date::now();
    const double today = std::floor(now.timeIntervalSince1970() / 86400) * 86400;
    const auto at = [](double seconds) { return ns::Date::dateWithTimeIntervalSince1970(seconds); };
    const ns::Date thisMorning = at(today + 60);
    const ns::Date yesterday = at(today - 3600 * 14);
    EXPECT_EQ(KLRequstItemView::dateFieldText(thisMorning), "12:01 AM");
    EXPECT_EQ(KLRequstItemView::dateFieldText(yesterday),
              ns::str::formatv(text("LN_MSG_Date_Yesterday_NewIM"), std::string("10:00 AM")));
    EXPECT_EQ(KLRequstItemView::dateFieldText(at(946731600)), "01/01/00 01:00 PM");
    EXPECT_EQ(KLRequstDateView::dateText(thisMorning), text("Today"));
    EXPECT_EQ(KLRequstDateView::dateText(at(946731600)), "01/01/2000");
}

TEST_F(KLRequestNotificationTest, RemoveDeletesOnlyWhileTheIndexStillHoldsThatRequest)
{
    request("ann@x", 0, 0, 60);
    request("bob@x", 0, 0, 30);
    pane_->refreshAllRequestNotify();
    ASSERT_EQ(rows(), (std::vector<std::string>{"H", "bob@x", "ann@x"}));
    // A row that says Ann sits at Bob's index: nothing is deleted.
    auto stale = ns::make<KLRequestItemInfo>();
    stale->requestId = "ann@x";
    stale->index = 1;
    pane_->removeItem(stale.get());
    EXPECT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 201), 0u);
    pane_->removeItem(pane_->messageDatas()[2].get());
    EXPECT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 201), 1u);
    EXPECT_EQ(rows(), (std::vector<std::string>{"H", "bob@x"}));
    // Items without a JID do nothing.
    pane_->removeItem(nullptr);
    pane_->buttonsClick(0, nullptr);
    EXPECT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 201), 1u);
}

TEST_F(KLRequestNotificationTest, UnreadRequestsAreMarkedReadOncePerRefreshAndAcceptMarksThemToo)
{
    request("ann@x", 0, 0, 60);
    const auto marks = [this] { return core().recorder().count(simcore::SimMessenger::kInterface, 0, 202); };
    pane_->refreshAllRequestNotify();
    EXPECT_FALSE(pane_->didClearUnread());
    pane_->clearUnreadMessage();
    pane_->clearUnreadMessage();
    EXPECT_EQ(marks(), 1u) << "once per refresh";
    EXPECT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 235), 1u);
    EXPECT_TRUE(pane_->didClearUnread());
    pane_->refreshAllRequestNotify();
    EXPECT_FALSE(pane_->didClearUnread());
    // Nothing unread any more: only the counts are reset.
    pane_->clearUnreadMessage();
    EXPECT_EQ(marks(), 1u);
    // Accepting a pending request marks everything read again.
    pane_->buttonsClick(0, pane_->messageDatas()[1].get());
    EXPECT_EQ(marks(), 2u);
    EXPECT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 49), 1u);
}

} // namespace
} // namespace ptuitest
