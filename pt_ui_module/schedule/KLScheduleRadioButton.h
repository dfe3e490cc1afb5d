#pragma once
// KLScheduleRadioButton: the radio button of the schedule forms (audio
// type, meeting ID, calendar choices). A KLRadioButton that adds only its
// own class name, so that forms and tests tell the forms' choices apart.
// Owned by its superview; main thread only.

#include "main_window/widgets/KLRadioButton.h"

class KLScheduleRadioButton : public KLRadioButton {
public:
    using KLRadioButton::KLRadioButton;
    std::string className() const override { return "KLScheduleRadioButton"; }
};
