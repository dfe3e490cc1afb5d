#pragma once
// KLGDPRConfirmDlg: the privacy consent dialog asked before joining when the
// meeting requires it. While one exists, isConfirmDlgAlreadyShowed answers
// YES, so a second confirmation does not open another.

#include "ns/Window.h"

#include <string>

namespace ns {
class TextField;
}

class KLGDPRConfirmDlg : public ns::Window {
public:
    KLGDPRConfirmDlg();
    ~KLGDPRConfirmDlg() override;
    std::string className() const override { return "KLGDPRConfirmDlg"; }

    static bool isConfirmDlgAlreadyShowed();

    // Fills the consent and the privacy texts.
    void setGDPRStringValue(const std::string& consent, const std::string& privacy);
    std::string consentText() const;
    std::string privacyText() const;

private:
    ns::Ref<ns::TextField> consent_;
    ns::Ref<ns::TextField> privacy_;
};
