/*
 * Gives a read-only, wrapping text field the height its text needs on kits that do not work it out
 * themselves. A size change in setFrame raises flag_, after which intrinsicContentSize measures
 * the cell at the current width. setFrame and layout both end in the invalidate method, which
 * notifies the layout system when the measured size differs from the remembered one, so a repeated
 * pass with the same result settles.
 */
#include "login/KLLoginMutilLineTextField.h"

#include "ns/Application.h"
#include "ns/TextFieldCell.h"

#include <limits>

KLLoginMutilLineTextField::KLLoginMutilLineTextField(ns::Rect frame, ns::Ref<ns::TextFieldCell> cell)
    : ns::TextField(frame)
{
    if (cell)
        setCell(std::move(cell));
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setDrawsBackground(false);
    if (ns::TextFieldCell* own = textFieldCell()) {
        own->setScrollable(false);
        own->setWraps(true);
    }
    setMaximumNumberOfLines(0);
}

bool KLLoginMutilLineTextField::kitSizesWrappedText()
{
    return ns::Application::appKitVersionNumber() >= kKitSizesWrappedText;
}

void KLLoginMutilLineTextField::setFrame(ns::Rect frame)
{
    // Read before the base call, which replaces the frame and with it the size to compare against.
    const ns::Size before = this->frame().size;
    ns::TextField::setFrame(frame);
    if (kitSizesWrappedText() || frame.size == before)
        return;
    flag_ = true;
    invalidateWordWrappedContentSizeIfNeeded();
}

void KLLoginMutilLineTextField::layout()
{
    ns::TextField::layout();
    if (!kitSizesWrappedText())
        invalidateWordWrappedContentSizeIfNeeded();
}

ns::Size KLLoginMutilLineTextField::intrinsicContentSize() const
{
    if (kitSizesWrappedText())
        return ns::TextField::intrinsicContentSize();
    const ns::Cell* own = cell();
    const ns::Rect current = frame();
    if (!own || !own->wraps() || !flag_ || current.size.width < 1)
        return ns::TextField::intrinsicContentSize();
    // The height is left unbounded, so the cell wraps at the given width and reports the full
    // height.
    return own->cellSizeForBounds(
        ns::Rect(current.origin, ns::Size{current.size.width, std::numeric_limits<double>::max()}));
}

void KLLoginMutilLineTextField::invalidateWordWrappedContentSizeIfNeeded()
{
    const ns::Size size = intrinsicContentSize();
    if (size != previousIntrinsicContentSize_)
        invalidateIntrinsicContentSize();
    previousIntrinsicContentSize_ = size;
}
