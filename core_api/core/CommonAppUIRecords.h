#pragma once
// Records of the common-app service's answers about chatbot cards
// (CommonAppUICallback.h, IKeloMessengerUI.h slots 178 to 180).

#include "core/IMessageTemplate.h"

#include "rnx/CStringT.h"

#include <vector>

namespace ns_kelo_messager {

// A card's select menu changed: the options it now offers.
struct CommonAppSelectionChange_s {
    Rnx::CStringT<char> sessionId;
    Rnx::CStringT<char> messageId;
    Rnx::CStringT<char> eventId;
    std::vector<SelectItem> options;
};

// A card was edited.
struct CommonAppEditChange_s {
    Rnx::CStringT<char> sessionId;
    Rnx::CStringT<char> messageId;
};

} // namespace ns_kelo_messager
