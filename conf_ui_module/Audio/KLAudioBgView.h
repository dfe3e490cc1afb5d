#pragma once
// KLAudioBgView: a plain band of the join-audio window, filled with the
// framework's background colour under a separator line along its bottom
// edge. Owned by its superview; main thread only.

#include "ns/View.h"

class KLAudioBgView : public ns::View {
public:
    using ns::View::View;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLAudioBgView"; }
};
