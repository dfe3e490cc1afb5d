#pragma once
// KLChannelSection: a section node of the channel list, starred channels
// or all the others.

#include "ns/Object.h"

class KLChannelSection : public ns::Object {
public:
    static ns::Ref<KLChannelSection> starredSection() { return make(true); }
    static ns::Ref<KLChannelSection> nonStarredSection() { return make(false); }

    bool starred = false;

private:
    static ns::Ref<KLChannelSection> make(bool starred)
    {
        auto section = ns::make<KLChannelSection>();
        section->starred = starred;
        return section;
    }
};
