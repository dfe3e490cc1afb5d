#pragma once
// ICVPTFeatureOption: the account's feature options, handed out by
// operation 52 of the app interface's sixth base (null when the core has
// none). One slot per line.

#include "core/CoreSlots.h"

class ICVPTFeatureOption {
public:
    // Slot 0: whether meetings may name alternative hosts.
    virtual bool IsSupportAlternativeHost() = 0;
    CV_RESERVED_SLOT(1)
    // Slot 2: whether a webinar's number may be hidden.
    virtual bool IsSupportHideWebinarID() = 0;

protected:
    ~ICVPTFeatureOption() = default;
};
