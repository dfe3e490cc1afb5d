#pragma once
// KLTabItemMgr: base of the managers whose view is the content of one main
// tab (Home, Chat, Meetings, Phone, Contacts). A manager says which tab it
// is (`type`, one bit per tab) and whether its tab is shown (`visible`);
// changing `visible` makes the main tabs manager rebuild its tab list.

#include "frame/KLViewMgr.h"

#include <cstdint>

class KLMainTabsMgr;
class KLTabItem;

// Tab type codes, one bit each.
namespace KLTabType {
constexpr unsigned None = 0;
constexpr unsigned Home = 1;
constexpr unsigned Chat = 2;
constexpr unsigned Meetings = 4;
constexpr unsigned Phone = 8;
constexpr unsigned Contacts = 16;
} // namespace KLTabType

class KLTabItemMgr : public KLViewMgr {
public:
    bool visible() const { return visible_; }
    // A change is stored and the main tabs manager rebuilds its tabs; the
    // same value again does nothing.
    void setVisible(bool visible);

    // The tab this manager fills; None in the base.
    virtual unsigned type() const { return KLTabType::None; }
    // The main tabs manager's tab item whose content is this manager; null
    // when none.
    KLTabItem* tabItem() const;
    // The main-window manager's main tabs manager; null without one.
    KLMainTabsMgr* mainTabsMgr() const;

private:
    bool visible_ = true;
};
