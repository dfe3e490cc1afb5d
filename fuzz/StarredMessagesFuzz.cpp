// Drives the starred-messages manager of the signed-in main-window module
// (ModuleFuzzProcess.h) with random star and unstar notifications (any
// session ids, negative or huge times, times of the wrong type, keys
// missing), random starred sets reloaded through the messenger's slot 55,
// sync results through slot 58 and straight from the sink's side (random
// request ids, result codes, sessions and message-id arrays, entries that
// are not dictionaries), pages by random anchors and session clears, while
// listeners come and go. Whatever arrives, the list stays newest first and
// matches its count, and a listener that left hears nothing.
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/message_view/KLChatMsgItemView.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// A failed check traps at once, so the fuzzer sees a crash and keeps the input that led to it.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// One object implements both callback interfaces, so the same listener can be added for updates
// and passed to the page requests, and both kinds of call are judged by one flag.
class FuzzStarredListener : public ns::Object,
                            public KLChatsStarredMessageCallBack,
                            public KLChatsStarredAllMessageCallBack {
public:
    void messagesUnstarred(const ns::Array&) override { heard(); }
    void starredMesagesUpdate(const ns::Array&) override { heard(); }
    void messagesStarred(const KLStarredMessages& messages) override
    {
        for (const auto& message : messages)
            check(message != nullptr);
        heard();
    }
    void starredMessagesSyncFailed(const std::string&, int32_t result) override
    {
        check(result != 0);
        heard();
    }
    // Page answers are held to the flag too, although the page requests may pass a listener that
    // was never added or has already left: such a one must not be called.
    void loadMoreStarredMessages(const KLStarredMessages&) override { heard(); }
    void loadMoreStarredMessagesFailed(int32_t result) override
    {
        check(result != 0);
        heard();
    }

    // The harness's own record of who is listening, kept apart from the manager's list so that the
    // two can disagree and trap.
    bool registered = false;

private:
    void heard() { check(registered); }
};

int64_t fuzzTime(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 4) {
    case 0:
        return int64_t(in.byte() % 8); // a few small times, so that they meet
    case 1:
        return -int64_t(in.byte());
    case 2:
        // The highest 256 values, where adding to a time would overflow.
        return std::numeric_limits<int64_t>::max() - in.byte();
    default: {
        uint64_t value = 0;
        // Eight bytes, highest first, gathered unsigned so that the shifts cannot overflow a
        // signed number; a first byte of 0x80 or more gives a negative time.
        for (int i = 0; i < 8; ++i)
            value = value << 8 | in.byte();
        return int64_t(value);
    }
    }
}

std::string fuzzSession(fuzzbytes::FuzzBytes& in)
{
    static const char* const known[] = {"a@x", "b@x", "c@x", ""};
    return in.byte() % 4 == 0 ? in.text() : known[in.byte() % 4];
}

ns::Value fuzzTimeValue(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 6) {
    case 0:
        return ns::Value(in.text());
    case 1:
        // Added as unsigned: a byte of 0 still fits a signed 64-bit number, and 1 to 255 give
        // values just past its range.
        return ns::Value(uint64_t(std::numeric_limits<int64_t>::max()) + in.byte());
    case 2:
        // A double cannot hold the largest times exactly: the maximum minus 0 to 255 rounds to
        // 2^63, one more than the largest int64_t.
        return ns::Value(double(fuzzTime(in)));
    case 3:
        // The key is there but its value is empty, which is a different case from the key being
        // left out in fuzzEntry.
        return ns::Value();
    default:
        return ns::Value(fuzzTime(in));
    }
}

ns::Dict fuzzEntry(fuzzbytes::FuzzBytes& in)
{
    ns::Dict entry;
    if (in.byte() % 8)
        entry["sessionID"] = ns::Value(fuzzSession(in));
    if (in.byte() % 8)
        entry["timestamp"] = fuzzTimeValue(in);
    return entry;
}

std::string requestId(fuzzbytes::FuzzBytes& in)
{
    // Three in four ids run from "sim-star-0" to "sim-star-7", the same eight that are answered
    // after the listeners have left.
    return in.byte() % 4 ? "sim-star-" + std::to_string(in.byte() % 8) : in.text();
}

ns::Array fuzzSyncResults(fuzzbytes::FuzzBytes& in)
{
    ns::Array results;
    for (uint32_t i = in.pick(4); i > 0; --i) {
        if (in.byte() % 8 == 0) {
            results.emplace_back(in.text()); // not a dictionary
            continue;
        }
        ns::Array ids;
        // One id in five is a number instead of a text. The session in a text id is drawn apart
        // from the result's own, so a result may list messages of another session.
        for (uint32_t n = in.pick(5); n > 0; --n)
            ids.push_back(in.byte() % 5 ? ns::Value(fuzzSession(in) + "-" + std::to_string(in.byte() % 8))
                                        : ns::Value(fuzzTime(in)));
        ns::Dict result{{"sessionID", ns::Value(fuzzSession(in))}};
        result["messages"] = in.byte() % 6 ? ns::Value(std::move(ids)) : ns::Value(in.text());
        results.emplace_back(std::move(result));
    }
    return results;
}

