#pragma once
// KLOnpremChangeDomainWindowController: the window in which the user of an
// on-premises installation enters a new server domain. Made hidden by the
// login manager with its edition windows and shown on each
// "Noti_KeloOnPrem_Change_Domain". Change checks the domain, asks the user
// to confirm the restart, stores the domain in the core and relaunches the
// client; closing the window changes nothing. Main thread only.

#include "frame/KLWindowMgr.h"

#include "KCommonUI/KXAlert.h"

#include <optional>
#include <string>

namespace ns {
class Button;
class TextField;
} // namespace ns

inline constexpr char kNoti_KeloOnPrem_Change_Domain[] = "Noti_KeloOnPrem_Change_Domain";

class KLOnpremChangeDomainWindowController : public KLWindowMgr, public KXAlertDelegate {
public:
    static constexpr const char* kWindowClassName = "KLOnpremChangeDomainWindow";

    ~KLOnpremChangeDomainWindowController() override;

    void manualLoadWindow() override;
    void windowDidLoad() override;
    // Centred on the main screen, key and in front.
    void showSelf();
    // Change: a valid domain asks for the restart; anything else says why
    // under the field.
    void onClickChangeDomain();
    void cleanup();

    // The host of what the user typed: blanks trimmed, an "https://" in
    // front and one trailing "/" dropped; nullopt for another scheme, a path
    // or a name the utility helper's isValidDomainName refuses.
    static std::optional<std::string> domainFromInput(const std::string& text);

    ns::TextField* inputDomainTextField() const { return inputDomainTextField_.get(); }
    ns::TextField* errorLabel() const { return errorLabel_.get(); }
    ns::Button* changeButton() const { return changeButton_.get(); }
    KXAlert* confirmation() const { return confirmation_.get(); }

    void buttonDidClickedWithAlertType(int type, int tag) override;

private:
    void relaunch(const std::string& domain);

    ns::Ref<ns::TextField> tipTextField_;
    ns::Ref<ns::TextField> domainText_;
    ns::Ref<ns::TextField> inputDomainTextField_;
    ns::Ref<ns::TextField> errorLabel_;
    ns::Ref<ns::Button> changeButton_;
    ns::Ref<KXAlert> confirmation_;
    std::string pendingDomain_;
};
