/*
 * Copies the given paths once into a shared array, left null for an empty list; comparison needs
 * equal lengths as well as equal elements.
 */
#include "ns/ClipPaths.h"

#include "ns/BezierPath.h"

#include <algorithm>

namespace ns {

ClipPaths::ClipPaths(const std::vector<Ref<BezierPath>>& paths) : size_(paths.size())
{
    if (paths.empty())
        return;
    auto array = std::make_shared<Ref<BezierPath>[]>(paths.size());
    std::copy(paths.begin(), paths.end(), array.get());
    paths_ = std::move(array);
}

bool ClipPaths::holds(const std::vector<Ref<BezierPath>>& paths) const
{
    return std::equal(begin(), end(), paths.begin(), paths.end());
}

} // namespace ns
