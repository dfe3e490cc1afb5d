/*
 * Reads scenario lines, already split into words, and plays them on the simulated core: each
 * handler checks its words, changes what the core answers, and in several cases then calls the
 * module back. Checks come first, so a refused line leaves the core's state as it was and puts the
 * reason in error. Answers are set before any callback fires, because the module may question the
 * core from inside the callback. A false return can also come from the callback step, and by then
 * the new answers stay in place. Handlers take the core as an argument and hold no state of their
 * own between lines.
 */
#include "simcore/SimVideoEvents.h"

#include "simcore/SimConfUIEvents.h"
#include "simcore/SimCore.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimParticipantEvents.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "core/IRnxShareAPI.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Value.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace simcore {

namespace {

// The three user event codes go out through slot 6 with a user id, the conference status code
// through slot 8 with a value.
constexpr int32_t kUserEventVideoStatus = 3;
constexpr int32_t kUserEventActiveVideo = 10;
constexpr int32_t kUserEventActiveAudio = 12;
constexpr int32_t kConfStatusBandwidthLimit = 150;

// A user id: a number from low to 4294967295. A number out of that range
// gets the range, anything else the usage.
bool readUserId(const std::string& word, int64_t low, const char* usage, int64_t& value, std::string& error)
{
    // On failure value keeps what it had, since readEventNumber writes it only on success.
    if (readEventNumber(word, low, UINT32_MAX, value))
        return true;
    int64_t any = 0;
    // Decides between the two messages. "-5" parses as a number, so it gets the range. A run of 25
    // digits is too long to parse, but holds digits only and also gets the range. "-", "1-2" and
    // "bob" get the usage: the first is a lone sign, the second has a minus past the start, the
    // third has letters.
    const bool number = readEventNumber(word, INT64_MIN, INT64_MAX, any) ||
                        (word.find_first_not_of("-0123456789") == std::string::npos && word.size() > 1 &&
                         word.find('-', 1) == std::string::npos);
    error = number ? "a user id is a number from " + std::to_string(low) + " to 4294967295, not " + word
                   : std::string("expected \"") + usage + "\"";
    return false;
}

// The slot takes its arguments as decimal text: code 10 for user 5 goes out as "10", "5". The
// slot's own result is dropped; only whether the call could be fired comes back.
bool videoUserEvent(SimCore& core, int32_t code, uint32_t userId, std::string& error)
{
    int64_t result = 0;
    return fireConfUISlot(core, 6, {std::to_string(code), std::to_string(userId)}, result, error);
}

} // namespace

