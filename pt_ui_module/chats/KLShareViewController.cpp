/*
 * Shows what is to be shared, lets the user pick a chat as a token in a search field, and sends on
 * confirmation. Whether fileItem is set decides between file and message mode when the panel
 * appears; sharing then goes by which of the two info views is visible. Typing drives the member
 * list through the text delegate calls, a pick comes back through selectSearchUserBuddy, and the
 * ids to share with are read back from the field's tokens. dismiss empties the panel for the next
 * showing, while cleanUp ends it for good.
 */
#include "chats/KLShareViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLMemberPickerTokenField.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactGroupSheetSupport.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/AttributedString.h"
#include "ns/Calendar.h"
#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutManager.h"
#include "ns/Locale.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// Layout of the panel, in points from its top-left.
constexpr double kSide = 32;
constexpr double kTitleTop = 40;
constexpr double kInfoGap = 16;
constexpr double kFileRowHeight = 60;
constexpr double kPreviewHeight = 68;
// Fixed rather than derived, so the field and list start at the same height in both modes. The
// taller preview ends at 40 + title height + 16 + 68, so a title of up to 32 points keeps it clear
// of this label.
constexpr double kLabelTop = 156;
constexpr double kLabelGap = 8;
constexpr double kListGap = 8;
constexpr double kListBottom = 80;
constexpr double kButtonBottom = 24;
constexpr double kButtonGap = 8;
// Left inset of the field's text while the search icon shows, to keep the text clear of it;
// kPlainInset applies once a token has replaced the icon.
constexpr double kIconInset = 35;
constexpr double kPlainInset = 8;

std::string shareLoc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

KLMessengerAdapter* shareMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

} // namespace

// --- The message preview ---------------------------------------------------------------------------

KLShareMessageInfoView::KLShareMessageInfoView(ns::Rect frame) : ns::View(frame) {}

// The constructor only sets the frame, and refreshInfo uses the labels that setup makes without
// checking them, so a preview has to be made here.
ns::Ref<KLShareMessageInfoView> KLShareMessageInfoView::create(ns::Rect frame)
{
    auto view = ns::make<KLShareMessageInfoView>(frame);
    view->setup();
    return view;
}

KLShareMessageInfoView::~KLShareMessageInfoView() = default;

void KLShareMessageInfoView::setup()
{
    setIdentifier("shareMessagePreview");
    avatarView_ = ns::make<KLIMAvatarView>(ns::Rect(0, 0, 18, 18));
    avatarView_->setRadius(6);
    avatarView_->setWantsLayer(true);
    addSubview(avatarView_);
    nameTextField_ = ns::TextField::labelWithString(std::string());
    nameTextField_->setIdentifier("shareMessageSender");
    addSubview(nameTextField_);
    dateTextField_ = ns::TextField::labelWithString(std::string());
    dateTextField_->setIdentifier("shareMessageDate");
    dateTextField_->setTextColor(kl_color::klGrey());
    addSubview(dateTextField_);
    messageTextView_ = ns::make<ns::TextView>();
    messageTextView_->setIdentifier("shareMessageText");
    messageTextView_->setEditable(false);
    messageTextView_->setSelectable(false);
    messageTextView_->setDrawsBackground(false);
    messageTextView_->setTextColor(kl_color::klDark());
    messageTextView_->setFont(ns::Font::systemFont(13));
    if (ns::TextContainer* container = messageTextView_->textContainer())
        container->setLineFragmentPadding(2);
    addSubview(messageTextView_);
}

// Picks the date fields by age. Today and yesterday are tested before the year, so on 1 January a
// message of 31 December still reads as yesterday with only its time, while one of 30 December
// gets the template with the year. dateFormatFromTemplate then puts the fields in the locale's own
// order.
std::string KLShareMessageInfoView::dateText(ns::Date date, ns::Date now)
{
    const ns::Calendar calendar = ns::Calendar::current();
    const bool today = calendar.isDateInToday(date);
    const bool yesterday = calendar.isDateInYesterday(date);
    const bool thisYear = calendar.component(ns::CalendarUnit::Year, date) ==
                          calendar.component(ns::CalendarUnit::Year, now);
    const char* dateTemplate = today || yesterday ? "hmmj" : thisYear ? "MMddhmmj" : "MMddyyhmmj";
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat(ns::DateFormatter::dateFormatFromTemplate(dateTemplate, ns::Locale::current()));
    const std::string text = formatter->stringFromDate(date);
    if (yesterday)
        return ns::str::formatv(shareLoc("LN_MSG_Date_Yesterday_NewIM"), text);
    return text;
}

