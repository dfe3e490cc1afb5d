/*
 * Implements a text view on top of a storage, a layout manager and a container that it creates
 * itself. A change in the storage comes back through the layout manager's handler to
 * storageDidProcessEditing, which refreshes the view and brings selection, composition and undo
 * records in line with the text. Selections are clamped and merged before they are stored, and the
 * delegate may alter them first. Measuring and drawing ask display() which layout to use, the real
 * one or a bulleted copy for secure entry, and shift between container and view coordinates by
 * textContainerOrigin().
 */
#include "ns/TextView.h"

#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextInputContext.h"
#include "ns/TextStorage.h"
#include "ns/TextTable.h"
#include "ns/UndoManager.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace ns {

const char* const TextDidBeginEditingNotification = "NSTextDidBeginEditingNotification";
const char* const TextDidChangeNotification = "NSTextDidChangeNotification";
const char* const TextDidEndEditingNotification = "NSTextDidEndEditingNotification";
const char* const TextViewDidChangeSelectionNotification = "NSTextViewDidChangeSelectionNotification";
const char* const TextMovementUserInfoKey = "NSTextMovement";

namespace {

// One UTF-16 unit long, which displayedString relies on to keep indexes aligned with the real
// text.
constexpr const char* kTextViewBullet = "\u2022";
// The platform's default room at each side of a line.
constexpr double kTextViewLinePadding = 5;

bool textViewIsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

} // namespace

TextView::TextView(Rect frame)
    : View(frame),
      storage_(make<TextStorage>()),
      layoutManager_(make<LayoutManager>()),
      textContainer_(make<TextContainer>(Size{frame.size.width, 0}))
{
    setFlipped(true);
    font_ = Font::systemFont(0);
    textColor_ = Color::textColor();
    backgroundColor_ = Color::textBackgroundColor();
    typingAttributes_[FontAttributeName] = Value(font_);
    typingAttributes_[ForegroundColorAttributeName] = Value(textColor_);
    selectedTextAttributes_[BackgroundColorAttributeName] = Value(Color::selectedTextBackgroundColor());
    // The container takes its width from the frame, and syncContainerGeometry corrects it for the
    // inset before layout is asked for anything.
    layoutManager_->addTextContainer(textContainer_);
    storage_->addLayoutManager(layoutManager_);
    // The manager may outlive the view (whoever keeps the storage keeps
    // it); the destructor unhooks this.
    layoutManager_->setDidProcessEditingHandler([this](const TextEditInfo& info) { storageDidProcessEditing(info); });
    registerEditMenuActions();
}

TextView::~TextView()
{
    // The handler captures a plain pointer to this view, so it has to go before the view does.
    layoutManager_->setDidProcessEditingHandler({});
    // A delegate's manager outlives the view; records of a dead view would
    // be empty undo steps.
    if (auto supplied = suppliedUndoManager_.lock())
        supplied->removeAllActionsWithTarget(this);
}

// Text ---------------------------------------------------------------------------------------------------

std::string TextView::string() const
{
    return storage_->string();
}

void TextView::setString(std::string text)
{
    // The new text is a single run in the typing attributes. It passes through the storage's
    // processing like other changes made by the program, and the caret is put at the end only
    // afterwards, when length() already counts the new text.
    storage_->setAttributedString(AttributedString(text, attributesForTyping()));
    setSelectedRange(Range{storage_->length(), 0});
    setNeedsDisplay(true);
}

size_t TextView::length() const
{
    return storage_->length();
}

std::string TextView::displayedString() const
{
    if (!secure_)
        return string();
    // One bullet for each UTF-16 unit, so a text of length 4 shows four bullets and an index or
    // range means the same place in both strings. Selection, caret and hit testing need no
    // conversion because of that.
    std::string bullets;
    for (size_t i = 0; i < length(); ++i)
        bullets += kTextViewBullet;
    return bullets;
}

