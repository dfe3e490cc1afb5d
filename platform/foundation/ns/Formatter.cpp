/*
 * Defaults for formatters that override neither method: edit the displayed text, and accept typed
 * changes unaltered.
 */
#include "ns/Formatter.h"

namespace ns {

std::optional<std::string> Formatter::editingStringForObjectValue(const Value& value) const
{
    return stringForObjectValue(value);
}

bool Formatter::isPartialStringValid(std::string&, Range&, const std::string&, Range, std::string*) const
{
    return true;
}

} // namespace ns