// Fills the row from message_, then lays it out by hand. The labels are sized to their text first,
// because the date is placed after the name's final width. Without a message it returns before
// touching anything.
void KLShareMessageInfoView::refreshInfo()
{
    if (!message_)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> sender = users ? users->getBuddyByJId(message_->m_senderID) : nullptr;
    const std::string name = sender ? sender->m_screenName : message_->m_senderName;
    nameTextField_->setStringValue(name);
    nameTextField_->setToolTip(name);
    nameTextField_->sizeToFit();
    avatarView_->setImage(KLNewCommonAPI::getUserAvatarByID(message_->m_senderID));
    dateTextField_->setStringValue(message_->m_timeStamp ? dateText(*message_->m_timeStamp, ns::Date::now())
                                                         : std::string());
    dateTextField_->sizeToFit();

    const double width = frame().size.width;
    const ns::Size name_ = nameTextField_->frame().size;
    // 26 leaves 8 points after the 18-point avatar, and 9 is the avatar's middle, so a label 16
    // high sits at y 1. The name can be no wider than width - 60: in a 300-point row it stops at
    // 240, and the date then starts at 270.
    nameTextField_->setFrame(ns::Rect(26, 9 - name_.height / 2, std::min(name_.width, std::max(0.0, width - 60)),
                                      name_.height));
    const ns::Size date = dateTextField_->frame().size;
    dateTextField_->setFrame(ns::Rect(ns::maxX(nameTextField_->frame()) + 4, 9 - date.height / 2, date.width,
                                      date.height));
    messageTextView_->setFrame(ns::Rect(0, 26, width, std::max(0.0, frame().size.height - 26)));
    // The container is far taller than the view so that layout runs past the visible height and
    // the lines can be counted.
    if (ns::TextContainer* container = messageTextView_->textContainer())
        container->setContainerSize(ns::Size(width, 1e7));

    // Two lines at most: the text ends "..." three characters before the
    // end of the second line.
    const std::string body = message_->m_msgBody;
    messageTextView_->setString(body);
    ns::LayoutManager* layout = messageTextView_->layoutManager();
    if (!layout || body.empty())
        return;
    layout->ensureLayout();
    size_t lineEnd = 0;
    size_t lines = 0;
    layout->enumerateLineFragments(ns::Range{0, layout->numberOfGlyphs()},
                                   [&](ns::Rect, ns::Rect, ns::Range glyphs, bool& stop) {
                                       lineEnd = glyphs.location + glyphs.length;
                                       stop = ++lines == 2;
                                   });
    const size_t length = ns::str::utf16Length(body);
    // Text that ends within the counted lines is left whole. The lower bound makes keep at least
    // 1, so that keep - 1 below is a valid index.
    if (lineEnd < 4 || lineEnd >= length)
        return;
    // With lineEnd 80 in a body of 200 units, 77 are kept and the dots bring it back to 80; if
    // unit 76 is the first half of a pair, 78 are kept.
    size_t keep = lineEnd - 3;
    // Never half a surrogate pair.
    const char16_t last = ns::str::characterAt(body, keep - 1);
    if (last >= 0xD800 && last <= 0xDBFF)
        ++keep;
    messageTextView_->setString(ns::str::substringTo(body, keep) + "...");
}

// --- The panel -----------------------------------------------------------------------------------------

KLShareViewController::KLShareViewController() = default;

KLShareViewController::~KLShareViewController()
{
    cleanUp();
}

