// KLScheduleMainView: scheduling for another host and the meeting-ID
// choice. Every switch of host or ID choice decides which meeting item
// fills the options: the edited meeting, the user's personal meeting, the
// defaults, or another host's personal meeting, which the core may still
// have to send (the form then waits at most 5 seconds with a spinner
// beside the choice, and undoes the choice when nothing came). Also the
// form's keyboard walk through its radio groups and its default button.
#include "schedule/KLScheduleMainView.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KXPTSinkEventHandler.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLMeetingScheduleHelper.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleWaitingView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/PreferredKeyViews.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>
#include <map>

namespace {

// The name ties the timer to its cancellations. Setting and cancelling must use the same one, or
// an old timer would still fire.
constexpr const char kScheduleForFailPerform[] = "getBossPMIInfoFail";
constexpr double kScheduleForWaitSeconds = 5.0;
constexpr double kScheduleForRowHeight = 28;
constexpr int kScheduleForVisibleRows = 10;
// The option box layout reserves the same 54 and 24 for this box, so the values have to stay equal
// in both places.
constexpr double kScheduleForChoosingHeight = 54;
constexpr double kScheduleForPlainHeight = 24;
constexpr double kScheduleForCheckDrop = 23;
// Keys of the dictionary each chooser row carries: the helper's index of the host and the host's
// ID.
constexpr const char kScheduleForRowIndex[] = "index";
constexpr const char kScheduleForRowHostID[] = "hostID";
// The characters of the left and right arrow keys.
constexpr const char kScheduleForLeftArrow[] = "\xef\x9c\x82";
constexpr const char kScheduleForRightArrow[] = "\xef\x9c\x83";

bool scheduleForShown(const ns::View* view)
{
    // Tests only the hidden flag, so a view that has been taken out of its superview still counts
    // as shown.
    return view && !view->isHidden();
}

bool scheduleForOn(const ns::Button* button)
{
    // A button that does not exist counts as off.
    return button && button->state() != 0;
}

int scheduleForRowIndex(const KLCMenuItem* row)
{
    const ns::Value& value = row->representedObject();
    // A row without a dictionary gives -1, which the callers treat as no host.
    return value.isDict() ? int(ns::valueFor(value.dictValue(), kScheduleForRowIndex).toInt64()) : -1;
}

std::string scheduleForRowHostID(const KLCMenuItem* row)
{
    const ns::Value& value = row->representedObject();
    return value.isDict() ? ns::valueFor(value.dictValue(), kScheduleForRowHostID).toString() : std::string();
}

size_t scheduleForUTF8Length(const std::string& text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives the number of
    // code points. An arrow key's character takes three bytes but counts as 1.
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

} // namespace

// --- The row ---------------------------------------------------------------------------------------------

bool KLScheduleMainView::isForMyself() const
{
    // Without the check box there is no other host to schedule for, so the answer is yes.
    return !meetingScheduleForButton_ || meetingScheduleForButton_->state() == 0;
}

void KLScheduleMainView::initScheduleForOption(bool show)
{
    isScheduleForOptionEnabled_ = show;
    if (meetingScheduleForBox_)
        meetingScheduleForBox_->setHidden(!show);
}

// While editing, the host is fixed: the check box stays visible but disabled, and the label with
// the host's name takes the place of the chooser. The box shrinks or grows to match.
void KLScheduleMainView::updateScheduleForContent(bool editing)
{
    if (meetingScheduleForButton_) {
        meetingScheduleForButton_->setHidden(false);
        meetingScheduleForButton_->setEnabled(!editing);
    }
    if (optionScheduleForButton_)
        optionScheduleForButton_->setHidden(editing);
    if (optionScheduleForImage_)
        optionScheduleForImage_->setHidden(editing);
    if (meetingScheduleForEditingLabel_)
        meetingScheduleForEditingLabel_->setHidden(!editing);
    rearrangeScheduleForBox(!editing);
}

void KLScheduleMainView::rearrangeScheduleForBox(bool choosing)
{
    if (!meetingScheduleForBox_)
        return;
    ns::Rect box = meetingScheduleForBox_->frame();
    box.size.height = choosing ? kScheduleForChoosingHeight : kScheduleForPlainHeight;
    // The box has its new height before its contents are placed, since they are measured from its
    // top edge. With the chooser the check box sits at 54 - 23 = 31, without it at 24 - 23 = 1.
    meetingScheduleForBox_->setFrame(box);
    // The check box heads the box, a row's step under the option above;
    // the chooser sits under it.
    if (meetingScheduleForButton_)
        meetingScheduleForButton_->setFrameOrigin(
            ns::Point(meetingScheduleForButton_->frame().origin.x, box.size.height - kScheduleForCheckDrop));
    // Placed after the check box, because it takes its position from the check box's right edge
    // and y.
    if (meetingScheduleForEditingLabel_ && meetingScheduleForButton_)
        meetingScheduleForEditingLabel_->setFrameOrigin(
            ns::Point(ns::maxX(meetingScheduleForButton_->frame()) + 4, meetingScheduleForButton_->frame().origin.y));
}

// Rebuilds the chooser from the helper's current hosts and selects the first. Selecting here only
// sets the row and the title; it loads no options and asks for no personal meeting.
void KLScheduleMainView::updateScheduleForSchedulingContent()
{
    KLMeetingScheduleHelper* helper = KLMeetingScheduleHelper::sharedScheduleHelper();
    const std::vector<KLScheduleForHostEntry>& hosts = helper->getAlternativeHostEntries();
    if (hosts.empty()) {
        clearScheduleForChooser();
        return;
    }
    if (!optionScheduleForMenu_)
        optionScheduleForMenu_ = ns::make<KLCMenu>();
    // Hosts of one name are told apart by their e-mails.
    std::map<std::string, int> named;
    // Names are counted before any row is made, so that the first of two hosts with one name gets
    // its e-mail as well as the second.
    for (const KLScheduleForHostEntry& host : hosts)
        ++named[host.name];
    std::vector<ns::Ref<KLCMenuItem>> rows;
    rows.reserve(hosts.size());
    // The form owns the menu and the menu its rows. A strong reference in a row's action would
    // close that circle and keep the form alive.
    ns::Weak<ns::Object> weak = weak_from_this();
    for (const KLScheduleForHostEntry& host : hosts) {
        // The e-mail is added only where it helps: the name occurs more than once, the e-mail is
        // known and it differs from the name. Two hosts called Sales both show their address, a
        // single one shows just Sales.
        const bool alike = named[host.name] > 1 && !host.email.empty() && host.email != host.name;
        auto row = ns::make<KLCMenuItem>(alike ? ns::str::formatv("%@ <%@>", host.name, host.email) : host.name);
        row->setItemHeight(kScheduleForRowHeight);
        row->setTarget(this);
        row->setHoverColor(klBtnPriNormalBgColor());
        // The stored index is the helper's own, not the place in the menu. Questions to the helper
        // must use it.
        row->setRepresentedObject(ns::Value(ns::Dict{{kScheduleForRowIndex, ns::Value(int64_t(host.index))},
                                                     {kScheduleForRowHostID, ns::Value(host.hostID)}}));
        row->setAction([weak](KLCMenuItem* chosen) {
            if (auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock()))
                self->scheduleForUserChanged(chosen);
        });
        rows.push_back(std::move(row));
    }
    optionScheduleForMenu_->setItems(std::move(rows));
    optionScheduleForMenu_->setMaxVisibleItemCount(kScheduleForVisibleRows);
    optionScheduleForSelectItemAtIndex(0);
}

