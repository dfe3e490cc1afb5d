#include "channels/KLChannelModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLPublicRoomInfo.h"
#include "contacts/KLUserModule.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Error.h"
#include "ns/Value.h"

#include <algorithm>
#include <charconv>
#include <optional>

KLChannelModule::KLChannelModule() : callbacks_(ns::make<KLCallbackImpl>())
{
    pttrace::record("new KLChannelModule");
    KLHostActions::shared()->setAction(
        kHostActionCreateChannel, [](const std::vector<std::string>& arguments, std::string& error) {
            return createChannelForHost(arguments, error);
        });
}

KLChannelModule::~KLChannelModule()
{
    callbacks_->cleanUp();
    // A newer module of the next sign-in keeps the action it set.
    KLChannelModule* current = shareInstance();
    if (!current || current == this)
        KLHostActions::shared()->removeAction(kHostActionCreateChannel);
    pttrace::record("delete KLChannelModule");
}

bool KLChannelModule::createChannelForHost(const std::vector<std::string>& arguments, std::string& error)
{
    int64_t type = 0;
    const std::string& typeWord = arguments.empty() ? std::string() : arguments[0];
    const auto parsed = std::from_chars(typeWord.data(), typeWord.data() + typeWord.size(), type);
    if (arguments.size() < 3 || parsed.ptr != typeWord.data() + typeWord.size() || typeWord.empty()) {
        error = std::string(kHostActionCreateChannel) + " takes a type, a name and one or more member JIDs";
        return false;
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::optional<ns::Dict> answer =
        messenger ? messenger->createChannel(arguments[1], {arguments.begin() + 2, arguments.end()}, type)
                  : std::nullopt;
    if (!answer) {
        error = "no messenger to make the channel";
        return false;
    }
    for (const auto& [key, value] : *answer)
        KLHostActions::shared()->report(key + "=" + value.description());
    return true;
}

KLChannelModule* KLChannelModule::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->channelModule() : nullptr;
}

ns::Ref<KLSessionGroupAdapter> KLChannelModule::getChannelById(const std::string& groupId, bool refersh)
{
    if (groupId.empty())
        return nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool refreshed = refersh && messenger && messenger->refreshGroupInfo(groupId);
    if (auto cached = channels_.find(groupId); cached != channels_.end()) {
        ns::Ref<KLSessionGroupAdapter> group = cached->second;
        if (refreshed)
            group->update();
        return group;
    }
    ns::Ref<KLSessionGroupAdapter> group = messenger ? messenger->getGroupByID(groupId) : nullptr;
    if (group)
        channels_[groupId] = group;
    return group;
}

// --- Waiting operations and listeners ------------------------------------------------------------

namespace {

constexpr const char* kChannelErrorDomain = "KLChannelOperateDomain";
constexpr const char* kMaxAllowedKey = "LN_Group_MaxAllowed_Failed_%u_50730";
constexpr const char* kSearchFailedText = "search channel failure,please try again later";

std::optional<ns::Error> channelFailure(int64_t result, const char* text)
{
    if (result == 0)
        return std::nullopt;
    return ns::Error{kChannelErrorDomain, 0, text};
}

const ns::Error* errorOrNull(const std::optional<ns::Error>& error)
{
    return error ? &*error : nullptr;
}

ns::Value memberList(const std::vector<std::string>& jids)
{
    return ns::Value(ns::Array(jids.begin(), jids.end()));
}

bool hasMember(const std::vector<std::string>& jids, const std::string& jid)
{
    return !jid.empty() && std::find(jids.begin(), jids.end(), jid) != jids.end();
}

const std::string& ownJID()
{
    static const std::string none;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger ? messenger->getMySelfJID() : none;
}

} // namespace

void KLChannelModule::addCallBackByKey(const std::string& key, Completion completion)
{
    if (key.empty() || !completion)
        return;
    callbacks_->addCallBackKey(key, {}, std::move(completion));
}

void KLChannelModule::cancelRequestByKey(const std::string& key)
{
    if (!key.empty())
        callbacks_->removeCallbakByKey(key);
}

void KLChannelModule::addListenByTarget(const ns::Object* target, const std::string& typeKey, Completion completion)
{
    if (!target || typeKey.empty() || !completion)
        return;
    callbacks_->addListenCallbakByTarget(target, typeKey, std::move(completion));
}

void KLChannelModule::addListenChannelDeleteByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kDelete, std::move(completion));
}

void KLChannelModule::addListenChannelInfoUpdateByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kInfoUpdate, std::move(completion));
}

void KLChannelModule::addListenChannelCreateByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kCreate, std::move(completion));
}

void KLChannelModule::addListenChannelJoinByTarget(const ns::Object* target, Completion completion)
{
    addListenByTarget(target, kJoin, std::move(completion));
}

