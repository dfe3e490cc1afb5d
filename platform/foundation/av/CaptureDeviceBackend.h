#pragma once
// av::CaptureDeviceBackend: where the cameras and microphones, and the
// user's answer to the privacy prompt, come from. Chosen at start-up and
// held by CaptureDevice; the only one here is SimulatedCaptureDeviceBackend,
// since this layer does not reach the machine's capture devices.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace av {

enum class CaptureDevicePosition : int {
    Unspecified = 0,
    Back = 1,
    Front = 2,
};

// One format a device can capture in.
struct CaptureDeviceFormat {
    int32_t width = 0;
    int32_t height = 0;
    double minFrameRate = 1;
    double maxFrameRate = 30;

    bool operator==(const CaptureDeviceFormat&) const = default;
};

struct CaptureDeviceDescription {
    std::string uniqueID;
    std::string localizedName;
    std::string modelID;
    std::string mediaType;  // AVMediaTypeVideo or AVMediaTypeAudio
    CaptureDevicePosition position = CaptureDevicePosition::Unspecified;
    std::vector<CaptureDeviceFormat> formats;
};

class CaptureDeviceBackend {
public:
    using ConnectionHandler = std::function<void(const std::string& uniqueID, bool connected)>;

    virtual ~CaptureDeviceBackend() = default;

    // Connected devices, the system's default of each media type first.
    virtual std::vector<CaptureDeviceDescription> devices() const = 0;
    // Shows the privacy prompt for the media type; `answer` is called once,
    // on a thread that is not the main one, with the user's choice. Never
    // calls `answer` before returning.
    virtual void promptForAccess(const std::string& mediaType, std::function<void(bool granted)> answer) = 0;
    // Replaces the handler told about devices connected and disconnected, on
    // any thread (empty: none).
    virtual void setConnectionHandler(ConnectionHandler handler) = 0;
};

} // namespace av
