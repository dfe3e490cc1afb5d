#pragma once
// KLHomeTimeTextFieldCell: the cell of the Home clock's time text. It can
// hold a date (shown in the text's own display format) and then gives
// assistive technology the time spoken in full: "hh:mm a, EEEE, MMMM dd"
// in the user's locale and time zone. Any other value is a plain text
// field cell's.

#include "ns/Date.h"
#include "ns/TextFieldCell.h"

#include <optional>
#include <string>

class KLHomeTimeTextFieldCell : public ns::TextFieldCell {
public:
    static constexpr const char* kSpokenTimePattern = "hh:mm a, EEEE, MMMM dd";

    KLHomeTimeTextFieldCell() = default;

    // Holds the date and shows it in displayFormat.
    void setDateValue(ns::Date date);
    const std::optional<ns::Date>& dateValue() const { return date_; }
    const std::string& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(std::string pattern) { displayFormat_ = std::move(pattern); }

    // Any other value: the cell holds no date any more.
    void setObjectValue(ns::Value value) override;
    std::string accessibilityLabel() const override;

private:
    std::optional<ns::Date> date_;
    std::string displayFormat_ = "h:mm a";
};