// Builds the sheet through the shared helper, with the two button handlers given as member
// function pointers. sheet_ and titleTextField_ have to be set before setupSubViews, which adds to
// the card and measures down from the title. The confirm title given here is provisional, since
// showShareInfo sets it for the mode.
ns::Ref<ns::View> KLShareViewController::loadView()
{
    kl_group_sheet::SheetLayout layout;
    layout.className = "KLShareView";
    layout.identifier = "sharePanel";
    layout.size = ns::Size(kWidth, kHeight);
    layout.titleIdentifier = "sharePanelTitle";
    layout.confirmIdentifier = "sharePanelShare";
    layout.confirmTitle = shareLoc(kShareFileKey);
    layout.cancelIdentifier = "sharePanelCancel";
    layout.buttonBottom = kButtonBottom;
    layout.buttonGap = kButtonGap;
    kl_group_sheet::SheetParts parts = kl_group_sheet::makeSheetParts(
        *this, layout, &KLShareViewController::shareButtonClick, &KLShareViewController::cancelButtonClick);
    sheet_ = parts.sheet;
    if (auto* card = dynamic_cast<KLBaseView*>(parts.card)) {
        card->setCornerRadius(kRadius);
        card->setBackgroundColor(ns::Color::white());
    }
    titleTextField_ = parts.title;
    titleTextField_->setFrameOrigin(ns::Point(kSide, kTitleTop));
    shareButton_ = parts.confirm;
    shareButton_->setCornerRadius(kRadius);
    cancelButton_ = parts.cancel;
    cancelButton_->setCornerRadius(kRadius);
    setupSubViews();
    isNeedSearch_ = true;
    return parts.sheet;
}

// Makes both info views in the same place, for showShareInfo to hide one, then the field and the
// member list. The callbacks hold the panel weakly: it owns the views that store them, so a strong
// reference would form a cycle and keep both alive.
void KLShareViewController::setupSubViews()
{
    ns::View* card = sheet_->card();
    const double width = kWidth - 2 * kSide;
    const double infoTop = ns::maxY(titleTextField_->frame()) + kInfoGap;

    fileInfoView_ = ns::make<KLShareFileInfoView>();
    fileInfoView_->setIdentifier("shareFileRow");
    fileInfoView_->needUnshare = false;
    fileInfoView_->setFrame(ns::Rect(kSide, infoTop, width, kFileRowHeight));
    const ns::Weak<KLShareViewController> weak = ns::weakRef(this);
    fileInfoView_->chatToSession = [weak](const std::string& sessionId) {
        if (auto self = weak.lock())
            self->chatToSession(sessionId);
    };
    card->addSubview(fileInfoView_);

    messageInfoView_ = KLShareMessageInfoView::create(ns::Rect(kSide, infoTop, width, kPreviewHeight));
    card->addSubview(messageInfoView_);

    shareWithLabel_ = kl_group_sheet::makeLabel("sharePanelWith", shareLoc(kShareWithKey), 13, true);
    shareWithLabel_->setTextColor(NSColorFromHex(0x39394D));
    shareWithLabel_->setFrameOrigin(ns::Point(kSide, kLabelTop));
    card->addSubview(shareWithLabel_);

    shareTextView_ = KLSearchTextView::createSearchTextView();
    shareTextView_->setIdentifier("sharePanelField");
    shareTextView_->setFont(ns::Font::systemFont(13));
    shareTextView_->setDrawsBackground(false);
    shareTextView_->setNeedShowSearchIcon(true);
    shareTextView_->setSearchPlaceholderString(shareLoc(kPlaceholderKey));
    shareTextView_->setAccessibilityLabel(shareLoc(kPlaceholderKey));
    // Works out the inset from the state at the time of the call: {35, 11} with the icon and
    // nothing chosen, {8, 8} once updateShareStatus has found a token and hidden the icon.
    shareTextView_->setUpdateTextContainerInset([weak](KLSearchTextView* field) {
        auto self = weak.lock();
        const bool chosen = self && self->isSelectedInvitedUsers();
        return ns::Size{field && field->needShowSearchIcon() ? kIconInset : kPlainInset, chosen ? 8.0 : 11.0};
    });
    shareTextView_->setDelegate(this);
    KLSearchScrollView* scroll = shareTextView_->enclosingScrollView();
    scroll->setIdentifier("sharePanelFieldScroll");
    scroll->setHasVerticalScroller(false);
    shareTextView_->setFrame(ns::Rect(0, 0, width, kFieldHeights[0]));
    card->addSubview(ns::protect(scroll));

    membersViewController_ = ns::make<KLChannelSearchMembersViewController>();
    membersViewController_->needSearchChannel = true;
    membersViewController_->defaultSelectFirst = false;
    // Starting values only for this flag and filterSelf: both are set again on each showing, since
    // one panel serves files and messages in turn.
    membersViewController_->filterE2E = true;
    membersViewController_->filterSelf = true;
    membersViewController_->filterBlock = true;
    membersViewController_->needShowFocusRing = true;
    membersViewController_->selectBuddy = [weak](ns::Object* buddy) {
        if (auto self = weak.lock())
            self->selectSearchUserBuddy(buddy);
    };
    styleMemberPickerList(membersViewController_->view());
    card->addSubview(membersViewController_->viewRef());
    membersViewController_->viewAppear(nullptr);
    layoutFieldAndList();
}

