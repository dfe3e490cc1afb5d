#pragma once
// KLFloatingVideoWindowBar: the control bar of the floating video window.
// Four image buttons switch the window between hidden videos, a small or a
// large active-speaker video and the thumbnail list; a fifth swaps a
// received share with the video. A mode button asks its window for the
// mode (when the window answers that operation) and shows itself selected.
// The bar also passes its mouse presses and drags to its window, so that
// the window can be dragged by it.
//
// In vertical layout (the window shows a vertical list) the buttons stand
// in a row along the bar; otherwise in a column. Created and owned by the
// floating window; main thread only; flipped (y grows downwards).

#include "ns/View.h"

#include <string>

namespace ns {
class Gradient;
class Image;
} // namespace ns

class KLFloatingControlButton;
class KXUserListVideosMgr;

// The operations a mode button asks of its window, by name.
inline constexpr const char kFloatingToggleMinimize[] = "onFloatingToggleMinimize";
inline constexpr const char kFloatingToggleSingleSmall[] = "onFloatingToggleSingleSmall";
inline constexpr const char kFloatingToggleSingleLarge[] = "onFloatingToggleSingleLarge";
inline constexpr const char kFloatingToggleUserList[] = "onFloatingToggleUserList";

class KLFloatingVideoWindowBar : public ns::View {
public:
    // Button tags, which are also the selection codes of the mode buttons.
    static constexpr int kMinimalButtonTag = 101;
    static constexpr int kSmallButtonTag = 103;
    static constexpr int kLargeButtonTag = 104;
    static constexpr int kListButtonTag = 105;
    static constexpr int kShowVideoWhenSharingButtonTag = 106;
    static constexpr double kButtonSize = 24;

    explicit KLFloatingVideoWindowBar(ns::Rect frame) : ns::View(frame) {}
    ~KLFloatingVideoWindowBar() override;
    // Called right after make: the gradient, the images and the five buttons.
    void initWithFrame();
    std::string className() const override { return "KLFloatingVideoWindowBar"; }

    // --- Layout and state ---------------------------------------------------------

    bool isVerticalLayout() const { return isVerticalLayout_; }
    // Lays the buttons out again when the layout changes.
    void setIsVerticalLayout(bool vertical);
    void relayout();
    // Shows the mode button of the code selected and the others normal
    // (another code selects none), then updateButtons.
    void selectButton(int code);
    // Shows the swap button when a received share can be swapped with
    // video, lays out, and words the tool tips for what the buttons show.
    void updateButtons();
    void setListbuttonHidden(bool hidden);

    KXUserListVideosMgr* videosMgr() const { return videosMgr_; }
    void setVideosMgr(KXUserListVideosMgr* manager) { videosMgr_ = manager; }

    // --- Actions ----------------------------------------------------------------

    void onMinimizeButtonClicked(ns::Object* sender);
    void onSingleSmallButtonClicked(ns::Object* sender);
    void onSingleLargeButtonClicked(ns::Object* sender);
    void onUserListButtonClicked(ns::Object* sender);
    void onShowVideoWhenSharingButtonClicked(ns::Object* sender);

    // --- Buttons ----------------------------------------------------------------

    KLFloatingControlButton* minimalButton() const { return minimalButton_.get(); }
    KLFloatingControlButton* smallButton() const { return smallButton_.get(); }
    KLFloatingControlButton* largeButton() const { return largeButton_.get(); }
    KLFloatingControlButton* listButton() const { return listButton_.get(); }
    KLFloatingControlButton* showVideoWhenSharingButton() const { return showVideoWhenSharingButton_.get(); }
    ns::Gradient* gradient() const { return gradient_.get(); }

    // --- Events and drawing ---------------------------------------------------------

    // Presses go to the window instead of the bar.
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    // The inherited handling, then the window's.
    void mouseDragged(ns::Event& event) override;
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }
    bool isFlipped() const override { return true; }
    // The gradient in a rectangle rounded on the side away from the window's
    // content.
    void drawRect(ns::Rect dirty) override;

private:
    ns::Ref<KLFloatingControlButton> makeButton(int tag, double x, const ns::Ref<ns::Image>& image,
                                                const std::string& action, const std::string& toolTip);
    void askWindow(const char* operation, int code);
    static void setButtonImages(KLFloatingControlButton* button, const ns::Ref<ns::Image>& image);

    bool isVerticalLayout_ = false;
    KXUserListVideosMgr* videosMgr_ = nullptr;
    ns::Ref<ns::Gradient> gradient_;
    ns::Ref<ns::Image> minimalNormalImage_;
    ns::Ref<ns::Image> minimalSelectedImage_;
    ns::Ref<ns::Image> smallNormalImage_;
    ns::Ref<ns::Image> smallSelectedImage_;
    ns::Ref<ns::Image> largeNormalImage_;
    ns::Ref<ns::Image> largeSelectedImage_;
    ns::Ref<ns::Image> listNormalImage_;
    ns::Ref<ns::Image> listSelectedImage_;
    ns::Ref<KLFloatingControlButton> minimalButton_;
    ns::Ref<KLFloatingControlButton> smallButton_;
    ns::Ref<KLFloatingControlButton> largeButton_;
    ns::Ref<KLFloatingControlButton> listButton_;
    ns::Ref<KLFloatingControlButton> showVideoWhenSharingButton_;
};
