/*
 * Keeps a ring going by polling: startRinging plays the sound and notes the time, onAudioChanged
 * only marks that a sound ended, and the timer's next tick replays it or gives up. The flags, the
 * handle and the start time are the state these steps share. Call init first, since without the
 * timer the sound plays once and is not repeated.
 */
#include "frame/KXPTAudioRingHelper.h"

#include "frame/CCVPTUI.h"
#include "frame/KLPTUIMgr.h"
#include "settings/KLSettingMgr.h"

#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Timer.h"
#include "ns/Window.h"

KXPTAudioRingHelper::~KXPTAudioRingHelper()
{
    cleanUp();
}

void KXPTAudioRingHelper::init()
{
    initTimer();
    reset();
}

void KXPTAudioRingHelper::initTimer()
{
    // The callback uses this object directly, so the timer must be invalidated before the object
    // goes; the destructor does that through cleanUp.
    timer_ = ns::Timer::scheduledTimer(kCheckInterval, true, this, [this](ns::Timer&) { onTimer(); });
}

IRnxConfMgrAPI* KXPTAudioRingHelper::getConfAPI()
{
    CCVPTUI* sink = GetCVPTUI();
    return sink ? sink->GetConfMgrAPI() : nullptr;
}

IRnxAudioAPI* KXPTAudioRingHelper::getAudioAPI()
{
    IRnxConfMgrAPI* conf = getConfAPI();
    return conf ? conf->GetAudioAPI() : nullptr;
}

void KXPTAudioRingHelper::startRinging()
{
    ringing();
    ringingStartingTime_ = ns::Date::now();
}

void KXPTAudioRingHelper::ringing()
{
    IRnxAudioAPI* audio = getAudioAPI();
    if (!audio)
        return;
    isRingingStarted_ = true;
    needRepeatPlaying_ = false;
    if (ringHandle_ != kNoRingHandle)
        audio->StopPlaySound(ringHandle_);
    audio->PlaySound(Rnx::CStringT<char>(""), &ringHandle_, kIncomingCallSoundKind);
}

void KXPTAudioRingHelper::stopRinging()
{
    stop(true);
}

void KXPTAudioRingHelper::stopRingWithoutClean()
{
    stop(false);
}

void KXPTAudioRingHelper::stop(bool cleanSettings)
{
    IRnxAudioAPI* audio = getAudioAPI();
    if (!audio)
        return;
    // The device cleanup needs a held handle, a stopRinging call and a settings window that is not
    // on screen; otherwise the selection is left alone.
    if (ringHandle_ != kNoRingHandle) {
        audio->StopPlaySound(ringHandle_);
        KLPTUIMgr* ui = cleanSettings ? KLPTUIMgr::UIMgr() : nullptr;
        if (KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr) {
            const bool visible = settings->isWindowLoaded() && settings->window()->isVisible();
            if (!visible)
                settings->cleanupSelectedAudioDevice();
        }
    }
    ringHandle_ = kNoRingHandle;
    isRingingStarted_ = false;
    needRepeatPlaying_ = false;
    ringingStartingTime_.reset();
}

void KXPTAudioRingHelper::onAudioChanged(int32_t status, int32_t)
{
    if (status == 1)
        needRepeatPlaying_ = true;
}

void KXPTAudioRingHelper::onTimer()
{
    // Example: a sound ending 10 s after startRinging is replayed within about 0.2 s, while one
    // ending at 61 s resets the state; replays leave the start time alone.
    if (!isRingingStarted_ || !needRepeatPlaying_ || !ringingStartingTime_)
        return;
    // The sound that just ended needs no stop: past the limit, only forget it.
    if (ns::Date::now().timeIntervalSinceDate(*ringingStartingTime_) > kMaxRingSeconds) {
        reset();
        return;
    }
    needRepeatPlaying_ = false;
    ringing();
}

void KXPTAudioRingHelper::reset()
{
    isRingingStarted_ = false;
    needRepeatPlaying_ = false;
    ringingStartingTime_.reset();
    ringHandle_ = kNoRingHandle;
}

void KXPTAudioRingHelper::cleanUp()
{
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    ringingStartingTime_.reset();
    reset();
}