// The form outlives an opening: hosts of an earlier one are not offered
// once the account may no longer schedule for them.
void KLScheduleMainView::clearScheduleForChooser()
{
    if (optionScheduleForMenu_)
        optionScheduleForMenu_->setItems({});
    // With -1 the selected index reads as -1 and the selected host ID as empty, so nothing is
    // scheduled for a host no longer listed.
    selectedScheduleForRow_ = -1;
    if (optionScheduleForButton_)
        optionScheduleForButton_->setTitle("");
}

// Shows the host of an edited meeting in the label; a host that is not found gives an empty name.
// The check box is set as well, which makes isForMyself answer no.
void KLScheduleMainView::updateScheduleForEditingContent(int64_t meetingNumber)
{
    if (!meetingScheduleForEditingLabel_)
        return;
    const std::string name =
        KLMeetingScheduleHelper::sharedScheduleHelper()->getScheduleForHostNameByMeetingItem(meetingNumber).value_or("");
    ns::TextField* label = meetingScheduleForEditingLabel_.get();
    label->setStringValue(name);
    label->sizeToFit();
    const double boxWidth = meetingScheduleForBox_ ? meetingScheduleForBox_->frame().size.width : 0;
    // A name too long for the box is cut at its edge and shown in full as a tool tip. A label at x
    // 120 and 220 wide ends at 340; in a box of 300 its width becomes 180.
    if (ns::maxX(label->frame()) > boxWidth) {
        ns::Rect frame = label->frame();
        frame.size.width = std::max(0.0, boxWidth - frame.origin.x);
        label->setFrame(frame);
        label->setToolTip(name);
    } else {
        // The label is used again for other meetings, so the tool tip of an earlier long name has
        // to go.
        label->setToolTip("");
    }
    if (meetingScheduleForButton_)
        meetingScheduleForButton_->setState(1);
}

