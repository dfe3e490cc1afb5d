#pragma once
// KLMyNoteWelcomeView: the welcome over the user's own notes chat while it
// is empty and was never used: a picture and two centred lines. Made by
// KLTipViewMgr; main thread only.

#include "ns/View.h"

#include <string>

namespace ns {
class ImageView;
class TextField;
} // namespace ns

class KLMyNoteWelcomeView : public ns::View {
public:
    static constexpr const char* kImageName = "NewUI_mynotes_tip";
    static constexpr const char* kTitleKey = "LN_MyNoteSession_Tip1_NewIM";
    static constexpr const char* kDetailKey = "LN_MyNoteSession_Tip2_NewIM";
    static constexpr double kImageTop = 10;
    static constexpr double kTitleGap = 14;
    static constexpr double kDetailGap = 36;

    explicit KLMyNoteWelcomeView(ns::Rect frame);
    // Builds the picture and the lines (once); right after making.
    void setupSubviews();
    ns::ImageView* imageView() const { return imageView_.get(); }
    ns::TextField* titleLabel() const { return title_.get(); }
    ns::TextField* detailLabel() const { return detail_.get(); }
    void cleanUp() {}

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLMyNoteWelcomeView"; }

private:
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::TextField> title_;
    ns::Ref<ns::TextField> detail_;
};
