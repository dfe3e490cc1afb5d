// SimVideoAPI: the views the module names and what the simulated core draws
// in them. A view that is an ns::VideoSurfaceView receives a frame of the
// participant's video, so what a window shows can be read from the views.
#include "simcore/SimConfObjects.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "av/CaptureDevice.h"
#include "ns/VideoSurfaceView.h"

namespace simcore {

namespace {

// The size of a participant's video when the core knows none.
constexpr int32_t kDefaultVideoWidth = 1280;
constexpr int32_t kDefaultVideoHeight = 720;
// This id counts as showable and gets view port type 2 without being looked up among the
// participants.
constexpr uint32_t kReservedUserId = 1;

// The pointer must have started as an ns::View*, since the static_cast cannot check it. Null, or a
// view of another class, gives null, and callers then skip the drawing.
ns::VideoSurfaceView* surfaceView(void* view)
{
    return dynamic_cast<ns::VideoSurfaceView*>(static_cast<ns::View*>(view));
}

} // namespace

// The result points into the stored entry, so it must not be used after ReleaseView has dropped
// that view.
const SimVideoSurface* SimVideoAPI::surface(const void* view) const
{
    const auto it = surfaces_.find(view);
    return it == surfaces_.end() ? nullptr : &it->second;
}

// The showing flag has to be tested along with the id, because StopVideo leaves the last user id
// in the entry.
std::vector<const void*> SimVideoAPI::viewsShowing(uint32_t userId) const
{
    std::vector<const void*> views;
    for (const auto& [view, state] : surfaces_) {
        if (state.showing && state.userId == userId)
            views.push_back(view);
    }
    return views;
}

int SimVideoAPI::IsAnyUserPinned()
{
    return primary_.answerInt(2, "IsAnyUserPinned", {}, pinned_ != 0 ? 1 : 0);
}

uint32_t SimVideoAPI::GetActiveUserFor2ndScreen()
{
    // The second screen has its own pin; without one it follows the active speaker. With
    // pinned2nd_ at 0 and activeUser_ at 7 the fallback is 7, whatever the main window has pinned.
    return uint32_t(primary_.answerInt(7, "GetActiveUserFor2ndScreen", {}, int(pinned2nd_ != 0 ? pinned2nd_ : activeUser_)));
}

uint32_t SimVideoAPI::GetActiveUserForMainWindow()
{
    return uint32_t(primary_.answerInt(8, "GetActiveUserForMainWindow", {}, int(pinned_ != 0 ? pinned_ : activeUser_)));
}

int SimVideoAPI::CanShowUserVideo(uint32_t userId)
{
    const bool known = userId == kReservedUserId || primary_.core().confApp().user(userId) != nullptr;
    return primary_.answerInt(13, "CanShowUserVideo", {userId}, known ? 1 : 0);
}

int SimVideoAPI::IsServedByBinding(uint32_t currentId, uint32_t newId)
{
    // Two equal ids count as served unless they are 0, so the pair 0, 0 falls back to 0.
    return primary_.answerInt(14, "IsServedByBinding", {currentId, newId}, currentId != 0 && currentId == newId);
}

void SimVideoAPI::GetViewPortType(uint32_t userId, int32_t* type)
{
    primary_.record(15, "GetViewPortType", {userId});
    // The fallback is 2 for the reserved id and for a participant whose video flag is on, and 0
    // for one with video off or an id nobody has.
    int32_t fallback = 2;
    if (userId != kReservedUserId) {
        SimConfUser* user = primary_.core().confApp().user(userId);
        fallback = user && user->get(16).at(1).toInt32() != 0 ? 2 : 0;
    }
    // With a null pointer the call is still recorded and no answer is read.
    if (type)
        *type = primary_.answer(15, fallback).toInt32();
}

void SimVideoAPI::SwitchCompanionVideo()
{
    primary_.record(31, "SwitchCompanionVideo");
}

int SimVideoAPI::ShouldRestoreMyVideo()
{
    return primary_.answerInt(32, "ShouldRestoreMyVideo", {}, 0);
}

namespace {

// Builds the list anew on each call, so cameras plugged in or removed since the last call are
// taken into account.
ns::Array simMachineCameras()
{
    ns::Array cameras;
    const auto defaultCamera = av::CaptureDevice::defaultDeviceWithMediaType(av::AVMediaTypeVideo);
    for (const auto& device : av::CaptureDevice::devicesWithMediaType(av::AVMediaTypeVideo)) {
        if (!device)
            continue;
        // Matched by unique id against the default camera. If the machine names no default, no
        // real device is marked selected.
        const bool selected = defaultCamera && defaultCamera->uniqueID() == device->uniqueID();
        cameras.push_back(ns::Dict{{"id", device->uniqueID()}, {"name", device->localizedName()}, {"selected", selected}});
    }
    // The list is never empty: a machine without cameras gets one built-in entry, already
    // selected, so scenarios that need a camera list also run there.
    if (cameras.empty())
        cameras.push_back(ns::Dict{{"id", "BuiltInCamera"}, {"name", "Built-in Camera"}, {"selected", true}});
    return cameras;
}

} // namespace

int32_t SimVideoAPI::GetCameraCount()
{
    const auto devices = av::CaptureDevice::devicesWithMediaType(av::AVMediaTypeVideo);
    return primary_.answerInt(33, "GetCameraCount", {}, devices.empty() ? 1 : int(devices.size()));
}

int32_t SimVideoAPI::GetCameraListCount()
{
    return primary_.answerInt(34, "GetCameraListCount", {}, 1);
}

const RnxAudioDeviceList* SimVideoAPI::GetCameraList()
{
    return fillSimDeviceListWith(primary_, 36, "GetCameraList", ns::Value(simMachineCameras()), cameras_);
}

int SimVideoAPI::StartCameraRender(void* view, const char* cameraId, int32_t renderType)
{
    const std::string id = cameraId ? cameraId : "";
    // Unless a scripted answer says otherwise, rendering starts only for an id in the camera list.
    // On a machine without cameras that id is "BuiltInCamera".
    bool known = false;
    for (const ns::Value& camera : simMachineCameras())
        known = known || camera["id"].toString() == id;
    const int started = primary_.answerInt(370, "StartCameraRender", {pointerValue(view), id, renderType}, known ? 1 : 0);
    // Only an answer of exactly 1 ties the view to the camera. Starting again on the same view
    // replaces the earlier camera.
    if (started == 1 && view)
        cameraRenders_[view] = id;
    return started;
}

int SimVideoAPI::StopRender(void* view)
{
    // Dropped before the answer is read, so the view counts as stopped even if a scripted answer
    // reports failure.
    cameraRenders_.erase(view);
    return primary_.answerInt(371, "StopRender", {pointerValue(view)}, 1);
}

int SimVideoAPI::DestroyRender(void* view)
{
    cameraRenders_.erase(view);
    return primary_.answerInt(372, "DestroyRender", {pointerValue(view)}, 1);
}

void SimVideoAPI::SetRenderAspectMode(void* view, int32_t mode)
{
    primary_.record(373, "SetRenderAspectMode", {pointerValue(view), mode});
}

void SimVideoAPI::ResizeRender(void* view, int32_t renderType, int32_t height, int32_t width, int32_t reserved)
{
    primary_.record(374, "ResizeRender", {pointerValue(view), renderType, height, width, reserved});
}

uint32_t SimVideoAPI::GetSpotlightedUser()
{
    return uint32_t(primary_.answerInt(880, "GetSpotlightedUser", {}, int(spotlighted_)));
}

// Gives an empty string for a view with no camera running in it.
std::string SimVideoAPI::cameraRenderedIn(const void* view) const
{
    const auto it = cameraRenders_.find(view);
    return it == cameraRenders_.end() ? std::string() : it->second;
}

void SimVideoAPI::ReselectCamera()
{
    primary_.record(35, "ReselectCamera");
}

int SimVideoAPI::StartPreview(void* view, const char* cameraId, int32_t mirror, int32_t reserved)
{
    // A camera the user denied, or none at all, shows nothing.
    const av::AuthorizationStatus access = av::CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeVideo);
    const bool cameraUsable = access != av::AuthorizationStatus::Denied && access != av::AuthorizationStatus::Restricted &&
                              av::CaptureDevice::defaultDeviceWithMediaType(av::AVMediaTypeVideo) != nullptr;
    const int started = primary_.answerInt(44, "StartPreview",
                                           {pointerValue(view), std::string(cameraId ? cameraId : ""), mirror, reserved},
                                           cameraUsable ? 1 : 0);
    if (started && view)
        surfaces_[view].previewing = true;
    return started;
}

