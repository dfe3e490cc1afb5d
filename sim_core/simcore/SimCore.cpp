/*
 * Owns the simulated interfaces, offers them to a message-queue service as modules, and carries
 * scenario events back towards the modules. The constructor wraps each interface in a module entry
 * and fills the event table; attach() registers the entries marked present, and detach() takes
 * them out again. Calls from the modules arrive at the interface objects, which can look up a set
 * answer by base, slot and interface name and otherwise use a default of their own. In the other
 * direction fireEvent() finds a handler by name and passes it this core. The presence flags live
 * in the entries, so they outlast a detach.
 */
#include "simcore/SimMeetingChat.h"
#include "simcore/SimCore.h"

#include "simcore/SimAppSinkEvents.h"
#include "simcore/SimContactsIntegration.h"
#include "simcore/SimConfUIEvents.h"
#include "simcore/SimDeviceEvents.h"
#include "simcore/SimMachineEvents.h"
#include "simcore/SimMessengerEvents.h"
#include "simcore/SimProfileHelpers.h"
#include "simcore/SimSystemEvents.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMeetingItem.h"
#include "simcore/SimMeetingAnswers.h"
#include "simcore/SimCoreModule.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimAudioEvents.h"
#include "simcore/SimVideoEvents.h"
#include "simcore/SimParticipantEvents.h"
#include "simcore/SimShareEvents.h"

#include "core/ICVPTAppAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "rnx/AppInfo.h"
#include "rnx/MessageQueue.h"

#include "ns/Bundle.h"

#include <algorithm>

