/*
 * Builds a fixed set of text lines and two buttons, then fills and arranges them by frame
 * arithmetic. awakeFromNib has to run first, on an object already held by a Ref; it creates the
 * parts and registers with the clock. setRepresentedObject then writes the meeting into the lines,
 * sets the button titles and tie strengths, and runs layoutPage, minuteChanged and
 * meetingStateChange in turn. Later clock ticks enter at minuteChanged, which rewrites the counter
 * and refits the lines through fitLines, the step both paths share.
 */
#include "home/KLHomeSingleUpcomingItem.h"

#include "home/KLMeetingDay.h"
#include "home/KLMeetingTextLine.h"
#include "home/KLMeetingListItem.h"
#include "home/KLStartMeetingHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr double kSinglePageWidth = 320;
constexpr double kSinglePageHeight = 120;
constexpr double kSingleInset = 16;
constexpr double kSingleButtonWidth = 64;
constexpr double kSingleButtonHeight = 24;
constexpr double kSingleGap = 8;
// The two tie strengths are compared with each other in layoutPage, so what counts is which one is
// larger, not the figures.
constexpr double kRequiredTie = 900;
constexpr double kLooseTie = 100;

std::string singleLocalized(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// The counter's text: the separator unstyled, then the count in orange.
ns::Ref<ns::AttributedString> countDownText(const std::string& separator, int64_t minutes)
{
    std::string count;
    // Below 1 takes in zero and negative counts, so a meeting already under way still reads as
    // now. 1 has its own singular text, and from 2 on the number goes through the format.
    if (minutes < 1)
        count = singleLocalized("NOW");
    else if (minutes == 1)
        count = singleLocalized("starts in 1 min");
    else
        count = ns::str::formatv(singleLocalized("starts in %ld mins"), static_cast<long>(minutes));
    auto text = ns::make<ns::AttributedString>(separator);
    text->append(ns::AttributedString(
        count, ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(KLHomeSingleUpcomingItem::kCounterColor))},
                        {ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}}));
    return text;
}

} // namespace

KLHomeSingleUpcomingItem::KLHomeSingleUpcomingItem(ns::Value identifier) : ns::TabViewItem(std::move(identifier))
{
}

KLHomeSingleUpcomingItem::~KLHomeSingleUpcomingItem()
{
    // The clock holds its watchers weakly; a watcher that goes leaves it.
}

void KLHomeSingleUpcomingItem::awakeFromNib()
{
    // infoView_ doubles as the mark that the page is built. Without this check a second call would
    // replace the parts and register with the clock again.
    if (infoView_)
        return;
    auto page = ns::make<ns::View>(ns::Rect(0, 0, kSinglePageWidth, kSinglePageHeight));
    // The y values used for this page count from the top, so it has to be flipped.
    page->setFlipped(true);
    infoView_ = ns::make<KLStackView>(ns::Rect(kSingleInset, kSingleInset, kSinglePageWidth - 2 * kSingleInset, 0));
    txtTopic_ = meetingTextLine("upcomingTopic", 15, true);
    txtTime_ = meetingTextLine("upcomingTime", 13);
    txtTimekeeping_ = meetingTextLine("upcomingCountDown", 13);
    txtTimekeeping_->setHidden(true);
    txtLocation_ = meetingTextLine("upcomingLocation", 13);
    txtID_ = meetingTextLine("upcomingID", 13);
    txtHost_ = meetingTextLine("upcomingHost", 13);
    auto timeRow = ns::make<KLStackView>();
    timeRow->setOrientation(ns::UserInterfaceLayoutOrientation::Horizontal);
    // No spacing is needed because the counter's text brings its own separator, which then
    // disappears together with the hidden counter.
    timeRow->setSpacing(0);
    timeRow->addArrangedSubview(txtTime_);
    timeRow->addArrangedSubview(txtTimekeeping_);
    for (const ns::Ref<ns::View>& line :
         std::vector<ns::Ref<ns::View>>{timeRow, txtLocation_, txtID_, txtHost_})
        infoView_->addArrangedSubview(line);
    infoView_->setSpacing(4);
    page->addSubview(txtTopic_);
    page->addSubview(infoView_);
    btnStart_ = ns::make<KLButton>(ns::Rect(0, 0, kSingleButtonWidth, kSingleButtonHeight));
    btnStart_->setIdentifier("upcomingStart");
    btnStart_->setCornerRadius(6);
    btnStart_->setColorStyle(1);
    moreButton_ = ns::make<KLButton>(ns::Rect(0, 0, kSingleButtonHeight, kSingleButtonHeight));
    moreButton_->setIdentifier("upcomingMore");
    moreButton_->setTitle("...");
    moreButton_->setCornerRadius(6);
    moreButton_->setColorStyle(1);
    moreButton_->setAccessibilityLabel(singleLocalized("more meeting option"));
    page->addSubview(btnStart_);
    page->addSubview(moreButton_);
    setView(page);
    infoView_->setOrientation(ns::UserInterfaceLayoutOrientation::Vertical);
    infoView_->setAlignment(ns::LayoutAttribute::Leading);
    infoView_->relayoutUsingFrameCalculation();
    // shared_from_this needs an owning Ref to exist already, so this registration cannot move into
    // the constructor.
    KLClock::sharedClock()->addWatcher(std::static_pointer_cast<KLHomeSingleUpcomingItem>(shared_from_this()));
    watching_ = true;
    layoutPage();
}

