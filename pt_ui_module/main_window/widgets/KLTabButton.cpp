/*
 * Overrides the badge setter with an empty body, so the text is discarded.
 */
#include "main_window/widgets/KLTabButton.h"

KLTabButton::KLTabButton(ns::Rect frame) : KLButton(frame)
{
}

void KLTabButton::setBadgeString(const std::string&) {}