namespace simcore {

// modulePresent and interfacePresent hold what was asked for, registered what the service
// accepted. A present module is still unregistered while the core is detached.
struct SimCore::ModuleEntry {
    std::string moduleName;
    std::string className;
    // The interface pointer exactly as a module receives it from QueryInterface.
    void* anInterface = nullptr;
    std::unique_ptr<SimCoreModule> module;
    bool modulePresent = true;
    bool interfacePresent = true;
    bool registered = false;
};

SimCore::SimCore()
    : appAPI_(std::make_unique<SimCVPTAppAPI>(*this)), confMgrAPI_(std::make_unique<SimRnxConfMgrAPI>(*this)),
      meetingAnswers_(std::make_unique<SimMeetingAnswers>(*this)),
      contactsIntegration_(std::make_unique<SimContactsIntegration>(*this))
{
    auto addModule = [this](const char* moduleName, const char* className, void* anInterface) {
        auto entry = std::make_unique<ModuleEntry>();
        entry->moduleName = moduleName;
        entry->className = className;
        entry->anInterface = anInterface;
        entry->module = std::make_unique<SimCoreModule>(moduleName, recorder_);
        entry->module->RegisterInterface(className, anInterface);
        modules_.push_back(std::move(entry));
    };
    // The cast to the interface type has to come before the pointer turns into void*, because no
    // base-class adjustment can be made after that.
    addModule(kCVPTAppModuleName, kCVPTAppAPIClassName, static_cast<ICVPTAppAPI*>(appAPI_.get()));
    addModule(kRnxConfAppModuleName, kRnxConfMgrAPIClassName, static_cast<IRnxConfMgrAPI*>(confMgrAPI_.get()));
    addModule(kPhoneModuleName, kContactsIntegrationClassName,
              static_cast<IContactsIntegrationService*>(contactsIntegration_.get()));
    // Handlers are stored by name, so if two of these calls added the same name, the later one
    // would replace the earlier.
    addConfAppEvents();
    installAppSinkEvents(*this);
    installConfUIEvents(*this);
    installDeviceEvents(*this);
    installSystemEvents(*this);
    installMachineEvents(*this);
    installVideoEvents(*this);
    installAudioEvents(*this);
    installParticipantEvents(*this);
    installShareEvents(*this);
    installMessengerEvents(*this);
    installMeetingEvents(*this);
    installProfileEvents(*this);
    installContactsIntegrationEvents(*this);
    installMeetingChatEvents(*this);
}

SimCore::~SimCore()
{
    // Has to run while the members still exist: it uses confMgrAPI_ and the entries, and the
    // service must let go of the modules before they are destroyed.
    detach();
}

namespace {

// The version shown before the core announced its own, given back when it
// detaches (one core is attached at a time).
std::string& versionBeforeAttach()
{
    static std::string version;
    return version;
}

// "0.1.0 (1)": the host bundle's short version and, when it has one, its build.
std::string hostDisplayVersion()
{
    const ns::Ref<ns::Bundle> bundle = ns::Bundle::mainBundle();
    // Without a bundle or a short version the text is empty, and attach() then leaves the display
    // version alone.
    if (!bundle || bundle->shortVersionString().empty())
        return {};
    const std::string build = bundle->bundleVersion();
    return build.empty() ? bundle->shortVersionString() : bundle->shortVersionString() + " (" + build + ")";
}

} // namespace

bool SimCore::attach(Rnx::CRnxMQServiceImp* service)
{
    if (!service)
        service = Rnx::CRnxMQServiceImp::GetImp();
    // Comes before the name check, or a core attached a second time would find its own modules and
    // refuse. A refusal therefore leaves the core detached, even if it was attached before.
    detach();
    // All names are checked before the first registration, so a taken name cannot leave half of
    // the modules registered. Modules marked absent do not count.
    for (const auto& entry : modules_) {
        if (entry->modulePresent && service->GetModule(entry->moduleName.c_str()))
            return false;
    }
    service_ = service;
    for (const auto& entry : modules_) {
        if (entry->modulePresent)
            registerModule(*entry);
    }
    // The core announces the version users see, as the real one does at launch.
    versionBeforeAttach() = std::string(Rnx::GetDisplayVersion());
    const std::string version = hostDisplayVersion();
    // The old version was saved above in either case, since detach() writes it back whether or not
    // a new one was set here.
    if (!version.empty())
        Rnx::SetDisplayVersion(version.c_str());
    return true;
}

void SimCore::detach()
{
    // The meeting module's callback object goes with the host's modules.
    confMgrAPI_->forgetConfUI();
    // A second detach() ends here, so it cannot write a saved version over one set since the
    // first.
    if (!service_)
        return;
    for (const auto& entry : modules_) {
        if (entry->registered)
            service_->UnregisterModule(entry->moduleName.c_str());
        entry->registered = false;
    }
    service_ = nullptr;
    Rnx::SetDisplayVersion(versionBeforeAttach().c_str());
}

bool SimCore::setModulePresent(const std::string& moduleName, bool present)
{
    ModuleEntry* entry = findModule(moduleName);
    if (!entry)
        return false;
    entry->modulePresent = present;
    // While detached, storing the flag is enough; the next attach() reads it.
    if (!service_)
        return true;
    // Comparing with registered makes a repeated call with the same value harmless.
    if (present && !entry->registered)
        registerModule(*entry);
    if (!present && entry->registered) {
        service_->UnregisterModule(moduleName.c_str());
        entry->registered = false;
    }
    return true;
}

bool SimCore::setInterfacePresent(const std::string& className, bool present)
{
    for (const auto& entry : modules_) {
        if (entry->className != className)
            continue;
        // Acts on the change alone, so an interface is not registered twice with its module. The
        // module object exists while detached too, so this works in both states.
        if (present != entry->interfacePresent) {
            if (present)
                entry->module->RegisterInterface(className.c_str(), entry->anInterface);
            else
                entry->module->UnregisterInterface(className.c_str());
            entry->interfacePresent = present;
        }
        return true;
    }
    return false;
}

ICVPTAppSink* SimCore::appSink() const
{
    return appAPI_->sink();
}

IRnxDeviceUIAPI* SimCore::deviceUI() const
{
    return confMgrAPI_->deviceUI();
}

void SimCore::setAnswer(const std::string& interface, int base, int slot, ns::Value answer)
{
    // Interfaces that share base and slot share one bucket and are told apart by name in it. Base
    // 1 with slot 180 gives the key 1 * 2^32 + 180 = 4294967476.
    auto& sharing = answers_[answerKey(base, slot)];
    auto entry = std::find_if(sharing.begin(), sharing.end(), [&](const auto& e) { return e.first == interface; });
    if (entry == sharing.end())
        sharing.emplace_back(interface, std::move(answer));
    else
        entry->second = std::move(answer);
    // An answer may change what a participant list says.
    simUserListChanged();
}

void SimCore::clearAnswers()
{
    answers_.clear();
    simUserListChanged();
}

ns::Value SimCore::answerFor(std::string_view interface, int base, int slot, const ns::Value& fallback) const
{
    const ns::Value* answer = findAnswer(interface, base, slot);
    // An entry counts even when its value is nil: the fallback is for a missing entry, not for an
    // empty one.
    return answer ? *answer : fallback;
}

// The pointer leads into the answer table, so it must not be kept across setAnswer() or
// clearAnswers(), which can move or drop the value.
const ns::Value* SimCore::findAnswer(std::string_view interface, int base, int slot) const
{
    if (answers_.empty())
        return nullptr;
    const auto found = answers_.find(answerKey(base, slot));
    if (found == answers_.end())
        return nullptr;
    for (const auto& [name, answer] : found->second)
        if (name == interface)
            return &answer;
    return nullptr;
}

ICVPTAppAPI* SimCore::appAPI()
{
    return appAPI_.get();
}

SimMeetingHelper& SimCore::meetingHelper()
{
    return appAPI_->meetingHelper();
}

SimMessenger& SimCore::messenger()
{
    return appAPI_->profileHelpers().messenger;
}

SimNotificationSettingMgr& SimCore::notificationSettingMgr()
{
    return appAPI_->profileHelpers().notificationSettingMgr;
}

SimBuddyHelper& SimCore::buddyHelper()
{
    return appAPI_->profileHelpers().buddyHelper;
}

IRnxConfMgrAPI* SimCore::confMgrAPI()
{
    return confMgrAPI_.get();
}

bool SimCore::fireEvent(const std::string& name, const std::vector<std::string>& arguments, std::string& error)
{
    const auto it = events_.find(name);
    if (it == events_.end()) {
        error = "the simulated core has no event \"" + name + "\"";
        return false;
    }
    // From here the handler decides the result and writes the reason for a failure itself.
    return it->second(*this, arguments, error);
}

std::vector<std::string> SimCore::eventNames() const
{
    std::vector<std::string> names;
    // The table is an ordered map, so the names come out sorted.
    for (const auto& [name, handler] : events_)
        names.push_back(name);
    return names;
}

// Static, so it works without a core, but it cannot see the event table: an event added through
// addEvent() is missing here until its usage function is listed below.
std::vector<std::string> SimCore::eventUsage()
{
    std::vector<std::string> lines;
    auto add = [&lines](std::vector<std::string> more, const std::string& prefix = std::string()) {
        for (std::string& line : more)
            lines.push_back(prefix + std::move(line));
    };
    add(appSinkEventUsage());
    add(appSinkRecordUsage());
    add(confAppEventUsage());
    add(confUISlotUsage());
    add(deviceEventUsage());
    add(systemEventUsage());
    add(machineEventUsage());
    add(videoEventUsage());
    add(audioEventUsage());
    add(participantEventUsage());
    add(shareEventUsage());
    // The two callback lines take any slot: each slot's own line says more.
    for (std::string& line : messengerEventUsage()) {
        // rfind() with position 0 tests the start of the line. The closing space in the words
        // keeps a longer event name with the same beginning from being dropped.
        if (line.rfind("im-callback ", 0) != 0 && line.rfind("im-service-callback ", 0) != 0)
            lines.push_back(std::move(line));
    }
    // These lines come without their event's name, so it is put in front here.
    add(messengerCallbackUsage(), "im-callback ");
    add(messengerServiceCallbackUsage(), "im-service-callback ");
    add(meetingEventUsage());
    add(profileEventUsage());
    add(contactsIntegrationEventUsage());
    add(meetingChatEventUsage());
    return lines;
}

void SimCore::addEvent(const std::string& name, EventHandler handler)
{
    events_[name] = std::move(handler);
}

SimCore::ModuleEntry* SimCore::findModule(const std::string& moduleName)
{
    for (const auto& entry : modules_) {
        // Null for an unknown name, which setModulePresent() turns into false.
        if (entry->moduleName == moduleName)
            return entry.get();
    }
    return nullptr;
}

void SimCore::registerModule(ModuleEntry& entry)
{
    // Needs service_ to be set: attach() assigns it first and setModulePresent() returns early
    // without it. The service's answer is kept, so a module it refused is not unregistered later.
    entry.registered = service_->RegisterModule(entry.moduleName.c_str(), entry.module.get());
}

} // namespace simcore
