#pragma once
// KLPMINumberFormatter: the formatter of the personal meeting ID field; it
// behaves exactly as the meeting-number formatter (digits only, at most
// 11, grouped with hyphens).

#include "home/KXMeetingNumberFormatter.h"

class KLPMINumberFormatter : public KXMeetingNumberFormatter {};