// Stacks the field under the label and the list under the field. The list's bottom edge stays at
// kHeight - kListBottom, so each point the field grows is taken from the list, down to a height of
// zero.
void KLShareViewController::layoutFieldAndList()
{
    if (!shareTextView_ || !shareWithLabel_)
        return;
    const double width = kWidth - 2 * kSide;
    const double fieldTop = ns::maxY(shareWithLabel_->frame()) + kLabelGap;
    if (KLSearchScrollView* scroll = shareTextView_->enclosingScrollView())
        scroll->setFrame(ns::Rect(kSide, fieldTop, width, shareTextViewHeight_));
    if (membersViewController_) {
        const double top = fieldTop + shareTextViewHeight_ + kListGap;
        membersViewController_->view()->setFrame(
            ns::Rect(kSide, top, width, std::max(0.0, kHeight - kListBottom - top)));
    }
}

// Runs once; the flag is set first so that a call made during teardown returns. The delegate and
// callbacks are cleared before the references are dropped, because a view still held elsewhere,
// such as by the window, could otherwise call into a panel being dismantled. The panel cannot be
// refilled afterwards, as viewWillAppear returns on the flag.
void KLShareViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    if (shareTextView_) {
        shareTextView_->setDelegate(nullptr);
        shareTextView_->cleanUp();
    }
    if (membersViewController_) {
        membersViewController_->selectBuddy = nullptr;
        membersViewController_->cleanUp();
    }
    if (fileInfoView_)
        fileInfoView_->chatToSession = nullptr;
    if (sheet_)
        sheet_->windowChanged = nullptr;
    fileItem.reset();
    membersViewController_.reset();
    shareTextView_.reset();
    fileInfoView_.reset();
    messageInfoView_.reset();
    titleTextField_.reset();
    shareWithLabel_.reset();
    shareButton_.reset();
    cancelButton_.reset();
    sheet_.reset();
    KLBaseViewController::cleanUp();
}

// --- Appearance ---------------------------------------------------------------------------------------------

void KLShareViewController::viewWillAppear()
{
    if (cleanedUp_)
        return;
    auto protect = ns::protect(this);
    // The previous dismiss switched this off, so a reopened panel has to turn it back on or typing
    // would not search.
    isNeedSearch_ = true;
    showShareInfo();
    updateShareStatus();
}

