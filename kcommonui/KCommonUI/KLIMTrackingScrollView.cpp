/*
 * Tracks which row of the table or outline is hovered and asks for more content near its end.
 * Pointer events, scrolling and keyboard moves all lead to setHover, which stores the row and then
 * reports the change to the delegate. heldRow_ keeps scroll-made moves from taking the hover from
 * a row just chosen by delayHoverRow, and stopForMenuPopup_ stops the pointer paths. Paging runs
 * apart from this: each clip view change calls checkPullUp, and refreshing_ blocks further
 * requests until refreshFinished.
 */
#include "KCommonUI/KLIMTrackingScrollView.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/OutlineView.h"
#include "ns/Perform.h"
#include "ns/TableView.h"
#include "ns/Value.h"
#include "ns/Window.h"

namespace {
constexpr const char* kIMTrackingHoldName = "delayHoverRow";
constexpr const char* kIMTrackingScrolledName = "hoverAfterScroll";
} // namespace

KLIMTrackingScrollView::KLIMTrackingScrollView(ns::Rect frame) : KLTrackingScrollView(frame) {}

KLIMTrackingScrollView::~KLIMTrackingScrollView()
{
    // The delayed blocks capture this, so none may stay queued once the object is gone.
    ns::cancelPerforms(this);
}

void KLIMTrackingScrollView::cleanUp()
{
    ns::cancelPerforms(this);
    setDelegate(nullptr);
    // Reset directly rather than through setHover, so no unhover report is sent. The no-more flag
    // and its text stay as they are.
    hoveredRow_ = -1;
    heldRow_ = -1;
    stopForMenuPopup_ = false;
    pullUpHandler = nullptr;
    refreshing_ = false;
}

// --- Paging by pull-up ------------------------------------------------------------------------

void KLIMTrackingScrollView::setUpNoMore(bool noMore)
{
    noMore_ = noMore;
    updateNomoreView();
}

void KLIMTrackingScrollView::refreshFinished()
{
    refreshing_ = false;
}

void KLIMTrackingScrollView::setPullUpNomoreAttributedString(ns::Ref<ns::AttributedString> text)
{
    nomoreText_ = std::move(text);
    updateNomoreView();
}

void KLIMTrackingScrollView::updateNomoreView()
{
    const bool show = noMore_ && nomoreText_ && nomoreText_->length() > 0;
    // The text view is created the first time there is something to show; after that it is only
    // hidden and reused.
    if (!show && !nomoreView_)
        return;
    if (!nomoreView_) {
        nomoreView_ = ns::make<ns::TextView>(ns::Rect{0, 0, bounds().size.width, kNomoreHeight});
        nomoreView_->setIdentifier("pullUpNomoreView");
        nomoreView_->setEditable(false);
        nomoreView_->setDrawsBackground(false);
        nomoreView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        addSubview(nomoreView_);
    }
    nomoreView_->setHidden(!show);
    if (!show)
        return;
    ns::TextStorage& storage = nomoreView_->textStorage();
    storage.replaceCharacters(ns::Range{0, storage.length()}, *nomoreText_);
    // Just below the last row when the content is short, else at the bottom edge.
    const ns::Rect mine = bounds();
    const ns::View* document = documentView();
    const double contentBottom = document ? document->frame().size.height : 0;
    // With a height of 400, content of 100 puts the text at 100, and content of 900 puts it at
    // 376, the last 24 points. In an unflipped view the first case becomes 400 - 100 - 24 = 276.
    const double y = std::min(std::max(0.0, mine.size.height - kNomoreHeight), contentBottom);
    nomoreView_->setFrame({0, isFlipped() ? y : mine.size.height - y - kNomoreHeight, mine.size.width, kNomoreHeight});
}

void KLIMTrackingScrollView::clipViewBoundsChanged()
{
    // The delegate may release this view while handling the scroll, and checkPullUp still needs
    // it.
    auto protect = ns::protect(this);
    if (KLIMTrackingScrollViewDelegate* delegate = listDelegate())
        delegate->scrollViewDidScroll(this);
    checkPullUp();
}