// The buttons sit at the top right, More outermost; the topic ends before
// whichever the stronger tie names.
void KLHomeSingleUpcomingItem::layoutPage()
{
    ns::View* page = view();
    if (!page)
        return;
    const double width = page->bounds().size.width;
    const double right = width - kSingleInset;
    moreButton_->setFrameOrigin(ns::Point(right - kSingleButtonHeight, kSingleInset));
    // On a page 320 wide, right is 304 and More begins at 280, so Start ends at 272 and begins at
    // 208. With More hidden, Start moves out to end at 304 and begins at 240.
    const double startRight = moreButton_->isHidden() ? right : right - kSingleButtonHeight - kSingleGap;
    btnStart_->setFrameOrigin(ns::Point(startRight - kSingleButtonWidth, kSingleInset));
    const double topicEnd = (titleToMore_ > titleToStart_ ? moreButton_->frame().origin.x : btnStart_->frame().origin.x) -
                            kSingleGap;
    // With More hidden at width 320 the topic ends at 232 and is 216 wide. The lower bound of 0
    // keeps a very narrow page from producing a negative width.
    txtTopic_->setFrame(ns::Rect(kSingleInset, kSingleInset, std::max(0.0, topicEnd - kSingleInset), 20));
    infoView_->setFrameOrigin(ns::Point(kSingleInset, kSingleInset + 20 + kSingleGap));
    fitLines();
}

// Each line as wide as its text, at most the page's inner width; the
// stack then closes up around the shown ones.
void KLHomeSingleUpcomingItem::fitLines()
{
    ns::View* page = view();
    const double room = page ? std::max(0.0, page->bounds().size.width - 2 * kSingleInset) : 0;
    // The topic is left out because layoutPage gives it a width from the buttons' positions. The
    // other lines are capped at 288 on a page 320 wide.
    for (ns::TextField* line : {txtTime_.get(), txtTimekeeping_.get(), txtLocation_.get(), txtID_.get(), txtHost_.get()}) {
        line->sizeToFit();
        ns::Rect frame = line->frame();
        frame.size.width = std::min(frame.size.width, room);
        line->setFrame(frame);
    }
    // The row holding time and counter is not kept as a member, so it is reached through its
    // child. It has to be laid out before infoView_, which arranges it as one of its own lines.
    if (ns::View* row = txtTime_->superview())
        if (auto* stack = dynamic_cast<KLStackView*>(row))
            stack->relayoutUsingFrameCalculation();
    infoView_->relayoutUsingFrameCalculation();
}

void KLHomeSingleUpcomingItem::setRepresentedObject(ns::Ref<KLMeetingListItem> item)
{
    // A null meeting is stored, but the page keeps its present texts. A meeting given before
    // awakeFromNib is likewise just stored, and the lines stay unfilled until this is called
    // again.
    representedObject_ = std::move(item);
    if (!representedObject_ || !infoView_)
        return;
    const KLMeetingListItem& meeting = *representedObject_;
    const bool companion = KLStartMeetingHelper::isJoinMeetingByCompanionModeEnabled();
    const bool foreign = meeting.isNonKeloEvent;
    const bool host = meeting.amIHost;
    // A foreign event gets no More button even when the user hosts it. For other meetings, hosting
    // or companion mode is enough.
    const bool more = !foreign && (companion || host);
    titleToStart_ = more ? kLooseTie : kRequiredTie;
    titleToMore_ = more ? kRequiredTie : kLooseTie;
    moreButton_->setHidden(!more);
    btnStart_->setHidden(false);
    btnStart_->setTitle(singleLocalized(foreign ? "LN_Home_View_NewIM" : (host ? "Start" : "Join")));
    txtTopic_->setStringValue(meeting.topic);
    txtTime_->setStringValue(meeting.desDuration());
    const std::string desLocation = meeting.desLocation();
    txtLocation_->setHidden(desLocation.empty());
    txtLocation_->setStringValue(desLocation);
    txtHost_->setHidden(meeting.desHost.empty());
    txtHost_->setStringValue(meeting.desHost.empty()
                                 ? std::string()
                                 : ns::str::formatv("%@ %@", singleLocalized("Host:"), meeting.desHost));
    // Either a meeting number or a vanity ID is enough to show the line; with neither it is hidden
    // and emptied.
    const bool hasID = !meeting.desNumber().empty() || !meeting.vanityMeetingID.empty();
    txtID_->setHidden(!hasID);
    txtID_->setStringValue(hasID ? meeting.desNumberWithLabel() : std::string());
    // layoutPage comes first because minuteChanged may return early, and the new texts must be
    // fitted even while the page is off screen.
    layoutPage();
    minuteChanged();
    meetingStateChange();
}

void KLHomeSingleUpcomingItem::meetingStateChange()
{
    if (btnStart_)
        btnStart_->setEnabled(!KLMeetingListItem::isUserInMeeting());
}

void KLHomeSingleUpcomingItem::minuteChanged()
{
    ns::View* page = view();
    ns::Window* window = page ? page->window() : nullptr;
    // A tick that finds no visible window, no meeting or no start date leaves the counter and the
    // button style as they are.
    if (!window || !window->isVisible() || !representedObject_ || !representedObject_->dateStart)
        return;
    ++counterUpdates_;
    const int64_t minutes = KLMeetingDay::minutesLeft(*representedObject_->dateStart);
    // The limit itself counts down: at 16 minutes the counter is hidden, at 15 it appears.
    if (minutes > kCountDownMinutes) {
        txtTimekeeping_->setHidden(true);
        btnStart_->setColorStyle(1);
    } else {
        txtTimekeeping_->setAttributedStringValue(countDownText(" |  ", minutes));
        txtTimekeeping_->setHidden(false);
        btnStart_->setBorder(btnStart_->borderColor(), 0);
        btnStart_->setColorStyle(0);
    }
    // The counter's width changes with its text and its visibility, so the time row and the stack
    // around it are laid out again.
    fitLines();
    btnStart_->setNeedsDisplay(true);
}