// --- The chooser ------------------------------------------------------------------------------------------

bool KLScheduleMainView::optionScheduleForSelectItemWithTitle(const std::string& title)
{
    // Compares whole titles, including an e-mail added to tell hosts apart, so a bare name does
    // not find such a row. Of several equal titles the first is taken.
    if (!optionScheduleForMenu_)
        return false;
    const auto& rows = optionScheduleForMenu_->items();
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row]->title() == title) {
            optionScheduleForSelectItemAtIndex(int(row));
            return true;
        }
    }
    return false;
}

void KLScheduleMainView::optionScheduleForSelectItemAtIndex(int row)
{
    // A row out of range changes nothing, so -1 cannot be used to clear the selection;
    // clearScheduleForChooser does that.
    if (!optionScheduleForMenu_ || row < 0 || size_t(row) >= optionScheduleForMenu_->items().size())
        return;
    // selectedScheduleForRow_ is a place in the menu, unlike the host index stored in the row.
    selectedScheduleForRow_ = row;
    if (optionScheduleForButton_)
        optionScheduleForButton_->setTitle(optionScheduleForMenu_->items()[size_t(row)]->title());
}

int KLScheduleMainView::optionScheduleForIndexOfSelectedItem() const
{
    // The range is checked again on reading, since the menu's rows can be replaced after a row was
    // selected.
    if (!optionScheduleForMenu_ || selectedScheduleForRow_ < 0 ||
        size_t(selectedScheduleForRow_) >= optionScheduleForMenu_->items().size())
        return -1;
    return scheduleForRowIndex(optionScheduleForMenu_->items()[size_t(selectedScheduleForRow_)].get());
}

std::string KLScheduleMainView::optionScheduleForSelectedHostID() const
{
    // An empty string means that no host is selected; getScheduleForMeetingItemByHostID finds
    // nothing for it.
    if (!optionScheduleForMenu_ || selectedScheduleForRow_ < 0 ||
        size_t(selectedScheduleForRow_) >= optionScheduleForMenu_->items().size())
        return std::string();
    return scheduleForRowHostID(optionScheduleForMenu_->items()[size_t(selectedScheduleForRow_)].get());
}

void KLScheduleMainView::clickOptionScheduleForButton(ns::Object*)
{
    if (optionScheduleForMenu_ && optionScheduleForButton_)
        optionScheduleForMenu_->popupMenuForView(optionScheduleForButton_.get());
}

void KLScheduleMainView::clickScheduleForButton(ns::Object*)
{
    auto protect = ns::protect(this);
    // The completion may run seconds later, when the details come or the wait runs out, and the
    // form may be gone by then.
    ns::Weak<ns::Object> weak = weak_from_this();
    usePMIStateChanged([weak](bool success) {
        auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock());
        if (!self)
            return;
        if (success) {
            self->scheduleForUserChanged();
        } else if (self->meetingScheduleForButton_) {
            // The click had already changed the check box, so undoing means flipping it back. The
            // options need no undoing: usePMIStateChanged does not refill them when it has to
            // wait.
            self->meetingScheduleForButton_->setState(self->meetingScheduleForButton_->state() != 0 ? 0 : 1);
        }
    });
}

void KLScheduleMainView::scheduleForUserChanged(KLCMenuItem* row)
{
    // The chooser's action. It selects the picked row, loads the options for that host and goes
    // back to the former row if its details do not come.
    if (!row || !optionScheduleForMenu_)
        return;
    const auto& rows = optionScheduleForMenu_->items();
    // Searched by identity, so a row that a rebuild has since removed from the menu is ignored.
    const auto found = std::find_if(rows.begin(), rows.end(), [row](const auto& r) { return r.get() == row; });
    if (found == rows.end())
        return;
    const int chosen = int(found - rows.begin());
    // Rows are told apart by their place (two hosts may share a name).
    if (chosen == selectedScheduleForRow_)
        return;
    auto protect = ns::protect(this);
    // Kept for the undo, since the selection is overwritten before the outcome is known.
    const int previous = selectedScheduleForRow_;
    optionScheduleForSelectItemAtIndex(chosen);
    // With the check box off the pick is only remembered; the options belong to the user's own
    // meeting and stay as they are.
    if (isForMyself())
        return;
    ns::Weak<ns::Object> weak = weak_from_this();
    usePMIStateChanged([weak, previous](bool success) {
        auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock());
        if (!self)
            return;
        if (success)
            self->scheduleForUserChanged();
        else
            self->optionScheduleForSelectItemAtIndex(previous);
    });
}

