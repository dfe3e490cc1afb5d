#pragma once
// KXShareSelectWindowModel: one thing the selection window offers to share
// (a screen, a window, the whiteboard, a device, the camera, a portion of
// the screen, computer sound, a cloud file, or the empty placeholder): a
// capture record with the kind of share it starts and its help text.

#include "KCommonUI/KLCaptureModel.h"

#include <cstdint>
#include <string>

// Kinds of share the selection window's items stand for.
inline constexpr int64_t kShareSelectTypePlaceholder = -1;
inline constexpr int64_t kShareSelectTypeWindow = 1;
inline constexpr int64_t kShareSelectTypeDesktop = 2;
inline constexpr int64_t kShareSelectTypeWhiteboard = 3;
inline constexpr int64_t kShareSelectTypeAirPlay = 4;
inline constexpr int64_t kShareSelectTypeCamera = 5;
inline constexpr int64_t kShareSelectTypeCable = 7;
inline constexpr int64_t kShareSelectTypeFrame = 8;
inline constexpr int64_t kShareSelectTypeComputerAudio = 10;

class KXShareSelectWindowModel : public KLCaptureModel {
public:
    KXShareSelectWindowModel() = default;
    // A screen item of that name and display (what the touch bar lists).
    KXShareSelectWindowModel(std::string screenName, uint32_t display);

    // Copies name, model type, frame, order, image, PID, application and
    // window names, display, window, level and alpha, in that order.
    void initWithCaptureModel(const KLCaptureModel& model);
    // Such a copy; one with only the defaults for null.
    static ns::Ref<KXShareSelectWindowModel> modelWithCaptureModel(const KLCaptureModel* model);

    int64_t sharingType = 0;
    std::string toolTip;

    void cleanUp() override;
};
