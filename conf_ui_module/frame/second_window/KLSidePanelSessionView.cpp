/*
 * Stacks a title strip over a content view and turns clicks from the strip into delegate calls
 * that carry the section's own tag. The section does not collapse itself: the delegate hides or
 * shows the content view and arranges the panes. Both parts are looked up by tag among the
 * subviews on each use, so no pointer to them can go stale.
 */
#include "frame/second_window/KLSidePanelSessionView.h"

#include "frame/second_window/KLSidePanelSessionTitleView.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "ns/Color.h"

KLSidePanelSessionView::KLSidePanelSessionView(ns::Rect frame) : KLTagView(frame) {}

// The y axis runs upwards, so the strip sits at height - 44: a section 300 high has its strip at y
// 256 and its content from 0 to 256. Calling this twice would add a second pair of parts.
void KLSidePanelSessionView::initWithFrame()
{
    namespace mask = ns::AutoresizingMask;
    const ns::Size size = bounds().size;
    auto title = ns::make<KLSidePanelSessionTitleView>(
        ns::Rect(0, size.height - kTitleHeight, size.width, kTitleHeight));
    title->setTag(kTitleViewTag);
    // The flexible bottom margin holds the strip at the top with its height unchanged; the content
    // view takes up the change in height.
    title->setAutoresizingMask(mask::WidthSizable | mask::MinYMargin);
    title->initWithFrame();
    addSubview(title);

    auto content = ns::make<KLBackgroundView>(ns::Rect(0, 0, size.width, size.height - kTitleHeight));
    content->setTag(kContentViewTag);
    content->setAutoresizingMask(mask::WidthSizable | mask::MinYMargin | mask::HeightSizable);
    content->setBackgroundColor(ns::Color::white());
    addSubview(content);
}

KLSidePanelSessionTitleView* KLSidePanelSessionView::getTitleView() const
{
    for (const auto& child : subviews()) {
        if (child->tag() == kTitleViewTag)
            return dynamic_cast<KLSidePanelSessionTitleView*>(child.get());
    }
    return nullptr;
}

ns::View* KLSidePanelSessionView::getContentView() const
{
    for (const auto& child : subviews()) {
        if (child->tag() == kContentViewTag)
            return child.get();
    }
    return nullptr;
}

void KLSidePanelSessionView::setTitle(const std::string& title)
{
    if (auto* strip = getTitleView())
        strip->setTitle(title);
}

void KLSidePanelSessionView::updateUI()
{
    if (auto* strip = getTitleView())
        strip->updateUI();
}

void KLSidePanelSessionView::showArrowButton()
{
    KLSidePanelSessionTitleView* strip = getTitleView();
    if (strip && strip->manageButton())
        strip->manageButton()->setHidden(false);
}

void KLSidePanelSessionView::hideArrowButton()
{
    KLSidePanelSessionTitleView* strip = getTitleView();
    if (strip && strip->manageButton())
        strip->manageButton()->setHidden(true);
}

void KLSidePanelSessionView::expandCollapseSessionView()
{
    // With no delegate set, or after it has gone, the click does nothing.
    if (auto delegate = actionDelegate_.lock())
        delegate->expandCollapseSessionViewWithTag(int(tag()));
}

void KLSidePanelSessionView::onManagePanelButtonClicked(ns::Object*)
{
    if (auto delegate = actionDelegate_.lock())
        delegate->managePanelWithTag(int(tag()));
}

void KLSidePanelSessionView::closeSessionView()
{
    if (auto delegate = actionDelegate_.lock())
        delegate->closeSessionViewWithTag(int(tag()));
}

void KLSidePanelSessionView::cleanUp()
{
    // The delegate goes first, so nothing that happens during the teardown can call back into it.
    actionDelegate_.set(nullptr);
    // Leaving the superview drops the reference held there, so the part is protected until the
    // calls on it are done.
    if (auto strip = ns::protect(getTitleView())) {
        strip->cleanUp();
        strip->removeFromSuperview();
    }
    if (auto content = ns::protect(getContentView()))
        content->removeFromSuperview();
}