// Switches the panel to the mode that fileItem selects. filterSelf is written in both branches,
// because the same panel may have served the other kind before, and it has to be right by the time
// viewDidAppear fills the list.
void KLShareViewController::showShareInfo()
{
    if (!fileInfoView_)
        return;
    const bool isFile = static_cast<bool>(fileItem);
    fileInfoView_->setHidden(!isFile);
    messageInfoView_->setHidden(isFile);
    if (isFile) {
        membersViewController_->filterSelf = true;
        auto info = ns::make<KLChatFileItemInfo>();
        info->fileItem = fileItem;
        info->locationType = 1;
        info->fileStyle = KLChatFileItemInfo::kFileStyleIdle;
        info->currentSession = sessionID;
        fileInfoView_->itemInfo = info;
        fileInfoView_->updateUIFromFileItem();
    } else {
        membersViewController_->filterSelf = false;
        KLMessengerAdapter* messenger = shareMessenger();
        messageInfoView_->setMessage(messenger ? messenger->getMessageInSessoin(sessionID, messageID) : nullptr);
        messageInfoView_->refreshInfo();
    }
    const std::string title = shareLoc(isFile ? kShareFileKey : kShareMessageKey);
    titleTextField_->setStringValue(title);
    titleTextField_->sizeToFit();
    shareButton_->setTitle(title);
    // Wide enough for the longer of the two titles.
    const double buttonWidth = std::ceil(std::max(88.0, ns::Font::systemFont(14)->sizeOfString(title).width + 32));
    // A title 50 points wide gives max(88, 82) = 88, one of 70 gives 102. The pair is placed after
    // the resize, since the buttons' positions depend on the new width.
    shareButton_->setFrameSize(ns::Size(buttonWidth, shareButton_->frame().size.height));
    kl_group_sheet::placeButtonPair(*shareButton_, *cancelButton_, ns::Size(kWidth, kHeight), kButtonBottom, kButtonGap);
}

void KLShareViewController::viewDidAppear()
{
    if (!shareTextView_)
        return;
    shareTextView_->updateTextViewContainerInset();
    // Encrypted-incapable chats can take a message's text but not a file.
    membersViewController_->filterE2E = static_cast<bool>(fileItem);
    membersViewController_->showSearchByKey(std::string());
    membersViewController_->scrollToTop();
    // A view can take the keys only inside a window, so the manager calls this method after
    // installing the panel's view.
    if (ns::Window* window = shareTextView_->window())
        window->makeFirstResponder(shareTextView_.get());
}

void KLShareViewController::updateShareStatus()
{
    if (!shareButton_)
        return;
    const bool chosen = isSelectedInvitedUsers();
    shareButton_->setEnabled(chosen);
    // The icon flag goes before the inset update, because the field's inset closure reads it.
    shareTextView_->setNeedShowSearchIcon(!chosen);
    shareTextView_->updateTextViewContainerInset();
}

// --- Choosing -----------------------------------------------------------------------------------------------

std::vector<std::string> KLShareViewController::getSelectedInvitedUserIds() const
{
    return shareTextView_ ? kl_group_sheet::invitedUserIds(*shareTextView_) : std::vector<std::string>();
}

bool KLShareViewController::isSelectedInvitedUsers() const
{
    return !getSelectedInvitedUserIds().empty();
}

// Turns a picked contact or group into the field's single token. Any other object is ignored, as
// is a pick without an id or a name, and a deactivated account is refused.
void KLShareViewController::selectSearchUserBuddy(ns::Object* chosen)
{
    if (!shareTextView_)
        return;
    std::string jid;
    std::string name;
    if (auto* buddy = dynamic_cast<KLBuddyAdapter*>(chosen)) {
        jid = buddy->m_jID;
        name = buddy->m_screenName;
    } else if (auto* group = dynamic_cast<KLSessionGroupAdapter*>(chosen)) {
        jid = group->m_gID;
        name = group->m_gName;
    } else {
        return;
    }
    if (jid.empty() || name.empty())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    if (users && users->isDeactivedBuddy(jid))
        return;
    auto protect = ns::protect(this);
    const ns::Weak<KLShareViewController> weak = ns::weakRef(this);
    const ns::Ref<ns::TextAttachment> attachment = makeMemberPickerToken(name, jid, [weak](const std::string& id) {
        if (auto self = weak.lock())
            self->removeSelectedUserByJid(id);
    });
    // The chosen chat replaces whatever the field held, an earlier chat too.
    const ns::Range whole{0, shareTextView_->length()};
    // Asking first brings in textViewShouldChangeTextInRange, which puts the replaced token's chat
    // back in the list. The new chat's filter is added last for that reason: when the same chat is
    // picked again, adding it earlier would let this call remove it.
    if (!shareTextView_->shouldChangeTextInRange(whole, std::string()))
        return;
    ns::TextStorage& storage = shareTextView_->textStorage();
    storage.beginEditing();
    storage.replaceCharacters(whole, *ns::AttributedString::withAttachment(attachment));
    storage.endEditing();
    // An attachment takes one character, so 1 is the place just after the token.
    shareTextView_->setSelectedRange(ns::Range{1, 0});
    // Leads to textDidChange, which resizes the field and enables the share button; editing the
    // storage alone does not.
    shareTextView_->didChangeText();
    membersViewController_->addFilterBuddyByJid(jid);
}

