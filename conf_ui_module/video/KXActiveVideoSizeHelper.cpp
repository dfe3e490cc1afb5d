/*
 * Turns bandwidth flags into a prompt text and a normal or small mode for the sink.
 * updateVideoFrame drives it: the check writes the prompt as a side effect, then the sink is told
 * to redraw, and last it hears of a mode that differs from isSmallVideo_. Without a sink the check
 * answers false, so initWithSink has to come first.
 */
#include "video/KXActiveVideoSizeHelper.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"
#include "video/KXActiveVideoSizeSinkProtocol.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"

namespace {

constexpr const char* kSizeHelperYour = "Your";
constexpr const char* kSizeHelperPossessive = "'s";
// The subject replaces the placeholder: untranslated, this reads "Your network bandwidth is low."
// or, for a screen name Guest, "Guest's network bandwidth is low."
constexpr const char* kSizeHelperLowBandwidth = "%@ network bandwidth is low.";

std::string sizeHelperText(const char* key)
{
    return KXBundleHelper::localizedString(key, key);
}

} // namespace

KXActiveVideoSizeHelper::~KXActiveVideoSizeHelper()
{
    // Repeated here for an owner that did not call cleanup, since the observer's handler captures
    // this.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KXActiveVideoSizeHelper::initWithSink(KXActiveVideoSizeSinkProtocol* sink)
{
    sink_ = sink;
    isSmallVideo_ = false;
    ns::NotificationCenter::defaultCenter().addObserver(this, kNotiUserBWchanged, nullptr,
                                                        [this](const ns::Notification&) { updateVideoFrame(); });
}

void KXActiveVideoSizeHelper::cleanup()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    sink_ = nullptr;
    isSmallVideo_ = false;
}

void KXActiveVideoSizeHelper::updateVideoFrame()
{
    auto protect = ns::protect(this);
    // Must run before the sink is told to redraw, because it also writes the text the sink will
    // show.
    const bool low = isCurrentBandWidthLow();
    // A recovered bandwidth must not leave the last warning drawn.
    if (!low)
        promptString_.clear();
    // Told even when the mode stays the same: the prompt can change from my bandwidth to the
    // sender's while the video remains small.
    if (sink_)
        sink_->updatePromptString();
    if (isSmallVideo_ == low)
        return;
    // Stored before the sink is called, so an update made from within adjustVideoMode sees the new
    // mode and does not report it twice.
    isSmallVideo_ = low;
    if (sink_)
        sink_->adjustVideoMode(low);
}

bool KXActiveVideoSizeHelper::isCurrentBandWidthLow()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!api || !KLConfHelper::getVideoApi() || !me || !sink_)
        return false;
    const uint32_t shown = sink_->getDisplayingUserID();
    const uint32_t myId = me->GetUserID();
    // While my own video is displayed there is no warning, whatever the flags say.
    if (KXConfHelper::sharedConfHelper()->isSameUser(int(shown), int(myId)))
        return false;
    // My downlink is tested first, so when both sides are poor the prompt names me. A missing
    // status counts as good.
    const RnxUserVideoStatus* mine = me->GetVideoStatus();
    if (mine && mine->bwDownLinkOK == 0) {
        updatePromptString(myId);
        return true;
    }
    IRnxUser* sender = api->GetUserById(shown);
    const RnxUserVideoStatus* theirs = sender ? sender->GetVideoStatus() : nullptr;
    if (!theirs || theirs->bwUpLinkOK != 0)
        return false;
    updatePromptString(shown);
    return true;
}

// Each early return leaves the previous prompt in place. The caller still reports low bandwidth,
// so the video can turn small with an older or empty text when the user or the screen name is not
// available.
void KXActiveVideoSizeHelper::updatePromptString(uint32_t userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!api || !me)
        return;
    std::string subject;
    if (KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(me->GetUserID()))) {
        subject = sizeHelperText(kSizeHelperYour);
    } else {
        IRnxUser* user = api->GetUserById(userId);
        if (!user)
            return;
        const std::string name = user->GetScreenName().c_str();
        if (name.empty())
            return;
        subject = ns::str::formatv("%@%@", name, sizeHelperText(kSizeHelperPossessive));
    }
    promptString_ = ns::str::formatv(sizeHelperText(kSizeHelperLowBandwidth), subject);
}
