/*
 * Builds and runs the invite window: a bar of tab pages above a bottom row of copy, password and
 * invite controls. manualLoadWindow creates the views, windowDidLoad connects and sizes them, and
 * cleanUp takes the connections apart again. updateFriendsTabView places the Contacts and Rooms
 * tabs and ends in updateUI, which settles the other tabs and goes back to the first one.
 * Selecting a tab runs onTabChanged, which creates pickers on demand, covers a page that still
 * waits for meeting info and lays out the bottom row. Button and notification handlers hold a raw
 * this, so they must be dropped before the object goes.
 */
#include "home/KLInviteMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "home/KLInviteCalloutTextField.h"
#include "home/KLInviteCountryFlagButton.h"
#include "home/KLInviteMoreButton.h"
#include "home/KLInvitePairingCodeTextField.h"
#include "home/KLPopupTipWindow.h"
#include "KCommonUI/KLProgressIndicatorView.h"
#include "home/KXHangoutScriptObject.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVPTAppAPI.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/Menu.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/SegmentedControl.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <algorithm>

namespace {

// The window's content and the bottom row.
const ns::Rect kContentRect{0, 0, 620, 440};
// The row spans y 16 to 48 and the tab area starts at 64, which leaves a gap of 16 between them.
constexpr double kBottomRowY = 16;
constexpr double kBottomRowHeight = 32;
constexpr double kTabAreaY = 64;

// Notifications of the call-out tabs and the room device menu.
constexpr const char* kNotiPairCodeStatusChanged = "Noti_PairCode_Status_changed";
constexpr const char* kNotiMenuClose = "THEMENUCLOSE";

// The password never shows unless the user reveals it.
constexpr const char* kPasswordMask = "\u2022";

// The identifier is what selectedTab and tabItem compare later, so it has to differ for each tab.
// The page fills the tab area less the bar: 440 - 64 = 376, minus kBarHeight.
ns::Ref<ns::TabViewItem> makeItem(const char* identifier)
{
    auto item = ns::make<ns::TabViewItem>(ns::Value(std::string(identifier)));
    item->setView(ns::make<ns::View>(ns::Rect(0, 0, kContentRect.size.width,
                                              kContentRect.size.height - kTabAreaY - KLNewTabView::kBarHeight)));
    return item;
}

// A null item gives an empty string, so callers can pass the bar's selected item without checking
// it first.
std::string tabIdentifierOf(const ns::TabViewItem* item)
{
    return item ? item->identifier().toString() : std::string();
}

} // namespace

KLInviteMgr::KLInviteMgr()
{
    pttrace::record("new KLInviteMgr");
}

KLInviteMgr::~KLInviteMgr()
{
    // Delayed calls aimed at this object are cancelled first, so none can fire into a
    // half-destroyed manager.
    ns::cancelPerforms(this);
    // Gone without a clean-up: its listener must not stay registered.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
    // cleanUp clears the flag when it removes the observers, so this runs only if cleanUp was not
    // called since they were registered.
    if (observing_)
        ns::NotificationCenter::defaultCenter().removeObserver(this);
    pttrace::record("delete KLInviteMgr");
}

// --- Window ---------------------------------------------------------------------------------