void TextView::storageDidProcessEditing(const TextEditInfo& info)
{
    // Every processed edit reaches this refresh, attribute changes included. The bulleted copy is
    // only marked stale here and is rebuilt when display() next needs it.
    secureStale_ = true;
    setNeedsDisplay(true);
    sizeToFit();
    // Any change of the characters lets the further selected ranges go:
    // they would no longer cover what the user chose.
    if (info.editedMask & TextStorageEditedCharacters)
        moreSelectedRanges_.clear();
    if (editing_)
        pendingUserChange_.reset();
    // While editing_ is set, or when only attributes changed, the selection, composition and undo
    // records are left as they are.
    if (editing_ || !(info.editedMask & TextStorageEditedCharacters))
        return;
    // The undo and selection calls below can lead to outside code that releases the view.
    auto protect = ns::protect(this);
    // The announced change is recognised by its location alone. If one was announced at 5 and the
    // edit starts at 5, it becomes an undo step; if the edit starts at 0, the announcement is
    // dropped and the change counts as the program's own.
    if (pendingUserChange_ && pendingUserChange_->location == info.editedRange.location) {
        // The change asked for through shouldChangeTextInRange: one undo step.
        Edit edit{pendingUserChange_->location, pendingUserChange_->before,
                  storage_->attributedSubstring(info.editedRange)};
        // Cleared before the edit is recorded, so a later edit at the same location is not taken
        // for the announced one again.
        pendingUserChange_.reset();
        marked_ = Range{NotFound, 0};
        typingRun_.reset();
        recordEdit(std::move(edit), EditKind::Paste);
        // The old selection is passed as it is because changeSelection clamps it: {8, 4} in a text
        // cut to 10 units becomes {8, 2}. The true argument marks the move as part of an edit, so
        // the typing attributes are not read anew.
        if (selection_.end() > length())
            changeSelection(selection_, true);
        return;
    }
    pendingUserChange_.reset();
    // The program changed the characters: the composition and the undo
    // records no longer match the text, and the selection must stay in it.
    marked_ = Range{NotFound, 0};
    typingRun_.reset();
    removeUndoRecords();
    if (selection_.end() > length())
        changeSelection(selection_, true);
}

size_t TextView::characterIndexForPoint(Point screenPoint)
{
    // Gives NotFound without a window, with an empty text, or for a point outside the bounds, so a
    // caller can tell a miss from index 0.
    Window* window = this->window();
    if (!window || length() == 0)
        return NotFound;
    const Point inWindow = window->convertPointFromScreen(screenPoint);
    // A null view stands for the window's own coordinates.
    const Point local = convertPointFromView(inWindow, nullptr);
    if (!pointInRect(local, bounds()))
        return NotFound;
    return characterIndexForInsertionAtPoint(local);
}

int TextView::windowLevel() const
{
    Window* window = this->window();
    return window ? window->level() : 0;
}

// Selection ----------------------------------------------------------------------------------------------

void TextView::setSelectedRange(Range range)
{
    // Goes the full way: the delegate is asked, a change is announced, and the affinity returns to
    // Upstream.
    setSelectedRanges({range}, SelectionAffinity::Upstream, false);
}

std::vector<Range> TextView::selectedRanges() const
{
    // The main range comes first and the further ones follow, the same order in which
    // changeSelection splits them.
    std::vector<Range> ranges{selection_};
    ranges.insert(ranges.end(), moreSelectedRanges_.begin(), moreSelectedRanges_.end());
    return ranges;
}

// Brings ranges into the form the view stores: inside the text, sorted, overlaps merged, and no
// empty range beside others. In a text of 10 units, {0, 3}, {2, 4} and {9, 0} become the single
// range {0, 6}. An empty list stays empty.
std::vector<Range> TextView::normalizedRanges(std::vector<Range> ranges) const
{
    const size_t n = length();
    for (Range& range : ranges) {
        // The location is clamped first, so the subtraction on the next line cannot wrap below
        // zero. A location past the end becomes a caret at the end.
        range.location = std::min(range.location, n);
        range.length = std::min(range.length, n - range.location);
    }
    // One range (nearly every call) is already sorted and merged.
    if (ranges.size() <= 1)
        return ranges;
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](Range a, Range b) { return a.location < b.location; });
    std::vector<Range> merged;
    for (Range range : ranges) {
        // Ranges that merely touch are joined too: {0, 3} and {3, 2} give {0, 5}. Empty ranges are
        // passed on here and dropped below.
        if (!merged.empty() && range.location <= merged.back().end() && range.length > 0 &&
            merged.back().length > 0) {
            const size_t end = std::max(merged.back().end(), range.end());
            merged.back().length = end - merged.back().location;
            continue;
        }
        merged.push_back(range);
    }
    if (merged.size() > 1)
        merged.erase(std::remove_if(merged.begin(), merged.end(), [](Range r) { return r.length == 0; }),
                     merged.end());
    // Several carets and no real range would leave nothing, so the first caret in text order is
    // kept: {5, 0} and {2, 0} give {2, 0}.
    if (merged.empty() && !ranges.empty())
        merged.push_back(ranges.front());
    return merged;
}

