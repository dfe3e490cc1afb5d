#pragma once
// KLChatsMgr: the Chat tab's manager (tab type 2), made by the UI manager at
// sign-in unless chat is disabled (its chatMgr, also read as chatsMgr);
// only a newly made one receives onDidLogin. Sign-out and teardown send it
// cleanUp and release it.
//
// So far it keeps what it was told (sign-ins, style changes, the session a
// deep link asked for); the chat list joins with the chat feature.

#include "frame/KLViewMgr.h"

#include <string>
#include <utility>

class KLChatsMgr : public KLViewMgr {
public:
    static constexpr int kType = 2;

    KLChatsMgr();
    ~KLChatsMgr() override;

    int type() const { return kType; }

    virtual void onDidLogin();
    void cleanUp() override;
    virtual void changedDarkLightMode();
    // Opens the session once the messenger is online.
    virtual void openSessionWithId(const std::string& sessionId, const std::string& email);

    int didLoginCount() const { return didLogins_; }
    int darkLightChangeCount() const { return darkLightChanges_; }
    const std::pair<std::string, std::string>& requestedSession() const { return requestedSession_; }

private:
    int didLogins_ = 0;
    int darkLightChanges_ = 0;
    std::pair<std::string, std::string> requestedSession_;
};
