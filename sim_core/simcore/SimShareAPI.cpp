// The simulated core's sharing model: the share sources in start order,
// indexed by user, my own share's life, and what the module sets (filters,
// capture target, layout, flags). An answer set for a slot wins over the
// model, so that tests can still ask for odd answers.
#include "simcore/CallRecorder.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "ns/Event.h"
#include "ns/MutableArray.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Number.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/View.h"

#include <algorithm>

namespace simcore {

// --- One share source ------------------------------------------------------------------

uint32_t SimShareSource::GetUserId()
{
    // Only recorded: a set answer can't replace the id, which the other methods pass along to tell
    // the sources apart in the record.
    site_.record(6, "GetUserId");
    return userId_;
}

int32_t SimShareSource::GetShareType()
{
    return site_.answerInt(7, "GetShareType", {userId_}, type);
}

int SimShareSource::IsScreenSelectable()
{
    return site_.answerInt(8, "IsScreenSelectable", {userId_}, screenSelectable);
}

int SimShareSource::IsCursorFollowSupported()
{
    return site_.answerInt(9, "IsCursorFollowSupported", {userId_}, cursorFollow);
}

uint32_t SimShareSource::GetRemoteControllerId()
{
    // The id goes through int and back because answerInt works on int; its 32 bits survive the
    // trip.
    return uint32_t(site_.answerInt(12, "GetRemoteControllerId", {userId_}, int(controller)));
}

int SimShareSource::IsBeingRemoteControlled()
{
    return site_.answerInt(13, "IsBeingRemoteControlled", {userId_}, controlled);
}

int32_t SimShareSource::GetContentStatus()
{
    return site_.answerInt(14, "GetContentStatus", {userId_}, contentStatus);
}

// The parameter is both input and output. The incoming value has to go into the arguments before
// viewValue overwrites it, and a set answer replaces only the returned state, not the value.
int SimShareSource::GetViewState(int32_t& value)
{
    const int state = site_.answerInt(16, "GetViewState", {value, userId_}, viewState);
    value = viewValue;
    return state;
}

int SimShareSource::HasSelectableMonitors()
{
    return site_.answerInt(17, "HasSelectableMonitors", {userId_}, selectableMonitors);
}

// --- The model -----------------------------------------------------------------------------

SimShareAPI::~SimShareAPI()
{
    *alive_ = false;
    // The flag cleared above stops the retina handler, which reads the flag itself; the queued
    // calls only test whether the flag's owner is gone.
    if (retinaObserver_)
        ns::NotificationCenter::defaultCenter().removeObserver(retinaObserver_.get());
    // The drawings sit inside the module's views, which may outlive this object, so they are taken
    // out here. A host view that is already gone is skipped.
    for (auto& [view, render] : renders_) {
        if (render.drawing && !render.view.expired())
            render.drawing->removeFromSuperview();
    }
}

void SimShareAPI::reportLater(std::function<void(IRnxShareEventSink&)> report)
{
    // A core reports its own state changes on a later pass, never inside
    // the request that caused them.
    std::weak_ptr<bool> alive = alive_;
    // The sink is looked up when the call runs, not when it is queued: a report is dropped if the
    // sink was removed in between, and goes to the new one if it was replaced.
    ns::RunLoop::main().async([this, alive, report = std::move(report)] {
        if (alive.expired() || !sink_)
            return;
        report(*sink_);
    });
}

// The pointer is borrowed from sources_ and ends when setUserSharing takes the user out. My own
// share is kept in mine_ and is not looked up here.
SimShareSource* SimShareAPI::source(uint32_t userId) const
{
    const auto it = sources_.find(userId);
    return it == sources_.end() ? nullptr : it->second.get();
}

// Changes the model without telling the sink. It keeps sources_ and order_ in step: a user is in
// both or in neither.
void SimShareAPI::setUserSharing(uint32_t userId, bool sharing, int32_t type)
{
    if (!sharing) {
        // order_ is touched only if the map held the user; otherwise find would return end(), and
        // erasing that is undefined.
        if (sources_.erase(userId) != 0)
            order_.erase(std::find(order_.begin(), order_.end(), userId));
        if (activeSource_ == userId)
            activeSource_ = 0;
        return;
    }
    // A new user gets an empty slot from the lookup, which marks the start as new. For a user who
    // already shares, only the type changes; the place in order_ and the content and control state
    // stay.
    auto& slot = sources_[userId];
    if (slot) {
        slot->type = type;
        return;
    }
    slot = std::make_unique<SimShareSource>(site_.core(), userId, type);
    order_.push_back(userId);
}

// The model changes first, so a handler that asks for the new source finds it. The sink is called
// directly here, not on a later pass.
void SimShareAPI::shareStarted(uint32_t userId, int32_t type)
{
    setUserSharing(userId, true, type);
    if (sink_)
        sink_->OnNewShareSourceStarted(userId);
}

// By the time the sink hears, the source has left the model and a lookup of the user gives null.
void SimShareAPI::shareStopped(uint32_t userId)
{
    setUserSharing(userId, false);
    if (sink_)
        sink_->OnShareSourceStopped(userId);
}

void SimShareAPI::settingTypeChanged(int32_t type)
{
    // Takes the value as given and reports it even if unchanged, unlike SetShareSettingType, which
    // filters both cases.
    settingType_ = type;
    if (sink_)
        sink_->OnShareSettingTypeChanged(type);
}

void SimShareAPI::contentChanged(uint32_t userId, uint32_t width, uint32_t height)
{
    SimShareSource* changed = source(userId);
    if (!changed)
        return;
    // Width goes in the low 16 bits and height in the high 16: 1920 by 1080 becomes 1080 * 65536 +
    // 1920 = 70780800. A side of 65536 or more loses its upper bits.
    changed->contentSize = (width & 0xFFFF) | ((height & 0xFFFF) << 16);
    // Must be read before the status is set below, or the first content would never be reported as
    // received.
    const bool first = changed->contentStatus == 0;
    changed->contentStatus = 1;
    for (auto& [view, render] : renders_) {
        // Compares the user actually shown, so that a view subscribed to id 1 in single stream
        // mode is redrawn as well.
        if (render.sourceId != 0 && shownUser(render.sourceId) == userId)
            redraw(render);
    }
    if (!sink_)
        return;
    // The first content gives two reports, received and then size changed; later content gives
    // only the second.
    if (first)
        sink_->OnShareSourceContentReceived(userId);
    sink_->OnShareSourceContentSizeChanged(userId);
}

// Returns -1 for a window that has had no filter set, which keeps it apart from a filter stored as
// 0.
int32_t SimShareAPI::windowFilter(uint32_t windowNumber) const
{
    const auto it = filters_.find(windowNumber);
    return it == filters_.end() ? -1 : it->second;
}

// --- Setting type and status ------------------------------------------------------------

void SimShareAPI::SetEventSink(IRnxShareEventSink* sink)
{
    site_.record(2, "SetEventSink", {sink ? "<IRnxShareEventSink>" : "nil"});
    sink_ = sink;
}

void SimShareAPI::SetShareSettingType(int32_t type)
{
    site_.record(3, "SetShareSettingType", {type});
    // Values outside 0 to 3 and the current value are recorded but change and report nothing.
    if (type < 0 || type > 3 || type == settingType_)
        return;
    // Stored at once, so GetShareSettingType already returns the new type before the sink hears of
    // it.
    settingType_ = type;
    reportLater([type](IRnxShareEventSink& sink) { sink.OnShareSettingTypeChanged(type); });
}

int32_t SimShareAPI::GetShareSettingType()
{
    return site_.answerInt(4, "GetShareSettingType", {}, settingType_);
}

int32_t SimShareAPI::GetShareStatus()
{
    return site_.answerInt(5, "GetShareStatus", {}, myStatus_);
}

uint32_t SimShareAPI::GetShareContentSize(uint32_t userId)
{
    const SimShareSource* shared = source(userId);
    // Gives the packed size, or 0 for a user without a source. A height of 32768 or more sets the
    // sign bit of the int, and the cast back restores it.
    return uint32_t(site_.answerInt(6, "GetShareContentSize", {userId}, shared ? int(shared->contentSize) : 0));
}

int SimShareAPI::IsSenderSupportAnnotation(uint32_t userId)
{
    // Any user with a source in the model counts as supporting annotation unless a test sets
    // otherwise.
    return site_.answerInt(7, "IsSenderSupportAnnotation", {userId}, source(userId) ? 1 : 0);
}

int SimShareAPI::IsSenderSupportRequestControl(uint32_t userId)
{
    return site_.answerInt(780, "IsSenderSupportRequestControl", {userId}, source(userId) ? 1 : 0);
}

int32_t SimShareAPI::GetLastErrorCode()
{
    // Set by StartShare alone in the code here: the failure code after a refused start, 0 after a
    // successful one.
    return site_.answerInt(8, "GetLastErrorCode", {}, lastError_);
}

int SimShareAPI::RequestStopShare(uint32_t userId)
{
    // Only answers whether there is a share to stop. The source stays in the model until
    // setUserSharing or shareStopped removes it.
    return site_.answerInt(9, "RequestStopShare", {userId}, source(userId) ? 1 : 0);
}

uint32_t SimShareAPI::GetActiveShareSourceId()
{
    return uint32_t(site_.answerInt(10, "GetActiveShareSourceId", {}, int(activeSource_)));
}

int SimShareAPI::IsWindowFilterActive()
{
    // A negative windowFilterActive_ means no override; the filter then counts as active exactly
    // while my share's status is not 0.
    const int model = windowFilterActive_ >= 0 ? windowFilterActive_ : (myStatus_ != 0 ? 1 : 0);
    return site_.answerInt(11, "IsWindowFilterActive", {}, model);
}

IRnxShareSource* SimShareAPI::GetMyShareSource()
{
    site_.record(12, "GetMyShareSource");
    // StopShare leaves mine_ in place, so the status has to decide whether there is a share to
    // return.
    return myStatus_ != 0 ? mine_.get() : nullptr;
}

uint32_t SimShareAPI::GetShareSenderId()
{
    // The first entry of order_ is the user who has been sharing longest; 0 means nobody.
    return uint32_t(site_.answerInt(15, "GetShareSenderId", {}, order_.empty() ? 0 : int(order_.front())));
}

int32_t SimShareAPI::GetShareSourceCount()
{
    return int32_t(site_.answerInt(20, "GetShareSourceCount", {}, int(order_.size())));
}

IRnxShareSource* SimShareAPI::GetShareSourceAt(int32_t index)
{
    site_.record(21, "GetShareSourceAt", {index});
    if (index < 0 || size_t(index) >= order_.size())
        return nullptr;
    // Indexes follow start order and shift when someone stops: with users 16 and 32 sharing, index
    // 1 is 32 until 16 stops, then it is index 0.
    return source(order_[size_t(index)]);
}

IRnxShareSource* SimShareAPI::GetShareSourceById(uint32_t userId)
{
    site_.record(22, "GetShareSourceById", {userId});
    // My running share is looked for first, since it is kept apart from sources_; once stopped,
    // the lookup falls through to the other sharers.
    if (mine_ && myStatus_ != 0 && mine_->userId() == userId)
        return mine_.get();
    return source(userId);
}

// --- My share ----------------------------------------------------------------------------

int SimShareAPI::StartShare()
{
    // A nonzero failStartCode_ makes the model refuse, but a set answer still wins over it.
    const int started = site_.answerInt(23, "StartShare", {}, failStartCode_ == 0 ? 1 : 0);
    if (!started) {
        lastError_ = failStartCode_;
        return 0;
    }
    lastError_ = 0;
    // Starting again while a share exists reports success without making a second source or a
    // second report.
    if (myStatus_ != 0)
        return started;
    // Status 1 means requested and 2 running. Being nonzero already, it lets GetMyShareSource
    // return the source right after this call.
    myStatus_ = 1;
    mine_ = std::make_unique<SimShareSource>(site_.core(), site_.core().confApp().myUserId(), captureType_);
    std::weak_ptr<bool> alive = alive_;
    ns::RunLoop::main().async([this, alive] {
        // A StopShare before this pass sets the status to 0, and then the started report is not
        // sent. This doesn't use reportLater because the step to 2 must happen even without a
        // sink.
        if (alive.expired() || myStatus_ != 1)
            return;
        myStatus_ = 2;
        if (sink_)
            sink_->OnMyShareStarted();
    });
    return started;
}

int SimShareAPI::StopShare()
{
    const int stopped = site_.answerInt(24, "StopShare", {}, 1);
    // Stopping when nothing is shared returns the answer but sends no reports.
    if (!stopped || myStatus_ == 0)
        return stopped;
    myStatus_ = 0;
    paused_ = false;
    autoShareController_ = 0;
    // My share source goes with my share, as the other participants' do.
    const uint32_t me = mine_ ? mine_->userId() : 0;
    // The id was read during the call because a new StartShare may replace mine_ before the
    // reports run. With id 0 only OnMyShareStopped is sent.
    reportLater([me](IRnxShareEventSink& sink) {
        sink.OnMyShareStopped();
        if (me != 0)
            sink.OnShareSourceStopped(me);
    });
    return stopped;
}

int SimShareAPI::SetCaptureSource(int32_t type, uint32_t id, int32_t restartAnnotation)
{
    const int set = site_.answerInt(25, "SetCaptureSource", {type, id, restartAnnotation}, failCapture_ ? 0 : 1);
    if (!set)
        return 0;
    // Remembered for the next StartShare, which builds its source from captureType_; an existing
    // source of mine takes the new type straight away.
    captureType_ = type;
    captureId_ = id;
    if (mine_)
        mine_->type = type;
    return set;
}

void SimShareAPI::SetMonitorLayout(const RnxShareMonitorLayout* layout)
{
    ns::Array monitors;
    // Each monitor becomes a row in the order display id, index, main flag, left, top, right,
    // bottom. A null layout is recorded as size 0 by 0 without monitors, and resets the stored one
    // to its defaults.
    if (layout) {
        for (const RnxShareMonitorInfo& each : layout->monitors)
            monitors.push_back(ns::Array{each.displayId, each.index, each.isMain, each.left, each.top, each.right,
                                         each.bottom});
    }
    site_.record(26, "SetMonitorLayout",
                 {layout ? layout->width : 0, layout ? layout->height : 0, ns::Value(std::move(monitors))});
    monitorLayout_ = layout ? *layout : RnxShareMonitorLayout();
}

void SimShareAPI::SetWindowFilter(uint32_t windowNumber, int32_t leaveOut)
{
    site_.record(27, "SetWindowFilter", {windowNumber, leaveOut});
    // Setting the same window again overwrites its value. StopShare does not clear the filters, so
    // they carry over to the next share.
    filters_[windowNumber] = leaveOut;
}

void SimShareAPI::SetExcludeMeetingWindows(int32_t exclude)
{
    site_.record(28, "SetExcludeMeetingWindows", {exclude});
    excludeMeetingWindows_ = exclude;
}

void SimShareAPI::EnableVideoAudioShare(int32_t video, int32_t audio)
{
    site_.record(29, "EnableVideoAudioShare", {video, audio});
    videoShare_ = video;
    audioShare_ = audio;
}

void SimShareAPI::PauseShare()
{
    site_.record(54, "PauseShare");
    // Pausing without a share leaves paused_ false, so a later start does not begin paused.
    paused_ = myStatus_ != 0;
}

void SimShareAPI::ResumeShare()
{
    site_.record(55, "ResumeShare");
    paused_ = false;
}

int SimShareAPI::IsSendingSharePaused(uint32_t& reason)
{
    site_.record(56, "IsSendingSharePaused");
    // The answer is a pair of paused flag and reason, and a test that sets one must give both. The
    // model uses 1 for each while paused. When not paused, the caller's reason is left as it was.
    const ns::Value answer = site_.answer(56, ns::Value(ns::Array{paused_ ? 1 : 0, paused_ ? 1 : 0}));
    if (answer.at(0).toInt32() != 0)
        reason = uint32_t(answer.at(1).toInt64());
    return answer.at(0).toInt32();
}

void SimShareAPI::SetSingleShareMode(int32_t single)
{
    site_.record(57, "SetSingleShareMode", {single});
    singleShareMode_ = single;
}

int SimShareAPI::IsAudioShareEnabled()
{
    return site_.answerInt(58, "IsAudioShareEnabled", {}, audioShare_);
}

int SimShareAPI::IsVideoShareEnabled()
{
    return site_.answerInt(59, "IsVideoShareEnabled", {}, videoShare_);
}

void SimShareAPI::SetAutoShareControllerId(uint32_t userId)
{
    site_.record(60, "SetAutoShareControllerId", {userId});
    // Holds until it is set again or StopShare resets it to 0.
    autoShareController_ = userId;
}

// --- Render views and remote input --------------------------------------------------------

void SimShareAPI::DetachRemoteControlView(void* view)
{
    site_.record(61, "DetachRemoteControlView", {pointerValue(view)});
}

void SimShareAPI::AttachRemoteControlView(void* view)
{
    site_.record(62, "AttachRemoteControlView", {pointerValue(view)});
}

void SimShareAPI::SubscribeShareView(void* view, uint32_t sourceId, int32_t subscribe)
{
    // Recorded before the null check, so a call without a view still leaves its record.
    site_.record(63, "SubscribeShareView", {pointerValue(view), sourceId, subscribe});
    auto* target = static_cast<ns::View*>(view);
    if (!target)
        return;
    answerRetinaRequests();
    // The entry is reused when a view subscribes again, so its mode, visible rectangle and scale
    // factor carry over. An unsubscribe for an unknown view also creates an entry.
    SimShareRender& render = renders_[view];
    // The map key is a bare pointer, so the weak reference is what lets the other methods notice
    // that the host view is gone, without keeping it alive.
    render.view = target->weak_from_this();
    // Unsubscribing takes the drawing out of the view but keeps it and the entry for a later
    // subscription; DestroyShareRender is what drops them.
    if (!subscribe) {
        render.sourceId = 0;
        if (render.drawing)
            render.drawing->removeFromSuperview();
        return;
    }
    render.sourceId = sourceId;
    ++render.subscriptions;
    if (!render.drawing)
        render.drawing = ns::make<SimShareDrawingView>(target->bounds());
    if (render.drawing->superview() != target) {
        render.drawing->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
        // Under the module's own subviews (its waiting page and watermark).
        target->addSubview(render.drawing, ns::WindowOrderingMode::Below, nullptr);
    }
    // The host may have been resized while the drawing was detached, so the frame is set on each
    // subscription.
    render.drawing->setFrame(target->bounds());
    redraw(render);
    // The renderer reads the module's scale factor back.
    const uint32_t user = shownUser(sourceId);
    // User 0 means the source isn't sharing yet, so there is nobody to send for. The command goes
    // to each view showing this user, not just the one subscribed here.
    if (user != 0)
        sendCommand(user, ns::Array{ns::Value(2)});
}

int SimShareAPI::IsSingleShareStream()
{
    return site_.answerInt(64, "IsSingleShareStream", {}, singleStream_);
}

void SimShareAPI::SetShareViewFrameRate(void* view, uint8_t level)
{
    site_.record(65, "SetShareViewFrameRate", {pointerValue(view), int(level)});
    // Uses find rather than the index operator, here and in the setters below, so that a call for
    // a view without a render doesn't create an entry.
    if (const auto it = renders_.find(view); it != renders_.end())
        it->second.frameRate = level;
}

void SimShareAPI::DestroyShareRender(void* view)
{
    site_.record(66, "DestroyShareRender", {pointerValue(view)});
    const auto it = renders_.find(view);
    if (it == renders_.end())
        return;
    // The drawing has to leave the host view first, since erasing the entry invalidates the
    // iterator.
    if (it->second.drawing)
        it->second.drawing->removeFromSuperview();
    renders_.erase(it);
}

void SimShareAPI::SetShareViewRect(void* view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags)
{
    site_.record(67, "SetShareViewRect", {pointerValue(view), x, y, width, height, flags});
    if (const auto it = renders_.find(view); it != renders_.end()) {
        it->second.viewRect = ns::Rect(x, y, width, height);
        redraw(it->second);
    }
}

void SimShareAPI::SetShareVisibleRect(void* view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags)
{
    site_.record(68, "SetShareVisibleRect", {pointerValue(view), x, y, width, height, flags});
    if (const auto it = renders_.find(view); it != renders_.end()) {
        // The rectangle is kept in the entry, so it also applies when the view later subscribes to
        // another source; flags are recorded only.
        it->second.visibleRect = ns::Rect(x, y, width, height);
        redraw(it->second);
    }
}

void SimShareAPI::SetShareViewMode(void* view, int32_t mode, int32_t mode2)
{
    site_.record(69, "SetShareViewMode", {pointerValue(view), mode, mode2});
    if (const auto it = renders_.find(view); it != renders_.end()) {
        it->second.mode = mode;
        it->second.mode2 = mode2;
        redraw(it->second);
    }
}

// --- The renderer ---------------------------------------------------------------------------

const SimShareRender* SimShareAPI::render(const void* view) const
{
    // The pointer refers into renders_ and is valid until DestroyShareRender erases the entry; a
    // view that never subscribed gives null.
    const auto it = renders_.find(view);
    return it == renders_.end() ? nullptr : &it->second;
}

uint32_t SimShareAPI::shownUser(uint32_t sourceId) const
{
    // In single stream mode id 1 stands for whoever has shared longest. With users 16 and 32
    // sharing, 1 gives 16, 32 gives 32 and 48 gives 0. Outside that mode, 1 is looked up like any
    // other id.
    if (sourceId == 1 && singleStream_ != 0)
        return order_.empty() ? 0 : order_.front();
    return source(sourceId) ? sourceId : 0;
}

std::vector<void*> SimShareAPI::viewsShowing(uint32_t userId) const
{
    // Returns a copy of the list, so sendCommand can walk it while the views' handlers add or
    // remove renders.
    std::vector<void*> views;
    for (const auto& [view, render] : renders_) {
        if (render.sourceId != 0 && !render.view.expired() && shownUser(render.sourceId) == userId)
            views.push_back(const_cast<void*>(view));
    }
    return views;
}

// Works out the whole picture anew from the model each time. If the view is unsubscribed or its
// source has gone, the drawing gets an empty name and size 0 by 0.
void SimShareAPI::redraw(SimShareRender& render)
{
    if (!render.drawing)
        return;
    const uint32_t user = render.sourceId != 0 ? shownUser(render.sourceId) : 0;
    const SimShareSource* shared = user != 0 ? source(user) : nullptr;
    SimConfUser* person = user != 0 ? site_.core().confApp().user(user) : nullptr;
    // The size counts as 0 until contentChanged has marked the first content. Unpacking reverses
    // the packing there: 70780800 gives 1920 from the low 16 bits and 1080 from the high ones.
    const uint32_t size = shared && shared->contentStatus != 0 ? shared->contentSize : 0;
    render.drawing->setShare(person ? person->get(19).toString() : std::string(), size & 0xFFFF, size >> 16);
    render.drawing->setMode(render.mode);
    render.drawing->setVisibleRect(render.visibleRect);
    render.drawing->setFactor(render.factor);
}

std::vector<ns::Array> SimShareAPI::sendCommand(uint32_t userId, const ns::Array& command)
{
    std::vector<ns::Array> answers;
    for (void* view : viewsShowing(userId)) {
        auto target = ns::protect(static_cast<ns::View*>(view));
        // Each view gets its own mutable copy of the command and answers by changing it in place,
        // so one view's answer doesn't reach the next.
        auto items = ns::make<ns::MutableArray>(command);
        target->perform("receiveCommand:", ns::Value(items));
        const ns::Array& answer = items->items();
        // Command 2 comes back with the factor appended.
        if (!command.empty() && command[0].toInt64() == 2 && answer.size() == 2 && answer[1].toDouble() > 0) {
            // The render is looked up again because the view's handler may have destroyed it
            // during the call. An answer of {2, 1.5} sets the factor to 1.5; a missing, zero or
            // negative factor keeps the old one.
            if (const auto it = renders_.find(view); it != renders_.end()) {
                it->second.factor = answer[1].toDouble();
                redraw(it->second);
            }
        }
        // One answer per view reached, in the order of viewsShowing; a view that changed nothing
        // returns the command itself.
        answers.push_back(answer);
    }
    return answers;
}

void SimShareAPI::answerRetinaRequests()
{
    // Called on each subscription, but one observer is enough for the life of this object.
    if (retinaObserver_)
        return;
    // Asked to report retina support again, the renderer posts its backing
    // scale (-1 with retina rendering off).
    retinaObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        "KLUpdateRetinaSupportNotification", nullptr, [this, alive = std::weak_ptr<bool>(alive_)](const ns::Notification&) {
            const auto living = alive.lock();
            if (!living || !*living)
                return;
            double scale = -1;
            // Read at the time of the request, so a change of retina_ or of the main screen shows
            // in the next post. Without a main screen the scale is 1.0.
            if (retina_) {
                auto screen = ns::Screen::mainScreen();
                scale = screen ? screen->backingScaleFactor() : 1.0;
            }
            auto number = ns::Number::numberWithValue(ns::Value(scale));
            ns::NotificationCenter::defaultCenter().postNotificationName("KLCASViewResetReitaSupport", number.get());
        });
}

