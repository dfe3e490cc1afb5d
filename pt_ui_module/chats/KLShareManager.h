#pragma once
// KLShareManager: sharing of chat content, made by the UI manager at sign-in
// (its shareManager) and released at sign-out.
//
// So far it shares nothing; it joins with the chat message view.

#include "ns/Object.h"

class KLShareManager : public ns::Object {
public:
    KLShareManager();
    ~KLShareManager() override;
};
