/*
 * Supplies video tiles from a shared pool, fits their frames to 16:9, draws their borders and
 * passes mouse events on to the floating window. A tile is taken from the front of the pool, used,
 * and put at the back by recycling, until the pool's clean-up ends the idle ones. Whether the
 * strip floats is asked anew at each use and decides the inset, the border and the mouse path.
 */
#include "video/KLThumbnailVideoView.h"

#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Image.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <vector>

namespace {

// The pool holds strong references, so an idle tile stays alive with no superview or other owner.
std::vector<ns::Ref<KLThumbnailVideoView>>& thumbnailVideoViewPool()
{
    static std::vector<ns::Ref<KLThumbnailVideoView>> pool;
    return pool;
}

// Runs the call on the main thread and waits for it; at once when already there.
void thumbnailVideoViewOnMainAndWait(const std::function<void()>& call)
{
    // Queuing and then waiting on the main thread would deadlock, since the queued call could only
    // run on the thread that waits. For the same reason a caller on another thread must not hold
    // anything the main thread is waiting for.
    if (ns::Thread::isMainThread()) {
        call();
        return;
    }
    // Shared because std::function needs a copyable capture and a promise can only be moved; the
    // queued call's own reference also keeps it valid until set_value returns.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    ns::RunLoop::main().async([call, done] {
        call();
        done->set_value();
    });
    finished.wait();
}

} // namespace

KLThumbnailVideoView::~KLThumbnailVideoView() = default;

void KLThumbnailVideoView::initWithUserID(uint32_t userId)
{
    KLConfBaseVideoView::initWithUserID(userId);
    activeBkImage_ = KXBundleHelper::resBundleImageForResource(kActiveBorderImageName, "png");
}

void KLThumbnailVideoView::cleanup()
{
    activeBkImage_.reset();
    KLConfBaseVideoView::cleanup();
}

void KLThumbnailVideoView::setActiveBkImage(ns::Ref<ns::Image> image)
{
    activeBkImage_ = std::move(image);
}

// --- Pool ---------------------------------------------------------------------------------------

ns::Ref<KLThumbnailVideoView> KLThumbnailVideoView::getNewVideoView()
{
    // Unlike recycling, this does not move to the main thread, so a caller elsewhere must handle
    // null.
    if (!ns::Thread::isMainThread())
        return nullptr;
    auto& pool = thumbnailVideoViewPool();
    if (!pool.empty()) {
        // The local reference keeps the tile alive when erase drops the pool's.
        ns::Ref<KLThumbnailVideoView> view = pool.front();
        pool.erase(pool.begin());
        view->resetVideoView();
        return view;
    }
    auto view = ns::make<KLThumbnailVideoView>(ns::Rect(0, 0, 16, 9));
    view->initWithUserID(0);
    return view;
}

void KLThumbnailVideoView::recyclingVideoView(const ns::Ref<KLThumbnailVideoView>& view)
{
    thumbnailVideoViewOnMainAndWait([view] {
        if (!view)
            return;
        // The video stops before the tile is reset and leaves the screen, so an idle tile shows no
        // participant.
        view->stopShowingVideo();
        view->resetVideoView();
        auto& pool = thumbnailVideoViewPool();
        // A second entry for the same tile would later hand it to two callers at once.
        if (std::find(pool.begin(), pool.end(), view) == pool.end())
            pool.push_back(view);
        view->removeFromSuperview();
    });
}

void KLThumbnailVideoView::cleanUpVideoViewPool()
{
    thumbnailVideoViewOnMainAndWait([] {
        // Views are ended outside the pool: a clean-up that recycles must
        // not find the array half walked.
        auto pooled = std::move(thumbnailVideoViewPool());
        thumbnailVideoViewPool().clear();
        for (const auto& view : pooled)
            view->cleanup();
    });
}

size_t KLThumbnailVideoView::videoViewPoolCount()
{
    return thumbnailVideoViewPool().size();
}

std::vector<ns::Ref<KLThumbnailVideoView>> KLThumbnailVideoView::pooledVideoViews()
{
    // Returns a copy whose references keep the tiles alive even if the pool is emptied meanwhile;
    // changing it leaves the pool as it is.
    return thumbnailVideoViewPool();
}

