#pragma once
// ICVPTPrivacyConsent: where the core records whether the user accepted its
// terms of service and privacy policy, handed out by operation 187 of the
// app interface's first base (null when the core has none). The core decides
// what a refusal means and when it asks again.

#include "core/CoreSlots.h"

class ICVPTPrivacyConsent {
public:
    // Slot 0: the user's answer to the confirmation (true: agreed).
    virtual void SetUserConsent(bool agreed) = 0;

protected:
    ~ICVPTPrivacyConsent() = default;
};
