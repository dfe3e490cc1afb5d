#pragma once
// KLScheduleInterpreteLanguage: the languages an interpreter of a scheduled
// meeting may work in, by the number the core meeting item uses: 0 English,
// 1 Chinese, 2 Japanese, 3 German, 4 French, 5 Russian, 6 Portuguese,
// 7 Spanish, 8 Korean (−1 means no language). Stateless.

#include "KCommonUI/KLInterpretLanguageNames.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

class KLScheduleInterpreteLanguage {
public:
    static constexpr int32_t kLanguageCount = int32_t(KLInterpretLanguageNames::kCount);

    // For 0 to 8: true, with the localised name and the icon handed back
    // through the pointers given; any other number: false, nothing handed back.
    static bool languageName(std::string* name, ns::Ref<ns::Image>* icon, int32_t type);
};
