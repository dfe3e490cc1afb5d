// KXChatInMeetingWindowCtrl at meeting ready: roles, the "To:" row and the
// input's frames, the controls made in code and their menus.
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInMeetingWindow.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLChatButton.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLSearchTextField.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/OutlineView.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <array>

namespace kx_chat_ready {

// The width is picked once in buildReadyControls from the meeting kind and shared by the receiver
// popup and the more menu.
constexpr double kWebinarMenuWidth = 240;
constexpr double kMeetingMenuWidth = 225;
constexpr double kPopupHeight = 277;
constexpr double kMenuRowHeight = 22;
constexpr double kSeparatorRowHeight = 9;
// The file types double as positions in the title and image tables below and as menu item tags.
// Types 2 and 3, OneDrive and Google Drive, lie between Dropbox and Box and are reached by the
// loop that builds the file menu.
constexpr int kFileTypeComputer = 0;
constexpr int kFileTypeDropbox = 1;
constexpr int kFileTypeBox = 4;
// The more menu's button style numbers of the framework.
constexpr int kButtonStyleBordered = 1;
constexpr int kButtonStyleFilled = 2;
constexpr int kIconTypeDropArrow = 1;
// The attendee chat privileges of the core.
constexpr uint8_t kPrivilegeEveryone = 1;
// These values are compared directly with getAttendeeChatPriviledge in resetMenu, so they have to
// match what the core reports.
constexpr uint8_t kPrivilegeAllPanelists = 2;
constexpr uint8_t kPrivilegeHostOnly = 3;
constexpr uint8_t kPrivilegeNoOne = 4;
constexpr uint8_t kPrivilegeHostAndPublic = 5;

// Strips a text field of editing, selection, border and background so that it draws as bare text
// on the pane.
ns::Ref<ns::TextField> plainLabel(ns::Rect frame)
{
    auto label = ns::make<ns::TextField>(frame);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    return label;
}

// An unknown type gives an empty title, which menuItemWithFileIntegrationType takes as a sign to
// make no item. The table has to keep the order of the one in fileSourceImage.
std::string fileSourceTitle(int type)
{
    static constexpr std::array<const char*, 5> kTitles = {"LN_YourComputer_68763", "LN_Dropbox_68763",
                                                           "LN_MicrosoftOneDrive_68763", "LN_GoogleDrive_68763",
                                                           "LN_Box_68763"};
    return type >= 0 && type < int(kTitles.size()) ? KXBundleHelper::localizedString(kTitles[size_t(type)])
                                                    : std::string();
}

std::string fileSourceImage(int type, bool selected)
{
    static constexpr std::array<const char*, 5> kImages = {"NewIM_LocalComputer", "NewUI_Dropbox", "NewUI_OneDrive",
                                                           "NewUI_GoogleDrive", "NewUI_Box"};
    if (type < 0 || type >= int(kImages.size()))
        return std::string();
    // Type 1 gives NewUI_Dropbox_Default for the normal row and NewUI_Dropbox_Selected for the
    // highlighted one.
    return std::string(kImages[size_t(type)]) + (selected ? "_Selected" : "_Default");
}

} // namespace kx_chat_ready