void TextView::setSelectedRanges(const std::vector<Range>& proposed, SelectionAffinity affinity, bool stillSelecting)
{
    std::vector<Range> ranges = normalizedRanges(proposed);
    // An empty list leaves the selection as it is, which also lets the delegate refuse a change by
    // returning no ranges.
    if (ranges.empty())
        return;
    auto protect = ns::protect(this);
    // While the user is still selecting, the delegate is not asked and no change is announced; the
    // final call with stillSelecting false does both.
    if (!stillSelecting) {
        if (auto d = ns::protect(delegate_)) {
            // The delegate may answer with ranges outside the text or out of order, so its answer
            // is normalized again.
            ranges = normalizedRanges(
                d->textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(this, selectedRanges(), ranges));
            if (ranges.empty())
                return;
            // The single-range method is asked second and sees what the first answer left. It is
            // skipped when several ranges remain, since it could not express them.
            if (ranges.size() == 1)
                ranges = normalizedRanges(
                    {d->textViewWillChangeSelectionFromCharacterRangeToCharacterRange(this, selection_, ranges[0])});
        }
    }
    // Set only after the delegate has had its say, so a refused change leaves the affinity alone.
    affinity_ = affinity;
    changeSelection(std::move(ranges), false, !stillSelecting);
}

void TextView::changeSelection(Range range, bool ownEdit)
{
    changeSelection(std::vector<Range>{range}, ownEdit, true);
}

// Stores a selection after normalizing it. ownEdit marks a move that belongs to an edit, which
// keeps the typing run, goalX_ and the typing attributes; notify decides whether the change is
// announced.
void TextView::changeSelection(std::vector<Range> ranges, bool ownEdit, bool notify)
{
    ranges = normalizedRanges(std::move(ranges));
    if (ranges.empty())
        return;
    const Range range = ranges.front();
    const std::vector<Range> more(ranges.begin() + 1, ranges.end());
    if (!ownEdit) {
        typingRun_.reset();
        goalX_ = -1;
        // A composition ends when the selection is moved elsewhere, but not during a selection
        // still in progress. The test has to come before selection_ is overwritten, as it compares
        // against the old range.
        if (hasMarkedText() && range != selection_ && notify)
            unmarkText();
    }
    // Set before the early return, so choosing the same range again still puts the anchor back at
    // its start.
    anchor_ = range.location;
    // An unchanged selection causes neither a redraw nor a notification.
    if (range == selection_ && more == moreSelectedRanges_)
        return;
    selection_ = range;
    moreSelectedRanges_ = more;
    // Reads selection_, so it has to follow the assignment above.
    if (!ownEdit)
        updateTypingAttributesFromSelection();
    setNeedsDisplay(true);
    updateRuler();
    if (notify)
        postTextNotification(TextViewDidChangeSelectionNotification);
}

Ref<Color> TextView::selectionBackgroundColorForRange(Range) const
{
    // Without focus the selected text attributes are ignored. A null result from either path makes
    // drawRect leave the range unfilled.
    if (!isFirstResponderOfWindow())
        return Color::unemphasizedSelectedTextBackgroundColor();
    return valueFor(selectedTextAttributes_, BackgroundColorAttributeName).objectAs<Color>();
}

// Attributes of typed text -----------------------------------------------------------------------------------

void TextView::setSelectedTextAttributes(Dict attributes)
{
    selectedTextAttributes_ = std::move(attributes);
    setNeedsDisplay(true);
}

void TextView::setLinkTextAttributes(Dict attributes)
{
    linkTextAttributes_ = std::move(attributes);
    setNeedsDisplay(true);
}

