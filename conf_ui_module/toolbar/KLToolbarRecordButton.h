#pragma once
// KLToolbarRecordButton: the toolbar's record button, owned by the toolbar
// view. While a recording runs (isRecording) it splits into two halves: the
// left pauses or resumes, the right stops; each half has its own images,
// press feedback and tooltip, and only the half under the pointer is filled
// on hover or press. Otherwise it is an ordinary toolbar button. The
// toolbar view sets its images, titles and tooltips; the view's click
// handler tells the halves apart by the pointer.

#include "toolbar/KLToolbarButton.h"

#include <string>

class KLToolbarRecordButton : public KLToolbarButton {
public:
    using KLToolbarButton::KLToolbarButton;
    ~KLToolbarRecordButton() override;

    // --- Halves' images (hover images apply to the whole button) ------------------
    ns::Image* pauseResumeNormalImage() const { return pauseResumeNormalImage_.get(); }
    void setPauseResumeNormalImage(ns::Ref<ns::Image> image);
    ns::Image* pauseResumeHoverImage() const { return pauseResumeHoverImage_.get(); }
    void setPauseResumeHoverImage(ns::Ref<ns::Image> image);
    ns::Image* pauseResumePressImage() const { return pauseResumePressImage_.get(); }
    void setPauseResumePressImage(ns::Ref<ns::Image> image);
    ns::Image* stopNormalImage() const { return stopNormalImage_.get(); }
    void setStopNormalImage(ns::Ref<ns::Image> image);
    ns::Image* stopHoverImage() const { return stopHoverImage_.get(); }
    void setStopHoverImage(ns::Ref<ns::Image> image);
    ns::Image* stopPressImage() const { return stopPressImage_.get(); }
    void setStopPressImage(ns::Ref<ns::Image> image);

    // --- Split mode and the halves' tooltips ---------------------------------------
    bool isRecording() const { return isRecording_; }
    void setIsRecording(bool recording);
    // Changing a text resets the halves (closing a shown half tooltip).
    const std::string& leftBtnCustomTooltip() const { return leftBtnCustomTooltip_; }
    void setLeftBtnCustomTooltip(const std::string& tooltip);
    const std::string& rightBtnCustomTooltip() const { return rightBtnCustomTooltip_; }
    void setRightBtnCustomTooltip(const std::string& tooltip);
    bool isMouseInLeftPart() const { return isMouseInLeftPart_; }
    bool isMouseInRightPart() const { return isMouseInRightPart_; }

    // The halves of a rectangle: left and right of its vertical centre line.
    static ns::Rect leftHalf(ns::Rect r);
    static ns::Rect rightHalf(ns::Rect r);
    // The button's frame on the screen (zero outside a window).
    ns::Rect getRectInScreen() const;

    // --- Events and drawing ---------------------------------------------------
    void updateTrackingAreas() override;
    void mouseMoved(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    // Closes a half tooltip when one is set and clears both half flags.
    void reset();
    void drawRect(ns::Rect dirtyRect) override;

    // The pause/resume image for the state: pressed in the left half, else
    // hovered, else normal; getDisplayStopRecordImage likewise on the right.
    ns::Image* getDisplayPauseResumeRecordImage() const;
    ns::Image* getDisplayStopRecordImage() const;

private:
    void drawSeperateBackground();
    bool isPointerIn(ns::Rect half) const;

    ns::Ref<ns::Image> pauseResumeNormalImage_;
    ns::Ref<ns::Image> pauseResumeHoverImage_;
    ns::Ref<ns::Image> pauseResumePressImage_;
    ns::Ref<ns::Image> stopNormalImage_;
    ns::Ref<ns::Image> stopHoverImage_;
    ns::Ref<ns::Image> stopPressImage_;
    bool isRecording_ = false;
    bool isMouseInLeftPart_ = false;
    bool isMouseInRightPart_ = false;
    std::string leftBtnCustomTooltip_;
    std::string rightBtnCustomTooltip_;
    ns::Ref<ns::TrackingArea> trackingArea_;
};
