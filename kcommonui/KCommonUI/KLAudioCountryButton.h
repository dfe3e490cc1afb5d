#pragma once
// KLAudioCountryButton: the framework's button for a chosen dialling
// country: its tag is the country's dialling code, its title the country's
// name, its image the flag, and countryId the country's identifier. It
// draws as any KLButton; owners set all four when the user picks a country.
// Owned by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

#include <string>

class KLAudioCountryButton : public KLButton {
public:
    explicit KLAudioCountryButton(ns::Rect frame = {}) : KLButton(frame) {}

    const std::string& countryId() const { return countryId_; }
    void setCountryId(std::string countryId) { countryId_ = std::move(countryId); }

private:
    std::string countryId_;
};
