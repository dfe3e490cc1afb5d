/*
 * Pins a view over a run of the label's own text. Each layout or frame change repeats the whole
 * calculation: the text is laid out at the field's current size, the run is located, and its
 * rectangle is converted to the superview's coordinates. An early return at any step leaves the
 * pinned view as it was.
 */
#include "main_window/widgets/KLStickTextField.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/LayoutManager.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

KLStickTextField::KLStickTextField(ns::Rect frame) : ns::TextField(frame) {}

void KLStickTextField::layout()
{
    ns::TextField::layout();
    updateStuckView();
}

void KLStickTextField::setFrame(ns::Rect frame)
{
    ns::TextField::setFrame(frame);
    updateStuckView();
}

void KLStickTextField::updateStuckView()
{
    ns::View* parent = superview();
    if (!parent || !stuckView_ || targetSubstring_.empty())
        return;
    // A fresh text system, so the field's own editor is never disturbed.
    auto storage = ns::TextStorage::create();
    storage->setAttributedString(*attributedStringValue());
    auto manager = ns::make<ns::LayoutManager>();
    auto container = ns::make<ns::TextContainer>(bounds().size);
    container->setLineFragmentPadding(0);
    manager->addTextContainer(container);
    storage->addLayoutManager(manager);

    // The range is found in the plain string but applied to the attributed one, so both must hold
    // the same characters.
    const ns::Range target = ns::str::rangeOf(stringValue(), targetSubstring_);
    if (target.location == ns::NotFound)
        return;
    const ns::Range glyphs = manager->glyphRangeForCharacterRange(target);
    if (glyphs.length == 0)
        return;
    // The run's part on its first line.
    ns::Rect first;
    bool found = false;
    // Only the first line fragment is visited. For glyphs 10 to 15 on a line that ends after glyph
    // 11, the view is centred on glyphs 10 and 11 alone.
    manager->enumerateLineFragments(glyphs, [&](ns::Rect, ns::Rect, ns::Range line, bool& stop) {
        const size_t start = std::max(line.location, glyphs.location);
        const size_t end = std::min(line.location + line.length, glyphs.location + glyphs.length);
        if (end > start) {
            first = manager->boundingRectForGlyphRange({start, end - start}, container.get());
            found = true;
        }
        stop = true;
    });
    if (!found)
        return;
    first.origin.x += 2;
    const ns::Rect inParent = convertRectToView(first, parent);
    kl_view::setCenter(stuckView_.get(), ns::center(inParent));
    // Added again on every pass, which restores its place above the field if the order of the
    // siblings has changed.
    parent->addSubview(stuckView_, ns::WindowOrderingMode::Above, this);
    stuckView_->setNeedsDisplay(true);
}
