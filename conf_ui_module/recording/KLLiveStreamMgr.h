#pragma once
// KLLiveStreamMgr: live streaming of one meeting, created by the registry.
// So far it has the lifecycle the registry calls and answers which channels
// are live, from the core's channel list fetched afresh for every question
// (nothing cached); starting and stopping streams come with live streaming.

#include "ns/Object.h"

#include <optional>
#include <string>
#include <vector>

class KLLiveStreamMgr : public ns::Object {
public:
    virtual void liveStreamStatusChanged(int) {}
    virtual void liveStreamStartTimeOut(int) {}
    virtual void cleanUp() {}

    // --- Queries (NO or none without the core's status object) -------------------

    // A live stream of the meeting is on air.
    bool hasLiveOnStream() const;
    // The keys of the live channels with a key, in the core's order (empty
    // when none is live); none when the core's list fails or is empty.
    std::optional<std::vector<std::string>> getLiveOnChannelKeys() const;
    // The name of the first channel with that key and a name; none otherwise.
    std::optional<std::string> getChannelNameForChannelKey(const std::string& key) const;
    // The layout live streams show: 1 gallery, 0 the active speaker.
    virtual void setLayoutMode(int) {}
};
