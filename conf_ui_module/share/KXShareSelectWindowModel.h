#pragma once
// KXShareSelectWindowModel: one thing the user may pick to share. So far
// only screens are offered, each known by its name and display; window
// items, thumbnails and the sharing type come with the selection window.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KXShareSelectWindowModel : public ns::Object {
public:
    KXShareSelectWindowModel(std::string name, uint32_t displayId) : name_(std::move(name)), displayId_(displayId) {}

    const std::string& name() const { return name_; }
    // The screen's display; 0 for an item that is not a screen.
    uint32_t displayId() const { return displayId_; }

private:
    std::string name_;
    uint32_t displayId_ = 0;
};
