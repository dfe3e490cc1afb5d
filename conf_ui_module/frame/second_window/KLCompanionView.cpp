/*
 * Draws a plain fill with one centred label, and refreshes the label's text and frame before the
 * view is unhidden. A double click goes to the meeting window or to the second-window manager,
 * depending on which window holds the view. initWithParentView must come first with a real parent,
 * because the topic methods do nothing without the label. cleanUp takes the label away, which
 * brings that state back.
 */
#include "frame/second_window/KLCompanionView.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"

#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <utility>

namespace {

// The meeting windows' background.
ns::Ref<ns::Color> companionViewBackground()
{
    return ns::Color::calibratedRGB(28 / 255.0, 30 / 255.0, 32 / 255.0, 1);
}

} // namespace

void KLCompanionView::initWithParentView(ns::View* parent)
{
    // Without a parent there is no size to take, so no label is made and later topic resets return
    // early.
    if (!parent)
        return;
    const ns::Rect bounds = parent->bounds();
    setFrame(ns::Rect(0, 0, bounds.size.width, bounds.size.height));
    setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    auto topic = ns::TextField::textFieldWithString("");
    topic->setBordered(false);
    topic->setBezeled(false);
    topic->setEditable(false);
    topic->setDrawsBackground(false);
    topic->setBackgroundColor(ns::Color::clear());
    topic->setFont(ns::Font::boldSystemFont(kTopicFontSize));
    topic->setAlignment(ns::TextAlignment::Center);
    topic->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    // Width and all four margins flex but the height does not, so the label stays roughly centred
    // while the window resizes between topic resets.
    topic->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::WidthSizable |
                               ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MinYMargin |
                               ns::AutoresizingMask::MaxYMargin);
    meetingTopic_ = topic;
    addSubview(topic);
}

void KLCompanionView::showCompanionView()
{
    resetTopic();
    setHidden(false);
}

void KLCompanionView::hideCompanionView()
{
    setHidden(true);
}

void KLCompanionView::resetTopic()
{
    auto topic = meetingTopic_;
    if (!topic)
        return;
    topic->setStringValue(KXConfHelper::sharedConfHelper()->getMeetingTopic());
    // Only the fitted height is kept; the width is replaced below. In a view 880 wide the label
    // becomes 870 wide at x = 5.
    topic->sizeToFit();
    const ns::Size area = bounds().size;
    // A longer topic is cut at its end rather than passing the margins.
    const ns::Size size(area.width - kTopicMargin, topic->frame().size.height);
    topic->setFrame(ns::Rect((area.width - size.width) / 2, (area.height - size.height) / 2, size.width, size.height));
}

ns::Window* KLCompanionView::getCurrentWindow() const
{
    return window();
}

void KLCompanionView::switchFullscreen()
{
    // The toggles below run code outside this class, so the view holds itself until they return.
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Must be read before the toggle: its negation, recorded below, is the state being entered.
    // Leaving full screen therefore records false.
    const bool wasFullScreen = main && main->isFullScreen();
    ns::Window* window = getCurrentWindow();
    if (!window)
        return;
    if (auto meeting = ns::protect(dynamic_cast<KXConfMainWindow*>(window))) {
        meeting->toggleMeetingFullScreen();
        // Only the meeting window's full screen is the user's lasting choice.
        if (meeting->isControlWindow()) {
            KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
            if (KLUserMeetingPreferences* prefs = registry ? registry->userMeetingPreferences() : nullptr)
                prefs->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
        }
        return;
    }
    auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr());
    // The manager toggles its own window, so it is asked only when that window is the one holding
    // this view.
    if (aux && aux->auxWindow() == window)
        aux->toggleFullScreen();
}

void KLCompanionView::cleanUp()
{
    // The member is emptied before the label is removed, so a repeated call finds nothing to do.
    if (auto topic = std::exchange(meetingTopic_, nullptr))
        topic->removeFromSuperview();
}

void KLCompanionView::drawRect(ns::Rect)
{
    companionViewBackground()->setFill();
    ns::rectFill(bounds());
}

void KLCompanionView::updateLayer()
{
    if (ca::Layer* layer = this->layer())
        layer->setBackgroundColor(companionViewBackground());
}

void KLCompanionView::mouseDown(ns::Event& event)
{
    // Exactly two: the third click of a triple click has a count of 3 and does not toggle back.
    if (event.clickCount() == 2)
        switchFullscreen();
}
