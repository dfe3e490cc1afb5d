#include "im_bridge/KLNewCommonAPI.h"

namespace {

std::optional<bool>& newCommonAPIIMEnableOverride()
{
    static std::optional<bool> enabled;
    return enabled;
}

} // namespace

bool KLNewCommonAPI::IMEnable()
{
    return newCommonAPIIMEnableOverride().value_or(false);
}

bool KLNewCommonAPI::chatDisable()
{
    // The chat policy is read with the messenger's settings; without them
    // chat is allowed wherever messaging is.
    return !IMEnable();
}

void KLNewCommonAPI::setIMEnableForTesting(std::optional<bool> enabled)
{
    newCommonAPIIMEnableOverride() = enabled;
}
