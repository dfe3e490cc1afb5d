/*
 * Keeps two separate positions over the emoji grids nested in the outline: the keyboard's
 * (keyRowIdx_ and keyEmojiIdx_) and the mouse's (hoveredLineNum_). A released arrow key goes from
 * keyUp to keyAccessibility, which lets moveKeyHighlight change the two indices and then scrolls
 * to the item and highlights it. Mouse events arrive through a tracking area that is rebuilt when
 * the geometry or window changes. Both paths reach a grid through emojiCountOnRow, whose null
 * result must be checked each time.
 */
#include "chats/KLOutlineView.h"

#include "chats/KLSysEmojCollectionView.h"
#include "chats/KLSysEmojiCellView.h"

#include "KCommonUI/KLAXHelper.h"

#include "ns/Event.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

namespace {

constexpr unsigned short kLeftKey = 123;
constexpr unsigned short kRightKey = 124;
constexpr unsigned short kDownKey = 125;
constexpr unsigned short kUpKey = 126;
constexpr unsigned short kSpaceKey = 49;
// Signed, so that index arithmetic with it may go below zero without wrapping.
constexpr int64_t kLine = int64_t(KLSysEmojiCellView::kEmojiPerLine);
// Scrolling to a highlighted item shows this much below it, so that the
// next category's title and first line come into view (only rows in view
// have grids to walk into).
constexpr double kScrollLookAhead = 60;

// Relies on the four arrow codes being consecutive, 123 to 126.
bool isArrow(unsigned short keyCode)
{
    return keyCode >= kLeftKey && keyCode <= kUpKey;
}

int64_t itemCount(const KLSysEmojCollectionView* grid)
{
    return grid ? int64_t(grid->content().size()) : 0;
}

} // namespace

KLOutlineView::KLOutlineView(ns::Rect frame) : ns::OutlineView(frame) {}

KLOutlineView::~KLOutlineView()
{
    cleanUp();
}

// Keyboard ------------------------------------------------------------------------------------------

void KLOutlineView::keyAccessibility(unsigned short keyCode)
{
    // Keeps the view alive through whatever choosing or highlighting an emoji sets off.
    auto protect = ns::protect(this);
    if (keyCode == kSpaceKey) {
        if (KLSysEmojCollectionView* grid = emojiCountOnRow(keyRowIdx_))
            grid->chooseEntryAtIndex(keyEmojiIdx_);
        return;
    }
    if (!isArrow(keyCode))
        return;

    const int64_t rows = numberOfRows();
    // These steps bring the row to an odd one, where the grids are: -1 and 0 become 1, and 4
    // becomes 5. With 6 rows, 6 becomes 7 and then wraps to 1.
    if (keyRowIdx_ < 0)
        keyRowIdx_ = 1;
    if (keyRowIdx_ % 2 == 0)
        ++keyRowIdx_;
    if (keyRowIdx_ >= rows)
        keyRowIdx_ = 1;

    KLSysEmojCollectionView* grid = emojiCountOnRow(keyRowIdx_);
    if (!grid) {
        // The highlighted row is no longer loaded. Starting over at the top brings the first grid
        // into view for the next key.
        resetKeyAccessibiltyProperty();
        scrollPoint({0, 0});
        return;
    }
    grid->mouseExisted();
    // False until one arrow has been handled, so the first arrow shows the current item instead of
    // moving away from it.
    if (isNoFirstKeyOp_)
        moveKeyHighlight(keyCode, itemCount(grid), rows);
    isNoFirstKeyOp_ = true;

    // Fetched again because the move may have changed the row, and the new row may not be loaded.
    grid = emojiCountOnRow(keyRowIdx_);
    if (!grid) {
        resetKeyAccessibiltyProperty();
        return;
    }
    // A move may land outside the new grid. With 8 emoji a line, Down from column 5 into a
    // category of 3 gives index 5, which becomes 0.
    if (keyEmojiIdx_ < 0 || keyEmojiIdx_ >= itemCount(grid))
        keyEmojiIdx_ = 0;
    ns::Rect shown = convertRectFromView(grid->frameForItemAtIndex(size_t(keyEmojiIdx_)), grid);
    shown.origin.y += kScrollLookAhead;
    scrollRectToVisible(shown);
    grid->mouseExisted();
    grid->hoverItemViewByIndex(keyEmojiIdx_, true);
}

