#include "contacts/KLRequstDateView.h"

#include "contacts/KLRequestItemInfo.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextField.h"

KLRequstDateView::KLRequstDateView(ns::Rect frame) : ns::TableCellView(frame)
{
    setIdentifier(kIdentifier);
    dateTextField_ = ns::TextField::labelWithString("");
    dateTextField_->setIdentifier("requestDateText");
    dateTextField_->setFont(ns::Font::systemFont(11));
    dateTextField_->setTextColor(ns::Color::fromHex(0x747487));
    dateTextField_->setAlignment(ns::TextAlignment::Center);
    setTextField(dateTextField_);
}

std::string KLRequstDateView::dateText(ns::Date date)
{
    if (kl_date::isToday(date))
        return ns::str::formatv("%@", KXBundleHelper::localizedString("Today"));
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat("MM/dd/yyyy");
    return formatter->stringFromDate(date);
}

void KLRequstDateView::updateUI()
{
    // Placed here: a view joins its superview only once it is owned.
    if (dateTextField_->superview() != this)
        addSubview(dateTextField_);
    dateTextField_->setStringValue(item_ ? dateText(item_->date) : std::string());
    setFrame(frame());
}

void KLRequstDateView::setFrame(ns::Rect frame)
{
    ns::TableCellView::setFrame(frame);
    if (!dateTextField_)
        return;
    const double height = dateTextField_->intrinsicContentSize().height;
    dateTextField_->setFrame(ns::Rect(0, (frame.size.height - height) / 2, frame.size.width, height));
}
