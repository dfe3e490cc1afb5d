#include "search/KLChatFileRowList.h"

#include "search/KLChatFileItem.h"

#include <algorithm>
#include <functional>

namespace {

const std::string& chatFileRowWebId(const KLChatFileItemInfo* row)
{
    static const std::string none;
    return row && row->fileItem ? row->fileItem->webID : none;
}

} // namespace

bool KLChatFileRowList::containsRow(const KLChatFileItemInfo* row) const
{
    if (!row)
        return false;
    if (keyOf_.count(row))
        return true;
    return containsWebId(chatFileRowWebId(row));
}

long KLChatFileRowList::find(int64_t key, const KLChatFileItemInfo* row) const
{
    // Keys run from large to small.
    auto [first, last] = std::equal_range(keys_.begin(), keys_.end(), key, std::greater<>());
    for (auto it = first; it != last; ++it) {
        const auto index = static_cast<size_t>(it - keys_.begin());
        if (rows_[index].get() == row)
            return static_cast<long>(index);
    }
    return -1;
}

long KLChatFileRowList::indexOfWebId(const std::string& webId) const
{
    const auto found = webId.empty() ? byWebId_.end() : byWebId_.find(webId);
    if (found == byWebId_.end())
        return -1;
    return find(keyOf_.at(found->second), found->second);
}

long KLChatFileRowList::insertRow(ns::Ref<KLChatFileItemInfo> row)
{
    if (!row || !row->fileItem || containsRow(row.get()))
        return -1;
    const int64_t key = row->fileItem->timestamp;
    // After the rows of the same time stamp: equal stamps keep their order.
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, std::greater<>());
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    const std::string& webId = chatFileRowWebId(row.get());
    if (!webId.empty())
        byWebId_.emplace(webId, row.get());
    keyOf_.emplace(row.get(), key);
    rows_.insert(rows_.begin() + index, std::move(row));
    return static_cast<long>(index);
}

long KLChatFileRowList::removeWebId(const std::string& webId)
{
    const long index = indexOfWebId(webId);
    if (index < 0)
        return -1;
    const KLChatFileItemInfo* row = rows_[size_t(index)].get();
    byWebId_.erase(webId);
    keyOf_.erase(row);
    keys_.erase(keys_.begin() + index);
    rows_.erase(rows_.begin() + index);
    return index;
}

void KLChatFileRowList::clear()
{
    rows_.clear();
    keys_.clear();
    byWebId_.clear();
    keyOf_.clear();
}
