// The contact-requests pane over hostile request records: JIDs empty, long
// or of any bytes, times missing, negative, far off or at the ends of the
// range, types and statuses of any value, in any time zone; the core's list
// changed and shortened behind the pane's back so that its rows go stale;
// then refreshes, request updates, buddy updates, scrolling, Accept,
// Decline, Start Chat and Remove on rows current or stale. After every
// rebuild the rows are the core's requests with a JID and a time, last
// first, each under the header of its day, at their heights, and found by
// their JID; the empty text shows exactly while the core has no request.
// Core texts are read as the bridge reads them (fromCoreString). Remove
// never deletes more than one request, and only the one at the
// row's place that still has the row's JID; an answer goes only to a
// pending received request's sender.
#include "adapters/KXAppAdapterBase.h"
#include "contacts/KLRequestItemInfo.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "contacts/KLRequstDateView.h"
#include "contacts/KLRequstItemView.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLIMTrackingScrollView.h"
#include "main_window/widgets/KLKeyDownTableView.h"

#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Date.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/TimeZone.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Pane = KLRequestNotificationViewController;
using simcore::SimMessenger;

constexpr int kDeleteSlot = 201, kAckSlot = 49;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string jidOf(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPool[] = {"ann@x", "bob@x", "", "cy@x"};
    // A spent input reads as zeros: a pooled id, not a long one.
    if (in.empty())
        return kPool[0];
    switch (in.byte() % 6) {
    case 0:
        return std::string(300 + in.byte(), char('a' + in.byte() % 26));
    case 1:
        return in.text();
    default:
        return kPool[in.byte() % 4];
    }
}

int64_t wide(fuzzbytes::FuzzBytes& in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | in.byte();
    return int64_t(value);
}

int64_t timeOf(fuzzbytes::FuzzBytes& in)
{
    const int64_t now = int64_t(ns::Date::now().timeIntervalSince1970());
    switch (in.byte() % 8) {
    case 0:
        return 0; // the core's missing time
    case 1:
        return -int64_t(in.byte()) * 86400 - 1;
    case 2:
        return in.byte() % 2 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    case 3:
        return wide(in);
    case 4:
        return now + int64_t(in.byte()) * 86400 * 400; // years ahead
    default:
        // Within the last days, often on the same day as another.
        return now - int64_t(in.byte() % 4) * 86400 - int64_t(in.byte()) * 60;
    }
}

int32_t codeOf(fuzzbytes::FuzzBytes& in)
{
    if (in.byte() % 4)
        return int32_t(in.byte() % 3);
    return int32_t(uint32_t(wide(in)));
}

std::vector<std::string> coreJids(SimMessenger& messenger)
{
    std::vector<std::string> jids;
    for (size_t i = 0; i < messenger.subscribeRequestCount(); ++i)
        jids.push_back(KXAppAdapterBase::fromCoreString(messenger.subscribeRequestAt(i)->jid));
    return jids;
}

double expectedHeight(const KLRequestItemInfo& row)
{
    if (row.isDateRow())
        return KLRequstDateView::kHeight;
    const bool tall = (row.requestType == 0 && (row.requestStatus == 0 || row.requestStatus == 1)) ||
                      (row.requestType == 1 && row.requestStatus == 1);
    return tall ? KLRequstItemView::kTallRowHeight : KLRequstItemView::kShortRowHeight;
}

// The rows right after a rebuild, against the core's list.
void checkRows(Pane& pane, SimMessenger& messenger)
{
    const auto& rows = pane.messageDatas();
    size_t listed = 0;
    for (size_t i = 0; i < messenger.subscribeRequestCount(); ++i) {
        const simcore::SimSubscribeRequest& request = *messenger.subscribeRequestAt(i);
        listed += !KXAppAdapterBase::fromCoreString(request.jid).empty() && request.timeStamp > 0 ? 1 : 0;
    }
    size_t requestRows = 0;
    const KLRequestItemInfo* header = nullptr;
    int64_t lastIndex = std::numeric_limits<int64_t>::max();
    for (size_t row = 0; row < rows.size(); ++row) {
        const KLRequestItemInfo& item = *rows[row];
        check(pane.heightOfRow(pane.tableView(), long(row)) == expectedHeight(item));
        if (item.isDateRow()) {
            check(item.requestId.empty());
            // A header always heads a request of a new day.
            check(row + 1 < rows.size() && !rows[row + 1]->isDateRow());
            check(!header || !kl_date::isSameDayWithDate(header->date, rows[row + 1]->date));
            header = &item;
            continue;
        }
        ++requestRows;
        check(header && kl_date::isSameDayWithDate(header->date, item.date));
        check(!item.requestId.empty() && item.date.timeIntervalSince1970() > 0);
        check(item.index < lastIndex && item.index >= 0);
        lastIndex = item.index;
        const simcore::SimSubscribeRequest* source = messenger.subscribeRequestAt(size_t(item.index));
        check(source && item.requestId == KXAppAdapterBase::fromCoreString(source->jid));
        const std::vector<long>& byJid = pane.rowsOfJid(item.requestId);
        check(std::find(byJid.begin(), byJid.end(), long(row)) != byJid.end());
    }
    check(requestRows == listed);
    check(pane.emptyTextField()->isHidden() == (messenger.subscribeRequestCount() > 0));
}

