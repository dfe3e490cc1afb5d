/*
 * Hides the line through a delayed call keyed by kHideFlash, which a new flash or stopFlash
 * cancels.
 */
#include "KCommonUI/KLFlashNotificationTextField.h"

#include "ns/Perform.h"

namespace {

constexpr char kHideFlash[] = "hideFlash";

} // namespace

KLFlashNotificationTextField::KLFlashNotificationTextField(ns::Rect frame) : ns::TextField(frame) {}

KLFlashNotificationTextField::~KLFlashNotificationTextField()
{
    // The pending call captures a bare this, so it must not outlive the field.
    ns::cancelPerforms(this);
}

void KLFlashNotificationTextField::flash()
{
    ns::cancelPerforms(this, kHideFlash);
    setHidden(false);
    ns::perform(this, kHideFlash, displayTime_, [this] { setHidden(true); });
}

void KLFlashNotificationTextField::stopFlash()
{
    ns::cancelPerforms(this, kHideFlash);
    setHidden(true);
}
