#pragma once
// av::SimulatedCaptureDeviceBackend: cameras, microphones and a privacy
// prompt that tests, the simulated core and the demo script. The user's
// answer to a prompt is either set in advance (answered as soon as the
// prompt shows) or given later with answerPrompts(); either way it reaches
// the caller from a worker thread of ns::ThreadPool::shared(), as the
// system's answer does, and counts as background work of the main loop so
// that virtual-time tests wait for it. Thread-safe.

#include "av/CaptureDeviceBackend.h"

#include <map>
#include <mutex>
#include <optional>

namespace av {

class SimulatedCaptureDeviceBackend : public CaptureDeviceBackend {
public:
    // Starts with a front camera ("FaceTime HD Camera" kind: 1280x720 and
    // 640x480) and a built-in microphone.
    SimulatedCaptureDeviceBackend();

    std::vector<CaptureDeviceDescription> devices() const override;
    void promptForAccess(const std::string& mediaType, std::function<void(bool granted)> answer) override;
    void setConnectionHandler(ConnectionHandler handler) override;

    // --- Scripting -----------------------------------------------------------

    // Adds the device at the end (replacing one with the same uniqueID).
    void connect(CaptureDeviceDescription device);
    // False when no device has that uniqueID.
    bool disconnect(const std::string& uniqueID);
    // What the user will answer to the next prompts for the media type;
    // nullopt leaves them on screen until answerPrompts().
    void setPromptAnswer(const std::string& mediaType, std::optional<bool> granted);
    // Answers the prompts of the media type still on screen.
    void answerPrompts(const std::string& mediaType, bool granted);
    // How many prompts were shown for the media type.
    int promptsShown(const std::string& mediaType) const;

private:
    void send(std::function<void(bool)> answer, bool granted);

    mutable std::mutex mutex_;
    std::vector<CaptureDeviceDescription> devices_;
    std::map<std::string, std::optional<bool>, std::less<>> answers_;
    std::map<std::string, std::vector<std::function<void(bool)>>, std::less<>> waiting_;
    std::map<std::string, int, std::less<>> shown_;
    ConnectionHandler handler_;
};

} // namespace av
