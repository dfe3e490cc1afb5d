/*
 * Builds a popup menu of meeting options from the current settings and writes the user's choices
 * back to them. One shared instance keeps two check buttons for its whole life, while the menu
 * items around them are made anew at each popup. Toggling a switch stores the setting first and
 * then tells the others: the delegate for video, a queued notification for the personal meeting
 * ID. Turning the personal ID on can also change the video switch, which then takes the same path
 * as a click. The submenu's actions are handed to the shared meeting list helper.
 */
#include "home/KLMettingPreferenceMenu.h"

#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "home/KLStartMeetingHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "StringExtensions.h"

#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/MenuItem.h"
#include "ns/Notification.h"
#include "ns/NotificationQueue.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"

#include <algorithm>
#include <string>

namespace {

// Only a starting width: switchItem fits each switch to its title before it is shown.
constexpr double kOptionsSwitchSeed = 40;

ns::Ref<KLMettingPreferenceMenu>& meetingOptionsMenuInstance()
{
    static ns::Ref<KLMettingPreferenceMenu> shared;
    return shared;
}

std::string optionsText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLMettingPreferenceMenu* KLMettingPreferenceMenu::sharedMenu()
{
    auto& shared = meetingOptionsMenuInstance();
    if (!shared) {
        shared = ns::make<KLMettingPreferenceMenu>();
        // Runs after make because the handlers need weak_from_this, which yields nothing until an
        // owning reference exists.
        shared->init();
    }
    return shared.get();
}

KLMettingPreferenceMenu* KLMettingPreferenceMenu::existingMenu()
{
    return meetingOptionsMenuInstance().get();
}

void KLMettingPreferenceMenu::releaseSharedMenu()
{
    // Moving the reference out empties the slot first, so existingMenu answers null while the menu
    // is being torn down. The local reference keeps the menu alive until the last call here.
    ns::Ref<KLMettingPreferenceMenu> menu = std::move(meetingOptionsMenuInstance());
    if (!menu)
        return;
    // The menu closes before its delegate is cleared, so the delegate is still set during the
    // closing.
    menu->close();
    menu->setDelegate(nullptr);
    menu->cleanUp();
}

double KLMettingPreferenceMenu::pmiEntryMinimumWidth(double videoSwitchWidth, double pmiSwitchWidth)
{
    // Switches 210 and 180 wide give 210 + 32 = 242; switches 150 and 120 wide give 182, so the
    // least width of 230 applies.
    return std::max(kPMIEntryLeastWidth, std::max(videoSwitchWidth, pmiSwitchWidth) + 2 * kSwitchPadding);
}

KLMettingPreferenceMenu::KLMettingPreferenceMenu() = default;

KLMettingPreferenceMenu::~KLMettingPreferenceMenu()
{
    for (KLCheckButton* check : {checkWithVideo_.get(), checkUsePMI_.get()})
        if (check)
            check->setActionHandler(nullptr);
}

void KLMettingPreferenceMenu::init()
{
    // setupItems calls init at every popup; the switches made the first time are kept and reused.
    if (checkWithVideo_)
        return;
    checkWithVideo_ = makeSwitch("checkWithVideo", optionsText("LN_Home_StartWithVideo_NewIM"),
                                 &KLMettingPreferenceMenu::onToggleWithoutVideo);
    checkWithVideo_->setAllowsExpansionToolTips(true);
    checkUsePMI_ = makeSwitch("checkUsePMI", optionsText("LN_Home_UsePMI_NewIM") + " (PMI)",
                              &KLMettingPreferenceMenu::onToggleUsePMI);
}

ns::Ref<KLCheckButton> KLMettingPreferenceMenu::makeSwitch(const std::string& identifier, const std::string& title,
                                                          void (KLMettingPreferenceMenu::*action)(ns::Object*))
{
    auto check = ns::make<KLCheckButton>(ns::Rect(0, 0, kOptionsSwitchSeed, kSwitchHeight));
    check->setIdentifier(identifier);
    check->setContentTintColor(kl_color::klDark());
    check->setFont(ns::Font::systemFont(13));
    check->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    check->setTitle(title);
    // The menu owns the switch and the switch owns its handler, so a strong reference here would
    // form a cycle and keep the menu alive for good.
    ns::Weak<ns::Object> weak = weak_from_this();
    check->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLMettingPreferenceMenu>(weak.lock()))
            (self.get()->*action)(sender);
    });
    return check;
}

bool KLMettingPreferenceMenu::popupAtPosition(ns::Point position, ns::View* view, int anchorCorner)
{
    // Keeps the menu alive until the popup call returns, even if the shared instance is released
    // meanwhile.
    auto protect = ns::protect(this);
    setupItems();
    return KLHMenu::popupAtPosition(position, view, anchorCorner);
}

ns::Ref<ns::MenuItem> KLMettingPreferenceMenu::switchItem(const ns::Ref<KLCheckButton>& check)
{
    // The same switch is used at every popup and may still sit in the view of an earlier one, so
    // it is detached before a new item takes it.
    check->removeFromSuperview();
    check->sizeToFit();
    // Keeps the width just fitted to the title but replaces the height, so both switches have
    // equally high rows.
    check->setFrameSize(ns::Size(check->frame().size.width, kSwitchHeight));
    auto item = ns::make<KLHMenuItem>();
    item->setView(check);
    item->setEdgePaddings(ns::EdgeInsets{0, kSwitchPadding, 0, kSwitchPadding});
    return item;
}

