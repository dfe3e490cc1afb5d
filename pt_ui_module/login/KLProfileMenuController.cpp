/*
 * Builds and runs a pop-up menu with the user's name and mail address, an editable note, presence
 * and do-not-disturb choices, a call-queue switch and account commands. One shared controller
 * creates its three custom views once, in init, and makes a new item list for each popup from what
 * the adapters and helpers report at that moment; the list is emptied when the menu has closed.
 * Item actions are passed on to other parts of the client by direct calls or notifications. The
 * note is saved when its edit ends, which closing the menu forces, and two phone-service
 * notifications keep the switch in step between popups.
 */
#include "login/KLProfileMenuController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "im_bridge/KLIMUserListEvents.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLNotificationSettingHelper.h"
#include "settings/KLSettingMgr.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KLWebPageGuard.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageNames.h"
#include "ns/ImageView.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace profile_menu_detail {

ns::Ref<KLProfileMenuController>& sharedProfileMenuController()
{
    // Returned by reference so that sharedController can fill the slot and releaseShared can empty
    // it.
    static ns::Ref<KLProfileMenuController> controller;
    return controller;
}

std::string profileMenuText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

std::string trimSpacesAndLineBreaks(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    // Text made of blanks alone has no first character to keep and gives an empty string. For "
    // on leave\n" the first kept position is 2 and the last is 9, so 8 characters remain: "on
    // leave".
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

KLMasterWindow* profileMasterWindow()
{
    KLPTMainWindowMgr* mgr = KLPTMainWindowMgr::sharedMgr();
    return mgr ? mgr->masterWindow() : nullptr;
}

KLSIPCallHelper* profileSipHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

// The options of a phone-service notification that concern the call-queue
// switch (bit 1), as wanted positions.
std::vector<bool> callQueuePositions(const ns::Notification& notification)
{
    std::vector<bool> out;
    const ns::Dict& info = notification.userInfo();
    const auto found = info.find(kSipFeatureOptionsKey);
    if (found == info.end() || !found->second.isArray())
        return out;
    // Order and repeats are kept. Options with bit 1 and action 1, bit 2 and action 1, then bit 1
    // and action 0 give {true, false}. Values that are not feature options are passed over, and a
    // missing or non-array entry has already led to an empty list.
    for (const ns::Value& value : found->second.arrayValue()) {
        auto option = std::dynamic_pointer_cast<KLSipFeatureOption>(value.objectValue());
        if (option && option->bit == 1)
            out.push_back(option->action == 1);
    }
    return out;
}

// Compared with the result of updateReceiveCallQueueCallsState; any other result counts as
// accepted by the two callers.
constexpr int32_t kCallQueueRefused = 2;
constexpr uint64_t kPresenceAway = 1;
constexpr uint64_t kPresenceAvailable = 3;
constexpr int32_t kHelpPageKind = 0;
constexpr double kHeaderInset = 16;
constexpr double kHeaderTop = 6;
constexpr double kHeaderGap = 6;

} // namespace profile_menu_detail

using namespace profile_menu_detail;

// --- Switch ----------------------------------------------------------------------------------------

KLRoundSwitch::KLRoundSwitch(ns::Rect frame) : ns::Button(frame)
{
    // A toggle button flips its own state before its action runs, so onReceiveCallQueueSwitchClick
    // finds the position the user wants, not the old one.
    setButtonType(ns::ButtonType::Toggle);
    setBordered(false);
    setTitle({});
    setAccessibilityRole("AXCheckBox");
}

void KLRoundSwitch::drawRect(ns::Rect)
{
    const ns::Rect box = bounds();
    const double radius = box.size.height / 2;
    (isOn() ? kl_color::klBlue() : NSColorFromHex(0xC1C1CB))->setFill();
    ns::BezierPath::withRoundedRect(box, radius, radius)->fill();
    // The knob leaves 2 points free on each side. For the 30 by 18 switch of the call-queue item
    // it is 14 across and sits at x 14 when on (30 - 14 - 2) and at x 2 when off.
    const double knob = box.size.height - 4;
    const double x = isOn() ? box.size.width - knob - 2 : 2;
    ns::Color::white()->setFill();
    ns::BezierPath::withOvalInRect(ns::Rect(x, 2, knob, knob))->fill();
}

// --- Header ----------------------------------------------------------------------------------------

KLProfileMenuUserInfoView::KLProfileMenuUserInfoView(ns::Rect frame) : KLAccessibleView(frame)
{
    // With y growing downwards, layoutUserInfo can place the name first and the mail address below
    // it by adding up heights.
    setFlipped(true);
}

void KLProfileMenuUserInfoView::enclosingMenuItemSelected(bool selected)
{
    selected_ = selected;
    if (txtName_)
        txtName_->setTextColor(selected ? kl_color::klBlue() : kl_color::klDark());
    setNeedsDisplay(true);
}

// --- Note field and its clear button ---------------------------------------------------------------

KLPersonalNoteField::KLPersonalNoteField(ns::Rect frame) : ns::TextField(frame)
{
}

void KLPersonalNoteField::setEnclosingMenu(KLHMenu* menu)
{
    // Held weakly, since the field sits inside one of this menu's items and must not keep the menu
    // alive. A menu passed in must already be owned by a shared reference, or shared_from_this
    // fails.
    enclosingMenu_ = menu ? std::static_pointer_cast<KLHMenu>(menu->shared_from_this()) : ns::Weak<KLHMenu>();
}

