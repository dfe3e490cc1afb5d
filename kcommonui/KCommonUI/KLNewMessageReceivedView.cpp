/*
 * Draws a capsule with one line of text telling how many messages are new, and reports a click on
 * it. The count set by the owner feeds text(), and both getStringWidth and drawRect use that text
 * with the same font and margins, so a view given the measured width fits its text.
 */
#include "KCommonUI/KLNewMessageReceivedView.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"

namespace {

constexpr double kKLNewMessageMargin = 12;
constexpr double kKLNewMessageFontSize = 12;
constexpr uint32_t kKLNewMessageBackground = 0x0E72ED;
constexpr int kKLNewMessageMostShown = 99;

} // namespace

KLNewMessageReceivedView::KLNewMessageReceivedView(ns::Rect frame) : ns::View(frame) {}

void KLNewMessageReceivedView::setUnreadMessage(int count)
{
    unread_ = count < 0 ? 0 : count;
    setNeedsDisplay(true);
}

std::string KLNewMessageReceivedView::text() const
{
    if (unread_ > kKLNewMessageMostShown)
        return KXBundleHelper::localizedString("99+ new messages");
    // Only a count of 1 takes the singular, so 0 reads as plural. A count of 99 is still written
    // out, while 100 has already become the 99+ text above.
    const char* key = unread_ == 1 ? "%ld new message" : "%ld new messages";
    return ns::str::formatv(KXBundleHelper::localizedString(key), long(unread_));
}

double KLNewMessageReceivedView::getStringWidth() const
{
    return ns::Font::systemFont(kKLNewMessageFontSize)->widthOfString(text()) + 2 * kKLNewMessageMargin;
}

void KLNewMessageReceivedView::drawRect(ns::Rect)
{
    const ns::Rect box = bounds();
    NSColorFromHex(kKLNewMessageBackground)->setFill();
    ns::BezierPath::withRoundedRect(box, box.size.height / 2, box.size.height / 2)->fill();
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kKLNewMessageFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0xFFFFFF));
    const double lineHeight = ns::Font::systemFont(kKLNewMessageFontSize)->sizeOfString("0").height;
    ns::make<ns::AttributedString>(text(), attributes)
        ->drawInRect(ns::Rect(box.origin.x + kKLNewMessageMargin, box.origin.y + (box.size.height - lineHeight) / 2,
                              box.size.width - 2 * kKLNewMessageMargin, lineHeight));
}

void KLNewMessageReceivedView::mouseUp(ns::Event&)
{
    // The delegate may drop the last reference to this view during the call, so it is held until
    // the call returns.
    auto protect = ns::protect(this);
    if (auto* delegate = delegate_.get())
        delegate->newMessageReceivedViewClicked(this);
}