void SimShareAPI::SyncRemoteControlFocus(void* view, int32_t focused)
{
    site_.record(70, "SyncRemoteControlFocus", {pointerValue(view), focused});
}

int SimShareAPI::SendRemoteControlEvent(void* view, int32_t kind, void* event, int32_t flags)
{
    // The caller must pass an ns::Event or null, as the cast doesn't check. Null is recorded with
    // an empty description.
    const auto* made = static_cast<const ns::Event*>(event);
    return site_.answerInt(71, "SendRemoteControlEvent",
                           {pointerValue(view), kind, pointerValue(event), flags,
                            made ? made->description() : std::string()},
                           1);
}

// Value 67 of a user holds the computer sound state, which IsSendingComputerAudio and
// IsReceivingComputerAudio read. Returns false only for an unknown user.
bool SimShareAPI::computerSoundChanged(uint32_t userId, bool sharing)
{
    SimRnxConfMgrAPI& conf = site_.core().confApp();
    SimConfUser* user = conf.user(userId);
    if (!user)
        return false;
    // An unchanged state sends no report, so stopping sound that was never started stays silent.
    if (user->get(67).toBool() == sharing)
        return true;
    user->set(67, sharing ? 1 : 0);
    if (!sink_)
        return true;
    // My own sound is reported with the send events, which carry no id; another user's with the
    // view events, which do.
    const bool mine = userId == conf.myUserId();
    if (mine && sharing)
        sink_->OnStartSendPureComputerAudio();
    else if (mine)
        sink_->OnStopSendPureComputerAudio();
    else if (sharing)
        sink_->OnStartViewPureComputerAudio(userId);
    else
        sink_->OnStopViewPureComputerAudio(userId);
    return true;
}