// Remove on a row: at most the one request at the row's place, and only
// while it still has the row's JID.
void removeChecked(Pane& pane, simcore::SimCore& core, KLRequestItemInfo* item)
{
    // The rebuild lets go of the pane's rows: the check still reads this one.
    const ns::Ref<KLRequestItemInfo> keep = item ? ns::protect(item) : nullptr;
    SimMessenger& messenger = core.messenger();
    const std::vector<std::string> before = coreJids(messenger);
    const size_t deletes = core.recorder().count(SimMessenger::kInterface, 0, kDeleteSlot);
    pane.removeItem(item);
    const std::vector<std::string> after = coreJids(messenger);
    const size_t asked = core.recorder().count(SimMessenger::kInterface, 0, kDeleteSlot) - deletes;
    check(asked <= 1);
    if (after.size() == before.size())
        return;
    check(item && after.size() + 1 == before.size());
    const size_t place = size_t(item->index);
    check(place < before.size() && before[place] == item->requestId && !item->requestId.empty());
    std::vector<std::string> expected = before;
    expected.erase(expected.begin() + long(place));
    check(after == expected);
}

void answerChecked(Pane& pane, simcore::SimCore& core, long button, KLRequestItemInfo* item)
{
    const ns::Ref<KLRequestItemInfo> keep = item ? ns::protect(item) : nullptr;
    const size_t acks = core.recorder().count(SimMessenger::kInterface, 0, kAckSlot);
    pane.buttonsClick(button, item);
    const auto calls = core.recorder().callsTo(SimMessenger::kInterface, 0, kAckSlot);
    if (calls.size() == acks)
        return;
    check(calls.size() == acks + 1 && item && item->isPendingReceived() && !item->requestId.empty());
    check(calls.back().arguments[0].stringValue() == item->requestId);
    check(calls.back().arguments[1].toBool() == (button == 0));
}

KLRequestItemInfo* rowOf(fuzzbytes::FuzzBytes& in, Pane& pane, std::vector<ns::Ref<KLRequestItemInfo>>& kept)
{
    switch (in.byte() % 4) {
    case 0: {
        // A row of an earlier build, or one made up.
        if (!kept.empty() && in.byte() % 2)
            return kept[in.byte() % kept.size()].get();
        auto made = ns::make<KLRequestItemInfo>();
        made->requestId = jidOf(in);
        made->index = in.byte() % 2 ? int64_t(in.byte() % 8) - 2 : wide(in);
        made->requestType = codeOf(in);
        made->requestStatus = codeOf(in);
        kept.push_back(made);
        return made.get();
    }
    case 1:
        return nullptr;
    default:
        if (pane.messageDatas().empty())
            return nullptr;
        return pane.messageDatas()[in.byte() % pane.messageDatas().size()].get();
    }
}

