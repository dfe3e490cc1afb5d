#include "chats/message_view/KLChatsInputDisableView.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/String.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {

std::string disableViewLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

bool endsInS(const std::string& name)
{
    return !name.empty() && (name.back() == 's' || name.back() == 'S');
}

} // namespace

KLChatsInputDisableView::KLChatsInputDisableView(ns::Rect frame)
    : ns::View(frame), textField_(ns::TextField::wrappingLabelWithString({}))
{
    setIdentifier("chatInputDisableView");
}

void KLChatsInputDisableView::setupSubviews()
{
    if (textField_->superview() == this)
        return;
    textField_->setIdentifier("chatInputDisableText");
    textField_->setAlignment(ns::TextAlignment::Center);
    textField_->setFont(ns::Font::systemFont(12));
    textField_->setTextColor(kl_color::klDark());
    textField_->setSelectable(false);
    textField_->setHidden(true);
    addSubview(textField_);
}

const std::string& KLChatsInputDisableView::shortenedName()
{
    if (ns::str::utf16Length(name_) > kMaxNameLength)
        name_ = ns::str::substringTo(name_, kShortNameLength) + "...";
    return name_;
}

void KLChatsInputDisableView::setStatus(uint64_t status)
{
    if (status == status_)
        return;
    setupSubviews();
    status_ = status;
    std::string text;
    switch (status) {
    case 0:
    case 3:
        textField_->setHidden(true);
        setNeedsDisplay(true);
        return;
    case 1:
        text = disableViewLocalized("Chat encryption has been enabled for your account so you cannot send messages in a group "
                         "without encryption.");
        break;
    case 2:
        text = disableViewLocalized("Current group chat has enabled E2E encryption and you can't send messages without E2E. "
                         "Please contact your IT admin for details.");
        break;
    case 4:
        if (!name_.empty())
            text = ns::str::formatv(disableViewLocalized("Waiting for %@ to get online..."), shortenedName());
        break;
    case 5:
        text = disableViewLocalized("Chat encryption has been enabled for your account so you cannot send messages to a person "
                         "who is not your contact.");
        break;
    case 6:
        text = disableViewLocalized("You cannot chat with a Kelo Room.");
        break;
    case kStatusBlocked:
        if (!name_.empty()) {
            const std::string& name = shortenedName();
            text = ns::str::formatv(disableViewLocalized("You have already blocked %@ and cannot send or receive messages from "
                                              "that person. You can unblock %@ from Settings"),
                                    name, name);
        }
        break;
    case 8:
        text = disableViewLocalized("LN_NotChat_OutsideAccount_NewIM");
        break;
    case kStatusDeactivated: {
        const std::string& name = shortenedName();
        text = ns::str::formatv(endsInS(name) ? disableViewLocalized("LN_%@_Account_Deactivated_62073")
                                              : disableViewLocalized("LN_%@'s_Account_Deactivated_62073"),
                                name);
        break;
    }
    default:
        break;
    }
    textField_->setHidden(false);
    textField_->setStringValue(text);
    updateTextViewFrame();
    setNeedsDisplay(true);
}

std::string KLChatsInputDisableView::text() const
{
    return textField_->isHidden() ? std::string() : textField_->stringValue();
}

void KLChatsInputDisableView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    updateTextViewFrame();
}

// Centred, with 30 points on each side.
void KLChatsInputDisableView::updateTextViewFrame()
{
    if (!textField_)
        return;
    const ns::Rect b = bounds();
    const double width = std::max(0.0, b.size.width - 2 * kSideMargin);
    textField_->setPreferredMaxLayoutWidth(width);
    const double height = textField_->intrinsicContentSize().height;
    textField_->setFrame(ns::Rect{kSideMargin, (b.size.height - height) / 2, width, height});
}

void KLChatsInputDisableView::drawRect(ns::Rect dirtyRect)
{
    // Without a status the place stays white; with one only a pale strip
    // along the top separates it from the messages.
    if (status_ == 0) {
        ns::Color::white()->setFill();
        ns::BezierPath::fillRect(dirtyRect);
        return;
    }
    ns::Color::calibratedWhite(248.0 / 255.0, 1)->setFill();
    const double top = isFlipped() ? dirtyRect.origin.y : dirtyRect.origin.y + dirtyRect.size.height - 2;
    ns::BezierPath::fillRect(ns::Rect{dirtyRect.origin.x, top, dirtyRect.size.width, 2});
}
