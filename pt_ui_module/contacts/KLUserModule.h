#pragma once
// KLUserModule: the main-window module's one store of buddies (one adapter
// per JID for the whole signed-in time, never replaced: changes reach the
// cached adapter through its own refreshes) and of fetched profiles, owned
// by the UI manager (its userModule). Every view looks buddies up here,
// searches, blocks and unblocks people through it, and registers listener
// blocks with it; the messenger sinks and the app sink call its "did"
// operations. A request's completion waits under its callback key
// ("word-identifier") until the core answers, its time-out passes
// (searches only) or cleanUp drops it unanswered. Presence and connection
// changes are handled on a later pass of the main run loop, in the order
// of the calls. A JID that is empty never reaches the core or the cache.
// Main thread only.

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
    // --- Listener types (param handed over) -------------------------------------------
    // The whole list changed (nothing).
    static constexpr const char* kBuddyUpdateAll = "buddyUpdateAll";
    // Those JIDs changed (uncached ones included).
    static constexpr const char* kBuddyUpdate = "buddyUpdate";
    using BuddiesUpdateListener = std::function<void(const std::vector<std::string>& jids)>;
    // The block list changed: those JIDs, or null when the whole list did.
    static constexpr const char* kBlockUpdate = "blockUpdate";
    using BlockUsersUpdateListener = std::function<void(const std::vector<std::string>* jids)>;

    // --- Callback keys ("word-identifier") of requests the core answers later --------
    static constexpr const char* kQueryProfile = "queryProfile";
    static constexpr const char* kSearchBuddy = "searchBuddy";
    static constexpr const char* kSearchEmail = "searchEmail";
    static constexpr const char* kBlockUser = "blockUser";
    static constexpr const char* kUnblockUser = "unblockUser";
    // Searches end with the core's answer or this time-out error: code 0.
    static constexpr float kSearchTimeout = 30;
    static constexpr const char* kSearchErrorDomain = "KLBuddySearchDomian";
    static constexpr const char* kSearchTimeoutKey = "LN_Error_SearchFail_NewIM";
    // A failed search: code the core's result.
    static constexpr const char* kSearchFailureKey = "LN_Error_SearchBuddy_Failure_NewIM";

    KLUserModule();
    ~KLUserModule() override;

    // --- Lifecycle ---------------------------------------------------------------------
    // The UI manager's user module; null without one (signed out).
    static KLUserModule* shareInstance();
    // Drops both caches, every waiting completion, every listener and the
    // pending presence and connection work, calling nothing. The release
    // at sign-out runs it; the destructor too.
    void cleanUp();

    // --- The buddy cache ---------------------------------------------------------------
    // The cached adapter, else the messenger's (then cached); null for an
    // empty JID or one the core does not know. A result that is missing or
    // has no screen name gets a card refresh (not at once).
    ns::Ref<KLBuddyAdapter> getBuddyByJId(const std::string& jid);
    // As getBuddyByJId, but a JID the core does not know gets a placeholder
    // adapter of that JID alone, cached; its card is then always asked for.
    ns::Ref<KLBuddyAdapter> getBuddyCreateIfNotExistByJID(const std::string& jid);
    // The cached adapter of a core record as it is, else a new one made
    // from it and cached; null for a null record or one without a JID.
    ns::Ref<KLBuddyAdapter> getBuddyByKeloBuddy(IKeloBuddy* buddy);
    // As getBuddyByKeloBuddy, but a cached adapter is refilled from it.
    ns::Ref<KLBuddyAdapter> getCallQueueBuddyByKeloBuddy(IKeloBuddy* buddy);
    // The messenger's accepted contacts with a JID, in core order, as fresh
    // adapters (the cache is not touched).
    std::vector<ns::Ref<KLBuddyAdapter>> getLocalBuddies();
    size_t cachedBuddyCount() const { return buddies_.size(); }
    // Card refreshes, batched by the core (rightNow NO).
    void refreshBuddyVCard(const std::string& jid);
    void refreshBuddyVCards(const std::vector<std::string>& jids);
    void refreshBuddyChatAvailable(const std::string& jid);

    // --- Queries -------------------------------------------------------------------------
    // NO for an empty JID or a buddy not known (the look-up may cache it).
    bool isDeactivedBuddy(const std::string& jid);
    bool isTerminatedBuddy(const std::string& jid);
    // The localised text of a presence type; empty for one without text.
    static std::string buddyPresenceString(int64_t presence);
    // What a screen reader says of the buddy: screen name and presence,
    // separated by a comma; empty for an unknown or nameless buddy.
    std::string buddyVoiceString(const std::string& jid);

    // --- Profiles ------------------------------------------------------------------------
    // The cached profile at once (null before the first answer); the
    // messenger is always asked for a fresh one, which the handler (when
    // given) receives once it arrives without an error. Nothing is asked
    // for an empty JID.
    using ProfileHandler = std::function<void(const ns::Ref<KLUserProfileInfo>& profile)>;
    ns::Ref<KLUserProfileInfo> getUserProfileInfoByJid(const std::string& jid, ProfileHandler remoteCallBack);
    ns::Ref<KLUserProfileInfo> getUserProfileInfoByJid(const std::string& jid)
    {
        return getUserProfileInfoByJid(jid, nullptr);
    }
    // The profile the core last answered for that JID; null before.
    ns::Ref<KLUserProfileInfo> cachedUserProfile(const std::string& jid) const;

    // --- Searches --------------------------------------------------------------------------
    // The handler gets the key (or e-mail) and the JIDs found, or no JIDs
    // and the error when the core reports a failure or nothing answers
    // within kSearchTimeout seconds. Nothing for an empty key or an
    // invalid e-mail address: the handler is never called then. Two
    // searches of one key share the core's answer.
    using SearchHandler =
        std::function<void(const std::string& key, const std::vector<std::string>& jids, const ns::Error* error)>;
    void searchBuddy(const std::string& key, SearchHandler handler);
    void searchBuddy_V2(const std::string& key, SearchHandler handler);
    void searchBuddyByEmail(const std::string& email, SearchHandler handler);
    // Drops the handlers waiting for that key's search, uncalled.
    void cancleSearchBuddyByKey(const std::string& key);

    // --- Block and unblock -----------------------------------------------------------------
    // Asks the core to (un)block them; the handler (when given) gets the
    // JIDs the core confirmed, the same set in any order. Nothing at all
    // for an empty array.
    using BlockHandler = std::function<void(const std::vector<std::string>& jids, const ns::Error* error)>;
    void blockUsers(const std::vector<std::string>& jids, BlockHandler completion);
    void unBlockUsers(const std::vector<std::string>& jids, BlockHandler completion);

    // --- Callback keys ----------------------------------------------------------------------
    // "type-identifier"; the identifier alone for an empty type.
    static std::string getCallBackKey(const std::string& identifier, const std::string& type);
    // "count-sum of hashes": the same JIDs in any order give the same text
    // (different sets may too: the block keys use blockIdentifierOfJids).
    static std::string identifierOfJids(const std::vector<std::string>& jids);
    // The set of JIDs itself, sorted and each once, length-prefixed so that
    // two different sets never give the same text.
    static std::string blockIdentifierOfJids(const std::vector<std::string>& jids);
    // The registry of waiting completions and listeners.
    KLCallbackImpl& callbackImpl() { return *listeners_; }

    // --- Listeners --------------------------------------------------------------------------
    // One block per target and type: a second registration replaces the
    // first. Ignored for a null target or block. A target that is gone is
    // never called; still, every target removes itself before it goes.
    void addListenAllBuddyListUpdateByTarget(const ns::Object* target, std::function<void()> completion);
    void addListenBuddiesUpdateByTarget(const ns::Object* target, BuddiesUpdateListener completion);
    void addListenBlockUsersUpdateByTarget(const ns::Object* target, BlockUsersUpdateListener completion);
    void removeAllListenByTarget(const ns::Object* target);
    // Fires "buddyUpdate" with those JIDs.
    void notifyBuddiesUpdate(const std::vector<std::string>& jids);

    // --- What the core reports --------------------------------------------------------------
    // The whole list was reloaded: "buddyUpdateAll" fires.
    void didAllBuddyListUpdate();
    // My own record changed (app events 9, 12 and 50): as didBuddiesUpdate
    // of my JID; without one, the avatar button is told of my picture.
    virtual void didMyBuddyUpdate();
    size_t myBuddyUpdateCount() const { return myBuddyUpdates_; }
    // Those buddies changed: the cached ones are refilled from the core,
    // then "buddyUpdate" fires with the non-empty JIDs. Nothing for none.
    void didBuddiesUpdate(const std::vector<std::string>& jids);
    // The buddy left: its cache entry goes.
    void didBuddyRemove(const std::string& jid);
    // On a later pass: the cached adapter takes the core's presence, and
    // "buddyUpdate" fires when that changed it, and always for my own JID.
    // Nothing for an empty JID.
    void didBuddyPresenceUpdate(const std::string& jid);
    // On a later pass: 0 (connected) changes nothing; a failure shows every
    // cached buddy offline (presence type 2, IM presence 0) and fires
    // "buddyUpdateAll", also with nothing cached.
    void didConnectChange(int32_t result);
    // The core confirmed a block / unblock: the request's completion gets
    // the JIDs, "blockUpdate" fires with them, then they count as updated.
    // Nothing for an empty list.
    void didBlockUsers(const std::vector<std::string>& jids);
    void didUnBlockUsers(const std::vector<std::string>& jids);
    // The block list changed as a whole: "blockUpdate" fires with null.
    void didBlockUsersUpdate();
    // The core answered a profile request: on success the profile is cached
    // and the completions waiting for its JID get it; on failure they are
    // dropped unanswered. Nothing for a null profile.
    void didFetchProfile(uint32_t result, const ns::Ref<KLUserProfileInfo>& profile);
    // A search by key ended: its completions get the key and the JIDs, with
    // a search error when result is not 0.
    void didSearchBuddyKeyJids(uint32_t result, const std::string& key, const std::vector<std::string>& jids);
    // A search by e-mail ended: on success the first JID's adapter (a
    // placeholder when unknown) takes the address; then the completions.
    void didSearchBuddyEmailJids(uint32_t result, const std::string& email, const std::vector<std::string>& jids);
    // The signed-in user has a picture: the avatar button is redrawn.
    void setAvatarPictureOEXA();

private:
    void registerSearch(const char* word, const std::string& key, SearchHandler handler);
    void registerBlock(const char* word, const std::vector<std::string>& jids, BlockHandler completion);
    void handleBuddyPresenceUpdate(const std::string& jid);
    void handleConnectChange(int32_t result);
    void didBlockChange(const char* word, const std::vector<std::string>& jids);
    static ns::Error searchError(uint32_t result);
    ns::Ref<KLBuddyAdapter> cacheBuddyFromMessenger(const std::string& jid);

    size_t myBuddyUpdates_ = 0;
    ns::Ref<KLCallbackImpl> listeners_;
    // Hashed by JID: a look-up costs the same whatever the number of buddies.
    std::unordered_map<std::string, ns::Ref<KLBuddyAdapter>, ns::str::Hash, std::equal_to<>> buddies_;
    std::unordered_map<std::string, ns::Ref<KLUserProfileInfo>> profiles_;
};