void KLInviteMgr::manualLoadWindow()
{
    auto created = ns::make<ns::Window>(kContentRect, ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    created->setClassName("KLInviteWindow");
    ns::View* content = created->contentView();

    klTabView_ = ns::make<KLNewTabView>(
        ns::Rect(0, kTabAreaY, kContentRect.size.width, kContentRect.size.height - kTabAreaY));
    klTabView_->initial();
    klTabView_->setIdentifier("tabs");
    content->addSubview(klTabView_);
    friendsTabViewItem_ = makeItem(kContactsTab);
    roomTabViewItem_ = makeItem(kRoomsTab);
    h323TabViewItem_ = makeItem(kRoomSystemTab);
    emailTabViewItem_ = makeItem(kEmailTab);
    meetingInfoTabViewItem_ = makeItem(kPhoneTab);
    buildEmailTab(emailTabViewItem_->view());
    buildPhoneTab(meetingInfoTabViewItem_->view());
    buildRoomSystemTab(h323TabViewItem_->view());
    buildBottomRow(content);
    // The Email page is the one tab every meeting has.
    klTabView_->addNewTabViewItem(emailTabViewItem_);

    setWindow(created);
    awakeFromNib();
}

void KLInviteMgr::buildEmailTab(ns::View* page)
{
    // The label starts empty, as do the others on this page; initLocalStrings fills them in once
    // all pages are built.
    inviteByEmailTitleInfo_ = ns::TextField::labelWithString({});
    inviteByEmailTitleInfo_->setFrame(ns::Rect(0, 240, page->frame().size.width, 22));
    inviteByEmailTitleInfo_->setAlignment(ns::TextAlignment::Center);
    page->addSubview(inviteByEmailTitleInfo_);
    // Both helpers put their view at x 0 and fix only size and height. A label's top edge is at 96
    // + 17 = 113, which is 3 below the button's bottom edge at 116.
    const auto mailButton = [page](const char* identifier) {
        auto button = ns::make<KLButton>(ns::Rect(0, 116, 88, 88));
        button->setIdentifier(identifier);
        page->addSubview(button);
        return button;
    };
    const auto mailLabel = [page]() {
        auto label = ns::TextField::labelWithString({});
        label->setFrame(ns::Rect(0, 96, 88, 17));
        label->setAlignment(ns::TextAlignment::Center);
        page->addSubview(label);
        return label;
    };
    sendDefaultMailButton_ = mailButton("defaultMail");
    sendDefaultMailButton_->setActionHandler([this](ns::Object*) { clickDefaultMailButton(); });
    inviteByEmailDefaultEmail_ = mailLabel();
    sendGmailButton_ = mailButton("gmail");
    sendGmailButton_->setActionHandler([this](ns::Object*) { clickGmailButton(); });
    inviteByEmailGmail_ = mailLabel();
    sendYahooMailButton_ = mailButton("yahooMail");
    sendYahooMailButton_->setActionHandler([this](ns::Object*) { clickYahooMailButton(); });
    inviteByEmailYahooMail_ = mailLabel();

    // The radio group of mail services, under the buttons.
    const std::pair<MailChoice, const char*> choices[] = {{MailChoice::DefaultMailClient, "Default Email"},
                                                          {MailChoice::Mail, "Mail"},
                                                          {MailChoice::Google, "Gmail"},
                                                          {MailChoice::Yahoo, "Yahoo Mail"}};
    // The four radios start at x 40, 175, 310 and 445. Each is 130 wide with 5 between them, so
    // the last ends at 575, inside the page width of 620.
    double x = 40;
    for (const auto& [choice, key] : choices) {
        auto radio = ns::make<ns::Button>(ns::Rect(x, 40, 130, 20));
        radio->setButtonType(ns::ButtonType::Radio);
        radio->setTitle(KXBundleHelper::localizedString(key));
        // Built from the untranslated key, as in "mailChoice.Gmail", so the identifier stays the
        // same in every language while the title changes.
        radio->setIdentifier(std::string("mailChoice.") + key);
        // Picking a radio sends at once; there is no separate confirm step. The capture copies
        // choice into the handler by name, since the loop's binding is gone by the time of the
        // click.
        radio->setActionHandler([this, choice = choice](ns::Object*) { sendEmail(choice); });
        page->addSubview(radio);
        radioGroup_.push_back(std::move(radio));
        x += 135;
    }
}

void KLInviteMgr::buildBottomRow(ns::View* content)
{
    // This button keeps x 20 for good. relayoutControls places the rest of the row from its right
    // edge and from the window's right edge, so the other x values below are only starting points.
    copyURLButton_ = ns::make<KLButton>(ns::Rect(20, kBottomRowY, 80, kBottomRowHeight));
    copyURLButton_->setIdentifier("copyURL");
    copyURLButton_->setActionHandler([this](ns::Object*) { copyMeetingNumber(); });
    content->addSubview(copyURLButton_);
    copyInvitationButton_ = ns::make<KLButton>(ns::Rect(120, kBottomRowY, 80, kBottomRowHeight));
    copyInvitationButton_->setIdentifier("copyInvitation");
    copyInvitationButton_->setActionHandler([this](ns::Object*) { clickCopyInvitationButton(); });
    content->addSubview(copyInvitationButton_);
    meetingPasswordField_ = ns::TextField::labelWithString({});
    meetingPasswordField_->setIdentifier("meetingPassword");
    meetingPasswordField_->setFrame(ns::Rect(210, kBottomRowY + 7, 200, 18));
    meetingPasswordField_->setAlignment(ns::TextAlignment::Right);
    content->addSubview(meetingPasswordField_);
    revealPasswordButton_ = ns::make<ns::Button>(ns::Rect(410, kBottomRowY + 4, 50, 24));
    revealPasswordButton_->setIdentifier("revealPassword");
    // Flips the state held in passwordRevealed_, so the button works as a toggle and
    // setPasswordRevealed alone decides what is shown.
    revealPasswordButton_->setActionHandler([this](ns::Object*) { setPasswordRevealed(!passwordRevealed_); });
    content->addSubview(revealPasswordButton_);
    startHangoutButton_ = ns::make<KLButton>(ns::Rect(520, kBottomRowY, 90, kBottomRowHeight));
    startHangoutButton_->setIdentifier("invite");
    startHangoutButton_->setActionHandler([this](ns::Object*) { startHangout(); });
    // Hidden until onTabChanged sees the Contacts or Rooms tab, the two pages with people or rooms
    // to pick.
    startHangoutButton_->setHidden(true);
    content->addSubview(startHangoutButton_);
}

void KLInviteMgr::awakeFromNib()
{
    initLocalStrings();
    // tabItem searches this list, not the bar, so a tab can be found by identifier even while it
    // is not shown. The list needs all five items, and cleanUp empties it.
    retainedTabViewItems_ = {friendsTabViewItem_, roomTabViewItem_, h323TabViewItem_, emailTabViewItem_,
                             meetingInfoTabViewItem_};
    initOEXCountryFlagButton();
    initPhoneStrings();
    initRoomSystemStrings();
}

// Needs the five tab items, the Email page and the bottom row to be built, as it uses them
// unchecked. The titles set here also feed resetControlsSizeToFit, which measures the buttons
// later on.
void KLInviteMgr::initLocalStrings()
{
    const std::pair<ns::TabViewItem*, const char*> titles[] = {
        {friendsTabViewItem_.get(), "Contacts"},
        {roomTabViewItem_.get(), "LN_Invite_Kelo_Rooms_20093"},
        {h323TabViewItem_.get(), "LN_Invite_Room_System_20093"},
        {emailTabViewItem_.get(), "Email"},
        {meetingInfoTabViewItem_.get(), "Phone"},
    };
    for (const auto& [item, key] : titles)
        item->setLabel(KXBundleHelper::localizedString(key));
    inviteByEmailTitleInfo_->setStringValue(
        KXBundleHelper::localizedString("Choose your email service to send invitation"));
    inviteByEmailDefaultEmail_->setStringValue(KXBundleHelper::localizedString("Default Email"));
    inviteByEmailDefaultEmail_->sizeToFit();
    inviteByEmailGmail_->setStringValue(KXBundleHelper::localizedString("Gmail"));
    inviteByEmailYahooMail_->setStringValue(KXBundleHelper::localizedString("Yahoo Mail"));
    copyURLButton_->setTitle(KXBundleHelper::localizedString("Copy URL"));
    copyURLButton_->setToolTip(KXBundleHelper::localizedString("Copy URL to Clipboard"));
    copyInvitationButton_->setTitle(KXBundleHelper::localizedString("Copy Invitation"));
    copyInvitationButton_->setToolTip(KXBundleHelper::localizedString("Copy Invitation to Clipboard"));
    startHangoutButton_->setTitle(KXBundleHelper::localizedString("Invite"));
    // Starts with the password masked, and gives the field its text and the reveal button its
    // "Show" title.
    setPasswordRevealed(false);
}

// Runs in a fixed order: images and styles go on before resetControlsSizeToFit measures the
// controls, and relayoutControls comes last because it places them by those measured widths.
void KLInviteMgr::windowDidLoad()
{
    ns::Window* invite = window();
    scriptObject_ = ns::make<KXHangoutScriptObject>();
    registerNotifications();
    invite->setDelegate(this);
    invite->setLevel(KLUtil::getFloatingWindowLevel());
    // Keeps the window on screen when the user switches to another application, for example to
    // paste the copied invitation there.
    invite->setHidesOnDeactivate(false);
    invite->setAutorecalculatesKeyViewLoop(true);
    invite->setBackgroundColor(ns::Color::white());
    klTabView_->setOffStateBackgroundColor(KLHexColor(0xF8F8F8, 0xF8F8F8));
    klTabView_->setOnStateBackgroundColor(KLHexColor(0x0E71EB, 0x0E71EB));
    klTabView_->setBorderColor(ns::Color::srgb(228 / 255.0, 232 / 255.0, 240 / 255.0, 0.85));
    klTabView_->setTrianglePosition(2);
    klTabView_->setDelegate(this);
    const std::pair<KLButton*, const char*> images[] = {{sendDefaultMailButton_.get(), "defaultEmail"},
                                                        {sendGmailButton_.get(), "inviteMailGmail"},
                                                        {sendYahooMailButton_.get(), "inviteMailYahooMail"}};
    // Matched to images by index, so both lists must keep the same order and length.
    const char* const descriptions[] = {"Default Email", "Gmail", "Yahoo Mail"};
    for (size_t index = 0; index < std::size(images); ++index) {
        const auto& [button, name] = images[index];
        button->setImage(KXBundleHelper::getImageByName(name));
        // The state images are found by suffix: "defaultEmail" also needs "defaultEmailHover" and
        // "defaultEmailPress" in the bundle.
        button->setHoverImage(KXBundleHelper::getImageByName(std::string(name) + "Hover"));
        button->setPressImage(KXBundleHelper::getImageByName(std::string(name) + "Press"));
        button->setAccessibilityLabel(KXBundleHelper::localizedString(descriptions[index]));
    }
    updateMeetingInfo();
    setupH323TabView();
    styleButtons();
    // Goes on to updateUI, so the tabs, the selection and the loading cover are settled here,
    // after the delegate has been set.
    updateFriendsTabView();
    resetControlsSizeToFit();
    relayoutControls();
}

// The flag makes a second call harmless; without it each handler would be registered twice and run
// twice per notification. cleanUp resets it, so registering again afterwards works.
void KLInviteMgr::registerNotifications()
{
    if (observing_)
        return;
    observing_ = true;
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // When the meeting info arrives, updateUI enables the copy button and checks the selected page
    // again, which takes the loading cover away.
    center.addObserver(this, kNoti_PT_MeetingExtInfoChanged, nullptr, [this](const ns::Notification&) { updateUI(); });
    center.addObserver(this, kNoti_CalloutStatusChanged, nullptr, [this](const ns::Notification& notification) {
        updateCalloutUIWithStatus(notification[KXPTSinkEventHandler::kParamKey].toInt32());
    });
    center.addObserver(this, kNoti_H323CalloutStatusChanged, nullptr, [this](const ns::Notification& notification) {
        updateH323CalloutStatus(KXPTSinkEventHandler::parseNotify(notification).toInt32());
    });
    center.addObserver(this, kNoti_H323CalloutNodeIdChanged, nullptr,
                       [this](const ns::Notification& notification) { h323CalloutNodeIdChanged(notification); });
    center.addObserver(this, kNotiPairCodeStatusChanged, nullptr,
                       [this](const ns::Notification& notification) { pairCodeStatusChanged(notification); });
    center.addObserver(this, kNoti_Pairing_Result, nullptr,
                       [this](const ns::Notification& notification) { pairingResult(notification); });
    center.addObserver(this, kNotiMenuClose, nullptr, [this](const ns::Notification&) { closeMenu(); });
    center.addObserver(this, ns::TableViewSelectionDidChangeNotification, nullptr,
                       [this](const ns::Notification& notification) { changeRow(notification); });
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        // The listener holds only a weak reference, so a buddy update that comes after the manager
        // is gone does nothing, and the listener does not keep the manager alive. Taking the
        // reference needs an owned object, so this cannot run from the constructor.
        ns::Weak<KLInviteMgr> weak = std::static_pointer_cast<KLInviteMgr>(self());
        users->addListenBuddiesUpdateByTarget(this, [weak](const std::vector<std::string>& jids) {
            if (auto alive = weak.lock())
                alive->onBuddiesUpdated(jids);
        });
    }
}