// Runs once the options for the new host are in place. It updates the texts that depend on the
// host, but leaves a topic the user has typed alone.
void KLScheduleMainView::scheduleForUserChanged()
{
    updateScheduleForPMITitle();
    if (!meetingTitleHasBeenEdit())
        initMeetingTitle4Schedule();
}

void KLScheduleMainView::updateScheduleForPMITitle()
{
    // The helper takes -1 for the user's own personal meeting and a host's index for another one.
    const int index = isForMyself() ? -1 : optionScheduleForIndexOfSelectedItem();
    const std::optional<std::string> title = KLMeetingScheduleHelper::sharedScheduleHelper()->getUsePMITitle4Schedule(index);
    // With no title to show, the button keeps its old one instead of going blank.
    if (!title || title->empty() || !PMIMeetingButton_)
        return;
    PMIMeetingButton_->setTitle(*title);
    // The frame has to fit the new title, because the waiting spinner is placed at the button's
    // right edge.
    PMIMeetingButton_->sizeToFit();
}

void KLScheduleMainView::sinkApplyingNewPMID(const ns::Notification&)
{
    updateScheduleForPMITitle();
}

void KLScheduleMainView::getScheduleForCountries()
{
    // The index is -1 when no host is selected, and there is then no list to ask for.
    const int index = optionScheduleForIndexOfSelectedItem();
    if (index < 0 || !editCountriesWindowController_)
        return;
    const ns::Ref<KLAvailableDialinCountryContent> countries =
        KLMeetingScheduleHelper::sharedScheduleHelper()->getScheduleForCountries(index);
    // If the helper has no countries for the host, the list shown so far stays.
    if (!countries)
        return;
    editCountriesWindowController_->updateCountriesContent(countries.get());
    updateSelectedCountriesDesField();
}

// --- The meeting-ID choice ---------------------------------------------------------------------------------

bool KLScheduleMainView::isUsePMISelected() const
{
    // The user's last choice, stored by clickUsePMIMeetingNumberButton as ON or OFF, comes before
    // the account's default. Any stored text other than OFF counts as on.
    if (const std::optional<std::string> stored =
            ns::UserDefaults::standardUserDefaults()->stringForKey(kKXScheduleMeetingUsePMIKey);
        stored && !stored->empty())
        return *stored != "OFF";
    KXUserProfileAdapter* account = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // Reached only when nothing is stored. Without an account the answer is no.
    return account && account->isDefaultScheduleUsePMI();
}

// Sets the two radio buttons against each other at once and then loads the options; the follow-up
// steps wait for the outcome. If the details do not come, both buttons are flipped back and
// nothing is stored.
void KLScheduleMainView::clickUsePMIMeetingNumberButton(ns::Object* sender)
{
    auto protect = ns::protect(this);
    // Any sender other than the personal meeting button selects the generated ID.
    const bool pmi = sender == PMIMeetingButton_.get();
    if (PMIMeetingButton_)
        PMIMeetingButton_->setState(pmi ? 1 : 0);
    if (generatedMeetingButton_)
        generatedMeetingButton_->setState(pmi ? 0 : 1);
    ns::Weak<ns::Object> weak = weak_from_this();
    usePMIStateChanged([weak](bool success) {
        auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock());
        if (!self)
            return;
        // Read when the outcome is known, since the answer can come much later than the click.
        const bool on = scheduleForOn(self->PMIMeetingButton_.get());
        if (!success) {
            if (self->PMIMeetingButton_)
                self->PMIMeetingButton_->setState(on ? 0 : 1);
            if (self->generatedMeetingButton_)
                self->generatedMeetingButton_->setState(on ? 1 : 0);
            return;
        }
        // Focus is set here because a wait will have moved it to the waiting view, and the end of
        // the wait leaves it on no control.
        if (ns::Window* w = self->window())
            w->makeFirstResponder(on ? static_cast<ns::View*>(self->PMIMeetingButton_.get())
                                     : self->generatedMeetingButton_.get());
        self->interpretationBoxHiddenStateChange();
        self->meetingIDOptionsStateChanged();
        // Stored only after success, so a choice that was undone does not come back as the
        // preference at the next opening.
        ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
        defaults->setObject(ns::Value(std::string(on ? "ON" : "OFF")), kKXScheduleMeetingUsePMIKey);
        defaults->synchronize();
        // The password's rules differ for the personal meeting ID.
        self->checkIfPasswordRequired();
        self->checkIfRequirePasswordLocked();
        self->checkScheduleButtonStatus();
    });
}

