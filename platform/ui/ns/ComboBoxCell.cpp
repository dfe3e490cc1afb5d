/*
 * Lays out and paints an editable, bezeled text field whose right end is given over to a button.
 * TextFieldCell still does the text, the measuring and the bezel; this code narrows the text area,
 * widens the cell size and paints the button by one shared width, so the three have to change
 * together.
 */
#include "ns/ComboBoxCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"

#include <algorithm>

namespace ns {

ComboBoxCell::ComboBoxCell()
{
    setEditable(true);
    setSelectable(true);
    setBezeled(true);
    setDrawsBackground(true);
}

void ComboBoxCell::setButtonBordered(bool on)
{
    buttonBordered_ = on;
    updateControlView();
}

void ComboBoxCell::setButtonPressed(bool on)
{
    buttonPressed_ = on;
    updateControlView();
}

Rect ComboBoxCell::buttonRectForBounds(Rect bounds) const
{
    return Rect(maxX(bounds) - kButtonWidth, bounds.origin.y, kButtonWidth, bounds.size.height);
}

// The width stops at zero in a field narrower than the button: 100 points leave 82 for text, 10
// points leave 0 instead of -8.
Rect ComboBoxCell::titleRectForBounds(Rect bounds) const
{
    Rect text = bounds;
    text.size.width = std::max(0.0, text.size.width - kButtonWidth);
    return TextFieldCell::titleRectForBounds(text);
}

Size ComboBoxCell::cellSize() const
{
    Size size = TextFieldCell::cellSize();
    size.width += kButtonWidth;
    return size;
}

void ComboBoxCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // The base cell goes first, because the button is painted over its background.
    TextFieldCell::drawWithFrame(frame, view);
    const Rect button = buttonRectForBounds(frame);
    context->saveGraphicsState();
    if (!isEnabled())
        context->setAlpha(0.5);
    auto body = BezierPath::withRoundedRect(insetRect(button, 1, 1), 3, 3);
    context->setFillColor(buttonPressed_ ? Color::system("controlAccentColor") : Color::controlColor());
    context->fillPath(*body);
    if (buttonBordered_) {
        body->setLineWidth(1);
        context->setStrokeColor(Color::separatorColor());
        context->strokePath(*body);
    }
    // A chevron pointing down, whichever way the view is flipped.
    const bool flipped = view ? view->isFlipped() : false;
    const Point c = center(button);
    // The offset follows the y axis. With c.y at 11, a flipped view starts the arms at 9 and puts
    // the tip at 13; an unflipped one swaps the two.
    const double down = flipped ? 2 : -2;
    auto chevron = BezierPath::create();
    chevron->moveTo({c.x - 3.5, c.y - down});
    chevron->lineTo({c.x, c.y + down});
    chevron->lineTo({c.x + 3.5, c.y - down});
    chevron->setLineWidth(1.5);
    context->setStrokeColor(buttonPressed_ ? Color::white() : Color::controlTextColor());
    context->strokePath(*chevron);
    context->restoreGraphicsState();
}

} // namespace ns