void KLIMTrackingScrollView::checkPullUp()
{
    if (noMore_ || refreshing_ || !pullUpHandler)
        return;
    const ns::View* document = documentView();
    if (!document)
        return;
    const ns::Rect visible = documentVisibleRect();
    const double contentHeight = document->frame().size.height;
    // Only content that scrolls can be pulled up.
    if (contentHeight <= visible.size.height)
        return;
    // The distance left below the visible part, whichever way the document's y axis runs. Flipped
    // content of 1000 with the visible part ending at 985 leaves 15, within kPullUpDistance, so a
    // page is requested.
    const double toEnd = document->isFlipped() ? contentHeight - ns::maxY(visible) : ns::minY(visible);
    if (toEnd > kPullUpDistance)
        return;
    auto protect = ns::protect(this);
    // Set before the handler runs: a scroll caused by the handler cannot ask again, and a handler
    // that calls refreshFinished at once leaves the flag cleared.
    refreshing_ = true;
    // Called through a copy, because the handler may replace pullUpHandler or call cleanUp, which
    // would destroy the function while it runs.
    std::function<void()> handler = pullUpHandler;
    handler();
}

bool KLIMTrackingScrollView::shouldAutoScroll() const
{
    const ns::View* document = documentView();
    if (!document)
        return true;
    const ns::Rect visible = documentVisibleRect();
    const ns::Rect whole = document->bounds();
    // Within a point of the end: fractional scroll positions still count.
    if (document->isFlipped())
        return ns::maxY(visible) >= ns::maxY(whole) - 1;
    return visible.origin.y <= whole.origin.y + 1;
}

KLIMTrackingScrollViewDelegate* KLIMTrackingScrollView::listDelegate() const
{
    // Null when the delegate implements only the base protocol; the hover is then still tracked,
    // but not reported.
    return dynamic_cast<KLIMTrackingScrollViewDelegate*>(delegate());
}

ns::TableView* KLIMTrackingScrollView::table() const
{
    return dynamic_cast<ns::TableView*>(documentView());
}

long KLIMTrackingScrollView::rowAtWindowPoint(ns::Point inWindow) const
{
    ns::TableView* list = table();
    if (!list)
        return -1;
    // A null source view means the point is in window coordinates.
    return list->rowAtPoint(list->convertPointFromView(inWindow, nullptr));
}

ns::Point KLIMTrackingScrollView::mouseLocationInView() const
{
    return kl_view::mouseLocationInView(this);
}

void KLIMTrackingScrollView::setHover(long row, bool force)
{
    ns::TableView* list = table();
    // Rows out of range, and any row without a table, count as no hover, so a row number that no
    // longer exists turns into -1 here.
    if (row < 0 || !list || row >= list->numberOfRows())
        row = -1;
    if (row == hoveredRow_ && !force)
        return;
    auto protect = ns::protect(this);
    const long left = hoveredRow_;
    // Stored before the delegate is told, so a callback that reads hoveredRow or calls hoverRow
    // again works with the new row.
    hoveredRow_ = row;
    KLIMTrackingScrollViewDelegate* delegate = listDelegate();
    if (!delegate || !list)
        return;
    auto keepDelegate = ns::protect(dynamic_cast<ns::Object*>(delegate));
    auto keepList = ns::protect(list);
    auto* outline = dynamic_cast<ns::OutlineView*>(list);
    // A forced call with an unchanged row skips this and sends only the hover report. Moving from
    // 2 to 5 reports leaving 2 first, then entering 5.
    if (left >= 0 && left != row) {
        if (outline)
            delegate->outlineViewUnhoverRow(outline, ns::Value(int64_t{left}));
        else
            delegate->tableViewUnhoverRow(list, ns::Value(int64_t{left}));
    }
    if (row >= 0) {
        if (outline)
            delegate->outlineViewHoverRow(outline, ns::Value(int64_t{row}));
        else
            delegate->tableViewHoverRow(list, ns::Value(int64_t{row}));
    }
}

void KLIMTrackingScrollView::hoverRow(long row)
{
    setHover(row, false);
}

