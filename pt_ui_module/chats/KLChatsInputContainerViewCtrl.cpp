/*
 * Stores the composer's draft and stamps each call with the current time, a null or unchanged
 * draft included.
 */
#include "chats/KLChatsInputContainerViewCtrl.h"

#include "ns/AttributedString.h"

KLChatsInputContainerViewCtrl::KLChatsInputContainerViewCtrl() = default;
KLChatsInputContainerViewCtrl::~KLChatsInputContainerViewCtrl() = default;

void KLChatsInputContainerViewCtrl::setDraft(ns::Ref<ns::AttributedString> draft)
{
    draft_ = std::move(draft);
    lastEdit_ = ns::Date::now();
}
