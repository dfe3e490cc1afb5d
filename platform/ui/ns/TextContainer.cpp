#include "ns/TextContainer.h"

#include "ns/LayoutManager.h"

#include <algorithm>

namespace ns {

void TextContainer::setContainerSize(Size size)
{
    if (size == size_)
        return;
    size_ = size;
    if (auto manager = manager_.lock())
        manager->textContainerChangedGeometry(this);
}

void TextContainer::setLineFragmentPadding(double padding)
{
    if (padding == padding_)
        return;
    padding_ = padding;
    if (auto manager = manager_.lock())
        manager->textContainerChangedGeometry(this);
}

double TextContainer::lineWidth() const
{
    if (size_.width <= 0)
        return 0;
    // A container narrower than its padding still holds a character per line.
    return std::max(size_.width - 2 * padding_, 1e-6);
}

} // namespace ns
