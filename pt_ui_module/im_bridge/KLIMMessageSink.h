#pragma once
// KLIMMessageSink: the module's messenger callback object, registered with
// the core's messenger (slot 0) by its owner, KLIMMsgSinkWrapper, which it
// hands every callback to. One allocation per wrapper, never copied; the
// core calls it on the main thread. Its destruction withdraws it from the
// core first, so the core never calls a sink that is gone.

#include "core/IKeloMessengerUI.h"

class KLIMMsgSinkWrapper;

class KLIMMessageSink final : public ns_kelo_messager::IKeloMessengerUI {
public:
    explicit KLIMMessageSink(KLIMMsgSinkWrapper* wrapper) : wrapper_(wrapper) {}
    ~KLIMMessageSink() override;
    KLIMMessageSink(const KLIMMessageSink&) = delete;
    KLIMMessageSink& operator=(const KLIMMessageSink&) = delete;

    void OnDataReady() override;
    void OnBeginConnect() override;
    void OnConnectReturn(int32_t error) override;
    // Least form: the own presence and the contact list callbacks are not
    // handed on yet; the contacts' cache refreshes on its own requests.
    void OnMyPresenceChanged() override {}
    void OnBuddyListUpdated() override {}
    void OnBuddyInfoUpdated(const Rnx::CStringT<char>&) override {}
    // A contact's presence goes to the contacts module, which tells its
    // listeners.
    void OnBuddyPresenceUpdated(const Rnx::CStringT<char>& jid) override;
    // A server search ended: the contacts module hands the people found to
    // whoever asked (nothing for an empty key).
    void OnSearchBuddy(const Rnx::CStringT<char>& key, uint32_t result) override;

private:
    KLIMMsgSinkWrapper* wrapper_;  // not owned; the owner outlives the sink
};