int SimShareAPI::StartComputerAudioShare()
{
    const int result = site_.answerInt(72, "StartComputerAudioShare", {}, 1);
    const uint32_t me = site_.core().confApp().myUserId();
    // The state changes on a later pass, so IsSendingComputerAudio still gives the old value right
    // after this returns. With my id at 0 the result is returned but nothing follows.
    if (result != 0 && me != 0) {
        std::weak_ptr<bool> alive = alive_;
        ns::RunLoop::main().async([this, alive, me] {
            if (!alive.expired())
                computerSoundChanged(me, true);
        });
    }
    return result;
}

int SimShareAPI::StopComputerAudioShare()
{
    const int result = site_.answerInt(73, "StopComputerAudioShare", {}, 1);
    const uint32_t me = site_.core().confApp().myUserId();
    if (result != 0 && me != 0) {
        std::weak_ptr<bool> alive = alive_;
        ns::RunLoop::main().async([this, alive, me] {
            if (!alive.expired())
                computerSoundChanged(me, false);
        });
    }
    return result;
}

int SimShareAPI::RequestStopComputerAudioShare(uint32_t userId)
{
    // Only answers: the user's sound state stays until computerSoundChanged is called for them.
    return site_.answerInt(74, "RequestStopComputerAudioShare", {userId}, 1);
}

