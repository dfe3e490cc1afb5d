#pragma once
// KLBannerItem: one entry of the main window's banner strip: a view, a
// priority (higher wins), a height and an optional check of whether it may
// show for the current tab and form. The main tabs manager shows the
// available item of highest priority and marks it active. Features own
// their items and add them to the main tabs manager.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ns {
class View;
}

class KLBannerItem : public ns::Object {
public:
    // (current tab type, window compressed) -> may show.
    using Availability = std::function<bool(unsigned tabType, bool compressed)>;

    static ns::Ref<KLBannerItem> itemWithContentView(ns::Ref<ns::View> view, uint64_t priority,
                                                     Availability available = {});

    ns::View* contentView() const { return contentView_.get(); }
    ns::Ref<ns::View> contentViewRef() const { return contentView_; }
    // A new view is put in the user's language (kl_view::localizingUI).
    void setContentView(ns::Ref<ns::View> view);
    uint64_t priority() const { return priority_; }
    void setPriority(uint64_t priority) { priority_ = priority; }
    // The explicit height, or (when 0 or less) the content view's height.
    int64_t height() const;
    void setHeight(int64_t height) { height_ = height; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    const Availability& available() const { return available_; }
    void setAvailable(Availability available) { available_ = std::move(available); }

    std::string description() const override;

private:
    ns::Ref<ns::View> contentView_;
    uint64_t priority_ = 0;
    int64_t height_ = 0;
    bool active_ = false;
    Availability available_;
};
