#pragma once
// KLPTAlertMgr: the module's general alerts, owned by the UI manager (its
// alertMgr). At most one general alert is open: showing one closes the
// previous one.
//
// So far the information alert, as a plain window with its text; the other
// alert kinds and their buttons join with the alert feature.

#include "ns/Object.h"

#include <string>

namespace ns {
class Window;
}

class KLPTAlertMgr : public ns::Object {
public:
    // The UI manager's alert manager; null without one.
    static KLPTAlertMgr* sharedAlertMgr();

    ~KLPTAlertMgr() override;

    // Shows an information alert with the text; an empty text shows nothing
    // and changes nothing.
    virtual void showAlertWithInfo(const std::string& text);
    virtual void closeAlert();
    virtual void cleanUp() { closeAlert(); }

    // The open alert's window and text; null and empty when none is open.
    ns::Window* alertWindow() const { return alert_.get(); }
    const std::string& alertText() const { return alertText_; }

private:
    ns::Ref<ns::Window> alert_;
    std::string alertText_;
};
