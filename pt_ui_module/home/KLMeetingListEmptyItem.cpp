/*
 * Fills in for a list segment without entries, with a title, a hint and a button for connecting a
 * calendar. awakeFromNib builds the controls, then setType stores the segment's type and updateUI
 * picks the texts and shows the parts that suit it. For upcoming meetings the shared list helper
 * decides between title and button, and it also carries out the button's action. Since setType
 * ignores an unchanged type, a change in the calendar state needs a direct call of updateUI.
 */
#include "home/KLMeetingListEmptyItem.h"

#include "home/KLMeetingListHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/TextField.h"

namespace {

constexpr char kNoUpcomingMeetings[] = "No Upcoming Meetings";
constexpr double kEmptyPageWidth = 300;
constexpr double kEmptyPageHeight = 400;

std::string emptyPageText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLMeetingListEmptyItem::KLMeetingListEmptyItem(ns::Value identifier) : ns::TabViewItem(std::move(identifier)) {}

void KLMeetingListEmptyItem::awakeFromNib()
{
    if (txtNoMeeting_)
        return;
    auto page = ns::make<ns::View>(ns::Rect(0, 0, kEmptyPageWidth, kEmptyPageHeight));
    // In a flipped page y grows downwards, so 140, 170 and 220 put title, hint and button below
    // one another.
    page->setFlipped(true);
    page->setIdentifier("meetingListEmptyPage");
    page->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    txtNoMeeting_ = ns::TextField::labelWithString({});
    txtNoMeeting_->setIdentifier("meetingListNoMeeting");
    txtNoMeeting_->setFont(ns::Font::boldSystemFont(16));
    txtNoMeeting_->setAlignment(ns::TextAlignment::Center);
    txtNoMeeting_->setFrame(ns::Rect(20, 140, kEmptyPageWidth - 40, 22));
    txtNoMeeting_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    txtInformative_ = ns::TextField::wrappingLabelWithString({});
    txtInformative_->setIdentifier("meetingListInformative");
    txtInformative_->setFont(ns::Font::systemFont(13));
    txtInformative_->setAlignment(ns::TextAlignment::Center);
    txtInformative_->setFrame(ns::Rect(20, 170, kEmptyPageWidth - 40, 40));
    txtInformative_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    // 90 + 120 + 90 = 300, so the button starts out centred, and the two flexible side margins
    // keep it there as the page widens.
    btnAddCalendar_ = ns::make<KLButton>(ns::Rect(90, 220, 120, 28));
    btnAddCalendar_->setIdentifier("meetingListAddCalendar");
    btnAddCalendar_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin);
    for (ns::View* control : {static_cast<ns::View*>(txtNoMeeting_.get()), static_cast<ns::View*>(txtInformative_.get()),
                              static_cast<ns::View*>(btnAddCalendar_.get())}) {
        // Nothing shows until updateUI knows the type; otherwise the button would stand there
        // before anyone asked whether it is needed.
        control->setHidden(true);
        page->addSubview(ns::refOf(control));
    }
    btnAddCalendar_->setTitle(emptyPageText("LN_AddCalendar_NewIM"));
    btnAddCalendar_->setAccessibilityRoleDescription(emptyPageText("LN_Accessibility_LinkButton_NewIM"));
    // The item holds the button and the button holds this handler, so a strong reference in it
    // would keep the item alive for good.
    ns::Weak<KLMeetingListEmptyItem> weak = std::static_pointer_cast<KLMeetingListEmptyItem>(shared_from_this());
    btnAddCalendar_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onAddCalendar(sender);
    });
    setView(page);
}

void KLMeetingListEmptyItem::setType(unsigned type)
{
    // type_ starts at 0, which is neither of the two types, so the first real one gets through.
    if (type == type_)
        return;
    type_ = type;
    updateUI();
}

void KLMeetingListEmptyItem::updateUI()
{
    // A type set before the page is built is kept but not shown; that takes a later updateUI call
    // or a different type.
    if (!txtNoMeeting_)
        return;
    ++updates_;
    txtInformative_->animator().setHidden(false);
    if (type_ == kTypeRecorded) {
        txtNoMeeting_->setStringValue(emptyPageText("LN_MeetingList_NoRecordedMeetingTitle_NewIM"));
        txtNoMeeting_->animator().setHidden(false);
        txtInformative_->setStringValue(emptyPageText("LN_MeetingList_NoRecordedMeetingTip_NewIM"));
        btnAddCalendar_->animator().setHidden(true);
        return;
    }
    if (type_ != kTypeUpcoming)
        return;
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    // Without a helper there is no calendar to offer, so the page falls back to the title and the
    // plain tip.
    const bool addCalendar = helper && helper->needAddCalendarConfigItem();
    txtNoMeeting_->setStringValue(emptyPageText(kNoUpcomingMeetings));
    // Title and button exclude each other: when a calendar can be added, the button and its tip
    // take the title's place.
    txtNoMeeting_->animator().setHidden(addCalendar);
    txtInformative_->setStringValue(emptyPageText(addCalendar ? "LN_Home_TipAddCalendar_NewIM" : "LN_MeetingList_NoMeetingTip_NewIM"));
    btnAddCalendar_->animator().setHidden(!addCalendar);
}

void KLMeetingListEmptyItem::onAddCalendar(ns::Object*)
{
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
        helper->addCalendar();
}
