#pragma once
// KLRequestItemInfo: one row of the contact-requests pane: a day header
// (infoType 1, dated by the first request of its day) or a request (infoType
// 0) copied from the messenger's request at `index`. A plain value object.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLSubscribeRequestAdapter;

class KLRequestItemInfo : public ns::Object {
public:
    static constexpr uint64_t kRequestRow = 0, kDateRow = 1;

    // A request row from the messenger's request.
    static ns::Ref<KLRequestItemInfo> fromRequest(const KLSubscribeRequestAdapter& request);
    // A day header for that time.
    static ns::Ref<KLRequestItemInfo> dateRow(ns::Date date);

    bool isDateRow() const { return infoType == kDateRow; }
    // A received request still waiting for the user's answer.
    bool isPendingReceived() const;
    // Whether the two rows show the same: a row kept across a rebuild
    // need not be drawn again.
    bool showsSameAs(const KLRequestItemInfo& other) const;

    uint64_t infoType = kRequestRow;
    std::string requestId;
    ns::Date date;
    std::string requestMsg;
    int32_t requestType = 0;
    int32_t requestStatus = 0;
    int64_t index = 0;
};