// --- Annotation rights and remote control ------------------------------------------------

void SimShareAPI::SetAttendeeAnnotateLock(int32_t locked)
{
    site_.record(50, "SetAttendeeAnnotateLock", {locked});
    annotateLocked_ = locked;
}

int SimShareAPI::IsAttendeeAnnotateLocked()
{
    return site_.answerInt(51, "IsAttendeeAnnotateLocked", {}, annotateLocked_);
}

void SimShareAPI::SetShowAnnotatorName(int32_t show)
{
    site_.record(52, "SetShowAnnotatorName", {show});
    showAnnotatorName_ = show;
}

int SimShareAPI::IsShowAnnotatorName()
{
    return site_.answerInt(53, "IsShowAnnotatorName", {}, showAnnotatorName_);
}

int SimShareAPI::IsRemoteController(uint32_t userId)
{
    // Not derived from the model: the answer is 0 unless a test sets one. The sources' control
    // state is read by slots 114 to 116 below.
    return site_.answerInt(106, "IsRemoteController", {userId}, 0);
}

void SimShareAPI::AssignRemoteControlPrivilege(uint32_t sourceUserId, uint32_t userId, int32_t allow)
{
    site_.record(112, "AssignRemoteControlPrivilege", {sourceUserId, userId, allow});
    const SimShareSource* shared = source(sourceUserId);
    const uint32_t me = site_.core().confApp().myUserId();
    if (allow == 0 && shared && userId == me && shared->controller == me)
        remoteControlLater(sourceUserId, RemoteControlStep::Release);
}