void KLIMTrackingScrollView::delayHoverRow(long row)
{
    heldRow_ = row;
    ns::cancelPerforms(this, kIMTrackingScrolledName);
    // A newer hold replaces the pending one, so the full delay starts again for the latest row.
    ns::cancelPerforms(this, kIMTrackingHoldName);
    ns::perform(this, kIMTrackingHoldName, kHoverHoldDelay, [this] {
        const long held = heldRow_;
        // Cleared before hoverRow, so that a delegate callback may start a new hold without it
        // being wiped afterwards.
        heldRow_ = -1;
        if (held >= 0)
            hoverRow(held);
    });
}

void KLIMTrackingScrollView::updateHoverRow()
{
    if (stopForMenuPopup_)
        return;
    // Without a pointer over the visible part the current number is kept, and setHover drops it if
    // the list has become shorter.
    long row = hoveredRow_;
    if (isMouseInside() && window()) {
        const ns::Point inView = mouseLocationInView();
        if (ns::pointInRect(inView, visibleRect()))
            row = rowAtWindowPoint(convertPointToView(inView, nullptr));
    }
    // Forced because the same number may now stand for a different row, which the delegate has to
    // hear about.
    setHover(row, true);
}

void KLIMTrackingScrollView::pointerMovedByScroll(ns::Event& moved)
{
    KLTrackingScrollView::pointerMovedByScroll(moved);
    if (stopForMenuPopup_ || heldRow_ >= 0)
        return;
    // What lies under the pointer settles once the scrolling of this pass is done.
    const ns::Point inWindow = moved.locationInWindow();
    // Only the last scroll report of a pass counts; earlier ones carry outdated pointer positions.
    ns::cancelPerforms(this, kIMTrackingScrolledName);
    ns::perform(this, kIMTrackingScrolledName, 0, [this, inWindow] {
        // Checked again because a menu may have opened, a row been held or the pointer left since
        // this was queued.
        if (!stopForMenuPopup_ && heldRow_ < 0 && isMouseInside())
            hoverRow(rowAtWindowPoint(inWindow));
    });
}

void KLIMTrackingScrollView::mouseEntered(ns::Event& event)
{
    if (stopForMenuPopup_)
        return;
    auto protect = ns::protect(this);
    KLTrackingScrollView::mouseEntered(event);
    // The hold's block may still be queued; it finds -1 and does nothing.
    heldRow_ = -1;
    hoverRow(rowAtWindowPoint(event.locationInWindow()));
    if (KLIMTrackingScrollViewDelegate* delegate = listDelegate())
        delegate->updateWhenMouseMove(&event);
}

void KLIMTrackingScrollView::mouseMoved(ns::Event& event)
{
    if (stopForMenuPopup_)
        return;
    auto protect = ns::protect(this);
    KLTrackingScrollView::mouseMoved(event);
    // A real move of the pointer wins over a row held for the keyboard.
    heldRow_ = -1;
    ns::cancelPerforms(this, kIMTrackingHoldName);
    hoverRow(rowAtWindowPoint(event.locationInWindow()));
    KLIMTrackingScrollViewDelegate* delegate = listDelegate();
    if (!delegate)
        return;
    auto keepDelegate = ns::protect(dynamic_cast<ns::Object*>(delegate));
    if (hoveredRow_ < 0)
        delegate->deselectedView(this);
    // Asked for again because deselectedView may have changed or cleared the delegate.
    if ((delegate = listDelegate()))
        delegate->updateWhenMouseMove(&event);
}

void KLIMTrackingScrollView::mouseExited(ns::Event& event)
{
    if (stopForMenuPopup_)
        return;
    auto protect = ns::protect(this);
    // Only a pointer that was over the list takes the hover with it.
    const bool wasInside = isMouseInside();
    KLTrackingScrollView::mouseExited(event);
    if (!wasInside)
        return;
    hoverRow(-1);
    if (KLIMTrackingScrollViewDelegate* delegate = listDelegate())
        delegate->updateWhenMouseExited(&event);
}
