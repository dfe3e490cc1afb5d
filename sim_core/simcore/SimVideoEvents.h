#pragma once
// The simulated meeting core's video events, as scenarios and tests fire
// them: each changes what the core answers and then tells the meeting
// module through its callback interface, as the core does.
//
//   speaker USER             the active speaker changes (user event 10)
//   video USER on|off        a participant's video starts or stops (user
//                            event 3); my own user's through my video
//   hide-no-video yes|no     whether the user chose, as the core keeps it,
//                            to hide participants without video
//   spotlight USER on|off    the host spotlights that participant's video
//                            or stops; the core's answers change only
//   audio USER computer|phone|none [muted] [talking]
//                            a participant's audio: how joined, muted or
//                            not, talking or not (talking moves the
//                            last-speaking time on); the core's audio
//                            list (type 9) reports it
//   bandwidth SEND RECV [UP DOWN]
//                            the bandwidth limit of the meeting: sending
//                            and receiving video limited (0 or 1) and the
//                            limits in kbit/s; "bandwidth off" lifts it
//                            (conference status 150)
//   share USER on [TYPE]|off a participant starts (sharing type TYPE, 2 by
//                            default) or stops sharing: the share source
//                            comes or goes and the share event sink hears
//                            of it (slots 20, 21); more sharing lines in
//                            SimShareEvents.h
//   participant USER NAME [me] [host|co-host]
//                            a participant in the meeting, with that screen
//                            name and no video yet; "me" makes it my own
//                            user, and its name my screen name; "host" or
//                            "co-host" gives it that role. The module
//                            learns of it through the participant's later
//                            events.
//   attendee USER NAME [FIELD=VALUE...]
//                            a webinar attendee with that user id and
//                            name ("-": none) in the Q&A component's
//                            attendee records (not in the user list); an
//                            attendee already there takes the new name;
//                            fields set his record (SimParticipantEvents)
//   attendee-hand USER up|down
//                            the attendee raises or lowers his hand: the
//                            record and the raised-hand count follow, and
//                            the registered Q&A sink hears of it (24, 25)
//   video-layout gallery|speaker
//                            the layout the user chose last, as the core
//                            keeps it for the next meeting (tells nothing)
//   active-video USER        the window's active video changed without a
//                            new speaker (user event 10)
//   remote-input click X Y   whoever controls my shared screen clicks at
//                            that point of the screen: the core's remote
//                            input injects the press and release, tagged
//                            with kRnxRemoteInputEventMarker

#include <cstdint>
#include <string>
#include <vector>

namespace simcore {

class SimCore;

// Adds the events above (SimCore's constructor does).
void installVideoEvents(SimCore& core);

// One usage line per event form.
std::vector<std::string> videoEventUsage();

// A decimal number, the whole word (digits after an optional minus sign)
// within [low, high]; the meeting events' lines read their numbers so.
bool readEventNumber(const std::string& word, int64_t low, int64_t high, int64_t& value);

} // namespace simcore
