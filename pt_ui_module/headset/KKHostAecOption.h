#pragma once
// The headset host library's echo-cancellation advice: whether the core
// should cancel echo for a microphone and speaker pair. A conference device
// that is both (a speakerphone) cancels echo itself, so the advice is off
// when both names carry the same device of the library's table with the
// same model number.

#include <string>

void KKHost_GetRecommendAecOption(const std::string& firstName, const std::string& secondName, bool* option);
