#pragma once
// KXFriendAvatarTransformer: a friend's picture path turned into the image
// lists show, for bindings that name it. Registered under its class name
// while the module is loaded. No state.

#include "ns/ValueTransformer.h"

class KXFriendAvatarTransformer : public ns::ValueTransformer {
public:
    static constexpr const char* kName = "KXFriendAvatarTransformer";

    std::string className() const override { return kName; }
    std::string transformedValueClass() const override { return "NSImage"; }
    // nil stays nil, an image stays itself, anything else is a picture path
    // (the built-in avatar when that file gives no picture).
    ns::Value transformedValue(const ns::Value& value) const override;

    // Puts the transformer into the platform's registry, or takes it out.
    static void registerTransformer();
    static void unregisterTransformer();
};