// Uses the buttons of the Phone and Room System pages without null checks, so those pages must be
// built by now.
void KLInviteMgr::styleButtons()
{
    for (KLButton* button : {startHangoutButton_.get(), h323CalloutButton_.get(), h323ConnectButton_.get(),
                             calloutButton_.get()}) {
        button->setColorStyle(0);
        button->setButtonStyle(1);
        button->setCornerRadius(8);
    }
    const auto rgb = [](int r, int g, int b) { return ns::Color::srgb(r / 255.0, g / 255.0, b / 255.0); };
    inviteOpenDialInButton_->setTitleColor(rgb(36, 36, 51));
    inviteOpenDialInButton_->setBackgroundColor(rgb(242, 242, 247));
    inviteOpenDialInButton_->setPressBackgoundColor(ns::Color::lightGray());
    inviteCalloutDoneButton_->setTitleColor(ns::Color::white());
    inviteCalloutDoneButton_->setBackgroundColor(rgb(13, 112, 235));
    inviteCalloutDoneButton_->setHoverBackgroundColor(rgb(38, 130, 242));
    inviteCalloutDoneButton_->setPressBackgoundColor(rgb(13, 99, 207));
    for (KLButton* button : {inviteOpenDialInButton_.get(), inviteCalloutDoneButton_.get()}) {
        button->setButtonStyle(2);
        button->setCornerRadius(8);
    }
    for (KLButton* button : {copyURLButton_.get(), copyInvitationButton_.get()}) {
        button->setTitleColor(KLHexColor(0x0E71EB, 0x2D8CFF));
        button->setBackgroundColor(ns::Color::clear());
        button->setDisableBackgroundColor(ns::Color::srgb(218 / 255.0, 218 / 255.0, 221 / 255.0));
        button->setPressBackgoundColor(ns::Color::lightGray());
        button->setButtonStyle(1);
    }
}

