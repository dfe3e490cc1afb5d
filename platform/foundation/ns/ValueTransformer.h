#pragma once
// ns::ValueTransformer: turns one value into another, for bindings and
// whoever looks a transformer up by name. Subclasses override
// transformedValue, and reverseTransformedValue with
// allowsReverseTransformation when the change can be undone; the base class
// passes values through unchanged and refuses the reverse (nil).
//
// The registry maps names to shared transformer objects, process-wide.
// It starts with the platform's own: "NSNegateBoolean" (not), "NSIsNil",
// "NSIsNotNil", whose answers are booleans. Registering null removes a name.

#include "ns/Object.h"
#include "ns/Value.h"

#include <string>
#include <vector>

namespace ns {

extern const char* const NegateBooleanTransformerName;  // "NSNegateBoolean"
extern const char* const IsNilTransformerName;          // "NSIsNil"
extern const char* const IsNotNilTransformerName;       // "NSIsNotNil"

class ValueTransformer : public Object {
public:
    // The class name of what transformedValue answers ("" for any value).
    virtual std::string transformedValueClass() const { return ""; }
    virtual bool allowsReverseTransformation() const { return false; }
    virtual Value transformedValue(const Value& value) const { return value; }
    // The reverse, when allowed; nil otherwise.
    virtual Value reverseTransformedValue(const Value& value) const;

    // The registry --------------------------------------------------------------------
    static void setValueTransformer(Ref<ValueTransformer> transformer, const std::string& name);
    // Null when no transformer goes by that name.
    static Ref<ValueTransformer> valueTransformerForName(const std::string& name);
    // The registered names, sorted.
    static std::vector<std::string> valueTransformerNames();
    // Back to the platform's own transformers only.
    static void resetForTesting();
};

} // namespace ns
