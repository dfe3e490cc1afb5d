/*
 * Keeps a list of tab items plus a separate reference to the selected one, and turns a change of
 * selection into view changes. List edits end in noteTabViewDidChangeNumberOfTabItems, which
 * refreshes the row and tells the delegate. Selection by index leads to selectTabItem, which takes
 * the old content out, lets the new manager appear and then records the selection. The content
 * view is attached in the block given to that manager, with a frame from contentRect, which in
 * turn depends on the hosted row.
 */
#include "main_window/widgets/KLHTabView.h"

#include "main_window/widgets/KLTabItem.h"
#include "main_window/widgets/KLTabWidgets.h"

#include "frame/KLViewMgr.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Range.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr unsigned kHTabViewContentMask = ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable;
// The flexible top margin pins the row to the bottom edge when the tab view grows.
constexpr unsigned kHTabViewWidgetsMask = ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MaxYMargin;

} // namespace

KLHTabView::KLHTabView(ns::Rect frame) : ns::View(frame)
{
}

void KLHTabView::setTabItems(const std::vector<ns::Ref<KLTabItem>>& items)
{
    // The list is replaced first so that the old selection is looked up in the new one. With B
    // selected, [B, C] gives kept = 0 and nothing is reselected; [C, D] gives NotFound, so C is
    // selected.
    items_ = items;
    const size_t kept = indexOfSelectedTabItem();
    selectTabItemAtIndex(kept != ns::NotFound ? kept : 0);
    // Comes after the selection so that the row updates with selected_ already settled.
    noteTabViewDidChangeNumberOfTabItems();
}

void KLHTabView::addTabViewItem(ns::Ref<KLTabItem> item)
{
    if (!item)
        return;
    items_.push_back(std::move(item));
    noteTabViewDidChangeNumberOfTabItems();
}

void KLHTabView::insertTabViewItem(ns::Ref<KLTabItem> item, size_t index)
{
    if (!item || index >= items_.size())
        return;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    noteTabViewDidChangeNumberOfTabItems();
}

void KLHTabView::removeTabViewItem(KLTabItem* item)
{
    if (!item)
        return;
    // Drops every entry holding this pointer, duplicates included. selected_ has its own
    // reference, so a removed item that was selected stays alive and shown until the next
    // selection.
    std::erase_if(items_, [item](const auto& listed) { return listed.get() == item; });
    noteTabViewDidChangeNumberOfTabItems();
}

void KLHTabView::noteTabViewDidChangeNumberOfTabItems()
{
    dumpDidChange();
    if (widgets_)
        widgets_->updateUI();
    if (auto* d = delegate())
        d->tabViewDidChangeNumberOfTabItems();
}

size_t KLHTabView::indexOfSelectedTabItem() const
{
    // setTabItems does not filter out nulls, so without this test an empty selection could match a
    // null entry.
    if (!selected_)
        return ns::NotFound;
    auto it = std::find(items_.begin(), items_.end(), selected_);
    return it == items_.end() ? ns::NotFound : static_cast<size_t>(it - items_.begin());
}

void KLHTabView::selectTabItemAtIndex(size_t index)
{
    ns::Ref<KLTabItem> item = index < items_.size() ? items_[index] : nullptr;
    if (item == selected_)
        return;
    selectTabItem(std::move(item));
}

void KLHTabView::selectTabItem(ns::Ref<KLTabItem> item)
{
    // A delegate may release the tab view during the calls below; this reference holds it until
    // the method returns.
    auto keep = ns::refOf(static_cast<ns::View*>(this));
    if (auto old = selected_) {
        if (auto* d = delegate())
            d->tabViewWillDismissItem(this, old.get());
        if (auto mgr = old->contentViewMgr()) {
            ns::Weak<KLViewMgr> weakMgr = mgr;
            // The weak reference keeps a waiting block from prolonging the manager's life.
            mgr->viewDisappear([weakMgr] {
                auto gone = weakMgr.lock();
                if (gone && gone->isViewLoaded())
                    gone->view()->removeFromSuperview();
            });
        }
        if (auto* d = delegate())
            d->tabViewDidDismissItem(this, old.get());
    }

    // Removes whatever content is left, even if the old manager has not run its block yet; only
    // the row stays. The loop walks a copy, since each removal changes the real list.
    auto children = subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (it->get() != static_cast<ns::View*>(widgets_.get()))
            (*it)->removeFromSuperview();

    if (item) {
        if (auto* d = delegate())
            d->tabViewWillShowItem(this, item.get());
        if (auto mgr = item->contentViewMgr()) {
            auto content = mgr->viewRef();
            ns::Weak<KLHTabView> weakSelf = std::static_pointer_cast<KLHTabView>(keep);
            ns::Weak<ns::View> weakContent = content;
            // The frame is computed when the block runs, so a row hosted in the meantime is taken
            // into account. If the tab view or the content is gone by then, nothing is attached.
            mgr->viewAppear([weakSelf, weakContent] {
                auto tabView = weakSelf.lock();
                auto view = weakContent.lock();
                if (!tabView || !view)
                    return;
                view->setFrame(tabView->contentRect());
                view->setAutoresizingMask(kHTabViewContentMask);
                tabView->addSubview(view);
            });
        }
    }

    // Until this point selectedTabItem() still returns the old item, also inside
    // tabViewDidDismissItem and tabViewWillShowItem.
    selected_ = item;
    dumpDidChange();
    if (item) {
        if (auto* d = delegate())
            d->tabViewDidShowItem(this, item.get());
    }
    if (ns::Window* w = window())
        w->recalculateKeyViewLoop();
}

void KLHTabView::setWidgets(ns::Ref<KLTabWidgets> widgets)
{
    if (widgets == widgets_)
        return;
    if (widgets_)
        widgets_->removeFromSuperview();
    widgets_ = std::move(widgets);
    if (widgets_) {
        widgets_->setFrame(ns::Rect(0, 0, bounds().size.width, kWidgetsHeight));
        widgets_->setAutoresizingMask(kHTabViewWidgetsMask);
        addSubview(widgets_);
    }
    // Hosting or dropping a row changes contentRect, while the autoresizing mask reacts only to
    // size changes of the tab view, so a loaded view is resized here.
    if (selected_ && selected_->contentViewMgr() && selected_->contentViewMgr()->isViewLoaded())
        selected_->contentViewMgr()->view()->setFrame(contentRect());
    setNeedsDisplay(true);
}

ns::Rect KLHTabView::contentRect() const
{
    const ns::Rect b = bounds();
    if (!widgets_)
        return b;
    // Uses the row's present height, not kWidgetsHeight; the content starts one point higher to
    // clear the separator that drawRect paints.
    const double rowHeight = widgets_->frame().size.height;
    return ns::Rect(0, rowHeight + 1, b.size.width, b.size.height - rowHeight);
}

void KLHTabView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    if (!widgets_)
        return;
    NSColorRGB(237, 237, 244)->setFill();
    ns::BezierPath::fillRect(ns::Rect(0, widgets_->frame().size.height, bounds().size.width, 1));
}

std::string KLHTabView::dumpSummary() const
{
    const size_t index = indexOfSelectedTabItem();
    return "tabs=" + std::to_string(items_.size()) +
           (index == ns::NotFound ? std::string() : " selected=" + std::to_string(index));
}
