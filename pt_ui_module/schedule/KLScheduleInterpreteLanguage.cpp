/*
 * Passes a language number and both result pointers straight to the shared name look-up.
 */
#include "schedule/KLScheduleInterpreteLanguage.h"

#include "KCommonUI/KLInterpretLanguageNames.h"

#include "ns/Image.h"

bool KLScheduleInterpreteLanguage::languageName(std::string* name, ns::Ref<ns::Image>* icon, int32_t type)
{
    return KLInterpretLanguageNames::lookUp(type, name, icon);
}
