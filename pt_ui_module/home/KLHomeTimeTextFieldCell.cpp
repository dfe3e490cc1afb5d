/*
 * Keeps a date beside the cell's displayed text, so that one moment can be shown briefly and
 * spoken in full.
 */
#include "home/KLHomeTimeTextFieldCell.h"

#include "ns/DateFormatter.h"

namespace {

std::string homeClockText(ns::Date date, const std::string& pattern)
{
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat(pattern);
    return formatter->stringFromDate(date);
}

} // namespace

void KLHomeTimeTextFieldCell::setDateValue(ns::Date date)
{
    // Calls the base version by name, since this class's own setObjectValue would clear the date.
    ns::TextFieldCell::setObjectValue(ns::Value(homeClockText(date, displayFormat_)));
    date_ = date;
}

void KLHomeTimeTextFieldCell::setObjectValue(ns::Value value)
{
    date_.reset();
    ns::TextFieldCell::setObjectValue(std::move(value));
}

std::string KLHomeTimeTextFieldCell::accessibilityLabel() const
{
    if (date_)
        return homeClockText(*date_, kSpokenTimePattern);
    return ns::TextFieldCell::accessibilityLabel();
}