void TextView::replaceLayoutManager(Ref<LayoutManager> manager)
{
    if (!manager || manager == layoutManager_)
        return;
    // The old manager is unhooked before anything else, since it may live on elsewhere and must
    // not call this view any more. Storage and container are kept, so the text and its selection
    // carry over to the new manager.
    layoutManager_->setDidProcessEditingHandler({});
    storage_->removeLayoutManager(layoutManager_.get());
    layoutManager_ = std::move(manager);
    layoutManager_->addTextContainer(textContainer_);
    storage_->addLayoutManager(layoutManager_);
    layoutManager_->setDidProcessEditingHandler([this](const TextEditInfo& info) { storageDidProcessEditing(info); });
    setNeedsDisplay(true);
}

void TextView::setTypingAttributes(Dict attributes)
{
    // Text typed behind an attachment or a link must not become part of it, so these two are
    // removed on every path through this setter.
    attributes.erase(AttachmentAttributeName);
    attributes.erase(LinkAttributeName);
    typingAttributes_ = std::move(attributes);
}

Dict TextView::attributesForTyping() const
{
    // Fills in a missing font or colour in a copy, so typingAttributes_ keeps exactly what was
    // set.
    Dict attributes = typingAttributes_;
    if (attributes.find(FontAttributeName) == attributes.end())
        attributes[FontAttributeName] = Value(font_);
    if (attributes.find(ForegroundColorAttributeName) == attributes.end())
        attributes[ForegroundColorAttributeName] = Value(textColor_);
    return attributes;
}

void TextView::updateTypingAttributesFromSelection()
{
    // An empty text has no character to read from, so the attributes in force stay and the next
    // typed text uses them.
    if (length() == 0)
        return;
    // The character before the selection, or the first one at the start.
    const size_t index = selection_.location > 0 ? selection_.location - 1 : 0;
    setTypingAttributes(storage_->attributesAt(index));
}

void TextView::setFont(Ref<Font> font)
{
    // A null font means the system font, so font_ is not left null.
    font_ = font ? std::move(font) : Font::systemFont(0);
    // The typing attributes are set beside the text's own, as an empty text has no characters to
    // carry the font to what is typed next.
    typingAttributes_[FontAttributeName] = Value(font_);
    storage_->addAttribute(FontAttributeName, Value(font_), Range{0, storage_->length()});
    setNeedsDisplay(true);
}

void TextView::setTextColor(Ref<Color> color)
{
    // Works as setFont does: null falls back to the default colour, and both the existing text and
    // later typing take the new one.
    textColor_ = color ? std::move(color) : Color::textColor();
    typingAttributes_[ForegroundColorAttributeName] = Value(textColor_);
    storage_->addAttribute(ForegroundColorAttributeName, Value(textColor_), Range{0, storage_->length()});
    setNeedsDisplay(true);
}

// Behaviour ----------------------------------------------------------------------------------------------

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    // An editable view is always selectable. This setter and setSelectable keep that together:
    // turning editing on turns selection on, and turning selection off turns editing off.
    if (editable)
        selectable_ = true;
}

void TextView::setSelectable(bool selectable)
{
    selectable_ = selectable;
    if (!selectable)
        editable_ = false;
}

void TextView::setFieldEditor(bool on)
{
    // Set before the geometry is synced, which reads it: a field editor gets an unlimited line
    // width, so its text does not wrap at the view's edge.
    fieldEditor_ = on;
    textContainer_->setLineFragmentPadding(on ? 0 : kTextViewLinePadding);
    syncContainerGeometry();
    secureStale_ = true;
}

void TextView::setSecureTextEntry(bool on)
{
    secure_ = on;
    // Forces a fresh bulleted copy, so that switching secure entry on shows the current text's
    // length.
    secureStale_ = true;
    setNeedsDisplay(true);
}

void TextView::setDelegate(TextViewDelegate* delegate)
{
    delegate_.set(delegate);
    // Begin and end tracking starts afresh for the new delegate, whatever the old one had been
    // told.
    begunEditing_ = false;
    ending_ = false;
}

// Notifications ---------------------------------------------------------------------------------------------