// Changes only the two indices and leaves range checks to the caller. It expects an odd row, so
// that steps of 2 go from grid to grid.
void KLOutlineView::moveKeyHighlight(unsigned short keyCode, int64_t count, int64_t rows)
{
    // The category above (the first one stays the first).
    const auto rowAbove = [this] { return keyRowIdx_ < 2 ? 1 : keyRowIdx_ - 2; };
    switch (keyCode) {
    case kLeftKey: {
        const int64_t old = keyEmojiIdx_;
        keyEmojiIdx_ = old - 1;
        // Before the first emoji comes the last one of the category above; from row 1 that is the
        // same category's own last. An unloaded grid counts as 0 and gives -1, and the caller then
        // resets.
        if (old <= 0) {
            keyRowIdx_ = rowAbove();
            keyEmojiIdx_ = itemCount(emojiCountOnRow(keyRowIdx_)) - 1;
        }
        break;
    }
    case kRightKey:
        ++keyEmojiIdx_;
        if (keyEmojiIdx_ >= count) {
            // With 6 rows the grids are on 1, 3 and 5: from 3 this goes to 5, and from 5 back to
            // 1.
            keyRowIdx_ = keyRowIdx_ + 2 < rows ? keyRowIdx_ + 2 : 1;
            keyEmojiIdx_ = 0;
        }
        break;
    case kDownKey:
        // With 8 a line and 20 emoji, index 10 goes to 18, but index 14 would reach 22 and so
        // moves to column 6 of the next category.
        if (keyEmojiIdx_ + kLine < count) {
            keyEmojiIdx_ += kLine;
        } else if (keyRowIdx_ + 2 < rows) {
            keyRowIdx_ += 2;
            keyEmojiIdx_ %= kLine;
        } else {
            keyRowIdx_ = 1;
            keyEmojiIdx_ = 0;
        }
        break;
    case kUpKey:
        if (keyEmojiIdx_ > kLine - 1) {
            keyEmojiIdx_ -= kLine;
        } else {
            const int64_t column = keyEmojiIdx_ % kLine;
            keyRowIdx_ = rowAbove();
            // The lowest line of the grid above that has this column.
            const int64_t above = itemCount(emojiCountOnRow(keyRowIdx_));
            // With 8 a line and 20 emoji above there are 2 full lines and 4 left over: column 2
            // lands on 18 in the short line, column 6 on 14 in the line before it. With only 5
            // above, column 6 gives -2, which the caller turns into 0.
            const int64_t fullLines = above / kLine;
            keyEmojiIdx_ = column >= above % kLine ? column + kLine * (fullLines - 1)
                                                      : column + kLine * fullLines;
        }
        break;
    default:
        break;
    }
}

KLSysEmojCollectionView* KLOutlineView::emojiCountOnRow(int64_t row) const
{
    // mouseMoved passes its row on unchecked, so a row out of range has to give null here.
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    // Only a loaded row counts: rows out of view have no grid to walk.
    auto* cell = dynamic_cast<KLSysEmojiCellView*>(const_cast<KLOutlineView*>(this)->viewAtColumn(0, long(row), false));
    return cell ? cell->cellView() : nullptr;
}

void KLOutlineView::resetKeyAccessibiltyProperty()
{
    // The next arrow then only shows the first emoji of row 1, since keyAccessibility turns row 0
    // into 1.
    isNoFirstKeyOp_ = false;
    keyRowIdx_ = 0;
    keyEmojiIdx_ = 0;
}