// Sets the controller up once the meeting is ready. The order matters: the roles come first
// because the controls and menus are built by them, and adjustWindowInfo comes last because it
// places those controls and applies the chat privilege.
void KXChatInMeetingWindowCtrl::onConfReady()
{
    auto protect = ns::protect(this);
    // 1. The window is loaded at creation; nothing to do without it.
    if (!window_ || !inputBackView_)
        return;
    // 2. Roles and settings from the core.
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Both flags are cleared because the code below only ever sets them to true.
    isPanelist_ = false;
    isAttendee_ = false;
    isWebinar_ = helper->isWebinar();
    isHost_ = helper->amIHost();
    isEnableFileTransfer_ = helper->isFileTransferEnabled();
    textView_->setEnableCopy(helper->isChatCopyEnabled());
    // 3. The "To:" row and the input.
    const ns::Rect pane = inputBackView_->frame();
    // The old frame is read first because its x gives the new width: a save button at x 300 and a
    // label at 20 make it 280. In a pane 120 high the row lands at y 89.
    ns::Rect to = sendToInfo_->frame();
    sendToInfo_->setFrame(ns::Rect(18, pane.size.height - 31, saveButton_->frame().origin.x - to.origin.x, 14));
    if (ns::ScrollView* inputScroll = inputTextView_->enclosingScrollView())
        inputScroll->setFrame(ns::Rect(2, 2, pane.size.width - 4, 36));
    // 4. Roles: a co-host counts as host.
    if (!isHost_)
        isHost_ = helper->amICoHost();
    // View-only is asked only of someone who is neither host nor co-host, and a panelist is
    // whoever remains in a webinar. The order keeps the three roles from overlapping.
    if (!isHost_)
        isAttendee_ = helper->isViewOnly();
    if (!isHost_ && !isAttendee_ && isWebinar_)
        isPanelist_ = true;
    if (isWebinar_)
        selectedReceiverId_ = 1;
    // 5.
    sendButton_->setHidden(true);
    // Hidden but still needed: its position gave the width of the "To:" row above.
    saveButton_->setHidden(true);
    // 6. The controls made in code, once.
    buildReadyControls();
    // 7. Private chat and the header words, through the meeting core.
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi()) {
        // isPrivateOff_ makes resetMenu leave out the host's Everyone choice. Without a context
        // the flag keeps its value.
        IRnxConfContext* context = api->GetConfContext();
        if (context && context->IsPrivateChatOff() != 0)
            isPrivateOff_ = true;
        api->SetChatHeaderWords(KXBundleHelper::localizedString(" (Privately)"), KXBundleHelper::localizedString("From"),
                                KXBundleHelper::localizedString("to"), KXBundleHelper::localizedString("All panelists"),
                                KXBundleHelper::localizedString(", All Panelists"));
    }
    // 8.
    adjustWindowInfo();
}