void TextView::postTextNotification(const char* name, int movement)
{
    Dict info;
    // A negative movement means none, and the key is then left out of the user info.
    if (movement >= 0)
        info[TextMovementUserInfoKey] = Value(int64_t(movement));
    Notification note(name, this, std::move(info));
    // The delegate hears of the change before the notification centre's observers, and is kept
    // alive during its call.
    if (auto d = ns::protect(delegate_)) {
        // Compared as text and not as a pointer, so an equal name stored elsewhere still finds its
        // method.
        const std::string n = name;
        if (n == TextDidBeginEditingNotification)
            d->textDidBeginEditing(note);
        else if (n == TextDidChangeNotification)
            d->textDidChange(note);
        else if (n == TextDidEndEditingNotification)
            d->textDidEndEditing(note);
        else if (n == TextViewDidChangeSelectionNotification)
            d->textViewDidChangeSelection(note);
    }
    NotificationCenter::defaultCenter().postNotification(note);
}

// Geometry -------------------------------------------------------------------------------------------------

void TextView::setFrame(Rect frame)
{
    View::setFrame(frame);
    syncContainerGeometry();
    // A new width rewraps the text.
    sizeToFit();
}

void TextView::setTextContainerInset(Size inset)
{
    // Negative insets become 0. The container then loses the inset on both sides, so its width has
    // to be synced before the view is sized to the text.
    inset_ = Size(std::max(0.0, inset.width), std::max(0.0, inset.height));
    syncContainerGeometry();
    setNeedsDisplay(true);
    sizeToFit();
}

void TextView::setVerticallyResizable(bool on)
{
    verticallyResizable_ = on;
    sizeToFit();
}

void TextView::setHorizontallyResizable(bool on)
{
    horizontallyResizable_ = on;
    sizeToFit();
}

void TextView::setMinSize(Size size)
{
    minSize_ = Size(std::max(0.0, size.width), std::max(0.0, size.height));
    sizeToFit();
}

void TextView::setMaxSize(Size size)
{
    maxSize_ = Size(std::max(0.0, size.width), std::max(0.0, size.height));
    sizeToFit();
}

void TextView::sizeToFit()
{
    // Setting the frame size can lead back here through a frame change; the flag stops that inner
    // call.
    if ((!verticallyResizable_ && !horizontallyResizable_) || sizingToFit_)
        return;
    sizingToFit_ = true;
    // The lower limit wins when the two conflict: clamping 70 between 80 and 60 gives 80.
    const auto clampTo = [](double value, double low, double high) { return std::max(low, std::min(value, high)); };
    Size size = frame().size;
    if (horizontallyResizable_)
        size.width = clampTo(size.width, minSize_.width, maxSize_.width);
    if (verticallyResizable_) {
        // Laid out at the width the view is about to take.
        if (size.width != frame().size.width)
            setFrameSize(Size(size.width, frame().size.height));
        Display shown = display();
        const double used = shown.manager->usedRectForTextContainer(shown.container).size.height;
        // Rounded up so the last line is not cut: a used height of 30.2 with an inset of 4 gives
        // 38.2, and the view becomes 39 high, limits permitting.
        size.height = clampTo(std::ceil(used + 2 * inset_.height), minSize_.height, maxSize_.height);
    }
    if (size != frame().size)
        setFrameSize(size);
    sizingToFit_ = false;
}

// Derives the container's width from the view: 300 wide with an inset of 5 leaves 290. A field
// editor, or a view without width, gets 0.
void TextView::syncContainerGeometry()
{
    const double viewWidth = bounds().size.width;
    double width = 0;  // unlimited
    if (!fieldEditor_ && viewWidth > 0)
        width = std::max(viewWidth - 2 * inset_.width, 1e-6);
    textContainer_->setContainerSize(Size{width, 0});
}

