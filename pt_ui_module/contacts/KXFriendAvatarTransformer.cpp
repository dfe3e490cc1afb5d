#include "contacts/KXFriendAvatarTransformer.h"

#include "contacts/KXAvatarLoader.h"

#include "ns/Image.h"

ns::Value KXFriendAvatarTransformer::transformedValue(const ns::Value& value) const
{
    if (value.isNil())
        return value;
    if (value.objectAs<ns::Image>())
        return value;
    return ns::Value(KXAvatarLoader::normalImage(value.toString()));
}

void KXFriendAvatarTransformer::registerTransformer()
{
    ns::ValueTransformer::setValueTransformer(ns::make<KXFriendAvatarTransformer>(), kName);
}

void KXFriendAvatarTransformer::unregisterTransformer()
{
    // The registry must not keep an object whose code leaves with the module.
    ns::ValueTransformer::setValueTransformer(nullptr, kName);
}
