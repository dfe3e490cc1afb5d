/*
 * Lays out a notice as clock, text and question mark, and passes clicks on the question mark to a
 * handler. Clicks arrive by two routes: trackMouse gets an event and the cell's frame, while
 * onMouseClickOnPoint gets a container point and must find the frame itself. Both test against
 * questionMarkRectInFrame, which drawing uses too, so the target matches the picture. Both hand
 * the handler a point in window coordinates.
 */
#include "KCommonUI/KLPTTimedChatSperatorCell.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/View.h"

#include <algorithm>

ns::Size KLPTTimedChatSperatorCell::cellSize() const
{
    const ns::Size text = ns::Font::systemFont(kFontSize)->sizeOfString(iconTitle_);
    // A text 100 wide gives 14 + 4 + 100 + 4 + 14 = 136. The height never falls below the icon's.
    return {kIconSize + kGap + text.width + kGap + kIconSize, std::max(kIconSize, text.height)};
}

// Measured from the frame's right edge, so the mark moves with the frame's width and not with the
// text.
ns::Rect KLPTTimedChatSperatorCell::questionMarkRectInFrame(const ns::Rect& cellFrame) const
{
    return {cellFrame.origin.x + cellFrame.size.width - kIconSize,
            cellFrame.origin.y + (cellFrame.size.height - kIconSize) / 2, kIconSize, kIconSize};
}

void KLPTTimedChatSperatorCell::drawWithFrame(const ns::Rect& frame) const
{
    const double iconY = frame.origin.y + (frame.size.height - kIconSize) / 2;
    if (ns::Ref<ns::Image> clock = ns::Image::named("NewUI_Chats_Timed_Chat_Clock"))
        clock->drawInRect({frame.origin.x, iconY, kIconSize, kIconSize});
    ns::AttributedString text(iconTitle_, {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                                           {ns::ForegroundColorAttributeName, ns::Value(ns::Color::gray())}});
    text.drawAtPoint({frame.origin.x + kIconSize + kGap, frame.origin.y});
    if (ns::Ref<ns::Image> question = ns::Image::named("NewUI_Chats_Timed_Chat_Question"))
        question->drawInRect(questionMarkRectInFrame(frame));
}

bool KLPTTimedChatSperatorCell::trackMouse(ns::Event& event, const ns::Rect& cellFrame, ns::View* controlView,
                                           size_t /*charIndex*/)
{
    if (!clickQuestionMark_ || !controlView)
        return false;
    // A null source view means window coordinates.
    const ns::Point inView = controlView->convertPointFromView(event.locationInWindow(), nullptr);
    if (!ns::pointInRect(inView, questionMarkRectInFrame(cellFrame)))
        return false;
    // The handler may replace clickQuestionMark_ while it runs; the copy keeps the running
    // function alive.
    auto handler = clickQuestionMark_;
    handler(event.locationInWindow());
    return true;
}

bool KLPTTimedChatSperatorCell::onMouseClickOnPoint(ns::Point point, ns::View* controlView)
{
    // The cast also turns a null view into null, so one test covers both.
    auto* text = dynamic_cast<ns::TextView*>(controlView);
    if (!clickQuestionMark_ || !text)
        return false;
    // The cell's frame is where the view shows the attachment holding it.
    const ns::TextStorage& storage = text->textStorage();
    // Attachments are matched by cell identity, character by character, so the cost grows with the
    // length of the text. The first match decides the result.
    for (size_t i = 0; i < storage.length(); ++i) {
        auto attachment = storage.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
        if (!attachment || attachment->attachmentCell().get() != this)
            continue;
        // The container's origin is added to reach view coordinates, the space of the cell frame
        // tested below.
        const ns::Point origin = text->textContainerOrigin();
        const ns::Point inView{point.x + origin.x, point.y + origin.y};
        if (!ns::pointInRect(inView, questionMarkRectInFrame(text->cellFrameForCharacterAtIndex(i))))
            return false;
        auto handler = clickQuestionMark_;
        handler(text->convertPointToView(inView, nullptr));
        return true;
    }
    return false;
}