// Picks the layout that matches what is shown and brings its geometry up to date first. The
// pointers returned are not owned; the view's members keep them alive, so they should not be held
// across replaceLayoutManager.
TextView::Display TextView::display()
{
    syncContainerGeometry();
    if (!secure_)
        return {layoutManager_.get(), textContainer_.get()};
    // Built at the first secure display and kept for later ones. Its manager gets no edit handler,
    // so filling this storage does not come back as a change of the view's text.
    if (!secureStorage_) {
        secureStorage_ = make<TextStorage>();
        secureManager_ = make<LayoutManager>();
        secureContainer_ = make<TextContainer>();
        secureManager_->addTextContainer(secureContainer_);
        secureStorage_->addLayoutManager(secureManager_);
    }
    // Both containers share width and padding, so the bullets wrap and start where the view's
    // geometry says.
    secureContainer_->setContainerSize(textContainer_->containerSize());
    secureContainer_->setLineFragmentPadding(textContainer_->lineFragmentPadding());
    if (secureStale_) {
        // One font and one colour for all bullets; differing attributes inside the hidden text do
        // not show.
        Dict attributes;
        attributes[FontAttributeName] = Value(font_);
        attributes[ForegroundColorAttributeName] = Value(textColor_);
        secureStorage_->setAttributedString(AttributedString(displayedString(), attributes));
        secureStale_ = false;
    }
    return {secureManager_.get(), secureContainer_.get()};
}

Rect TextView::boundingRectForRange(Range range)
{
    Display shown = display();
    const Point origin = textContainerOrigin();
    // The layout manager answers in container coordinates; the origin moves the box into the
    // view's.
    return offsetRect(shown.manager->boundingRectForGlyphRange(range, shown.container), origin.x, origin.y);
}

void TextView::scrollRangeToVisible(Range range)
{
    const size_t end = length();
    range.location = std::min(range.location, end);
    // Relies on the location being clamped already: {12, 5} in a text of 10 units becomes the
    // empty range {10, 0}, and the view scrolls to the end.
    range.length = std::min(range.length, end - range.location);
    Rect rect = boundingRectForRange(range);
    // The caret's box may have no width; one point keeps it a rect.
    rect.size.width = std::max(rect.size.width, 1.0);
    scrollRectToVisible(rect);
}

Rect TextView::cellFrameForCharacterAtIndex(size_t index)
{
    // Secure entry shows bullets in place of attachments, so there is no cell to place. The index
    // is checked before the character is read.
    if (secure_ || index >= length() || storage_->utf16()[index] != AttachmentCharacter)
        return {};
    auto attachment = storage_->attributeAt(AttachmentAttributeName, index).objectAs<TextAttachment>();
    if (!attachment)
        return {};
    Display shown = display();
    const Rect line = shown.manager->lineFragmentRectForGlyphAtIndex(index);
    const Point location = shown.manager->locationForGlyphAtIndex(index);
    // The fragment proposed as layout proposed it: the line's width.
    const Rect proposed(line.origin.x, line.origin.y, shown.container->lineWidth(), line.size.height);
    const Rect cell = attachment->cellFrame(shown.container, proposed, location, index);
    const Size size = cell.size;
    const Point offset = cell.origin;
    const Point origin = textContainerOrigin();
    // The cell stands on the baseline; its offset moves it (y up).
    return Rect(origin.x + line.origin.x + location.x + offset.x,
                origin.y + line.origin.y + location.y - size.height - offset.y, size.width, size.height);
}

size_t TextView::characterIndexForInsertionAtPoint(Point point)
{
    if (length() == 0)
        return 0;
    Display shown = display();
    const Point origin = textContainerOrigin();
    // The point goes the opposite way to boundingRectForRange, from view to container coordinates,
    // and the result is limited to the end of the text.
    const size_t index = shown.manager->insertionIndexForPoint(Point(point.x - origin.x, point.y - origin.y));
    return std::min(index, length());
}

// Drawing ---------------------------------------------------------------------------------------------------

void TextView::drawViewBackgroundInRect(Rect rect)
{
    auto* context = GraphicsContext::current();
    if (!context || !drawsBackground_ || !backgroundColor_)
        return;
    context->setFillColor(backgroundColor_);
    context->fillRect(intersectionRect(rect, bounds()));
}

