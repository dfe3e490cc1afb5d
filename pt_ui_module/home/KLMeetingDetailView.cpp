/*
 * Shows one meeting entry as a topic line and a vertical stack of info lines, laid out by
 * computing frames. awakeFromNib has to build the parts first; after that setItem stores an entry
 * and updateWhenItemDidChange fills or hides each line by the entry's kind. Each update ends in
 * layoutInfo and minuteChanged, and the shared clock calls minuteChanged again while the view is
 * in a window. So the count-down has a single place that decides its text and visibility.
 */
#include "home/KLMeetingDetailView.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "home/KLMeetingDay.h"
#include "home/KLMeetingTextLine.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Animator.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutConstraint.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/TextView.h"

#include <algorithm>

namespace {

constexpr double kDetailInset = 24;
// These two values record which neighbour the info lines are tied to. consToTime_ and consToTopic_
// hold opposite values at all times: one is tied, the other loose.
constexpr double kDetailTied = 900;
constexpr double kDetailLoose = 100;
constexpr double kInvitationHeight = 160;

std::string detailLocalized(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLMeetingDetailView::KLMeetingDetailView(ns::Rect frame) : ns::View(frame)
{
}

KLMeetingDetailView::~KLMeetingDetailView() = default;

void KLMeetingDetailView::awakeFromNib()
{
    // The content view doubles as the mark that the parts exist, so a second call adds nothing.
    if (contentView_)
        return;
    setFlipped(true);
    contentView_ = ns::make<ns::View>(bounds());
    contentView_->setFlipped(true);
    contentView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    addSubview(contentView_);
    const double width = std::max(0.0, bounds().size.width - 2 * kDetailInset);
    txtTopic_ = meetingTextLine("detailTopic", 20, true);
    txtTopic_->setFrame(ns::Rect(kDetailInset, kDetailInset, width, 26));
    contentView_->addSubview(txtTopic_);
    infoView_ = ns::make<KLStackView>(ns::Rect(kDetailInset, kDetailInset + 34, width, 0));
    txtTime_ = meetingTextLine("detailTime", 13);
    txtTimekeeping_ = meetingTextLine("detailCountDown", 13);
    txtTimekeeping_->setHidden(true);
    txtLocation_ = meetingTextLine("detailLocation", 13);
    txtHost_ = meetingTextLine("detailHost", 13);
    txtID_ = meetingTextLine("detailID", 13);
    // Time and count-down share a horizontal row without spacing; the count-down text brings its
    // own separator.
    auto timeRow = ns::make<KLStackView>();
    timeRow->setOrientation(ns::UserInterfaceLayoutOrientation::Horizontal);
    timeRow->setSpacing(0);
    timeRow->addArrangedSubview(txtTime_);
    timeRow->addArrangedSubview(txtTimekeeping_);
    btnToggleInvitation_ = ns::make<KLButton>(ns::Rect(0, 0, 200, 20));
    btnToggleInvitation_->setIdentifier("toggleInvitation");
    btnToggleInvitation_->setBordered(false);
    btnToggleInvitation_->setActionHandler([this](ns::Object* sender) { onToggleInvitation(sender); });
    // The area is 184 high: 160 of text, a gap of 4 and the 20 of the button. onToggleInvitation
    // uses the same sums, so a change here has to be made there too.
    viewInvitation_ = ns::make<ns::View>(ns::Rect(0, 0, width, kInvitationHeight + 24));
    viewInvitation_->setIdentifier("invitationArea");
    invitationScroll_ = ns::make<ns::ScrollView>(ns::Rect(0, 0, width, kInvitationHeight));
    txtInvitation_ = ns::make<ns::TextView>(ns::Rect(0, 0, width, kInvitationHeight));
    txtInvitation_->setEditable(false);
    txtInvitation_->setIdentifier("invitationText");
    invitationScroll_->setDocumentView(txtInvitation_);
    btnToggleInvitation_->setFrameOrigin(ns::Point(0, kInvitationHeight + 4));
    viewInvitation_->addSubview(invitationScroll_);
    viewInvitation_->addSubview(btnToggleInvitation_);
    for (const ns::Ref<ns::View>& line :
         std::vector<ns::Ref<ns::View>>{timeRow, txtLocation_, txtHost_, txtID_, viewInvitation_})
        infoView_->addArrangedSubview(line);
    infoView_->setSpacing(8);
    contentView_->addSubview(infoView_);
    // Nothing shows until an entry arrives; updateWhenItemDidChange lifts this.
    contentView_->setHidden(true);
    infoView_->setOrientation(ns::UserInterfaceLayoutOrientation::Vertical);
    infoView_->setAlignment(ns::LayoutAttribute::Leading);
    infoView_->relayoutUsingFrameCalculation();
    btnToggleInvitation_->setAttributedTitle(ns::make<ns::AttributedString>(
        detailLocalized("Hide Meeting Invitation"),
        ns::Dict{{ns::UnderlineStyleAttributeName, ns::Value(int64_t{1})},
                 {ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(0x0E71EB))},
                 {ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}}));
}

void KLMeetingDetailView::setItem(ns::Ref<KLMeetingListItem> item)
{
    // The comparison is by reference. If the same entry object has changed inside, call
    // updateWhenItemDidChange directly, because setting it again does nothing.
    if (item == item_)
        return;
    item_ = std::move(item);
    updateWhenItemDidChange();
}

void KLMeetingDetailView::viewDidMoveToWindow()
{
    ns::View::viewDidMoveToWindow();
    // Also reached while the view is being destroyed: no reference then.
    auto self = std::static_pointer_cast<KLMeetingDetailView>(weak_from_this().lock());
    if (!self)
        return;
    // watching_ pairs each addWatcher with one removeWatcher. A move straight from one window to
    // another finds it already true and does not register twice.
    if (window() && !watching_) {
        KLClock::sharedClock()->addWatcher(self);
        watching_ = true;
    } else if (!window() && watching_) {
        KLClock::sharedClock()->removeWatcher(self);
        watching_ = false;
    }
}

void KLMeetingDetailView::onToggleInvitation(ns::Object*)
{
    // The new state is read once from the scroll view, before the animated change, so that title,
    // button position and area height all follow the same answer.
    const bool hide = !invitationScroll_->isHidden();
    invitationScroll_->animator().setHidden(hide);
    btnToggleInvitation_->setAttributedTitle(ns::make<ns::AttributedString>(
        detailLocalized(hide ? "Show Meeting Invitation" : "Hide Meeting Invitation"),
        ns::Dict{{ns::UnderlineStyleAttributeName, ns::Value(int64_t{1})},
                 {ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(0x0E71EB))},
                 {ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}}));
    // Hidden, the button moves to the top and the area shrinks to 24; shown, the button sits at
    // 164 and the area is 184 high.
    btnToggleInvitation_->setFrameOrigin(ns::Point(0, hide ? 0 : kInvitationHeight + 4));
    viewInvitation_->setFrameSize(ns::Size(viewInvitation_->frame().size.width, hide ? 24 : kInvitationHeight + 24));
    // The area's new height takes effect in the stack only when the frames are computed again.
    layoutInfo();
}

