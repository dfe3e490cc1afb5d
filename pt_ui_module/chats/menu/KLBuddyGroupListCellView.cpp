#include "chats/menu/KLBuddyGroupListCellView.h"

#include "contacts/KLBuddyGroupAdapter.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextField.h"

#include <algorithm>

KLBuddyGroupListCellView::KLBuddyGroupListCellView(ns::Rect frame) : KLBaseTableCellView(frame)
{
    setIdentifier(kIdentifier);
    setSelectedBackgroundColor(kl_color::klBlue());
    setHoverSelectedBackgroundColor(kl_color::klBlue());
    titleTextField_ = ns::TextField::labelWithString("");
    titleTextField_->setIdentifier("contactGroupRow");
    titleTextField_->setFont(ns::Font::systemFont(14));
    titleTextField_->setAlignment(ns::TextAlignment::Left);
    setTextField(titleTextField_);
}

KLBuddyGroupAdapter* KLBuddyGroupListCellView::group() const
{
    return dynamic_cast<KLBuddyGroupAdapter*>(objectValue().objectPointer());
}

bool KLBuddyGroupListCellView::holdsBuddy() const
{
    const KLBuddyGroupAdapter* adapter = group();
    return adapter && !filterBuddyJid_.empty() && adapter->isContainBuddy(filterBuddyJid_);
}

std::string KLBuddyGroupListCellView::titleText() const
{
    const KLBuddyGroupAdapter* adapter = group();
    const std::string name = adapter ? adapter->m_gName : std::string();
    if (!holdsBuddy())
        return name;
    return ns::str::formatv("%@(%@)", name, KXBundleHelper::localizedString("Added"));
}

void KLBuddyGroupListCellView::updateUI()
{
    // Placed here, not in the constructor: a view joins its superview only
    // once it is owned.
    if (titleTextField_->superview() != this) {
        addSubview(titleTextField_);
        layoutTitle();
    }
    titleTextField_->setStringValue(titleText());
    ns::Ref<ns::Color> color;
    if (isSelected())
        color = ns::Color::white();
    else if (holdsBuddy())
        color = ns::Color::fromHex(kDimmedTextColor, kDimmedTextAlpha);
    else
        color = kl_color::klDark();
    titleTextField_->setTextColor(color);
    KLBaseTableCellView::updateUI();
}

void KLBuddyGroupListCellView::setFrame(ns::Rect frame)
{
    KLBaseTableCellView::setFrame(frame);
    layoutTitle();
}

void KLBuddyGroupListCellView::layoutTitle()
{
    if (!titleTextField_)
        return;
    const ns::Size size = bounds().size;
    const double height = titleTextField_->intrinsicContentSize().height;
    titleTextField_->setFrame(ns::Rect(kTitleLeading, (size.height - height) / 2,
                                       std::max(0.0, size.width - kTitleLeading - kTitleTrailing), height));
}