int SimVideoAPI::StopPreview(void* view, int32_t reserved)
{
    // The flag is cleared whatever the answer below turns out to be.
    if (view)
        surfaces_[view].previewing = false;
    return primary_.answerInt(45, "StopPreview", {pointerValue(view), reserved}, 1);
}

// Keeps two places in step: the flag here and my own participant record, which the other methods
// read. No event is fired.
void SimVideoAPI::setMyVideo(bool on)
{
    myVideoOn_ = on;
    SimRnxConfMgrAPI& conf = primary_.core().confApp();
    if (SimConfUser* me = conf.user(conf.myUserId())) {
        // As with the "video" event, an existing record keeps its further fields, such as the
        // video size at index 2.
        ns::Array fields = me->get(16).isArray() ? me->get(16).arrayValue() : ns::Array{1, 0};
        while (fields.size() < 2)
            fields.push_back(0);
        fields[0] = 1;
        fields[1] = on ? 1 : 0;
        me->set(16, fields);
    }
}

int SimVideoAPI::StartMyVideo(void* view)
{
    const int result = primary_.answerInt(46, "StartMyVideo", {pointerValue(view)}, 1);
    // A scripted answer other than 1 leaves my video and the view as they were.
    if (result == 1) {
        setMyVideo(true);
        if (view)
            surfaces_[view].myVideo = true;
    }
    return result;
}

