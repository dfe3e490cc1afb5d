#pragma once
// KLSearchManager: the search views, made by the UI manager at sign-in when
// messaging is available (its searchManager) and released at sign-out.
//
// So far it shows no view; it joins with the search feature.

#include "ns/Object.h"

class KLSearchManager : public ns::Object {
public:
    KLSearchManager();
    ~KLSearchManager() override;
};