bool KLPersonalNoteField::isBeingEdited() const
{
    // During an edit the window's first responder is the field's text editor and not the field
    // itself, so comparing with the field would miss a running edit.
    ns::TextView* editor = currentEditor();
    return editor && window() && window()->firstResponder() == editor;
}

bool KLPersonalNoteField::textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector)
{
    // Moving the focus ends the edit and runs the field's action, so the field is kept alive until
    // the method returns.
    auto protect = ns::protect(this);
    // Null when the container is some other view or none. The down and tab commands are then still
    // consumed, but the focus stays where it is.
    auto* note = dynamic_cast<KLProfileMenuPersonalNoteView*>(containerView_);
    // Returning true stops the editor from acting on the command. Down and Tab step from the field
    // to the clear button, while Up and Shift-Tab leave for the item above.
    if (selector == "moveDown:" || selector == "insertTab:") {
        if (note && note->btnRemove() && window())
            window()->makeFirstResponder(note->btnRemove());
        return true;
    }
    if (selector == "moveUp:" || selector == "insertBacktab:") {
        if (KLHMenu* menu = enclosingMenu())
            menu->selectPreviousItem();
        return true;
    }
    // Escape keeps the typed text: giving up the focus ends the edit, which sends the field's
    // action and so leads to onPersonalNoteChangeDone. The selection then moves up, as with the up
    // arrow.
    if (selector == "cancelOperation:") {
        if (window())
            window()->makeFirstResponder(nullptr);
        if (KLHMenu* menu = enclosingMenu())
            menu->selectPreviousItem();
        return true;
    }
    return ns::TextField::textViewDoCommandBySelector(textView, selector);
}

void KLPersonalNoteField::mouseDown(ns::Event& event)
{
    // The focus is taken before the base class handles the click. A running edit is left alone,
    // because focusing the field again would restart it and lose the insertion point.
    if (!isBeingEdited() && window())
        window()->makeFirstResponder(this);
    ns::TextField::mouseDown(event);
}

void KLPersonalNoteField::mouseUp(ns::Event& event)
{
    // Checked again on release, in case the press did not leave the field in an edit.
    if (!isBeingEdited() && window())
        window()->makeFirstResponder(this);
    ns::TextField::mouseUp(event);
}

KLPersonalNoteRemoveButton::KLPersonalNoteRemoveButton(ns::Rect frame) : KLRichKeyButton(frame)
{
}

void KLPersonalNoteRemoveButton::keyDown(ns::Event& event)
{
    // The button is the lower stop inside the note item: Up goes back to the field, Down leaves
    // for the next menu item, and other keys keep the button's usual behaviour.
    if (event.keyCode() == ns::KeyCode::UpArrow) {
        if (field_ && window())
            window()->makeFirstResponder(field_);
        return;
    }
    if (event.keyCode() == ns::KeyCode::DownArrow) {
        if (field_)
            if (KLHMenu* menu = field_->enclosingMenu())
                menu->selectNextItem();
        return;
    }
    KLRichKeyButton::keyDown(event);
}

// --- Note item -------------------------------------------------------------------------------------

KLProfileMenuPersonalNoteView::KLProfileMenuPersonalNoteView(ns::Rect frame) : KLAccessibleView(frame)
{
    setAccessibilityRoleDescription(profileMenuText("Menu item"));
    setAccessibilityLabel(profileMenuText("personal note"));
}

void KLProfileMenuPersonalNoteView::enclosingMenuItemSelected(bool selected)
{
    selected_ = selected;
    // The field and button arrive later through setParts; until then just the selection is
    // recorded.
    if (!btnRemove_ || !txtInput_)
        return;
    // While the item is selected the button shows whatever the note holds. Once it is deselected
    // the button is hidden, even with a note present.
    btnRemove_->setHidden(!selected);
    if (!selected)
        return;
    ns::Window* window = this->window();
    if (!window)
        return;
    // Focus that is already on one of the two parts stays there. Without this check, selecting the
    // item again would pull the user out of a running edit or off the button.
    ns::Responder* focus = window->firstResponder();
    if (focus == btnRemove_ || focus == txtInput_ || txtInput_->isBeingEdited())
        return;
    // Someone arriving with the up arrow comes from below and meets the clear button first; any
    // other way in starts at the text field. This mirrors the order in which the arrows walk
    // through the two parts.
    ns::Event* event = ns::Application::shared().currentEvent();
    const bool upArrow = event && event->type() == ns::EventType::KeyDown && event->keyCode() == ns::KeyCode::UpArrow;
    window->makeFirstResponder(upArrow ? static_cast<ns::Responder*>(btnRemove_) : txtInput_);
}

void KLProfileNoteBoxView::drawRect(ns::Rect)
{
    const ns::Rect box = ns::insetRect(bounds(), 0.5, 0.5);
    auto outline = ns::BezierPath::withRoundedRect(box, 8, 8);
    outline->setLineWidth(1);
    NSColorFromHex(0xEBEEF4)->setStroke();
    outline->stroke();
    // The components are given as fractions and scaled to the 0 to 255 range, 0.92 becoming 234.6.
    // The divider at x 31 fills the gap between the 30-point emoji and the text field, which
    // begins at 32.
    NSColorRGB(0.92 * 255, 0.93 * 255, 0.96 * 255)->setFill();
    ns::BezierPath::fillRect(ns::Rect(31, 0, 1, bounds().size.height));
}

// --- Call-queue item -------------------------------------------------------------------------------

KLProfileReceiveCallQueueView::KLProfileReceiveCallQueueView(ns::Rect frame) : KLAccessibleView(frame)
{
}

