#include "KCommonUI/KLHotkey.h"

ns::Ref<KLHotkey> KLHotkey::hotkeyWithIdentifier(std::string identifier, ns::Value object)
{
    return ns::make<KLHotkey>(std::move(identifier), std::move(object));
}

KLHotkey::KLHotkey(std::string identifier, ns::Value object)
    : identifier_(std::move(identifier)), object_(std::move(object))
{
}
