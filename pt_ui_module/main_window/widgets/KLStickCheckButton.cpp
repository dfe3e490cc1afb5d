/*
 * Finds where a placeholder run of the title is drawn and centres another view over it. Layout and
 * frame changes both end in updateStuckView, which lays the title out again in a temporary text
 * system, converts the run's rectangle to the superview's coordinates and moves the pinned view
 * there. The same pass rebuilds the accessibility label. Setting the pinned view or the
 * placeholder only stores it, so a change shows after the next layout, frame change or direct
 * call.
 */
#include "main_window/widgets/KLStickCheckButton.h"

#include "main_window/widgets/KLHBadgeView.h"
#include "main_window/widgets/KLWarpButtonCell.h"

#include "ns/AttributedString.h"
#include "ns/LayoutManager.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

#include <cmath>

namespace {
constexpr double kLineStep = 15;
constexpr double kCellSizeExtraWidth = 16;

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty())
        return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues after the inserted text. The replacement may itself contain the pattern, as
        // when a blank is replaced by a badge text between blanks, and searching it again would
        // not terminate.
        at += to.size();
    }
    return text;
}
} // namespace

KLStickCheckButton::KLStickCheckButton(ns::Rect frame) : KLCheckButton(frame, ns::make<KLWarpButtonCell>())
{
}

void KLStickCheckButton::layout()
{
    KLCheckButton::layout();
    updateStuckView();
}

void KLStickCheckButton::setFrame(ns::Rect frame)
{
    KLCheckButton::setFrame(frame);
    updateStuckView();
}

std::string KLStickCheckButton::textOfView(const ns::View* view)
{
    // A button is asked for its title before the more general control test can give its string
    // value. A null view fails all three casts and gives an empty string.
    if (const auto* button = dynamic_cast<const ns::Button*>(view))
        return button->title();
    if (const auto* control = dynamic_cast<const ns::Control*>(view))
        return control->stringValue();
    if (const auto* badge = dynamic_cast<const KLHBadgeView*>(view))
        return badge->string();
    return {};
}

void KLStickCheckButton::updateStuckView()
{
    ns::View* parent = superview();
    ns::Cell* c = cell();
    if (!parent || !stuckView_ || targetSubstring_.empty() || !c)
        return;
    auto protect = ns::protect(this);
    c->setUsesSingleLineMode(false);
    auto title = attributedTitle();
    const std::string plain = title ? title->string() : std::string();
    const ns::Range target = ns::str::rangeOf(plain, targetSubstring_);
    // Without the run the pinned view stays where it is, but the label below is still updated.
    if (target.location != ns::NotFound && target.length > 0) {
        const ns::Rect titleRect = c->titleRectForBounds(bounds());
        auto storage = ns::make<ns::TextStorage>();
        storage->setAttributedString(*title);
        auto layout = ns::make<ns::LayoutManager>();
        auto container = ns::make<ns::TextContainer>(titleRect.size);
        container->setLineFragmentPadding(0);
        layout->addTextContainer(container);
        storage->addLayoutManager(layout);
        ns::Rect r = layout->boundingRectForGlyphRange(layout->glyphRangeForCharacterRange(target), container.get());
        r.origin.x += titleRect.origin.x;
        r.origin.y += titleRect.origin.y;
        // Adds one point for each line step of 15 begun above the run: y 10 becomes 11, and y 32
        // becomes 32 + 2 + 1 = 35.
        r.origin.y += std::floor(r.origin.y / kLineStep) + 1;
        storage->removeLayoutManager(layout.get());
        const ns::Rect inParent = convertRectToView(r, parent);
        const ns::Size s = stuckView_->frame().size;
        // Rounds the centre to whole points: a run at x 40 of width 21 centres at 50.5, taken as
        // 50, so a view 16 wide starts at x 42.
        const ns::Point centre{std::floor(inParent.origin.x + inParent.size.width / 2),
                               std::ceil(inParent.origin.y + inParent.size.height / 2)};
        stuckView_->setFrameOrigin({centre.x - s.width / 2, centre.y - s.height / 2});
        if (stuckView_->superview() != parent)
            parent->addSubview(stuckView_);
        stuckView_->setNeedsDisplay(true);
    }
    const std::string pinned = textOfView(stuckView_.get());
    // With placeholder "##" and pinned text "3", "A##B" is read as "A 3 B".
    setAccessibilityLabel(pinned.empty() ? plain : replaceAll(plain, targetSubstring_, " " + pinned + " "));
}

ns::Size KLStickCheckButton::getCellSizeWithTitle(const std::string& title, double width, double height)
{
    auto cell = ns::make<KLWarpButtonCell>();
    cell->setUsesSingleLineMode(false);
    cell->setTitle(title);
    const ns::Rect r = cell->titleRectForBounds(ns::Rect(0, 0, width, height));
    return {r.origin.x + r.size.width + kCellSizeExtraWidth, r.size.height};
}

void KLStickCheckButton::keyDown(ns::Event& event)
{
    // The block is the owner's code and may release the button, so a reference is held until the
    // call ends.
    auto protect = ns::protect(this);
    if (interceptKeyDownBlock_ && interceptKeyDownBlock_(event))
        return;
    KLCheckButton::keyDown(event);
}