// Fills the options for the present mix of host and ID choice, then reports through the
// completion. If the meeting item is at hand, completion(true) runs before this returns. If
// another host's personal meeting has to be fetched, the completion is kept and called by
// getBossPMIInfoDone or, after 5 seconds, with false by getBossPMIInfoFail. An edited meeting is
// looked at first, whatever the schedule-for check box says.
void KLScheduleMainView::usePMIStateChanged(std::function<void(bool)> completion)
{
    auto protect = ns::protect(this);
    KLMeetingScheduleHelper* helper = KLMeetingScheduleHelper::sharedScheduleHelper();
    const bool pmiOn = scheduleForOn(PMIMeetingButton_.get());
    bool wait = false;
    int64_t waitFor = 0;
    if (meetingNumberforEdit_ != 0) {
        KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
        const ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(meetingNumberforEdit_) : nullptr;
        // An edited meeting with a generated ID is shown with its own options.
        if (!pmiOn) {
            initOptionsByMeetingItem(item.get());
        } else {
            const std::string host = item ? item->getMeetingHostID() : std::string();
            const int64_t pmi = helper->getHostPMIByID(host);
            // A host without a known personal meeting ID falls back to the user's own personal
            // meeting, which needs no wait.
            if (pmi == 0)
                initOptionsByMeetingItem(getPMIMeetingItem().get());
            else if (KXMeetingItemAdapter* stored = getScheduleForMeetingItemByHostID(host))
                initOptionsByMeetingItem(stored);
            else
                waitFor = pmi;
            // Repeats the conditions of the last branch above: an ID is known, but no details for
            // that host are kept.
            wait = pmi != 0 && !getScheduleForMeetingItemByHostID(host);
        }
    } else if (isForMyself()) {
        if (pmiOn)
            initOptionsByMeetingItem(getPMIMeetingItem().get());
        else
            initOptionsData();
    } else if (pmiOn) {
        const std::string host = optionScheduleForSelectedHostID();
        KXMeetingItemAdapter* stored = getScheduleForMeetingItemByHostID(host);
        if (stored)
            initOptionsByMeetingItem(stored);
        else
            waitFor = helper->getHostPMIByID(host);
        // Details already kept for the host are used at once, so going back to a host seen before
        // needs no request.
        wait = !stored;
    } else {
        // Another host with a generated ID starts from the defaults; the host's own countries are
        // applied after them, so that they are what remains.
        initOptionsData();
        getScheduleForCountries();
    }

    if (!wait) {
        // A timer left from an earlier wait would otherwise run the failure path after this choice
        // has already been filled in.
        ns::cancelPerforms(this, kScheduleForFailPerform);
        if (completion)
            completion(true);
        // These follow the completion because it can change titles and password rules that the
        // checks and the layout depend on. The option box is laid out before the main content,
        // which stacks boxes by their heights.
        checkIfButtonLocked();
        rearrangeAlternateHostTextField();
        checkScheduleButtonStatus();
        adjustMeetingOptionBoxForRearrangeSubItems();
        adjustMainContentView();
        return;
    }
    // Sets isWaitingForBossPMI_, without which arriving details are stored but do not end the
    // wait.
    startWaitingAnimationForBossPMIInfo();
    // One completion is kept at a time; a new wait replaces the one before.
    scheduleForPMICallBackBlock_ = std::move(completion);
    // Clears an earlier timer so that only one is pending and the 5 seconds count from the newest
    // request.
    ns::cancelPerforms(this, kScheduleForFailPerform);
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kScheduleForFailPerform, kScheduleForWaitSeconds, [weak] {
        if (auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock()))
            self->getBossPMIInfoFail();
    });
    // Asked last: details the core sends at once find the form waiting.
    getPMIMeetingDetails(waitFor);
}