// Paints from back to front: view background, selection, the text's own backgrounds, text,
// attachments, composition underline, caret. Later steps cover earlier ones, so the order matters.
// Without a current graphics context nothing is drawn.
void TextView::drawRect(Rect dirtyRect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    auto protect = ns::protect(this);
    const Rect b = bounds();
    // A dirty rect that misses the view, or is empty, counts as the whole bounds, here and for the
    // paragraphs below.
    drawViewBackgroundInRect(intersectionRect(dirtyRect, b).size.width > 0 ? dirtyRect : b);
    Display shown = display();
    // Holds the shown text while delegates, cells and overrides run during drawing.
    auto text = refOf(static_cast<AttributedString*>(secure_ ? secureStorage_.get() : storage_.get()));
    const Point origin = textContainerOrigin();
    const size_t n = text->length();
    const bool focused = isFirstResponderOfWindow();
    // A selection stays in view while the text takes no keystrokes, in the
    // unfocused colour; each range is filled through the layout manager,
    // one box per line it covers.
    for (Range range : selectedRanges()) {
        if (range.length == 0)
            continue;
        auto color = selectionBackgroundColorForRange(range);
        if (color)
            shown.manager->fillBackgroundRectArray(shown.manager->rectsForCharacterRange(range, origin), range,
                                                   color.get());
    }
    if (n > 0) {
        // Only the paragraphs the dirty rect reaches are drawn.
        const Rect local = offsetRect(intersectionRect(dirtyRect, b).size.width > 0 ? dirtyRect : b, -origin.x,
                                      -origin.y);
        const auto& units = text->utf16();
        size_t from = shown.manager->characterIndexForPoint(Point(0, minY(local)), shown.container);
        size_t to = shown.manager->characterIndexForPoint(Point(0, maxY(local)), shown.container);
        from = std::min(from, n);
        // Limited to the last character and not to the end, so units[to] can be read; n is above 0
        // here.
        to = std::min(to, n - 1);
        // Widens the range to whole paragraphs. In "ab\ncde\nf" with from 4 and to 5, from moves
        // back to 3 and to moves on to the break at 6; the step below adds that break, giving 3 up
        // to 7.
        while (from > 0 && !textViewIsLineBreak(units[from - 1]))
            --from;
        while (to < n && !textViewIsLineBreak(units[to]))
            ++to;
        // Past this point to is exclusive and not below from, so to - from cannot wrap.
        to = std::max(std::min(to + 1, n), from);
        // A table is drawn whole: where its cells stand depends on all of them.
        auto tableAround = [&](size_t at) -> std::pair<Range, TextTable*> {
            auto style = text->attributeAt(ParagraphStyleAttributeName, at).objectAs<ParagraphStyle>();
            auto* cell = tableBlockOf(style.get());
            if (!cell)
                return {Range{NotFound, 0}, nullptr};
            return {text->rangeOfTextTable(cell->table().get(), at), cell->table().get()};
        };
        const auto [firstTable, firstTableObject] = tableAround(from);
        if (firstTable.location != NotFound)
            from = firstTable.location;
        // The last character drawn is at to - 1. If it lies in a table, the range grows to the
        // table's end.
        if (const auto [lastTable, lastObject] = tableAround(to - 1); lastTable.location != NotFound)
            to = std::max(to, lastTable.end());
        const Rect used = shown.manager->usedRectForTextContainer(shown.container);
        // The text is drawn from the top of its first line, or from the top of the table's box
        // when it begins with a table, since a cell's line may start lower than that.
        const Rect firstLine = firstTableObject
            ? shown.manager->boundsRectForTextBlock(firstTableObject, from)
            : shown.manager->lineFragmentUsedRectForGlyphAtIndex(from);
        const double padding = shown.container->lineFragmentPadding();
        const double lineWidth = shown.container->lineWidth();
        // An unlimited container has no line width to hand on. The width the layout used, or the
        // view's if larger, keeps the text from wrapping while it is drawn.
        const double width = lineWidth > 0 ? lineWidth : std::max(used.size.width - 2 * padding, b.size.width);
        const double top = origin.y + firstLine.origin.y;
        // Backgrounds, the temporary ones included, go through the layout
        // manager's fill hook; the text is drawn over them without them.
        shown.manager->drawBackgroundForGlyphRange(Range{from, to - from}, origin);
        auto drawn = shown.manager->attributedStringForDrawing(Range{from, to - from});
        drawn->removeAttribute(BackgroundColorAttributeName, Range{0, drawn->length()});
        if (!linkTextAttributes_.empty()) {
            // Collected first and changed afterwards, because adding attributes during the
            // enumeration would alter the runs being walked.
            std::vector<Range> links;
            drawn->enumerateAttribute(LinkAttributeName, Range{0, drawn->length()},
                                      [&](const Value& value, Range range, bool&) {
                                          if (!value.isNil())
                                              links.push_back(range);
                                      });
            for (Range range : links)
                drawn->addAttributes(linkTextAttributes_, range);
        }
        // Straight to the context: the layout manager drew the tables' boxes.
        context->drawText(*drawn, Rect(origin.x + padding, top, width, std::max(maxY(used) + origin.y - top, 0.0)),
                          StringDrawingUsesLineFragmentOrigin);
        if (!secure_) {
            storage_->enumerateAttribute(AttachmentAttributeName, Range{from, to - from},
                                         [&](const Value& value, Range range, bool&) {
                auto attachment = value.objectAs<TextAttachment>();
                if (!attachment)
                    return;
                // Neighbouring attachment characters with the same attachment form one run, so
                // each character gets its own frame.
                for (size_t i = range.location; i < range.end(); ++i) {
                    const Rect frame = cellFrameForCharacterAtIndex(i);
                    if (frame.size.width <= 0 && frame.size.height <= 0)
                        continue;
                    if (auto cell = attachment->attachmentCell()) {
                        cell->drawWithFrame(frame, this, i);
                        continue;
                    }
                    // An attachment without a cell of its own is drawn by a temporary one.
                    auto cell = make<TextAttachmentCell>();
                    cell->setAttachment(attachment);
                    cell->drawWithFrame(frame);
                }
            });
        }
        drawMarkedTextUnderline(shown);
    }

    // The caret shows only with nothing selected, in an editable view that has the focus.
    if (selection_.length == 0 && focused && editable_) {
        Rect caret = offsetRect(shown.manager->insertionPointRect(selection_.location), origin.x, origin.y);
        if (n == 0) {
            // Empty text: a line of the font typing would use.
            auto font = valueFor(attributesForTyping(), FontAttributeName).objectAs<Font>();
            caret.size.height = font ? font->lineHeight() : caret.size.height;
        }
        // The caret takes the text colour and is always one point wide, whatever width the layout
        // reports.
        context->setFillColor(textColor_);
        context->fillRect(Rect(caret.origin.x, caret.origin.y, 1, caret.size.height));
    }
}