ns::Rect KLOutlineView::frameOfOutlineCellAtRow(long /*row*/) const
{
    return {};
}

// The Down key passed here does not move anything, as it counts as the first key. Once a key has
// been handled, regaining the focus leaves the highlight where it was.
bool KLOutlineView::becomeFirstResponder()
{
    if (!ns::OutlineView::becomeFirstResponder())
        return false;
    // The first emoji shows highlighted as soon as the list has the keys.
    if (!isNoFirstKeyOp_ && !KLAXHelper::isVoiceOverOn())
        keyAccessibility(kDownKey);
    return true;
}

void KLOutlineView::keyDown(ns::Event& event)
{
    // Up and Down move the highlight on their release; the outline's own
    // row selection must not move as well.
    if (!KLAXHelper::isVoiceOverOn() && (event.keyCode() == kDownKey || event.keyCode() == kUpKey))
        return;
    ns::OutlineView::keyDown(event);
}

void KLOutlineView::keyUp(ns::Event& event)
{
    const unsigned short keyCode = event.keyCode();
    // Acting on the release gives one step per key press, however long the key is held.
    if (!KLAXHelper::isVoiceOverOn() && (isArrow(keyCode) || keyCode == kSpaceKey)) {
        keyAccessibility(keyCode);
        return;
    }
    ns::OutlineView::keyUp(event);
}

// Hover -----------------------------------------------------------------------------------------------

void KLOutlineView::resetHoverStatusByRow(int64_t row)
{
    if (KLSysEmojCollectionView* grid = emojiCountOnRow(row))
        grid->resetAllItemHoverStatus();
}

void KLOutlineView::mouseOnRowChanged()
{
    if (hoveredLineNum_ == kNotFound)
        return;
    if (KLSysEmojCollectionView* grid = emojiCountOnRow(int64_t(hoveredLineNum_)))
        grid->mouseExisted();
}

void KLOutlineView::mouseMoved(ns::Event& event)
{
    const long row = rowAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    KLSysEmojCollectionView* grid = emojiCountOnRow(row);
    if (!grid)
        return;
    // mouseOnRowChanged works on the row still stored, so it must run before the new one is saved.
    if (uint64_t(row) != hoveredLineNum_)
        mouseOnRowChanged();
    hoveredLineNum_ = uint64_t(row);
    grid->mouseIsMoving();
}

void KLOutlineView::mouseExited(ns::Event& /*event*/)
{
    mouseOnRowChanged();
    hoveredLineNum_ = kNotFound;
}

void KLOutlineView::updateTrackingAreas()
{
    ns::OutlineView::updateTrackingAreas();
    rebuildTrackingArea();
}

void KLOutlineView::viewWillMoveToWindow(ns::Window* window)
{
    // Dropped while the view is still in its old window; viewDidMoveToWindow adds a new area if
    // there is a window.
    if (window != this->window())
        dropTrackingArea();
    ns::OutlineView::viewWillMoveToWindow(window);
}

void KLOutlineView::viewDidMoveToWindow()
{
    ns::OutlineView::viewDidMoveToWindow();
    if (window())
        rebuildTrackingArea();
}

void KLOutlineView::rebuildTrackingArea()
{
    // Dropping first keeps it to one area, however often the tracking areas are updated.
    dropTrackingArea();
    using namespace ns::TrackingAreaOption;
    area_ = ns::make<ns::TrackingArea>(bounds(), MouseEnteredAndExited | MouseMoved | ActiveAlways
                                                     | EnabledDuringMouseDrag,
                                       this);
    addTrackingArea(area_);
}

void KLOutlineView::dropTrackingArea()
{
    if (!area_)
        return;
    ns::OutlineView::removeTrackingArea(area_.get());
    area_.reset();
}

void KLOutlineView::cleanUp()
{
    dropTrackingArea();
    resetKeyAccessibiltyProperty();
    hoveredLineNum_ = kNotFound;
}