void SimShareAPI::GrabRemoteControl(uint32_t sourceUserId, uint32_t userId, int32_t grab)
{
    site_.record(113, "GrabRemoteControl", {sourceUserId, userId, grab});
    const SimShareSource* shared = source(sourceUserId);
    const uint32_t me = site_.core().confApp().myUserId();
    // Control can be taken only with the privilege already in my hands and while the source isn't
    // being controlled; otherwise the request is just recorded.
    if (grab != 0 && shared && userId == me && shared->controller == me && shared->controlled == 0)
        remoteControlLater(sourceUserId, RemoteControlStep::Control);
}

void SimShareAPI::remoteControlLater(uint32_t sourceUserId, RemoteControlStep step)
{
    std::weak_ptr<bool> alive = alive_;
    // Carries the user id rather than a source pointer, because the source may have been erased by
    // the time this runs; remoteControlChanged looks it up again.
    ns::RunLoop::main().async([this, alive, sourceUserId, step] {
        if (!alive.expired())
            remoteControlChanged(sourceUserId, step);
    });
}

bool SimShareAPI::remoteControlChanged(uint32_t sourceUserId, RemoteControlStep step)
{
    SimShareSource* shared = source(sourceUserId);
    if (!shared)
        return false;
    const uint32_t me = site_.core().confApp().myUserId();
    // From here on this name hides the source() lookup. The events take the id as a signed number.
    const int32_t source = int32_t(sourceUserId);
    // Each row is read from the sink at the time it is fired: a handler may
    // take the sink away.
    const auto report = [this](const std::function<void(IRnxShareEventSink&)>& row) {
        if (sink_)
            row(*sink_);
    };
    if (step == RemoteControlStep::Release) {
        // Leaving runs in the reverse order of entering: control ends first, then the privilege.
        // Each field is changed before its reports, so a handler that asks sees the new state. If
        // someone else holds the privilege, nothing changes.
        if (shared->controlled != 0 && shared->controller == me) {
            shared->controlled = 0;
            report([source](IRnxShareEventSink& s) { s.OnRemoteControllingStatusChanged(source, 0); });
            report([source](IRnxShareEventSink& s) { s.OnLeaveRemoteControllingStatus(source); });
        }
        if (shared->controller == me) {
            shared->controller = 0;
            report([source](IRnxShareEventSink& s) { s.OnRemoteControlPrivilegeChanged(source, 0); });
            report([source](IRnxShareEventSink& s) { s.OnLostRemoteControlPrivilege(source); });
        }
        return true;
    }
    if (shared->controller != me) {
        // The privilege passes to me from whoever held it.
        shared->controller = me;
        // The previous holder's control ends with their privilege. A Control step from there
        // therefore goes on below and sends four reports: privilege changed, privilege got, status
        // changed and control entered.
        shared->controlled = 0;
        report([source, me](IRnxShareEventSink& s) { s.OnRemoteControlPrivilegeChanged(source, int32_t(me)); });
        report([source](IRnxShareEventSink& s) { s.OnGotRemoteControlPrivilege(source); });
    }
    if (step == RemoteControlStep::Control && shared->controlled == 0) {
        shared->controlled = 1;
        report([source, me](IRnxShareEventSink& s) { s.OnRemoteControllingStatusChanged(source, int32_t(me)); });
        report([source](IRnxShareEventSink& s) { s.OnEnterRemoteControllingStatus(source); });
    }
    return true;
}