// Only lifts the list's filter for this chat; the field's text is left to the edit that removes
// the token.
void KLShareViewController::removeSelectedUserByJid(const std::string& jid)
{
    if (jid.empty() || !membersViewController_)
        return;
    membersViewController_->removeFilterBuddyByJid(jid);
}

// --- Token field ----------------------------------------------------------------------------------------------

bool KLShareViewController::textViewShouldChangeTextInRange(ns::TextView* /*view*/, ns::Range range,
                                                            const std::string& /*replacement*/)
{
    if (range.length == 0 || !shareTextView_)
        return true;
    // A token that goes lets its chat back into the list.
    for (const std::string& jid : memberPickerTokenIdsInRange(*shareTextView_, range))
        removeSelectedUserByJid(jid);
    return true;
}

void KLShareViewController::textDidChange(const ns::Notification& /*notification*/)
{
    if (!shareTextView_)
        return;
    // Layout has to be finished before the lines are counted. An empty field or one line uses
    // kFieldHeights[0], two lines use [1], three or more use [2], and the scroller appears from
    // the fourth line.
    ns::LayoutManager* layout = shareTextView_->layoutManager();
    size_t lines = 0;
    if (layout && shareTextView_->length() > 0) {
        layout->ensureLayout();
        lines = layout->numberOfLineFragments();
    }
    shareTextViewHeight_ = lines <= 1 ? kFieldHeights[0] : lines == 2 ? kFieldHeights[1] : kFieldHeights[2];
    if (KLSearchScrollView* scroll = shareTextView_->enclosingScrollView())
        scroll->setHasVerticalScroller(lines > 3);
    layoutFieldAndList();
    updateShareStatus();
    if (shareTextView_->length() == 0) {
        if (ns::Window* window = shareTextView_->window()) {
            window->makeFirstResponder(nullptr);
            window->makeFirstResponder(shareTextView_.get());
        }
    }
}

void KLShareViewController::textViewDidChangeSelection(const ns::Notification& /*notification*/)
{
    // Moving the caret also lands here, so a search starts only when the trimmed text near the
    // caret differs from the current key. isNeedSearch_ keeps dismiss from starting searches while
    // it empties the field.
    if (!isNeedSearch_ || !shareTextView_ || !membersViewController_)
        return;
    const std::string key = ns::str::trimWhitespaceAndNewline(shareTextView_->inputNearFieldSelectionString());
    if (key != membersViewController_->currentSearchKey())
        membersViewController_->showSearchByKey(key);
}

bool KLShareViewController::textViewDoCommandBySelector(ns::TextView* view, const std::string& selector)
{
    // Returning true marks Tab as handled: focus moves on and no tab character is typed into the
    // field.
    if (selector == "insertTab:") {
        if (ns::Window* window = view ? view->window() : nullptr)
            window->selectNextKeyView();
        return true;
    }
    if (view != shareTextView_.get())
        return false;
    auto protect = ns::protect(this);
    return routeTokenFieldKeyToPicker(membersViewController_.get(), selector,
                                      [this](ns::Object* buddy) { selectSearchUserBuddy(buddy); });
}

// --- Sharing ---------------------------------------------------------------------------------------------------

