#pragma once
// KLSecurityMgr: the certificate manager, made on first use by the UI
// manager (getSecurityMgr) and kept. For each certificate the core could not
// verify it builds the prompt text, shows the prompt through the alert
// manager (type 3 offers trust, type 4 only refuses) and sends the user's
// decision back to the core for that event.
//
// Every prompt is bound to the event it shows: the decision names that
// event's request and fingerprint. An event that arrives while a prompt is
// on screen waits in a queue and is shown, in order, once the visible one
// is answered; no event is answered for another. Main thread only.

#include "ns/Object.h"

#include "core/AppSinkRecords.h"

#include <deque>
#include <optional>
#include <string>

namespace ns {
class AttributedString;
}

class KLSecurityMgr : public ns::Object {
public:
    // --- Events of the core -------------------------------------------------------

    // The prompt that offers trust; nothing for a null event or without texts.
    virtual void showSecurityCertAlertWithEvent(const CertificateEvent_s* event);
    // The prompt that only refuses.
    virtual void showSecurityCertBlockAlertWithWithEvent(const CertificateEvent_s* event);

    // The prompt's text: the label in bold on a line of its own, then the
    // content. Either may be empty; both empty give an empty text.
    static ns::Ref<ns::AttributedString> prepareAlertStringWithLable(const std::string& label,
                                                                     const std::string& content);

    // --- The user's decision (called by the alert manager) ------------------------

    // Answers the event on screen, then shows the next waiting one.
    virtual void onTrust() { answer(true); }
    virtual void onNotTrust() { answer(false); }
    // "View Certificate": the prompt again, for the decision, and the
    // certificate details window in front of it.
    virtual void onShowCertificate();

    // --- Queries ----------------------------------------------------------------------

    // The event whose prompt is on screen; none when no prompt waits.
    const std::optional<CertificateEvent_s>& verifyEvent() const { return verifyEvent_; }
    // The alert type of that prompt (3 or 4).
    int verifyAlertType() const { return verifyAlertType_; }
    // Events waiting behind the visible prompt.
    size_t waitingCount() const { return waiting_.size(); }

private:
    struct Prompt {
        CertificateEvent_s event;
        int alertType = 0;
        ns::Ref<ns::AttributedString> text;
    };

    void enqueue(const CertificateEvent_s& event, int alertType, const std::string& content);
    void present(const Prompt& prompt);
    void answer(bool trusted);
    void showNext();
    static bool sameEvent(const CertificateEvent_s& a, const CertificateEvent_s& b);

    std::optional<CertificateEvent_s> verifyEvent_;
    int verifyAlertType_ = 0;
    ns::Ref<ns::AttributedString> verifyText_;
    std::deque<Prompt> waiting_;
};
