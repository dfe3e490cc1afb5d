/*
 * Puts a delegate's veto in front of the text view's commands and finds what lies at a point of
 * the text. Menu validation and copying both ask delegateAllows, so the two give the same verdict.
 * A caller turns a point into a character index with charIndexWithPoint and can pass the result
 * straight to textAttachmentWithCharIndex, which takes the -1 of a miss.
 */
#include "KCommonUI/KLTextView.h"

#include "ns/LayoutManager.h"
#include "ns/MenuItem.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/Sound.h"

KLTextView::KLTextView(ns::Rect frame) : ns::TextView(frame) {}

bool KLTextView::delegateAllows(ns::MenuItem* item)
{
    // The delegate's code may drop the last reference to this view, so the view is held until the
    // verdict is back.
    auto protect = ns::protect(this);
    // With no delegate, or one of another type, the cast gives null and the item is allowed.
    auto* policy = dynamic_cast<KLTextViewDelegate*>(delegate());
    return !policy || policy->checkMenuItem(item);
}

bool KLTextView::validateMenuItem(ns::MenuItem* item)
{
    return delegateAllows(item) && ns::TextView::validateMenuItem(item);
}

void KLTextView::copy()
{
    // The key equivalent reaches copy without a menu: ask as the menu would.
    auto item = ns::make<ns::MenuItem>("Copy", "copy:");
    if (!delegateAllows(item.get())) {
        ns::beep();
        return;
    }
    ns::TextView::copy();
}

long KLTextView::charIndexWithPoint(ns::Point point)
{
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    if (!layout || !container || textStorage().length() == 0)
        return -1;
    // The used rectangle and the hit test below rest on finished layout, so it is forced first.
    layout->ensureLayout();
    const ns::Rect used = layout->usedRectForTextContainer(container);
    if (!ns::pointInRect(point, used))
        return -1;
    const size_t index = layout->characterIndexForPoint(point, container);
    if (index >= textStorage().length())
        return -1;
    // The nearest character must hold the point, not merely be the closest.
    if (!ns::pointInRect(point, rectOfCharacterAtIndex(index)))
        return -1;
    return long(index);
}

ns::Rect KLTextView::rectOfCharacterAtIndex(size_t index)
{
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    if (!layout || !container || index >= textStorage().length())
        return {};
    // Characters and glyphs need not match one to one (a ligature joins several), so the box is
    // measured over glyphs.
    const ns::Range glyphs = layout->glyphRangeForCharacterRange(ns::Range{index, 1});
    return layout->boundingRectForGlyphRange(glyphs, container);
}

ns::Ref<ns::TextAttachment> KLTextView::textAttachmentWithCharIndex(long index)
{
    if (index < 0 || size_t(index) >= textStorage().length())
        return nullptr;
    const ns::Value value = textStorage().attributeAt(ns::AttachmentAttributeName, size_t(index));
    if (!value.isObject())
        return nullptr;
    return std::dynamic_pointer_cast<ns::TextAttachment>(value.objectValue());
}