bool readEventNumber(const std::string& word, int64_t low, int64_t high, int64_t& value)
{
    // Index of the first digit: 1 after a minus sign, otherwise 0.
    const size_t digits = !word.empty() && word[0] == '-' ? 1 : 0;
    // Refuses an empty word and a lone "-". Twenty characters are enough for the longest int64
    // value, -9223372036854775808. The digit check also keeps out leading blanks and a plus sign,
    // which strtoll would accept.
    if (word.size() <= digits || word.size() > 20 || word.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    // strtoll sets errno on overflow but does not reset it on success, so an old error would
    // otherwise refuse a good number. Overflow can still happen here: twenty nines pass the length
    // check.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || parsed < low || parsed > high)
        return false;
    // Written only once every check has passed, so callers may keep a default in value.
    value = parsed;
    return true;
}

void installVideoEvents(SimCore& core)
{
    core.addEvent("speaker", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        int64_t user = 0;
        if (words.size() != 1) {
            error = "expected \"speaker USER\"";
            return false;
        }
        // Zero is accepted here, unlike in the audio, share, attendee and participant lines, which
        // start at 1.
        if (!readUserId(words[0], 0, "speaker USER", user, error))
            return false;
        // Set before the event goes out, so the module finds the new speaker when it asks. The id
        // need not belong to a participant; without one, the name answer keeps its previous text.
        c.confApp().videoSim().setActiveUser(uint32_t(user));
        // The speaker's name follows, as the meeting core names who talks.
        if (SimConfUser* speaking = c.confApp().user(uint32_t(user)))
            c.setAnswer("IRnxConfMgrAPI", 0, 21, ns::Value(std::string(speaking->GetScreenName())));
        return videoUserEvent(c, kUserEventActiveVideo, uint32_t(user), error);
    });
    // The window's active video changed without a new speaker (as after a
    // pin): the module asks the core whom to show.
    core.addEvent("active-video", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        int64_t user = 0;
        if (words.size() != 1) {
            error = "expected \"active-video USER\"";
            return false;
        }
        if (!readUserId(words[0], 0, "active-video USER", user, error))
            return false;
        // Sends the same code as "speaker" but leaves the active speaker and the name answer
        // alone. The id is not looked up among the participants.
        return videoUserEvent(c, kUserEventActiveVideo, uint32_t(user), error);
    });
    core.addEvent("video", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        int64_t user = 0;
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) {
            error = "expected \"video USER on|off\"";
            return false;
        }
        if (!readUserId(words[0], 0, "video USER on|off", user, error))
            return false;
        SimConfUser* participant = c.confApp().user(uint32_t(user));
        if (!participant) {
            error = "no participant " + words[0];
            return false;
        }
        // The record in slot 16 may be unset or short. An existing array is kept and only its
        // first two fields change, so the packed video size at index 2, which the drawing code
        // reads, survives the switch.
        ns::Array fields = participant->get(16).isArray() ? participant->get(16).arrayValue() : ns::Array{};
        while (fields.size() < 2)
            fields.push_back(0);
        fields[0] = 1;
        // Index 1 is the flag GetViewPortType reads to tell whether the participant sends video.
        // The event below fires even if the flag already had this value.
        fields[1] = words[1] == "on" ? 1 : 0;
        participant->set(16, fields);
        return videoUserEvent(c, kUserEventVideoStatus, uint32_t(user), error);
    });
    // The host spotlights a participant's video or stops: the core changes
    // its answers only, and the module finds it out at its next video event.
    core.addEvent("spotlight", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "spotlight USER on|off";
        int64_t user = 0;
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
        if (!readUserId(words[0], 0, usage, user, error))
            return false;
        if (!c.confApp().user(uint32_t(user))) {
            error = "no participant " + words[0];
            return false;
        }
        // One user id holds the spotlight. "off" counts only for its holder: with user 5
        // spotlighted, "spotlight 7 off" succeeds and leaves 5 in place.
        SimVideoAPI& video = c.confApp().videoSim();
        if (words[1] == "on")
            video.setSpotlighted(uint32_t(user));
        else if (video.spotlighted() == uint32_t(user))
            video.setSpotlighted(0);
        return true;
    });
    // A participant's audio: computer, phone or none, optionally muted and
    // talking; the core reports it in its audio list (type 9). Talking
    // moves the participant's last-speaking time on.
    core.addEvent("audio", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "audio USER computer|phone|none [muted] [talking]";
        int64_t user = 0;
        bool muted = false;
        bool talking = false;
        // Two to four words: the user, the way of joining, and up to two options.
        bool fits = words.size() >= 2 && words.size() <= 4 &&
                    (words[1] == "computer" || words[1] == "phone" || words[1] == "none");
        // The options may come in either order but each only once, so "audio 5 phone talking
        // muted" fits and "audio 5 phone muted muted" does not.
        for (size_t i = 2; fits && i < words.size(); ++i) {
            if (words[i] == "muted" && !muted)
                muted = true;
            else if (words[i] == "talking" && !talking)
                talking = true;
            else
                fits = false;
        }
        if (!fits) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
        if (!readUserId(words[0], 1, usage, user, error))
            return false;
        SimConfUser* participant = c.confApp().user(uint32_t(user));
        if (!participant) {
            error = "no participant " + words[0];
            return false;
        }
        // The old record supplies the two things this line cannot state: when the participant last
        // spoke and whether he was talking.
        const ns::Value before = participant->get(15);
        int64_t lastSpoke = before.at(4).toInt64();
        // Taken on each line that says "talking", even if the participant already was, so
        // repeating the line moves him to the latest speaker. Without "talking" the old time is
        // kept.
        if (talking)
            lastSpoke = c.confApp().nextSpeakingTime();
        // Computer is 0, phone 1, none 2. "audio 5 phone muted" thus stores 1, 0, 1, 0 and the old
        // speaking time.
        const int type = words[1] == "computer" ? 0 : words[1] == "phone" ? 1 : 2;
        const bool wasTalking = before.at(3).toInt64() != 0;
        participant->set(15, ns::Array{type, 0, muted ? 1 : 0, talking ? 1 : 0, lastSpoke});
        int64_t result = 0;
        // The list entry is the user id as typed with ":0" after it, such as "5:0". It is reported
        // on each line, whereas the active audio event below needs a change in talking: muting a
        // silent participant fires this one alone.
        if (!fireConfUISlot(c, 7, {"9", "1", words[0] + ":0"}, result, error))
            return false;
        // Who talks changed: the core reports the active audio as well.
        if (talking == wasTalking)
            return true;
        return videoUserEvent(c, kUserEventActiveAudio, uint32_t(user), error);
    });
    // The layout the user chose last, as the core keeps it for the next
    // meeting.
    core.addEvent("video-layout", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1 || (words[0] != "gallery" && words[0] != "speaker")) {
            error = "expected \"video-layout gallery|speaker\"";
            return false;
        }
        c.confApp().videoSim().setShowVideoAsWallView(words[0] == "gallery");
        return true;
    });
    core.addEvent("hide-no-video", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1 || (words[0] != "yes" && words[0] != "no")) {
            error = "expected \"hide-no-video yes|no\"";
            return false;
        }
        c.confApp().videoSim().setHideNoVideoUsers(words[0] == "yes");
        return true;
    });
    core.addEvent("bandwidth", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const bool off = words.size() == 1 && words[0] == "off";
        // In the order of the words: SEND, RECV, UP, DOWN. Values not given stay 0, and "off"
        // leaves all four at 0.
        int64_t values[4] = {0, 0, 0, 0};
        if (!off) {
            bool ok = words.size() == 2 || words.size() == 4;
            // The first two words are flags, 0 or 1; the other two are limits from 0 to INT32_MAX.
            // Three words are refused, since UP and DOWN come as a pair.
            for (size_t i = 0; ok && i < words.size(); ++i)
                ok = readEventNumber(words[i], 0, i < 2 ? 1 : INT32_MAX, values[i]);
            if (!ok) {
                error = "expected \"bandwidth SEND RECV [UP DOWN]\" or \"bandwidth off\"";
                return false;
            }
        }
        // Anything but "off" switches the limit on, even "bandwidth 0 0". The record puts the
        // limits before the flags, the reverse of the words: "bandwidth 1 0 300 600" gives 1, 300,
        // 600, 1, 0.
        c.setAnswer("IRnxConfStatus", 0, 56, off ? 0 : 1);
        // The record: upload, download, sending limited, receiving limited.
        c.setAnswer("IRnxConfStatus", 0, 57, ns::Array{off ? 0 : 1, values[2], values[3], values[0], values[1]});
        int64_t result = 0;
        // Fired for "off" as well, since the module has to learn that the limit is gone.
        return fireConfUISlot(c, 8, {std::to_string(kConfStatusBandwidthLimit), "0"}, result, error);
    });
    core.addEvent("share", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "share USER on [TYPE]|off";
        int64_t user = 0;
        int64_t type = 2;
        const bool on = words.size() >= 2 && words[1] == "on";
        // A type may follow only "on", so "share 5 off 2" is refused.
        if (words.size() < 2 || words.size() > 3 || (words[1] != "on" && words[1] != "off") ||
            (words.size() == 3 && !on)) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
        if (!readUserId(words[0], 1, usage, user, error))
            return false;
        if (words.size() == 3 && !readEventNumber(words[2], -1, 14, type)) {
            error = "a sharing type is a number from -1 to 14, not " + words[2];
            return false;
        }
        if (!c.confApp().user(uint32_t(user))) {
            error = "no participant " + words[0];
            return false;
        }
        // No slot is fired from here; starting and stopping are left to the share object.
        SimShareAPI& share = c.confApp().shareSim();
        if (on)
            share.shareStarted(uint32_t(user), int32_t(type));
        else
            share.shareStopped(uint32_t(user));
        return true;
    });
    core.addEvent("attendee", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        int64_t user = 0;
        if (words.size() < 2 || words[1].empty()) {
            error = "expected \"attendee USER NAME [FIELD=VALUE...]\" (\"-\" for no name)";
            return false;
        }
        if (!readUserId(words[0], 1, "attendee USER NAME [FIELD=VALUE...]", user, error))
            return false;
        // The fields are checked on a scratch record first: a bad line changes nothing.
        SimQAAttendee scratch{uint32_t(user), std::string(), std::string()};
        // Stops at the first bad field, with error filled by setAttendeeField.
        for (size_t i = 2; i < words.size(); ++i) {
            if (!setAttendeeField(scratch, words[i], error))
                return false;
        }
        // A bare "-" stands for no name, because an empty second word was refused above.
        SimQAAttendee& attendee =
            c.confApp().qaSim().addAttendee(uint32_t(user), words[1] == "-" ? std::string() : words[1]);
        // The results go unchecked, as the same words were just accepted on the scratch record.
        for (size_t i = 2; i < words.size(); ++i)
            setAttendeeField(attendee, words[i], error);
        return true;
    });
    core.addEvent("attendee-hand", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        int64_t user = 0;
        if (words.size() != 2 || (words[1] != "up" && words[1] != "down")) {
            error = "expected \"attendee-hand USER up|down\"";
            return false;
        }
        if (!readUserId(words[0], 1, "attendee-hand USER up|down", user, error))
            return false;
        SimQAComponent& qa = c.confApp().qaSim();
        // Looked up among the Q&A component's attendees, not the participants, so the line needs
        // an earlier "attendee" line for this id.
        SimQAAttendee* attendee = qa.attendee(uint32_t(user));
        if (!attendee) {
            error = "no webinar attendee " + words[0];
            return false;
        }
        qa.setAttendeeHand(*attendee, words[1] == "up");
        return true;
    });
    core.addEvent("participant", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "participant USER NAME [me] [host|co-host]";
        int64_t user = 0;
        bool me = false;
        int role = 0;  // the user slot that holds the role: 37 host, 38 co-host
        bool wordsFit = words.size() >= 2 && words.size() <= 4 && !words[1].empty();
        // The order is fixed: "me" must come before the role, and a second role is refused.
        // "participant 5 Ann me host" fits, "participant 5 Ann host me" does not.
        for (size_t i = 2; wordsFit && i < words.size(); ++i) {
            if (words[i] == "me" && !me && role == 0)
                me = true;
            else if ((words[i] == "host" || words[i] == "co-host") && role == 0)
                role = words[i] == "host" ? 37 : 38;
            else
                wordsFit = false;
        }
        if (!wordsFit) {
            error = std::string("expected \"") + usage + "\"";
            return false;
        }
        if (!readUserId(words[0], 1, usage, user, error))
            return false;
        // A participant cannot be entered twice, whereas a repeated "attendee" line renames the
        // attendee.
        if (c.confApp().user(uint32_t(user))) {
            error = "participant " + words[0] + " is already in the meeting";
            return false;
        }
        SimConfUser& added = c.confApp().addUser(uint32_t(user), words[1]);
        // Slot 16 starts with the video flag at index 1 off and without a size, so drawing falls
        // back to the default size until one is set.
        added.set(16, ns::Array{1, 0});
        // The role variable is itself the slot number, 37 or 38. A co-host gets slot 39 as well.
        if (role != 0)
            added.set(role, 1);
        if (role == 38)
            added.set(39, 1);  // the co-host role
        // My user id and the screen name answer change together, so that both describe the same
        // participant.
        if (me) {
            c.confApp().setMyUserId(uint32_t(user));
            c.setAnswer("IRnxConfContext", 0, 37, words[1]);  // my screen name
        }
        return true;
    });
    // Whoever controls my shared screen clicks: the core's remote input
    // injects the press and release, tagged with its marker.
    core.addEvent("remote-input", [](SimCore&, const std::vector<std::string>& words, std::string& error) {
        const char* usage = "remote-input click X Y";
        int64_t x = 0;
        int64_t y = 0;
        if (words.size() != 3 || words[0] != "click" || !readEventNumber(words[1], -100000, 100000, x) ||
            !readEventNumber(words[2], -100000, 100000, y)) {
            error = std::string("expected \"") + usage + "\" (a point on the screen)";
            return false;
        }
        ns::Application& app = ns::Application::shared();
        const ns::Point point{static_cast<double>(x), static_cast<double>(y)};
        // Press and release carry the same marker, so a receiver can tell the pair from a click
        // made at this machine.
        const ns::EventSource injected = ns::EventSource::injected(kRnxRemoteInputEventMarker);
        // The press has to be posted before the release for the two to form a click.
        app.postMouseEvent(ns::EventType::LeftMouseDown, point, 0, 1, injected);
        app.postMouseEvent(ns::EventType::LeftMouseUp, point, 0, 1, injected);
        return true;
    });
}

// Kept by hand: nothing ties these lines to the addEvent calls above, so a new or changed event
// needs its line here too.
std::vector<std::string> videoEventUsage()
{
    return {
        "speaker USER",
        "active-video USER (the module asks the core whom to show)",
        "video USER on|off",
        "audio USER computer|phone|none [muted] [talking]",
        "video-layout gallery|speaker",
        "hide-no-video yes|no",
        "bandwidth 0|1 0|1 [UP DOWN] (sending and receiving limited, the limits in kbit/s)",
        "bandwidth off",
        "share USER on [TYPE]|off (TYPE: the sharing type, 2 a desktop by default)",
        "attendee USER NAME [FIELD=VALUE...] (- for no name; fields: tooltip, hand, hidden, blocked, attention, can-talk, talk, unmuted, phone)",
        "attendee-hand USER up|down",
        "participant USER NAME [me] [host|co-host]",
        "remote-input click X Y (a point on the screen)",
        "spotlight USER on|off (the module finds out at its next video event)",
    };
}

} // namespace simcore
