#include "Audio/KLAudioMgr.h"

void KLAudioMgr::onPTSIPStatusChanged() {}

void KLAudioMgr::lowSpeakerVolumeDetected() {}
