/*
 * Looks up the Home background path through the user profile, giving an empty path without a
 * profile, and reports selections to a weakly held delegate.
 */
#include "settings/KLVBImagePicker.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"

std::string KLVBImagePicker::effectiveVBImagePathForHome()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    return profile ? profile->homeBackgroundPath() : std::string();
}

void KLVBImagePicker::selectItem(ns::Ref<KLVBImagePickerItem> item)
{
    // The delegate may release the picker's last reference during the callback.
    auto protect = ns::protect(this);
    selectedItem_ = std::move(item);
    if (KLVBImagePickerDelegate* delegate = delegate_.get())
        delegate->imagePickerSelectionChanged();
}
