/*
 * Applies the fixed colour style and corner radius at construction.
 */
#include "KCommonUI/KLAnotherChatButton.h"

KLAnotherChatButton::KLAnotherChatButton(ns::Rect frame) : KLButton(frame)
{
    setColorStyle(kColorStyle);
    setCornerRadius(kCornerRadius);
}
