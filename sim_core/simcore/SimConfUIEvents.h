#pragma once
// The simulated meeting core's calls of the meeting module's callback
// interface: every slot of IRnxConfUIAPI the core calls (0 to 3 and 6 to
// 81; 4 and 5 are its destructor, which the core never calls), fired with
// its arguments written as words, as scenarios and tests do through the
// event "conf-ui SLOT ARGUMENTS...".
//
// Words: numbers in decimal, "-" for an empty text or a null record, and
// records as their fields joined by ':' (slot 10 "USER:REASON", slot 72
// "VALUE1:VALUE2:FLAG", slot 78 the seven texts). Slot 50 asks as the core
// does: first for the size with no buffer, then with a buffer of that size;
// the bytes it got are kept in SimRnxConfMgrAPI::lastAvatarImage().

#include <cstdint>
#include <string>
#include <vector>

namespace simcore {

class SimCore;

// Calls the slot on the callback object the meeting module handed to the
// core. False, with the reason, when there is none, the slot is not one the
// core calls or the words do not fit; else true, with the slot's answer (0
// for a slot that answers nothing).
bool fireConfUISlot(SimCore& core, int slot, const std::vector<std::string>& words, int64_t& result,
                    std::string& error);

// Adds the "conf-ui" event (SimCore's constructor does).
void installConfUIEvents(SimCore& core);

// "conf-ui SLOT arguments" lines, one per slot, in slot order.
std::vector<std::string> confUISlotUsage();

} // namespace simcore
