#include "chat/KXChatInMeetingMessageTextView.h"

#include "KCommonUI/KLPTFileIntegrationCell.h"

#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/MenuItem.h"
#include "ns/Sound.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

namespace {

constexpr const char kKXChatCopyAction[] = "copy:";

} // namespace

KXChatInMeetingMessageTextView::~KXChatInMeetingMessageTextView()
{
    destroyTrackingArea();
}

ns::Point KXChatInMeetingMessageTextView::mouseLocationInTextContiner() const
{
    ns::Window* window = this->window();
    if (!window)
        return {};
    const ns::Point inView = convertPointFromView(window->mouseLocationOutsideOfEventStream(), nullptr);
    const ns::Size inset = textContainerInset();
    return ns::Point(inView.x - inset.width, inView.y - inset.height);
}

void KXChatInMeetingMessageTextView::createTrackingArea()
{
    if (!trackingArea_) {
        namespace opt = ns::TrackingAreaOption;
        trackingArea_ = ns::make<ns::TrackingArea>(ns::insetRect(bounds(), 1, 1),
                                                   opt::MouseMoved | opt::ActiveAlways | opt::InVisibleRect, this);
    }
    for (const auto& area : trackingAreas()) {
        if (area == trackingArea_)
            return;
    }
    addTrackingArea(trackingArea_);
}

void KXChatInMeetingMessageTextView::destroyTrackingArea()
{
    if (auto area = std::move(trackingArea_))
        removeTrackingArea(area.get());
}

bool KXChatInMeetingMessageTextView::validateMenuItem(ns::MenuItem* item)
{
    if (item && item->action() == kKXChatCopyAction && !enableCopy_)
        return false;
    return KLChatTextView::validateMenuItem(item);
}

void KXChatInMeetingMessageTextView::copy()
{
    // Command-C reaches copy without a menu: it is refused the same way.
    auto item = ns::make<ns::MenuItem>("Copy", kKXChatCopyAction);
    if (!validateMenuItem(item.get())) {
        ns::beep();
        return;
    }
    KLChatTextView::copy();
}

void KXChatInMeetingMessageTextView::updateTrackingAreas()
{
    KLChatTextView::updateTrackingAreas();
    if (window())
        createTrackingArea();
    else
        destroyTrackingArea();
}

void KXChatInMeetingMessageTextView::viewWillMoveToWindow(ns::Window* window)
{
    KLChatTextView::viewWillMoveToWindow(window);
    destroyTrackingArea();
}

void KXChatInMeetingMessageTextView::viewDidMoveToWindow()
{
    KLChatTextView::viewDidMoveToWindow();
    if (window())
        createTrackingArea();
}

void KXChatInMeetingMessageTextView::mouseMoved(ns::Event& event)
{
    KLChatTextView::mouseMoved(event);
    const ns::Point inView = convertPointFromView(event.locationInWindow(), nullptr);
    const ns::Size inset = textContainerInset();
    const long index = charIndexWithPoint(ns::Point(inView.x - inset.width, inView.y - inset.height));
    ns::Ref<ns::TextAttachment> attachment = textAttachmentWithCharIndex(index);
    auto cell = attachment ? std::dynamic_pointer_cast<KLPTFileIntegrationCell>(attachment->attachmentCell()) : nullptr;
    auto current = currentFileCell_.lock();
    if (cell) {
        if (cell == current)
            return;
        // The old highlight goes before the new one shows: never two at once.
        if (current)
            current->setIsHovered(false);
        currentFileCell_ = cell;
        cell->setIsHovered(true);
        setNeedsDisplay(true);
        return;
    }
    if (!current)
        return;
    current->setIsHovered(false);
    currentFileCell_.reset();
    setNeedsDisplay(true);
}