// Showing comes first so that there is a window to position and tabs to update.
// updateFriendsTabView ends in updateUI, so each showing goes back to the first tab.
void KLInviteMgr::showHangoutWindow()
{
    showWindow(nullptr);
    adjustWindowPosition();
    updateFriendsTabView();
    updateInviteByEmailTabView();
}

// Takes only the origin from the loader's rectangle and keeps the window's own size. Without a
// window or a loader the position stays as it was.
void KLInviteMgr::adjustWindowPosition()
{
    ns::Window* invite = window();
    KXLoader* loader = KXLoader::sharedInstance();
    if (!invite || !loader)
        return;
    invite->setFrameOrigin(loader->calcWindowInitialRect(invite).origin);
}

// The meeting ID is stored even when there is no window to change; the last argument is ignored.
void KLInviteMgr::resetWindowLevel(int32_t level, const std::string& meetingID, int64_t)
{
    meetingID_ = meetingID;
    if (ns::Window* invite = window())
        invite->setLevel(level);
}

// The index follows this table and not the order of the bar: 0 is Email, 1 Contacts, 2 Rooms and 3
// Phone. Room System has no index, and a value outside 0 to 3 changes nothing.
void KLInviteMgr::showTab(int index)
{
    ns::TabViewItem* const items[] = {emailTabViewItem_.get(), friendsTabViewItem_.get(), roomTabViewItem_.get(),
                                      meetingInfoTabViewItem_.get()};
    if (index < 0 || index >= int(std::size(items)) || !klTabView_)
        return;
    klTabView_->selectTabViewItem(items[index]);
}

void KLInviteMgr::clickCancel()
{
    // Asks isWindowLoaded first, so that cancelling does not load a window just to close it.
    if (ns::Window* invite = isWindowLoaded() ? window() : nullptr)
        invite->performClose();
}

// --- Tabs ----------------------------------------------------------------------------------

ns::TabViewItem* KLInviteMgr::tabItem(const std::string& identifier) const
{
    for (const auto& item : retainedTabViewItems_) {
        if (tabIdentifierOf(item.get()) == identifier)
            return item.get();
    }
    return nullptr;
}

// Gives an empty string when there is no bar or nothing is selected, so isSelected can compare
// without further checks.
std::string KLInviteMgr::selectedTab() const
{
    return klTabView_ ? tabIdentifierOf(klTabView_->selectedTabViewItem()) : std::string();
}

bool KLInviteMgr::isSelected(const char* identifier) const
{
    return selectedTab() == identifier;
}

// Lists the tabs now in the bar, in bar order, unlike tabItem, which also knows those left out.
std::vector<std::string> KLInviteMgr::tabIdentifiers() const
{
    std::vector<std::string> identifiers;
    if (klTabView_) {
        for (ns::TabViewItem* item : klTabView_->tabViewItems())
            identifiers.push_back(tabIdentifierOf(item));
    }
    return identifiers;
}

