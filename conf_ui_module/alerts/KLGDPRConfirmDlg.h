#pragma once
// KLGDPRConfirmDlg: the privacy consent dialog asked before joining when the
// meeting requires it. While one exists, isConfirmDlgAlreadyShowed answers
// YES, so a second confirmation does not open another. The main-window
// module's confirmation gives way to it (announceOpened).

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
    // Tells the main-window module's confirmation that this one is open,
    // and tells it again whenever one of those is made, so that only this
    // one stays on screen.
    void announceOpened();

    // Fills the consent and the privacy texts.
    void setGDPRStringValue(const std::string& consent, const std::string& privacy);
    std::string consentText() const;
    std::string privacyText() const;

private:
    ns::Ref<ns::TextField> consent_;
    ns::Ref<ns::TextField> privacy_;
};
