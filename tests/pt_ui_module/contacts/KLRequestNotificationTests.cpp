// The contact-requests pane through the simulated messenger's requests:
// the rows (last first, day headers, records without a JID or a time left
// out), their heights, texts and dates in an injected time zone, the
// buttons, and a remove whose index went stale; then the pane the Chats tab
// shows in the main window: read marking as windows become main, fresh
// cards after scrolling, and the star.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLRequestItemInfo.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "contacts/KLRequstDateView.h"
#include "contacts/KLRequstItemView.h"
#include "contacts/KLSubscribeRequestAdapter.h"

#include "chats/KLChatsMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLKeyDownTableView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/ClipView.h"
#include "ns/Notification.h"
#include "ns/RunLoop.h"
#include "ns/Clock.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Locale.h"
#include "ns/TimeZone.h"
#include "ns/Window.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

#include <algorithm>
#include <cmath>
#include <functional>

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
    std::vector<std::string> rows(const KLRequestNotificationViewController* pane = nullptr) const
    {
        std::vector<std::string> out;
        for (const auto& item : (pane ? pane : pane_.get())->messageDatas())
            out.push_back(item->isDateRow() ? "H" : item->requestId);
        return out;
    }
    size_t calls(int slot) { return core().recorder().count(simcore::SimMessenger::kInterface, 0, slot); }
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
    // Earlier this year: month and day without the year.
    EXPECT_EQ(KLRequstItemView::dateFieldText(at(today - 3 * 86400 + 9 * 3600)), "01/02 09:00 AM");

    // Ten hours east, one in the morning of the zone's day is still the day
    // before in GMT: the zone decides.
    constexpr int kEast = 10 * 3600;
    ns::TimeZone::setDefault(ns::TimeZone::withSecondsFromGMT(kEast));
    const double zoneToday = std::floor((now.timeIntervalSince1970() + kEast) / 86400) * 86400 - kEast;
    const ns::Date zoneMorning = at(zoneToday + 3600);
    ASSERT_LT(zoneMorning.timeIntervalSince1970(), today);
    EXPECT_EQ(KLRequstItemView::dateFieldText(zoneMorning), "01:00 AM");
    EXPECT_EQ(KLRequstDateView::dateText(zoneMorning), text("Today"));

    // The locale names the half of the day.
    ns::Locale::setCurrent(ns::Locale("ja_JP"));
    const std::string japanese = KLRequstItemView::dateFieldText(zoneMorning);
    ns::Locale::setCurrent(std::nullopt);
    EXPECT_NE(japanese.find("01:00"), std::string::npos) << japanese;
    EXPECT_EQ(japanese.find("AM"), std::string::npos) << japanese;
    EXPECT_EQ(KLRequstItemView::dateFieldText(zoneMorning), "01:00 AM");
}

// The buttons' widths are kept for the titles last measured: as a row is
// filled again with requests whose buttons read differently (or the same),
// and as titles are measured directly, each width is what a fresh measure
// of the title says, and the row places its buttons at those widths.
TEST_F(KLRequestNotificationTest, ButtonWidthsFollowTheTitles)
{
    const auto fresh = [](const std::string& title) {
        return std::ceil(ns::Font::systemFont(13)->sizeOfString(title).width) + 4;
    };
    struct Step {
        const char* what;
        int32_t type, status;  // the row's request
        std::string title;     // measured directly in the second button's place
    };
    const Step steps[] = {
        {"pending received", 0, 0, "Accept"},
        {"again, unchanged", 0, 0, "Accept"},
        {"accepted: Start Chat alone", 0, 1, "Accept \xF0\x9F\x91\x8D"},
        {"pending again", 0, 0, "W"},
        {"declined: no buttons", 0, 2, ""},
        {"sent and accepted", 1, 1, "Decline"},
    };
    auto view = ns::make<KLRequstItemView>(ns::Rect(0, 0, 520, 120));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        auto item = ns::make<KLRequestItemInfo>();
        item->requestId = "ann@x";
        item->requestType = step.type;
        item->requestStatus = step.status;
        item->date = ns::Date::now();
        view->setItem(item);
        view->updateUI();
        for (KLButton* button : {view->firstButton(), view->secondButton()})
            EXPECT_EQ(button->frame().size.width, fresh(button->title())) << button->title();
        EXPECT_EQ(view->secondButton()->frame().origin.x, ns::maxX(view->firstButton()->frame()) + 16);
        EXPECT_EQ(view->buttonTitleWidth(1, step.title), fresh(step.title));
        EXPECT_EQ(view->buttonTitleWidth(0, view->firstButton()->title()), fresh(view->firstButton()->title()));
    }
}

