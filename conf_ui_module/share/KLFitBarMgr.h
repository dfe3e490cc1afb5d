#pragma once
// KLFitBarMgr: the floating status bars of shares (viewing and sending)
// attached to the meeting windows, created by the registry. So far it keeps
// which windows registered which bars; the bars themselves come with
// sharing.

#include "ns/Object.h"

#include <memory>
#include <vector>

namespace ns {
class Window;
}

class KLFitBarMgr : public ns::Object {
public:
    struct Registration {
        std::weak_ptr<ns::Object> window;
        // 2 and 3 for the viewing bars, 0 for the sending bar.
        int type;
        bool sharing;
    };

    void addViewingFitBar(ns::Window* window, int type);
    void addSharingFitBar(ns::Window* window);
    const std::vector<Registration>& registrations() const { return registrations_; }
    // Forgets every bar.
    void cleanUp() { registrations_.clear(); }

private:
    std::vector<Registration> registrations_;
};