int SimVideoAPI::StopMyVideo(void* view)
{
    const int result = primary_.answerInt(47, "StopMyVideo", {pointerValue(view)}, 1);
    if (result == 1)
        setMyVideo(false);
    return result;
}

// The common path of ShowActiveVideo, ShowAttendeeVideo and Request180P. The entry is made on
// first use and remembers which slot showed the view last. Height and width describe the view; the
// frame takes its size from the participant's video.
int SimVideoAPI::show(void* view, int slot, uint32_t userId, int32_t height, int32_t width, bool floating)
{
    if (!view)
        return 0;
    SimVideoSurface& state = surfaces_[view];
    state.userId = userId;
    state.showing = true;
    state.showSlot = slot;
    state.floating = floating;
    state.height = height;
    // The callers for slots 51 and 52 have no width and pass 0, which keeps the one stored
    // earlier.
    if (width > 0)
        state.width = width;
    if (ns::VideoSurfaceView* target = surfaceView(view)) {
        int32_t w = kDefaultVideoWidth;
        int32_t h = kDefaultVideoHeight;
        if (SimConfUser* user = primary_.core().confApp().user(userId)) {
            // The size is packed into 32 bits, height in the upper half and width in the lower.
            // 0x02D00500 gives 0x0500, or 1280, wide and 0x02D0, or 720, high. A missing size or
            // all bits set means unknown and leaves the default.
            const ns::Value size = user->get(16).at(2);
            if (!size.isNil() && uint32_t(size.toInt64()) != 0xFFFFFFFFu) {
                w = int32_t(uint32_t(size.toInt64()) & 0xFFFF);
                h = int32_t(uint32_t(size.toInt64()) >> 16);
            }
        }
        ns::VideoFrame frame;
        // Lets whoever inspects the view tell whose video it holds.
        frame.sourceID = userId;
        frame.width = w;
        frame.height = h;
        target->renderFrame(frame);
    }
    return 1;
}

