#pragma once
// KLChannelMemberInfo: one member of a channel as I see him: whether he is
// the channel's owner or an administrator, and whether I may act on him (I
// am an administrator and he is not me). Made by KLChannelMemberModule,
// which caches it by JID; the values are set once and not recomputed.

#include "ns/Object.h"

class KLBuddyAdapter;

class KLChannelMemberInfo : public ns::Object {
public:
    explicit KLChannelMemberInfo(ns::Ref<KLBuddyAdapter> buddy) : buddy(std::move(buddy)) {}

    ns::Ref<KLBuddyAdapter> buddy;
    bool isAdmin = false;
    bool isAdminPermission = false;
};
