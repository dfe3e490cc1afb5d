#include "main_window/KLBannerItem.h"

#include "ns/View.h"

ns::Ref<KLBannerItem> KLBannerItem::itemWithContentView(ns::Ref<ns::View> view, uint64_t priority,
                                                        Availability available)
{
    auto item = ns::make<KLBannerItem>();
    item->contentView_ = std::move(view);
    item->priority_ = priority;
    item->available_ = std::move(available);
    return item;
}

int64_t KLBannerItem::height() const
{
    if (height_ > 0)
        return height_;
    return contentView_ ? static_cast<int64_t>(contentView_->frame().size.height) : 0;
}

std::string KLBannerItem::description() const
{
    return "KLBannerItem with priority:" + std::to_string(priority_);
}
