#include "chats/message_view/KLChatMsgItemDateView.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "im_bridge/KLMessageAdapter.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Calendar.h"
#include "ns/DateFormatter.h"
#include "ns/TextField.h"

KLChatMsgItemDateView::KLChatMsgItemDateView(ns::Rect frame) : ns::View(frame) {}

std::string KLChatMsgItemDateView::dateTitle(const ns::Date& date)
{
    const ns::Calendar calendar = ns::Calendar::current();
    if (calendar.isDateInToday(date))
        return KXBundleHelper::localizedString("Today");
    if (calendar.isDateInYesterday(date))
        return KXBundleHelper::localizedString("Yesterday");
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat("EEEE, MMMM d, yyyy");
    return formatter->stringFromDate(date);
}

std::string KLChatMsgItemDateView::titleText() const
{
    if (!item_)
        return {};
    if (contentType_ == kContentTypeSystem) {
        KLMessageAdapter* message = item_->messageInfo().get();
        return message ? message->m_msgBody : std::string();
    }
    if (contentType_ == kContentTypeDate && item_->infoType() == KLChatMsgItemInfo::kInfoTypeDate && item_->date())
        return dateTitle(*item_->date());
    return {};
}

void KLChatMsgItemDateView::updateUI()
{
    const std::string title = titleText();
    if (title.empty()) {
        if (label_)
            label_->removeFromSuperview();
        label_ = nullptr;
        return;
    }
    auto* field = dynamic_cast<ns::TextField*>(label_.get());
    if (!field) {
        auto made = ns::TextField::labelWithString(title);
        made->setIdentifier("dateRowTitle");
        made->setAlignment(ns::TextAlignment::Center);
        made->setTextColor(NSColorFromHex(0x747487));
        made->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        addSubview(made);
        label_ = made;
        field = made.get();
    }
    field->setStringValue(title);
    field->setFrame(ns::Rect{0, 10, bounds().size.width, 20});
}
