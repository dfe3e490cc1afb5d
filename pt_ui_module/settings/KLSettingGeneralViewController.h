#pragma once
// KLSettingGeneralViewController: the settings window's general page, made
// by the settings manager on first use (its generalItem) and kept as long
// as the manager; main thread. It keeps the page's check boxes for entering
// full screen or a maximised window when viewing a share, and full screen
// when starting video, in step with the policies and settings behind them,
// and keeps the two share options exclusive.

#include "ns/Object.h"

namespace ns {
class Button;
}

class KLSettingGeneralViewController : public ns::Object {
public:
    // Policy ids of the user settings behind the check boxes.
    static constexpr int kPolicyFullscreenWhenViewShare = 25;
    static constexpr int kPolicyFullscreenWhenStartVideo = 32;

    KLSettingGeneralViewController();
    ~KLSettingGeneralViewController() override;

    // Full screen when viewing a share: from the user setting behind policy
    // 25, disabled while the policy locks it.
    void updateAutoEnterFullscreenWhenViewShareCheckBox();
    // Maximised window when viewing a share: enabled, from
    // "KeloEnterMaxWndWhenViewShare".
    void updateAutoEnterMaxWindowWhenViewShareCheckBox();
    // Keeps the two share options exclusive, full screen winning.
    void updateAutoEnterFullOrMaxWndWhenViewShareCheckBoxStatus();
    // Full screen when starting video from policy 32; with dual monitors in
    // use, the first time it also turns that option and full screen when
    // viewing a share on.
    void updateAutoEnterFullscreenWhenStartVideoCheckBox();

    ns::Button* fullscreenWhenViewShareCheckBox() const { return fullscreenWhenViewShare_.get(); }
    ns::Button* maxWindowWhenViewShareCheckBox() const { return maxWindowWhenViewShare_.get(); }
    ns::Button* fullscreenWhenStartVideoCheckBox() const { return fullscreenWhenStartVideo_.get(); }

private:
    ns::Ref<ns::Button> fullscreenWhenViewShare_;
    ns::Ref<ns::Button> maxWindowWhenViewShare_;
    ns::Ref<ns::Button> fullscreenWhenStartVideo_;
};
