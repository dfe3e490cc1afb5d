#pragma once
// KLChatsStarredMessageMgr: the starred-messages list, made by the UI manager
// at sign-in (its starredMesssageMgr) and released at sign-out.
//
// So far it holds no list; it joins with the chat list.

#include "ns/Object.h"

class KLChatsStarredMessageMgr : public ns::Object {
public:
    KLChatsStarredMessageMgr();
    ~KLChatsStarredMessageMgr() override;
};
