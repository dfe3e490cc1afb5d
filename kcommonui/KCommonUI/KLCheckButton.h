#pragma once
// KLCheckButton: the framework's check box, drawn and tracked through a
// KLCheckButtonCell (or the subclass of it a specialised check box hands
// in). Owned by its superview; main thread only.

#include "ns/Button.h"

class KLCheckButtonCell;

class KLCheckButton : public ns::Button {
public:
    // A null cell makes a plain KLCheckButtonCell.
    explicit KLCheckButton(ns::Rect frame = {}, ns::Ref<KLCheckButtonCell> cell = nullptr);

    KLCheckButtonCell* checkCell() const;
};
