#pragma once
// KLAudioTabItem: one tab of the join-audio window's tab strip, a button
// that stays on while its tab is selected. It draws itself: a light band
// with a separator when off, a blue band with a notch pointing at its page
// when on, its image beside a centred title that is cut in the middle when
// it does not fit. Made and owned by KLAudioTabView.

#include "ns/Button.h"

class KLAudioTabItem : public ns::Button {
public:
    explicit KLAudioTabItem(ns::Rect frame = {});
    ~KLAudioTabItem() override;

    bool isOn() const;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLAudioTabItem"; }

private:
    void drawBackground() const;
};
