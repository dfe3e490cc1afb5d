/*
 * Keeps content views both in a list and as subviews, stacked at one frame with a single view
 * visible. Adding or removing only changes membership; a frame change or an explicit layout call
 * sizes and shows them.
 */
#include "frame/second_window/KLTabContent.h"

#include "ns/NotificationCenter.h"

#include <algorithm>

KLTabContent::KLTabContent(ns::Rect frame) : ns::View(frame) {}

KLTabContent::~KLTabContent()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    for (const auto& view : contentViews_)
        view->removeFromSuperview();
    contentViews_.clear();
}

void KLTabContent::init()
{
    setPostsFrameChangedNotifications(true);
    ns::NotificationCenter::defaultCenter().addObserver(this, ns::ViewFrameDidChangeNotification, this,
                                                        [this](const ns::Notification&) { viewResized(); });
}

void KLTabContent::addContentView(ns::Ref<ns::View> view)
{
    if (!view)
        return;
    // Adding a view twice keeps one list entry, while the parent check below still brings back a
    // view that was moved to another parent.
    if (std::find(contentViews_.begin(), contentViews_.end(), view) == contentViews_.end())
        contentViews_.push_back(view);
    if (view->superview() != this)
        addSubview(view);
}

void KLTabContent::removeContentView(ns::View* view)
{
    if (!view)
        return;
    // The list may hold the last reference, and the view is still used after the erase.
    auto keep = ns::protect(view);
    std::erase_if(contentViews_, [view](const ns::Ref<ns::View>& v) { return v.get() == view; });
    if (view->superview() == this)
        view->removeFromSuperview();
}

void KLTabContent::removeAllContentViews()
{
    auto views = std::move(contentViews_);
    contentViews_.clear();
    for (const auto& view : views) {
        if (view->superview() == this)
            view->removeFromSuperview();
    }
}

void KLTabContent::adjustLayout()
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    auto protect = ns::protect(this);
    ns::View* current = delegate->getContentView();
    // Loops over a copy, so changes to the list during layout cannot invalidate the iteration.
    const auto views = contentViews_;
    for (const auto& view : views) {
        view->setFrame(bounds());
        view->setHidden(view.get() != current);
    }
}
