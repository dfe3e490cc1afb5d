/*
 * Plays the part of capture hardware and of the person answering the privacy prompt. A prompt
 * either finds a preset answer and is sent off at once, or is parked by media type until
 * answerPrompts() collects it. Both ways end in send(), which moves the answer to a worker thread.
 * Lists, answers and counts share one mutex, which is released before a connection handler is
 * called or an answer is sent.
 */
#include "av/SimulatedCaptureDeviceBackend.h"

#include "av/CaptureDevice.h"
#include "ns/ThreadPool.h"

#include <algorithm>

namespace av {

SimulatedCaptureDeviceBackend::SimulatedCaptureDeviceBackend()
{
    CaptureDeviceDescription camera;
    camera.uniqueID = "0x1420000005ac8600";
    camera.localizedName = "Built-in Camera";
    camera.modelID = "UVC Camera VendorID_1452 ProductID_34304";
    camera.mediaType = AVMediaTypeVideo;
    camera.position = CaptureDevicePosition::Front;
    // Each entry is width, height, lowest and highest frame rate.
    camera.formats = {{1280, 720, 1, 30}, {640, 480, 1, 30}};
    CaptureDeviceDescription microphone;
    microphone.uniqueID = "BuiltInMicrophoneDevice";
    microphone.localizedName = "Built-in Microphone";
    microphone.modelID = "Digital Mic";
    microphone.mediaType = AVMediaTypeAudio;
    devices_ = {camera, microphone};
}

std::vector<CaptureDeviceDescription> SimulatedCaptureDeviceBackend::devices() const
{
    std::lock_guard lock(mutex_);
    return devices_;
}

void SimulatedCaptureDeviceBackend::promptForAccess(const std::string& mediaType, std::function<void(bool granted)> answer)
{
    std::optional<bool> preset;
    {
        std::lock_guard lock(mutex_);
        ++shown_[mediaType];
        auto it = answers_.find(mediaType);
        // A missing entry and a stored nullopt mean the same: no answer yet, so the prompt waits.
        if (it != answers_.end())
            preset = it->second;
        if (!preset) {
            // Parked under the same lock as the lookup, so an answerPrompts() on another thread
            // comes either before the prompt or after it is in the list.
            waiting_[mediaType].push_back(std::move(answer));
            return;
        }
    }
    send(std::move(answer), *preset);
}

void SimulatedCaptureDeviceBackend::setConnectionHandler(ConnectionHandler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void SimulatedCaptureDeviceBackend::connect(CaptureDeviceDescription device)
{
    ConnectionHandler handler;
    // Copied first, because the device is moved into the list before the handler needs its
    // identifier.
    std::string id = device.uniqueID;
    {
        std::lock_guard lock(mutex_);
        // A replaced device goes to the end of the list, so another of its media type may become
        // the first, which counts as the default. The handler hears only the connection, with no
        // disconnection before it.
        std::erase_if(devices_, [&](const CaptureDeviceDescription& d) { return d.uniqueID == id; });
        devices_.push_back(std::move(device));
        handler = handler_;
    }
    if (handler)
        handler(id, true);
}

bool SimulatedCaptureDeviceBackend::disconnect(const std::string& uniqueID)
{
    ConnectionHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (std::erase_if(devices_, [&](const CaptureDeviceDescription& d) { return d.uniqueID == uniqueID; }) == 0)
            return false;
        handler = handler_;
    }
    if (handler)
        handler(uniqueID, false);
    return true;
}

// Affects later prompts only; those already waiting still need answerPrompts().
void SimulatedCaptureDeviceBackend::setPromptAnswer(const std::string& mediaType, std::optional<bool> granted)
{
    std::lock_guard lock(mutex_);
    answers_[mediaType] = granted;
}

void SimulatedCaptureDeviceBackend::answerPrompts(const std::string& mediaType, bool granted)
{
    std::vector<std::function<void(bool)>> waiting;
    {
        std::lock_guard lock(mutex_);
        auto it = waiting_.find(mediaType);
        if (it == waiting_.end())
            return;
        // Taking the whole list and erasing the entry means each parked answer is sent once.
        // Prompts shown after this wait for the next call.
        waiting = std::move(it->second);
        waiting_.erase(it);
    }
    for (auto& answer : waiting)
        send(std::move(answer), granted);
}

// Counts prompts answered at once as well as those that waited; answering does not lower the
// number.
int SimulatedCaptureDeviceBackend::promptsShown(const std::string& mediaType) const
{
    std::lock_guard lock(mutex_);
    auto it = shown_.find(mediaType);
    return it == shown_.end() ? 0 : it->second;
}

void SimulatedCaptureDeviceBackend::send(std::function<void(bool)> answer, bool granted)
{
    ns::ThreadPool::shared().run([answer = std::move(answer), granted] { answer(granted); });
}

} // namespace av
