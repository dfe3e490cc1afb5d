#pragma once
// KLLoginMutilLineTextField: the sign-in window's wrapping message line (the
// login page's error line and the error page's message). The platform's
// wrapping field reports the height it needs at its width, so this class
// adds no sizing of its own; it names the role the window's layout relies on.
// Owned by its superview. Main thread only.

#include "ns/TextField.h"

class KLLoginMutilLineTextField : public ns::TextField {
public:
    explicit KLLoginMutilLineTextField(ns::Rect frame = {});
};
