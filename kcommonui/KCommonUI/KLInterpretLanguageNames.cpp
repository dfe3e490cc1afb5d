/*
 * Turns a language number into a localised name and an image by indexing a fixed table of resource
 * names. The strings and images are fetched at each call, so nothing is cached here.
 */
#include "KCommonUI/KLInterpretLanguageNames.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Image.h"

namespace {

struct KLInterpretLanguageNamesRow {
    const char* nameKey;
    const char* imageName;
};

// A row's position is its language number, so the order must not change: index 3 is German. A new
// language goes at the end, together with a larger kCount.
constexpr KLInterpretLanguageNamesRow kKLInterpretLanguageNamesRows[KLInterpretLanguageNames::kCount] = {
    {"LN_Interpretation_Language_English_73504", "Interpretation_Language_English"},
    {"LN_Interpretation_Language_Chinese_73504", "Interpretation_Language_Chinese"},
    {"LN_Interpretation_Language_Japanese_73504", "Interpretation_Language_Japanese"},
    {"LN_Interpretation_Language_German_73504", "Interpretation_Language_German"},
    {"LN_Interpretation_Language_French_73504", "Interpretation_Language_French"},
    {"LN_Interpretation_Language_Russian_73504", "Interpretation_Language_Russian"},
    {"LN_Interpretation_Language_Portuguese_73504", "Interpretation_Language_Portuguese"},
    {"LN_Interpretation_Language_Spanish_73504", "Interpretation_Language_Spanish"},
    {"LN_Interpretation_Language_Korean_73504", "Interpretation_Language_Korean"},
};

} // namespace

bool KLInterpretLanguageNames::lookUp(int64_t language, std::string* name, ns::Ref<ns::Image>* icon)
{
    // Checked before indexing: 8 passes, while -1 and 9 return false and leave both outputs
    // untouched.
    if (language < 0 || language >= kCount)
        return false;
    const KLInterpretLanguageNamesRow& row = kKLInterpretLanguageNamesRows[language];
    // Either pointer may be null, and its lookup is then skipped.
    if (name)
        *name = KXBundleHelper::localizedString(row.nameKey);
    if (icon)
        *icon = KXBundleHelper::getImageByName(row.imageName);
    return true;
}