// Tells whether the Contacts tab is in the bar, not whether it is selected.
bool KLInviteMgr::isFriendsTabShown() const
{
    return klTabView_ && klTabView_->containsItem(friendsTabViewItem_.get());
}

void KLInviteMgr::updateFriendsTabView()
{
    pttrace::record("KLInviteMgr.updateFriendsTabView");
    if (!klTabView_)
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool contacts = messenger && messenger->isConnectionGood();
    // Rooms depends on contacts, so Rooms is never shown alone and its index 1 always has Contacts
    // before it.
    const bool rooms = contacts && checkKeloRoomAvailable();
    // Contacts first and Rooms second while the messenger is connected. A
    // tab already in its place stays: taking it out and in again rebuilds
    // the bar and moves its page out of the window and back. The Room
    // System and Phone tabs keep their places before and after Email, and
    // updateUI adds or removes them.
    const auto place = [this](const ns::Ref<ns::TabViewItem>& item, bool shown, long index) {
        const long at = klTabView_->indexOfItem(item.get());
        if (shown && at == index)
            return;
        klTabView_->removeNewTabViewItem(item.get());
        if (shown)
            klTabView_->insertNewTabViewItem(item, index);
    };
    // A Rooms tab that has to go is removed before Contacts is placed, and one that has to show is
    // placed after it, since index 1 needs Contacts at 0. From a bar with only Email this gives
    // Contacts, Rooms, Email.
    if (!rooms)
        place(roomTabViewItem_, false, 1);
    place(friendsTabViewItem_, contacts, 0);
    if (rooms)
        place(roomTabViewItem_, true, 1);
    updateUI();
}

// Removes both messenger tabs with their pickers, but leaves a bar with fewer than two tabs alone,
// so it is not emptied. ensurePicker creates new pickers when the tabs are next selected.
void KLInviteMgr::hideFriendsTabView()
{
    pttrace::record("KLInviteMgr.hideFriendsTabView");
    if (!klTabView_ || klTabView_->numberOfItems() < 2)
        return;
    // The selection moves off a tab before that tab is removed: to Room System if it is in the
    // bar, otherwise to Email.
    if (isSelected(kContactsTab) || isSelected(kRoomsTab)) {
        klTabView_->selectTabViewItem(klTabView_->containsItem(h323TabViewItem_.get()) ? h323TabViewItem_.get()
                                                                                       : emailTabViewItem_.get());
    }
    // The pending web search handler and the key it belongs to are dropped together, so an old
    // search cannot deliver into a picker that is about to go.
    executeWebSearchDoneHandler_ = nullptr;
    lastWebSearchKey_.clear();
    for (ns::Ref<KLInviteView>* picker : {&inviteContactView_, &inviteKeloRoomView_}) {
        if (!*picker)
            continue;
        // Delayed updates, such as the one from scheduleUpdateState, are cancelled and the
        // delegate is cleared before the picker is released, so it makes no late calls back here.
        ns::cancelPerforms(picker->get());
        (*picker)->clearDelegate();
        (*picker)->removeFromSuperview();
        picker->reset();
    }
    klTabView_->removeNewTabViewItem(friendsTabViewItem_.get());
    klTabView_->removeNewTabViewItem(roomTabViewItem_.get());
}

// Tabs are added and removed before the first one is selected, so the choice is made from the
// final bar. This drops the user's current tab: someone on Phone is taken back to the first tab by
// any update.
void KLInviteMgr::updateUI()
{
    if (!klTabView_)
        return;
    updateMeetingInfoTabView();
    updateH323InfoTabView();
    updateMeetingInfo();
    klTabView_->selectFirstTabViewItem();
    checkCurrentItemNeedLoading();
}

// The Phone tab shows only if telephony is on and the callout type is not 0. Without the app
// adapter the type counts as 0, so the tab is removed.
void KLInviteMgr::updateMeetingInfoTabView()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    calloutType_ = app ? app->getCalloutType() : 0;
    const bool telephony = util && !util->isTelephonyOff() && app && calloutType_ != 0;
    // Type 1 calls only the default country.
    if (countryFlagButton_)
        countryFlagButton_->setEnabled(calloutType_ != 1);
    // The bar holds an item once: adding the Phone tab again on every
    // update leaves one tab.
    if (telephony)
        klTabView_->addNewTabViewItem(meetingInfoTabViewItem_);
    else
        klTabView_->removeNewTabViewItem(meetingInfoTabViewItem_.get());
}

// Reads the password again from the meeting each time. An empty password hides both the field and
// its reveal button.
void KLInviteMgr::updateMeetingInfo()
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    password_ = meetings ? meetings->getMeetingPassword() : std::string();
    meetingPasswordField_->setHidden(password_.empty());
    revealPasswordButton_->setHidden(password_.empty());
    // Passes the current state back in to redraw the field with the new password, so a password
    // the user has revealed stays revealed.
    setPasswordRevealed(passwordRevealed_);
    // The title is set only on a loaded window. Without the helper the meeting number in it is 0.
    if (isWindowLoaded()) {
        KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
        const int64_t number = util ? util->getActiveMeetingId() : 0;
        window()->setTitle(ns::str::formatv("%@ %@", KXBundleHelper::localizedString(kTitleKey),
                                            ns::str::formatv("%lld", number)));
    }
    // Copying the invitation has to wait until the meeting's extended info is ready.
    copyInvitationButton_->setEnabled(meetings && meetings->isMeetingExtInfoReady());
}

