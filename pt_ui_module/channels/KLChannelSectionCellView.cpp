/*
 * Shows one section header of the channel list and passes clicks to its owner. Setting an object
 * value drives the display: the base class stores the value, then updateUI builds the title button
 * on first use and picks the title from the section's starred flag. A click hands the stored value
 * to clickAction.
 */
#include "channels/KLChannelSectionCellView.h"

#include "channels/KLChannelSection.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"

namespace channel_section_cell {
constexpr uint32_t kTitleColor = 0x232333;
constexpr double kTitleLeading = 30;
constexpr double kTitleHeight = 24;
} // namespace channel_section_cell

KLChannelSectionCellView::KLChannelSectionCellView(ns::Rect frame) : KLBaseTableCellView(frame) {}

KLChannelSectionCellView::~KLChannelSectionCellView() = default;

ns::Ref<KLChannelSectionCellView> KLChannelSectionCellView::cellViewWithObjectValue(const ns::Value& section)
{
    auto cell = ns::make<KLChannelSectionCellView>(ns::Rect{0, 0, 100, 30});
    cell->setIdentifier(kKLChannelSectionCellIdentifier);
    // The constructor makes no subviews; this call builds the title button and fills it.
    cell->setObjectValue(section);
    return cell;
}

void KLChannelSectionCellView::setup()
{
    using namespace channel_section_cell;
    // A label that keeps the button's image-left layout.
    btnTitle_ = ns::make<KLButton>();
    btnTitle_->setBordered(false);
    btnTitle_->setImagePosition(ns::CellImagePosition::ImageLeft);
    btnTitle_->setEnabled(false);
    btnTitle_->setTitleColor(ns::Color::fromHex(kTitleColor));
    // The button stays disabled, so this is the colour that shows. It equals the normal colour to
    // keep the header from looking greyed out.
    btnTitle_->setDisableTitleColor(ns::Color::fromHex(kTitleColor));
    btnTitle_->setFont(ns::Font::boldSystemFont(13));
    btnTitle_->setTitleMargins(0, btnTitle_->rightTitleMargin());
    btnTitle_->setTranslatesAutoresizingMaskIntoConstraints(false);
    btnTitle_->setIdentifier("channelSectionTitle");
    addSubview(btnTitle_);
    // Height, leading edge and vertical centre are pinned, while the width is left to the title's
    // length.
    ns::LayoutConstraint::activateConstraints({
        btnTitle_->heightAnchor().constraintEqualToConstant(kTitleHeight),
        btnTitle_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kTitleLeading),
        btnTitle_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
    });
}

void KLChannelSectionCellView::setObjectValue(ns::Value value)
{
    KLBaseTableCellView::setObjectValue(std::move(value));
    updateUI();
}

void KLChannelSectionCellView::updateUI()
{
    if (!btnTitle_)
        setup();
    auto* section = dynamic_cast<KLChannelSection*>(objectValue().objectPointer());
    // A value that is not a section leaves the title as it was and skips the base class's update.
    if (!section)
        return;
    btnTitle_->setTitle(
        KXBundleHelper::localizedString(section->starred ? "LN_Starred_NewIM" : "LN_Channel_AllChannel_NewIM"));
    btnTitle_->sizeToFit();
    KLBaseTableCellView::updateUI();
}

void KLChannelSectionCellView::mouseUp(ns::Event& /*event*/)
{
    if (!clickAction)
        return;
    // The block may release this cell, for example by rebuilding the list, so it is kept alive
    // until the call returns.
    auto protect = ns::protect(this);
    clickAction(objectValue());
}
