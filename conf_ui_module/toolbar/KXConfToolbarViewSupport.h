#pragma once
// Small helpers shared by the toolbar view's action, menu and More-menu
// sources: localised text, one-argument formats and the registry's feature
// managers (each null while the meeting has none).

#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KXBundleHelper.h"

#include <string>

namespace tbsupport {

inline std::string loc(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// The format with its one "%@" (or "%d") replaced by the value as plain
// text: the value is never read as a format itself.
inline std::string fillOne(const std::string& format, const std::string& value)
{
    std::string out = format;
    size_t at = out.find("%@");
    if (at == std::string::npos)
        at = out.find("%d");
    if (at == std::string::npos)
        return out;
    out.replace(at, 2, value);
    return out;
}

// A feature manager of the registry, e.g. feature(&KXConfUIMgr::audioMgr).
template <typename Getter>
auto feature(Getter getter) -> decltype((KXConfUIMgr::sharedUIMgr()->*getter)())
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? (registry->*getter)() : nullptr;
}

} // namespace tbsupport
