#pragma once
// KLStarWelcomeView: the welcome over the starred-messages view while no
// message is starred: two centred lines. Made by KLTipViewMgr; main thread
// only.

#include "ns/View.h"

#include <string>

namespace ns {
class TextField;
}

class KLStarWelcomeView : public ns::View {
public:
    static constexpr const char* kTitleKey = "LN_StarredSession_Tip1_NewIM";
    static constexpr const char* kDetailKey = "LN_StarredSession_Tip2_NewIM";
    static constexpr double kTitleTop = 4;
    static constexpr double kDetailTop = 40;

    explicit KLStarWelcomeView(ns::Rect frame);
    // Builds the lines (once); right after making.
    void setupSubviews();
    ns::TextField* titleLabel() const { return title_.get(); }
    ns::TextField* detailLabel() const { return detail_.get(); }
    void cleanUp() {}

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLStarWelcomeView"; }

private:
    ns::Ref<ns::TextField> title_;
    ns::Ref<ns::TextField> detail_;
};
