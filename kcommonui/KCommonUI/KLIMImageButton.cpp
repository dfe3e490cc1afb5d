/*
 * Sets the button up to show an image without title or border.
 */
#include "KCommonUI/KLIMImageButton.h"

KLIMImageButton::KLIMImageButton(ns::Rect frame) : KLButton(frame)
{
    setTitle("");
    setBordered(false);
    setImagePosition(ns::CellImagePosition::ImageOnly);
}
