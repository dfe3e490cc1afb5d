#pragma once
// KLParticipantActions: what the participants panel's row menus and the
// per-user menu over the videos decide and do alike for one participant:
// whether a spotlight, waiting-room, caption, record or keypad item is
// offered and under which title, whether I may rename the user, and the
// actions those items share. Both menus call these so that they cannot
// drift apart. Stateless; reads the meeting's registry and core on each
// call. Main thread only.

#include <cstdint>

class IRnxUser;

namespace KLParticipantActions {

// --- Titles (localisation keys); null: no item ---------------------------------
// Spotlight: offered from 3 participants, or 2 in a webinar, never in a
// breakout room nor for a telephone-only user; the user must be
// spotlighted already or have video on.
const char* spotlightTitle(IRnxUser* user);
// The waiting-room item by the user's menu type (held or not) and whether
// the meeting uses waiting on entry.
const char* silentModeTitle(bool held);
// Assign or withdraw caption typing, by the user's typist flag.
const char* closedCaptionTitle(IRnxUser* user);
// Allow or forbid recording, by the user's record flag.
const char* recordTitle(IRnxUser* user);
// Show or hide the room system's keypad, by the keypad window.
const char* keypadTitle();

// --- Rules -------------------------------------------------------------------------
// I am host or co-host, or moderate a breakout room, or participants may
// rename themselves and the user is me.
bool mayOpenRename(uint32_t userId);
// The meeting runs in a breakout room.
bool inBreakoutSession();

// --- Actions -------------------------------------------------------------------------
// Cancels the user's spotlight, or spotlights him (logged when `logAction`).
void toggleSpotlight(uint32_t userId, bool logAction);
// Puts the user into the waiting room, or takes him out when he is there.
void switchSilentMode(uint32_t userId);
// Makes the user the caption typist at once when he types already, nobody
// does or the host does; otherwise asks first.
void changeClosedCaptionEditor(uint32_t userId);
// Opens the keypad for the user's room system, or closes it.
void toggleDialInPad(uint32_t userId);

} // namespace KLParticipantActions
