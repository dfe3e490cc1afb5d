/*
 * Copies stored values into three check boxes made once in the constructor. Two boxes follow
 * policies 25 and 32; the third follows a settings item read through KXPTUtilHelper. Each update
 * method reads its source afresh, so no value is cached between calls. The start-video update may
 * also write policy 25 without touching that policy's box, which shows the change only after its
 * own update has run.
 */
#include "settings/KLSettingGeneralViewController.h"

#include "utility/KXPTUtilHelper.h"

#include "ns/Button.h"
#include "ns/ButtonCell.h"
#include "rnx/Policy.h"

#include <cstdint>

namespace {

constexpr char kKeloEnterMaxWndWhenViewShare[] = "KeloEnterMaxWndWhenViewShare";
constexpr char kKeloDualMonitor[] = "KeloDualMonitor";
constexpr char kKeloEnterFullscreenWhenDualMonitorSetted[] = "KeloEnterFullscreenWhenDualMonitorSetted";

ns::Ref<ns::Button> generalCheckBox()
{
    auto box = ns::make<ns::Button>();
    box->setButtonType(ns::ButtonType::Switch);
    return box;
}

// The policy's value and lock; off and unlocked when unknown.
bool generalPolicy(int id, bool* locked)
{
    int32_t value = 0;
    bool isLocked = false;
    Rnx::QueryBooleanPolicyValueFromMemory(id, value, &isLocked);
    if (locked)
        *locked = isLocked;
    return value != 0;
}

} // namespace

KLSettingGeneralViewController::KLSettingGeneralViewController()
    : fullscreenWhenViewShare_(generalCheckBox()),
      maxWindowWhenViewShare_(generalCheckBox()),
      fullscreenWhenStartVideo_(generalCheckBox())
{
}

KLSettingGeneralViewController::~KLSettingGeneralViewController() = default;

void KLSettingGeneralViewController::updateAutoEnterFullscreenWhenViewShareCheckBox()
{
    bool locked = false;
    const bool on = generalPolicy(kPolicyFullscreenWhenViewShare, &locked);
    fullscreenWhenViewShare_->setState(on ? 1 : 0);
    fullscreenWhenViewShare_->setEnabled(!locked);
}

void KLSettingGeneralViewController::updateAutoEnterMaxWindowWhenViewShareCheckBox()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    maxWindowWhenViewShare_->setEnabled(true);
    // Without a helper the option counts as off.
    maxWindowWhenViewShare_->setState(util && util->getSettingsItemValueForKey(kKeloEnterMaxWndWhenViewShare) ? 1 : 0);
}

void KLSettingGeneralViewController::updateAutoEnterFullOrMaxWndWhenViewShareCheckBoxStatus()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    bool locked = false;
    // Policy 25 is tested first, so when both options are stored as on, full screen stays and the
    // maximise item is written back as false.
    if (generalPolicy(kPolicyFullscreenWhenViewShare, &locked)) {
        maxWindowWhenViewShare_->setState(0);
        // A locked policy 25 also greys out this box, since choosing it would mean turning full
        // screen off. The box's own update enables it unconditionally, so this method has to run
        // after that one for the lock to show.
        maxWindowWhenViewShare_->setEnabled(!locked);
        if (util)
            util->setSettingsItemBoolValueForKey(kKeloEnterMaxWndWhenViewShare, false);
        return;
    }
    // Reached only while policy 25 reads as off; the box and the user setting are cleared so that
    // both agree with that.
    if (util && util->getSettingsItemValueForKey(kKeloEnterMaxWndWhenViewShare)) {
        fullscreenWhenViewShare_->setState(0);
        Rnx::UpdateUserSettingAsBoolean(kPolicyFullscreenWhenViewShare, false, 1, nullptr);
    }
}

void KLSettingGeneralViewController::updateAutoEnterFullscreenWhenStartVideoCheckBox()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // Runs once: the marker item is set only in here, so a user who later turns the options off
    // keeps them off. With dual monitors off the marker stays unset, and the step waits for a
    // later call.
    if (util && util->getSettingsItemValueForKey(kKeloDualMonitor) &&
        !util->getSettingsItemValueForKey(kKeloEnterFullscreenWhenDualMonitorSetted)) {
        Rnx::UpdateUserSettingAsBoolean(kPolicyFullscreenWhenStartVideo, true, 1, nullptr);
        Rnx::UpdateUserSettingAsBoolean(kPolicyFullscreenWhenViewShare, true, 1, nullptr);
        util->setSettingsItemBoolValueForKey(kKeloEnterFullscreenWhenDualMonitorSetted, true);
    }
    // Read after the writes above, so the box shows their result within the same call.
    bool locked = false;
    const bool on = generalPolicy(kPolicyFullscreenWhenStartVideo, &locked);
    fullscreenWhenStartVideo_->setState(on ? 1 : 0);
    fullscreenWhenStartVideo_->setEnabled(!locked);
}