void KLProfileReceiveCallQueueView::setupUI()
{
    label_ = ns::TextField::labelWithString(profileMenuText("LN_Profile_Menu_Receive_Call_Queue_76183"));
    label_->setFrame(ns::Rect(16, 8, 150, 16));
    label_->setEditable(false);
    label_->setAlignment(ns::TextAlignment::Left);
    label_->setFont(ns::Font::systemFont(13));
    label_->setTextColor(NSColorFromHex(0x232333));
    // Comes after the text and font are set because it measures with them; the 150 by 16 frame
    // above is a starting size.
    label_->sizeToFit();
    addSubview(label_);
    switch_ = ns::make<KLRoundSwitch>(ns::Rect(194, 7, 30, 18));
    // The switch has an empty title, so without this label assistive technology would have no name
    // to read for it.
    switch_->setAccessibilityLabel(label_->stringValue());
    addSubview(switch_);
}

void KLProfileReceiveCallQueueView::enclosingMenuItemSelected(bool selected)
{
    if (!selected || !switch_ || !window())
        return;
    // Focus moves to the switch so that it can be worked from the keyboard; if it is there
    // already, nothing is done.
    if (window()->firstResponder() != switch_.get())
        window()->makeFirstResponder(switch_.get());
}

// --- Controller ------------------------------------------------------------------------------------

KLProfileMenuController* KLProfileMenuController::sharedController()
{
    auto& controller = sharedProfileMenuController();
    if (!controller) {
        // Construction and init are separate steps because init calls shared_from_this, which
        // works once a shared reference owns the object. The slot is filled before init runs, so a
        // nested call during init gets this same controller.
        controller = ns::make<KLProfileMenuController>();
        controller->init();
    }
    return controller.get();
}

void KLProfileMenuController::releaseShared()
{
    // The slot is emptied before close runs, so code reached from close cannot get hold of the
    // outgoing controller through it. The local reference keeps the controller alive until close
    // has returned.
    if (auto controller = std::move(sharedProfileMenuController()))
        controller->close();
}

KLProfileMenuController::KLProfileMenuController() = default;

KLProfileMenuController::~KLProfileMenuController()
{
    // observing_ is set at the end of init, so a controller that was never initialised has nothing
    // to remove.
    if (observing_)
        ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (profileMenu_)
        profileMenu_->cleanUp();
    // The field may be held elsewhere a little longer than this controller, so it must not go on
    // pointing to it as its delegate.
    if (txtPersonalNote_)
        txtPersonalNote_->setDelegate(nullptr);
}

void KLProfileMenuController::init()
{
    // The views come first, because the notification handlers registered below use the switch
    // without checking that its view exists.
    initViews();
    profileMenu_ = ns::make<KLHMenu>();
    profileMenu_->setMenuDelegate(this);
    auto& center = ns::NotificationCenter::defaultCenter();
    // The notification centre keeps the handlers. A strong reference in them would keep the
    // controller alive, and its destructor, which removes the observer, would not run.
    ns::Weak<KLProfileMenuController> weak = std::static_pointer_cast<KLProfileMenuController>(shared_from_this());
    center.addObserver(this, kSipFeatureOptionsChange, nullptr, [weak](const ns::Notification& n) {
        if (auto self = weak.lock())
            self->onSipFeatureOptionsChange(n);
    });
    center.addObserver(this, kSipUpdateFeatureOptionsFinish, nullptr, [weak](const ns::Notification& n) {
        if (auto self = weak.lock())
            self->onSipUpdateFeatureOptionsFinish(n);
    });
    observing_ = true;
}