// Makes each control only while its member is still null, so a second call leaves the existing
// ones alone, including widths and rows chosen by the meeting kind. The order counts in two
// places: the search field and its line go into the receiver popup, and the menu items take their
// width from moreMenu_.
void KXChatInMeetingWindowCtrl::buildReadyControls()
{
    using namespace kx_chat_ready;
    namespace mask = ns::AutoresizingMask;
    const double width = isWebinar_ ? kWebinarMenuWidth : kMeetingMenuWidth;
    const ns::Rect pane = inputBackView_->frame();
    const ns::Rect to = sendToInfo_->frame();
    ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
    // Wraps a method without parameters as a button handler and drops the sender. The weak
    // reference matters because the controller holds the buttons: a strong one in their handlers
    // would keep both alive forever.
    auto call = [weak](void (KXChatInMeetingWindowCtrl::*method)()) {
        return [weak, method](ns::Object*) {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };

    if (!sendtoUserSelectButton_) {
        // The x of 0 is provisional; adjustWindowInfo moves the button to the end of the fitted
        // "To:" label.
        auto button = ns::make<KLBOLeftIconButton>(ns::Rect(0, to.origin.y - 2, 100, 18));
        button->setFont(ns::Font::systemFont(12));
        button->setTitleColor(ns::Color::white());
        button->setIconType(kIconTypeDropArrow);
        button->setFlippedToRight(true);
        button->setTitleRightMargin(10);
        button->setIconLeftMargin(4);
        button->setIconRightMargin(8);
        button->setIconColor(ns::Color::white());
        auto blue = ns::Color::fromHexString("0E71EB");
        button->setBackgroundColor(blue);
        button->setNormalBackgroundColor(blue);
        button->setPressBackgoundColor(ns::Color::deviceRGB(60 / 255.0, 108 / 255.0, 168 / 255.0));
        button->setStateBorderColors(blue, blue, blue, blue);
        button->setButtonStyle(kButtonStyleFilled);
        button->setDownState(true);
        button->setDropDown(true);
        button->setActionHandler(call(&KXChatInMeetingWindowCtrl::sendtoUserSelectButtonClicked));
        // The flexible margins on the right and below keep the button at its distance from the
        // pane's left and top edges as the pane is resized.
        button->setAutoresizingMask(mask::MaxXMargin | mask::MinYMargin);
        inputBackView_->addSubview(button);
        sendtoUserSelectButton_ = button;
    }
    if (!sendtoRightLabel_) {
        auto label = plainLabel(ns::Rect(0, to.origin.y, 5, 14));
        label->setAutoresizingMask(mask::MaxXMargin | mask::MinYMargin);
        inputBackView_->addSubview(label);
        sendtoRightLabel_ = label;
    }
    if (!disabledByHostLabel_) {
        // Centred with 30 points free on each side: a pane 370 wide gives a label of 310. It
        // starts hidden.
        auto label = plainLabel(ns::Rect(30, 30, pane.size.width - 60, 16));
        label->setAlignment(ns::TextAlignment::Center);
        label->setTextColor(ns::Color::srgb(115 / 255.0, 115 / 255.0, 135 / 255.0));
        label->setStringValue(KXBundleHelper::localizedString("LN_Chat_Disabled_By_Host_65890"));
        label->setHidden(true);
        // Kept 30 points above the pane's foot: a pane that gives up height
        // (down to 80) would otherwise push the notice out of sight.
        label->setAutoresizingMask(mask::WidthSizable | mask::MaxYMargin);
        inputBackView_->addSubview(label);
        disabledByHostLabel_ = label;
    }
    if (!userlistPopupDlg_) {
        auto popup = ns::make<KLUILibPopupDlg>(ns::Rect(0, 0, width, kPopupHeight));
        popup->init();
        popup->setLevel(KLUtil::getFloatingWindowLevel());
        // The list covers y 4 to 273 of the popup's 277 points, which leaves 4 free at the top and
        // at the bottom.
        auto listScroll = ns::make<ns::ScrollView>(ns::Rect(0, 4, width, 269));
        listScroll->setHasVerticalScroller(true);
        listScroll->setDocumentView(listOutlineView_);
        // The rows take the width left by the scroller, so no name runs under it.
        listOutlineView_->setAutoresizingMask(mask::WidthSizable);
        ns::Rect rows = listOutlineView_->frame();
        rows.size.width = listScroll->contentSize().width;
        listOutlineView_->setFrame(rows);
        for (const auto& column : listOutlineView_->tableColumns())
            column->setWidth(rows.size.width);
        listOutlineView_->setIntercellSpacing(ns::Size(0, 0));
        popup->backgroundView()->addSubviewBelowBorder(listScroll);
        userlistPopupDlg_ = popup;
    }
    if (!searchField_) {
        // In a webinar popup 240 wide the field is 204 wide and ends at 227, 13 points short of
        // the edge. It shares the top of the popup with the list, so it starts hidden, as does the
        // line below it.
        auto search = ns::make<KLSearchTextField>(ns::Rect(23, 253, width - 36, 18));
        search->setFont(ns::Font::systemFont(13));
        search->setTextColor(ns::Color::fromHexString("444444"));
        const std::string placeholder = KXBundleHelper::localizedString("Send chat to...");
        search->setPlaceholderString(placeholder);
        search->setPlaceholderAttributedString(ns::AttributedString::create(
            placeholder, {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                          {ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromHexString("AAAAAA"))}}));
        search->setAutoresizingMask(mask::WidthSizable | mask::MinYMargin);
        // Written out instead of using the call helper, because onSearch takes the sender.
        search->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onSearch(sender);
        });
        search->setHidden(true);
        userlistPopupDlg_->backgroundView()->addSubviewBelowBorder(search);
        searchField_ = search;
    }
    if (!searchSeparatorLine_) {
        auto line = ns::make<KLLine>(ns::Rect(0, 247, width, 1));
        line->setLineColor(ns::Color::fromHexString("dddddd"));
        line->setAutoresizingMask(mask::WidthSizable | mask::MinYMargin);
        line->setHidden(true);
        userlistPopupDlg_->backgroundView()->addSubviewBelowBorder(line);
        searchSeparatorLine_ = line;
    }
    if (!fileButton_) {
        auto button = ns::make<KLButton>(ns::Rect(0, to.origin.y - 4, 53, 24));
        button->setFont(ns::Font::systemFont(12));
        button->setTitle(KXBundleHelper::localizedString("File"));
        button->setTitleColor(ns::Color::fromHexString("232333"));
        button->setButtonStyle(kButtonStyleBordered);
        button->setBorder(ns::Color::fromHexString("EDEDF4"), 1);
        button->setCornerRadius(6);
        button->setTitleMargins(8, 8);
        button->setDropDown(true);
        button->setImagePosition(ns::CellImagePosition::ImageLeft);
        button->setHoverBackgroundColor(ns::Color::fromHexString("F7F7FA"));
        button->setPressBackgoundColor(ns::Color::deviceRGB(203 / 255.0, 203 / 255.0, 209 / 255.0));
        button->setImage(kl_string::resourceImage("NewUI_Chats_button_File_hover"));
        button->setHoverImage(kl_string::resourceImage("NewUI_Chats_button_File_hover"));
        button->setAlternateImage(kl_string::resourceImage("NewUI_Chats_button_File_highlight"));
        button->setAccessibilityRoleDescription(KXBundleHelper::localizedString("LN_Accessibility_Menu_Item_58425"));
        button->setAccessibilityLabel(
            KXBundleHelper::localizedString("LN_Accessibility_Meeting_Chat_File_Options_82321"));
        button->setActionHandler(call(&KXChatInMeetingWindowCtrl::fileButtonClicked));
        button->setAutoresizingMask(mask::MinXMargin | mask::MinYMargin);
        inputBackView_->addSubview(button);
        // The width can be fitted only after the title, font, margins and image are set, since
        // they all count towards it.
        button->widthToFit();
        const double fitted = button->frame().size.width;
        // The right edge is fixed at 46 points from the pane's edge whatever the translated title
        // needs. In a pane 370 wide the file button ends at 324, and the more button, 24 wide with
        // 14 points to its right, starts at 332, so 8 points lie between them.
        button->setFrame(ns::Rect(pane.size.width - 46 - fitted, to.origin.y, fitted, 24));
        button->setHidden(!canSendFile());
        fileButton_ = button;
    }
    if (!fileMenu_) {
        auto menu = ns::make<KLHMenu>();
        menu->setAutoCloseWhenMouseExist(false);
        menu->setCostMouseEventWhenClose(false);
        std::vector<ns::Ref<ns::MenuItem>> items;
        IRnxConfContext* context = KXConfHelper::sharedConfHelper()->getConfContext();
        using Check = int (IRnxConfContext::*)(int32_t);
        // The checks stand in the order of the file types 1 to 4, so a type's check is found at
        // type minus 1: Google Drive, type 3, uses the entry at index 2. Adding a service means
        // extending this list and both tables in step.
        static constexpr std::array<Check, 4> kClouds = {
            &IRnxConfContext::IsChatDropboxEnabled, &IRnxConfContext::IsChatOneDriveEnabled,
            &IRnxConfContext::IsChatGoogleDriveEnabled, &IRnxConfContext::IsChatBoxEnabled};
        // Without a context the loop does not run and the menu offers the computer alone, which
        // makes fileButtonClicked skip the menu.
        for (int type = kFileTypeDropbox; context && type <= kFileTypeBox; ++type) {
            if ((context->*kClouds[size_t(type - kFileTypeDropbox)])(1) == 0)
                continue;
            if (auto item = menuItemWithFileIntegrationType(type, {}))
                items.push_back(item);
        }
        // Appended after the cloud services, so it is the last row, and it depends on no setting.
        if (auto item = menuItemWithFileIntegrationType(kFileTypeComputer, {}))
            items.push_back(item);
        menu->setItems(items);
        fileMenu_ = menu;
    }
    if (!moreButton_) {
        auto button = ns::make<KLButton>(ns::Rect(0, to.origin.y - 4, 24, 24));
        button->setFont(ns::Font::systemFont(12));
        button->setBorder(ns::Color::fromHexString("EDEDF4"), 1);
        button->setButtonStyle(kButtonStyleBordered);
        button->setCornerRadius(6);
        button->setDropDown(true);
        // A missing image leaves the button without an icon; its action and accessibility label
        // still work.
        if (ns::Ref<ns::Image> more = KXConfImageHelper::getConfImage("NewUI_Search_more"))
            button->setImage(more->tinted(ns::Color::fromRGB255(87, 87, 107)));
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        button->setHoverBackgroundColor(ns::Color::fromHexString("F7F7FA"));
        button->setPressBackgoundColor(ns::Color::deviceRGB(203 / 255.0, 203 / 255.0, 209 / 255.0));
        button->setAccessibilityRoleDescription(KXBundleHelper::localizedString("LN_Accessibility_Menu_Item_58425"));
        button->setAccessibilityLabel(KXBundleHelper::localizedString("LN_Accessibility_More_Chat_Options_58425"));
        button->setActionHandler(call(&KXChatInMeetingWindowCtrl::moreButtonClicked));
        button->setAutoresizingMask(mask::MinXMargin | mask::MinYMargin);
        const ns::Size size = button->frame().size;
        button->setFrame(ns::Rect(pane.size.width - size.width - 14, to.origin.y, size.width, size.height));
        inputBackView_->addSubview(button);
        moreButton_ = button;
    }
    if (!moreMenu_) {
        // The menu has to exist before its items, because makeMoreMenuItem reads the row width
        // from it.
        moreMenu_ = ns::make<KLCustomMenu>(width);
        saveMenuItem_ = makeMoreMenuItem("Save Chat", 0, 0, &KXChatInMeetingWindowCtrl::saveFile);
        // Starts disabled. resetMenu decides only whether the row is listed, not whether it can be
        // clicked.
        saveMenuItem_->setEnabled(false);
        // A heading for the choices below it: with no action given it gets no handler.
        allowAttendeeChatTo_ = makeMoreMenuItem(
            isWebinar_ ? "Allow attendees to chat with:" : "LN_Allow_Participants_Chat_With_65890", 0, 0, nullptr);
        send2NoneMenuItem_ = makeMoreMenuItem("No one", 10, 8, &KXChatInMeetingWindowCtrl::sendtoNoneChecked);
        // The items of the other meeting kind stay null. markPrivilegeItem and resetMenu both skip
        // null items, so neither needs to know which were built.
        if (isWebinar_) {
            send2PanelistsMenuItem_ =
                makeMoreMenuItem("All panelists", 10, 8, &KXChatInMeetingWindowCtrl::sendtoPanelistsChecked);
        } else {
            send2HostOnlyMenuItem_ =
                makeMoreMenuItem("Host only", 10, 8, &KXChatInMeetingWindowCtrl::sendtoHostOnlyChecked);
            send2HostAndPublicMenuItem_ = makeMoreMenuItem("LN_Chat_Host_Public_65890", 10, 8,
                                                           &KXChatInMeetingWindowCtrl::sendtoHostAndPublicChecked);
        }
        send2EveryoneMenuItem_ =
            makeMoreMenuItem(isWebinar_ ? "All panelists and attendees" : "LN_Chat_Everyone_Publicly_Privately_80037",
                             10, 8, &KXChatInMeetingWindowCtrl::sendtoEveryoneChecked);
        dockToVideoWindowMenuItem_ = makeMoreMenuItem("Merge to meeting window", 0, 0, nullptr);
        // docktoVideoWindow takes no sender and so does not fit makeMoreMenuItem's action
        // parameter; the handler is set afterwards through the call helper.
        dockToVideoWindowMenuItem_->setActionHandler(call(&KXChatInMeetingWindowCtrl::docktoVideoWindow));
        // This separator is kept for the merge row. The one above the host's choices is made anew
        // in resetMenu, since both can be in the menu at the same time.
        auto separator = ns::make<KLCustomMenuButton>(ns::Rect(0, 0, width, kSeparatorRowHeight));
        separator->setIsSeparatorItem(true);
        separator->setBackgroundColor(ns::Color::fromHexString("F0F0F0"));
        separatorMenuItem_ = separator;
    }
}