// The returned item is owned by the array. Do not hold on to the pointer: newer details for the
// same host replace the item.
KXMeetingItemAdapter* KLScheduleMainView::getScheduleForMeetingItemByHostID(const std::string& hostID) const
{
    // An empty ID must not match a kept item whose host is empty too.
    if (hostID.empty())
        return nullptr;
    for (const ns::Ref<KXMeetingItemAdapter>& item : scheduleForPMIMeetingDetailsArray_)
        if (item && item->getMeetingHostID() == hostID)
            return item.get();
    return nullptr;
}

void KLScheduleMainView::getPMIMeetingDetails(int64_t personalMeetingID)
{
    // The helper takes a list of IDs as text; the form asks for one at a time.
    KLMeetingScheduleHelper::sharedScheduleHelper()->getUsersPersonalMeetingDetails({std::to_string(personalMeetingID)});
}

// Receives the details of a personal meeting, keeps them, and ends the wait if they are the ones
// it is for. The array holds one item per host: details for a host already in it replace the old
// ones.
void KLScheduleMainView::updateScheduleForMeetingDetailsArray(const ns::Notification& notification)
{
    ns::Ref<KXMeetingItemAdapter> item = KXPTSinkEventHandler::parseNotify(notification).objectAs<KXMeetingItemAdapter>();
    if (!item)
        return;
    auto protect = ns::protect(this);
    const std::string host = item->getMeetingHostID();
    for (ns::Ref<KXMeetingItemAdapter>& stored : scheduleForPMIMeetingDetailsArray_) {
        if (stored && stored->getMeetingHostID() == host) {
            // The newest details replace the kept ones and end no wait.
            stored = std::move(item);
            return;
        }
    }
    // Stored before the checks below, so that details arriving after a wait has run out are at
    // hand when the host is chosen again.
    scheduleForPMIMeetingDetailsArray_.push_back(item);
    // The empty host is turned away here, or it would equal an awaited host that is empty because
    // nothing is selected.
    if (!isWaitingForBossPMI_ || host.empty())
        return;
    // The awaited host depends on the mode: the host of the edited meeting, or otherwise the one
    // selected in the chooser.
    const std::string awaited = meetingNumberforEdit_ != 0 ? std::string() : optionScheduleForSelectedHostID();
    std::string editedHost;
    if (meetingNumberforEdit_ != 0) {
        KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
        const ns::Ref<KXMeetingItemAdapter> edited = meetings ? meetings->getMeetingItemByNO(meetingNumberforEdit_) : nullptr;
        editedHost = edited ? edited->getMeetingHostID() : std::string();
    }
    // Details of a different host are kept but leave the wait running.
    if (host != (meetingNumberforEdit_ != 0 ? editedHost : awaited))
        return;
    // The options are filled before the wait ends, because getBossPMIInfoDone runs the completion,
    // the checks and the layout on them.
    initOptionsByMeetingItem(item.get());
    getBossPMIInfoDone();
}

// --- Waiting ---------------------------------------------------------------------------------------------

void KLScheduleMainView::startWaitingAnimationForBossPMIInfo()
{
    // A second start during a wait changes nothing: the spinner stays where it is.
    if (isWaitingForBossPMI_ || !waitingView_)
        return;
    isWaitingForBossPMI_ = true;
    // Used when there is no radio button to stand beside: the spinner then sits at the form's
    // origin in its own size.
    ns::Rect spinner(0, 0, KLScheduleWaitingView::kIndicatorSide, KLScheduleWaitingView::kIndicatorSide);
    if (PMIMeetingButton_) {
        const ns::Rect radio = PMIMeetingButton_->frame();
        const ns::Point right(ns::maxX(radio), radio.origin.y);
        // Converted from the button's superview to the form's coordinates. The waiting view gets
        // the form's frame, so the same point fits there. A button from x 20 to 160 puts the
        // spinner's left edge at 160, in a rectangle of the button's size.
        const ns::Point at = PMIMeetingButton_->superview()
                                 ? convertPointFromView(right, PMIMeetingButton_->superview())
                                 : right;
        spinner = ns::Rect(at.x, at.y, radio.size.width, radio.size.height);
    }
    // The waiting view covers the form: it lies over it in the form's
    // superview (the form itself is the window's overlay, which it must stay).
    if (ns::View* parent = superview()) {
        waitingView_->setFrame(frame());
        // Added again only if it lies in another superview, so a view already in place is not
        // taken out and put back.
        if (waitingView_->superview() != parent) {
            waitingView_->removeFromSuperview();
            parent->addSubview(waitingView_);
        }
        waitingView_->setHidden(false);
    }
    waitingView_->startAnimationWithFrame(spinner);
    // Takes the focus so that keys go to the waiting view and not to the control that had it.
    if (ns::Window* w = window())
        w->makeFirstResponder(waitingView_.get());
}

