#pragma once
// KLVBImagePicker: the picture picker of the virtual background page. It
// keeps the picture the user selected (selectedItem: the picture and the
// file it came from, when it came from one) and tells its delegate after
// each selection; its open panel is hosted by the window the delegate
// names. Whoever shows a picker owns it; the delegate is weak.
//
// Least form: selections arrive through selectItem; the grid of pictures
// and the add-picture button of the virtual background page come with the
// settings pages.

#include "ns/Delegate.h"
#include "ns/Object.h"

#include <string>

namespace ns {
class Image;
class Window;
} // namespace ns

// One picture of the picker.
class KLVBImagePickerItem : public ns::Object {
public:
    ns::Ref<ns::Image> icon;
    // The file the picture was read from; empty for a built-in picture.
    std::string path;
};

class KLVBImagePickerDelegate {
public:
    virtual ~KLVBImagePickerDelegate() = default;
    virtual void imagePickerSelectionChanged() {}
    // The window hosting the picker's open panel; null: none.
    virtual ns::Window* openpanelHostWindow() { return nullptr; }
};

class KLVBImagePicker : public ns::Object {
public:
    // The Home background path of the signed-in user; empty when there is none.
    static std::string effectiveVBImagePathForHome();

    KLVBImagePickerItem* selectedItem() const { return selectedItem_.get(); }
    // The user selected a picture: it becomes the selected item and the
    // delegate hears of it.
    void selectItem(ns::Ref<KLVBImagePickerItem> item);

    KLVBImagePickerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLVBImagePickerDelegate* delegate) { delegate_.set(delegate); }

private:
    ns::Ref<KLVBImagePickerItem> selectedItem_;
    ns::WeakDelegate<KLVBImagePickerDelegate> delegate_;
};