ns::Ref<KLCustomMenuButton> KXChatInMeetingWindowCtrl::makeMoreMenuItem(
    const std::string& title, int iconType, double iconRightMargin,
    void (KXChatInMeetingWindowCtrl::*action)(ns::Object*))
{
    // Falls back to the ordinary meeting's width if an item is made before the menu.
    const double width = moreMenu_ ? moreMenu_->width() : kx_chat_ready::kMeetingMenuWidth;
    auto item = ns::make<KLCustomMenuButton>(ns::Rect(0, 0, width, kx_chat_ready::kMenuRowHeight));
    item->setFont(ns::Font::systemFont(12));
    item->setTitle(KXBundleHelper::localizedString(title));
    item->setTitleColor(ns::Color::fromHexString("222222"));
    item->setSelectedColor(ns::Color::srgb(0.92, 0.97, 1.0, 1.0));
    item->setIconLeftMargin(12);
    item->setTitleRightMargin(20);
    item->setIconType(iconType);
    item->setIconRightMargin(iconRightMargin);
    if (iconType != KLCustomMenuButton::kIconTypeNone)
        item->setIconColor(ns::Color::fromHexString("222222"));
    item->setTarget(this);
    // A null action leaves the item without a handler, either as a heading or for the caller to
    // set one. The weak reference keeps the item, which the controller holds, from holding the
    // controller in turn.
    if (action) {
        ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
        item->setActionHandler([weak, action](ns::Object* sender) {
            if (auto self = weak.lock())
                ((*self).*action)(sender);
        });
    }
    return item;
}

