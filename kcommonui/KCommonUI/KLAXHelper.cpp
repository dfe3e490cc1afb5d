#include "KCommonUI/KLAXHelper.h"

#include <atomic>

namespace {

std::atomic<bool> g_voiceOverRunning{false};

} // namespace

bool KLAXHelper::isVoiceOverOn()
{
    return g_voiceOverRunning.load();
}

void KLAXHelper::setVoiceOverOn(bool on)
{
    g_voiceOverRunning.store(on);
}
