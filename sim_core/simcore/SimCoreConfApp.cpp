// The meeting core's side of SimCore: its accessor and its scenario events.
#include "simcore/SimCore.h"

#include "simcore/SimConfUIEvents.h"
#include "simcore/SimMeetingAnswers.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "rnx/AppContext.h"
#include "rnx/MessageQueue.h"
#include "rnx/Policy.h"

#include "ns/NotificationCenter.h"
#include "ns/Value.h"

#include <cctype>
#include <climits>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace simcore {

namespace {

// The meeting context's join kind, and the kind that asks for details.
constexpr int kJoinKindSlot = 11;
constexpr int64_t kJoinKindAskDetails = 4;
// The callback slot of the start stages, and the join stage.
constexpr int kStartStageSlot = 9;
constexpr int kStartStageJoin = 3;
constexpr char kNotiConfLeavingReasonForPT[] = "Noti_ConfLeavingReasonForPT";
constexpr char kKeyMeetingLeaveReason[] = "keyKeloappMeetingLeaveReason";

// A whole word of decimal digits with an optional minus sign, in range.
// `numeric` tells whether the word looked like a number at all, so that an
// out-of-range number is refused rather than taken as text.
bool readWholeNumber(const std::string& word, int64_t low, int64_t high, int64_t& value, bool& numeric)
{
    const size_t digits = !word.empty() && word[0] == '-' ? 1 : 0;
    numeric = word.size() > digits && word.find_first_not_of("0123456789", digits) == std::string::npos;
    if (!numeric)
        return false;
    int64_t parsed = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, parsed);
    if (ec != std::errc() || ptr != end || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool isInterfaceName(const std::string& word)
{
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0])))
        return false;
    for (const char c : word) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

// "answer INTERFACE BASE SLOT VALUE": what an operation answers from now on.
// VALUE is a whole number, yes or no, "-" for the empty text, or any other
// text; a bad line sets nothing.
bool answerEvent(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    constexpr const char* kUsage = "expected \"answer INTERFACE BASE SLOT VALUE\"";
    if (words.size() != 4) {
        error = kUsage;
        return false;
    }
    if (!isInterfaceName(words[0])) {
        error = std::string(kUsage) + ": INTERFACE is a name such as IRnxAudioAPI, not " + words[0];
        return false;
    }
    int64_t base = 0;
    int64_t slot = 0;
    bool numeric = false;
    if (!readWholeNumber(words[1], 0, 15, base, numeric)) {
        error = std::string(kUsage) + ": BASE is a number from 0 to 15, not " + words[1];
        return false;
    }
    if (!readWholeNumber(words[2], 0, 1999, slot, numeric)) {
        error = std::string(kUsage) + ": SLOT is a number from 0 to 1999, not " + words[2];
        return false;
    }
    const std::string& word = words[3];
    ns::Value value;
    int64_t number = 0;
    if (readWholeNumber(word, INT64_MIN, INT64_MAX, number, numeric)) {
        value = ns::Value(number);
    } else if (numeric) {
        error = std::string(kUsage) + ": VALUE " + word + " is out of range";
        return false;
    } else if (word == "yes" || word == "no") {
        value = ns::Value(word == "yes");
    } else {
        value = ns::Value(word == "-" ? std::string() : word);
    }
    core.setAnswer(words[0], static_cast<int>(base), static_cast<int>(slot), std::move(value));
    return true;
}

} // namespace

SimRnxConfMgrAPI& SimCore::confApp()
{
    return *confMgrAPI_;
}

