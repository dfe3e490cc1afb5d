#pragma once
// KLSearchResultItem: one entry of a search module answer: what kind of
// thing it found and the data object for it (a KLBuddyAdapter for a buddy).
// A plain value object; main thread only.

#include "ns/Object.h"

class KLSearchResultItem : public ns::Object {
public:
    enum class Kind { Buddy };

    KLSearchResultItem(Kind kind, ns::Ref<ns::Object> data) : kind_(kind), data_(std::move(data)) {}

    Kind kind() const { return kind_; }
    const ns::Ref<ns::Object>& resultData() const { return data_; }

private:
    Kind kind_;
    ns::Ref<ns::Object> data_;
};
