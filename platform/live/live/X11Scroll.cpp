/*
 * Turns the absolute positions of scroll axes into lines scrolled, by remembering the last
 * position of each device and valuator. setAxes has to name a device's axes before motion yields
 * anything for it.
 */
#include "live/X11Scroll.h"

#include <cmath>
#include <iterator>

namespace live {

void SmoothScroll::setAxes(int device, std::vector<ScrollAxis> axes)
{
    // Written as a negation so that a NaN increment goes as well as 0; motion divides by it.
    std::erase_if(axes, [](const ScrollAxis& axis) { return !(std::abs(axis.increment) > 0); });
    // Old positions go, since a number may now belong to another axis.
    for (auto it = positions_.begin(); it != positions_.end();)
        it = it->first.first == device ? positions_.erase(it) : std::next(it);
    if (axes.empty())
        axes_.erase(device);
    else
        axes_[device] = std::move(axes);
}

void SmoothScroll::forgetDevices()
{
    axes_.clear();
    positions_.clear();
}

bool SmoothScroll::scrollsSmoothly(int device) const
{
    return axes_.count(device) != 0;
}

void SmoothScroll::restart()
{
    positions_.clear();
}

std::pair<double, double> SmoothScroll::motion(int device, const std::vector<std::pair<int, double>>& valuators)
{
    const auto found = axes_.find(device);
    if (found == axes_.end())
        return {0, 0};
    double dx = 0;
    double dy = 0;
    for (const auto& [number, value] : valuators) {
        for (const ScrollAxis& axis : found->second) {
            if (axis.number != number || !std::isfinite(value))
                continue;
            // With increment 15, a first value of 100 is only stored; 130 next gives -(30) / 15 =
            // -2 lines.
            auto [position, fresh] = positions_.try_emplace({device, number}, value);
            if (fresh)
                continue;
            // The axes grow scrolling down and right; the platform's lines
            // are positive up and left.
            const double lines = -(value - position->second) / axis.increment;
            position->second = value;
            (axis.vertical ? dy : dx) += lines;
        }
    }
    return {dx, dy};
}

} // namespace live
