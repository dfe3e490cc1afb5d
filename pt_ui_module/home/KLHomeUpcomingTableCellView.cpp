/*
 * Shows one meeting as a table row, with two text lines at the left and up to two buttons at the
 * right. Setting the object value drives everything: it stores the meeting, builds the parts if
 * they do not exist yet, fills them and ends in layoutRow. A later frame change runs layoutRow
 * again, while setSelected just recolours the texts.
 */
#include "home/KLHomeUpcomingTableCellView.h"

#include "home/KLMeetingDay.h"
#include "home/KLMeetingListItem.h"
#include "home/KLStartMeetingHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {

constexpr double kUpcomingRowInset = 12;
constexpr double kUpcomingRowButtonWidth = 56;
constexpr double kUpcomingRowButtonHeight = 24;
constexpr double kUpcomingRowGap = 8;
// These are weighed against each other in layoutRow and in no other way, so their order matters
// and not their size.
constexpr double kUpcomingRowWins = 900;
constexpr double kUpcomingRowLoses = 100;

ns::Ref<ns::TextField> upcomingRowLabel(const std::string& identifier, double size)
{
    auto field = ns::TextField::labelWithString("");
    field->setIdentifier(identifier);
    field->setFont(ns::Font::systemFont(size));
    // layoutRow gives the labels a width that ignores their text, so a long topic is cut at its
    // end.
    field->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    return field;
}

} // namespace

KLHomeUpcomingTableCellView::KLHomeUpcomingTableCellView(ns::Rect frame) : ns::TableCellView(frame)
{
}

KLHomeUpcomingTableCellView::~KLHomeUpcomingTableCellView() = default;

void KLHomeUpcomingTableCellView::awakeFromNib()
{
    // button_ marks the row as built. setObjectValue calls this method each time, so repeated
    // calls must leave the existing parts alone.
    if (button_)
        return;
    setIdentifier(kIdentifier);
    auto topic = upcomingRowLabel("upcomingRowTopic", 13);
    setTextField(topic);
    addSubview(topic);
    txtInformative_ = upcomingRowLabel("upcomingRowTime", 12);
    addSubview(txtInformative_);
    button_ = ns::make<KLButton>(ns::Rect(0, 0, kUpcomingRowButtonWidth, kUpcomingRowButtonHeight));
    button_->setIdentifier("upcomingRowButton");
    button_->setCornerRadius(6);
    button_->setColorStyle(0);
    addSubview(button_);
    moreButton_ = ns::make<KLButton>(ns::Rect(0, 0, kUpcomingRowButtonHeight, kUpcomingRowButtonHeight));
    moreButton_->setIdentifier("upcomingRowMore");
    moreButton_->setTitle("...");
    moreButton_->setCornerRadius(6);
    moreButton_->setColorStyle(1);
    moreButton_->setAccessibilityLabel(KXBundleHelper::localizedString("more meeting option"));
    addSubview(moreButton_);
    // Gives both labels their unselected colours; this has to follow their creation, as
    // setSelected skips a label that does not exist.
    setSelected(false);
    layoutRow();
}

void KLHomeUpcomingTableCellView::setFrame(ns::Rect frame)
{
    ns::TableCellView::setFrame(frame);
    // The frame can be set before the parts exist, and layoutRow uses the buttons and the time
    // label without checking them.
    if (button_)
        layoutRow();
}

ns::Ref<KLMeetingListItem> KLHomeUpcomingTableCellView::meeting() const
{
    return objectValue().objectAs<KLMeetingListItem>();
}

// The buttons sit at the right, the drop-down outermost; the topic ends
// before whichever the stronger tie names.
void KLHomeUpcomingTableCellView::layoutRow()
{
    const double width = bounds().size.width;
    const double right = width - kUpcomingRowInset;
    const double top = (kRowHeight - kUpcomingRowButtonHeight) / 2;
    moreButton_->setFrameOrigin(ns::Point(right - kUpcomingRowButtonHeight, top));
    const double buttonRight = moreButton_->isHidden() ? right : right - kUpcomingRowButtonHeight - kUpcomingRowGap;
    button_->setFrameOrigin(ns::Point(buttonRight - kUpcomingRowButtonWidth, top));
    const double titleEnd = (layoutTitleToMore_ > layoutTitleToStart_ ? moreButton_->frame().origin.x
                                                                       : button_->frame().origin.x) -
                            kUpcomingRowGap;
    // In a row 300 wide with the drop-down hidden, the button begins at 232, the text ends at 224
    // and both labels are 212 wide. A row too narrow for any text gets width 0 instead of a
    // negative one.
    const double textWidth = std::max(0.0, titleEnd - kUpcomingRowInset);
    if (ns::TextField* topic = textField())
        topic->setFrame(ns::Rect(kUpcomingRowInset, 6, textWidth, 18));
    txtInformative_->setFrame(ns::Rect(kUpcomingRowInset, 26, textWidth, 16));
}

void KLHomeUpcomingTableCellView::setObjectValue(ns::Value value)
{
    // The base class must store the value first, because meeting() reads it back from there. The
    // parts are then built on demand, so a caller need not have called awakeFromNib.
    ns::TableCellView::setObjectValue(std::move(value));
    awakeFromNib();
    const ns::Ref<KLMeetingListItem> meeting = this->meeting();
    const bool foreign = meeting && meeting->isNonKeloEvent;
    const bool host = meeting && meeting->amIHost;
    // The drop-down needs a meeting that is not foreign, and then either companion mode or the
    // user as host. A null meeting hides it and empties both texts.
    const bool more = meeting && !foreign && (KLStartMeetingHelper::isJoinMeetingByCompanionModeEnabled() || host);
    moreButton_->setHidden(!more);
    layoutTitleToStart_ = more ? kUpcomingRowLoses : kUpcomingRowWins;
    layoutTitleToMore_ = more ? kUpcomingRowWins : kUpcomingRowLoses;
    textField()->setStringValue(meeting ? meeting->topic : std::string());
    txtInformative_->setStringValue(meeting ? meeting->desDuration() : std::string());
    button_->setHidden(false);
    button_->setBorder(button_->borderColor(), 0);
    // A meeting without a start date counts as not later and gets style 0. The choice is made when
    // the value is set, so the row must be given its value again for the passing of time to show.
    const bool later = meeting && meeting->dateStart &&
                       KLMeetingDay::minutesLeft(*meeting->dateStart) > kPrimaryButtonMinutes;
    button_->setColorStyle(later ? 1 : 0);
    button_->setTitle(KXBundleHelper::localizedString(foreign ? "LN_Home_View_NewIM" : (host ? "Start" : "Join")));
    // A foreign event's button stays enabled during a meeting, since it views the event rather
    // than starting or joining it.
    button_->setEnabled(foreign || !KLMeetingListItem::isUserInMeeting());
    moreButton_->setAccessibilityLabel(KXBundleHelper::localizedString("more meeting option"));
    layoutRow();
}

void KLHomeUpcomingTableCellView::setSelected(bool selected)
{
    // The flag is stored even before the labels exist, but awakeFromNib resets it to false when it
    // builds them.
    selected_ = selected;
    if (ns::TextField* topic = textField())
        topic->setTextColor(selected ? ns::Color::white() : kl_color::klDark());
    if (txtInformative_)
        txtInformative_->setTextColor(selected ? ns::Color::white() : kl_color::klGrey());
}
