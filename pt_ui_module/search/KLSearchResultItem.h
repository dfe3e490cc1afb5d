#pragma once
// KLSearchResultItem: one entry of a search module answer: what kind of
// thing it found (resultType), the data for it (a KLBuddyAdapter, a
// KLSessionGroupAdapter, a KLChatSearchMessageInfo, a KLChatFileItem, or a
// session id string for a fixed entry) and the key it was found for. Two items are equal when their
// kinds are and their data are (the same record, or equal ids). A plain
// value object; main thread only.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

class KLSearchResultItem : public ns::Object {
public:
    enum class Kind : uint64_t { FixedEntry = 1, Buddy = 2, Channel = 3, Message = 4, File = 5 };

    KLSearchResultItem(Kind kind, ns::Value data, std::string searchKey = {})
        : kind_(kind), data_(std::move(data)), searchKey_(std::move(searchKey))
    {
    }

    Kind kind() const { return kind_; }
    uint64_t resultType() const { return static_cast<uint64_t>(kind_); }
    const ns::Value& resultData() const { return data_; }
    const std::string& searchKey() const { return searchKey_; }
    // The id of the data: a buddy's JID, a channel's id, a file's web id,
    // a fixed entry's session id; empty otherwise.
    std::string resultId() const;
    bool isEqual(const ns::Object* other) const override;

private:
    Kind kind_;
    ns::Value data_;
    std::string searchKey_;
};