void KLProfileMenuController::initViews()
{
    // Header.
    viewUserInfo_ = ns::make<KLProfileMenuUserInfoView>(ns::Rect(0, 0, kItemWidth, 50));
    txtUserInfoName_ = ns::TextField::labelWithString({});
    txtUserInfoName_->setFont(ns::Font::boldSystemFont(13));
    txtUserInfoName_->setTextColor(kl_color::klDark());
    txtUserInfoName_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    txtUserInfoName_->setIdentifier("profileUserName");
    txtUserEmail_ = ns::TextField::labelWithString({});
    txtUserEmail_->setFont(ns::Font::systemFont(13));
    txtUserEmail_->setTextColor(kl_color::klDark());
    txtUserEmail_->setIdentifier("profileUserEmail");
    viewUserInfo_->addSubview(txtUserInfoName_);
    viewUserInfo_->addSubview(txtUserEmail_);
    // The header recolours this label on selection. The controller keeps its own reference to the
    // label as well, for updating and layout.
    viewUserInfo_->setTxtName(txtUserInfoName_.get());

    // Personal note.
    viewPersonalNote_ = ns::make<KLProfileMenuPersonalNoteView>(ns::Rect(0, 0, kItemWidth, 50));
    auto box = ns::make<KLProfileNoteBoxView>(ns::Rect(17, 9, 206, 32));
    box->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    auto emoji = ns::make<ns::ImageView>(ns::Rect(0, 0, 30, 30));
    emoji->setImage(KXBundleHelper::getImageByName("NewUI_ProfileEmoji"));
    emoji->setAccessibilityElement(false);
    box->addSubview(emoji);
    txtPersonalNote_ = ns::make<KLPersonalNoteField>(ns::Rect(32, 5, 152, 21));
    txtPersonalNote_->setFont(ns::Font::systemFont(13));
    txtPersonalNote_->setEditable(true);
    txtPersonalNote_->setBezeled(false);
    txtPersonalNote_->setBordered(false);
    txtPersonalNote_->setDrawsBackground(false);
    txtPersonalNote_->setFocusRingType(ns::FocusRingType::Exterior);
    txtPersonalNote_->setMaximumNumberOfLines(1);
    txtPersonalNote_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    txtPersonalNote_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    txtPersonalNote_->setAlignment(ns::TextAlignment::Left);
    txtPersonalNote_->setPlaceholderString(profileMenuText("Add a Personal Note"));
    txtPersonalNote_->setIdentifier("personalNote");
    txtPersonalNote_->setDelegate(this);
    txtPersonalNote_->setContainerView(viewPersonalNote_.get());
    // Losing the focus then counts as finishing, not just pressing Return. menuWillClose and the
    // Escape handling rely on this to save the note.
    txtPersonalNote_->setSendsActionOnEndEditing(true);
    ns::Weak<KLProfileMenuController> weak = std::static_pointer_cast<KLProfileMenuController>(shared_from_this());
    txtPersonalNote_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onPersonalNoteChangeDone(sender);
    });
    box->addSubview(txtPersonalNote_);
    viewPersonalNote_->addSubview(box);
    // Placed in the item's coordinates, not the box's: x 203 is 186 inside the box, 2 points right
    // of the text field's end at 32 + 152 = 184.
    btnRemovePersonalNote_ = ns::make<KLPersonalNoteRemoveButton>(ns::Rect(203, 17, 16, 16));
    // Systems before 10.10 have no stop-progress template of the right look.
    const bool modern = ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 10, 0});
    btnRemovePersonalNote_->setImage(modern ? ns::Image::named(ns::ImageNameStopProgressTemplate)
                                            : KXBundleHelper::getImageByName("close_button"));
    btnRemovePersonalNote_->setImagePosition(ns::CellImagePosition::ImageOnly);
    btnRemovePersonalNote_->setAccessibilityLabel(profileMenuText("clear personal note"));
    btnRemovePersonalNote_->setIdentifier("clearPersonalNote");
    // Gives the button its way back on the up arrow and, through the field, its way to the
    // enclosing menu.
    btnRemovePersonalNote_->setField(txtPersonalNote_.get());
    btnRemovePersonalNote_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onRemovePersonalNote(sender);
    });
    viewPersonalNote_->addSubview(btnRemovePersonalNote_);
    viewPersonalNote_->setParts(txtPersonalNote_.get(), btnRemovePersonalNote_.get());

    // Call queue.
    receiveCallQueueView_ = ns::make<KLProfileReceiveCallQueueView>(ns::Rect(0, 0, kItemWidth, 32));
    receiveCallQueueView_->setupUI();
    if (KLRoundSwitch* toggle = receiveCallQueueView_->receiveCallQueueSwitch()) {
        toggle->setIdentifier("receiveCallQueueSwitch");
        toggle->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onReceiveCallQueueSwitchClick(sender);
        });
    }
}

bool KLProfileMenuController::shown() const
{
    return profileMenu_ && profileMenu_->shown();
}

void KLProfileMenuController::close()
{
    if (profileMenu_)
        profileMenu_->close();
}

void KLProfileMenuController::popupAtPosition(ns::Point position, ns::View* view, int64_t anchorCorner)
{
    if (!profileMenu_)
        return;
    // Closing and showing the menu call back into this object as delegate, so it is kept alive for
    // the whole sequence.
    auto protect = ns::protect(this);
    // Closing an open menu ends a running note edit and so saves it. This has to happen before
    // updatedMenu writes the stored note into the field, or the typed text would be lost.
    if (profileMenu_->shown())
        profileMenu_->close();
    updatedMenu();
    profileMenu_->popupAtPosition(position, view, static_cast<int>(anchorCorner));
    // Runs after the menu is up because it takes its width from the header view, which the menu
    // may have resized to fit its items.
    layoutUserInfo();
}

ns::Ref<KLHMenuItem> KLProfileMenuController::actionItem(const std::string& titleKey, const std::string& action,
                                                         void (KLProfileMenuController::*method)(ns::Object*))
{
    auto item = ns::make<KLHMenuItem>(profileMenuText(titleKey), action);
    item->setTarget(this);
    // The controller owns the menu and the menu its items, so an item holding the controller
    // strongly would close a cycle.
    ns::Weak<KLProfileMenuController> weak = std::static_pointer_cast<KLProfileMenuController>(shared_from_this());
    item->setActionHandler([weak, method](ns::Object* sender) {
        if (auto self = weak.lock())
            ((*self).*method)(sender);
    });
    return item;
}

void KLProfileMenuController::updateUserInfo()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // Without a profile both fields become empty, so the name and address of an earlier popup do
    // not linger.
    const std::string name = profile ? profile->getUserName() : std::string();
    const std::string email = profile ? profile->getEmail() : std::string();
    txtUserInfoName_->setStringValue(name);
    txtUserEmail_->setStringValue(email);
    // Sizing to the text settles the heights that layoutUserInfo reads afterwards; the widths set
    // here are replaced there.
    txtUserInfoName_->sizeToFit();
    txtUserEmail_->sizeToFit();
    viewUserInfo_->setAccessibilityLabel(name);
}

