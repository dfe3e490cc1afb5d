#pragma once
// The simulated meeting core's audio events, as scenarios and tests fire
// them: each changes the audio model (SimAudioAPI, the participants' audio
// records) and then tells the meeting module what a real core tells it;
// "audio-set" alone changes the model silently. Defined beside the model
// in SimAudioAPI.cpp.
//
//   audio-join USER computer|phone|none
//                            the participant joins computer audio, joins
//                            by phone or leaves audio (user event 21)
//   audio-mute USER on|off   his microphone is muted or unmuted (the audio
//                            list, type 9)
//   audio-muted-by ACTION    somebody else changed my mute state: 5 the
//                            host muted me, 6 the host muted all, 7 the
//                            host unmuted me, 8 the host unmuted all (the
//                            audio list with that action; 5 to 8 change my
//                            muted flag, other actions only reach the module)
//   audio-set FIELD=VALUE... sets the audio model's fields (mute-all=1,
//                            mic-status=4, speaker-status=3:USB_Headset ...);
//                            tells nothing
//                            (also the telephone side's: callin=, callout=,
//                            tollfree=, default-country=, tsp=,
//                            callout-start=, hangup=, callme-history=)
//   audio-callout STATUS     the call to my phone reaches that status
//                            (conference status event 106)

#include <string>
#include <vector>

namespace simcore {

class SimCore;

void installAudioEvents(SimCore& core);
std::vector<std::string> audioEventUsage();

} // namespace simcore