void SimCore::addConfAppEvents()
{
    addEvent("answer", &answerEvent);
    // The core asks the meeting module for its callback object and has its UI
    // provider create the meeting user interface.
    addEvent("meeting-ui", [](SimCore& core, const std::vector<std::string>& arguments, std::string& error) {
        if (!arguments.empty()) {
            error = "meeting-ui takes no arguments";
            return false;
        }
        return core.confApp().createMeetingUI(core.service(), error);
    });
    // The core answers a person's start, join and leave requests by itself
    // (on), or stays silent for a scenario that fires every event (off).
    addEvent("auto-answers", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) {
            error = "expected \"auto-answers on|off\"";
            return false;
        }
        core.meetingAnswers().setEnabled(words[0] == "on");
        return true;
    });
    // The core starts a join that asks the user for the meeting's details:
    // the meeting module hears the join stage with that join kind and asks
    // the main window for its join window.
    addEvent("join-ask-details", [](SimCore& core, const std::vector<std::string>& arguments, std::string& error) {
        if (!arguments.empty()) {
            error = "join-ask-details takes no arguments";
            return false;
        }
        if (!core.confApp().confUI() && !core.confApp().createMeetingUI(core.service(), error))
            return false;
        core.setAnswer("IRnxConfContext", 0, kJoinKindSlot, kJoinKindAskDetails);
        int64_t result = 0;
        return fireConfUISlot(core, kStartStageSlot, {std::to_string(kStartStageJoin)}, result, error);
    });
    // The meeting module's report that its meeting ended, with the leave
    // reason's bits, as it posts it when its meeting goes.
    addEvent("leave-reason", [](SimCore&, const std::vector<std::string>& words, std::string& error) {
        int64_t bits = 0;
        bool numeric = false;
        if (words.size() != 1 || !readWholeNumber(words[0], 0, INT32_MAX, bits, numeric)) {
            error = "expected \"leave-reason BITS\" (a whole number from 0)";
            return false;
        }
        ns::NotificationCenter::defaultCenter().postNotificationName(
            kNotiConfLeavingReasonForPT, nullptr, ns::Dict{{kKeyMeetingLeaveReason, ns::Value(bits)}});
        return true;
    });
    // From now on the core reports a meeting for sharing only (or not).
    addEvent("share-only", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) {
            error = "expected \"share-only on|off\"";
            return false;
        }
        core.setAnswer("IRnxConfContext", 0, 58, words[0] == "on" ? 1 : 0);
        return true;
    });
    // From now on the core reports this client inside a breakout room (or
    // back in the main session), moderating the room when "moderator" follows.
    addEvent("breakout-room", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        const bool moderator = words.size() == 2 && words[1] == "moderator";
        if ((words.size() != 1 && !moderator) || (words[0] != "in" && words[0] != "out") ||
            (moderator && words[0] == "out")) {
            error = "expected \"breakout-room in [moderator]\" or \"breakout-room out\"";
            return false;
        }
        const bool in = words[0] == "in";
        core.setAnswer("IRnxBOMgrAPI", 0, 8, in ? 1 : 0);
        core.setAnswer("IRnxBOMgrAPI", 0, 15, moderator ? 1 : 0);
        if (!in)
            core.setAnswer("IRnxConfContext", 0, 199, "");
        return true;
    });
    // From now on the conference context names the breakout room this
    // client is in ("-": none).
    addEvent("breakout-name", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1 || words[0].empty()) {
            error = "expected \"breakout-name NAME\" (\"-\" for none)";
            return false;
        }
        core.setAnswer("IRnxConfContext", 0, 199, words[0] == "-" ? "" : words[0]);
        return true;
    });
    // From now on the core asks for the camera preview before joining (or
    // not), as the user's setting to always show it does.
    addEvent("video-preview", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) {
            error = "expected \"video-preview on|off\"";
            return false;
        }
        core.setAnswer("IRnxConfContext", 0, 242, words[0] == "on" ? 1 : 0);
        return true;
    });
    // A setting of the user's, as the core's settings store keeps it (the
    // main window's settings write it there).
    addEvent("setting", [](SimCore&, const std::vector<std::string>& words, std::string& error) {
        Rnx::IAppContext* context = Rnx::GetAppContext();
        if (words.size() != 3 || words[0].empty() || words[1].empty() || (words[2] != "on" && words[2] != "off")) {
            error = "expected \"setting SECTION KEY on|off\"";
            return false;
        }
        if (!context) {
            error = "no settings store";
            return false;
        }
        context->SetBool(Rnx::CStringT<char>(words[1]), words[2] == "on" ? 1 : 0, Rnx::CStringT<char>(words[0]));
        return true;
    });
    // A live-stream channel of the meeting: added (or changed, by key) with
    // its name, viewer link ("-": none) and state; the core's live and
    // connecting flags follow every channel's, and the meeting module hears
    // of the change (status 48).
    addEvent("live-stream", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 4 || words[0].empty() || words[1].empty() ||
            (words[3] != "live" && words[3] != "connecting" && words[3] != "off")) {
            error = "expected \"live-stream KEY NAME VIEWER-LINK|- live|connecting|off\"";
            return false;
        }
        ns::Array channels;
        const ns::Value kept = core.answerFor("IRnxConfStatus", 0, 47, ns::Value());
        if (kept.isArray())
            channels = kept.arrayValue();
        const int connecting = words[3] == "connecting" ? 1 : 0;
        const int live = words[3] == "live" ? 1 : 0;
        const ns::Value channel(ns::Array{words[0], words[1], words[2] == "-" ? std::string() : words[2],
                                          connecting, live});
        bool replaced = false;
        for (ns::Value& entry : channels) {
            if (entry.isArray() && !entry.arrayValue().empty() && entry.arrayValue()[0].toString() == words[0]) {
                entry = channel;
                replaced = true;
            }
        }
        if (!replaced)
            channels.push_back(channel);
        int anyLive = 0;
        int anyConnecting = 0;
        for (const ns::Value& entry : channels) {
            const ns::Array& fields = entry.arrayValue();
            anyConnecting |= fields.size() > 3 && fields[3].toInt64() != 0;
            anyLive |= fields.size() > 4 && fields[4].toInt64() != 0;
        }
        core.setAnswer("IRnxConfStatus", 0, 47, ns::Value(std::move(channels)));
        core.setAnswer("IRnxConfStatus", 0, 24, anyLive);
        core.setAnswer("IRnxConfStatus", 0, 25, anyConnecting);
        int64_t result = 0;
        return fireConfUISlot(core, 8, {"48", "0"}, result, error);
    });
    // The administrator sets a policy of the common library (for example 24,
    // dual monitors), optionally locked against the user's own setting.
    addEvent("policy", [](SimCore&, const std::vector<std::string>& words, std::string& error) {
        const bool locked = words.size() == 3 && words[2] == "locked";
        int32_t values[2] = {0, 0};
        bool ok = words.size() == 2 || locked;
        for (size_t i = 0; ok && i < 2; ++i) {
            const std::string& word = words[i];
            const char* end = word.data() + word.size();
            ok = !word.empty() && std::from_chars(word.data(), end, values[i]).ptr == end;
        }
        if (!ok) {
            error = "expected \"policy ID VALUE [locked]\" with whole numbers";
            return false;
        }
        Rnx::SetPolicyValue(values[0], values[1], locked);
        return true;
    });
}

std::vector<std::string> SimCore::confAppEventUsage()
{
    return {
        "answer INTERFACE BASE SLOT VALUE (BASE 0 to 15, SLOT 0 to 1999; VALUE a whole number, yes, no, - or a text)",
        "meeting-ui",
        "auto-answers on|off (the core answers start, join and leave requests by itself)",
        "join-ask-details",
        "leave-reason BITS",
        "share-only on|off",
        "breakout-room in [moderator]",
        "breakout-room out",
        "breakout-name NAME (- for none)",
        "video-preview on|off",
        "setting SECTION KEY on|off",
        "policy ID VALUE [locked]",
        "live-stream KEY NAME VIEWER-LINK|- live|connecting|off",
    };
}

} // namespace simcore