void KLProfileMenuController::layoutUserInfo()
{
    // With a header 240 wide and a name 16 high, the name goes to y 6 with width 208 (240 - 2 *
    // 16), and the mail address to y 28 (6 + 16 + 6). The lower bound of 0 guards against a
    // negative width when the view is narrower than 32. updateUserInfo has to run first.
    const double width = viewUserInfo_->bounds().size.width;
    const double nameHeight = txtUserInfoName_->frame().size.height;
    txtUserInfoName_->setFrame(
        ns::Rect(kHeaderInset, kHeaderTop, std::max(0.0, width - 2 * kHeaderInset), nameHeight));
    txtUserEmail_->setFrame(ns::Rect(kHeaderInset, kHeaderTop + nameHeight + kHeaderGap,
                                     std::max(0.0, width - 2 * kHeaderInset), txtUserEmail_->frame().size.height));
}

void KLProfileMenuController::updatePersonalNote()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // A missing messenger and a missing status both count as an empty note, which hides the clear
    // button and makes the placeholder the text that assistive technology reads.
    const std::string note = messenger ? messenger->getMyStatusInfo().value_or(std::string()) : std::string();
    txtPersonalNote_->setStringValue(note);
    txtPersonalNote_->setToolTip(note);
    btnRemovePersonalNote_->setHidden(note.empty());
    viewPersonalNote_->setAccessibilityLabel(note.empty() ? txtPersonalNote_->placeholderString() : note);
}

std::string KLProfileMenuController::autoDNDPeriodText()
{
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    const std::optional<KLAutoNotifySettingItem> period = settings ? settings->getAutoNotifySettingTime() : std::nullopt;
    if (!period || !period->enableSetting)
        return {};
    // Turns hours of the 0 to 23 clock into the 12-hour form: 0 gives 12, 12 stays 12 and 13 gives
    // 1. A period from 22:00 to 7:30 reads "10:00 PM - 7:30 AM".
    auto clockHour = [](int64_t hour) { return hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour); };
    auto suffix = [](int64_t hour) { return hour < 12 ? "AM" : "PM"; };
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld %s - %lld:%02lld %s", (long long)clockHour(period->startHour),
                  (long long)period->startMinute, suffix(period->startHour), (long long)clockHour(period->endHour),
                  (long long)period->endMinute, suffix(period->endHour));
    return buffer;
}

std::string KLProfileMenuController::snoozeRemainingText(int64_t minutes)
{
    // The three branches avoid a zero part: 45 uses the minutes form, 120 the hours form with 2,
    // and 95 the mixed form with 1 and 35. Each format is looked up as a localized text first, so
    // a translation has to keep the same placeholders in the same order.
    if (minutes < 60)
        return ns::str::formatv(profileMenuText("%lldm"), minutes);
    if (minutes % 60 == 0)
        return ns::str::formatv(profileMenuText("%lldh"), minutes / 60);
    return ns::str::formatv(profileMenuText("%lldh %lldm"), minutes / 60, minutes % 60);
}

ns::Ref<KLHMenu> KLProfileMenuController::doNotDisturbSubmenu()
{
    auto submenu = ns::make<KLHMenu>(profileMenuText("LN_DND_NewIM"));
    std::vector<ns::Ref<ns::MenuItem>> items;
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // The item to turn it off is offered while a snooze or a scheduled period is running;
    // otherwise the submenu starts with the snooze lengths.
    if (settings && (settings->isInDNDRange() || settings->isInSnoozeRange())) {
        items.push_back(actionItem("LN_Turn_Off_19901", "onTurnOffDND:", &KLProfileMenuController::onTurnOffDND));
        items.push_back(KLHMenuItem::separatedItem());
    }
    struct Snooze {
        const char* key;
        int64_t minutes;
    };
    static constexpr Snooze kSnoozes[] = {
        {"LN_Snooze_Menu_20_Minutes_19901", 20}, {"LN_Snooze_Menu_1_Hour_19901", 60},
        {"LN_Snooze_Menu_2_Hours_19901", 120},   {"LN_Snooze_Menu_4_Hours_19901", 240},
        {"LN_Snooze_Menu_8_Hours_19901", 480},   {"LN_24_Hours_33477", 1440},
    };
    for (const Snooze& snooze : kSnoozes) {
        auto item = actionItem(snooze.key, "onChangeDNDTime:", &KLProfileMenuController::onChangeDNDTime);
        // The length in minutes travels in the tag, where onChangeDNDTime reads it back. One
        // action thus serves all six entries.
        item->setTag(snooze.minutes);
        items.push_back(item);
    }
    submenu->setMinimumWidth(180);
    items.push_back(KLHMenuItem::separatedItem());
    items.push_back(
        actionItem("LN_SetATimePeriod_NewIM", "onSettingAutoDNDTime:", &KLProfileMenuController::onSettingAutoDNDTime));
    submenu->setItems(items);
    // The submenu reports to the same delegate as the main menu, which is why the close callbacks
    // compare the menu they are given.
    submenu->setMenuDelegate(this);
    return submenu;
}

