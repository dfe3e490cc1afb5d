/*
 * Paints the pane's white ground and, while the tip flag is set, the notice band with its text.
 * setIsShowTip and setHovered change state and ask for a redraw; drawRect then reads that state
 * and gets the text's place from noticeRect. Measuring and drawing must keep using the same string
 * and font size, or the chosen line count no longer fits the text.
 */
#include "chat/KXChatInfoBackgroundView.h"

#include "KCommonUI/KLChatTextView.h"
#include "KCommonUI/KLPTIMInMeetingHeaderCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"

namespace {

constexpr double kKXChatNoticeFontSize = 13;
constexpr double kKXChatNoticeLeft = 16;
constexpr double kKXChatNoticeMargins = 56;

ns::Dict kxChatNoticeAttributes()
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kKXChatNoticeFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::deviceRGB(0.6275, 0.5294, 0.3922));
    return attributes;
}

} // namespace

void KXChatInfoBackgroundView::setIsShowTip(bool show)
{
    if (showTip_ == show)
        return;
    showTip_ = show;
    setNeedsDisplay(true);
}

ns::Rect KXChatInfoBackgroundView::noticeRect() const
{
    const ns::Rect box = bounds();
    const double band = box.origin.y + box.size.height - kBandHeight;
    const std::string notice = KXBundleHelper::localizedString(kKXChatHostDisabledAttendeeChat);
    const double width = ns::Font::systemFont(kKXChatNoticeFontSize)->widthOfString(notice);
    // The margins are 16 on the left and 40 on the right: a pane 300 wide leaves 244, and a notice
    // of exactly 244 already takes the two-line box.
    const double room = box.size.width - kKXChatNoticeMargins;
    if (width < room)
        return ns::Rect(box.origin.x + kKXChatNoticeLeft, band + 12, room, 18);
    return ns::Rect(box.origin.x + kKXChatNoticeLeft, band + 3, room, 36);
}

void KXChatInfoBackgroundView::drawRect(ns::Rect)
{
    const ns::Rect box = bounds();
    ns::Color::white()->setFill();
    ns::rectFill(box);
    if (!showTip_)
        return;
    ns::Color::deviceRGB(1.0, 0.9412, 0.7059)->setFill();
    ns::rectFill(ns::Rect(box.origin.x, box.origin.y + box.size.height - kBandHeight, box.size.width, kBandHeight));
    ns::make<ns::AttributedString>(KXBundleHelper::localizedString(kKXChatHostDisabledAttendeeChat),
                                   kxChatNoticeAttributes())
        ->drawInRect(noticeRect());
}

void KXChatInfoBackgroundView::setHovered(bool hovered)
{
    // The flag belongs to the header cell class, not to one cell, so it is set before the redraw
    // is asked for.
    KLPTIMInMeetingHeaderCell::setShowingDateTime(hovered);
    KLTrackingViewOutSide::setHovered(hovered);
    setNeedsDisplay(true);
}
