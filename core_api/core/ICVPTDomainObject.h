#pragma once
// ICVPTDomainObject: the core's web-domain settings, handed out by operation
// 34 of the app interface's first base (null when the core has none).

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ICVPTDomainObject {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: which web domain the core uses (2 or 0).
    virtual void SetDomainChoice(int32_t choice) = 0;
    CV_RESERVED_SLOT(3)
    // Slot 4: 1 when the current locale's country is China, else 0.
    virtual void SetChinaLocale(int32_t isChina) = 0;
    // Slot 5: the server domain of an on-premises installation, used from
    // the next start on.
    virtual void SetOnPremDomain(const Rnx::CStringT<char>& domain) = 0;

protected:
    ~ICVPTDomainObject() = default;
};
