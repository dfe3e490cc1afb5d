#pragma once
// KLNewCommonAPI: the module's shared answers about messaging, as class
// methods: whether the account has messaging at all and whether chat is
// disabled. Main thread only.
//
// So far the account's messaging flag is not read from the core (the app
// helper adapter does not report it yet), so no account has messaging
// unless a test says otherwise; chat is then disabled.

#include <optional>

class KLNewCommonAPI {
public:
    // Whether the signed-in account has messaging.
    static bool IMEnable();
    // YES when messaging is not available, otherwise whether policy disables
    // chat.
    static bool chatDisable();

    // Overrides the account's messaging flag; nullopt restores it.
    static void setIMEnableForTesting(std::optional<bool> enabled);
};
