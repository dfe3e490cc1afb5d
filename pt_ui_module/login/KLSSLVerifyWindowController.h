#pragma once
// KLSSLVerifyWindowController: the certificate details window, made once by
// the loader (createSSLVerifyWindowController); cleanUp detaches its buttons
// and closes the window.
//
// So far it has no window; the details join with the certificate prompts.

#include "ns/Object.h"

class KLSSLVerifyWindowController : public ns::Object {
public:
    KLSSLVerifyWindowController();
    ~KLSSLVerifyWindowController() override;

    virtual void cleanUp();
};