void KLProfileMenuController::updatedMenu()
{
    std::vector<ns::Ref<ns::MenuItem>> items;
    // Asked once, so that the note, the presence items and the layout item agree within one build
    // of the menu.
    const bool imEnabled = KLNewCommonAPI::IMEnable();

    // 1. Header.
    if (KXAppAdapterBase::getptAppAPI()) {
        updateUserInfo();
        auto header = ns::make<KLHMenuItem>();
        header->setView(viewUserInfo_);
        items.push_back(header);
    }
    // 2. Personal note.
    if (imEnabled) {
        updatePersonalNote();
        auto note = ns::make<KLHMenuItem>();
        note->setView(viewPersonalNote_);
        items.push_back(note);
    }
    // 3, 4, 5. Settings between separators.
    items.push_back(KLHMenuItem::separatedItem());
    auto settings = actionItem("Settings", "onShowPreference:", &KLProfileMenuController::onShowPreference);
    // The image may be shared with other users of the same name, so the template flag is set on a
    // copy. Without the image the item appears with its title alone.
    if (auto image = KXBundleHelper::getImageByName("NewUI_Setting")) {
        image = image->copy();
        image->setTemplate(true);
        settings->setImage(image);
    }
    items.push_back(settings);
    items.push_back(KLHMenuItem::separatedItem());
    // 6. Presence and do-not-disturb.
    if (imEnabled) {
        auto available = actionItem("Available", "onAvailable:", &KLProfileMenuController::onAvailable);
        available->setImage(KXBundleHelper::getImageByName("NewUI_Active"));
        items.push_back(available);
        auto away = actionItem("Away", "onAway:", &KLProfileMenuController::onAway);
        away->setImage(KXBundleHelper::getImageByName("NewUI_Away"));
        away->setAlternateImage(KXBundleHelper::getImageByName("NewUI_Chats_Presence_Away_Light_Selected"));
        items.push_back(away);
        auto dnd = ns::make<KLHMenuItem>(profileMenuText("LN_DND_NewIM"));
        dnd->setImage(KXBundleHelper::getImageByName("NewUI_DND"));
        dnd->setInformativeText(autoDNDPeriodText());
        KLNotificationSettingHelper* helper = KLNotificationSettingHelper::sharedHelper();
        // The remaining time belongs to a snooze. A scheduled period is shown by the informative
        // text above, whether or not it is running at the moment.
        if (helper && helper->isInSnoozeRange())
            dnd->setRightText(snoozeRemainingText(helper->getNotDisturbSettingRemainingDuration()));
        dnd->setSubmenu(doNotDisturbSubmenu());
        items.push_back(dnd);
        items.push_back(KLHMenuItem::separatedItem());
    }
    // 7. Call queue.
    KLSIPCallHelper* sip = profileSipHelper();
    if (sip && sip->isInCallQueue() && sip->isCloudPBXActive()) {
        KLRoundSwitch* toggle = receiveCallQueueView_->receiveCallQueueSwitch();
        // The position is read afresh for each popup, and the switch is disabled while the phone
        // service has no connection, since a click could not be carried out then.
        toggle->setOn(sip->isReceiveCallQueueCalls());
        toggle->setEnabled(sip->isSipNetworkConnected());
        auto queue = ns::make<KLHMenuItem>();
        queue->setView(receiveCallQueueView_);
        items.push_back(queue);
        items.push_back(KLHMenuItem::separatedItem());
    }
    // 8. Profile (its action comes with the edition's last step).
    items.push_back(ns::make<KLHMenuItem>(profileMenuText(hasAvatar_ ? "My Profile" : "LN_ChangeMyPicture_73564")));
    // 9. Help, updates, about.
    items.push_back(actionItem("LN_Help_NewIM", "onHelp:", &KLProfileMenuController::onHelp));
    items.push_back(actionItem("LN_CheckForUpdates_NewIM", "onCheckUpdates:", &KLProfileMenuController::onCheckUpdates));
    items.push_back(actionItem("About Kelo", "onAbout:", &KLProfileMenuController::onAbout));
    // 10. Layout of the main window.
    KLMasterWindow* master = profileMasterWindow();
    // Left out in full screen. Without a main window the item still appears with the portrait
    // title, and onToggleWindowCompress then does nothing.
    if (imEnabled && !(master && master->isFullScreen())) {
        const bool compact = master && master->isCompressed();
        const std::string key = compact ? "LN_Home_SwitchToLandscape_NewIM" : "LN_Home_SwitchToPortrait_NewIM";
        auto layout = actionItem(key, "onToggleWindowCompress:", &KLProfileMenuController::onToggleWindowCompress);
        // The shortcut is shown at the right of the item when one is set and valid; otherwise that
        // place stays empty.
        const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(kKLHotkeySwitchPortraitView, true);
        if (!combo.isNullCombo() && !combo.isInvalid())
            layout->setRightText(combo.characterSymbol());
        // Uses the title in the current language, so a longer translation widens the menu. A title
        // 150.2 wide is rounded up to 151 and gives a minimum of 215. When this item is left out,
        // the minimum from an earlier build stays in force.
        profileMenu_->setMinimumWidth(
            std::ceil(ns::Font::systemFont(13)->sizeOfString(layout->title()).width) + 64);
        items.push_back(layout);
    }
    // 11. Terms of service.
    addTermsOfServiceItemOEX(items);
    // 12. Account.
    items.push_back(KLHMenuItem::separatedItem());
    items.push_back(actionItem("Switch Account", "onSwitchAccount:", &KLProfileMenuController::onSwitchAccount));
    items.push_back(actionItem("LN_SignOut_NewIM", "onLogout:", &KLProfileMenuController::onLogout));

    // Needs the complete list, because it searches for the profile item by title and gives it its
    // action.
    updatedMenuOEX(items);
    profileMenu_->setItems(items);
    // The note field needs the menu to move the selection when the arrow keys or Escape leave the
    // field.
    txtPersonalNote_->setEnclosingMenu(profileMenu_.get());
}

void KLProfileMenuController::addTermsOfServiceItemOEX(std::vector<ns::Ref<ns::MenuItem>>& items)
{
    items.push_back(actionItem("Terms of Service", "onShowTerms:", &KLProfileMenuController::onShowTerms));
}

