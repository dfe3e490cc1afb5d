#pragma once
// A number that moves whenever the installed font faces change (a face
// registered or removed, the registry reset) or the emoji face's missing
// code points do: what a caller worked out from the faces' answers stays
// true while the stamp stands. Kept apart from Font.h, which nearly every
// unit includes, for the few callers that keep such answers.

#include <cstdint>

namespace ns {

uint64_t fontFacesStamp();

} // namespace ns
