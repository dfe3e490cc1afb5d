#pragma once
// KLOpenPageConfirmation: asks the user before a page shown in one of the
// sign-in web windows sends an address to the default browser. Only https
// addresses are ever offered; anything else (file:, the application's own
// schemes, scripts) is refused without asking. One question at a time: a
// new one replaces the one on screen. Owned by the web window controller
// that asks; cleanUp closes the question without opening anything. Main
// thread only.

#include "ns/Object.h"

#include "KCommonUI/KXAlert.h"
#include "wk/Navigation.h"

#include <functional>
#include <string>

class KLOpenPageConfirmation : public ns::Object, public KXAlertDelegate {
public:
    ~KLOpenPageConfirmation() override;

    // Whether a page may hand the address to the browser at all: https with
    // a host, no user name or password in it.
    static bool isOpenableAddress(const std::string& url);
    // Shows the question for an openable address; false (and nothing shown)
    // for any other.
    bool ask(const std::string& url);
    // A page's own scripts may open windows; a window the user's click
    // opens goes to the browser, after asking, and never into the web view.
    static void decideNewWindow(KLOpenPageConfirmation* confirmation, const wk::NavigationAction& action,
                                const std::function<void(wk::NavigationActionPolicy)>& decisionHandler);
    // The address waiting for the user's answer; empty when none.
    const std::string& pendingURL() const { return pendingURL_; }
    KXAlert* alert() const { return alert_.get(); }
    void cleanUp();

    void buttonDidClickedWithAlertType(int type, int tag) override;
    void alertCancelWithAlertType(int) override;

private:
    ns::Ref<KXAlert> alert_;
    std::string pendingURL_;
};
