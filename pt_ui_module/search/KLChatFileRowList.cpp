/*
 * Keeps the rows of one file list in sorted order and finds them by web file id or by row object.
 * The tree holds the order, while the two hash maps remember the key each row was filed under, so
 * adding, removing and clearing must change all three together. The index returned for an added or
 * removed row lets a view show the same change without a full reload.
 */
#include "search/KLChatFileRowList.h"

#include "search/KLChatFileItem.h"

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

KLChatFileRowList::Rows KLChatFileRowList::rows() const
{
    Rows all;
    all.reserve(rows_.size());
    for (const auto& [key, row] : rows_)
        all.push_back(row);
    return all;
}

KLChatFileItemInfo* KLChatFileRowList::at(size_t index) const
{
    return index < rows_.size() ? rows_.find_by_order(index)->second.get() : nullptr;
}

long KLChatFileRowList::indexOfWebId(const std::string& webId) const
{
    const auto found = webId.empty() ? byWebId_.end() : byWebId_.find(webId);
    if (found == byWebId_.end())
        return -1;
    return static_cast<long>(rows_.order_of_key(found->second));
}

// The key copies the file's time stamp, so the stamp must be set before the call; a later change
// does not move the row. With rows stamped 200 and 100 listed, a new row stamped 100 gets index 2.
long KLChatFileRowList::insertRow(ns::Ref<KLChatFileItemInfo> row)
{
    if (!row || !row->fileItem || containsRow(row.get()))
        return -1;
    // After the rows of the same time stamp: equal stamps keep their order.
    const Key key{row->fileItem->timestamp, ++joins_};
    const std::string& webId = chatFileRowWebId(row.get());
    if (!webId.empty())
        byWebId_.emplace(webId, key);
    keyOf_.emplace(row.get(), key);
    rows_.insert({key, std::move(row)});
    return static_cast<long>(rows_.order_of_key(key));
}

long KLChatFileRowList::removeWebId(const std::string& webId)
{
    const auto found = webId.empty() ? byWebId_.end() : byWebId_.find(webId);
    if (found == byWebId_.end())
        return -1;
    const Key key = found->second;
    const auto listed = rows_.find(key);
    if (listed == rows_.end())
        return -1;
    // Read before the erasures, because the row's place cannot be worked out afterwards.
    const long index = static_cast<long>(rows_.order_of_key(key));
    keyOf_.erase(listed->second.get());
    byWebId_.erase(found);
    rows_.erase(listed);
    return index;
}

void KLChatFileRowList::clear()
{
    rows_.clear();
    joins_ = 0;
    byWebId_.clear();
    keyOf_.clear();
}
