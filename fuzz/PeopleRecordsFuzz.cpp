// The people records the messaging core hands the module's sink, filled
// with random texts and counts: group reloads (slot 16), fetched profiles
// (slot 136) and custom contact group outcomes (slot 148); and the
// presence subscription dictionary with keys and values of every kind. The
// module runs through its real entry points (ModuleFuzzProcess.h), signed
// in. Whatever the records hold: each reload with members refreshes exactly
// its non-empty members and each named group is reloaded; a profile is kept
// only on success and under its peer, with its meeting number only when above 0; a group
// outcome is reported only with its group (and a move's source), with the
// maximum of its result; and the subscription reaches the core in one call
// holding exactly the texts of the arrays under number keys.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "frame/PTModuleTrace.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessengerUI.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using CoreText = Rnx::CStringT<char>;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

int64_t number(fuzzbytes::FuzzBytes& in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | in.byte();
    return static_cast<int64_t>(value);
}

// A text that is often empty, so that every "when empty" road is taken.
CoreText maybeEmpty(fuzzbytes::FuzzBytes& in)
{
    return CoreText(in.byte() % 3 == 0 ? std::string() : in.text());
}

std::vector<CoreText> ids(fuzzbytes::FuzzBytes& in)
{
    std::vector<CoreText> list(in.byte() % 5);
    for (CoreText& id : list)
        id = maybeEmpty(in);
    return list;
}

size_t traced(const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& line : pttrace::lines())
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

void reloads(ns_kelo_messager::IKeloMessengerUI& sink, fuzzbytes::FuzzBytes& in)
{
    std::vector<ns_kelo_messager::BuddyGroupReload_s> groups(in.byte() % 4);
    size_t withMembers = 0, named = 0;
    for (auto& group : groups) {
        group.strGroupID = maybeEmpty(in);
        group.firstList = ids(in);
        group.memberList = ids(in);
        group.thirdList = ids(in);
        bool any = false;
        for (const CoreText& id : group.memberList)
            any = any || !id.empty();
        withMembers += any ? 1 : 0;
        named += group.strGroupID.empty() ? 0 : 1;
    }
    pttrace::clear();
    sink.OnBuddyGroupsReloaded(groups);
    check(traced("KLUserModule.didBuddiesUpdate(") == withMembers);
    check(traced("KLContactsModule.didBuddyGroupMembersUpdate(") == named);
}

void profile(ns_kelo_messager::IKeloMessengerUI& sink, fuzzbytes::FuzzBytes& in)
{
    ns_kelo_messager::UserProfileResult_s record;
    record.nResult = in.byte() % 2 ? 0 : static_cast<int32_t>(number(in));
    record.strPeerJID = maybeEmpty(in);
    record.strName = maybeEmpty(in);
    record.strPhone = maybeEmpty(in);
    record.strCountryCode = maybeEmpty(in);
    record.strEmail = maybeEmpty(in);
    record.nPersonalMeetingNumber = number(in);
    record.strPersonalLink = maybeEmpty(in);
    KLUserModule* users = KLUserModule::shareInstance();
    const std::string jid = KXAppAdapterBase::fromCoreString(record.strPeerJID);
    const ns::Ref<KLUserProfileInfo> before = users ? users->cachedUserProfile(jid) : nullptr;
    sink.OnProfileFetched(record);
    if (!users)
        return;
    const ns::Ref<KLUserProfileInfo> after = users->cachedUserProfile(jid);
    if (record.nResult != 0) {
        check(after == before);
        return;
    }
    // A profile that names nobody has nothing to be kept under.
    if (jid.empty()) {
        check(after == nullptr);
        return;
    }
    check(after != nullptr);
    check(after->peerJid == jid);
    check(after->name == KXAppAdapterBase::fromCoreString(record.strName));
    check(after->email == KXAppAdapterBase::fromCoreString(record.strEmail));
    check(after->pmn == (record.nPersonalMeetingNumber > 0 ? std::to_string(record.nPersonalMeetingNumber) : ""));
    check(after->purl == KXAppAdapterBase::fromCoreString(record.strPersonalLink));
}

