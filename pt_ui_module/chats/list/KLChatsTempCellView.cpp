#include "chats/list/KLChatsTempCellView.h"

#include "chats/list/KLChatsSessionHeadInfo.h"
#include "frame/KLPTUIMgr.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Cell.h"
#include "ns/Font.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"

namespace {

constexpr double kTempCellTextLeading = 16;
constexpr double kTempCellFontSize = 12;
constexpr uint32_t kTempCellDarkText = 0xBABACC;
constexpr uint32_t kTempCellLightText = 0x747487;

bool tempCellIsDark()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui && ui->isDark();
}

} // namespace

KLChatsTempCellView::KLChatsTempCellView(ns::Rect frame) : ns::TableCellView(frame)
{
}

// Subviews are added once the cell is owned, which the constructor is not yet.
void KLChatsTempCellView::build()
{
    if (progress_)
        return;
    progress_ = ns::make<ns::ProgressIndicator>(ns::Rect{});
    progress_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    progress_->setControlSize(ns::ControlSize::Small);
    progress_->setDisplayedWhenStopped(false);
    progress_->setHidden(true);
    progress_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(progress_);
    ns::LayoutConstraint::activateConstraints({
        progress_->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
        progress_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
    });

    noResult_ = kl_view::createTextField();
    noResult_->setFont(ns::Font::systemFont(kTempCellFontSize));
    noResult_->setStringValue(KXBundleHelper::localizedString("No results"));
    noResult_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(noResult_);
    ns::LayoutConstraint::activateConstraints({
        noResult_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kTempCellTextLeading),
        noResult_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
    });
}

KLChatsTempCellView::~KLChatsTempCellView()
{
    if (progress_)
        stopAnimation();
}

KLChatsSessionHeadInfo* KLChatsTempCellView::info() const
{
    return dynamic_cast<KLChatsSessionHeadInfo*>(objectValue().objectValue().get());
}

void KLChatsTempCellView::updateUI()
{
    const KLChatsSessionHeadInfo* row = info();
    if (!row)
        return;
    build();
    const bool searching = row->type == KLChatsSessionHeadInfo::kSearchingPlaceholder;
    noResult_->setHidden(searching);
    progress_->setHidden(row->type == KLChatsSessionHeadInfo::kNoResultPlaceholder);
    if (!noResult_->isHidden())
        noResult_->setTextColor(NSColorFromHex(tempCellIsDark() ? kTempCellDarkText : kTempCellLightText));
    if (searching)
        startAnimation();
    else
        stopAnimation();
}

void KLChatsTempCellView::startAnimation()
{
    build();
    progress_->setHidden(false);
    progress_->startAnimation();
}

void KLChatsTempCellView::stopAnimation()
{
    if (!progress_)
        return;
    progress_->stopAnimation();
    progress_->setHidden(true);
}

void KLChatsTempCellView::viewDidMoveToWindow()
{
    ns::TableCellView::viewDidMoveToWindow();
    if (!progress_ || progress_->isHidden())
        return;
    const KLChatsSessionHeadInfo* row = info();
    if (window() && row && row->type == KLChatsSessionHeadInfo::kSearchingPlaceholder)
        progress_->startAnimation();
    else if (!window())
        progress_->stopAnimation();
}
