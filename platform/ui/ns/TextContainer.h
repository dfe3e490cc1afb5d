#pragma once
// ns::TextContainer: the region a layout manager fills with lines. Lines
// break at the container's width less the line fragment padding on both
// sides (a width of 0 or less is unlimited); the height only bounds what is
// reported as the container's extent, text is never cut by it. A change of
// size or padding invalidates its manager's layout.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {

class LayoutManager;

class TextContainer : public Object {
public:
    explicit TextContainer(Size size = {}) : size_(size) {}

    Size containerSize() const { return size_; }
    void setContainerSize(Size size);
    // Room left empty at each side of every line (the platform's default: 5).
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding);
    // The width lines break at; 0 when unlimited.
    double lineWidth() const;

    Ref<LayoutManager> layoutManager() const { return manager_.lock(); }
    // Set by LayoutManager::addTextContainer.
    void setLayoutManager(const Ref<LayoutManager>& manager) { manager_ = manager; }

private:
    Size size_;
    double padding_ = 5;
    Weak<LayoutManager> manager_;
};

} // namespace ns
