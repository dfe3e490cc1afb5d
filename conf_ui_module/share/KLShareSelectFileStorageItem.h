#pragma once
// KLShareSelectFileStorageItem: a cloud file waiting to be handed to the
// browser: which browser, which storage vendor, and whether a web link
// asked for it.

#include "ns/Object.h"

#include <string>

class KLShareSelectFileStorageItem : public ns::Object {
public:
    KLShareSelectFileStorageItem() = default;
    KLShareSelectFileStorageItem(std::string app, std::string vendorName, bool fromDeepLink)
        : appName(std::move(app)), vendor(std::move(vendorName)), isFromDeepLink(fromDeepLink)
    {
    }

    std::string appName;
    std::string vendor;
    bool isFromDeepLink = false;
};
