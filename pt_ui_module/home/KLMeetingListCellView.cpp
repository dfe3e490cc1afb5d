/*
 * Lays out one meeting row and keeps its texts, buttons and colours in step with the row's item
 * and state. awakeFromNib builds the subviews and has to come before setObjectValue, which fills
 * the texts and calls updateButtonsProperties for titles, actions and the column's size. The
 * selected and hovered flags lead to updateButtonsVisibility, which shows or hides the column,
 * fits the texts beside it and ends in updateControlEffect for the colours. The update methods
 * return early until the views exist, so the flags may be set before the build.
 */
#include "home/KLMeetingListCellView.h"

#include "home/KLMeetingListItem.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/KLMasterWindow.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr char kCellLinkRoleDescription[] = "LN_Accessibility_LinkButton_NewIM";
constexpr double kCellTopicY = 14;
constexpr double kCellTopicHeight = 18;
constexpr double kCellDescriptionHeight = 34;
constexpr double kCellJoinY = 29;
constexpr double kCellMoreY = 1;

// True when either the web setting or the meeting preference asks for the PMI, false when there is
// no helper. The scheduled case below uses it to hide Join on the PMI row.
bool cellAlwaysUsesPMI()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    return util && (util->isAlwaysUsePMIEnabledOnWeb() || util->shouldAlwaysUsePMI4Meeting());
}

// Moves the field's right edge to maxX and leaves its origin alone. With the origin at 30, maxX
// 200 gives width 170, and maxX 20 gives 0 instead of a negative width.
void setFieldWidth(ns::TextField& field, double maxX)
{
    ns::Rect frame = field.frame();
    frame.size.width = std::max(0.0, maxX - frame.origin.x);
    field.setFrame(frame);
}

} // namespace

KLMeetingListCellView::KLMeetingListCellView(ns::Rect frame) : ns::TableCellView(frame) {}

