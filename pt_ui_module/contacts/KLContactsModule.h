#pragma once
// KLContactsModule: the contact-group data module, owned by the UI manager
// (its contactModule); made at start, again at sign-in when missing and
// messaging is available, released at sign-out.
//
// So far it holds no groups; they join with the contacts feature.

#include "ns/Object.h"

class KLContactsModule : public ns::Object {
public:
    KLContactsModule();
    ~KLContactsModule() override;
};