void KLInviteMgr::setPasswordRevealed(bool revealed)
{
    passwordRevealed_ = revealed;
    if (!meetingPasswordField_)
        return;
    std::string shown;
    if (revealed) {
        shown = password_;
    } else {
        // One bullet for each UTF-16 unit, so "abc123" shows six. A character outside the basic
        // plane, such as an emoji, counts as two.
        for (size_t count = ns::str::utf16Length(password_); count > 0; --count)
            shown += kPasswordMask;
    }
    meetingPasswordField_->setStringValue(
        ns::str::formatv("%@ ", KXBundleHelper::localizedString(kPasswordKey)) + shown);
    meetingPasswordField_->setFont(ns::Font::systemFont(14));
    meetingPasswordField_->setTextColor(KLHexColor(0x747487, 0x747487));
    revealPasswordButton_->setTitle(KXBundleHelper::localizedString(revealed ? "Hide" : "Show"));
}

// Only the Email and Room System pages need the extended info; other pages are uncovered at once.
// While it is missing the page is covered and the info requested, and the change notification
// leads back here through updateUI.
void KLInviteMgr::checkCurrentItemNeedLoading()
{
    ns::TabViewItem* selected = klTabView_ ? klTabView_->selectedTabViewItem() : nullptr;
    if (!selected)
        return;
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const bool ready = meetings && meetings->isMeetingExtInfoReady();
    const bool needsInfo = selected == emailTabViewItem_.get() || selected == h323TabViewItem_.get();
    if (!ready && needsInfo) {
        addLoadingCover(selected);
        requestGetMeetingExtInfo();
        return;
    }
    removeLoadingCover(selected);
}

// One cover view serves all tabs, so it is resized and moved to the page that needs it. It is put
// beside the page and not inside it, because hiding the page would hide its subviews too.
void KLInviteMgr::addLoadingCover(ns::TabViewItem* item)
{
    ns::View* page = item->view();
    if (!loadingView_) {
        loadingView_ = ns::make<KLProgressIndicatorView>(page->frame());
        loadingView_->initial();
    }
    loadingView_->setFrame(page->frame());
    if (ns::View* parent = page->superview(); parent && loadingView_->superview() != parent) {
        loadingView_->removeFromSuperview();
        parent->addSubview(loadingView_);
    }
    page->setHidden(true);
    loadingView_->startAnimation();
}

void KLInviteMgr::removeLoadingCover(ns::TabViewItem* item)
{
    if (loadingView_ && loadingView_->superview()) {
        // Gives up keyboard focus before the cover leaves the window, so the window does not keep
        // a removed view as first responder.
        if (ns::Window* invite = loadingView_->window(); invite && invite->firstResponder() == loadingView_.get())
            invite->makeFirstResponder(nullptr);
        loadingView_->stopAnimation();
        loadingView_->removeFromSuperview();
    }
    // Done even without a cover in place: a page hidden earlier stays hidden when the cover moves
    // on to another tab, and this is what brings it back.
    item->view()->setHidden(false);
}

void KLInviteMgr::requestGetMeetingExtInfo()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    if (!app)
        return;
    ICVPTUICommandLogAPI& info = *app;
    // A request goes out only in states 1 and 4. This method is called on every check while the
    // info is missing, so in other states those repeated calls send nothing.
    const int32_t state = info.GetMeetingExtInfoFetchState();
    if (state == 1 || state == 4)
        info.RequestMeetingExtInfo();
}

void KLInviteMgr::tabViewDidSelectTabViewItem(KLNewTabView*, ns::TabViewItem* item)
{
    onTabChanged(item);
}

void KLInviteMgr::onTabChanged(ns::TabViewItem* item)
{
    // Holds a reference to the manager for the whole method, since the calls below could otherwise
    // release it halfway through.
    auto protect = ns::protect(this);
    const bool contacts = item == friendsTabViewItem_.get();
    const bool rooms = item == roomTabViewItem_.get();
    if (contacts || rooms) {
        startHangoutButton_->setHidden(false);
        ensurePicker(rooms);
        KLInviteView* picker = rooms ? inviteKeloRoomView_.get() : inviteContactView_.get();
        // Loads the list only if the picker has none, so going back to a filled tab does not fetch
        // it again. windowWillClose clears the content, which makes the next visit load it anew.
        if (!picker->content() || picker->content()->empty()) {
            picker->setProcessing(true);
            if (rooms)
                updateRoomsInfo();
            else
                updateFriendsInfo();
        }
        picker->scheduleUpdateState(kPickerUpdateDelay);
        // Brings the invite button in line with what is already selected in this picker, as each
        // tab has its own picker.
        iniviteViewSelectionDidChanged(picker);
    } else {
        startHangoutButton_->setHidden(true);
    }
    if (copyWindow_)
        copyWindow_->orderOut();
    // A status line stays only while its call runs.
    int32_t calloutState = 0;
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->isCallOutInProgress(&calloutState);
    if (calloutState == 0)
        calloutStatusView_->setHidden(true);
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    if (!(meetings && meetings->isCallingRoomDevice()))
        h323CalloutStatusView_->setHidden(true);
    checkCurrentItemNeedLoading();
    // Comes after the invite button was shown or hidden, because relayoutControls gives the
    // password the room that a hidden button leaves free.
    relayoutControls();
    onSelectedTabChanged();
}

void KLInviteMgr::onSelectedTabChanged()
{
    if (KLInviteView* picker = selectedPicker())
        picker->selectInputTextField();
}

