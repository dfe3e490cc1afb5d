#pragma once
// KLLiveStreamMgr: live streaming of one meeting, created by the registry.
// It answers which channels are live or connecting, from the core's channel
// list fetched afresh for every question (nothing cached), starts a
// channel's stream in the browser and stops streaming. Main thread only.

#include "ns/Object.h"

#include <optional>
#include <string>
#include <vector>

class KLLiveStreamMgr : public ns::Object {
public:
    // The core's live-stream status changed, or starting one timed out: the
    // meeting's live-stream indicator follows.
    virtual void liveStreamStatusChanged(int status);
    virtual void liveStreamStartTimeOut(int status);
    virtual void cleanUp() {}

    // --- Queries (NO or none without the core's status object) -------------------

    // A live stream of the meeting is on air / being connected.
    bool hasLiveOnStream() const;
    bool isLiveConnecting() const;
    // The core lists at least one channel.
    bool isLiveStreamAvailable() const;
    // The key of the first channel, in the core's order, that is live or
    // connecting and has a key; none when none is.
    std::optional<std::string> getLiveOnOrConnectingChannelKey() const;
    // The keys of the live channels with a key, in the core's order (empty
    // when none is live); none when the core's list fails or is empty.
    std::optional<std::vector<std::string>> getLiveOnChannelKeys() const;
    // The name of the first channel with that key and a name; none otherwise.
    std::optional<std::string> getChannelNameForChannelKey(const std::string& key) const;
    // The viewer link of the first channel with that key and a link; none
    // otherwise.
    std::optional<std::string> getViewerURLForChannelKey(const std::string& key) const;
    bool hasViewerURLForChannelKey(const std::string& key) const;
    // --- Commands ------------------------------------------------------------------

    // Opens the channel's viewer link in the browser (a secure web address
    // only).
    void openViewerURLForChannelkey(const std::string& key);
    // Puts the channel's viewer link on the clipboard and says so; nothing
    // without a link.
    void copyViewerURLForChannelkey(const std::string& key);
    static constexpr const char* kLinkCopiedText = "The streaming link has been copied to the clipboard";

    // Opens the channel's start address (from the conference context) in
    // the browser; nothing for an empty key or without an address.
    void startLiveStreamForChannelKey(const std::string& key);
    // Stops live streaming (the key is not used); a refusal is told with
    // the alert kStopFailedText.
    void stopLiveStreamForKey(const std::optional<std::string>& key);
    static constexpr const char* kStopFailedText = "Stop live stream failed!";
    // The layout live streams show: 1 gallery, 0 the active speaker.
    virtual void setLayoutMode(int) {}
};
