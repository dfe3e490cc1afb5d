#pragma once
// KLUserModule: the contacts data module, owned by the UI manager (its
// userModule). It keeps the signed-in user's own buddy entry up to date.
//
// It caches contacts by JID (filled from the messenger or from the core's
// contacts it is handed; an entry, once cached, is refreshed in place and
// never replaced) and the profiles the core answered, and tells its
// listeners which contacts changed. The core's answers to profile, search
// and block requests complete the handlers waiting under the request's
// callback key and reach the listeners. A presence or connection change is
// handled on a later pass of the run loop. Main thread only.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"
#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

namespace ns {
struct Error;
}
class IKeloBuddy;
class KLBuddyAdapter;
class KLCallbackImpl;
class KLUserProfileInfo;

class KLUserModule : public ns::Object {
public:
    // The listener type of contact updates.
    static constexpr const char* kBuddyUpdate = "buddyUpdate";
    using BuddiesUpdateListener = std::function<void(const std::vector<std::string>& jids)>;
    // The block list changed: those JIDs, or null when the whole list did.
    static constexpr const char* kBlockUpdate = "blockUpdate";
    using BlockUsersUpdateListener = std::function<void(const std::vector<std::string>* jids)>;
    // Words of the callback keys ("word-identifier") of requests the core
    // answers later.
    static constexpr const char* kQueryProfile = "queryProfile";
    static constexpr const char* kSearchBuddy = "searchBuddy";
    static constexpr const char* kSearchEmail = "searchEmail";
    static constexpr const char* kBlockUser = "blockUser";
    static constexpr const char* kUnblockUser = "unblockUser";
    // The error of a failed search: code the core's result.
    static constexpr const char* kSearchErrorDomain = "KLBuddySearchDomian";
    static constexpr const char* kSearchFailureKey = "LN_Error_SearchBuddy_Failure_NewIM";

    KLUserModule();
    ~KLUserModule() override;

    // The UI manager's user module; null without one.
    static KLUserModule* shareInstance();

    // Refreshes the signed-in user's own buddy entry; its listeners hear
    // the own id as updated.
    virtual void didMyBuddyUpdate();
    size_t myBuddyUpdateCount() const { return myBuddyUpdates_; }

    // --- The buddy cache ---------------------------------------------------------------
    // The contact with that id: the cached one, else the messenger's (then
    // cached); null for an empty id or an unknown contact. A contact without
    // a name has its card refreshed.
    ns::Ref<KLBuddyAdapter> getBuddyByJId(const std::string& jid);
    // The cached adapter of a core contact as it is, else a new one made
    // from it and cached; null for a null contact or one without a JID.
    ns::Ref<KLBuddyAdapter> getBuddyByKeloBuddy(IKeloBuddy* buddy);
    // As getBuddyByKeloBuddy, but a cached adapter is refilled from it.
    ns::Ref<KLBuddyAdapter> getCallQueueBuddyByKeloBuddy(IKeloBuddy* buddy);
    size_t cachedBuddyCount() const { return buddies_.size(); }
    // As getBuddyByJId, but a JID the core does not know gets an adapter of
    // that JID alone, cached; its card is always refreshed then.
    ns::Ref<KLBuddyAdapter> getBuddyCreateIfNotExistByJID(const std::string& jid);
    // The profile the core last answered for that JID; null before.
    ns::Ref<KLUserProfileInfo> cachedUserProfile(const std::string& jid) const;

    // --- Callback keys --------------------------------------------------------------------
    // "type-identifier"; the identifier alone for an empty type.
    static std::string getCallBackKey(const std::string& identifier, const std::string& type);
    // "count-sum of hashes": the same JIDs in any order give the same text.
    static std::string identifierOfJids(const std::vector<std::string>& jids);
    // The registry of waiting handlers and listeners (the requests add theirs).
    KLCallbackImpl& callbackImpl() { return *listeners_; }

