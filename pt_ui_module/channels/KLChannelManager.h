#pragma once
// KLChannelManager: the channel panels, owned by the UI manager (its
// channelManager); cleanUp releases its panels.
//
// So far it has no panel; they join with the channels feature.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLChannelManager : public ns::Object {
public:
    KLChannelManager();
    ~KLChannelManager() override;

    virtual void cleanUp();

    // The create-channel and join-channel sheets of the UI manager's
    // channel manager; nothing without one.
    // Least form: the request is only noted (requestedPanels); the sheets
    // join with the channels feature.
    static void showCreateChannelPanel();
    static void showJoinChannelPanel();
    // The panels asked for, oldest first ("create", "join").
    const std::vector<std::string>& requestedPanels() const { return requestedPanels_; }

private:
    std::vector<std::string> requestedPanels_;
};