void KLMeetingDetailView::updateWhenItemDidChange()
{
    // An entry set before awakeFromNib is kept but not shown, because there are no lines to fill
    // yet.
    if (!contentView_)
        return;
    if (!item_) {
        contentView_->animator().setHidden(true);
        return;
    }
    contentView_->setHidden(false);
    const KLMeetingListItem& item = *item_;
    txtTopic_->setStringValue(item.isPMIItem ? detailLocalized("LN_PMI_NewIM") : item.topic);
    // A history entry shows when it was joined and, if there is one, the path of its recording in
    // the location line. Invitation, host, ID and count-down are switched off, since the lines may
    // still hold the previous entry's texts.
    if (item.type == KLMeetingListItem::kTypeHistory) {
        txtTime_->setHidden(false);
        txtTime_->setStringValue(item.desJoinTime());
        consToTime_ = kDetailTied;
        consToTopic_ = kDetailLoose;
        viewInvitation_->setHidden(true);
        txtLocation_->setHidden(item.recordedPath.empty());
        txtLocation_->setStringValue(item.recordedPath.empty() ? std::string() : item.desPath());
        txtHost_->setHidden(true);
        txtID_->setHidden(true);
        txtTimekeeping_->setStringValue({});
        txtTimekeeping_->setHidden(true);
    } else {
        const std::string duration = item.desDuration();
        // An entry without a duration gives up the time line, and the tie moves from the time to
        // the topic.
        txtTime_->setHidden(duration.empty());
        txtTime_->setStringValue(duration);
        consToTime_ = duration.empty() ? kDetailLoose : kDetailTied;
        consToTopic_ = duration.empty() ? kDetailTied : kDetailLoose;
        const bool scheduled = item.type == KLMeetingListItem::kTypeScheduled;
        viewInvitation_->setHidden(!scheduled);
        if (scheduled)
            txtInvitation_->setString(item.invitation);
        const std::string location = item.desLocation();
        txtLocation_->setHidden(location.empty());
        txtLocation_->setStringValue(location);
        // For a personal meeting the host line carries the number instead, which leaves the ID
        // line free for the personal link below.
        if (item.isPMIItem) {
            txtHost_->setHidden(false);
            txtHost_->setStringValue(item.desNumber());
        } else {
            txtHost_->setHidden(item.desHost.empty());
            txtHost_->setStringValue(item.desHost.empty() ? std::string()
                                                          : ns::str::formatv("%@ %@", detailLocalized("Host:"), item.desHost));
        }
        const bool hasID = !item.desNumber().empty() || !item.vanityMeetingID.empty();
        txtID_->setHidden(!hasID);
        txtID_->setStringValue(hasID ? item.desNumberWithLabel() : std::string());
        // This replaces the labelled number just set. Without a profile or a link the line is
        // hidden, although the entry has a number.
        if (hasID && item.isPMIItem) {
            KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
            const std::string link = profile ? profile->getPMIVanityURL() : std::string();
            txtID_->setHidden(link.empty());
            txtID_->setStringValue(link.empty() ? std::string()
                                                : ns::str::formatv("%@ %@", detailLocalized("LN_PersonalLink_89720"), link));
        }
        txtTimekeeping_->setStringValue({});
    }
    // minuteChanged lays out as well, but it returns early while this view is hidden, so the new
    // texts need their own pass here.
    layoutInfo();
    minuteChanged();
}

