/*
 * Keeps the window numbers twice: a set answers whether a number is registered, and a vector holds
 * the order of registration. The add, remove and replace calls update both before they post, so an
 * observer that reads the registry sees the new state. Reading the list also prunes it against the
 * window server, and that pruning posts nothing.
 */
#include "KCommonUI/KLShareWindowMonitor.h"

#include "ns/NotificationCenter.h"
#include "ns/Value.h"
#include "ns/WindowList.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<KLShareWindowMonitor>& monitorSlot()
{
    static std::unique_ptr<KLShareWindowMonitor> monitor;
    return monitor;
}

} // namespace

KLShareWindowMonitor* KLShareWindowMonitor::sharedMonitor()
{
    auto& slot = monitorSlot();
    if (!slot)
        slot = std::make_unique<KLShareWindowMonitor>();
    return slot.get();
}

// Destroys the monitor, so pointers handed out earlier dangle; the next sharedMonitor call makes
// an empty one.
void KLShareWindowMonitor::resetForTesting()
{
    monitorSlot().reset();
}

void KLShareWindowMonitor::addShareableWindow(uint32_t windowNumber)
{
    // Adding a number again neither moves it in the order nor posts.
    if (windowNumber == 0 || !registered_.insert(windowNumber).second)
        return;
    order_.push_back(windowNumber);
    post(0, windowNumber);
}

void KLShareWindowMonitor::removeShareableWindow(uint32_t windowNumber)
{
    if (registered_.erase(windowNumber) == 0)
        return;
    // The search cannot miss, as a number in the set is also in the vector.
    order_.erase(std::find(order_.begin(), order_.end(), windowNumber));
    post(windowNumber, 0);
}

void KLShareWindowMonitor::replaceShareableWindow(uint32_t oldWindowNumber, uint32_t newWindowNumber)
{
    // Replacing 5 with 7 when 7 is already registered posts only old 5; replacing 5 with itself
    // moves it to the end and posts 5 on both sides.
    const bool hadOld = registered_.erase(oldWindowNumber) != 0;
    if (hadOld)
        order_.erase(std::find(order_.begin(), order_.end(), oldWindowNumber));
    const bool addsNew = newWindowNumber != 0 && registered_.insert(newWindowNumber).second;
    if (addsNew)
        order_.push_back(newWindowNumber);
    if (hadOld || addsNew)
        post(hadOld ? oldWindowNumber : 0, addsNew ? newWindowNumber : 0);
}

std::vector<uint32_t> KLShareWindowMonitor::shareableWindows()
{
    if (order_.empty())
        return {};
    std::unordered_set<uint32_t> listed;
    for (const ns::Value& description : ns::WindowList::createDescriptionFromArray(order_))
        listed.insert(uint32_t(description[ns::kCGWindowNumber].toInt64()));
    std::vector<uint32_t> live;
    for (uint32_t number : order_) {
        if (listed.count(number))
            live.push_back(number);
        else
            registered_.erase(number);
    }
    order_ = live;
    return live;
}

void KLShareWindowMonitor::post(uint32_t oldWindowNumber, uint32_t newWindowNumber) const
{
    ns::Dict change;
    // A zero side leaves its key out, so observers must check that the key is present.
    if (oldWindowNumber != 0)
        change[kKLShareableWindowsChangeOldKey] = int64_t(oldWindowNumber);
    if (newWindowNumber != 0)
        change[kKLShareableWindowsChangeNewKey] = int64_t(newWindowNumber);
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLShareableWindowsDidChanged, nullptr,
                                                                 std::move(change));
}