void KLScheduleMainView::stopWaitingAnimationForBossPMIInfo()
{
    if (waitingView_) {
        waitingView_->stopAnimation();
        // Asked before the view is removed, while the window can still name it as first responder.
        // Focus that has moved elsewhere is left alone.
        const bool hadFocus = window() && window()->firstResponder() == waitingView_.get();
        waitingView_->removeFromSuperview();
        if (hadFocus && window())
            window()->makeFirstResponder(nullptr);
    }
    isWaitingForBossPMI_ = false;
}

// Ends a wait with success. The timer goes first, so it cannot also report a failure, and the
// waiting view goes before the completion, which can then set the focus without losing it again.
void KLScheduleMainView::getBossPMIInfoDone()
{
    auto protect = ns::protect(this);
    ns::cancelPerforms(this, kScheduleForFailPerform);
    stopWaitingAnimationForBossPMIInfo();
    // Moved out and cleared before it is called: a completion that starts another wait stores a
    // new one in the member, and clearing afterwards would drop that.
    std::function<void(bool)> completion = std::move(scheduleForPMICallBackBlock_);
    scheduleForPMICallBackBlock_ = nullptr;
    if (completion)
        completion(true);
    // The late answer runs the same steps as one at hand.
    checkIfButtonLocked();
    rearrangeAlternateHostTextField();
    checkScheduleButtonStatus();
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
}

// Run by the timer when no details came. completion(false) lets the caller undo its button or row;
// the options were not touched during the wait, so they match the restored choice.
void KLScheduleMainView::getBossPMIInfoFail()
{
    auto protect = ns::protect(this);
    stopWaitingAnimationForBossPMIInfo();
    std::function<void(bool)> completion = std::move(scheduleForPMICallBackBlock_);
    scheduleForPMICallBackBlock_ = nullptr;
    if (completion)
        completion(false);
    showErrorMsg(KXBundleHelper::localizedString("LN_Schedule_UnableConnect_NewIM"));
}

// Puts the waiting state back to its start. A completion still pending is dropped without being
// called, so the choice it belonged to is neither confirmed nor undone.
void KLScheduleMainView::initWaitingComponents()
{
    scheduleForPMICallBackBlock_ = nullptr;
    isWaitingForBossPMI_ = false;
    if (waitingView_) {
        waitingView_->stopAnimation();
        waitingView_->removeFromSuperview();
    }
    // A timer from before the reset would otherwise show its error on a form that is no longer
    // waiting.
    ns::cancelPerforms(this, kScheduleForFailPerform);
}

// --- Keyboard neighbours of the meeting-ID choice ------------------------------------------------------

void KLScheduleMainView::removeMeetingIDButtonsPreferKeyViews()
{
    // Links run both ways, so the neighbours' links are cleared as well as the button's own.
    for (KLScheduleRadioButton* button : {generatedMeetingButton_.get(), PMIMeetingButton_.get()}) {
        if (!button)
            continue;
        // The neighbours are looked up through the button, so they must be handled before its own
        // links are removed below.
        if (ns::View* previous = ns::preferredPreviousKeyView(button))
            ns::removePreferKeyViews(previous);
        if (ns::View* next = ns::preferredNextKeyView(button))
            ns::removePreferKeyViews(next);
        ns::removePreferKeyViews(button);
    }
}

void KLScheduleMainView::meetingIDOptionsStateChanged()
{
    // Clears the old links first, or the title and the line could still lead to the radio button
    // that is now off.
    removeMeetingIDButtonsPreferKeyViews();
    for (KLScheduleRadioButton* button : {generatedMeetingButton_.get(), PMIMeetingButton_.get()}) {
        if (!scheduleForShown(button))
            continue;
        // Both radio buttons lead out to the title and the line, but those two lead back only to
        // the button that is on. Tabbing thus enters the group at the chosen button, and the arrow
        // keys move within it.
        ns::setPreferredPreviousKeyView(button, meetingIDTitle_.get());
        ns::setPreferredNextKeyView(button, meetingIDSeparatorLine_.get());
        if (scheduleForOn(button)) {
            if (meetingIDTitle_)
                ns::setPreferredNextKeyView(meetingIDTitle_.get(), button);
            if (meetingIDSeparatorLine_)
                ns::setPreferredPreviousKeyView(meetingIDSeparatorLine_.get(), button);
        }
    }
}

// --- Keyboard and mouse ----------------------------------------------------------------------------------

