/*
 * Supplies the parts of a borderless window that lists meetings with a start button on each. A
 * cell's init builds two labels and the button; setObjectValue then fills them from a
 * KXMeetingItemAdapter and leaves the meeting number in the button's tag. The row view turns
 * hovering into a highlight by means of a tracking area. The window centres itself over its
 * parent, and follows the parent's resizes once watchParent has been called with a parent
 * attached.
 */
#include "home/KLStartMeetingConfirmViews.h"

#include "home/KXMeetingItemAdapter.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/TrackingArea.h"

namespace {

ns::Ref<ns::Color> confirmViewRGB(double r, double g, double b, double a = 1.0)
{
    return ns::Color::rgb(r / 255.0, g / 255.0, b / 255.0, a);
}

std::string clockTime(ns::Date date)
{
    auto formatter = ns::make<ns::DateFormatter>();
    // The fixed locale keeps the pattern and the AM/PM text independent of the user's region
    // settings, so five past three in the afternoon is always "03:05 PM".
    formatter->setLocale(ns::Locale("en_US_POSIX"));
    formatter->setTimeZone(ns::TimeZone::system());
    formatter->setDateFormat("hh:mm a");
    return formatter->stringFromDate(date);
}

} // namespace

// --- Window ------------------------------------------------------------------------------------

KLStartMeetingConfirmWindow::KLStartMeetingConfirmWindow(ns::Rect contentRect, uint64_t)
    : ns::Window(contentRect, ns::WindowStyleMask::Borderless)
{
    setClassName(kClassName);
    setOpaque(false);
    // Closing must not release the window, because its lifetime belongs to the references that
    // hold it.
    setReleasedWhenClosed(false);
}

void KLStartMeetingConfirmWindow::init()
{
    // AppKit sends this action for Escape. With no cancelHandler set, it does nothing.
    registerAction("cancelOperation:", [this](const ns::Value&) {
        if (cancelHandler)
            cancelHandler();
    });
}

KLStartMeetingConfirmWindow::~KLStartMeetingConfirmWindow()
{
    // The resize observer captures a raw this, so it has to be gone before the window is.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// Centres on the parent, or on the main screen when there is none, and stays put when there is
// neither. A 400 by 300 window over an 800 by 600 parent at (100, 100) has its centre at (500,
// 400) and so its origin at (300, 250).
void KLStartMeetingConfirmWindow::centerOnParent()
{
    ns::Rect area;
    if (ns::Window* parent = parentWindow())
        area = parent->frame();
    else if (ns::Ref<ns::Screen> screen = ns::Screen::mainScreen())
        area = screen->frame();
    else
        return;
    const ns::Rect mine = frame();
    setFrameOrigin(ns::Point(ns::midX(area) - mine.size.width / 2, ns::midY(area) - mine.size.height / 2));
}

void KLStartMeetingConfirmWindow::watchParent()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // Removing first keeps repeated calls from stacking observers and drops a former parent.
    // Without a parent now, the window ends up watching nothing.
    center.removeObserver(this, ns::WindowDidResizeNotification);
    ns::Window* parent = parentWindow();
    if (!parent)
        return;
    center.addObserver(this, ns::WindowDidResizeNotification, parent,
                       [this](const ns::Notification&) { centerOnParent(); });
    centerOnParent();
}

// --- Button ---------------------------------------------------------------------------------------

KLStartMeetingConfirmButton::KLStartMeetingConfirmButton(ns::Rect frame) : KLButton(frame) {}

// Fits the width to the title plus 24 points and fixes the height at 25, leaving the origin alone.
// A title 36 wide gives a button 60 wide. The font and title must be set beforehand, as later
// changes do not resize it.
void KLStartMeetingConfirmButton::sizeToTitle()
{
    ns::Ref<ns::Font> titleFont = font();
    const double width = titleFont ? titleFont->sizeOfString(title()).width : 0;
    ns::Rect box = frame();
    box.size = ns::Size(width + 24, 25);
    setFrame(box);
}

void KLStartMeetingConfirmButton::setNormalBackgroundLayers(ns::Ref<ns::Color> edge, ns::Ref<ns::Color> top,
                                                            ns::Ref<ns::Color> bottom)
{
    layerEdge_ = std::move(edge);
    layerTop_ = std::move(top);
    layerBottom_ = std::move(bottom);
    setNeedsDisplay(true);
}

void KLStartMeetingConfirmButton::drawBackground()
{
    // The layered look is for the resting state only; every other state, or a missing colour,
    // falls back to the plain background of KLButton.
    const bool normal = isEnabled() && !isHighlighted() && !hovered() && !isSelected();
    if (!normal || !layerEdge_ || !layerTop_ || !layerBottom_) {
        KLButton::drawBackground();
        return;
    }
    const ns::Rect box = bounds();
    const double radius = cornerRadius();
    // Up is towards the larger y of an unflipped view.
    const double up = isFlipped() ? -1 : 1;
    layerEdge_->setFill();
    ns::BezierPath::withRoundedRect(ns::Rect(box.origin.x, box.origin.y + up, box.size.width, box.size.height), radius,
                                    radius)
        ->fill();
    // The cover is one point shorter than the button and leaves a one-point line of the edge
    // colour along the top. Unflipped with height 25, the edge fills from y 1 and the cover spans
    // 0 to 24, so 24 to 25 shows the edge.
    const double coverY = isFlipped() ? box.origin.y + 1 : box.origin.y;
    auto cover = ns::BezierPath::withRoundedRect(ns::Rect(box.origin.x, coverY, box.size.width, box.size.height - 1),
                                                 radius, radius);
    ns::Gradient::create(layerTop_, layerBottom_)->drawInBezierPath(*cover, -90);
}

