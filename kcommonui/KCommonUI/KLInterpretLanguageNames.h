#pragma once
// KLInterpretLanguageNames: the languages an interpreter may work in, by the
// number the core uses: 0 English, 1 Chinese, 2 Japanese, 3 German,
// 4 French, 5 Russian, 6 Portuguese, 7 Spanish, 8 Korean. Both the schedule
// sheet and the meeting's interpretation read this one table.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

namespace KLInterpretLanguageNames {

constexpr int64_t kCount = 9;

// For 0 to 8: true, with the localised name and the flag image handed back
// through the pointers given; any other number: false, nothing handed back.
bool lookUp(int64_t language, std::string* name, ns::Ref<ns::Image>* icon);

} // namespace KLInterpretLanguageNames