void KLScheduleMainView::keyDown(ns::Event& event)
{
    // Arrow keys arrive with the numeric pad flag set; keys without it go straight to the base
    // class.
    if (event.modifierFlags() & ns::EventModifier::NumericPad) {
        const std::string& characters = event.charactersIgnoringModifiers();
        if (characters.empty())
            return;
        if (scheduleForUTF8Length(characters) == 1) {
            const bool right = characters == kScheduleForRightArrow;
            const bool left = characters == kScheduleForLeftArrow;
            // If no radio group has the focus, the arrow is not used up and goes on to the base
            // class.
            if ((right || left) && setOptionFirstResponderByArrow(left))
                return;
        }
    }
    KLBaseView::keyDown(event);
}

bool KLScheduleMainView::setOptionFirstResponderByArrow(bool left)
{
    ns::Window* w = window();
    if (!w)
        return false;
    using Member = void (KLScheduleMainView::*)(ns::Object*);
    // A radio group: its members in screen order and the action that a click on one of them would
    // run.
    struct Group {
        std::vector<KLScheduleRadioButton*> members;
        Member action;
    };
    const Group groups[] = {
        {{telephonyButton_.get(), voipButton_.get(), bothButton_.get(), thirdPartyButton_.get()},
         &KLScheduleMainView::clickAudioButton},
        {{generatedMeetingButton_.get(), PMIMeetingButton_.get()}, &KLScheduleMainView::clickUsePMIMeetingNumberButton},
        {{optionICal_.get(), optionGoogle_.get(), optionOutlook_.get(), optionUrl_.get()},
         &KLScheduleMainView::clickOptionButton},
    };
    // The action called below can run completions at once, and the form is still used after it.
    auto protect = ns::protect(this);
    ns::Responder* focus = w->firstResponder();
    for (const Group& group : groups) {
        // Hidden members are left out, also those inside a hidden box, so the arrows pass over
        // them.
        std::vector<KLScheduleRadioButton*> visible;
        for (KLScheduleRadioButton* member : group.members)
            if (member && !member->isHiddenOrHasHiddenAncestor())
                visible.push_back(member);
        // Turning the list round lets one search forward serve both directions.
        if (left)
            std::reverse(visible.begin(), visible.end());
        const auto at = std::find_if(visible.begin(), visible.end(),
                                     [focus](KLScheduleRadioButton* member) { return member == focus; });
        if (at == visible.end())
            continue;
        // Wraps at the end. With iCal, Google and URL visible and the focus on URL, right goes to
        // iCal; left searches URL, Google, iCal and goes to Google.
        KLScheduleRadioButton* next = std::next(at) == visible.end() ? visible.front() : *std::next(at);
        // Set on before the action runs, as a click would have done; the action receives the
        // button as its sender.
        next->setState(1);
        (this->*group.action)(next);
        w->makeFirstResponder(next);
        return true;
    }
    return false;
}

void KLScheduleMainView::mouseDown(ns::Event&)
{
    // A click that reaches the form itself, and not one of its controls, closes the open menus and
    // pickers.
    closeMenu();
}

void KLScheduleMainView::viewDidMoveToWindow()
{
    KLBaseView::viewDidMoveToWindow();
    // Return (that no field takes) presses Schedule.
    if (window() && scheduleButton_)
        scheduleButton_->setKeyEquivalent("\r");
}

// Rebuilds the window's Tab order, or only notes the request while a KeyViewLoopHold is active. A
// set-up that lays out several times under a hold thus pays for one rebuild.
void KLScheduleMainView::klScheduleRecalculateKeyViewLoop()
{
    if (keyViewLoopHolds_ > 0) {
        keyViewLoopPending_ = true;
        return;
    }
    // Cleared before the rebuild, so a request that comes in during it is not lost.
    keyViewLoopPending_ = false;
    if (ns::Window* w = window())
        w->recalculateKeyViewLoop();
}

void KLScheduleMainView::KeyViewLoopHold::release()
{
    // A hold counts once: releasing it again does not lower the counter a second time.
    if (!held_)
        return;
    held_ = false;
    // Only the last hold to go does the rebuild, and only if one was asked for. Two nested holds
    // with three requests end in a single rebuild.
    if (--form_.keyViewLoopHolds_ == 0 && form_.keyViewLoopPending_)
        form_.klScheduleRecalculateKeyViewLoop();
}

void KLScheduleMainView::mouseExitWithButton(KLIMImageButton* button)
{
    if (button)
        button->clearHover();
}
