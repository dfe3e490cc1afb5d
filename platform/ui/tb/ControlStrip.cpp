/*
 * Keeps the process-wide control strip state: the tray items, the identifiers marked present, and
 * at most one system modal bar. Tray membership and presence are recorded separately and meet only
 * in presentItems(), so they can be set in either order. Code that drops items or bars tends to
 * move them into locals first, so destructors that call back in find the state already updated.
 */
#include "tb/ControlStrip.h"

#include "tb/TouchBar.h"
#include "tb/TouchBarItem.h"

#include <algorithm>
#include <set>

namespace tb {

namespace {

struct StripState {
    std::vector<ns::Ref<TouchBarItem>> tray;
    std::set<std::string> present;
    bool closeBox = false;
    ns::Ref<TouchBar> modal;
    // Empty whenever modal is null.
    std::string modalTrayItem;
};

StripState& strip()
{
    // Allocated once and never destroyed, so no item or bar is released during static destruction
    // at exit.
    static auto* state = new StripState;
    return *state;
}

} // namespace

void ControlStrip::addSystemTrayItem(ns::Ref<TouchBarItem> item)
{
    if (!item)
        return;
    auto& tray = strip().tray;
    auto same = std::find_if(tray.begin(), tray.end(),
                             [&item](const ns::Ref<TouchBarItem>& other) { return other->identifier() == item->identifier(); });
    // A matching identifier is replaced in place: adding a new B to A, B, C keeps B second.
    if (same != tray.end())
        *same = std::move(item);
    else
        tray.push_back(std::move(item));
}

// Matches by object, not identifier, so removing an item that has since been replaced leaves its
// replacement alone. Presence is untouched.
void ControlStrip::removeSystemTrayItem(const TouchBarItem* item)
{
    // Released after the list is consistent.
    std::vector<ns::Ref<TouchBarItem>> removed;
    auto& tray = strip().tray;
    for (auto it = tray.begin(); it != tray.end();) {
        if (it->get() == item) {
            removed.push_back(std::move(*it));
            it = tray.erase(it);
        } else {
            ++it;
        }
    }
}

void ControlStrip::setControlStripPresence(const std::string& identifier, bool present)
{
    if (present)
        strip().present.insert(identifier);
    else
        strip().present.erase(identifier);
}

// Follows tray order, not the order of marking: tray A, B, C with C then A marked gives A, C. The
// pointers are borrowed from the tray.
std::vector<TouchBarItem*> ControlStrip::presentItems()
{
    std::vector<TouchBarItem*> out;
    for (const auto& item : strip().tray)
        if (strip().present.count(item->identifier()))
            out.push_back(item.get());
    return out;
}

void ControlStrip::setSystemModalShowsCloseBoxWhenFrontMost(bool shows)
{
    strip().closeBox = shows;
}

bool ControlStrip::systemModalShowsCloseBoxWhenFrontMost()
{
    return strip().closeBox;
}

void ControlStrip::presentSystemModalTouchBar(ns::Ref<TouchBar> bar, const std::string& trayItemIdentifier)
{
    // Holds the old bar until the new state is complete; a null bar simply clears the modal.
    auto previous = std::move(strip().modal);
    strip().modal = std::move(bar);
    strip().modalTrayItem = strip().modal ? trayItemIdentifier : std::string();
}

void ControlStrip::dismissSystemModalTouchBar(const TouchBar* bar)
{
    // A late dismissal of a bar already replaced must not close its successor.
    if (!bar || strip().modal.get() != bar)
        return;
    auto previous = std::move(strip().modal);
    strip().modal.reset();
    strip().modalTrayItem.clear();
}

TouchBar* ControlStrip::systemModalTouchBar()
{
    return strip().modal.get();
}

void ControlStrip::resetForTesting()
{
    auto& state = strip();
    auto tray = std::move(state.tray);
    auto modal = std::move(state.modal);
    state = StripState();
}

} // namespace tb
