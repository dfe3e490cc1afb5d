#pragma once
// KLSecurityMgr: the certificate manager, made on first use by the UI
// manager (getSecurityMgr). It shows the certificate-not-verified alert for
// a core event, in its plain or blocking form, and keeps the event until
// the user answers.
//
// So far it keeps the pending event and which form was asked for; the alert
// and the trust answers join with the certificate prompts.

#include "ns/Object.h"

#include "core/AppSinkRecords.h"

#include <optional>

class KLSecurityMgr : public ns::Object {
public:
    virtual void showSecurityCertAlertWithEvent(const CertificateEvent_s* event);
    virtual void showSecurityCertBlockAlertWithWithEvent(const CertificateEvent_s* event);

    // The event waiting for an answer (a copy), and whether its alert blocks.
    const std::optional<CertificateEvent_s>& pendingEvent() const { return pendingEvent_; }
    bool isBlockingAlert() const { return blocking_; }

    // The user's answer to the alert; the pending event is answered.
    virtual void onTrust() { answer(true); }
    virtual void onNotTrust() { answer(false); }
    // The last answer: trusted or not; none before the first.
    const std::optional<bool>& lastAnswer() const { return lastAnswer_; }

private:
    void keepEvent(const CertificateEvent_s* event, bool blocking);
    void answer(bool trusted)
    {
        lastAnswer_ = trusted;
        pendingEvent_.reset();
    }

    std::optional<CertificateEvent_s> pendingEvent_;
    bool blocking_ = false;
    std::optional<bool> lastAnswer_;
};