bool KLThumbnailVideoView::isInVideoViewPool(const KLThumbnailVideoView* view)
{
    const auto& pool = thumbnailVideoViewPool();
    return std::any_of(pool.begin(), pool.end(), [view](const auto& pooled) { return pooled.get() == view; });
}

// --- Geometry and drawing -------------------------------------------------------------------------

bool KLThumbnailVideoView::isFloatingVideoMode()
{
    return KXConfHelper::sharedConfHelper()->isFloatingVideoMode();
}

int KLThumbnailVideoView::getBaseViewFrameOffset() const
{
    return isFloatingVideoMode() ? kFloatingFrameOffset : kWindowedFrameOffset;
}

ns::Rect KLThumbnailVideoView::getThumbnailViewFrameFromOriginal(ns::Rect original) const
{
    // A side near zero is returned as it came, which also keeps the ratio below from dividing by
    // zero.
    if (std::fabs(original.size.width) < 0.01 || std::fabs(original.size.height) < 0.01)
        return original;
    const int o = getBaseViewFrameOffset();
    int w = 0;
    int h = 0;
    // 0.5625 is 9/16. A taller rectangle is limited by its width: 210 by 150 with inset 4 leaves
    // 202, cut to 192, so the video is 192 by 108 and the result 200 by 116.
    if (float(original.size.height / original.size.width) > 0.5625f) {
        w = int(original.size.width - 2 * o);
        w -= w % 16;
        h = int(w * 9 * 0.0625);
    } else {
        // A wider rectangle is limited by its height: 400 by 100 with inset 4 leaves 92, cut to
        // 90, so the video is 160 by 90 and the result 168 by 98.
        h = int(original.size.height - 2 * o);
        h -= h % 9;
        w = int(h * 16.0 / 9.0);
    }
    return ns::Rect(original.origin.x, original.origin.y, w + 2 * o, h + 2 * o);
}

std::string KLThumbnailVideoView::dumpSummary() const
{
    // The same two conditions as in drawRect, so the dump names a border only when one is drawn.
    const bool bordered = isActiveVideo() && activeBkImage_;
    return "user=" + std::to_string(userID()) + " border=" +
           (bordered ? ns::dumpQuoted(kActiveBorderImageName) : std::string("none"));
}

void KLThumbnailVideoView::drawRect(ns::Rect)
{
    const bool floating = isFloatingVideoMode();
    if (isActiveVideo()) {
        if (activeBkImage_) {
            // The empty source rectangle stands for the whole image.
            activeBkImage_->drawInRect(floating ? bounds() : ns::insetRect(bounds(), 1.5, 1.5), ns::Rect(),
                                       ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
        }
        // Leaves even without an image: an active tile does not fall back to the white ring.
        return;
    }
    if (floating)
        return;
    // A 2-point white ring 2 points inside the edge.
    const ns::Rect ring = ns::insetRect(bounds(), 2, 2);
    ns::Color::deviceWhite(1, 1)->setFill();
    ns::BezierPath::fillRect(ring);
    // Black over the white fill leaves the ring. The black starts 4 points inside the edge, equal
    // to the windowed inset, so the ring stays outside the video.
    ns::Color::deviceWhite(0, 1)->setFill();
    ns::BezierPath::fillRect(ns::insetRect(ring, 2, 2));
}

// --- Mouse ----------------------------------------------------------------------------------------

void KLThumbnailVideoView::mouseDown(ns::Event& event)
{
    // The window's handler may lead to this tile being released, and the base handler still needs
    // it afterwards.
    auto protect = ns::protect(this);
    if (isFloatingVideoMode()) {
        if (auto w = ns::protect(window()))
            w->mouseDown(event);
    }
    KLConfBaseVideoView::mouseDown(event);
}

void KLThumbnailVideoView::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    if (isFloatingVideoMode()) {
        if (auto w = ns::protect(window()))
            w->mouseUp(event);
    }
    KLConfBaseVideoView::mouseUp(event);
}

void KLThumbnailVideoView::mouseDragged(ns::Event& event)
{
    // Outside floating mode a drag is dropped; the base tile's handler is not called in either
    // mode.
    if (!isFloatingVideoMode())
        return;
    if (auto w = ns::protect(window()))
        w->mouseDragged(event);
}
