#pragma once
// KLVideoPreviewView: the video item the pre-join window previews my camera
// in. It is a plain video view item; its own class lets the window's views
// be told apart.

#include "video/KXConfVideoViewItem.h"

class KLVideoPreviewView : public KXConfVideoViewItem {
public:
    using KXConfVideoViewItem::KXConfVideoViewItem;
};
