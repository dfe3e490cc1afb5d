#pragma once
// KLAnotherChatButton: the framework's small button of the chat dialogs
// (the chat confirmation alert's confirm and cancel buttons). A KLButton in
// the secondary colour style (dark title on white, grey border) with round
// corners, so that it stands out on the dialogs' white background. Owned
// by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

class KLAnotherChatButton : public KLButton {
public:
    static constexpr int kColorStyle = 1;
    static constexpr double kCornerRadius = 4;

    explicit KLAnotherChatButton(ns::Rect frame = {});
    std::string className() const override { return "KLAnotherChatButton"; }
};