// The info lines start under the topic, or under the time when it shows.
void KLMeetingDetailView::layoutInfo()
{
    // Each line gets its natural width, cut to the space between the two insets: in a view 400
    // wide that is 352. The lower bound of 0 covers a view narrower than the insets.
    const double room = std::max(0.0, bounds().size.width - 2 * kDetailInset);
    for (ns::TextField* line : {txtTime_.get(), txtTimekeeping_.get(), txtLocation_.get(), txtHost_.get(), txtID_.get()}) {
        line->sizeToFit();
        ns::Rect frame = line->frame();
        frame.size.width = std::min(frame.size.width, room);
        line->setFrame(frame);
    }
    // The inner row goes first, because the outer stack places its lines by the size the row has
    // by then.
    if (auto* row = dynamic_cast<KLStackView*>(txtTime_->superview()))
        row->relayoutUsingFrameCalculation();
    // The lines start under the time when it shows, else under the topic.
    infoView_->setFrameOrigin(ns::Point(kDetailInset, kDetailInset + 34));
    infoView_->relayoutUsingFrameCalculation();
    setNeedsLayout(true);
}

void KLMeetingDetailView::minuteChanged()
{
    if (isHidden() || !item_ || !contentView_)
        return;
    // Counts the passes that get beyond the check above, both from the clock and from a change of
    // entry.
    ++counterUpdates_;
    const KLMeetingListItem& item = *item_;
    if (item.type != KLMeetingListItem::kTypeHistory && item.dateStart && item.dateEnd) {
        const int64_t start = KLMeetingDay::minutesLeft(*item.dateStart);
        const int64_t end = KLMeetingDay::minutesLeft(*item.dateEnd);
        // Shown from 15 whole minutes before the start. As minutes are truncated, 15 minutes 40
        // seconds already counts as 15, and the text stays until a full minute has passed since
        // the end.
        if (start <= kCountDownMinutes && end >= 0) {
            std::string count;
            // Below 1 covers the last minute before the start and the whole running meeting, where
            // the value is negative.
            if (start < 1)
                count = detailLocalized("NOW");
            else if (start == 1)
                count = detailLocalized("starts in 1 min");
            else
                count = ns::str::formatv(detailLocalized("starts in %ld mins"), static_cast<long>(start));
            auto text = ns::make<ns::AttributedString>(" | ");
            text->append(ns::AttributedString(
                count, ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(kCounterColor))},
                                {ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}}));
            txtTimekeeping_->setAttributedStringValue(text);
            txtTimekeeping_->setHidden(false);
            // The text's width changes with the number, for example from 10 to 9 minutes, so the
            // row is measured again each time.
            layoutInfo();
            return;
        }
    }
    // Reached for history entries, for entries lacking a start or an end, and outside the
    // count-down's span.
    txtTimekeeping_->setHidden(true);
    layoutInfo();
}