void customGroup(ns_kelo_messager::IKeloMessengerUI& sink, fuzzbytes::FuzzBytes& in)
{
    ns_kelo_messager::CustomGroupCallback_s record;
    const uint8_t action = in.byte();
    record.nActionType = action % 2 ? 6 : static_cast<int32_t>(action % 8);
    record.strGroupID = maybeEmpty(in);
    record.strRequestID = maybeEmpty(in);
    const uint8_t result = in.byte();
    record.nResult = result % 4 == 0 ? 40 : result % 4 == 1 ? 41 : static_cast<int32_t>(number(in));
    record.memberIDs = ids(in);
    record.nMaxCountFor41 = number(in);
    record.nMaxCountFor40 = number(in);
    record.strSourceGroupID = maybeEmpty(in);
    record.strTargetGroupID = maybeEmpty(in);
    const bool move = record.nActionType == 6;
    const bool reported =
        !(move ? record.strTargetGroupID : record.strGroupID).empty() && (!move || !record.strSourceGroupID.empty());
    const int64_t maximum = record.nResult == 41 ? record.nMaxCountFor41
                            : record.nResult == 40 ? record.nMaxCountFor40
                                                   : 0;
    pttrace::clear();
    sink.OnCustomGroupCallback(record);
    const std::string prefix = "KLContactsModule.didCallbackBuddyGroup(";
    check(traced(prefix) == (reported ? 1u : 0u));
    for (const std::string& line : pttrace::lines()) {
        if (line.rfind(prefix, 0) == 0) {
            const std::string tail = ", " + std::to_string(static_cast<uint64_t>(maximum)) + ")";
            check(line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
        }
    }
}

// A value of any kind; arrays hold any kind too.
ns::Value anyValue(fuzzbytes::FuzzBytes& in, int depth)
{
    switch (in.byte() % 7) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(in.text());
    case 2:
        return ns::Value(number(in));
    case 3:
        return ns::Value(in.byte() % 2 == 0);
    case 4: {
        ns::Dict dict;
        if (depth < 2)
            dict[in.text()] = anyValue(in, depth + 1);
        return ns::Value(std::move(dict));
    }
    default: {
        ns::Array array;
        const size_t count = depth < 2 ? in.byte() % 5 : 0;
        for (size_t i = 0; i < count; ++i)
            array.push_back(anyValue(in, depth + 1));
        return ns::Value(std::move(array));
    }
    }
}

// A key that is a number as the subscription reads it, or anything else.
std::string anyKey(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 4) {
    case 0:
        return std::to_string(number(in));
    case 1:
        return std::to_string(in.byte() % 8);
    case 2:
        return std::to_string(number(in)) + "x";
    default:
        return in.text();
    }
}

bool isNumberKey(const std::string& key)
{
    size_t i = key.size() > 1 && key[0] == '-' ? 1 : 0;
    if (i == key.size() || key.size() - i > 19)
        return false;
    for (size_t j = i; j < key.size(); ++j) {
        if (key[j] < '0' || key[j] > '9')
            return false;
    }
    // Nineteen digits may still be past the 64-bit range.
    try {
        (void)std::stoll(key);
    } catch (...) {
        return false;
    }
    return true;
}

void subscription(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    ns::Dict info;
    const size_t count = in.byte() % 5;
    for (size_t i = 0; i < count; ++i)
        info[anyKey(in)] = anyValue(in, 0);
    size_t expected = 0;
    for (const auto& [key, value] : info) {
        if (!isNumberKey(key) || !value.isArray())
            continue;
        for (const ns::Value& item : value.arrayValue())
            expected += item.isString() ? 1 : 0;
    }
    core.recorder().clear();
    const int64_t answer = messenger->subscribeContactsPresence_v2WithInfoDict(info);
    const auto calls = core.recorder().callsTo(simcore::SimMessenger::kInterface, 0, 20);
    if (info.empty()) {
        check(answer == 1 && calls.empty());
        return;
    }
    check(calls.size() == 1);
    check(calls[0].arguments.at(0).count() == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::LifeStart start = modulefuzz::ptLifeStart(true);
    start.beforeInit = [](simcore::SimCore&) { pttrace::setEnabled(true); };
    start.afterStop = [](simcore::SimCore&) {
        pttrace::clear();
        pttrace::setEnabled(false);
    };
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        ns_kelo_messager::IKeloMessengerUI* sink = core.messenger().uiSink();
        for (int round = 0; sink && round < 4 && !in.empty(); ++round) {
            switch (in.byte() % 4) {
            case 0:
                reloads(*sink, in);
                break;
            case 1:
                profile(*sink, in);
                break;
            case 2:
                customGroup(*sink, in);
                break;
            default:
                subscription(core, in);
                break;
            }
            modulefuzz::passTime(0);
            sink = core.messenger().uiSink();
        }
    });
    return 0;
}