void TextView::drawMarkedTextUnderline(Display shown)
{
    auto* context = GraphicsContext::current();
    if (!context || !hasMarkedText() || marked_.length == 0)
        return;
    const Point origin = textContainerOrigin();
    std::vector<Range> parts;
    // Cuts the marked range at line ends, so each line gets its own underline. With {3, 6} marked
    // and lines {0, 5} and {5, 10}, the parts are {3, 2} and {5, 4}.
    shown.manager->enumerateLineFragments(marked_, [&](Rect, Rect, Range line, bool&) {
        const size_t from = std::max(line.location, marked_.location);
        const size_t to = std::min(line.end(), marked_.end());
        if (to > from)
            parts.push_back(Range{from, to - from});
    });
    context->setFillColor(textColor_);
    for (Range part : parts) {
        const Rect box = offsetRect(shown.manager->boundingRectForGlyphRange(part, shown.container), origin.x, origin.y);
        // A strip one point high along the bottom edge of the part's box.
        context->fillRect(Rect(box.origin.x, maxY(box) - 1, box.size.width, 1));
    }
}

std::string TextView::dumpSummary() const
{
    // Uses the displayed string, so a secure view's summary holds bullets and not the text.
    std::string summary = "text=" + dumpQuoted(displayedString()) + " selection=" + toString(selection_);
    if (hasMarkedText())
        summary += " marked=" + toString(marked_);
    return summary;
}

std::string TextView::description() const
{
    return "<" + className() + " " + dumpSummary() + ">";
}

bool TextView::isFirstResponderOfWindow() const
{
    Window* w = window();
    // A view outside a window counts as unfocused, which gives it the unfocused selection colour
    // and no caret.
    return w && w->firstResponder() == this;
}

} // namespace ns