// --- Row --------------------------------------------------------------------------------------------

KLStartMeetingConfirmTableCellView::KLStartMeetingConfirmTableCellView(ns::Rect frame) : ns::TableCellView(frame) {}

void KLStartMeetingConfirmTableCellView::init()
{
    auto title = ns::TextField::labelWithString("");
    title->setFrame(ns::Rect(12, 26, 200, 18));
    title->setIdentifier("txtTitle");
    auto detail = ns::TextField::labelWithString("");
    detail->setFrame(ns::Rect(12, 6, 200, 18));
    detail->setIdentifier("txtDetail");
    detail->setTextColor(confirmViewRGB(87, 87, 107, 0.7));
    auto start = ns::make<KLStartMeetingConfirmButton>(ns::Rect(240, 12, 60, 25));
    start->setTitle(KXBundleHelper::localizedString("LN_START_25955"));
    start->setNormalBackgroundColor(confirmViewRGB(87, 151, 230));
    start->setPressBackgoundColor(confirmViewRGB(77, 137, 211));
    start->setHoverBackgroundColor(confirmViewRGB(102, 167, 247));
    start->setCornerRadius(2);
    start->setTitleColor(ns::Color::rgb(1, 1, 1));
    start->sizeToTitle();
    // The members are set from plain pointers; what keeps the three views alive is being added as
    // subviews below.
    txtTitle_ = title.get();
    txtDetail_ = detail.get();
    btnStart_ = start.get();
    addSubview(title);
    addSubview(detail);
    addSubview(start);
}

// Gives the start and end as clock times, or an empty string without a start time. The duration is
// turned into seconds: 09:30 with 45 minutes adds 2700 and reads "09:30 AM - 10:15 AM".
std::string KLStartMeetingConfirmTableCellView::timeSpan(const KXMeetingItemAdapter& meeting)
{
    const std::optional<ns::Date> start = meeting.getStartTime();
    if (!start)
        return std::string();
    const ns::Date end = start->dateByAddingTimeInterval(meeting.getDurationInMinutes() * 60.0);
    return clockTime(*start) + " - " + clockTime(end);
}

void KLStartMeetingConfirmTableCellView::setObjectValue(ns::Value value)
{
    ns::TableCellView::setObjectValue(value);
    // Before init there are no views to fill; the title field stands for all three, as init sets
    // them together.
    if (!txtTitle_)
        return;
    ns::Ref<KXMeetingItemAdapter> meeting = value.objectAs<KXMeetingItemAdapter>();
    txtTitle_->setStringValue(meeting ? timeSpan(*meeting) : std::string());
    txtDetail_->setStringValue(meeting ? meeting->getMeetingTopic() : std::string());
    // The tag lets a click be matched to its meeting. It returns to 0 without a meeting, so a
    // reused cell does not keep the previous number.
    btnStart_->setTag(meeting ? meeting->getMeetingNumber() : 0);
}

// --- Row view -------------------------------------------------------------------------------------

KLStartMeetingConfirmTableRowView::KLStartMeetingConfirmTableRowView(ns::Rect frame) : ns::TableRowView(frame) {}

void KLStartMeetingConfirmTableRowView::viewDidMoveToWindow()
{
    ns::TableRowView::viewDidMoveToWindow();
    makeTrackingArea();
}

void KLStartMeetingConfirmTableRowView::updateTrackingAreas()
{
    ns::TableRowView::updateTrackingAreas();
    makeTrackingArea();
}

// Replaces the row's tracking area and brings the highlight in line with the pointer. It runs on
// window changes and on tracking updates, so the old area is removed first to avoid doubled
// events.
void KLStartMeetingConfirmTableRowView::makeTrackingArea()
{
    if (area_)
        removeTrackingArea(area_.get());
    area_.reset();
    // Out of a window the row tracks nothing.
    ns::Window* host = window();
    if (!host)
        return;
    namespace opt = ns::TrackingAreaOption;
    // InVisibleRect makes the area follow the visible part of the row, which is why an empty
    // rectangle will do. ActiveAlways reports the pointer even when the window is not key.
    area_ = ns::make<ns::TrackingArea>(ns::Rect{}, opt::MouseEnteredAndExited | opt::ActiveAlways | opt::InVisibleRect,
                                       this);
    addTrackingArea(area_);
    // A row made under a resting pointer hears no entry of its own.
    const ns::Point inWindow = host->mouseLocationOutsideOfEventStream();
    // The pointer is in window coordinates, which a null source view stands for. Testing against
    // the visible part keeps a row scrolled out of sight from lighting up.
    const bool inside = ns::pointInRect(convertPointFromView(inWindow, nullptr), visibleRect());
    ns::Ref<ns::Event> event = ns::Event::trackingEvent(
        inside ? ns::EventType::MouseEntered : ns::EventType::MouseExited, inWindow, host, area_.get());
    // The exit branch matters too: it clears the highlight of a row that has moved away from under
    // the pointer.
    if (inside)
        mouseEntered(*event);
    else
        mouseExited(*event);
}

void KLStartMeetingConfirmTableRowView::mouseEntered(ns::Event&)
{
    // This sets the flag of the row view alone and uses it as a hover mark; nothing here changes
    // the table's own selection.
    setSelected(true);
}

void KLStartMeetingConfirmTableRowView::mouseExited(ns::Event&)
{
    setSelected(false);
}

void KLStartMeetingConfirmTableRowView::drawSelectionInRect(ns::Rect)
{
    confirmViewRGB(238, 238, 238)->setFill();
    // Fills the whole row whatever part is dirty, so the highlight does not depend on the
    // rectangle passed in.
    ns::BezierPath::fillRect(bounds());
}
