#pragma once
// KLChatsStarredMessageMgr: the starred-messages list, made by the UI manager
// at sign-in (its starredMesssageMgr) and released at sign-out.
//
// So far it holds no list; it joins with the chat list.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

class KLChatsStarredMessageMgr : public ns::Object {
public:
    KLChatsStarredMessageMgr();
    ~KLChatsStarredMessageMgr() override;

    // The UI manager's; null while nobody is signed in.
    static KLChatsStarredMessageMgr* shareInstance();

    // Least form: the starred set is not kept yet, so reloading it and
    // finishing a synchronisation are only traced.
    // The core's starred messages changed: reload them.
    virtual void onStarMessageDataUpdate();
    // A synchronisation ended: messages is an array of {"sessionID",
    // "messages"}.
    virtual void onStarMessagesDataSyncBackWithResult(int32_t result, const ns::Array& messages,
                                                      const std::string& requestId);
};
