#pragma once
// KLCaptureModel: what the capture helper knows of one screen or window of
// the window server: its names, owner, layer, opacity, frame and a picture.
// A plain record; copies share the image. modelType tells a screen record
// (kKLCaptureModelTypeScreen) from a window's.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

inline constexpr int64_t kKLCaptureModelTypeWindow = 0;
inline constexpr int64_t kKLCaptureModelTypeScreen = 1;

class KLCaptureModel : public ns::Object {
public:
    KLCaptureModel();
    ~KLCaptureModel() override;

    std::string name;
    int64_t modelType = kKLCaptureModelTypeWindow;
    // A screen's frame in the platform's screen coordinates; a window's
    // bounds as the window server gives them.
    ns::Rect frame;
    int64_t order = 0;
    ns::Ref<ns::Image> image;
    int32_t PID = 0;
    std::string appName;
    std::string windowName;
    uint32_t displayID = 0;
    uint32_t windowID = 0;
    int64_t level = 0;
    double alphaValue = 1.0;

    // Drops the picture.
    virtual void cleanUp();
};
