// The live transcript's two homes: the meeting window's side panel, or its
// own panel window.
#include "interpretation/KLClosedCaptionMgr.h"

#include "ns/View.h"
#include "ns/Window.h"

namespace {
constexpr double kKLClosedCaptionPanelContentWidth = 320;
constexpr double kKLClosedCaptionPanelContentHeight = 400;

// Reparents the content and sizes it to the target; a null target only detaches it.
void klClosedCaptionMoveInto(ns::View* content, ns::View* target)
{
    // Content already in place is left alone, so its frame is not reset either.
    if (!content || content->superview() == target)
        return;
    // Removal can drop the old superview's reference; this one keeps the view alive until the
    // target takes it.
    ns::Ref<ns::View> keep = ns::protect(content);
    content->removeFromSuperview();
    if (!target)
        return;
    target->addSubview(keep);
    // The autoresizing mask only follows later size changes, so the first fit has to be set here.
    content->setFrame(target->bounds());
}
} // namespace

ns::View* KLClosedCaptionMgr::transcriptContentView()
{
    if (!transcriptView_) {
        transcriptView_ = ns::make<ns::View>(ns::Rect(0, 0, kKLClosedCaptionPanelContentWidth,
                                                      kKLClosedCaptionPanelContentHeight));
        transcriptView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable |
                                             ns::AutoresizingMask::HeightSizable);
    }
    return transcriptView_.get();
}

ns::Window* KLClosedCaptionMgr::panelWindow()
{
    if (!panelWindow_) {
        panelWindow_ = ns::make<ns::Window>(ns::Rect(0, 0, kKLClosedCaptionPanelContentWidth, kKLClosedCaptionPanelContentHeight),
                                            ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                                ns::WindowStyleMask::Resizable);
        // The Ref owns the window: closing must only hide it, so that the next dock back can show
        // the same one.
        panelWindow_->setReleasedWhenClosed(false);
    }
    return panelWindow_.get();
}

void KLClosedCaptionMgr::dockContentToView(ns::View* view)
{
    auto protect = ns::protect(this);
    klClosedCaptionMoveInto(transcriptContentView(), view);
    // Closed after the move, so the transcript has already left the panel. A null view leaves the
    // transcript without a home and the panel closed.
    closePanel();
}

bool KLClosedCaptionMgr::getPanelVisible() const
{
    // Reads the member, not panelWindow(), which would make a window just to answer.
    return panelWindow_ && panelWindow_->isVisible();
}

void KLClosedCaptionMgr::dockBacktoPanel()
{
    ns::Window* window = panelWindow();
    klClosedCaptionMoveInto(transcriptContentView(), window->contentView());
    window->makeKeyAndOrderFront();
}

void KLClosedCaptionMgr::closePanel()
{
    if (panelWindow_)
        panelWindow_->close();
}

void KLClosedCaptionMgr::cleanUp()
{
    hasMessageReceived_ = false;
    closeCCOptionWindow();
    ccOptionWindow_.reset();
    closeCCLiveTranscriptWindow();
    // Each member is emptied before its window closes, so code run by the close finds no window
    // there.
    for (auto* window : {&ccWindow_, &liveTranscriptWindow_}) {
        if (auto held = std::move(*window))
            held->close();
    }
    // The view is only detached and stays cached for a later dock.
    if (transcriptView_)
        transcriptView_->removeFromSuperview();
    // The copied Ref keeps the window alive through close while the member is still set.
    if (auto window = panelWindow_) {
        window->close();
        panelWindow_.reset();
    }
}
