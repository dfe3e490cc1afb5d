/*
 * Pairs a view with what is needed to rank it and decide whether it may show.
 */
#include "main_window/KLBannerItem.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/View.h"

ns::Ref<KLBannerItem> KLBannerItem::itemWithContentView(ns::Ref<ns::View> view, uint64_t priority,
                                                        Availability available)
{
    auto item = ns::make<KLBannerItem>();
    item->setContentView(std::move(view));
    item->priority_ = priority;
    item->available_ = std::move(available);
    return item;
}

void KLBannerItem::setContentView(ns::Ref<ns::View> view)
{
    const bool changed = view != contentView_;
    contentView_ = std::move(view);
    // Setting the same view again skips the translation, which has already been done.
    if (changed)
        kl_view::localizingUI(contentView_.get());
}

int64_t KLBannerItem::height() const
{
    // An explicit height wins; otherwise the view's height is cut to a whole number, 49.5 giving
    // 49, or is 0 without a view.
    if (height_ > 0)
        return height_;
    return contentView_ ? static_cast<int64_t>(contentView_->frame().size.height) : 0;
}

std::string KLBannerItem::description() const
{
    return "KLBannerItem with priority:" + std::to_string(priority_);
}
