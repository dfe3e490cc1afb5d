#pragma once
// The simulated meeting core's participant events, as scenarios and tests
// fire them. Each changes the participant model (SimConfUser, the list
// SimRnxConfMgrAPI keeps) and then tells the meeting module what a real
// core tells it; `user` alone changes the model silently.
//
//   user USER FIELD=VALUE...  sets fields of a participant's record by name
//                             (userFieldUsage() lists them): hand=1
//                             waiting=1 feedback=2 attention=0
//                             linkedin=URL ...; tells nothing
//   join USER NAME [waiting]  the participant joins (in the waiting room):
//                             the roster list (2) reports him with flag 1
//   leave USER                he leaves: the roster list reports flag 3
//   rename USER NAME          his screen name changes (user event 41)
//   hand USER up|down         his hand goes up (a raise-hand order later
//                             than every one before) or down (user events
//                             36, 37)
//   role USER host|cohost|none
//                             he becomes host (the previous host loses it;
//                             user event 1), co-host (44) or neither (44)
//   hold USER on|off          the host puts him into the waiting room or
//                             lets him in (as user commands 42 and 43)
//
// The user commands the module sends (IRnxConfMgrAPI slot 16) change the
// same model and fire the same events: 28/29 temporary talk, 30 expel, 31
// make host, 32/33 recording allowed or not, 36/37 hands, 38 every hand
// down, 42/43 waiting room, 47/48 mute and unmute (applyUserCommand). Only a
// host or co-host may expel, make host, hold, admit or stop another's video:
// from anyone else the core records the command and refuses it.

#include <cstdint>
#include <string>
#include <vector>

namespace simcore {

class SimConfUser;
class SimCore;
class SimQAAttendee;

void installParticipantEvents(SimCore& core);
std::vector<std::string> participantEventUsage();

// Sets "name=value" on the user; false with the reason for an unknown field
// or a value that does not fit it.
bool setUserField(SimConfUser& user, const std::string& word, std::string& error);
// The same for a webinar attendee's record.
bool setAttendeeField(SimQAAttendee& attendee, const std::string& word, std::string& error);

// What the core does on a user command of the module: changes the model
// and fires the event a real core fires. Unknown commands change nothing.
void applyUserCommand(SimCore& core, int32_t command, uint32_t userId);
// Holds the user in the waiting room or lets him in (user slot 43), then
// reports a roster update, and conference status 40 when the user is me
// (whose context slot 117 follows slot 43). False for an unknown user.
bool setUserHeld(SimCore& core, uint32_t userId, bool held);
// Takes every raised hand down (and, with `feedback`, every feedback) and
// reports each lowered hand (user event 37).
void lowerAllHands(SimCore& core, bool feedback);
// Sets the user's nonverbal feedback (user slot 72), then fires user event 40
// as a real core does. False, with the reason, for an unknown user.
bool setFeedback(SimCore& core, uint32_t userId, int32_t type, std::string& error);
// The meeting commands (IRnxConfMgrAPI slot 17) the same way: 59/60 lock and
// unlock the meeting (status slot 15, then conference status 3), 129/130
// forbid and allow attendees' hands (status slot 27, then status 32), 89/90
// allow and forbid participants to unmute themselves (slot 36).
// False for a command it does not model.
bool applyConfCommand(SimCore& core, int32_t command);

} // namespace simcore
