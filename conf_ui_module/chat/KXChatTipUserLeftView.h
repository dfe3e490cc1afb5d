#pragma once
// KXChatTipUserLeftView: the background of the chat's warning tip page (a
// receiver who left, a file that failed): a yellow band 40 points high
// along its top edge. Owned by the tip bar's tab view.

#include "ns/View.h"

class KXChatTipUserLeftView : public ns::View {
public:
    static constexpr double kBandHeight = 40;

    explicit KXChatTipUserLeftView(ns::Rect frame = {}) : ns::View(frame) {}
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KXChatTipUserLeftView"; }
};
