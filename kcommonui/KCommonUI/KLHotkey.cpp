/*
 * Builds hot keys with or without a combination of their own and works out which combination
 * triggers one now.
 */
#include "KCommonUI/KLHotkey.h"

ns::Ref<KLHotkey> KLHotkey::hotkeyWithIdentifier(std::string identifier, ns::Value object)
{
    return ns::make<KLHotkey>(std::move(identifier), std::move(object));
}

ns::Ref<KLHotkey> KLHotkey::hotkeyWithIdentifier(std::string identifier, const KLHotkeyCombo& keyCombo,
                                                 ns::Value object)
{
    auto hotkey = ns::make<KLHotkey>(std::move(identifier), std::move(object));
    hotkey->keyCombo_ = keyCombo;
    return hotkey;
}

KLHotkey::KLHotkey(std::string identifier, ns::Value object)
    : identifier_(std::move(identifier)), object_(std::move(object))
{
}

KLHotkeyCombo KLHotkey::currentCombo(bool global) const
{
    // A combination of its own answers for both scopes; otherwise the configuration is read again
    // on each call, so nothing here goes stale.
    if (keyCombo_)
        return *keyCombo_;
    return KLHotkeyCombo::hotkeyCombo(identifier_, global);
}
