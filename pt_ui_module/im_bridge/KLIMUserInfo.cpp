/*
 * Reads single values out of a notification's dictionary with strict type checks and no conversion
 * from strings. The readers share one look-up, userInfoEntry, and then test the type of the value
 * found. A missing key and a wrong type give the same empty result, so callers need just one
 * check.
 */
#include "im_bridge/KLIMUserInfo.h"

#include <limits>

namespace {

// Points into the caller's dictionary, so the result must not outlive that entry.
const ns::Value* userInfoEntry(const ns::Dict& info, std::string_view key)
{
    const auto found = info.find(key);
    return found == info.end() ? nullptr : &found->second;
}

} // namespace

std::optional<std::string> KLIMUserInfo::string(const ns::Dict& info, std::string_view key)
{
    const ns::Value* value = userInfoEntry(info, key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->stringValue();
}

std::optional<std::string> KLIMUserInfo::identifier(const ns::Dict& info, std::string_view key)
{
    std::optional<std::string> id = string(info, key);
    if (!id || id->empty())
        return std::nullopt;
    return id;
}

std::optional<bool> KLIMUserInfo::flag(const ns::Dict& info, std::string_view key)
{
    const ns::Value* value = userInfoEntry(info, key);
    if (!value)
        return std::nullopt;
    // An empty result differs from a stored false, so a caller can choose its own default for a
    // missing flag.
    switch (value->type()) {
    case ns::Value::Type::Bool:
    case ns::Value::Type::Int:
    case ns::Value::Type::UInt:
    case ns::Value::Type::Double: return value->toBool();
    default: return std::nullopt;
    }
}

std::optional<int64_t> KLIMUserInfo::integer(const ns::Dict& info, std::string_view key)
{
    const ns::Value* value = userInfoEntry(info, key);
    if (!value)
        return std::nullopt;
    switch (value->type()) {
    case ns::Value::Type::Int: return value->toInt64();
    case ns::Value::Type::UInt:
        // Refuses what a signed 64-bit number cannot hold: 9223372036854775807 passes,
        // 9223372036854775808 gives nullopt.
        if (value->toUInt64() > uint64_t(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return value->toInt64();
    default: return std::nullopt;
    }
}

std::optional<std::vector<std::string>> KLIMUserInfo::strings(const ns::Dict& info, std::string_view key)
{
    const ns::Value* value = userInfoEntry(info, key);
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<std::string> items;
    for (const ns::Value& item : value->arrayValue()) {
        // One wrong item rejects the whole array, so ["a", 3] gives nullopt and not a shortened
        // list; an empty array gives an empty list.
        if (!item.isString())
            return std::nullopt;
        items.push_back(item.stringValue());
    }
    return items;
}

const ns::Dict* KLIMUserInfo::dict(const ns::Dict& info, std::string_view key)
{
    const ns::Value* value = userInfoEntry(info, key);
    // Borrowed from info, not copied.
    return value && value->isDict() ? &value->dictValue() : nullptr;
}
