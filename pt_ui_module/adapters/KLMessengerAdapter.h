#pragma once
// KLMessengerAdapter: the core's messenger (chat sessions, contacts,
// presence). Created once by KXPTAppInterfaceAdapter and held for the
// process's life; cleanup drops what it caches about the signed-in user,
// so the next user starts afresh.

#include "adapters/KXAppAdapterBase.h"

#include <string>

class KLMessengerAdapter : public KXAppAdapterBase {
public:
    KLMessengerAdapter();
    ~KLMessengerAdapter() override;

    // Forgets the cached own user id; safe to repeat.
    virtual void cleanup();

    // The signed-in user's messaging id as last cached; empty when none.
    const std::string& cachedMyUserId() const { return cachedMyUserId_; }
    void setCachedMyUserId(std::string userId) { cachedMyUserId_ = std::move(userId); }

private:
    std::string cachedMyUserId_;
};