// Creates a picker the first time its tab is selected and does nothing afterwards. The reference
// points at the member itself, so assigning to it is what stores the new picker.
void KLInviteMgr::ensurePicker(bool rooms)
{
    ns::Ref<KLInviteView>& picker = rooms ? inviteKeloRoomView_ : inviteContactView_;
    if (picker)
        return;
    ns::View* page = (rooms ? roomTabViewItem_ : friendsTabViewItem_)->view();
    picker = ns::make<KLInviteView>(page->bounds(), rooms ? kRoomsType : kContactsType);
    picker->setIdentifier(rooms ? "roomsPicker" : "contactsPicker");
    picker->initWithFrame();
    picker->setContentItemWidth(rooms ? kRoomsItemWidth : kContactsItemWidth);
    picker->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    picker->setDelegate(this);
    page->addSubview(picker);
}

// Can return null on the Contacts or Rooms tab as well, if its picker has not been created yet, so
// callers must check.
KLInviteView* KLInviteMgr::selectedPicker() const
{
    if (isSelected(kContactsTab))
        return inviteContactView_.get();
    if (isSelected(kRoomsTab))
        return inviteKeloRoomView_.get();
    return nullptr;
}

// Fits each button to its translated title but never below a minimum size, so short titles keep a
// usable button and long ones are not cut off.
void KLInviteMgr::resetControlsSizeToFit()
{
    const auto fitAtLeast = [](ns::Control* control, double width, double height) {
        control->sizeToFit();
        const ns::Size size = control->frame().size;
        control->setFrameSize(ns::Size(std::max(size.width, width), std::max(size.height, height)));
    };
    fitAtLeast(copyURLButton_.get(), 80, kBottomRowHeight);
    fitAtLeast(copyInvitationButton_.get(), 80, kBottomRowHeight);
    fitAtLeast(startHangoutButton_.get(), 90, kBottomRowHeight);
    for (KLButton* button : {calloutButton_.get(), h323CalloutButton_.get(), h323ConnectButton_.get()})
        fitAtLeast(button, 100, kBottomRowHeight);
    // The keypad and Done sit either side of the page's centre.
    if (ns::View* side = inviteOpenDialInButton_->superview()) {
        const double centre = side->frame().size.width / 2;
        // Never below 146, because std::clamp needs its upper limit to be no less than its lower
        // one. At a width of 620 the centre is 310 and the limit 295; at 300 it would be 135 and
        // becomes 146.
        const double widest = std::max(146.0, centre - 15);
        for (KLButton* button : {inviteOpenDialInButton_.get(), inviteCalloutDoneButton_.get()}) {
            button->sizeToFit();
            const double width = std::clamp(button->frame().size.width, 146.0, widest);
            button->setFrameSize(ns::Size(width, kBottomRowHeight));
        }
        // Leaves 20 between the two buttons. With the centre at 310, a keypad button 180 wide
        // starts at 120 and ends at 300, and Done starts at 320.
        inviteOpenDialInButton_->setFrameOrigin(
            ns::Point(centre - 10 - inviteOpenDialInButton_->frame().size.width, inviteOpenDialInButton_->frame().origin.y));
        inviteCalloutDoneButton_->setFrameOrigin(ns::Point(centre + 10, inviteCalloutDoneButton_->frame().origin.y));
    }
    meetingPasswordField_->sizeToFit();
    revealPasswordButton_->sizeToFit();
}

// Places the copy buttons from the left and the invite and reveal buttons from the right, then
// gives the password what is left. Widths must be fitted first, as only the password's width is
// changed here.
void KLInviteMgr::relayoutControls()
{
    ns::View* content = window() ? window()->contentView() : nullptr;
    if (!content)
        return;
    const double contentWidth = content->frame().size.width;
    const ns::Rect copyURL = copyURLButton_->frame();
    ns::Rect lastCopy = copyURL;
    if (!copyInvitationButton_->isHidden()) {
        ns::Rect invitation = copyInvitationButton_->frame();
        invitation.origin.x = copyURL.origin.x + copyURL.size.width + 20;
        copyInvitationButton_->setFrame(invitation);
        lastCopy = invitation;
    }
    // Starts at the window's edge and moves in only if the invite button is visible. With that
    // button 90 wide in a 620 window it starts at 520; hidden, the limit stays 620.
    double right = contentWidth;
    if (!startHangoutButton_->isHidden()) {
        ns::Rect invite = startHangoutButton_->frame();
        invite.origin.x = contentWidth - 10 - invite.size.width;
        startHangoutButton_->setFrame(invite);
        right = invite.origin.x;
    }
    // With Copy URL at 20 and both copy buttons 80 wide, Copy Invitation starts at 120 and ends at
    // 200, so the password starts at 202.
    const double left = lastCopy.origin.x + lastCopy.size.width + 2;
    ns::Rect reveal = revealPasswordButton_->frame();
    reveal.origin.x = right - 8 - reveal.size.width;
    revealPasswordButton_->setFrame(reveal);
    ns::Rect password = meetingPasswordField_->frame();
    password.origin.x = left;
    // With a reveal button 50 wide at 520 - 8 - 50 = 462, the password gets 462 - 4 - 202 = 256.
    // When long titles leave no room, the width stops at 0 and does not turn negative.
    password.size.width = std::max(0.0, reveal.origin.x - 4 - left);
    meetingPasswordField_->setFrame(password);
}