ns::Ref<ns::MenuItem> KLMettingPreferenceMenu::subItem(const std::string& title,
                                                       void (KLMettingPreferenceMenu::*action)(ns::Object*))
{
    auto item = ns::make<KLHMenuItem>(title);
    ns::Weak<ns::Object> weak = weak_from_this();
    item->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLMettingPreferenceMenu>(weak.lock()))
            (self.get()->*action)(sender);
    });
    return item;
}

// Reads the settings afresh each time, so changes made elsewhere show at the next popup. Both
// switches must pass through switchItem before the personal ID entry is made, because its width
// depends on theirs.
void KLMettingPreferenceMenu::setupItems()
{
    init();
    std::vector<ns::Ref<ns::MenuItem>> items;
    checkWithVideo_->setState(KLStartMeetingHelper::defaultMeetStartWithVideo() ? 1 : 0);
    items.push_back(switchItem(checkWithVideo_));
    items.push_back(KLHMenuItem::separatedItem());

    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // When the web setting forces the personal ID, the switch shows on and can't be changed. The
    // other branch must enable it again explicitly, since the same switch is reused. Without the
    // helper it shows off.
    if (util && util->isAlwaysUsePMIEnabledOnWeb()) {
        checkUsePMI_->setEnabled(false);
        checkUsePMI_->setState(1);
    } else {
        checkUsePMI_->setEnabled(true);
        checkUsePMI_->setState(util && util->shouldAlwaysUsePMI4Meeting() ? 1 : 0);
    }
    items.push_back(switchItem(checkUsePMI_));

    KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper();
    // Zero means there is no personal ID, or no helper to ask, and the entry with its submenu is
    // left out.
    const uint64_t pmi = lists ? lists->PMINumber() : 0;
    if (pmi != 0) {
        // A number, not a key: it stands for itself when no table names it.
        const std::string number = ext::formatMeetingNumber(std::to_string(pmi));
        auto entry = ns::make<KLHMenuItem>(KXBundleHelper::localizedString(number, number));
        entry->setMinimumWidth(
            pmiEntryMinimumWidth(checkWithVideo_->frame().size.width, checkUsePMI_->frame().size.width));
        auto submenu = ns::make<KLHMenu>();
        auto copyID = subItem(optionsText("LN_CopyID_NewIM"), &KLMettingPreferenceMenu::onCopyPMI);
        static_cast<KLHMenuItem*>(copyID.get())->setMinimumWidth(kCopyIDLeastWidth);
        submenu->setItems({copyID,
                           subItem(optionsText("Copy Invitation"), &KLMettingPreferenceMenu::onCopyPMIInvitation),
                           subItem(optionsText("LN_PMISettings_NewIM"), &KLMettingPreferenceMenu::onEditPMI)});
        entry->setSubmenu(submenu);
        items.push_back(entry);
    }
    setItems(items);
}

void KLMettingPreferenceMenu::setDelegate(KLMettingPreferenceMenuDelegate* delegate)
{
    delegate_.set(delegate);
    setMenuDelegate(delegate);
}

// --- Actions ---------------------------------------------------------------------------------------

void KLMettingPreferenceMenu::onToggleWithoutVideo(ns::Object*)
{
    // The delegate's reaction may release the shared menu, so it is held until the method ends.
    auto protect = ns::protect(this);
    if (!checkWithVideo_)
        return;
    // Stored before the delegate is told, so a delegate that reads the default in its callback
    // gets the new value.
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(checkWithVideo_->state() == 1);
    if (KLMettingPreferenceMenuDelegate* delegate = delegate_.get())
        delegate->meetingTypeDidChanged();
}

void KLMettingPreferenceMenu::onToggleUsePMI(ns::Object*)
{
    auto protect = ns::protect(this);
    if (!checkUsePMI_)
        return;
    // The setting is written before the notification is queued, so observers that read it find the
    // new choice.
    const bool usePMI = checkUsePMI_->state() == 1;
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->enableAlwaysUsePMI4Meeting(usePMI);
    // Queued like the event handler's posts, but merged: quick toggles
    // refresh the lists once.
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        ns::Notification(kNoti_Always_Use_PMI_Updated), ns::NSPostASAP,
        ns::NSNotificationCoalescingOnName | ns::NSNotificationCoalescingOnSender,
        ns::NSDefaultRunLoopMode | ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
    KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper();
    const ns::Ref<KLMeetingListItem> pmiItem = lists ? lists->PMIItem() : nullptr;
    if (!usePMI || !pmiItem)
        return;
    // The PMI meeting's own host-video setting decides how it starts.
    const int withVideo = pmiItem->hostVideoOff ? 0 : 1;
    // When both already agree, nothing is stored and the delegate isn't told.
    if (checkWithVideo_->state() == withVideo)
        return;
    // The handler is called directly to store the new state and tell the delegate. With the host's
    // video off and the switch at 1, withVideo is 0: the switch goes to 0 and the default becomes
    // false.
    checkWithVideo_->setState(withVideo);
    onToggleWithoutVideo(checkWithVideo_.get());
}

void KLMettingPreferenceMenu::onCopyPMI(ns::Object*)
{
    if (KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper())
        lists->copyPMINumberToPasteBoard();
}

void KLMettingPreferenceMenu::onCopyPMIInvitation(ns::Object*)
{
    if (KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper())
        lists->copyPMIInvitationToPasteBoard();
}

void KLMettingPreferenceMenu::onEditPMI(ns::Object*)
{
    // Like the two copy actions, this does nothing when there is no shared helper.
    if (KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper())
        lists->editPMIMeeting();
}