void KLProfileMenuController::updatedMenuOEX(std::vector<ns::Ref<ns::MenuItem>>& items)
{
    // The item is recognised by its localized title, looked up with the same two keys that
    // updatedMenu chooses between. A new key there has to be added here too, or the item stays
    // without an action. The search ends at the first match.
    const std::string profile = profileMenuText("My Profile");
    const std::string picture = profileMenuText("LN_ChangeMyPicture_73564");
    for (const auto& item : items) {
        if (item->title() != profile && item->title() != picture)
            continue;
        item->setAction("onViewMyProfileButtonClicked:");
        item->setTarget(this);
        ns::Weak<KLProfileMenuController> weak = std::static_pointer_cast<KLProfileMenuController>(shared_from_this());
        item->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onViewMyProfileButtonClicked(sender);
        });
        return;
    }
}

// --- Menu delegate ----------------------------------------------------------------------------------

void KLProfileMenuController::menuWillClose(KLHMenu* menu)
{
    // A closing do-not-disturb submenu also arrives here and must not end an edit in the main
    // menu.
    if (menu != profileMenu_.get())
        return;
    // Ending the edit makes the field send its action, which saves the note.
    if (ns::Window* window = txtPersonalNote_->window())
        if (txtPersonalNote_->isBeingEdited())
            window->makeFirstResponder(nullptr);
}

void KLProfileMenuController::menuDidClosed(KLHMenu* menu)
{
    if (menu != profileMenu_.get())
        return;
    auto protect = ns::protect(this);
    // The next popup builds new items, so the old ones are let go. The custom views survive
    // because the controller holds its own references to them.
    profileMenu_->setItems({});
}

void KLProfileMenuController::menuClickedItem(KLHMenu*, ns::MenuItem*)
{
}

// --- Presence and do-not-disturb -----------------------------------------------------------------------

void KLProfileMenuController::onAvailable(ns::Object*)
{
    // The choice is announced and not applied here: observers of the notification get the status
    // and an empty custom message. onAway works the same way with its own status value.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIMUserStatusChanged, nullptr,
        ns::Dict{{kIMUserStatusKey, ns::Value(kPresenceAvailable)}, {kIMUserCustomMessageKey, ns::Value("")}});
}

void KLProfileMenuController::onAway(ns::Object*)
{
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIMUserStatusChanged, nullptr,
        ns::Dict{{kIMUserStatusKey, ns::Value(kPresenceAway)}, {kIMUserCustomMessageKey, ns::Value("")}});
}

void KLProfileMenuController::onTurnOffDND(ns::Object*)
{
    if (KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper())
        settings->turnOffSnoozeOrSchedule();
}

void KLProfileMenuController::onChangeDNDTime(ns::Object* sender)
{
    auto* item = dynamic_cast<ns::MenuItem*>(sender);
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // The length is in the sender's tag, so a sender that is not a menu item carries nothing to
    // use and is ignored.
    if (!item || !settings)
        return;
    settings->settingDoNotDisturbTime(item->tag());
    // Sent after the helper has the new length, so an observer that asks the helper finds the
    // change made. The one-hour entry, for example, arrives with a duration of 60.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kSettingDndStatusNotification, nullptr,
        ns::Dict{{kDndSwitchKey, ns::Value(true)}, {kDndDurationKey, ns::Value(item->tag())}});
}

void KLProfileMenuController::onSettingAutoDNDTime(ns::Object*)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr)
        settings->showSettingWithIdentifier(KLPTUIApi::kKLSettingItemIdentifierNotification);
}

// --- Personal note -----------------------------------------------------------------------------------

std::string KLProfileMenuController::cutAtCharacterBoundary(const std::string& text, size_t limit)
{
    // The limit counts UTF-16 units, in which one visible character can take several. Text within
    // the limit is returned unchanged.
    const std::u16string units = ns::str::toUtf16(text);
    if (units.size() <= limit)
        return text;
    size_t cut = 0;
    for (;;) {
        // Steps from one character end to the next and keeps the last one that fits. With a limit
        // of 5, "abcd" followed by a two-unit emoji ends at 1, 2, 3, 4 and 6; 6 is too far, so
        // "abcd" remains and the emoji is not split.
        const size_t next = ns::text_boundary::nextCharacter(units, cut);
        // The first test ends the loop if the search makes no progress. If the very first
        // character is already longer than the limit, the result is empty.
        if (next <= cut || next > limit)
            break;
        cut = next;
    }
    return ns::str::fromUtf16(std::u16string_view(units).substr(0, cut));
}

void KLProfileMenuController::controlTextDidChange(const ns::Notification& notification)
{
    if (notification.object() != txtPersonalNote_.get())
        return;
    // The clear button is out of the way while the user types; onPersonalNoteChangeDone brings it
    // back if text is left when the edit ends.
    btnRemovePersonalNote_->setHidden(true);
    const std::string text = txtPersonalNote_->stringValue();
    // The field is rewritten when the text is too long and otherwise left alone, so normal typing
    // is not disturbed by setting the value.
    if (ns::str::utf16Length(text) > kPersonalNoteMaxLength)
        txtPersonalNote_->setStringValue(cutAtCharacterBoundary(text, kPersonalNoteMaxLength));
}

