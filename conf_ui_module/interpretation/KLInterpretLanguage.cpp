#include "interpretation/KLInterpretLanguage.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxInterpretationMgr.h"
#include "ns/Image.h"

#include <array>

namespace {

struct KLInterpretLanguageEntry {
    const char* nameKey;
    const char* imageName;
};

// By language id.
constexpr std::array<KLInterpretLanguageEntry, 9> kKLInterpretLanguages{{
    {"LN_Interpretation_Language_English_73504", "Interpretation_Language_English"},
    {"LN_Interpretation_Language_Chinese_73504", "Interpretation_Language_Chinese"},
    {"LN_Interpretation_Language_Japanese_73504", "Interpretation_Language_Japanese"},
    {"LN_Interpretation_Language_German_73504", "Interpretation_Language_German"},
    {"LN_Interpretation_Language_French_73504", "Interpretation_Language_French"},
    {"LN_Interpretation_Language_Russian_73504", "Interpretation_Language_Russian"},
    {"LN_Interpretation_Language_Portuguese_73504", "Interpretation_Language_Portuguese"},
    {"LN_Interpretation_Language_Spanish_73504", "Interpretation_Language_Spanish"},
    {"LN_Interpretation_Language_Korean_73504", "Interpretation_Language_Korean"},
}};

} // namespace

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
    name_.reset();
    icon_.reset();
    if (language >= kKLInterpretLanguages.size())
        return;
    const KLInterpretLanguageEntry& entry = kKLInterpretLanguages[language];
    name_ = KXBundleHelper::localizedString(entry.nameKey);
    icon_ = KXBundleHelper::getImageByName(entry.imageName);
}
