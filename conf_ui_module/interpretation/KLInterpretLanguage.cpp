/*
 * Builds language objects from an id, taking the name and flag from the shared lookup table
 * whenever the id is set.
 */
#include "interpretation/KLInterpretLanguage.h"

#include "KCommonUI/KLInterpretLanguageNames.h"
#include "core/IRnxInterpretationMgr.h"
#include "ns/Image.h"

#include <utility>

ns::Ref<KLInterpretLanguage> KLInterpretLanguage::interpretLanguage(uint32_t language)
{
    auto made = ns::make<KLInterpretLanguage>();
    made->setLanguage(language);
    return made;
}

KLInterpretLanguage::KLInterpretLanguage() : language_(kRnxInterpretLanguageNone) {}

KLInterpretLanguage::~KLInterpretLanguage() = default;

void KLInterpretLanguage::setLanguage(uint32_t language)
{
    language_ = language;
    // Cleared first, so an id that the lookup does not know cannot keep the previous language's
    // name or flag.
    name_.reset();
    icon_.reset();
    std::string name;
    if (KLInterpretLanguageNames::lookUp(language, &name, &icon_))
        name_ = std::move(name);
}
