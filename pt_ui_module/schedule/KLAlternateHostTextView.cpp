/*
 * Paints its own selection over a text view in which hosts are attachment cells mixed with typed
 * characters. Whenever the selection, the first responder or the window's key state changes,
 * removeTemporaryInfoAtState first wipes the old paint, and updateSelectedRanges then paints the
 * new one, except when the field gives up focus. Tokens show their state through a cell style,
 * other characters through a temporary background in the layout manager, so selecting leaves the
 * text storage alone. The key-window part depends on viewDidMoveToWindow having registered for the
 * current window's notifications. Both resetting the styles and reading out the value walk the
 * tokens through hostCells.
 */
#include "schedule/KLAlternateHostTextView.h"

#include "schedule/KLAlternateHostCell.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutManager.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

namespace {

constexpr double kKLPlaceholderFontSize = 11;

} // namespace

KLAlternateHostTextView::KLAlternateHostTextView(ns::Rect frame) : ns::TextView(frame) {}

KLAlternateHostTextView::~KLAlternateHostTextView()
{
    // The registered blocks capture a bare this, so they must be gone before the object is.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// Null for plain text and for an attachment with another kind of cell. The index must lie inside
// the text; updateSelectedRanges checks that before it calls.
KLAlternateHostCell* KLAlternateHostTextView::cellAtIndex(size_t index) const
{
    auto attachment = textStorage().attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
    return attachment ? dynamic_cast<KLAlternateHostCell*>(attachment->attachmentCell().get()) : nullptr;
}

std::vector<KLAlternateHostCell*> KLAlternateHostTextView::hostCells() const
{
    std::vector<KLAlternateHostCell*> cells;
    const ns::TextStorage& storage = textStorage();
    storage.enumerateAttribute(ns::AttachmentAttributeName, ns::Range{0, storage.length()},
                               [&](const ns::Value& value, ns::Range run, bool&) {
        auto attachment = value.objectAs<ns::TextAttachment>();
        auto* cell = attachment ? dynamic_cast<KLAlternateHostCell*>(attachment->attachmentCell().get()) : nullptr;
        if (!cell)
            return;
        // Counts attachment characters, not runs: a run of length 2 holding two attachment
        // characters yields its cell twice, while a character that carries the attribute but is
        // ordinary text yields nothing.
        for (size_t index = run.location; index < run.end(); ++index) {
            if (storage.utf16()[index] == ns::AttachmentCharacter)
                cells.push_back(cell);
        }
    });
    return cells;
}

// --- Painting the selection ------------------------------------------------------------------

void KLAlternateHostTextView::removeTemporaryInfoAtState(bool state)
{
    if (ns::LayoutManager* layout = layoutManager())
        layout->removeTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Range{0, length()});
    // Selected or not, each token is restyled here, so updateSelectedRanges has to run after this
    // call, or its token styles would be overwritten.
    for (KLAlternateHostCell* cell : hostCells())
        cell->setStyle(state ? KLAlternateHostCell::WindowNotKey : KLAlternateHostCell::Normal);
    setNeedsDisplay(true);
}

void KLAlternateHostTextView::updateSelectedRanges(const std::vector<ns::Range>& ranges, bool isKeyWindow,
                                                   bool isFirstResponder)
{
    const size_t total = length();
    const bool active = isKeyWindow && isFirstResponder;
    // Blue needs both a key window and focus. In a key window without focus, selected text turns
    // light grey while selected tokens keep the normal style.
    ns::Ref<ns::Color> background = active ? ns::Color::fromRGB255(175, 215, 255) : ns::Color::white(0.85);
    for (const ns::Range& range : ranges) {
        // A range past the end is skipped whole, not clipped: with 5 characters, {3, 4} would end
        // at 7 and paints nothing. An empty range is just the insertion point and has nothing to
        // paint.
        if (range.location == ns::NotFound || range.length == 0 || range.end() > total)
            continue;
        for (size_t index = range.location; index < range.end(); ++index) {
            // Goes character by character because one range can mix tokens and text. A token takes
            // its style and skips the background below.
            if (KLAlternateHostCell* cell = cellAtIndex(index)) {
                cell->setStyle(active         ? KLAlternateHostCell::SelectedActive
                               : !isKeyWindow ? KLAlternateHostCell::WindowNotKey
                                              : KLAlternateHostCell::Normal);
                continue;
            }
            if (ns::LayoutManager* layout = layoutManager())
                layout->addTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Value(background),
                                              ns::Range{index, 1});
        }
    }
    setNeedsDisplay(true);
}

