#pragma once
// KLTableViewUtilInfo: the object value of a util row (KLTableViewUtilCellView):
// a loading indicator, a message, or both.

#include "ns/Object.h"

#include <string>

class KLTableViewUtilInfo : public ns::Object {
public:
    KLTableViewUtilInfo() = default;

    // A message without the indicator.
    static ns::Ref<KLTableViewUtilInfo> utilWithTitle(std::string title);
    // The indicator without a message.
    static ns::Ref<KLTableViewUtilInfo> utilWithAnimation();

    bool showAnimation() const { return showAnimation_; }
    void setShowAnimation(bool show) { showAnimation_ = show; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

private:
    bool showAnimation_ = false;
    std::string title_;
};
