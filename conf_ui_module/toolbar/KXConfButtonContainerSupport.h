#pragma once
// What the button container's item files share: the meeting's managers as
// the items ask for them, the toolbar's visibility, and making an item by
// its tag.

#include "toolbar/KXConfButtonContainer.h"

#include <cstdint>
#include <string>

class KLMainUIMgr;
class KXConfUIMgr;

namespace buttoncontainer {

KXConfUIMgr* registry();
KLMainUIMgr* mainUIMgr();
// The meeting toolbar shows (the main UI manager's toolbar controller is
// not hidden; without a controller nothing says it is hidden).
bool isToolbarShown();
// The item with that tag, made as the items' table says and added to the
// container when it has none.
ns::View* addItem(KXConfButtonContainer& container, int tag);
// Hides or shows an item; false when there is none.
bool setItemHidden(ns::View* item, bool hidden);
bool isItemVisible(const ns::View* item);
// The clock's text for that many seconds: "05:07", "01:00:00" (hours with
// as many digits as they need), or the breakout countdown's "Remaining:"
// text; a negative time shows as 0.
std::string clockText(int64_t seconds, bool remaining);

} // namespace buttoncontainer