void KLAlternateHostTextView::setSelectedRanges(const std::vector<ns::Range>& ranges, ns::SelectionAffinity affinity,
                                                bool stillSelecting)
{
    removeTemporaryInfoAtState(false);
    // Paints the ranges passed in, since the base class is told about them only on the next line
    // and selectedRanges() could still return the previous ones. Both flags are fixed to true, so
    // a new selection gets the active look without asking the window.
    updateSelectedRanges(ranges, true, true);
    ns::TextView::setSelectedRanges(ranges, affinity, stillSelecting);
}

bool KLAlternateHostTextView::resignFirstResponder()
{
    // Wipes the paint without repainting, so the selection stops showing while the base class
    // keeps its ranges; windowBecomeKey can paint them again from selectedRanges().
    removeTemporaryInfoAtState(false);
    return ns::TextView::resignFirstResponder();
}

void KLAlternateHostTextView::windowBecomeKey(const ns::Notification& notification)
{
    ns::Window* own = window();
    if (isHidden() || !own || notification.object() != own)
        return;
    // The wipe also takes back the not-key style that windowResignKey gave to the tokens. The
    // window is known to be key here, so only the first responder has to be looked up.
    removeTemporaryInfoAtState(false);
    updateSelectedRanges(selectedRanges(), true, own->firstResponder() == this);
}

void KLAlternateHostTextView::windowResignKey(const ns::Notification& notification)
{
    ns::Window* own = window();
    if (isHidden() || !own || notification.object() != own)
        return;
    // Passing true puts the tokens outside the selection into the not-key style as well; the
    // repaint then adds the grey background to selected text.
    removeTemporaryInfoAtState(true);
    updateSelectedRanges(selectedRanges(), false, false);
}

// --- Drawing and the window ------------------------------------------------------------------

const ns::Ref<ns::AttributedString>& KLAlternateHostTextView::placeHolderString()
{
    // Built once and kept, so the localized text and its attributes stay as they were at the first
    // draw of an empty field.
    if (!placeHolderString_) {
        ns::Dict attributes;
        // Named falls back to the system font of that size when the face is missing.
        attributes[ns::FontAttributeName] = ns::Value(ns::Font::named("Lucida Grande", kKLPlaceholderFontSize));
        attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
        placeHolderString_ =
            ns::AttributedString::create(KXBundleHelper::localizedString(kLNScheduleInputAlternateHostExample), attributes);
    }
    return placeHolderString_;
}

void KLAlternateHostTextView::drawRect(ns::Rect dirtyRect)
{
    ns::TextView::drawRect(dirtyRect);
    // Drawn after the base class so that its background does not cover the example. One typed
    // character or one token is enough to hide it.
    if (length() == 0)
        placeHolderString()->drawAtPoint(ns::Point(5, 4));
}

void KLAlternateHostTextView::viewDidMoveToWindow()
{
    ns::TextView::viewDidMoveToWindow();
    // Empty attributes switch off the standard highlight, which would otherwise show together with
    // the paint applied here.
    setSelectedTextAttributes(ns::Dict());
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // Drops the old window's observers before adding new ones: a move from window A to window B
    // leaves only B's pair, and a move to no window leaves none. Without this, each move back to a
    // window would add another pair of handlers.
    if (observedWindow_) {
        center.removeObserver(this, ns::WindowDidResignKeyNotification, observedWindow_);
        center.removeObserver(this, ns::WindowDidBecomeKeyNotification, observedWindow_);
        observedWindow_ = nullptr;
    }
    ns::Window* own = window();
    if (!own)
        return;
    observedWindow_ = own;
    center.addObserver(this, ns::WindowDidResignKeyNotification, own,
                       [this](const ns::Notification& notification) { windowResignKey(notification); });
    center.addObserver(this, ns::WindowDidBecomeKeyNotification, own,
                       [this](const ns::Notification& notification) { windowBecomeKey(notification); });
}

ns::Value KLAlternateHostTextView::accessibilityValue() const
{
    // Tokens labelled Ann and Bob give "Ann, Bob". Text typed between them is left out, and a
    // field without tokens gives an empty string.
    std::string labels;
    for (KLAlternateHostCell* cell : hostCells()) {
        if (!labels.empty())
            labels += ", ";
        labels += cell->labelString();
    }
    return ns::Value(labels);
}

std::string KLAlternateHostTextView::dumpSummary() const
{
    return ns::TextView::dumpSummary() + " hosts=\"" + accessibilityValue().toString() + "\"";
}