// Newest first, and as long as the count says.
void checkList(KLChatsStarredMessageMgr& mgr)
{
    const ns::Array all = mgr.allStarredMessageInfo();
    check(all.size() == mgr.starredMessageCount());
    // Comparing neighbours is enough to prove the whole order. Equal times may stand in either
    // order, and a list of none or one has nothing to compare.
    for (size_t i = 1; i < all.size(); ++i)
        check(all[i - 1]["timestamp"].toInt64() >= all[i]["timestamp"].toInt64());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        KLChatsStarredMessageMgr* mgr = KLChatsStarredMessageMgr::shareInstance();
        check(mgr != nullptr);
        std::vector<ns::Ref<FuzzStarredListener>> listeners;
        // Two listeners let one leave while the other still listens. The vector owns them and the
        // manager is handed plain pointers, so both must be removed before the vector goes.
        for (int i = 0; i < 2; ++i)
            listeners.push_back(ns::make<FuzzStarredListener>());
        ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
        std::string error;
        for (int step = 0; step < 48 && !in.empty(); ++step) {
            FuzzStarredListener& listener = *listeners[in.byte() % listeners.size()];
            switch (in.byte() % 11) {
            case 0:
                center.postNotificationName(kIM_ChatsStarMessage, nullptr, fuzzEntry(in));
                break;
            case 1:
                center.postNotificationName(kIM_ChatsUnstarMessage, nullptr, fuzzEntry(in));
                break;
            case 2: { // the core's set changes, then it says so
                const std::string id = fuzzSession(in);
                if (id.empty())
                    break;
                simcore::SimChatSession& session = core.messenger().session(id);
                for (uint32_t n = in.pick(4); n > 0; --n)
                    session.data.starred.insert(fuzzTime(in));
                core.fireEvent("im-callback", {"55"}, error);
                break;
            }
            case 3: { // a message the core now holds
                const std::string session = fuzzSession(in);
                const int64_t time = fuzzTime(in);
                // The message id has the form used in the sync results: session "a@x" at time 11
                // gives "a@x-3". A negative time keeps its sign in the remainder, so -9 gives
                // "a@x--1".
                core.fireEvent("im-set",
                               {"message", session, session + "-" + std::to_string(time % 8),
                                "server-time=" + std::to_string(time)},
                               error);
                break;
            }
            case 4: {
                // The result code runs from -128 to 127, and only a byte of 128 gives the success
                // code 0.
                std::vector<std::string> words{"58", requestId(in), std::to_string(int32_t(in.byte()) - 128)};
                for (uint32_t n = in.pick(3); n > 0; --n)
                    words.push_back(fuzzSession(in) + "=" + fuzzSession(in) + "-" + std::to_string(in.byte() % 8));
                core.fireEvent("im-callback", words, error);
                break;
            }
            case 5:
                // The cast keeps the low 32 bits of the time, so the largest time becomes -1, and
                // a time of 0 is a success even on this branch.
                mgr->onStarMessagesDataSyncBackWithResult(in.byte() % 3 ? 0 : int32_t(fuzzTime(in)),
                                                          fuzzSyncResults(in), requestId(in));
                break;
            case 6: {
                const ns::Dict anchor = fuzzEntry(in);
                bool more = false;
                // A third of the requests have no anchor at all; the others may have one with
                // either key missing or of the wrong type.
                mgr->requestToGetAllStarredMessageByInfo(in.byte() % 3 ? &anchor : nullptr, &listener, &more);
                break;
            }
            case 7:
                mgr->requestToGetStarredMessageInSession(fuzzSession(in), &listener);
                break;
            case 8:
                mgr->unstartMessagesInSession(fuzzSession(in));
                break;
            case 9:
                // The flag goes up before the call, so a callback made while adding is accepted. A
                // listener may be added twice, yet one removal must silence it, since the flag
                // drops at the first.
                listener.registered = true;
                mgr->addListeningWithTarget(&listener);
                break;
            default:
                mgr->removeListeningWithTarget(&listener);
                // Lowered only after the removal returns, so a last call from inside it still
                // passes.
                listener.registered = false;
                break;
            }
            // Runs after every step, also those that left their case early, so a broken list is
            // caught at the step that broke it.
            checkList(*mgr);
        }
        // Removes both, whether or not they were ever added, so removing a stranger must do no
        // harm.
        for (const auto& listener : listeners) {
            mgr->removeListeningWithTarget(listener.get());
            listener->registered = false;
        }
        // Answers that come after everyone left reach nobody.
        for (int n = 0; n < 8; ++n)
            mgr->onStarMessagesDataSyncBackWithResult(0, fuzzSyncResults(in), "sim-star-" + std::to_string(n));
        // The main run loop gets its turn while the listeners still exist, so a call left waiting
        // would find the flag down and trap.
        ns::RunLoop::main().runFor(0);
    });
    return 0;
}
