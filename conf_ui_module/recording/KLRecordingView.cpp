/*
 * Shows my own recording as a row of image, text and, on demand, a pause or resume button and a
 * stop button. Clicks go to the registry's record manager, and the pause button's title is read
 * back from it, so the view keeps no recording state, only whether its buttons are shown. Changes
 * to the title or to the buttons' visibility end in relayout, which also sets the view's width.
 * init has to run first, since relayout does nothing until the image and label exist.
 */
#include "recording/KLRecordingView.h"

#include "frame/loader/KXConfUIMgr.h"
#include "recording/KLRecordMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

#include <cmath>

namespace {

constexpr double kRecordingViewImageSize = 16;
constexpr double kRecordingViewGap = 4;
constexpr const char* kRecordingViewText = "Recording...";
constexpr const char* kRecordingViewPause = "Pause";
constexpr const char* kRecordingViewResume = "Resume";
constexpr const char* kRecordingViewStop = "Stop";

ns::Ref<KLButton> recordingViewButton(KLRecordingView* view, void (KLRecordingView::*action)(ns::Object*))
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, 40, 20));
    button->setTitleColor(ns::Color::white());
    button->setCornerRadius(3);
    button->setButtonStyle(1);
    // The view holds the button and the button holds this handler, so a strong reference back
    // would keep both alive forever. The locked reference keeps the view alive during the action.
    button->setActionHandler([weak = ns::weakRef(view), action](ns::Object* sender) {
        if (auto self = weak.lock())
            (self.get()->*action)(sender);
    });
    return button;
}

KLRecordMgr* recordingViewRecordMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->recordMgr() : nullptr;
}

} // namespace

void KLRecordingView::init()
{
    imageView_ = ns::make<ns::ImageView>(ns::Rect(0, 0, kRecordingViewImageSize, kRecordingViewImageSize));
    addSubview(imageView_);
    label_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kRecordingViewText));
    label_->setFont(ns::Font::systemFont(12));
    label_->setTextColor(ns::Color::white());
    addSubview(label_);
    pauseButton_ = recordingViewButton(this, &KLRecordingView::onPauseButtonClicked);
    addSubview(pauseButton_);
    stopButton_ = recordingViewButton(this, &KLRecordingView::onStopButtonClicked);
    stopButton_->setTitle(KXBundleHelper::localizedString(kRecordingViewStop));
    addSubview(stopButton_);
    // Comes after both buttons are made, so that they start hidden and the first layout leaves
    // them out.
    hideActionBtn();
    updateUI();
}

void KLRecordingView::updateUI()
{
    KLRecordMgr* record = recordingViewRecordMgr();
    // Without a record manager this is false, and the button reads Pause.
    const bool paused = record && record->isRecordingPaused();
    if (pauseButton_)
        pauseButton_->setTitle(KXBundleHelper::localizedString(paused ? kRecordingViewResume : kRecordingViewPause));
    relayout();
}

void KLRecordingView::showActionBtn()
{
    actionsShown_ = true;
    if (pauseButton_)
        pauseButton_->setHidden(false);
    if (stopButton_)
        stopButton_->setHidden(false);
    relayout();
}

void KLRecordingView::hideActionBtn()
{
    actionsShown_ = false;
    if (pauseButton_)
        pauseButton_->setHidden(true);
    if (stopButton_)
        stopButton_->setHidden(true);
    relayout();
}

void KLRecordingView::setRecordImage(ns::Ref<ns::Image> image)
{
    if (imageView_)
        imageView_->setImage(std::move(image));
}

ns::Image* KLRecordingView::recordImage() const
{
    return imageView_ ? imageView_->image().get() : nullptr;
}

void KLRecordingView::onPauseButtonClicked(ns::Object*)
{
    if (auto record = ns::protect(recordingViewRecordMgr()))
        record->onPauseResumeRecord();
    // The title follows what the core reports right after the call, not what the click intended.
    updateUI();
}

void KLRecordingView::onStopButtonClicked(ns::Object*)
{
    // Nothing stops here; the manager only brings up the question.
    if (auto record = ns::protect(recordingViewRecordMgr()))
        record->showStopRecordingAlert();
}

void KLRecordingView::cleanUp()
{
    for (const auto& button : {pauseButton_, stopButton_}) {
        if (!button)
            continue;
        // Removed so that a late click on a button that outlives this call does nothing.
        button->setActionHandler(nullptr);
        button->cleanup();
    }
}

// Image, text, then the buttons while shown; the view is as wide as its content.
void KLRecordingView::relayout()
{
    if (!imageView_ || !label_)
        return;
    const double height = frame().size.height;
    double x = kRecordingViewGap;
    imageView_->setFrame(ns::Rect(x, (height - kRecordingViewImageSize) / 2, kRecordingViewImageSize,
                                  kRecordingViewImageSize));
    x += kRecordingViewImageSize + kRecordingViewGap;
    label_->sizeToFit();
    const ns::Size text = label_->frame().size;
    // The width is rounded up so that a fractional text width is not cut off. The image ends at 20
    // and the text starts at 24; a text 61.3 wide takes 62, which leaves x at 90.
    label_->setFrame(ns::Rect(x, (height - text.height) / 2, std::ceil(text.width), text.height));
    x += std::ceil(text.width) + kRecordingViewGap;
    if (actionsShown_) {
        // No null test is needed, since init makes both buttons before its first layout. Two
        // buttons 40 wide would take x from 90 to 134 and then to 178.
        for (const auto& button : {pauseButton_, stopButton_}) {
            button->widthToFit();
            const ns::Size size = button->frame().size;
            button->setFrame(ns::Rect(x, (height - size.height) / 2, size.width, size.height));
            x += size.width + kRecordingViewGap;
        }
    }
    // Only the width follows the content; the height stays as the owner set it.
    setFrameSize(ns::Size(x, height));
}