void KLMeetingListCellView::awakeFromNib()
{
    // Everything below adds subviews, so a second call must not get past here.
    if (txtTopic_)
        return;
    const double width = bounds().size.width;
    txtTopic_ = ns::TextField::labelWithString({});
    txtTopic_->setIdentifier("meetingRowTopic");
    txtTopic_->setFont(ns::Font::boldSystemFont(14));
    txtTopic_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    // A row 300 wide leaves 300 - 30 - 26 = 244 for the text; one narrower than 56 leaves 0.
    txtTopic_->setFrame(ns::Rect(kTextLeft, kCellTopicY, std::max(0.0, width - kTextLeft - kTextTrailing), kCellTopicHeight));
    txtDescription_ = ns::TextField::labelWithString({});
    txtDescription_->setIdentifier("meetingRowDescription");
    txtDescription_->setFont(ns::Font::systemFont(12));
    txtDescription_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    txtDescription_->setFrame(ns::Rect(kTextLeft, kCellTopicY + kCellTopicHeight + 4,
                                       std::max(0.0, width - kTextLeft - kTextTrailing), kCellDescriptionHeight));
    addSubview(txtTopic_);
    addSubview(txtDescription_);

    // The column sits in the middle of the row, however high the row is.
    const double columnHeight = kCellJoinY + kButtonHeight + 2;
    // The column is 29 + 24 + 2 = 55 high, so in a row 75 high it starts at (75 - 55) / 2 = 10.
    // Its x of 0 is provisional: updateButtonsProperties works out the real one from the row's
    // width.
    viewButtonContainer_ = ns::make<ns::View>(ns::Rect(0, std::max(0.0, (bounds().size.height - columnHeight) / 2),
                                                       kButtonMinWidth + 4, columnHeight));
    // The flexible margins keep the column centred when the row's height changes; its x is
    // recomputed in setFrame instead.
    viewButtonContainer_->setAutoresizingMask(ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    viewButtonContainer_->setIdentifier("meetingRowButtons");
    viewButtonContainer_->setHidden(true);
    btnJoin_ = ns::make<KLButton>(ns::Rect(2, kCellJoinY, kButtonMinWidth, kButtonHeight));
    btnJoin_->setIdentifier("meetingRowJoin");
    btnJoin_->setCornerRadius(kButtonHeight / 2);
    btnMore_ = ns::make<KLButton>(ns::Rect(2, kCellMoreY, kButtonMinWidth, kButtonHeight));
    btnMore_->setIdentifier("meetingRowMore");
    btnMore_->setTitle("...");
    btnMore_->setCornerRadius(kButtonHeight / 2);
    btnMore_->setAccessibilityLabel(KXBundleHelper::localizedString("more meeting option"));
    viewButtonContainer_->addSubview(btnJoin_);
    viewButtonContainer_->addSubview(btnMore_);
    addSubview(viewButtonContainer_);
    updateControlEffect();
}

// Null when the value holds nothing or something other than a meeting item. The pointer is
// borrowed from the stored value, so don't keep it past the next setObjectValue.
KLMeetingListItem* KLMeetingListCellView::item() const
{
    return dynamic_cast<KLMeetingListItem*>(objectValue().objectValue().get());
}

void KLMeetingListCellView::setObjectValue(ns::Value value)
{
    // The base has to store the value first, because item() reads it back.
    ns::TableCellView::setObjectValue(value);
    KLMeetingListItem* entry = item();
    // A value that is no meeting item, or one that comes before awakeFromNib, is stored but
    // changes nothing shown.
    if (!entry || !txtTopic_)
        return;
    if (entry->isPMIItem) {
        txtTopic_->setStringValue(entry->desNumber());
        txtDescription_->setStringValue(KXBundleHelper::localizedString("LN_PMI_NewIM"));
    } else {
        txtTopic_->setStringValue(entry->topic);
        txtDescription_->setStringValue(entry->detail());
    }
    updateButtonsProperties();
    // Rows are reused, so the buttons must get the new value here, or their actions would still
    // work on the former meeting.
    btnJoin_->setData(value);
    btnMore_->setData(value);
}

void KLMeetingListCellView::setSelected(bool selected)
{
    selected_ = selected;
    updateButtonsVisibility();
}

void KLMeetingListCellView::setHovered(bool hovered)
{
    hovered_ = hovered;
    updateButtonsVisibility();
}

void KLMeetingListCellView::setInDarkBackground(bool dark)
{
    inDarkBackground_ = dark;
    updateControlEffect();
}

void KLMeetingListCellView::setFrame(ns::Rect frame)
{
    ns::TableCellView::setFrame(frame);
    // The column hangs from the right edge, so a new width has to move it. The text widths follow
    // at the next drawRect, through updateButtonsVisibility.
    if (viewButtonContainer_)
        updateButtonsProperties();
}

void KLMeetingListCellView::drawRect(ns::Rect dirtyRect)
{
    ns::TableCellView::drawRect(dirtyRect);
    // Nothing tells the cell when the window is compressed or widened, so each draw checks again
    // and corrects the column and the text widths.
    updateButtonsVisibility();
}

bool KLMeetingListCellView::isWindowCompressed() const
{
    // The cast gives null for a cell in no window or in another kind of window, and the column
    // then stays hidden.
    auto* window = dynamic_cast<KLMasterWindow*>(this->window());
    return window && window->isCompressed();
}

void KLMeetingListCellView::updateButtonsProperties()
{
    KLMeetingListItem* entry = item();
    if (!btnJoin_)
        return;
    // Reset first, because the history case doesn't set this: a row last used for a scheduled
    // meeting could otherwise stay disabled.
    btnJoin_->setEnabled(true);
    const bool cloud = entry && entry->isCMR;
    btnJoin_->setAccessibilityRoleDescription(KXBundleHelper::localizedString(cloud ? kCellLinkRoleDescription : "button"));
    if (entry) {
        const bool userInMeeting = KLMeetingListItem::isUserInMeeting();
        const char* startOrJoin = entry->amIHost ? "Start" : "Join";
        switch (entry->type) {
        case KLMeetingListItem::kTypeScheduled:
            btnJoin_->setHidden(entry->isPMIItem && cellAlwaysUsesPMI());
            btnJoin_->setEnabled(!userInMeeting);
            btnJoin_->setTitle(KXBundleHelper::localizedString(startOrJoin));
            btnJoin_->setAction("onJoinMeeting:");
            btnMore_->setHidden(false);
            // An empty hook for subclasses. It runs after the scheduled setup, so an override can
            // change what was set above.
            updateButtonsPropertiesOEX(std::static_pointer_cast<KLMeetingListItem>(entry->shared_from_this()));
            break;
        case KLMeetingListItem::kTypeHistory:
            // Unlike Start and Join, Open stays enabled while the user is in a meeting.
            btnJoin_->setHidden(false);
            btnJoin_->setTitle(KXBundleHelper::localizedString("Open"));
            btnJoin_->setAction("onHistoryOpenRecording:");
            btnMore_->setHidden(entry->isCMR);
            break;
        case KLMeetingListItem::kTypeCalendar:
            btnJoin_->setHidden(entry->isNonKeloEvent);
            btnJoin_->setEnabled(!userInMeeting);
            btnJoin_->setTitle(KXBundleHelper::localizedString(startOrJoin));
            btnMore_->setHidden(entry->isNonKeloEvent || !KLStartMeetingHelper::isJoinMeetingByCompanionModeEnabled());
            break;
        default:
            break;
        }
    }
    // The column: Join as wide as its title needs (54 at least), More as
    // wide as Join, 20 points from the row's right edge.
    btnJoin_->widthToFitWithMinWidth(kButtonMinWidth, 0);
    // If the title needs 80, both buttons are 80 wide and the column 84, with 2 points on either
    // side of them. In a row 300 wide the column then starts at 300 - 84 - 20 = 196.
    const double width = std::max(kButtonMinWidth, btnJoin_->frame().size.width);
    btnJoin_->setFrame(ns::Rect(2, kCellJoinY, width, kButtonHeight));
    btnMore_->setFrame(ns::Rect(2, kCellMoreY, width, kButtonHeight));
    ns::Rect column = viewButtonContainer_->frame();
    column.size.width = width + 4;
    column.origin.x = bounds().size.width - column.size.width - kColumnTrailing;
    viewButtonContainer_->setFrame(column);
}

void KLMeetingListCellView::updateButtonsVisibility()
{
    if (!viewButtonContainer_)
        return;
    const bool show = (selected_ || hovered_) && isWindowCompressed();
    viewButtonContainer_->animator().setHidden(!show);
    // With the column shown at x 196 the texts end at 196 - 26 = 170. With it hidden, in a row 300
    // wide, they end at 300 - 26 = 274. The column must already be placed for the current width.
    const double end = show ? viewButtonContainer_->frame().origin.x - kTextTrailing
                            : bounds().origin.x + bounds().size.width - kTextTrailing;
    setFieldWidth(*txtTopic_, end);
    setFieldWidth(*txtDescription_, end);
    // Comes after the column's visibility is set, since the button colours are skipped while the
    // column is hidden.
    updateControlEffect();
}

void KLMeetingListCellView::updateControlEffect()
{
    if (!txtTopic_)
        return;
    // Both flags are needed: a selected row on a light background, or an unselected one on a dark
    // background, keeps the normal colours.
    const bool inverted = inDarkBackground_ && selected_;
    txtTopic_->setTextColor(inverted ? ns::Color::white() : kl_color::klDark());
    txtDescription_->setTextColor(inverted ? ns::Color::white() : kl_color::klGrey());
    if (viewButtonContainer_->isHidden())
        return;
    // Inverting swaps the fills: Join goes from white on blue to blue on white, More from grey on
    // white to white on blue, and the hover and press colours change places to match.
    btnJoin_->setTitleColor(inverted ? kl_color::klBlue() : ns::Color::white());
    btnJoin_->setBackgroundColor(inverted ? ns::Color::white() : kl_color::klBlue());
    btnJoin_->setHoverBackgroundColor(NSColorFromHex(inverted ? kPaleColor : kJoinHoverColor));
    btnJoin_->setPressBackgoundColor(NSColorFromHex(inverted ? kPaleColor : kJoinHoverColor));
    btnMore_->setTitleColor(inverted ? ns::Color::white() : kl_color::klGrey());
    btnMore_->setBackgroundColor(inverted ? kl_color::klBlue() : ns::Color::white());
    btnMore_->setHoverBackgroundColor(NSColorFromHex(inverted ? kJoinHoverColor : kPaleColor));
    btnMore_->setPressBackgoundColor(NSColorFromHex(inverted ? kJoinHoverColor : kPaleColor));
    btnMore_->setBorder(inverted ? ns::Color::white() : NSColorFromHex(kPaleColor), 1);
    btnJoin_->setNeedsDisplay(true);
    btnMore_->setNeedsDisplay(true);
}
