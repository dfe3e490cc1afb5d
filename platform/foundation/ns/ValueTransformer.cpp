/*
 * Keeps one map from names to transformer objects and supplies three that answer booleans. The
 * first call to registry() fills the map from platformTransformers(); registration, look-up,
 * listing and reset then work on that same map. Look-ups hand out shared references, so a
 * transformer stays alive for its holder after its name is replaced or removed.
 */
#include "ns/ValueTransformer.h"

#include <map>

namespace ns {

const char* const NegateBooleanTransformerName = "NSNegateBoolean";
const char* const IsNilTransformerName = "NSIsNil";
const char* const IsNotNilTransformerName = "NSIsNotNil";

namespace {

// Negation undoes itself, so both directions run the same code, but only the truth value survives:
// 5 gives false, and false reversed gives true, not 5.
class NegateBooleanTransformer : public ValueTransformer {
public:
    std::string transformedValueClass() const override { return "NSNumber"; }
    bool allowsReverseTransformation() const override { return true; }
    Value transformedValue(const Value& value) const override { return Value(!value.toBool()); }
    Value reverseTransformedValue(const Value& value) const override { return Value(!value.toBool()); }
};

// Serves two names: answerForNil_ is the answer for nil, and anything else gets its opposite. With
// false, "x" gives false == false, which is true.
class IsNilTransformer : public ValueTransformer {
public:
    explicit IsNilTransformer(bool answerForNil) : answerForNil_(answerForNil) {}
    std::string transformedValueClass() const override { return "NSNumber"; }
    Value transformedValue(const Value& value) const override { return Value(value.isNil() == answerForNil_); }

private:
    bool answerForNil_;
};

using Registry = std::map<std::string, Ref<ValueTransformer>>;

Registry platformTransformers()
{
    return {{NegateBooleanTransformerName, make<NegateBooleanTransformer>()},
            {IsNilTransformerName, make<IsNilTransformer>(true)},
            {IsNotNilTransformerName, make<IsNilTransformer>(false)}};
}

Registry& registry()
{
    // Never destroyed: modules may look transformers up while they unload.
    static auto* transformers = new Registry(platformTransformers());
    return *transformers;
}

} // namespace

Value ValueTransformer::reverseTransformedValue(const Value& value) const
{
    if (!allowsReverseTransformation())
        return Value();
    // Reached when a subclass allows the reverse without overriding this method: the value comes
    // back unchanged.
    return value;
}

void ValueTransformer::setValueTransformer(Ref<ValueTransformer> transformer, const std::string& name)
{
    if (!transformer) {
        registry().erase(name);
        return;
    }
    // Replaces whatever held the name, the platform's own transformers included.
    registry()[name] = std::move(transformer);
}

Ref<ValueTransformer> ValueTransformer::valueTransformerForName(const std::string& name)
{
    const auto& transformers = registry();
    // Uses find because [] would insert a null entry, which the list of names would then show.
    const auto found = transformers.find(name);
    return found == transformers.end() ? nullptr : found->second;
}

std::vector<std::string> ValueTransformer::valueTransformerNames()
{
    std::vector<std::string> names;
    for (const auto& [name, transformer] : registry())
        names.push_back(name);
    return names;
}

void ValueTransformer::resetForTesting()
{
    registry() = platformTransformers();
}

} // namespace ns