// A date's text is kept for the second of the clock it was asked in: the
// same date asked again after the clock, the zone or the locale moved reads
// as it does then (today, yesterday, this year, another year).
TEST_F(KLRequestNotificationTest, ADateAskedAgainReadsAsTheClockZoneAndLocaleSayNow)
{
    ns::TimeZone::setDefault(ns::TimeZone::gmt());
    const auto at = [](double seconds) { return ns::Date::dateWithTimeIntervalSince1970(seconds); };
    const auto yesterday = [](const char* time) {
        return ns::str::formatv(text("LN_MSG_Date_Yesterday_NewIM"), std::string(time));
    };
    // The fixture's clock starts on Monday 2026-01-05, 09:00 GMT.
    const double today = std::floor(now() / 86400) * 86400;
    ASSERT_EQ(today, 1767571200);
    ASSERT_LT(now() - today, 10 * 3600.0);
    const ns::Date morning = at(today + 8 * 3600);
    const ns::Date newYearsEve = at(1798761540);  // 2026-12-31, 23:59 GMT
    struct Step {
        const char* what;
        std::function<void()> change;
        ns::Date date;
        std::string text;
    };
    const Step steps[] = {
        {"today", [] {}, morning, "08:00 AM"},
        {"asked again", [] {}, morning, "08:00 AM"},
        {"past midnight", [&] { clock().advanceTo(today + 86400 + 60); }, morning, yesterday("08:00 AM")},
        {"a day later", [&] { clock().advanceTo(today + 2 * 86400 + 60); }, morning, "01/05 08:00 AM"},
        {"ten hours east", [] { ns::TimeZone::setDefault(ns::TimeZone::withSecondsFromGMT(36000)); }, morning,
         "01/05 06:00 PM"},
        {"back in GMT", [] { ns::TimeZone::setDefault(ns::TimeZone::gmt()); }, morning, "01/05 08:00 AM"},
        {"new year's eve, that night", [&] { clock().advanceTo(1798761630); }, newYearsEve, yesterday("11:59 PM")},
        {"a day into the new year", [&] { clock().advanceBy(86400); }, newYearsEve, "12/31/26 11:59 PM"},
        {"the morning, a year on", [] {}, morning, "01/05/26 08:00 AM"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(KLRequstItemView::dateFieldText(step.date), step.text);
    }
    // The locale names the half of the day, asked in the same second.
    ns::Locale::setCurrent(ns::Locale("ja_JP"));
    const std::string japanese = KLRequstItemView::dateFieldText(morning);
    ns::Locale::setCurrent(std::nullopt);
    EXPECT_EQ(japanese.find("AM"), std::string::npos) << japanese;
    EXPECT_EQ(KLRequstItemView::dateFieldText(morning), "01/05/26 08:00 AM");
}

TEST_F(KLRequestNotificationTest, ADayThatComesBackGetsItsHeaderAgainAndRowsAreFoundByJid)
{
    constexpr double kDay = 86400;
    request("ann@x", 0, 0, 2 * kDay);
    request("bob@x", 1, 0, 60);
    request("ann@x", 0, 1, 2 * kDay - 60);
    core().messenger().addSubscribeRequest("").timeStamp = int64_t(ns::Date::now().timeIntervalSince1970()) - 30;
    pane_->refreshAllRequestNotify();
    EXPECT_EQ(rows(), (std::vector<std::string>{"H", "ann@x", "H", "bob@x", "H", "ann@x"}));
    EXPECT_EQ(pane_->rowsOfJid("ann@x"), (std::vector<long>{1, 5}));
    EXPECT_EQ(pane_->rowsOfJid("bob@x"), (std::vector<long>{3}));
    EXPECT_TRUE(pane_->rowsOfJid("").empty());
    EXPECT_TRUE(pane_->rowsOfJid("nobody@x").empty());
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

TEST_F(KLRequestNotificationTest, RemoveAfterAnEarlierRemoveDeletesByPosition)
{
    for (const char* jid : {"ann@x", "bob@x", "cy@x"})
        request(jid, 0, 0, 60);
    pane_->refreshAllRequestNotify();
    ASSERT_EQ(rows(), (std::vector<std::string>{"H", "cy@x", "bob@x", "ann@x"}));
    pane_->removeItem(pane_->messageDatas()[3].get()); // Ann, first in the core's list
    ASSERT_EQ(rows(), (std::vector<std::string>{"H", "cy@x", "bob@x"}));
    // Cy now sits one place lower in the core's list than when it came.
    pane_->removeItem(pane_->messageDatas()[1].get());
    EXPECT_EQ(rows(), (std::vector<std::string>{"H", "bob@x"}));
    EXPECT_EQ(calls(201), 2u);
    ASSERT_EQ(core().messenger().subscribeRequestCount(), 1u);
    EXPECT_EQ(std::string(core().messenger().subscribeRequestAt(0)->jid.c_str()), "bob@x");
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

// The pane as the Chats tab shows it in the main window.
class KLRequestPaneInTabTest : public NewCommonAPITest {
protected:
    void TearDown() override
    {
        for (const auto& window : others_)
            window->close();
        others_.clear();
        ns::TimeZone::setDefault(std::nullopt);
        NewCommonAPITest::TearDown();
    }
    void runFor(double seconds) { ns::RunLoop::main().runFor(seconds); }
    void request(const std::string& jid, int status, int type, double secondsAgo)
    {
        const long long at = (long long)(ns::Date::now().timeIntervalSince1970() - secondsAgo);
        fire("im-request", {jid, "status=" + std::to_string(status), "type=" + std::to_string(type),
                            "time=" + std::to_string(at)});
    }
    std::vector<std::string> rows(const KLRequestNotificationViewController* pane) const
    {
        std::vector<std::string> out;
        for (const auto& item : pane->messageDatas())
            out.push_back(item->isDateRow() ? "H" : item->requestId);
        return out;
    }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
    size_t unread()
    {
        size_t count = 0;
        for (size_t i = 0; i < core().messenger().subscribeRequestCount(); ++i)
            count += core().messenger().subscribeRequestAt(i)->read() ? 0 : 1;
        return count;
    }
    size_t calls(int slot) { return core().recorder().count(simcore::SimMessenger::kInterface, 0, slot); }
    // The pane as the Chats tab shows it in the main window.
    KLRequestNotificationViewController* shownPane()
    {
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        if (!chats || !main || !main->mainTabsMgr())
            return nullptr;
        main->mainTabsMgr()->selectItemWithAssociatedMgr(chats);
        runFor(0.6);
        KLRequestNotificationViewController* pane = chats->selectRequestNotifyViewController();
        runFor(0.1);
        return pane;
    }
    ns::Window* otherWindow()
    {
        others_.push_back(ns::make<ns::Window>(ns::Rect(40, 40, 300, 200), ns::WindowStyleMask::Titled));
        return others_.back().get();
    }
    std::vector<ns::Ref<ns::Window>> others_;
};

TEST_F(KLRequestPaneInTabTest, ReadMarkingFollowsTheMainWindow)
{
    request("ann@x", 0, 0, 60);
    KLRequestNotificationViewController* pane = shownPane();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->view()->window());
    ns::Window* master = pane->view()->window();
    ASSERT_TRUE(master->isMainWindow());
    // The first showing scrolls to the end and marks read.
    EXPECT_EQ(calls(202), 1u);
    EXPECT_EQ(calls(235), 1u);
    const auto resets = [this] {
        return std::count_if(posted_.begin(), posted_.end(), [](const ns::Notification& n) {
            return n.name() == KLNewCommonAPIKeys::kIM_ChatSessionResetUnreadCount &&
                   n["sessionID"].stringValue() == KLRequestNotificationViewController::kSessionId;
        });
    };
    EXPECT_EQ(resets(), 1);

    // At the end of the list in the main window, a new request is read at once.
    request("bob@x", 0, 0, 30);
    fire("im-callback", {"31", "bob@x"});
    runFor(0.1);
    EXPECT_EQ(rows(pane), (std::vector<std::string>{"H", "bob@x", "ann@x"}));
    EXPECT_EQ(calls(202), 2u);
    EXPECT_EQ(unread(), 0u);

    // Another window in front: the request is listed but stays unread...
    ns::Window* other = otherWindow();
    other->makeKeyAndOrderFront();
    other->makeMainWindow();
    ASSERT_FALSE(master->isMainWindow());
    request("cy@x", 0, 0, 10);
    fire("im-callback", {"31", "cy@x"});
    runFor(0.1);
    EXPECT_EQ(rows(pane).size(), 4u);
    EXPECT_EQ(calls(202), 2u);
    EXPECT_EQ(unread(), 1u);
    // ...until the pane's window is main again.
    master->makeMainWindow();
    runFor(0.1);
    EXPECT_EQ(calls(202), 3u);
    EXPECT_EQ(unread(), 0u);
    EXPECT_EQ(resets(), 3);
}

TEST_F(KLRequestPaneInTabTest, ARefreshKeepsUnchangedRowsAndRedrawsWhatChanged)
{
    request("ann@x", 0, 0, 120);
    request("bob@x", 0, 0, 60);
    KLRequestNotificationViewController* pane = shownPane();
    ASSERT_TRUE(pane);
    ASSERT_EQ(rows(pane), (std::vector<std::string>{"H", "bob@x", "ann@x"}));
    const auto datas = pane->messageDatas();
    KLRequstItemView* annView = pane->itemViewAtRow(2);
    ASSERT_TRUE(annView);
    EXPECT_EQ(annView->firstButton()->title(), text("Accept"));

    // Nothing changed: the same rows and views stay.
    pane->refreshAllRequestNotify();
    runFor(0.05);
    EXPECT_EQ(pane->messageDatas(), datas);
    EXPECT_EQ(pane->itemViewAtRow(2), annView);
    // What a kept row shows of the person is read again.
    std::string error;
    ASSERT_TRUE(core().fireEvent("im-set", {"buddy", "ann@x", "name=Ann Lee", "email=ann@example.com"}, error)) << error;
    pane->refreshAllRequestNotify();
    EXPECT_EQ(pane->itemViewAtRow(2)->nameField()->stringValue(), "Ann Lee");

    // Ann's request accepted in the core: her row shows it at the next refresh.
    simcore::SimSubscribeRequest& ann = *core().messenger().subscribeRequestAt(0);
    ASSERT_EQ(std::string(ann.jid.c_str()), "ann@x");
    ann.status = 1;
    pane->refreshAllRequestNotify();
    runFor(0.05);
    ASSERT_EQ(rows(pane), (std::vector<std::string>{"H", "bob@x", "ann@x"}));
    EXPECT_EQ(pane->messageDatas()[2]->requestStatus, 1);
    ASSERT_TRUE(pane->itemViewAtRow(2));
    EXPECT_EQ(pane->itemViewAtRow(2)->firstButton()->title(), text("Start Chat"));
    EXPECT_TRUE(pane->itemViewAtRow(2)->secondButton()->isHidden());
    EXPECT_EQ(pane->heightOfRow(pane->tableView(), 2), KLRequstItemView::kTallRowHeight);

    // The same requests in another zone: the times are written again.
    const auto before = pane->messageDatas();
    ns::TimeZone::setDefault(ns::TimeZone::withSecondsFromGMT(-11 * 3600));
    pane->refreshAllRequestNotify();
    runFor(0.05);
    EXPECT_NE(pane->messageDatas()[2], before[2]);
    ASSERT_TRUE(pane->itemViewAtRow(2));
    EXPECT_EQ(pane->itemViewAtRow(2)->dateField()->stringValue(),
              KLRequstItemView::dateFieldText(pane->messageDatas()[2]->date));
}

TEST_F(KLRequestPaneInTabTest, ScrollingAsksForTheVisibleCardsOnceItSettles)
{
    for (int i = 0; i < 30; ++i)
        request("p" + std::to_string(i) + "@x", 2, 0, 600 - i);
    KLRequestNotificationViewController* pane = shownPane();
    ASSERT_TRUE(pane);
    core().recorder().clear();
    ns::ClipView* clip = pane->scrollView()->contentView();
    clip->scrollToPoint(ns::Point(0, 0));
    runFor(0.1);
    clip->scrollToPoint(ns::Point(0, 96));
    runFor(0.15);
    EXPECT_EQ(calls(61), 0u) << "not before 0.2 s after the last move";
    runFor(0.1);
    const auto asked = core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 61);
    ASSERT_EQ(asked.size(), 1u);
    const ns::Array& jids = asked[0].arguments[0].arrayValue();
    const ns::Range visible = pane->tableView()->rowsInRect(pane->scrollView()->documentVisibleRect());
    size_t requestRows = 0;
    for (size_t row = visible.location; row < visible.location + visible.length; ++row)
        requestRows += pane->messageDatas()[row]->isDateRow() ? 0 : 1;
    EXPECT_EQ(jids.size(), requestRows);
    EXPECT_LT(jids.size(), 30u);
    ASSERT_FALSE(jids.empty());
    EXPECT_EQ(jids[0].stringValue(), pane->messageDatas()[visible.location]->isDateRow()
                                         ? pane->messageDatas()[visible.location + 1]->requestId
                                         : pane->messageDatas()[visible.location]->requestId);
}

TEST_F(KLRequestPaneInTabTest, TheStarShowsTheStateItsClickChanges)
{
    KLRequestNotificationViewController* pane = shownPane();
    ASSERT_TRUE(pane);
    KLButton* star = pane->starButton();
    struct Look {
        const char* prefix;
        const char* tip;
    };
    const auto shows = [&](const Look& look) {
        const std::string prefix = std::string("NewUI_Chats_Session_") + look.prefix;
        EXPECT_EQ(star->image()->name(), prefix + "_Normal");
        EXPECT_EQ(star->hoverImage()->name(), prefix + "_Hover");
        EXPECT_EQ(star->pressImage()->name(), prefix + "_Highlight");
        EXPECT_EQ(star->toolTip(), text(look.tip));
        EXPECT_NE(star->toolTip(), look.tip);
    };
    const Look starredLook{"Star", "LN_UnStarChannelBtn_ToolTip_NewIM"};
    const Look unstarredLook{"Unstar", "LN_StarChannelBtn_ToolTip_NewIM"};
    const char* id = KLRequestNotificationViewController::kSessionId;
    const bool before = KLNewCommonAPI::isSessionStarred(id);
    shows(before ? starredLook : unstarredLook);
    star->performClick(nullptr);
    EXPECT_EQ(calls(164), 1u);
    EXPECT_EQ(KLNewCommonAPI::isSessionStarred(id), !before);
    shows(before ? unstarredLook : starredLook);
    // Changed elsewhere (the chat list's menu): the pane follows.
    KLNewCommonAPI::starSession(id, before);
    shows(before ? starredLook : unstarredLook);
}

} // namespace
} // namespace ptuitest
