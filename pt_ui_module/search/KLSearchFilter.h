#pragma once
// KLSearchFilter: the paging state of one server message search: sent with
// a page request and handed back with every page. A plain value object;
// main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLSearchFilter : public ns::Object {
public:
    // A new filter with every field zero.
    static ns::Ref<KLSearchFilter> searchFilter() { return ns::make<KLSearchFilter>(); }

    // When the core fixed the search (sent back unchanged with later pages).
    int64_t search_time = 0;
    // The last record delivered: where the next page continues.
    int64_t last_record_time = 0;
    // 1 all conversations, 0 the one conversation of the request.
    int32_t scope = 0;
    bool has_more = false;

    void setSearch_time(int64_t value) { search_time = value; }
    void setLast_record_time(int64_t value) { last_record_time = value; }
    void setScope(int32_t value) { scope = value; }
    void setHas_more(bool value) { has_more = value; }

    // "<searchTime:%lld,lastRecordTime:%lld,scope:%d,hasMore:%d>".
    std::string description() const override;
};
