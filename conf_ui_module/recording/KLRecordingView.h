#pragma once
// KLRecordingView: the own-recording indicator over the meeting's video
// (status item 1002 of the button container, which owns it): a blinking
// record image, "Recording...", and pause-or-resume and stop buttons that
// show only while the toolbar does. The buttons act through the registry's
// recording manager. cleanUp before release.

#include "ns/View.h"

#include <string>

namespace ns {
class Image;
class ImageView;
class TextField;
}

class KLButton;

class KLRecordingView : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KLRecordingView"; }

    // Called right after make: builds the image, the text and the buttons.
    void init();
    // The pause button follows whether the recording is paused.
    void updateUI();
    void showActionBtn();
    void hideActionBtn();
    bool isActionBtnShown() const { return actionsShown_; }
    // One phase of the blink.
    void setRecordImage(ns::Ref<ns::Image> image);
    ns::Image* recordImage() const;
    void onPauseButtonClicked(ns::Object* sender);
    void onStopButtonClicked(ns::Object* sender);
    KLButton* pauseButton() const { return pauseButton_.get(); }
    KLButton* stopButton() const { return stopButton_.get(); }
    ns::TextField* textLabel() const { return label_.get(); }
    void cleanUp();

private:
    void relayout();

    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::TextField> label_;
    ns::Ref<KLButton> pauseButton_;
    ns::Ref<KLButton> stopButton_;
    bool actionsShown_ = false;
};
