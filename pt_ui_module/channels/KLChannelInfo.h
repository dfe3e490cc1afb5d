#pragma once
// KLChannelInfo: a channel row of the channel list: the channel's group
// model and whether the pointer is over the row (set by the list's owner).

#include "ns/Object.h"

class KLSessionGroupAdapter;

class KLChannelInfo : public ns::Object {
public:
    explicit KLChannelInfo(ns::Ref<KLSessionGroupAdapter> buddy) : buddy(std::move(buddy)) {}

    ns::Ref<KLSessionGroupAdapter> buddy;
    bool isHoverSelected = false;
};
