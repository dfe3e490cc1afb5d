#pragma once
// KLCallMgr: the Phone tab's manager, the cloud-phone helper's call UI
// manager; it shows its tab while the phone feature is available.
//
// So far it is the tab's empty content; the tab's own views join with its
// feature.

#include "main_window/KLTabItemMgr.h"

#include <cstddef>
#include <cstdint>

class KLCallMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Phone;
    unsigned type() const override { return kType; }
    std::string className() const override { return "KLCallMgr"; }

    // Brings the dial panel of the active call forward.
    virtual void navigateToSIPDialPanel() { dialPanelShown_ = true; }
    bool isDialPanelShown() const { return dialPanelShown_; }

    // The meeting was really left, so the phone's own audio may resume.
    // Least form: the tab has no call views to resume yet; it counts.
    virtual void confRealLeave() { ++confLeaves_; }
    size_t confLeaveCount() const { return confLeaves_; }

    // The phone's registration result (non-zero: registered) and a change
    // of the phone user's status (4: available to call), both from the
    // cloud-phone helper: the chat manager refreshes the call button of the
    // session shown with whether calls can be made, and the Contacts tab
    // hears it too.
    // Least form: the tab item's error mark, the Contacts tab and the phone
    // settings page join with the phone feature.
    static constexpr int32_t kSipUserStatusAvailable = 4;
    void onRegister(int32_t success, int32_t respCode);
    void onSipUserStatusChange(int32_t status);

private:
    size_t confLeaves_ = 0;
    bool dialPanelShown_ = false;
};
