/*
 * Lays out a spinner and a message around the cell's centre and shows one or both of them, as the
 * object value asks. Both views and their constraints are built once by initWithFrame, which
 * create calls; the constructor alone leaves the cell without them, and updateUI then returns
 * early. Each new object value runs updateUI, which toggles visibility and shifts the two vertical
 * constraints instead of rebuilding them.
 */
#include "main_window/widgets/KLTableViewUtilCellView.h"

#include "main_window/widgets/KLTableViewUtilInfo.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"

#include "ns/Color.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"

namespace {
// How far the spinner and the message move apart when both show.
constexpr double kKLTableViewUtilCellOffset = 12;
constexpr double kKLTableViewUtilCellMargin = 16;
} // namespace

KLTableViewUtilCellView::KLTableViewUtilCellView(ns::Rect frame) : KLBaseTableCellView(frame) {}

ns::Ref<KLTableViewUtilCellView> KLTableViewUtilCellView::create(ns::Rect frame)
{
    auto cell = ns::make<KLTableViewUtilCellView>(frame);
    cell->initWithFrame();
    return cell;
}

void KLTableViewUtilCellView::initWithFrame()
{
    // The spinner doubles as the mark that the cell is built, so a second call can't add the views
    // twice.
    if (animation_)
        return;
    animation_ = ns::make<ns::ProgressIndicator>();
    animation_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    animation_->setControlSize(ns::ControlSize::Small);
    animation_->setDisplayedWhenStopped(false);
    animation_->sizeToFit();
    animation_->setHidden(true);
    animation_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(animation_);

    theTextField_ = kl_view::createTextField();
    theTextField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    theTextField_->setTextColor(ns::Color::fromHex(0x232333, 0.85));
    theTextField_->setHidden(true);
    // Low resistance lets a long message wrap inside the 16-point margins rather than push the
    // cell wider.
    theTextField_->setContentCompressionResistancePriority(250, ns::LayoutConstraintOrientation::Horizontal);
    theTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(theTextField_);

    // Kept as members because updateUI changes their constants.
    animationCenterY_ = animation_->centerYAnchor().constraintEqualToAnchor(centerYAnchor());
    textFieldCenterY_ = theTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor());
    ns::LayoutConstraint::activateConstraints({
        animation_->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
        animationCenterY_,
        theTextField_->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
        textFieldCenterY_,
        theTextField_->leadingAnchor().constraintGreaterThanOrEqualToAnchor(leadingAnchor(), kKLTableViewUtilCellMargin),
        trailingAnchor().constraintGreaterThanOrEqualToAnchor(theTextField_->trailingAnchor(), kKLTableViewUtilCellMargin),
    });
}

void KLTableViewUtilCellView::setObjectValue(ns::Value value)
{
    // The base call comes first, since updateUI reads the stored value back through objectValue().
    KLBaseTableCellView::setObjectValue(std::move(value));
    updateUI();
}

void KLTableViewUtilCellView::updateUI()
{
    KLBaseTableCellView::updateUI();
    auto info = std::dynamic_pointer_cast<KLTableViewUtilInfo>(objectValue().objectValue());
    if (!info || !animation_)
        return;
    const bool hasTitle = !KLUtil::isEmptyString(info->title());
    if (info->showAnimation()) {
        animation_->setHidden(false);
        animation_->startAnimation(this);
        if (!hasTitle) {
            animationCenterY_->setConstant(0);
            theTextField_->setHidden(true);
            return;
        }
        // Moves the spinner 12 up and the message 12 down, so their centres are 24 apart; alone,
        // each uses 0.
        animationCenterY_->setConstant(-kKLTableViewUtilCellOffset);
        textFieldCenterY_->setConstant(kKLTableViewUtilCellOffset);
        theTextField_->setHidden(false);
        theTextField_->setStringValue(info->title());
        return;
    }
    if (!hasTitle)
        return;
    theTextField_->setHidden(false);
    theTextField_->setStringValue(info->title());
    // Back to the centre, in case a reused cell last showed the pair.
    textFieldCenterY_->setConstant(0);
    animation_->setHidden(true);
    animation_->stopAnimation(this);
}
