#pragma once
// KXHUDWindowModel: the data of one HUD notice (an image, an optional title
// and a text) and what a click on it does. Filled by the notice's producer
// and owned by the HUD that shows it.

#include "ns/Object.h"

#include <functional>
#include <optional>
#include <string>

class KXHUDWindowModel : public ns::Object {
public:
    // The click action; receives the sender's id, nullopt when it is empty.
    using Action = std::function<void(const std::optional<std::string>& friendId)>;

    ~KXHUDWindowModel() override { cleanUp(); }

    // Drops the texts and the action.
    void cleanUp();

    std::string friendId;
    std::string photoUrl;
    // Without a title the HUD shows only the text, in its long field.
    std::optional<std::string> title;
    std::string desc;
    Action action;
    bool isLongDesc = false;
    // Presence notices are dropped during the manager's quiet period.
    bool isPresenceChangeMessage = false;
    // A chat notice updates its sender's HUD instead of adding one.
    bool isPTChatMessage = false;
    // Display time; 0 or less means kDefaultFadeoutSeconds.
    float fadeoutSeconds = 0;
    bool photoIsAvatar = false;
};
