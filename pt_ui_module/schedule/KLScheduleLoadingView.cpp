/*
 * Builds a fixed-size panel with a label and a spinner, and turns the spinner on and off. The
 * constructor sets no more than the frame; init makes the subviews, so the methods that start or
 * stop the spinner test its pointer and do nothing before init has run. onScheduleAction starts
 * the animation; stopAnimator, initFields and the destructor stop it.
 */
#include "schedule/KLScheduleLoadingView.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Box.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"

KLScheduleLoadingView::KLScheduleLoadingView() : KLBaseView(ns::Rect(0, 0, 560, 660)) {}

void KLScheduleLoadingView::init()
{
    setBackgroundColor(ns::Color::white());
    setCornerRadius(8);
    // 225 + 435 = 660, the panel's full height. The margin below is the flexible one, so the box
    // keeps to the top edge when the height changes.
    mainBox_ = ns::make<ns::Box>(ns::Rect(0, 225, 560, 435));
    mainBox_->setTitlePosition(ns::TitlePosition::NoTitle);
    mainBox_->setTransparent(true);
    mainBox_->setBoxType(ns::BoxType::Primary);
    mainBox_->setBorderType(ns::BorderType::LineBorder);
    mainBox_->setContentViewMargins(ns::Size(0, 0));
    mainBox_->setAutoresizingMask(ns::AutoresizingMask::MinYMargin);
    addSubview(mainBox_);

    loadingBox_ = ns::make<ns::Box>(ns::Rect(0, 130, 560, 50));
    loadingBox_->setTitlePosition(ns::TitlePosition::NoTitle);
    loadingBox_->setBoxType(ns::BoxType::Custom);
    loadingBox_->setTransparent(true);
    loadingBox_->setBorderType(ns::BorderType::LineBorder);
    loadingBox_->setAutoresizingMask(ns::AutoresizingMask::MaxYMargin);
    mainBox_->addSubview(loadingBox_);

    loadingScheduling_ = ns::make<ns::TextField>(ns::Rect(238, 0, 144, 24));
    loadingScheduling_->setIdentifier("loadingScheduling");
    loadingScheduling_->setBordered(false);
    loadingScheduling_->setBezeled(false);
    loadingScheduling_->setDrawsBackground(false);
    loadingScheduling_->setFont(ns::Font::systemFont(20));
    loadingScheduling_->setTextColor(ns::Color::calibratedWhite(0.25, 1));
    loadingScheduling_->setEditable(false);
    loadingScheduling_->setSelectable(false);
    loadingScheduling_->setStringValue(KXBundleHelper::localizedString("Scheduling..."));
    // The fit has to follow the text. The label keeps its left edge at 238, so a longer
    // translation grows to the right, away from the spinner, which ends at 198 + 16 = 214.
    loadingScheduling_->sizeToFit();
    loadingBox_->addSubview(loadingScheduling_);

    loadingIndicator_ = ns::make<ns::ProgressIndicator>(ns::Rect(198, 0, 16, 16));
    loadingIndicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    loadingIndicator_->setIndeterminate(true);
    loadingIndicator_->setMinValue(0);
    loadingIndicator_->setMaxValue(100);
    // Stopping freezes the spinner but leaves it visible beside the label.
    loadingIndicator_->setDisplayedWhenStopped(true);
    loadingBox_->addSubview(loadingIndicator_);
}

KLScheduleLoadingView::~KLScheduleLoadingView()
{
    if (loadingIndicator_)
        loadingIndicator_->stopAnimation();
}

void KLScheduleLoadingView::onScheduleAction()
{
    if (loadingIndicator_)
        loadingIndicator_->startAnimation();
}

void KLScheduleLoadingView::stopAnimator()
{
    if (loadingIndicator_)
        loadingIndicator_->stopAnimation();
}

void KLScheduleLoadingView::initFields()
{
    stopAnimator();
}
