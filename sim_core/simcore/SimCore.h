#pragma once
// SimCore: the simulated core. It stands in for the core modules
// "com.keloapp.module.DARav" (answering "keloapp.class.ICVPTAppAPI") and
// "com.keloapp.module.ConfApp" (answering "keloapp.class.IRnxConfMgrAPI"),
// registered with the host's message-queue service by attach().
//
// Tests and the host own one SimCore and keep it alive, attached, for as
// long as any module may hold its interfaces. It records every call the
// modules make (recorder()), answers from a table tests can set, keeps the
// sinks the modules register so that core callbacks can be fired at them,
// and can hide a module or an interface to play the core's failure cases.
// Main thread only.

#include "simcore/CallRecorder.h"

#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

class ICVPTAppAPI;
class ICVPTAppSink;
class IRnxConfMgrAPI;
class IRnxDeviceUIAPI;

namespace Rnx {
class CRnxMQServiceImp;
}

namespace simcore {

class SimCVPTAppAPI;
class SimNotificationSettingMgr;
class SimMessenger;
class SimMeetingHelper;
class SimMeetingAnswers;
class SimContactsIntegration;
class SimCoreModule;
class SimRnxConfMgrAPI;

class SimCore {
public:
    SimCore();
    // Detaches first.
    ~SimCore();
    SimCore(const SimCore&) = delete;
    SimCore& operator=(const SimCore&) = delete;

    // --- Registration --------------------------------------------------------

    // Registers the present core modules with the service (the built-in one
    // by default). False, with nothing registered, when a module name is
    // already taken there.
    bool attach(Rnx::CRnxMQServiceImp* service = nullptr);
    // Unregisters the modules.
    void detach();
    bool isAttached() const { return service_ != nullptr; }

    // A missing module is not registered; a missing interface is not
    // answered by its module. Both take effect at once. False for a name the
    // simulated core does not have.
    bool setModulePresent(const std::string& moduleName, bool present);
    bool setInterfacePresent(const std::string& className, bool present);

    // --- What reached the core ------------------------------------------------

    CallRecorder& recorder() { return recorder_; }
    const CallRecorder& recorder() const { return recorder_; }
    // The text of the last message to the meeting process (base 1 slot
    // 180). It can hold secrets, so the recorder, which the demo prints,
    // keeps only its length.
    const std::string& lastConfProcessMessage() const { return lastConfProcessMessage_; }
    void setLastConfProcessMessage(std::string text) { lastConfProcessMessage_ = std::move(text); }

    // The sinks registered by the modules; null when none or withdrawn.
    ICVPTAppSink* appSink() const;
    IRnxDeviceUIAPI* deviceUI() const;

    // --- Answers ----------------------------------------------------------------

    // What an operation answers from now on (interface, base, slot as the
    // recorder names them); operations without an entry answer their default.
    void setAnswer(const std::string& interface, int base, int slot, ns::Value answer);
    void clearAnswers();
    ns::Value answerFor(std::string_view interface, int base, int slot, const ns::Value& fallback) const;
    // The entry itself, null when there is none: the simulated core asks
    // thousands of times per fuzz input, and most answers are read as a
    // number or a flag, which needs no copy of the value.
    const ns::Value* findAnswer(std::string_view interface, int base, int slot) const;

    // --- Interfaces -------------------------------------------------------------

    ICVPTAppAPI* appAPI();
    IRnxConfMgrAPI* confMgrAPI();
    // The meeting core itself: its participants, sub-interfaces and the
    // meeting module it talks to.
    SimRnxConfMgrAPI& confApp();
    // The meeting helper: its meetings, history and room devices.
    SimMeetingHelper& meetingHelper();
    // The messenger and its messaging model (contacts, myself, connection).
    SimMessenger& messenger();
    // The chat notification settings.
    SimNotificationSettingMgr& notificationSettingMgr();
    // The buddy helper and its items.
    class SimBuddyHelper& buddyHelper();
    // The answers to a person's start, join and leave requests (off until
    // switched on).
    SimMeetingAnswers& meetingAnswers() { return *meetingAnswers_; }
    // The phone package's contacts-integration service (cloud contacts).
    SimContactsIntegration& contactsIntegration() { return *contactsIntegration_; }
    // The service attached to; null while detached.
    Rnx::CRnxMQServiceImp* service() const { return service_; }

    // --- Core events ----------------------------------------------------------

    // A named core event fired at the registered sinks, for scenarios. False,
    // with a reason, for an unknown name or bad arguments.
    using EventHandler = std::function<bool(SimCore& core, const std::vector<std::string>& arguments,
                                            std::string& error)>;
    bool fireEvent(const std::string& name, const std::vector<std::string>& arguments, std::string& error);
    std::vector<std::string> eventNames() const;
    // "name words" lines, one per form of every event the constructor
    // installs: fixed words as they are, placeholders in capitals, [ ] around
    // what may be left out, | between alternatives, ... after what may
    // repeat, and a closing "(...)" that describes. The callback events name
    // their slot in each line ("conf-ui 6 EVENT USER", "im-callback 10 ...").
    static std::vector<std::string> eventUsage();
    // Adds or replaces an event.
    void addEvent(const std::string& name, EventHandler handler);
    // The meeting core's events ("meeting-ui"); installed by the constructor.
    void addConfAppEvents();
    // One usage line per form of those events.
    static std::vector<std::string> confAppEventUsage();
    // The folder a relative file named by an event is found in (the
    // scenario's); empty: the working folder.
    const std::string& fileFolder() const { return fileFolder_; }
    void setFileFolder(std::string folder) { fileFolder_ = std::move(folder); }

private:
    std::string fileFolder_;
    std::string lastConfProcessMessage_;
    struct ModuleEntry;
    ModuleEntry* findModule(const std::string& moduleName);
    void registerModule(ModuleEntry& entry);

    CallRecorder recorder_;
    std::unique_ptr<SimCVPTAppAPI> appAPI_;
    std::unique_ptr<SimRnxConfMgrAPI> confMgrAPI_;
    std::vector<std::unique_ptr<ModuleEntry>> modules_;
    Rnx::CRnxMQServiceImp* service_ = nullptr;
    // Looked up by every call the modules make: by slot and base in one
    // hash, then by name among the few interfaces that share both.
    static uint64_t answerKey(int base, int slot) { return uint64_t(uint32_t(base)) << 32 | uint32_t(slot); }
    std::unordered_map<uint64_t, std::vector<std::pair<std::string, ns::Value>>> answers_;
    std::map<std::string, EventHandler> events_;
    std::unique_ptr<SimMeetingAnswers> meetingAnswers_;
    std::unique_ptr<SimContactsIntegration> contactsIntegration_;
};

} // namespace simcore
