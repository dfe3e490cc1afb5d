#include "home/KLHistoryItemAdapter.h"

#include "adapters/KXAppAdapterBase.h"
#include "home/KLMeetingListItem.h"

#include "core/IKLMeetingHistory.h"

ns::Ref<KLMeetingListItem> KLHistoryItemAdapter::item()
{
    return KLMeetingListItem::itemWithAdapter(this);
}

std::string KLHistoryItemAdapter::getMeetingTopic() const
{
    return item_ ? KXAppAdapterBase::fromCoreString(item_->GetMeetingTopic()) : std::string();
}

std::optional<ns::Date> KLHistoryItemAdapter::getJoinedTime() const
{
    if (!item_)
        return std::nullopt;
    return ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(item_->GetJoinedTime()));
}

uint32_t KLHistoryItemAdapter::getDurationInMinutes() const
{
    return item_ ? item_->GetDurationInMinutes() : 0;
}

int64_t KLHistoryItemAdapter::getMeetingNumber() const
{
    return item_ ? item_->GetMeetingNumber() : 0;
}

int64_t KLHistoryItemAdapter::getHistoryID() const
{
    return item_ ? item_->GetHistoryID() : 0;
}

bool KLHistoryItemAdapter::isCMR() const
{
    return item_ && item_->IsCMR() != 0;
}

std::vector<std::string> KLHistoryItemAdapter::getRecordingPath() const
{
    std::vector<std::string> paths;
    if (!item_)
        return paths;
    for (const auto& path : item_->GetRecordingPath())
        paths.push_back(KXAppAdapterBase::fromCoreString(path));
    return paths;
}