void event(fuzzbytes::FuzzBytes& in, simcore::SimCore& core, Pane& pane,
           std::vector<ns::Ref<KLRequestItemInfo>>& kept, bool& fresh)
{
    SimMessenger& messenger = core.messenger();
    switch (in.byte() % 11) {
    case 0:
    case 1: {
        if (messenger.subscribeRequestCount() >= 40)
            break;
        simcore::SimSubscribeRequest& request = messenger.addSubscribeRequest(jidOf(in), in.byte() % 2);
        request.timeStamp = timeOf(in);
        request.type = codeOf(in);
        request.status = codeOf(in);
        fresh = false;
        break;
    }
    case 2: {
        // The core's list changes behind the pane: a request goes or changes.
        const size_t count = messenger.subscribeRequestCount();
        if (count == 0)
            break;
        const uint32_t place = uint32_t(in.byte() % count);
        if (in.byte() % 2) {
            messenger.DeleteSubscribeRequest(place);
        } else {
            simcore::SimSubscribeRequest& request = *messenger.subscribeRequestAt(place);
            request.jid = Rnx::CStringT<char>(jidOf(in));
            request.timeStamp = timeOf(in);
            request.status = codeOf(in);
        }
        fresh = false;
        break;
    }
    case 3:
        for (const auto& row : pane.messageDatas())
            kept.push_back(row);
        pane.refreshAllRequestNotify();
        fresh = true;
        break;
    case 4:
        pane.updateSubscribeRequestWithJid(jidOf(in));
        fresh = true;
        break;
    case 5:
        removeChecked(pane, core, rowOf(in, pane, kept));
        break;
    case 6:
        answerChecked(pane, core, long(in.byte() % 3) - 1 + (in.byte() % 2), rowOf(in, pane, kept));
        break;
    case 7: {
        std::vector<std::string> jids;
        for (size_t i = in.byte() % 4; i > 0; --i)
            jids.push_back(jidOf(in));
        pane.updateBuddyInfoWithJids(jids);
        break;
    }
    case 8:
        pane.scrollView()->contentView()->scrollToPoint(ns::Point(0, double(in.byte()) * 24));
        modulefuzz::passTime(in.byte() % 2 ? 0.25 : 0.05);
        break;
    case 9: {
        const long rows = long(pane.messageDatas().size());
        if (rows > 0)
            pane.tableView()->selectRowIndexes(ns::IndexSet(size_t(in.byte() % rows)), false);
        break;
    }
    default:
        // Days are counted in the new zone from the next rebuild on.
        ns::TimeZone::setDefault(ns::TimeZone::withSecondsFromGMT((int(in.byte()) - 128) * 900));
        fresh = false;
        break;
    }
}

// The pane and its window, kept across the inputs of one life as a person
// keeps the pane open: building them again made most of an input's time.
struct PaneLife {
    ns::Ref<ns::Window> window;
    ns::Ref<Pane> pane;
    std::vector<ns::Ref<KLRequestItemInfo>> kept;
    // Whether the rows were rebuilt from the core since it last changed.
    bool fresh = true;
};

std::unique_ptr<PaneLife>& paneLife()
{
    static std::unique_ptr<PaneLife> life;
    return life;
}

void closePane()
{
    std::unique_ptr<PaneLife> life = std::move(paneLife());
    if (!life)
        return;
    life->pane->view()->removeFromSuperview();
    life->pane->cleanUp();
    life->window->close();
}

PaneLife& openPane()
{
    std::unique_ptr<PaneLife>& life = paneLife();
    if (!life) {
        life = std::make_unique<PaneLife>();
        life->window = ns::make<ns::Window>(ns::Rect(0, 0, 520, 300), ns::WindowStyleMask::Titled);
        life->pane = ns::make<Pane>();
        life->pane->view()->setFrame(ns::Rect(0, 0, 520, 300));
        life->window->contentView()->addSubview(ns::protect(life->pane->view()));
        life->window->makeKeyAndOrderFront();
    }
    return *life;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    if (in.empty())
        return 0;
    modulefuzz::LifeStart start = modulefuzz::ptLifeStart(true);
    start.beforeStop = closePane;
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        std::string error;
        core.fireEvent("im-set", {"buddy", "ann@x", "name=Ann", "email=ann@example.com"}, error);
        core.fireEvent("im-set", {"buddy", "bob@x", "name=Bob"}, error);
        PaneLife& life = openPane();
        Pane& pane = *life.pane;
        const int zoneOffset = ns::TimeZone::defaultZone().secondsFromGMT();
        for (int round = 0; round < 24 && !in.empty(); ++round) {
            event(in, core, pane, life.kept, life.fresh);
            // Drawn when time passes (scrolling) and at the input's end.
            ns::RunLoop::main().runFor(0);
            if (life.fresh)
                checkRows(pane, core.messenger());
            if (life.kept.size() > 64)
                life.kept.erase(life.kept.begin(), life.kept.begin() + 32);
        }
        // The zone goes back for the next input: days counted before are
        // stale until the next rebuild.
        if (ns::TimeZone::defaultZone().secondsFromGMT() != zoneOffset)
            life.fresh = false;
        ns::Application::shared().flushDisplayCycle();
        ns::TimeZone::setDefault(std::nullopt);
        // Closed now and then; else the next input of the life finds it open.
        if (!in.empty() && in.byte() % 2 == 0)
            closePane();
    });
    return 0;
}
