/*
 * Makes the two simple row values, message only or indicator only; for both, set the other
 * property on the result.
 */
#include "main_window/widgets/KLTableViewUtilInfo.h"

ns::Ref<KLTableViewUtilInfo> KLTableViewUtilInfo::utilWithTitle(std::string title)
{
    auto info = ns::make<KLTableViewUtilInfo>();
    info->setTitle(std::move(title));
    return info;
}

ns::Ref<KLTableViewUtilInfo> KLTableViewUtilInfo::utilWithAnimation()
{
    auto info = ns::make<KLTableViewUtilInfo>();
    info->setShowAnimation(true);
    return info;
}