void KLChannelModule::removeAllListenByTarget(const ns::Object* target)
{
    callbacks_->removeListenCallbakByTarget(target);
}

void KLChannelModule::notify(const char* listenerType, const std::string& channelId, const ns::Value& param)
{
    callbacks_->callbackListenByTypekey(listenerType, channelId, param, nullptr);
}

void KLChannelModule::complete(const std::string& key, const char* listenerType, const std::string& channelId,
                               const ns::Value& param, const ns::Error* error)
{
    auto protect = ns::protect(this);
    if (!key.empty())
        callbacks_->callBackByKey(key, channelId, param, error);
    if (!error && listenerType)
        notify(listenerType, channelId, param);
}

// --- What the core reports -----------------------------------------------------------------------

void KLChannelModule::createMUC(const std::string& name, const std::vector<std::string>& memberJids,
                                Completion completion)
{
    if (!completion)
        return;
    auto fail = [&completion](const char* text) {
        const ns::Error error{kChannelErrorDomain, 0, text};
        completion(std::string(), nullptr, &error);
    };
    if (name.empty())
        return fail("channel name is empty");
    if (memberJids.empty())
        return fail("channel members is empty");
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::optional<ns::Dict> answer = messenger ? messenger->createChannel(name, memberJids, 80) : std::nullopt;
    const ns::Value& made = answer ? ns::valueFor(*answer, KLMessengerAdapter::kCreateResultKey) : ns::Value::nil();
    if (!made.isNumber() || !made.toBool())
        return fail("create channel failure,please try again later");
    const ns::Value& groupId = ns::valueFor(*answer, KLMessengerAdapter::kCreateGroupIDKey);
    if (groupId.isString() && !groupId.stringValue().empty()) {
        getChannelById(groupId.stringValue(), false);
        completion(groupId.stringValue(), nullptr, nullptr);
        return;
    }
    const ns::Value& requestId = ns::valueFor(*answer, KLMessengerAdapter::kCreateRequestIDKey);
    if (!requestId.isString() || requestId.stringValue().empty())
        return fail("create channel failure,please try again later");
    addCallBackByKey(kCreate + requestId.stringValue(), std::move(completion));
}

std::string KLChannelModule::joinPublicChannel(const std::string& channelId, Completion completion)
{
    auto fail = [&](const char* text) {
        if (!completion)
            return std::string();
        const ns::Error error{kChannelErrorDomain, 0, text};
        completion(channelId, nullptr, &error);
        return std::string();
    };
    if (channelId.empty())
        return fail("channel ID is empty");
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !messenger->joinPublicRoom(channelId))
        return fail("join channel failure,please try again later");
    const std::string key = kJoin + channelId;
    addCallBackByKey(key, std::move(completion));
    return key;
}

void KLChannelModule::searchPublicChannelByKey(const std::string& key, PublicSearchCompletion completion)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !messenger->searchPublicRoom(key)) {
        if (completion) {
            const ns::Error error{kChannelErrorDomain, 0, kSearchFailedText};
            completion(std::string(), &error, std::nullopt);
        }
        return;
    }
    // Only the latest search waits; an earlier one is dropped uncalled.
    publicSearch_ = PublicSearch{key, std::move(completion)};
}

void KLChannelModule::didCreateGroup(int32_t result, const std::string&, const std::string& groupID, int64_t,
                                     const std::string& requestID)
{
    getChannelById(groupID, false);
    complete(kCreate + requestID, kCreate, groupID, nullptr,
             errorOrNull(channelFailure(result, "create channel failure,please try again later")));
}

void KLChannelModule::didModifyGroup(int32_t result, const std::string&, const std::string& groupID,
                                     const std::string&, int64_t, int64_t, const std::string& reqId)
{
    complete(reqId, kInfoUpdate, groupID, nullptr,
             errorOrNull(channelFailure(result, "edit channel failure,please try again later")));
}

void KLChannelModule::didModifyGroupName(int32_t result, const std::string&, const std::string& groupID,
                                         const std::string& newName, int64_t)
{
    std::string key = kModifyName + groupID;
    if (!newName.empty())
        key += "-" + newName;
    complete(key, kInfoUpdate, groupID, newName, errorOrNull(channelFailure(result, "edit channel failure,please try again later")));
}

void KLChannelModule::didModifyGroupFlag(int32_t result, const std::string&, const std::string& groupID, int64_t flag,
                                         int64_t)
{
    complete(kModifyFlag + groupID + "-" + std::to_string(flag), kInfoUpdate, groupID, nullptr,
             errorOrNull(channelFailure(result, "edit channel failure,please try again later")));
}