int SimShareAPI::HasRemoteControlPrivilege(uint32_t sourceUserId, uint32_t userId)
{
    const SimShareSource* shared = source(sourceUserId);
    // A controller of 0 means nobody, so user 0 is ruled out first; otherwise it would seem to
    // hold the privilege of each uncontrolled source.
    const bool holds = shared && userId != 0 && shared->controller == userId;
    return site_.answerInt(114, "HasRemoteControlPrivilege", {sourceUserId, userId}, holds ? 1 : 0);
}

int SimShareAPI::IsSomeoneControlling(uint32_t sourceUserId)
{
    const SimShareSource* shared = source(sourceUserId);
    // Holding the privilege isn't enough: with a controller set but controlled still 0, the answer
    // is 0.
    const bool controlled = shared && shared->controlled != 0 && shared->controller != 0;
    return site_.answerInt(115, "IsSomeoneControlling", {sourceUserId}, controlled ? 1 : 0);
}

int SimShareAPI::IsRemoteControlling(uint32_t sourceUserId, uint32_t userId)
{
    const SimShareSource* shared = source(sourceUserId);
    // Narrower than HasRemoteControlPrivilege: the user must hold the privilege and be using it.
    const bool controls = shared && shared->controlled != 0 && shared->controller == userId;
    return site_.answerInt(116, "IsRemoteControlling", {sourceUserId, userId}, controls ? 1 : 0);
}

int SimShareAPI::IsSendingComputerAudio()
{
    SimRnxConfMgrAPI& conf = site_.core().confApp();
    // An id of 0 skips the lookup, so without a user of my own the model answers 0.
    const SimConfUser* me = conf.myUserId() != 0 ? conf.user(conf.myUserId()) : nullptr;
    return site_.answerInt(122, "IsSendingComputerAudio", {}, me && me->get(67).toBool() ? 1 : 0);
}

int SimShareAPI::IsReceivingComputerAudio()
{
    SimRnxConfMgrAPI& conf = site_.core().confApp();
    bool receiving = false;
    // My own sound is left out, so sharing it doesn't count as receiving; one other user with
    // value 67 set is enough.
    for (const auto& user : conf.users())
        receiving = receiving || (user->userId() != conf.myUserId() && user->get(67).toBool());
    return site_.answerInt(123, "IsReceivingComputerAudio", {}, receiving ? 1 : 0);
}

} // namespace simcore
