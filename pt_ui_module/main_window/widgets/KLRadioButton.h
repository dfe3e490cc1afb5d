#pragma once
// KLRadioButton: a radio button drawn by KLRadioButtonCell. Owned by its
// superview; main thread only.

#include "ns/Button.h"

class KLRadioButtonCell;

class KLRadioButton : public ns::Button {
public:
    explicit KLRadioButton(ns::Rect frame = {});
    KLRadioButtonCell* radioCell() const;
};