void KLChannelModule::didLeaveGroup(int32_t result, const std::string& owner, const std::string& groupID, int64_t,
                                    const std::string& name)
{
    const int reason = !owner.empty() && owner == ownJID() ? 0 : 2;
    if (groupID.empty())
        return;
    auto protect = ns::protect(this);
    const std::optional<ns::Error> failure = channelFailure(result, "leave channel failure,please try again later");
    complete(kLeave + groupID, kLeave, groupID, ns::Dict{{kReasonKey, reason}, {kNameKey, name}}, errorOrNull(failure));
    if (!failure && reason == 2)
        notify(kDelete, groupID, ns::Dict{{kReasonKey, kDeleteReasonDeleted}, {kNameKey, name}});
    forget(groupID);
}

void KLChannelModule::didAddGroupMember(int32_t result, const std::string&, const std::string& groupID,
                                        const std::vector<std::string>& buddyJids, const std::vector<std::string>&,
                                        int64_t, uint64_t maxAllow, const std::string& requestId)
{
    auto protect = ns::protect(this);
    if (result == 0 && hasMember(buddyJids, ownJID())) {
        notify(kJoin, groupID, nullptr);
        getChannelById(groupID, false);
        return;
    }
    std::optional<ns::Error> error = channelFailure(result, "add channel members failure,please try again later");
    if (result == 40) {
        std::string text = KXBundleHelper::localizedString(kMaxAllowedKey);
        if (const size_t at = text.find("%u"); at != std::string::npos)
            text.replace(at, 2, std::to_string(maxAllow));
        error = ns::Error{kChannelErrorDomain, 40, text};
    }
    complete(requestId, kInfoUpdate, groupID, memberList(buddyJids), errorOrNull(error));
}

void KLChannelModule::didRemoveGroupMember(int32_t result, const std::string&, const std::string& groupID,
                                           const std::vector<std::string>& buddies, int64_t)
{
    auto protect = ns::protect(this);
    notify(kMembersRemove, groupID, memberList(buddies));
    if (result == 0 && hasMember(buddies, ownJID())) {
        notify(kLeave, groupID, ns::Dict{{kReasonKey, 3}});
        const auto cached = channels_.find(groupID);
        const std::string name = cached != channels_.end() && cached->second ? cached->second->m_gName : std::string();
        notify(kDelete, groupID, ns::Dict{{kReasonKey, kDeleteReasonRemoved}, {kNameKey, name}});
        forget(groupID);
        return;
    }
    if (groupID.empty())
        return;
    complete(kRemoveMembers + groupID + "-" + KLUserModule::identifierOfJids(buddies), kInfoUpdate, groupID,
             memberList(buddies), errorOrNull(channelFailure(result, "remove channel members failure,please try again later")));
}

void KLChannelModule::didChannelInfoUpdate(const std::string& groupID)
{
    if (auto cached = channels_.find(groupID); cached != channels_.end())
        cached->second->update();
    notify(kInfoUpdate, groupID, nullptr);
}

void KLChannelModule::didSearchPublicChannel(uint32_t result, uint32_t count, uint32_t fromIndex)
{
    if (!publicSearch_)
        return;
    // The slot is emptied first: the completion may start the next search.
    const PublicSearch search = std::move(*publicSearch_);
    publicSearch_.reset();
    if (!search.completion)
        return;
    auto protect = ns::protect(this);
    if (result != 0) {
        const ns::Error error{kChannelErrorDomain, int64_t{result}, kSearchFailedText};
        search.completion(search.key, &error, std::nullopt);
        return;
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>> rooms =
        messenger ? messenger->getPublicRoomsWithKey(search.key, count, fromIndex) : std::nullopt;
    search.completion(search.key, nullptr, rooms);
}

void KLChannelModule::didJoinPublicChannel(int32_t result, const std::string& channelId)
{
    getChannelById(channelId, false);
    complete(kJoin + channelId, kJoin, channelId, nullptr,
             errorOrNull(channelFailure(result, "join channel failure,please try again later")));
}

void KLChannelModule::didAssignChannelAdmins(int32_t result, const std::string& channelId,
                                             const std::vector<std::string>& buddyIds)
{
    if (result == 0) {
        if (auto cached = channels_.find(channelId); cached != channels_.end())
            cached->second->update();
    }
    complete(kAssignAdmin + channelId, kInfoUpdate, channelId, memberList(buddyIds),
             errorOrNull(channelFailure(result, "assign admin failure,please try again later")));
}

void KLChannelModule::didDisbandChannel(int32_t result, const std::string& channelId)
{
    if (channelId.empty())
        return;
    auto protect = ns::protect(this);
    complete(kDisband + channelId, kLeave, channelId, ns::Dict{{kReasonKey, 1}},
             errorOrNull(channelFailure(result, "disband channel failure,please try again later")));
    forget(channelId);
}
