#pragma once
// Touchpad and smooth-wheel scrolling as the platform's scroll deltas. A
// device that scrolls smoothly reports, with each motion, the positions of
// its scroll axes (XInput 2.1 scroll valuators): a change of one
// increment is one line, as one notch of a wheel is. The first position
// after a (re)start only sets where the axis stands.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace live {

struct ScrollAxis {
    int number = 0;         // the valuator's number on its device
    bool vertical = true;   // else horizontal
    double increment = 1;   // one line's worth (never 0: such an axis is left out)
};

class SmoothScroll {
public:
    // The device's scroll axes (replacing what it had); none: it does not
    // scroll smoothly.
    void setAxes(int device, std::vector<ScrollAxis> axes);
    void forgetDevices();
    bool scrollsSmoothly(int device) const;
    // Forgets where every axis stood (the pointer entered a window, a
    // device changed): the next positions start afresh.
    void restart();
    // The device's valuator positions of one motion, by number; the lines
    // they scrolled as the platform counts them (positive: up and left),
    // {0, 0} when none did.
    std::pair<double, double> motion(int device, const std::vector<std::pair<int, double>>& valuators);

private:
    std::map<int, std::vector<ScrollAxis>> axes_;
    std::map<std::pair<int, int>, double> positions_;  // by device and valuator
};

} // namespace live