    // --- What the messenger reports ------------------------------------------------------
    // Schedules the handling of that contact's presence change: the cached
    // adapter takes the messenger's presence, and the listeners hear of it
    // when that changed it, and always for my own JID. Nothing for an empty
    // JID.
    void didBuddyPresenceUpdate(const std::string& jid);
    // The contact left: its cache entry goes.
    void didBuddyRemove(const std::string& jid);
    // The messaging connection changed (0: connected). On a later pass, a
    // failure shows every cached contact offline and the "buddyUpdateAll"
    // listeners are told.
    void didConnectChange(int32_t result);
    // The core blocked / unblocked those users: the request's handler gets
    // them, the block listeners hear them, and they count as updated.
    // Nothing for an empty list.
    void didBlockUsers(const std::vector<std::string>& jids);
    void didUnBlockUsers(const std::vector<std::string>& jids);
    // The block list changed as a whole.
    void didBlockUsersUpdate();
    // The core answered a profile request: on success the profile is cached
    // and the handlers waiting for that JID get it; on failure they are
    // dropped unanswered. Nothing for a null profile.
    void didFetchProfile(uint32_t result, const ns::Ref<KLUserProfileInfo>& profile);
    // Asks the server for the people matching the key; the handler gets the
    // key and the JIDs found, or no JIDs and the error when the search
    // failed or had no answer within kSearchTimeout seconds. Nothing for an
    // empty key.
    using SearchHandler =
        std::function<void(const std::string& key, const std::vector<std::string>& jids, const ns::Error* error)>;
    static constexpr float kSearchTimeout = 30;
    static constexpr const char* kSearchTimeoutKey = "LN_Error_SearchFail_NewIM";
    void searchBuddy(const std::string& key, SearchHandler handler);
    // The same through the core's second directory search call.
    void searchBuddy_V2(const std::string& key, SearchHandler handler);
    // Drops every handler waiting for the key's directory search: a later
    // answer or time-out reaches none of them. Nothing for an empty key.
    void cancleSearchBuddyByKey(const std::string& key);
    // The messenger's confirmed contacts that are not pending and have a
    // JID, as this module's records, in the messenger's order.
    std::vector<ns::Ref<KLBuddyAdapter>> getLocalBuddies();
    // A search by key ended: its handlers get the key and the JIDs, with a
    // search error when result is not 0.
    void didSearchBuddyKeyJids(uint32_t result, const std::string& key, const std::vector<std::string>& jids);
    // A search by e-mail ended: on success the first JID's cached contact
    // takes the address; the handlers get the address and the JIDs.
    void didSearchBuddyEmailJids(uint32_t result, const std::string& email, const std::vector<std::string>& jids);
    // Those contacts changed: cached ones are refilled, listeners told.
    void didBuddiesUpdate(const std::vector<std::string>& jids);
    // The whole list changed: the "buddyUpdateAll" listeners are told.
    void didAllBuddyListUpdate();
    static constexpr const char* kBuddyUpdateAll = "buddyUpdateAll";
    void addListenAllBuddyListUpdateByTarget(const ns::Object* target, std::function<void()> completion);

    // --- Queries the chat list and panels ask -------------------------------------------
    // NO for an empty JID or a contact not known.
    bool isDeactivedBuddy(const std::string& jid);
    bool isTerminatedBuddy(const std::string& jid);
    // The localised text of a presence value; empty for one without text.
    static std::string buddyPresenceString(int64_t presence);
    // What a screen reader says of the contact: name and presence,
    // separated by a comma; empty for an unknown contact.
    std::string buddyVoiceString(const std::string& jid);
    // The cached profile at once (nil when none); the messenger is asked
    // for a fresh one, which the handler (when given) receives. Nothing is
    // asked for an empty JID.
    using ProfileHandler = std::function<void(const ns::Ref<KLUserProfileInfo>& profile)>;
    ns::Ref<KLUserProfileInfo> getUserProfileInfoByJid(const std::string& jid, ProfileHandler remoteCallBack);
    // Asks for the contacts' cards, not at once.
    void refreshBuddyVCards(const std::vector<std::string>& jids);
    // Asks the messenger to unblock them; the handler (when given) hears
    // whether it took the request. Nothing for an empty array.
    void unBlockUsers(const std::vector<std::string>& jids, std::function<void(bool accepted)> completion);

    // --- Listeners ----------------------------------------------------------------
    // Ignored for a null target or handler; one handler per target.
    void addListenBuddiesUpdateByTarget(const ns::Object* target, BuddiesUpdateListener completion);
    void addListenBlockUsersUpdateByTarget(const ns::Object* target, BlockUsersUpdateListener completion);
    void removeAllListenByTarget(const ns::Object* target);
    // Those contacts changed: every listener hears their ids.
    void notifyBuddiesUpdate(const std::vector<std::string>& jids);

private:
    void handleBuddyPresenceUpdate(const std::string& jid);
    void handleConnectChange(int32_t result);
    void didBlockChange(const char* word, const std::vector<std::string>& jids);
    static ns::Error searchError(uint32_t result);
    void refreshCardWhenNameless(KLBuddyAdapter& buddy);

    size_t myBuddyUpdates_ = 0;
    ns::Ref<KLCallbackImpl> listeners_;
    // Hashed by JID: a look-up costs the same whatever the number of contacts.
    std::unordered_map<std::string, ns::Ref<KLBuddyAdapter>, ns::str::Hash, std::equal_to<>> buddies_;
    std::unordered_map<std::string, ns::Ref<KLUserProfileInfo>> profiles_;
};