void KLProfileMenuController::onPersonalNoteChangeDone(ns::Object* sender)
{
    if (sender != txtPersonalNote_.get())
        return;
    const std::string typed = txtPersonalNote_->stringValue();
    // Decided by what the field shows, before trimming, and before the early returns below, so the
    // button is right even when nothing is sent.
    btnRemovePersonalNote_->setHidden(typed.empty());
    const std::string note = trimSpacesAndLineBreaks(typed);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    // The action runs at the end of each edit, including one in which nothing was typed. This
    // comparison keeps such an edit from sending a request. A missing status counts as an empty
    // note.
    if (note == messenger->getMyStatusInfo().value_or(std::string()))
        return;
    std::string requestId;
    // The tooltip follows once the messenger has accepted the request; after a failure it keeps
    // showing the earlier note.
    if (messenger->setUserSignature(note, &requestId))
        txtPersonalNote_->setToolTip(txtPersonalNote_->stringValue());
}

void KLProfileMenuController::onRemovePersonalNote(ns::Object*)
{
    // Clearing the note means setting an empty signature. The request id has to be supplied for
    // the call but is not used afterwards.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::string requestId;
    if (messenger && messenger->setUserSignature(std::string(), &requestId))
        btnRemovePersonalNote_->setHidden(true);
    txtPersonalNote_->setStringValue({});
    txtPersonalNote_->setToolTip({});
}

// --- Call queue ---------------------------------------------------------------------------------------

void KLProfileMenuController::onReceiveCallQueueSwitchClick(ns::Object*)
{
    KLRoundSwitch* toggle = receiveCallQueueView_->receiveCallQueueSwitch();
    if (!toggle)
        return;
    // The click has already flipped the switch, so this is the wanted position and not the
    // previous one.
    const bool on = toggle->isOn();
    KLSpeecher::speakString(profileMenuText(on ? "On" : "Off") + ", " + receiveCallQueueView_->receiveCallQueueLabel()->stringValue() +
                            ", " + profileMenuText("LN_Toggle_Button_86883"));
    KLSIPCallHelper* sip = profileSipHelper();
    // The new position stands if the phone service is connected and does not refuse it. The
    // connection is tested first, so no request is made without one.
    if (sip && sip->isSipNetworkConnected() &&
        sip->updateReceiveCallQueueCallsState(on, false) != kCallQueueRefused)
        return;
    // Reached without a helper, without a connection or after a refusal: the switch goes back to
    // where it was before the click.
    toggle->setOn(!on);
}

void KLProfileMenuController::onSipFeatureOptionsChange(const ns::Notification& notification)
{
    // The service reports a change that has already happened, so the switch is adjusted without
    // sending a request. If several options concern the queue, the last one decides.
    KLRoundSwitch* toggle = receiveCallQueueView_->receiveCallQueueSwitch();
    for (bool wanted : callQueuePositions(notification))
        if (toggle->isOn() != wanted)
            toggle->setOn(wanted);
}

void KLProfileMenuController::onSipUpdateFeatureOptionsFinish(const ns::Notification& notification)
{
    KLRoundSwitch* toggle = receiveCallQueueView_->receiveCallQueueSwitch();
    KLSIPCallHelper* sip = profileSipHelper();
    // An option that agrees with the switch needs nothing. On a difference the switch's position
    // is sent again, so the position on screen takes precedence over the reported one.
    for (bool wanted : callQueuePositions(notification)) {
        if (toggle->isOn() == wanted)
            continue;
        // With no way to send the request, the reported position is taken over and the remaining
        // options are not looked at.
        if (!sip || !sip->isSipNetworkConnected()) {
            toggle->setOn(wanted);
            return;
        }
        // A refusal gives way to the report. The switch differed from the wanted position, so
        // flipping it yields exactly that: on with false reported becomes off.
        if (sip->updateReceiveCallQueueCallsState(toggle->isOn(), false) == kCallQueueRefused)
            toggle->setOn(!toggle->isOn());
    }
}

// --- Other actions ---------------------------------------------------------------------------------------

void KLProfileMenuController::onShowPreference(ns::Object*)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // An empty identifier asks for the settings without naming a page, unlike
    // onSettingAutoDNDTime, which names the notification page.
    if (KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr)
        settings->showSettingWithIdentifier({});
}

void KLProfileMenuController::onViewMyProfileButtonClicked(ns::Object*)
{
    // The core makes the profile address; it is opened only when it is an
    // https page of the service's own hosts.
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (app && app->generateProfileURL())
        kl_web_page_guard::openServicePage(app->getBrontelProfileURL());
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Open_Browser);
}

void KLProfileMenuController::onHelp(ns::Object*)
{
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->navWebWithDefaultBrowser(kHelpPageKind, "");
}

void KLProfileMenuController::onCheckUpdates(ns::Object*)
{
    if (KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance())
        updates->checkUpdate();
}

void KLProfileMenuController::onAbout(ns::Object*)
{
    KLPTUIApi::showAboutDialog();
}

void KLProfileMenuController::onToggleWindowCompress(ns::Object* sender)
{
    if (KLMasterWindow* master = profileMasterWindow())
        master->toggleCompress(sender);
}

std::string KLProfileMenuController::termsOfServiceURL()
{
    const std::string host = kl_web_page_guard::serviceHost();
    // Without a host the result is empty instead of an address made of a scheme and a path;
    // onShowTerms passes it on without a check of its own.
    if (host.empty())
        return {};
    return "https://" + host + kProfileTermsOfServicePath;
}

void KLProfileMenuController::onShowTerms(ns::Object*)
{
    kl_web_page_guard::openServicePage(termsOfServiceURL());
}

void KLProfileMenuController::onSwitchAccount(ns::Object*)
{
    // Switching accounts and signing out send the same notification; the value true marks the
    // switch, and onLogout sends false.
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(true));
}

void KLProfileMenuController::onLogout(ns::Object*)
{
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
}
