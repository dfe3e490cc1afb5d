#pragma once
// KLSearchModule: the search requests, owned by the UI manager (its
// searchModule); cleanUp releases its requests.
//
// So far it issues none; search joins with the search feature.

#include "ns/Object.h"

class KLSearchModule : public ns::Object {
public:
    KLSearchModule();
    ~KLSearchModule() override;

    virtual void cleanUp();
};
