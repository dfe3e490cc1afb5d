/*
 * Hands an image lookup by name straight to KXBundleHelper, with no cache or fallback name of its
 * own.
 */
#include "frame/entry/KXConfImageHelper.h"

#include "KCommonUI/KXBundleHelper.h"

ns::Ref<ns::Image> KXConfImageHelper::getConfImage(const std::string& name)
{
    return KXBundleHelper::getImageByName(name);
}