void KLShareViewController::shareButtonClick(ns::Object* /*sender*/)
{
    // Taken before dismiss, which empties the field and with it the selection.
    const std::vector<std::string> ids = getSelectedInvitedUserIds();
    if (ids.empty())
        return;
    KLMessengerAdapter* messenger = shareMessenger();
    // Offline: the panel stays as it is, to be tried again.
    if (!messenger || !messenger->isConnectionGood())
        return;
    auto protect = ns::protect(this);
    // The visible info view tells the mode, as showShareInfo left it. The panel then closes
    // without waiting on the outcome of the sends.
    if (fileInfoView_ && !fileInfoView_->isHidden())
        shareFileToSessionIds(ids);
    else if (messageInfoView_ && !messageInfoView_->isHidden())
        shareMessageToSessionIds(ids);
    dismiss();
}

void KLShareViewController::cancelButtonClick(ns::Object* /*sender*/)
{
    dismiss();
}

void KLShareViewController::shareFileToSessionIds(const std::vector<std::string>& ids)
{
    KLMessengerAdapter* messenger = shareMessenger();
    if (ids.empty() || !messenger)
        return;
    // With both ids known, the message carrying the file is forwarded to each target separately. A
    // file opened from a list row has an empty messageID, so it is shared by its webID in one call
    // for all targets.
    if (!sessionID.empty() && !messageID.empty()) {
        for (const std::string& target : ids) {
            std::string requestId;
            messenger->forwardFileMessage(sessionID, messageID, target, &requestId);
        }
        return;
    }
    if (fileItem)
        messenger->shareWithFileID(fileItem->webID, ids);
}

void KLShareViewController::shareMessageToSessionIds(const std::vector<std::string>& ids)
{
    KLMessengerAdapter* messenger = shareMessenger();
    KLMessageAdapter* message = messageInfoView_ ? messageInfoView_->message() : nullptr;
    if (ids.empty() || !messenger || !message)
        return;
    // A decrypted message's text never leaves encryption.
    const bool decodedE2E = message->isE2EMessage && message->isE2EMessageDecoded();
    // Held for the whole loop, so the body stays valid even if a send leads to the preview being
    // given another message.
    const ns::Ref<KLMessageAdapter> keep = ns::protect(message);
    for (const std::string& target : ids) {
        // Encryption follows the target, not the source: a plain message still goes encrypted to a
        // chat that has it enabled. The user's own chat counts as unencrypted, so a decrypted
        // message is skipped for it just as for a plain chat. Skipped and failed targets get no
        // notification.
        const bool e2e = messenger->isEnableE2EWithSessionID(target) && !KLNewCommonAPI::isMyJid(target);
        if (decodedE2E && !e2e)
            continue;
        int32_t code = 0;
        messenger->sendText(target, target, keep->m_msgBody, {}, nullptr, e2e, &code);
        if (code == 0)
            ns::NotificationCenter::defaultCenter().postNotificationName(kShareBackNotification, nullptr,
                                                                          ns::Dict{{"toSessionId", target}});
    }
}

void KLShareViewController::chatToSession(const std::string& sessionId)
{
    KLPTUIApi::startChatBySessionId(sessionId);
    dismiss();
}

// Puts the panel away but keeps it for the next showing. The search flag goes off first, so that
// emptying the field does not refill the list just cleared. sessionID, messageID and fileItem stay
// as they are until the manager sets all three again.
void KLShareViewController::dismiss()
{
    auto protect = ns::protect(this);
    isNeedSearch_ = false;
    if (membersViewController_)
        membersViewController_->cleanData();
    cleanTextView();
    ns::Window* window = isViewLoaded() ? view()->window() : nullptr;
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(window))
        host->setAlertView(nullptr);
}

// Does directly what the delegate methods do for typed edits: it lifts all the list's filters,
// refreshes the share button and icon, and returns the field to its one-line height. The text goes
// first, because updateShareStatus reads the selection from it.
void KLShareViewController::cleanTextView()
{
    if (!shareTextView_)
        return;
    shareTextView_->setString(std::string());
    if (membersViewController_)
        membersViewController_->removeAllFilter();
    updateShareStatus();
    shareTextViewHeight_ = kFieldHeights[0];
    layoutFieldAndList();
}