// Makes one row of the file menu, or returns null when the type has no title or its image cannot
// be loaded; buildReadyControls leaves such a row out.
ns::Ref<KLHMenuItem> KXChatInMeetingWindowCtrl::menuItemWithFileIntegrationType(int type, const std::string&)
{
    const std::string title = kx_chat_ready::fileSourceTitle(type);
    ns::Ref<ns::Image> image = kl_string::resourceImage(kx_chat_ready::fileSourceImage(type, false));
    if (title.empty() || !image)
        return nullptr;
    auto item = KLHMenuItem::itemWithTitle(title, std::string(), image);
    item->setAlternateImage(kl_string::resourceImage(kx_chat_ready::fileSourceImage(type, true)));
    // The tag carries the file type along with the sender, which is all that onFileMenuItemClicked
    // receives.
    item->setTag(type);
    item->setTarget(this);
    ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
    item->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onFileMenuItemClicked(sender);
    });
    item->setTitleColor(ns::Color::fromHexString("222222"));
    return item;
}

// Empties the more menu and lists the rows that fit the current role, meeting kind, privilege and
// window. The item objects are members and are reused, so each one keeps its handler and enabled
// state from one rebuild to the next.
void KXChatInMeetingWindowCtrl::resetMenu()
{
    if (!moreMenu_)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    moreMenu_->removeAllItems();
    KXConfChatMgr* manager = this->manager();
    // Without a manager saving counts as permitted. An attendee does not get the row in either
    // case.
    const bool saveOff = manager && manager->isSaveChatOff();
    if (saveMenuItem_ && !saveOff && !isAttendee_)
        moreMenu_->addItem(saveMenuItem_);
    if (isHost_) {
        // A separator is needed only when the save row stands above; with saving off the host's
        // menu starts with the heading.
        if (!moreMenu_->items().empty()) {
            auto separator = ns::make<KLCustomMenuButton>(ns::Rect(0, 0, moreMenu_->width(), kx_chat_ready::kSeparatorRowHeight));
            separator->setIsSeparatorItem(true);
            separator->setBackgroundColor(ns::Color::fromHexString("F0F0F0"));
            moreMenu_->addItem(separator);
        }
        const uint8_t privilege = helper->getAttendeeChatPriviledge();
        // Marks each row by comparing it with the current privilege as it is added, so at most one
        // of them is On. Items that were not built for this meeting kind are passed over.
        auto add = [&](const ns::Ref<KLCustomMenuButton>& item, uint8_t value) {
            if (!item)
                return;
            item->setState(value == privilege ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
            moreMenu_->addItem(item);
        };
        if (allowAttendeeChatTo_)
            moreMenu_->addItem(allowAttendeeChatTo_);
        add(send2NoneMenuItem_, kx_chat_ready::kPrivilegeNoOne);
        if (!helper->isWebinar()) {
            add(send2HostOnlyMenuItem_, kx_chat_ready::kPrivilegeHostOnly);
            add(send2HostAndPublicMenuItem_, kx_chat_ready::kPrivilegeHostAndPublic);
            // With private chat off the host of an ordinary meeting can choose between No one,
            // Host only and the host-and-public row.
            if (!isPrivateOff_)
                add(send2EveryoneMenuItem_, kx_chat_ready::kPrivilegeEveryone);
        } else {
            add(send2PanelistsMenuItem_, kx_chat_ready::kPrivilegeAllPanelists);
            add(send2EveryoneMenuItem_, kx_chat_ready::kPrivilegeEveryone);
        }
        // Runs after the rows have their states.
        resetMenItemuAccessibilityString();
    }
    // Merging back is offered while the chat is popped out into its own
    // window, unless a share that leaves out the meeting's own windows would
    // hide the meeting window it merges into.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool fullScreen = main && main->isFullScreen();
    // The button travels with the chat view, so its window tells whether the chat is in its own
    // window or docked.
    const bool poppedOut = window_ && moreButton_ && moreButton_->window() == window_.get();
    if (!fullScreen && poppedOut && dockToVideoWindowMenuItem_) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        // A missing manager is treated as a share without the meeting's windows. Returning here
        // drops only the merge row, as everything else has already been added.
        if (helper->isSendingSharing() && !(share && share->isEnableShareKeloWindows()))
            return;
        // For a webinar attendee the menu is empty at this point, so the merge row stands alone
        // without a separator above it.
        if (!moreMenu_->items().empty() && separatorMenuItem_)
            moreMenu_->addItem(separatorMenuItem_);
        moreMenu_->addItem(dockToVideoWindowMenuItem_);
    }
}