int SimVideoAPI::ShowActiveVideo(void* view, uint32_t userId, int32_t height, int32_t width)
{
    primary_.record(50, "ShowActiveVideo", {pointerValue(view), userId, height, width});
    return show(view, 50, userId, height, width, false);
}

int SimVideoAPI::ShowAttendeeVideo(void* view, uint32_t userId, int32_t height, int32_t floating)
{
    primary_.record(51, "ShowAttendeeVideo", {pointerValue(view), userId, height, floating});
    return show(view, 51, userId, height, 0, floating != 0);
}

int SimVideoAPI::Request180P(void* view, uint32_t userId, int32_t on)
{
    primary_.record(52, "Request180P", {pointerValue(view), userId, on});
    // The request brings no height, so the view keeps the one from its last show or resize.
    return show(view, 52, userId, surfaces_[view].height, 0, false);
}

int SimVideoAPI::StopVideo(void* view, int32_t clear)
{
    primary_.record(53, "StopVideo", {pointerValue(view), clear});
    if (!view)
        return 0;
    SimVideoSurface& state = surfaces_[view];
    // The user id and size stay in the entry. The picture also stays on the surface unless clear
    // is exactly 1.
    state.showing = false;
    if (ns::VideoSurfaceView* target = surfaceView(view); target && clear == 1)
        target->clear();
    return 1;
}

int SimVideoAPI::AddPicture(void* view, int32_t index, const RnxPicInfo* info, int32_t length, int32_t flag)
{
    primary_.record(59, "AddPicture",
                    {pointerValue(view), index, info ? ns::Array{info->left, info->top, info->right, info->bottom} : ns::Value(),
                     length, flag});
    // The length must match the structure's size, so a caller built with another layout is
    // refused.
    const int fallback = view && info && length == int32_t(sizeof(RnxPicInfo)) ? 1 : 0;
    const int result = primary_.answer(59, fallback).toInt32();
    // Both are needed: a scripted answer can report success even when info is null, and info must
    // not be read then. A second picture at the same index replaces the first.
    if (result && fallback)
        surfaces_[view].pictures[index] = *info;
    return result;
}

int SimVideoAPI::RemovePicture(void* view, int32_t index, int32_t flag)
{
    primary_.record(60, "RemovePicture", {pointerValue(view), index, flag});
    if (!view)
        return 0;
    // Removing an index that holds no picture does nothing and still returns 1.
    surfaces_[view].pictures.erase(index);
    return 1;
}

int SimVideoAPI::OnViewSizeChanged(void* view, int32_t kind, int32_t height, int32_t width, int32_t floating)
{
    primary_.record(63, "OnViewSizeChanged", {pointerValue(view), kind, height, width, floating});
    if (!view)
        return 0;
    // Stores both sizes as given, a zero width included, unlike show. No new frame is drawn.
    SimVideoSurface& state = surfaces_[view];
    state.width = width;
    state.height = height;
    return 1;
}

void SimVideoAPI::RefreshView(void* view)
{
    primary_.record(66, "RefreshView", {pointerValue(view)});
    if (view)
        ++surfaces_[view].refreshes;
}

void SimVideoAPI::ReleaseView(void* view)
{
    primary_.record(68, "ReleaseView", {pointerValue(view)});
    if (!view)
        return;
    // The core forgets the view: an address used again is a new view.
    surfaces_.erase(view);
}

void SimVideoAPI::SetAspectMode(void* view, int32_t mode)
{
    primary_.record(70, "SetAspectMode", {pointerValue(view), mode});
    if (view)
        surfaces_[view].aspectMode = mode;
}

void SimVideoAPI::ClearView(void* view)
{
    primary_.record(72, "ClearView", {pointerValue(view)});
    if (!view)
        return;
    // Counted for any view, though only a surface view has something to clear. The entry stays
    // showing, so viewsShowing still lists it. A clear done by StopVideo is not counted.
    ++surfaces_[view].clears;
    if (ns::VideoSurfaceView* target = surfaceView(view))
        target->clear();
}

} // namespace simcore
