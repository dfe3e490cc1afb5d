// SimVideoAPI: my camera as the core sees it (the default camera, the
// preview choice) and far-end camera control. Which cameras I may steer
// follows what the core heard: a participant's approval of my request
// grants it, my giving up takes it back.
#include "simcore/SimConfObjects.h"

#include "simcore/CallRecorder.h"

#include "av/CaptureDevice.h"

namespace simcore {

namespace {

constexpr int32_t kSimCameraGiveUp = 14;

} // namespace

void SimVideoAPI::setCameraControllable(uint32_t userId, bool controllable)
{
    if (controllable)
        controllableCameras_.insert(userId);
    else
        controllableCameras_.erase(userId);
}

void SimVideoAPI::GetDefaultCameraId(Rnx::CStringT<char>& cameraId)
{
    primary_.record(37, "GetDefaultCameraId");
    const ns::Value answer = primary_.answer(37, ns::Value());
    if (answer.isString()) {
        cameraId = answer.stringValue();
        return;
    }
    const auto camera = av::CaptureDevice::defaultDeviceWithMediaType(av::AVMediaTypeVideo);
    cameraId = camera ? camera->uniqueID() : std::string();
}

void SimVideoAPI::SwitchCamera(int32_t next, const char* cameraId)
{
    primary_.record(38, "SwitchCamera", {next, std::string(cameraId ? cameraId : "")});
}

void SimVideoAPI::SendCameraControlRequest(int32_t code, uint32_t userId, int32_t reserved)
{
    primary_.record(73, "SendCameraControlRequest", {code, int64_t(userId), reserved});
    if (code == kSimCameraGiveUp)
        controllableCameras_.erase(userId);
}

int SimVideoAPI::CanControlCamera(uint32_t userId)
{
    return primary_.answerInt(74, "CanControlCamera", {int64_t(userId)}, controllableCameras_.count(userId) ? 1 : 0);
}

void SimVideoAPI::ControlFarEndCamera(int32_t action, uint32_t userId, int32_t direction)
{
    primary_.record(75, "ControlFarEndCamera", {action, int64_t(userId), direction});
}

int SimVideoAPI::IsCameraInControl(uint32_t userId)
{
    return primary_.answerInt(76, "IsCameraInControl", {int64_t(userId)}, controllableCameras_.count(userId) ? 1 : 0);
}

int SimVideoAPI::IsPreviewBeforeJoinOff(uint8_t* locked)
{
    // Answer: [off, locked].
    secondary_.record(18, "IsPreviewBeforeJoinOff", {locked != nullptr});
    const ns::Value answer = secondary_.answer(18, ns::Value(ns::Array{previewBeforeJoinOff_ ? 1 : 0, 0}));
    if (locked)
        *locked = uint8_t(answer.at(1).toInt32());
    return answer.at(0).toInt32();
}

void SimVideoAPI::SetPreviewBeforeJoinOff(int32_t off)
{
    secondary_.record(19, "SetPreviewBeforeJoinOff", {off});
    previewBeforeJoinOff_ = off != 0;
}

} // namespace simcore
