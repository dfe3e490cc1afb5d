#pragma once
// ns::Formatter: turns a cell's object value into the text it shows and the
// text a user typed back into a value, and may rewrite text while it is
// being typed. A text field with a formatter shows stringForObjectValue()
// of its value, edits editingStringForObjectValue(), stores what
// getObjectValue() makes of the text when editing ends, and asks
// isPartialStringValid() about every change typed in between.
//
// Partial validation, as the field editor applies it: the formatter gets
// the whole text the change would give and the selection after it (in
// UTF-16 units), with the text and selection before it. Answering true
// accepts the text and selection as the formatter leaves them (rewritten
// or not); answering false refuses the change, unless the formatter
// replaced the text, which is then shown with the selection it gave.

#include "ns/Object.h"
#include "ns/Range.h"
#include "ns/Value.h"

#include <optional>
#include <string>

namespace ns {

class Formatter : public Object {
public:
    // The text for a value; nullopt when the formatter cannot show it.
    virtual std::optional<std::string> stringForObjectValue(const Value& value) const = 0;
    // The text to edit; the shown text unless a formatter edits another.
    virtual std::optional<std::string> editingStringForObjectValue(const Value& value) const;
    // The value of a text; false, with a reason when asked, when the text
    // gives none.
    virtual bool getObjectValue(Value& value, const std::string& text, std::string* error) const = 0;
    // See the class comment. Accepts everything unless overridden.
    virtual bool isPartialStringValid(std::string& partialString, Range& proposedSelectedRange,
                                      const std::string& originalString, Range originalSelectedRange,
                                      std::string* error) const;
};

} // namespace ns