// --- Closing --------------------------------------------------------------------------------

void KLInviteMgr::windowWillClose(ns::Window*)
{
    closeH323MoreMenu();
    closeH323CalloutMenu();
    updateH323CalloutItems(false);
    executeWebSearchDoneHandler_ = nullptr;
    lastWebSearchKey_.clear();
    for (KLInviteView* picker : {inviteContactView_.get(), inviteKeloRoomView_.get()}) {
        if (picker)
            picker->setContent(nullptr);
    }
}

// Can also run when the window was never loaded, hence the null checks throughout. Calls back into
// the manager are cut off before the window closes, and most members are reset so that a second
// call finds little to do.
void KLInviteMgr::cleanUp()
{
    pttrace::record("KLInviteMgr.cleanUp");
    for (KLInviteView* picker : {inviteContactView_.get(), inviteKeloRoomView_.get()}) {
        if (picker)
            ns::cancelPerforms(picker);
    }
    ns::cancelPerforms(this);
    if (copyWindow_) {
        // The parent window lets go of the copy window before it is closed and released.
        if (ns::Window* parent = copyWindow_->parentWindow())
            parent->removeChildWindow(copyWindow_.get());
        copyWindow_->close();
        copyWindow_.reset();
    }
    closeH323MoreMenu();
    closeH323CalloutMenu();
    h323MoreMenu_.reset();
    h323CalloutMenu_.reset();
    executeWebSearchDoneHandler_ = nullptr;
    lastWebSearchKey_.clear();
    if (loadingView_) {
        loadingView_->stopAnimation();
        loadingView_->removeFromSuperview();
        loadingView_.reset();
    }
    for (ns::Ref<KLInviteView>* picker : {&inviteContactView_, &inviteKeloRoomView_}) {
        if (!*picker)
            continue;
        (*picker)->clearDelegate();
        (*picker)->removeFromSuperview();
        picker->reset();
    }
    // The casts give all entries one type, which the list needs. Clearing the handlers matters
    // because they hold a raw this, and a button may live on in its view tree after the manager is
    // gone.
    for (KLButton* button : {copyURLButton_.get(), copyInvitationButton_.get(), startHangoutButton_.get(),
                             sendDefaultMailButton_.get(), sendGmailButton_.get(), sendYahooMailButton_.get(),
                             calloutButton_.get(), static_cast<KLButton*>(countryFlagButton_.get()),
                             static_cast<KLButton*>(h323MoreButton_.get()), h323ConnectButton_.get(),
                             static_cast<KLButton*>(h323CalloutSelect_.get()), h323CalloutButton_.get(),
                             inviteOpenDialInButton_.get(), inviteCalloutDoneButton_.get()}) {
        if (button)
            button->setActionHandler(nullptr);
    }
    for (ns::TextField* field : {static_cast<ns::TextField*>(inviteeTextField_.get()),
                                 static_cast<ns::TextField*>(phoneNumberTextField_.get()),
                                 static_cast<ns::TextField*>(h323CalloutTextField_.get())}) {
        if (field)
            field->setDelegate(nullptr);
    }
    // A pairing field refers to its delegate in two places, the field and its cell, and both have
    // to be cleared.
    for (const auto& field : h323PairingCodeFields_) {
        if (!field)
            continue;
        field->setDelegate(nullptr);
        if (KLInvitePairingCodeTextFieldCell* cell = field->pairingCell())
            cell->setTxDelegate(nullptr);
    }
    if (h323SegmentedControl_)
        h323SegmentedControl_->setActionHandler(nullptr);
    if (h323CalloutTypeMatrix_)
        h323CalloutTypeMatrix_->setActionHandler(nullptr);
    countryMenu_.reset();
    for (const auto& radio : radioGroup_)
        radio->setActionHandler(nullptr);
    if (revealPasswordButton_)
        revealPasswordButton_->setActionHandler(nullptr);
    if (klTabView_)
        klTabView_->setDelegate(nullptr);
    // The flag is cleared together with the removal, so the destructor does not remove the
    // observers a second time.
    if (observing_) {
        ns::NotificationCenter::defaultCenter().removeObserver(this);
        observing_ = false;
    }
    retainedTabViewItems_.clear();
    if (isWindowLoaded()) {
        // The delegate is cleared before close, so closing does not come back into windowWillClose
        // while the teardown is under way.
        window()->setDelegate(nullptr);
        close();
    }
    meetingID_.reset();
    scriptObject_.reset();
    // Given back only when a call-out took it: an enable without its
    // disable would undo someone else's.
    setSuddenTerminationDisabled(false);
    h323CalloutDeviceArray_.clear();
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
}

// Acts only on a change, so this manager holds at most one disable at a time. Two calls with true
// disable once, and the single false from cleanUp balances it; the process keeps a count, so an
// extra call would upset it.
void KLInviteMgr::setSuddenTerminationDisabled(bool disabled)
{
    if (disabled == suddenTerminationDisabled_)
        return;
    suddenTerminationDisabled_ = disabled;
    if (disabled)
        ns::ProcessInfo::processInfo().disableSuddenTermination();
    else
        ns::ProcessInfo::processInfo().enableSuddenTermination();
}

// Asks the app for the ID each time and does not use meetingID_, which holds what resetWindowLevel
// was given. Without the adapter the result is empty.
std::string KLInviteMgr::currentMeetingID() const
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return app ? app->getCurrentMeetingID() : std::string();
}
