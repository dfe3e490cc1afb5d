#include "chats/KLPTEmojiCell.h"

#include "ns/Image.h"

ns::Size KLPTEmojiCell::cellSize() const
{
    const double side = bigSize_ ? kBigSize : kSize;
    return {side, side};
}

// Sits on the baseline as a glyph of the text would, a little below it.
ns::Point KLPTEmojiCell::cellBaselineOffset() const
{
    return {0, -cellSize().height / 5};
}

void KLPTEmojiCell::drawWithFrame(const ns::Rect& frame) const
{
    if (image_)
        image_->drawInRect(frame);
}
