/*
 * Draws and runs one message row: avatar, sender name, date, unread mark, content with its bubble,
 * and the hover and file-transfer buttons. commonInit builds the fixed parts, setItem attaches the
 * model, and updateUI fills header and content, after which updateContentFrame measures the row
 * and stores its height in the model. Positions live in members such as contentViewTop_ and
 * nameViewWidth_ and reach the screen through placeSubviews and the other placing methods, so a
 * changed member needs a placing call. setHighlighted decides which button stacks show, and clicks
 * go on to the content view, handlers, the session or notifications.
 */
#include "chats/message_view/KLChatMsgItemView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "chats/KLShareManager.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatNoMouseDownTextView.h"
#include "chats/message_view/KLSendMsgFailedView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserAvatarView.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXAvatarLoader.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "search/KLChatSearchMessageInfo.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLPTBadgeCells.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutConstraint.h"
#include "ns/Locale.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// Keys for localizedString. Those whose text takes %@ arguments are filled through formatv, so a
// translation has to keep the same placeholders.
constexpr const char* kYouKey = "You";
constexpr const char* kUnreadKey = "LN_Unread_Label_14489";
// Filled with the sender's name first and the group's title second.
constexpr const char* kPostedInKey = "LN_Messages_%@_Posted_In_%@_61519";
constexpr const char* kPostedByKey = "LN_Messages_Posted_By_%@_61519";
constexpr const char* kYesterdayKey = "LN_MSG_Date_Yesterday_NewIM";
constexpr const char* kEditedKey = "LN_MSG_Edited_19883";
constexpr const char* kEditedTipKey = "Edited %@";
// Fixed patterns, unlike the row's date, which follows the locale. With hh and a, seven minutes
// past two in the afternoon reads "02:07 PM".
constexpr const char* kEditedTipPattern = "MMM dd yyyy  hh:mm a";
constexpr const char* kNameCopyPattern = "MM/dd/yy hh:mm a";
constexpr const char* kMoreKey = "More";
constexpr const char* kShareKey = "Share";
constexpr const char* kJumpKey = "Jump";
constexpr const char* kCancelKey = "Cancel";
constexpr const char* kResumeKey = "Resume";
constexpr const char* kPauseKey = "Pause";
constexpr const char* kStarMessageKey = "LN_MSG_Star_Message_83793";
constexpr const char* kUnstarMessageKey = "LN_MSG_Unstar_Message_83793";
// The message type whose received messages get no More button in setHighlighted.
constexpr int32_t kVoiceType = 2;

// The sender of a row's queued press notices.
class KLChatRowNoticeSender : public ns::Object {};

// The fallback has a size of its own, so that the system font can be used at another size than the
// named font it replaces; userNameFont makes use of this.
ns::Ref<ns::Font> fontOrSystem(const char* name, double size, double fallbackSize)
{
    if (ns::Ref<ns::Font> font = ns::Font::withName(name, size))
        return font;
    return ns::Font::systemFont(fallbackSize);
}

// Ranges in a text storage count UTF-16 units, not bytes. "Zoë" is 4 bytes in UTF-8 but 3 units,
// so a byte count would push every later range out of place.
size_t utf16Length(const std::string& text)
{
    return ns::str::toUtf16(text).size();
}

// The last occurrence of part in text, in UTF-16 units.
ns::Range lastRangeOf(const std::string& text, const std::string& part)
{
    // An empty search would match at the end of the text, so it is reported as not found.
    if (part.empty())
        return {ns::NotFound, 0};
    const std::u16string whole = ns::str::toUtf16(text);
    const std::u16string piece = ns::str::toUtf16(part);
    // The last match is taken, because a name can equal the title it is combined with: in "Ann in
    // Ann" the result is location 7, length 3.
    const size_t at = whole.rfind(piece);
    return at == std::u16string::npos ? ns::Range{ns::NotFound, 0} : ns::Range{at, piece.size()};
}

// Subtracting on the right avoids the overflow that location + length could have. For a text of 10
// units, {8, 2} and the empty {10, 0} pass, while {8, 3} fails.
bool rangeIsValid(ns::Range range, size_t length)
{
    return range.location != ns::NotFound && range.location <= length && range.length <= length - range.location;
}

// Turns a cell into a string of one attachment character, ready to be inserted among the name's
// text.
ns::Ref<ns::AttributedString> attachmentOf(ns::Ref<ns::TextAttachmentCell> cell)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    return ns::AttributedString::withAttachment(attachment);
}

// A hidden row of two buttons, laid out from their frames.
ns::Ref<KLStackView> makeButtonStack(double spacing, KLIMOnlyImageButton* first, KLIMOnlyImageButton* second)
{
    auto stack = ns::make<KLStackView>(ns::Rect{});
    stack->setAlignment(ns::LayoutAttribute::Trailing);
    stack->setSpacing(spacing);
    // Starts hidden; setHighlighted and updateExtButtons decide when a stack shows.
    stack->setHidden(true);
    stack->addArrangedSubview(ns::protect(first));
    stack->addArrangedSubview(ns::protect(second));
    return stack;
}

// A square button of the row with its action.
ns::Ref<KLIMOnlyImageButton> makeRowButton(double side, std::function<void(ns::Object*)> action)
{
    auto button = ns::make<KLIMOnlyImageButton>(ns::Rect{0, 0, side, side});
    button->commonInit();
    button->setActionHandler(std::move(action));
    return button;
}

// An image-only transfer button, small and slightly rounded.
ns::Ref<KLIMOnlyImageButton> makeTransferButton(const char* identifier)
{
    // Made without a size, since setUpPauseResumeCancelBtn gives these buttons their frames from
    // the text view's position.
    auto button = ns::make<KLIMOnlyImageButton>(ns::Rect{});
    button->commonInit();
    button->setRadius(KLChatMsgItemView::kTransferButtonRadius);
    button->setBordered(false);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setIdentifier(identifier);
    return button;
}

// Shared by the button's creation and by updateButtonsViewSetting, which needs it to bring back
// the images it removed for the "Jump" title.
void showMoreImages(KLIMOnlyImageButton& button)
{
    button.setImage(KXBundleHelper::getImageByName("NewUI_Chats_button_more"));
    button.setHoverImage(KXBundleHelper::getImageByName("NewUI_Chats_button_more_hover"));
    button.setAlternateImage(KXBundleHelper::getImageByName("NewUI_Chats_button_more_highlight"));
}

// Without inset and padding the text begins at the view's very edge, so the width measured from
// the text storage can serve as the view's width with just a small addition. The text can be
// selected but not edited.
void prepareLabel(KLChatNoMouseDownTextView& view)
{
    view.initWithFrame();
    view.setTextContainerInset({0, 0});
    if (ns::TextContainer* container = view.textContainer())
        container->setLineFragmentPadding(0);
    view.setDrawsBackground(false);
    view.setSelectable(true);
    view.setEditable(false);
}

} // namespace

// Builds no subviews: commonInit has to be called for the avatar, the date and the button stacks.
KLChatMsgItemView::KLChatMsgItemView(ns::Rect frame) : KLChatMsgItemBaseView(frame) {}

// Takes back what could still reach for this row after it is gone: its delayed calls, and press
// notices that mouseDown queued but that have not been delivered. Without an earlier press there
// is no sender object and nothing to dequeue.
KLChatMsgItemView::~KLChatMsgItemView()
{
    ns::cancelPerforms(this);
    // Only this row's own notices go: another row's press still reaches the panel.
    if (noticeSender_)
        ns::NotificationQueue::defaultQueue().dequeueNotificationsMatching(
            ns::Notification(kIM_MouseDownOnStarMsg, noticeSender_.get()),
            ns::NotificationCoalescing::OnName | ns::NotificationCoalescing::OnSender);
}

// Safe to repeat, as each setup step returns early when its part is already in place. The name,
// content and unread views are not made here but when a message first needs them.
void KLChatMsgItemView::commonInit()
{
    setupSubViews();
    setupButtonsView();
    setupExtButtonsView();
}

// --- Building -----------------------------------------------------------------------------------------

void KLChatMsgItemView::setupSubViews()
{
    setupAvatarView();
    setupDateLabelView();
}

void KLChatMsgItemView::setupAvatarView()
{
    // Keeps the existing avatar, so a second call cannot stack another one on top.
    if (avatar_)
        return;
    auto avatar = ns::make<KLUserAvatarView>(ns::Rect{0, 0, 32, 32});
    avatar->setIdentifier("senderAvatar");
    avatar->setRadius(int32_t(kAvatarRadius));
    avatar_ = avatar;
    addSubview(avatar);
}

void KLChatMsgItemView::setupDateLabelView()
{
    if (dateField_)
        return;
    ns::Ref<ns::TextField> field = kl_view::createTextField();
    field->setIdentifier("messageTime");
    field->setTextColor(NSColorFromHex(kDateHex));
    field->setFont(ns::Font::systemFont(kDateFontSize));
    dateField_ = field;
    addSubview(field);
}

void KLChatMsgItemView::addContentView()
{
    if (contentView_)
        return;
    auto content = ns::make<KLChatMsgItemContentView>(ns::Rect{0, 0, 100, 20});
    content->setIdentifier("messageContent");
    // The opener is held weakly, so this may pass null. setMessageOpener hands a later one to the
    // views that exist by then.
    content->setMessageOpener(opener_.lock().get());
    contentView_ = content;
    // Placed beneath its siblings because it arrives after the button stacks, which lie over the
    // content and must stay visible and clickable.
    addSubview(content, ns::WindowOrderingMode::Below, nullptr);
}

void KLChatMsgItemView::addNameView()
{
    if (nameView_)
        return;
    auto name = ns::make<KLChatNoMouseDownTextView>(ns::Rect{0, 0, 100, kNameHeight});
    prepareLabel(*name);
    name->setIdentifier("senderName");
    name->setMessageOpener(opener_.lock().get());
    name->setLinkTextAttributes(ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(kLinkHex))}});
    nameView_ = name;
    addSubview(name);
}

void KLChatMsgItemView::addUnreadView()
{
    if (unreadView_)
        return;
    auto unread = ns::make<KLChatNoMouseDownTextView>(ns::Rect{0, 0, 100, kNameHeight});
    prepareLabel(*unread);
    const KLMessageAdapter* m = message();
    unread->setIdentifier("unreadMark-" + (m ? m->m_msgID : std::string()));
    unread->setString(KXBundleHelper::localizedString(kUnreadKey));
    ns::TextStorage& storage = unread->textStorage();
    // Set after the string, because the range is taken from the storage's length. The colour parts
    // are divided by 255, as the colour takes them from 0 to 1.
    storage.addAttributes(
        ns::Dict{{ns::FontAttributeName, ns::Value(fontOrSystem(kTextFontName, kUnreadFontSize, kUnreadFontSize))},
                 {ns::ForegroundColorAttributeName, ns::Value(ns::Color::calibratedRGB(235 / 255.0, 100 / 255.0, 100 / 255.0, 1))}},
        ns::Range{0, storage.length()});
    // Hidden at first; updateDateField shows it for a message marked unread.
    unread->setHidden(true);
    // The width is measured once, when the mark is made, and cut to whole points. placeSubviews
    // later keeps this width and moves only the position.
    const double width = std::trunc(storage.size().width + kUnreadExtraWidth);
    unread->setFrameSize({width, kNameHeight});
    unreadView_ = unread;
    addSubview(unread);
}

void KLChatMsgItemView::setupButtonsView()
{
    // The accessor creates the stack on first use, so the pointer is never null here. A stack that
    // is already a child of this row is left where it is.
    KLStackView* stack = buttonsView();
    if (stack->superview() == this)
        return;
    addSubview(ns::protect(stack));
    buttonViewTop_ = kButtonsTop;
    buttonViewLeading_ = kButtonsLeading;
    // The stack's size comes from its buttons' frames, so it is worked out before the stack is
    // placed.
    stack->relayoutUsingFrameCalculation();
    placeButtonsView();
}

void KLChatMsgItemView::setupExtButtonsView()
{
    KLStackView* stack = extButtonsView();
    if (stack->superview() == this)
        return;
    addSubview(ns::protect(stack));
    extButtonViewTop_ = kExtButtonsTop;
    extButtonViewLeading_ = kExtButtonsLeading;
    stack->relayoutUsingFrameCalculation();
    placeExtButtonsView();
}

// --- Model ----------------------------------------------------------------------------------------------

void KLChatMsgItemView::setItem(ns::Ref<KLChatMsgItemInfo> item)
{
    // Compared before the base class stores the new item, since afterwards both would be the same.
    // Setting the same item again keeps the selection flag.
    if (item.get() != this->item())
        hasSelection_ = false;
    KLChatMsgItemBaseView::setItem(std::move(item));
    KLMessageAdapter* m = message();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The messenger finds a starred message by its session and server time. Without a message or a
    // messenger the row counts as not starred.
    starred_ = m && messenger && messenger->isStarredMessage(m->sessionID, int64_t(m->svrSideTime));
    // A star button not made yet needs no update, because starButton applies starred_ when it
    // creates one.
    if (starButton_)
        updateStarButtonStatus(starred_);
}

void KLChatMsgItemView::setMessageOpener(KLChatMessageOpener* opener)
{
    // Held weakly, so the row does not keep its opener alive; a null argument clears it. Views
    // made later read the member themselves.
    opener_ = opener ? ns::weakRef(opener) : ns::Weak<KLChatMessageOpener>();
    if (contentView_)
        contentView_->setMessageOpener(opener);
    if (nameView_)
        nameView_->setMessageOpener(opener);
}

// The pointer belongs to the item and lasts only as long as the item holds the message. Code that
// calls handlers takes a counted reference instead, as moreButtonClicked does.
KLMessageAdapter* KLChatMsgItemView::message() const
{
    return item() ? item()->messageInfo().get() : nullptr;
}

// Such a row offers "Jump" in place of the More images, has no second button stack, and its name
// line can say where the message was posted.
bool KLChatMsgItemView::isStarredListRow() const
{
    return item() && item()->isStarredMessage();
}

// Checked apart from isStarredListRow: these rows use other content margins, skip the "posted in"
// text and announce a press through mouseDown.
bool KLChatMsgItemView::isSessionStarredRow() const
{
    return item() && item()->isSessionStarredMessage();
}

bool KLChatMsgItemView::isTextRow() const
{
    return item() && item()->isTextTypeMessage();
}

double KLChatMsgItemView::contentTrailing() const
{
    return isSessionStarredRow() ? kContentTrailingSessionStarred : kContentTrailing;
}

ns::Font* KLChatMsgItemView::dateFont()
{
    // Made once and kept, as the date is set again at each hover change.
    if (!dateFont_)
        dateFont_ = fontOrSystem(kTextFontName, kDateFontSize, kDateFontSize);
    return dateFont_.get();
}

ns::Font* KLChatMsgItemView::userNameFont()
{
    if (!userNameFont_)
        userNameFont_ = fontOrSystem(kTextFontName, kNameFontSize, kNameFallbackFontSize);
    return userNameFont_.get();
}

// --- Filling --------------------------------------------------------------------------------------------

void KLChatMsgItemView::updateUI()
{
    KLChatMsgItemInfo* model = item();
    if (!model)
        return;
    // Held because measuring below can report a new height to the outside before this method has
    // finished.
    auto protect = ns::protect(this);
    addContentView();
    // Filled before updateContentFrame, which measures the name's text and the date's width to
    // share out the header line.
    updateHeader();
    // Reset directly, not through setHighlighted, so that a row taking another message starts
    // without hover. A later setHighlighted(true) is then seen as a real change.
    highlighted_ = false;
    hideBothStacks();
    KLMessageAdapter* m = message();
    // Named after the message shown, so that what a person sees can be found by it.
    const std::string id = m ? m->m_msgID : std::string();
    // Done on each fill because rows take new items, and the identifiers have to follow the
    // message on show.
    nameButtons(id);
    contentView_->setIdentifier("message-" + id);
    if (avatar_)
        avatar_->setIdentifier("senderAvatar-" + id);
    if (nameView_)
        nameView_->setIdentifier("senderName-" + id);
    if (dateField_)
        dateField_->setIdentifier("messageTime-" + id);
    if (unreadView_)
        unreadView_->setIdentifier("unreadMark-" + id);
    // The side of the sender and the item go in before the content's updateUI, which builds its
    // text from them.
    contentView_->setIsMe(m && m->isSendByme());
    contentView_->setItem(ns::protect(model));
    contentView_->updateUI();
    updateContentFrame();
    // Both flags are cleared only after the content has been filled and measured, as the row now
    // shows what the model holds.
    model->setIsUIModify(false);
    model->setIsDataSourceModify(false);
    updatePauseResumeCancelBtnFrame();
    KLChatMsgItemTextView* text = msgTextView();
    // A row whose text holds no file cell hides its transfer buttons. A file row keeps their
    // visibility as it is, since this method does not decide it.
    if (!text || !dynamic_cast<KLPTFileCell*>(text->currentTextAttachmentCell()))
        setPauseResumeCancelBtnHidden(true);
    setNeedsDisplay(true);
}

// For a change in the content alone: the text is filled and the row measured again, while the
// buttons and identifiers stay.
void KLChatMsgItemView::updateContent()
{
    if (!contentView_)
        return;
    contentView_->updateUI();
    updateContentFrame();
}

void KLChatMsgItemView::updateHeader()
{
    KLChatMsgItemInfo* model = item();
    if (!model)
        return;
    // Rows that follow one another can go without a header. The views are only hidden, and one not
    // made yet is not created for this; the date can still come back on hover through
    // updateDateLocation.
    if (model->isHideHead()) {
        if (dateField_)
            dateField_->setHidden(true);
        if (nameView_)
            nameView_->setHidden(true);
        if (unreadView_)
            unreadView_->setHidden(true);
        if (avatar_)
            avatar_->setHidden(true);
        return;
    }
    addNameView();
    // Hidden first, because only updateDateField knows whether the mark is due. That method
    // returns at once for a hidden date, so a message that failed to send shows neither date nor
    // mark.
    if (unreadView_)
        unreadView_->setHidden(true);
    KLMessageAdapter* m = message();
    if (dateField_)
        dateField_->setHidden(m && m->isSendErrorMessage());
    // Must come before updateNameField, which does nothing while the name is hidden.
    nameView_->setHidden(false);
    if (avatar_) {
        avatar_->setHidden(false);
        avatar_->setRadius(int32_t(kAvatarRadius));
        avatar_->setPresenceType(0);
        const std::string sender = m ? m->m_senderID : std::string();
        // Someone the contacts do not know shows the default avatar, never an empty disk.
        ns::Ref<ns::Image> picture = sender.empty() ? nullptr : KLNewCommonAPI::getUserAvatarByID(sender);
        avatar_->setImage(picture ? picture : KXAvatarLoader::normalImage(std::string()));
        avatar_->setJid(sender);
        avatar_->setNeedsDisplay(true);
    }
    updateDateField();
    updateNameField();
}

// The unread mark sits in the header, so a message marked unread gets its header back. Rows in
// either starred list are left out, and this method changes the flag in that one direction only.
void KLChatMsgItemView::updateHeadHideFlag()
{
    KLChatMsgItemInfo* model = item();
    if (model && model->isHideHead() && !isStarredListRow() && !isSessionStarredRow() && isMarkUnreadMsg())
        model->setIsHideHead(false);
}

// False whenever the message, the messenger, the session id or the session is missing, so callers
// need no checks of their own.
bool KLChatMsgItemView::isMarkUnreadMsg() const
{
    const KLMessageAdapter* m = message();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!m || !messenger || m->sessionID.empty())
        return false;
    ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(m->sessionID);
    return session && session->isMessageMarkUnread(m->m_msgID);
}

// Refreshes only what depends on the contact. The name's width is worked out again afterwards,
// since a new name can be longer or shorter than the old one.
void KLChatMsgItemView::updateAvatarViewAndName()
{
    KLMessageAdapter* m = message();
    if (!m || !item() || item()->isHideHead())
        return;
    if (avatar_) {
        ns::Ref<ns::Image> picture = m->m_senderID.empty() ? nullptr : KLNewCommonAPI::getUserAvatarByID(m->m_senderID);
        avatar_->setImage(picture ? picture : KXAvatarLoader::normalImage(std::string()));
        avatar_->setJid(m->m_senderID);
    }
    updateNameField();
    updateNameViewLayout();
}

// Builds the name line in steps: the text, then the badges, then font and colour, then the links,
// and at last the stored selection. The order matters, since replacing the text drops attributes
// and badges, and each range must match the text it is applied to.
void KLChatMsgItemView::updateNameField()
{
    if (!nameView_ || nameView_->isHidden())
        return;
    KLMessageAdapter* m = message();
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = m && users && !m->m_senderID.empty() ? users->getBuddyByJId(m->m_senderID) : nullptr;
    if (!buddy)
        return;
    const bool mine = m->isSendByme();
    // One's own messages read "You"; others show the screen name, or the e-mail address when the
    // screen name is empty.
    const std::string name = mine ? KXBundleHelper::localizedString(kYouKey)
                                  : (buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName);
    std::string text = name;
    ns::Range nameRange{0, utf16Length(name)};
    ns::Range linkRange{ns::NotFound, 0};
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Only the general starred list mixes messages of several sessions, so only there does the
    // line say where a message comes from.
    if (isStarredListRow() && !isSessionStarredRow() && !m->sessionID.empty() && messenger) {
        if (ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(m->sessionID)) {
            if (session->isGroup()) {
                const std::string title = session->getSessionTitle().value_or(std::string());
                if (!title.empty()) {
                    text = ns::str::formatv(KXBundleHelper::localizedString(kPostedInKey), name, title);
                    linkRange = lastRangeOf(text, title);
                }
            } else {
                const std::string who = mine ? KXBundleHelper::localizedString(kYouKey) : name;
                text = ns::str::formatv(KXBundleHelper::localizedString(kPostedByKey), who);
                linkRange = lastRangeOf(text, who);
                // In a chat of two, the person's name is itself the link to the session. Clearing
                // the name range stops the sender link further down from being laid over it, and
                // also leaves out the app icon.
                nameRange = {ns::NotFound, 0};
            }
        }
    }
    const bool bot = buddy->isRobot;
    const bool hasName = nameRange.location != ns::NotFound;
    if (bot && hasName) {
        std::u16string units = ns::str::toUtf16(text);
        // Makes room for the icon. For a robot called "Bot" the text becomes "Bot ", nameLength_
        // is 4, another space is added when the storage is filled, and the icon goes in at 0 + 3 +
        // 1 = 4, between the two spaces.
        units.insert(nameRange.location + nameRange.length, u" ");
        text = ns::str::fromUtf16(units);
    }
    nameRange_ = nameRange;
    linkRange_ = linkRange;
    // Taken before the icon and badge are added, so that copying the name can stop ahead of them.
    nameLength_ = utf16Length(text);
    ns::TextStorage& storage = nameView_->textStorage();
    storage.setAttributedString(ns::AttributedString(bot ? text + " " : text));
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    // Cutting in the middle keeps the end of the line, where a robot's badges are, in view; other
    // names lose their tail.
    paragraph->lineBreakMode = bot ? ns::LineBreakMode::TruncatingMiddle : ns::LineBreakMode::TruncatingTail;
    if (bot && hasName) {
        storage.insert(*attachmentOf(ns::make<KLPTAppIconCell>()), nameRange.location + nameRange.length + 1);
        // The badge for a message only this user can see follows the icon, and is left out in the
        // starred list.
        if (!isStarredListRow() && messenger && messenger->isOnlyVisibleToYouForMessage(m->m_msgID, m->sessionID)) {
            storage.append(ns::AttributedString(" "));
            storage.append(*attachmentOf(ns::make<KLPTVisableToYouCell>()));
        }
    }
    const ns::Range composed{0, std::min(nameLength_, storage.length())};
    storage.addAttributes(ns::Dict{{ns::FontAttributeName, ns::Value(ns::protect(userNameFont()))},
                                   {ns::ParagraphStyleAttributeName, ns::Value(paragraph)},
                                   {ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(kNameHex))}},
                          composed);
    storage.removeAttribute(kKLLinkAttributeName, composed);
    storage.removeAttribute(ns::CursorAttributeName, composed);
    // No link for one's own name, for a contact who cannot be chatted with, or for a contact whose
    // id is the session's own id, as that chat is the one the row already belongs to.
    const bool linkable = !text.empty() && !mine && buddy->canChat && buddy->m_jID != m->sessionID;
    if (linkable && hasName && rangeIsValid(nameRange, storage.length())) {
        storage.addAttributes(ns::Dict{{ns::UnderlineStyleAttributeName, ns::Value(int64_t(0))},
                                       {kKLLinkAttributeName, ns::Value(m->m_senderID)},
                                       {ns::CursorAttributeName, ns::Value(int64_t(ns::CursorKind::PointingHand))}},
                              nameRange);
        // Outside the starred list the name can be clicked but keeps its normal colour.
        if (isStarredListRow())
            storage.addAttribute(ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(kLinkHex)), nameRange);
    }
    // This link carries the session's id, where the one above carries the sender's. The length
    // test skips rows whose link range was never set.
    if (linkRange.length > 0 && rangeIsValid(linkRange, storage.length())) {
        storage.addAttributes(ns::Dict{{ns::UnderlineStyleAttributeName, ns::Value(int64_t(0))},
                                       {kKLLinkAttributeName, ns::Value(m->sessionID)},
                                       {ns::CursorAttributeName, ns::Value(int64_t(ns::CursorKind::PointingHand))},
                                       {ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(kLinkHex))}},
                              linkRange);
    }
    KLChatMsgItemInfo* model = item();
    // Setting the text has lost the selection, so it is brought back from the model: type 1
    // selects the whole name, type 2 the stored range if it still fits the new text. Anything else
    // is reset to no selection.
    const ns::Range stored = model->nameSelectedRange();
    if (model->nameSelectedType() == 1) {
        nameView_->selectAll();
    } else if (model->nameSelectedType() == 2 && rangeIsValid(stored, nameLength_)) {
        nameView_->setSelectedRange(stored);
    } else {
        model->setNameSelectedType(0);
        nameView_->setSelectedRange(ns::Range{0, 0});
    }
    nameView_->setNeedsDisplay(true);
}

void KLChatMsgItemView::updateNameViewLayout()
{
    if (!nameView_ || !item() || item()->isHideHead() || nameView_->textStorage().length() == 0)
        return;
    float width = float(std::ceil(nameView_->textStorage().size().width));
    const double dateWidth = dateField_ ? dateField_->frame().size.width : 0;
    // The name may use what the date and the fixed margins leave of the row. This is why the date
    // has to be sized first.
    const double room = bounds().size.width - dateWidth - kNameRoom;
    if (width > room) {
        width = float(room);
        // With 300 points of text and 220 of room the name gets 220, less the unread mark and its
        // gap. Only a mark that exists and is hidden frees that space; before one is made, the gap
        // alone is kept.
        if (!(unreadView_ && unreadView_->isHidden()))
            width -= float((unreadView_ ? unreadView_->frame().size.width : 0) + kUnreadRoom);
    }
    // A very narrow row can make the sum negative, and a frame's width must not be.
    nameViewWidth_ = std::max(0.0, double(width) + kNameExtraWidth);
    placeSubviews();
}

// With a header, today's message shows its time, yesterday's the time inside the "yesterday" text,
// one from this year adds month and day, and an older one the year as well. Without a header it is
// the time alone, whatever the day. No message, time stamp or item gives an empty string.
std::string KLChatMsgItemView::dateText() const
{
    const KLMessageAdapter* m = message();
    if (!m || !m->m_timeStamp || !item())
        return {};
    const ns::Date date = *m->m_timeStamp;
    const bool header = !item()->isHideHead();
    const bool yesterday = header && kl_date::isYesterday(date);
    std::string format = "hmmj";
    if (header && !kl_date::isToday(date) && !yesterday)
        format = kl_date::isThisYear(date) ? "MMddhmmj" : "MMddyyhmmj";
    // Kept between calls, as the text is made again at each hover change; the format is set anew
    // each time, so no earlier one lingers.
    if (!dateFormatter_)
        dateFormatter_ = ns::make<ns::DateFormatter>();
    // The string is a template, not a pattern: the locale decides the order of the parts, and j
    // stands for its preferred 12- or 24-hour form.
    dateFormatter_->setDateFormat(ns::DateFormatter::dateFormatFromTemplate(format, ns::Locale::current()));
    std::string text = dateFormatter_->stringFromDate(date);
    if (yesterday)
        text = ns::str::formatv(KXBundleHelper::localizedString(kYesterdayKey), text);
    // Added last, so the edited note follows the whole date, including the "yesterday" wording.
    if (m->editTime)
        text = ns::str::formatv("%@ %@", text, KXBundleHelper::localizedString(kEditedKey));
    return text;
}

void KLChatMsgItemView::updateDateField()
{
    if (!dateField_ || dateField_->isHidden())
        return;
    const KLMessageAdapter* m = message();
    dateField_->setAttributedStringValue(ns::AttributedString::create(
        dateText(), ns::Dict{{ns::FontAttributeName, ns::Value(ns::protect(dateFont()))},
                             {ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(kDateHex))}}));
    // placeSubviews aligns the date to the right edge using the field's width, so the field must
    // fit its new text before it is placed.
    dateField_->sizeToFit();
    // The mark is decided together with the date, and is only created once a message needs it.
    if (isMarkUnreadMsg() && !isStarredListRow()) {
        addUnreadView();
        unreadView_->setHidden(false);
    } else if (unreadView_) {
        unreadView_->setHidden(true);
    }
    // The tip gives the time of the edit, while the field itself shows when the message was sent.
    // Clearing it otherwise keeps a former message's tip from staying on a row that is used again.
    if (m && m->editTime) {
        auto tip = ns::make<ns::DateFormatter>();
        tip->setDateFormat(kEditedTipPattern);
        dateField_->setToolTip(ns::str::formatv(KXBundleHelper::localizedString(kEditedTipKey), tip->stringFromDate(*m->editTime)));
    } else {
        dateField_->setToolTip({});
    }
    placeSubviews();
}

// Sets the date's top and shows or hides it. With a header the top is fixed; without one the date
// appears only while the pointer is over the row, and not for a message that failed to send.
void KLChatMsgItemView::updateDateLocation()
{
    KLChatMsgItemInfo* model = item();
    if (!dateField_ || !model)
        return;
    if (!model->isHideHead()) {
        dateFieldTop_ = dateLayoutInsets().top;
    } else {
        const KLMessageAdapter* m = message();
        const bool show = highlighted_ && !(m && m->isSendErrorMessage());
        dateField_->setHidden(!show);
        if (show) {
            // Centred in the row, but not above the lower edge of the hover buttons. With a row 60
            // high, a date 14 high and buttons ending at 28, the centre gives 23 and the date goes
            // to 28.
            const double centred = std::ceil(float((bounds().size.height - dateField_->frame().size.height) * 0.5));
            const double belowButtons = (buttonsView_ ? buttonsView_->frame().origin.y + buttonsView_->frame().size.height : 0);
            dateFieldTop_ = std::max(centred, belowButtons);
        }
    }
    updateDateField();
}

void KLChatMsgItemView::updateMsgItemView(const ns::Dict& changes)
{
    if (contentView_)
        contentView_->updateItemContentView(changes);
}

void KLChatMsgItemView::commonAppSelectionChangeBackWithInfo(const ns::Dict& info)
{
    if (contentView_)
        contentView_->commonAppSelectionChangeBackWithInfo(info);
}

void KLChatMsgItemView::setSearchBackgroudColor(const std::vector<ns::Range>& ranges)
{
    KLChatMsgItemTextView* text = msgTextView();
    // The ranges are kept in the model, and the content then marks them when it fills its text
    // again. They therefore have to be stored before updateUI is called.
    if (ns::Ref<KLChatMsgItemInfo> model = text ? text->messageInfo() : nullptr)
        model->setSearchedRangeArray(ranges);
    if (contentView_)
        contentView_->updateUI();
}

// --- Layout ---------------------------------------------------------------------------------------------

void KLChatMsgItemView::placeSubviews()
{
    // Only turns stored positions into frames and measures nothing, so it can be called at any
    // time and as often as needed. The date is set from the right edge; the unread mark begins
    // where the name ends, so it moves along with nameViewWidth_.
    const double width = bounds().size.width;
    const ns::Size avatarSize = avatarLayoutSize();
    const Insets avatarInsets = avatarLayoutInsets();
    if (avatar_)
        avatar_->setFrame(ns::Rect{avatarInsets.left, avatarInsets.top, avatarSize.width, avatarSize.height});
    if (dateField_) {
        const ns::Size size = dateField_->frame().size;
        dateField_->setFrame(ns::Rect{width - dateLayoutInsets().right - size.width, dateFieldTop_, size.width, size.height});
    }
    const double nameX = avatarInsets.left + avatarSize.width + kNameGap;
    if (nameView_)
        nameView_->setFrame(ns::Rect{nameX, avatarInsets.top, nameViewWidth_, kNameHeight});
    if (unreadView_)
        unreadView_->setFrame(ns::Rect{nameX + nameViewWidth_, avatarInsets.top, unreadView_->frame().size.width, kNameHeight});
    placeContent();
}

void KLChatMsgItemView::placeContent()
{
    if (!contentView_)
        return;
    // Kept at zero or more, since a row can be narrower than its margins before it gets its real
    // size.
    const double width = std::max(0.0, bounds().size.width - contentViewLeading_ - contentTrailing());
    contentView_->setFrame(ns::Rect{contentViewLeading_, contentViewTop_, width, contentViewHeight_});
}

void KLChatMsgItemView::layout()
{
    KLChatMsgItemBaseView::layout();
    placeSubviews();
    placeButtonsView();
    placeExtButtonsView();
}

void KLChatMsgItemView::setFrame(ns::Rect frame)
{
    // Read before the base class changes it, so the test below can tell a new width from a mere
    // move or a new height.
    const ns::Size old = this->frame().size;
    KLChatMsgItemBaseView::setFrame(frame);
    placeSubviews();
    // Completes the measuring that updateContentFrame put off. A change of height alone does not
    // help, because the text wraps by width.
    if (waitingForWidth_ && old.width != frame.size.width)
        updateContentFrame();
}

// Measures the row: header, content position, content height, then the total height, which goes to
// the model and, if it changed, to the list. It does nothing until the row has a parent, an item
// and a content view, so it is also called when the row enters a window.
void KLChatMsgItemView::updateContentFrame()
{
    ns::View* parent = superview();
    KLChatMsgItemInfo* model = item();
    if (!parent || !model || !contentView_)
        return;
    auto protect = ns::protect(this);
    // A row not yet as wide as its list measures itself when its frame
    // changes, not at a guessed width.
    if (std::fabs(bounds().size.width - parent->bounds().size.width) > kWidthSlack) {
        // setFrame sees this flag and calls here again once the width changes.
        waitingForWidth_ = true;
        return;
    }
    waitingForWidth_ = false;
    // Comes first because it can bring the header back, and the header decides the content's top
    // and the minimum height below.
    updateHeadHideFlag();
    updateNameViewLayout();
    const bool header = !model->isHideHead();
    contentViewTop_ = header ? kContentTopWithHeader : kContentTopWithoutHeader;
    if (isTextRow())
        contentViewTop_ += header ? kTextTopWithHeader : kTextTopWithoutHeader;
    contentViewLeading_ = isSessionStarredRow() ? kContentLeadingSessionStarred : kContentLeading;
    // Placed twice on purpose: fitHeight depends on the width, so the content gets its new width
    // first, and the second placing applies the height found with it.
    placeContent();
    contentViewHeight_ = std::ceil(contentView_->fitHeight());
    placeSubviews();
    const KLMessageAdapter* m = message();
    float height = float(contentViewTop_ + contentViewHeight_ + kBottomRoom);
    // Text rows take the bottom room twice, as their bubble needs space under the text as well as
    // under itself.
    if (isTextRow())
        height += float(kBottomRoom);
    if (model->isEditing() && m && const_cast<KLMessageAdapter*>(m)->isSendByme())
        height += float(kEditorRoom);
    // A single short line would otherwise make the row too low for its avatar and name.
    if (header)
        height = std::max(height, kMinHeightWithHeader);
    // Files, calls and pictures keep the height the list gave them: their
    // cells are not drawn yet, their text is no measure of them.
    const bool keepsListHeight = model->isFixHeightMessage() || (m && m->isPicMessage());
    if (!keepsListHeight)
        model->setHeight(height);
    // The list is told only from inside a window and only for a real difference. The ready flag is
    // set before the report, so that whoever answers it finds the height marked as valid.
    if (!keepsListHeight && window() && isViewSizeChanged()) {
        model->setIsHeightReady(true);
        reportHeightChange(true);
    }
    setNeedsDisplay(true);
    updateButtonViewLocation();
    // When the row and its parent disagree in height, the parent is asked to update its
    // constraints. In a window the row also takes the model's height at once, without waiting for
    // that pass.
    if (std::fabs(frame().size.height - parent->frame().size.height) > kHeightSlack) {
        parent->setNeedsUpdateConstraints(true);
        if (window())
            setFrameSize({bounds().size.width, model->height()});
    }
    // The transfer buttons are pinned to the text view, which may just have moved.
    if (window() && !waitingForWidth_)
        updatePauseResumeCancelBtnFrame();
}

// The counterpart of updateContentFrame for a content height the caller already knows: nothing is
// measured, and the new row height is stored, marked as a change of the UI and reported.
void KLChatMsgItemView::setViewHeight(double contentHeight)
{
    KLChatMsgItemInfo* model = item();
    if (!model)
        return;
    auto protect = ns::protect(this);
    contentViewHeight_ = std::ceil(contentHeight);
    float height = float(contentViewTop_ + contentViewHeight_ + kBottomRoom);
    if (isTextRow())
        height += float(kBottomRoom);
    model->setHeight(height);
    model->setIsUIModify(true);
    placeContent();
    reportHeightChange(false);
    updateButtonViewLocation();
}

bool KLChatMsgItemView::isViewSizeChanged() const
{
    // Differences below 2 points are ignored, so that rounding does not make row and list resize
    // each other in turn: 41.5 against 40 counts as equal, 42 against 40 as changed.
    return item() && std::fabs(double(item()->height()) - frame().size.height) >= 2;
}

void KLChatMsgItemView::viewDidMoveToWindow()
{
    KLChatMsgItemBaseView::viewDidMoveToWindow();
    // Outside a window heights are not reported, so the row measures itself again on arrival.
    // Leaving a window needs nothing.
    if (window() && item())
        updateContentFrame();
}

// The bubble's rectangle as the row's sizing gives it, measured from the
// row's bottom (y up), then turned into this flipped view's coordinates.
ns::Rect KLChatMsgItemView::bubbleRect() const
{
    KLChatMsgItemInfo* model = item();
    // An empty rectangle means there is no bubble, which drawRect and dumpSummary both test for.
    if (!model || !isTextRow() || !contentView_)
        return {};
    const double rowHeight = bounds().size.height;
    const bool header = !model->isHideHead();
    const KLMessageAdapter* m = message();
    const bool editingMine = model->isEditing() && m && const_cast<KLMessageAdapter*>(m)->isSendByme();
    // y is the bubble's distance from the row's bottom. Each extra part under the text raises y
    // and lowers the height by the same amount, so the top edge stays where it is.
    double y = 0;
    double height = header ? rowHeight - kContentTopWithHeader : rowHeight;
    double width = msgItemContentRect().size.width + kBubbleExtraWidth;
    auto editorRoom = [&] {
        if (editingMine && height > kEditorRoom) {
            y += kEditorRoom;
            height -= kEditorRoom;
        }
    };
    editorRoom();
    if (contentView_->isShowingLinkPreview()) {
        width = msgItemContentRect().size.width;
        const double links = contentView_->linkContentRect().size.height + kLinkGap;
        y += links;
        height -= links;
        editorRoom();
    }
    if (contentView_->isShowingSendFailedView()) {
        const double line = contentView_->sendFailedViewRect().size.height;
        y += line;
        height -= line;
    }
    // Turned over for the flipped view. In a row 100 high without a header, a link preview taking
    // 40 gives y = 40 and height = 60, so the bubble starts at 100 - 40 - 60 = 0.
    return ns::Rect{contentViewLeading_, rowHeight - y - height, width, std::max(0.0, height)};
}

void KLChatMsgItemView::drawRect(ns::Rect dirtyRect)
{
    // The bubble is part of the row's own drawing, so it lies over the base's background and under
    // the subviews, the text among them.
    KLChatMsgItemBaseView::drawRect(dirtyRect);
    const ns::Rect bubble = bubbleRect();
    if (bubble.size.width <= 0 || bubble.size.height <= 0)
        return;
    KLMessageAdapter* m = message();
    NSColorFromHex(m && m->isSendByme() ? kMyBubbleHex : kOtherBubbleHex)->setFill();
    ns::BezierPath::withRoundedRect(bubble, kBubbleRadius, kBubbleRadius)->fill();
}

// --- Queries ----------------------------------------------------------------------------------------------

ns::Rect KLChatMsgItemView::msgItemRect() const
{
    return contentView_ ? contentView_->frame() : ns::Rect{};
}

ns::Rect KLChatMsgItemView::msgItemContentRect() const
{
    if (!contentView_)
        return {};
    // The content view reports in its own coordinates, and callers here need the row's. The cast
    // is there because the conversion takes a non-const view, although it is only used as a
    // reference for coordinates.
    return contentView_->convertRectToView(contentView_->msgContentRect(), const_cast<KLChatMsgItemView*>(this));
}

ns::Rect KLChatMsgItemView::msgItemTextContentRect() const
{
    if (!contentView_)
        return {};
    return contentView_->convertRectToView(contentView_->msgTextContentRect(), const_cast<KLChatMsgItemView*>(this));
}

ns::TextStorage* KLChatMsgItemView::msgAttributedString() const
{
    KLChatMsgItemTextView* text = msgTextView();
    // The storage belongs to the text view, so the pointer must not outlive it; null before the
    // first updateUI has made the content.
    return text ? &text->textStorage() : nullptr;
}

ns::Rect KLChatMsgItemView::msgAvatarRect() const
{
    return avatar_ ? avatar_->frame() : ns::Rect{};
}

int64_t KLChatMsgItemView::msgHoverBtnType() const
{
    const KLMessageAdapter* m = message();
    if (!m)
        return 0;
    // Type 0 gives 4, the listed types give 3, and other types, voice among them, give 0 just as a
    // missing message does.
    switch (m->m_msgType) {
    case 0:
        return 4;
    case 1:
    case 5:
    case 6:
    case 12:
    case 13:
        return 3;
    default:
        return 0;
    }
}

bool KLChatMsgItemView::isUnreadViewVisible() const
{
    return unreadView_ && !unreadView_->isHidden();
}

KLChatMsgItemTextView* KLChatMsgItemView::msgTextView() const
{
    // Null until addContentView has run. messageTextView and noMouseDownTextView return this same
    // object under its base types.
    return contentView_ ? contentView_->contentView() : nullptr;
}

KLTextView* KLChatMsgItemView::messageTextView() const
{
    return msgTextView();
}

KLChatNoMouseDownTextView* KLChatMsgItemView::noMouseDownTextView() const
{
    return msgTextView();
}

KLSendMsgFailedView* KLChatMsgItemView::sendFailedView() const
{
    return contentView_ ? contentView_->sendFailedView() : nullptr;
}

// --- Selection and copy -------------------------------------------------------------------------------------

void KLChatMsgItemView::doubleClickViewAtPoint(ns::Point point, ns::Event* event)
{
    if (contentView_)
        contentView_->doubleClickViewAtPoint(contentView_->convertPointFromView(point, this), event);
}

void KLChatMsgItemView::onMouseUpAtPoint(ns::Point point, ns::Event* event)
{
    // A release on the extra buttons, which lie over the content, belongs to them; without this
    // test it would also open the file or picture underneath.
    if (isClickedOnExtButtons(point))
        return;
    if (contentView_)
        contentView_->onMouseUpAtPoint(contentView_->convertPointFromView(point, this), event);
    if (nameView_ && !nameView_->isHidden())
        nameView_->onMouseUpAtPoint(nameView_->convertPointFromView(point, this));
}

void KLChatMsgItemView::selectFromPoint(ns::Point from, ns::Point to)
{
    KLChatMsgItemInfo* model = item();
    if (nameView_ && !nameView_->isHidden()) {
        nameView_->selectFromPoint(from, to);
        const ns::Range selected = nameView_->selectedRange();
        if (model) {
            // Stored even when empty, so that a drag which no longer covers the name also clears
            // the range that writeSelectedNameStringToPB copies from.
            model->setNameSelectedRange(selected);
            if (selected.length > 0)
                model->setSelectedType(2);
        }
    }
    if (contentView_)
        contentView_->selectFromPoint(contentView_->convertPointFromView(from, this),
                                      contentView_->convertPointFromView(to, this));
}

void KLChatMsgItemView::selectAll()
{
    KLChatMsgItemInfo* model = item();
    // Nothing to do when the whole row is selected already: type 1 means everything, type 2 a
    // part.
    if (!model || model->selectedType() == 1)
        return;
    if (contentView_)
        model->setSelectedRange(contentView_->selectAll());
    if (nameView_ && !nameView_->isHidden())
        nameView_->selectAll();
    model->setSelectedType(1);
}

void KLChatMsgItemView::selectContent()
{
    KLChatMsgItemInfo* model = item();
    if (!model || !contentView_)
        return;
    // Selects the message but not the name. The More handlers call this first, so the message is
    // already selected when their menu opens. An empty content leaves the selection type as it
    // was.
    const ns::Range range = contentView_->selectAll();
    model->setSelectedRange(range);
    if (range.location != ns::NotFound && range.length > 0)
        model->setSelectedType(2);
}

void KLChatMsgItemView::unselect()
{
    hasSelection_ = false;
    if (contentView_)
        contentView_->unselect();
    if (nameView_)
        nameView_->setSelectedRange(ns::Range{0, 0});
    // The name's selection is also cleared in the model, otherwise updateNameField would bring it
    // back the next time the row is filled.
    if (KLChatMsgItemInfo* model = item()) {
        model->setNameSelectedRange(ns::Range{0, 0});
        model->setNameSelectedType(0);
    }
}

// Puts the selected part of the name on the pasteboard and returns it. Nothing at all is returned,
// and nothing written, for a row without a header; a header with no selection gives an empty
// string.
std::optional<std::string> KLChatMsgItemView::writeSelectedNameStringToPB(ns::Pasteboard* pasteboard)
{
    KLChatMsgItemInfo* model = item();
    if (!model || model->isHideHead() || !nameView_)
        return std::nullopt;
    // Cut at nameLength_, so that the attachment characters of the icon and badge do not end up in
    // the copied text.
    const std::u16string units = nameView_->textStorage().utf16().substr(0, std::min(nameLength_, nameView_->textStorage().length()));
    const ns::Range range = model->nameSelectedRange();
    std::string part;
    bool reachesEnd = false;
    if (model->selectedType() == 1 && !units.empty()) {
        part = ns::str::fromUtf16(units);
        reachesEnd = true;
    } else if (rangeIsValid(range, units.size()) && range.length > 0) {
        part = ns::str::fromUtf16(std::u16string_view(units).substr(range.location, range.length));
        // The time is added only when the selection runs to the end of the name. In "Ann Lee", 7
        // units long, {4, 3} ends at 7 and gives "Lee" with the time in brackets, while {0, 3}
        // gives just "Ann".
        reachesEnd = range.location + range.length == units.size();
    }
    std::string result = part;
    const KLMessageAdapter* m = message();
    if (!part.empty() && reachesEnd && m && m->m_timeStamp) {
        auto formatter = ns::make<ns::DateFormatter>();
        formatter->setDateFormat(kNameCopyPattern);
        result = ns::str::formatv("%@ (%@)", part, formatter->stringFromDate(*m->m_timeStamp));
    }
    KLChatMsgItemContentView::writeStringItem(pasteboard, result);
    return result;
}

std::optional<std::string> KLChatMsgItemView::writeSelectedContentStringToPB(ns::Pasteboard* pasteboard)
{
    if (!contentView_)
        return std::string();
    return contentView_->writeSelectedContentStringToPB(pasteboard);
}

// --- Hover and buttons --------------------------------------------------------------------------------------

void KLChatMsgItemView::setHighlighted(bool highlighted)
{
    // Repeated hover events stop here, so the work below runs only when the state changes.
    if (highlighted_ == highlighted)
        return;
    auto protect = ns::protect(this);
    highlighted_ = highlighted;
    KLMessageAdapter* m = message();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Asked again at each change, because the message may have been starred from another place
    // since the row was filled.
    starred_ = m && messenger && messenger->isStarredMessage(m->sessionID, int64_t(m->svrSideTime));
    if (highlighted && (!buttonsView_ || !buttonsView_->superview()))
        setupButtonsView();
    KLStackView* stack = buttonsView();
    // Both rules are asked (each hides both stacks); a button either of
    // them hid stays hidden.
    auto hiddenByRules = [this] {
        // Each answer goes into its own variable so that the second rule runs even when the first
        // holds; joining the calls directly with || would skip it.
        const bool transferOff = shouldHideAllButtonsInCaseOfFileTransferDisabled();
        const bool removed = shouldHideAllButtonsInCaseOfFileHasBeenRemovedFromChat();
        return transferOff || removed;
    };
    if (isStarredListRow()) {
        updateButtonsViewSetting();
        updateStarButtonStatus(starred_);
        // The stack is shown before the rules are asked, since a rule works by hiding it again;
        // the other way round this line would undo the rule.
        stack->setHidden(!highlighted);
        hiddenByRules();
        updateExtButtons(false);
    } else {
        updateStarButtonStatus(starred_);
        // A voice message from someone else has no More button, whereas one's own keeps it.
        moreButton()->setHidden(m && m->m_msgType == kVoiceType && !m->isSendByme());
        stack->setHidden(!highlighted);
        if (!hiddenByRules())
            updateExtButtons(highlighted);
        // The star is withheld in message states 4 and 6 and for end-to-end encrypted messages.
        // The layout follows, as the stack has to close the gap of a hidden button.
        starButton()->setHidden(m && (m->m_msgState == 4 || m->m_msgState == 6 || m->isE2EMessage));
        stack->relayoutUsingFrameCalculation();
    }
    // Comes after both branches so that it overrides them: a message neither sent nor received yet
    // offers no actions.
    if (!m || !m->isSendOrReceived())
        stack->setHidden(true);
    // Goes before the date, because updateDateLocation keeps the date below the buttons and reads
    // their frame.
    updateButtonViewLocation();
    updateDateLocation();
    setNeedsDisplay(true);
    if (KLChatMsgItemTextView* text = msgTextView())
        text->setNeedsDisplayWithHoverStatus(highlighted);
}

void KLChatMsgItemView::updateStarButtonStatus(bool starred)
{
    // The accessor may create the button, which then calls this method again. That ends after one
    // round, since the member is set before the inner call.
    KLIMOnlyImageButton* star = starButton();
    const char* normal = starred ? "NewUI_Chats_Session_Star_Normal" : "NewUI_Chats_Session_Unstar_Normal";
    const char* hover = starred ? "NewUI_Chats_Session_Star_Hover" : "NewUI_Chats_Session_Unstar_Hover";
    const char* pressed = starred ? "NewUI_Chats_Session_Star_Highlight" : "NewUI_Chats_Session_Unstar_Highlight";
    star->setImage(KXBundleHelper::getImageByName(normal));
    star->setHoverImage(KXBundleHelper::getImageByName(hover));
    star->setAlternateImage(KXBundleHelper::getImageByName(pressed));
    // The images show the present state, but the tip names what a click will do, so a starred
    // message offers to remove its star.
    star->setToolTip(KXBundleHelper::localizedString(starred ? kUnstarMessageKey : kStarMessageKey));
    star->setState(starred ? 1 : 0);
}

void KLChatMsgItemView::updateButtonsViewSetting()
{
    // Waits until the stack and both buttons exist and creates none of them itself.
    if (!buttonsView_ || !starButton_ || !moreButton_)
        return;
    KLIMOnlyImageButton* more = moreButton_.get();
    if (!isStarredListRow()) {
        // The stack has no shadow here: the plain look comes back.
        showMoreImages(*more);
        more->setTitle("");
        more->setToolTip(KXBundleHelper::localizedString(kMoreKey));
        more->setFrameSize({kHoverButtonSide, kHoverButtonSide});
    } else {
        for (KLIMOnlyImageButton* button : {starButton_.get(), more}) {
            button->setRadius(kRoundButtonRadius);
            button->setBorderColor(NSColorFromHex(kButtonBorderHex));
            button->setNormalBackgroundColor(ns::Color::white());
            button->setHoverBackgroundColor(ns::Color::white());
            button->setHighlightBackgroundColor(ns::Color::white());
        }
        const std::string jump = KXBundleHelper::localizedString(kJumpKey);
        // The images are taken away so that the title shows alone; the other branch puts them back
        // and empties the title.
        more->setImage(nullptr);
        more->setHoverImage(nullptr);
        more->setAlternateImage(nullptr);
        more->setTitle(jump);
        more->setToolTip(jump);
        // The width follows the translated word, rounded up so that it is not cut, while the
        // height stays that of the other button. The stack is then laid out anew for the changed
        // width.
        more->sizeToFit();
        more->setFrameSize({std::ceil(more->intrinsicContentSize().width), kHoverButtonSide});
    }
    buttonsView_->relayoutUsingFrameCalculation();
}

void KLChatMsgItemView::updateButtonViewLocation()
{
    if (!buttonsView_ || buttonsView_->isHidden())
        return;
    const bool header = item() && !item()->isHideHead();
    buttonViewTop_ = header ? kButtonsTop : 0;
    const ns::Rect content = msgItemContentRect();
    const double width = buttonsView_->frame().size.width;
    // The buttons stand just right of the content. If they would cross the row's edge they are
    // pulled back over it: with a row of 600 and a stack of 60, a start of 560 would end at 620,
    // so it becomes 540 less the margin.
    buttonViewLeading_ = content.origin.x + content.size.width + kButtonsGapAfterContent;
    if (buttonViewLeading_ + width > bounds().size.width)
        buttonViewLeading_ = bounds().size.width - width - kButtonsInsideRow;
    placeButtonsView();
}

void KLChatMsgItemView::placeButtonsView()
{
    if (buttonsView_ && buttonsView_->superview() == this)
        buttonsView_->setFrameOrigin({buttonViewLeading_, buttonViewTop_});
}

void KLChatMsgItemView::placeExtButtonsView()
{
    if (extButtonsView_ && extButtonsView_->superview() == this)
        extButtonsView_->setFrameOrigin({extButtonViewLeading_, extButtonViewTop_});
}

// Hides the second stack first and shows it again only if each condition holds, so leaving early
// always means hidden.
void KLChatMsgItemView::updateExtButtons(bool show)
{
    if (extButtonsView_)
        extButtonsView_->setHidden(true);
    KLMessageAdapter* m = message();
    // An encrypted message that has not been decoded yet has no content to share or act on.
    if (!show || !m || !m->isSendOrReceived() || (m->isE2EMessage && !m->isE2EMessageDecoded()))
        return;
    static constexpr int32_t kExtTypes[] = {10, 15, 5, 1, 6};
    if (std::find(std::begin(kExtTypes), std::end(kExtTypes), m->m_msgType) == std::end(kExtTypes))
        return;
    auto protect = ns::protect(this);
    KLStackView* stack = extButtonsView();
    if (!stack->superview())
        setupExtButtonsView();
    stack->setHidden(false);
    extMoreButton()->setHidden(false);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Sharing is dropped when any one of these forbids it, while the More button stays.
    const bool noShare = KLNewCommonAPI::isEnableE2EWithSessionID(m->sessionID) ||
                         (messenger && messenger->isFileTransferDisabled()) || m->isE2EMessage ||
                         KLNewCommonAPI::isCopyDisable() || !helper || !helper->isAsyncAvaiable();
    extShareButton()->setHidden(noShare);
    // Laid out after the share button is hidden or shown, because the placement below uses the
    // resulting size.
    stack->relayoutUsingFrameCalculation();
    const ns::Size size = stack->frame().size;
    const double rowHeight = bounds().size.height;
    extButtonViewTop_ = item() && item()->isHideHead() ? kExtButtonsTopWithoutHeader : kExtButtonsTop;
    // Keeps the stack from hanging out of a low row: with a row of 40 and a stack of 24, a top of
    // 20 becomes 16.
    if (extButtonViewTop_ + size.height > rowHeight)
        extButtonViewTop_ = rowHeight - size.height;
    const ns::Rect content = msgItemContentRect();
    // Aligned to the right end inside the content. For content narrower than the stack the result
    // would fall too far left, and the minimum takes over.
    extButtonViewLeading_ = std::max(kExtButtonsMinLeading,
                                     std::trunc(content.origin.x + content.size.width - size.width - kExtButtonsInsideContent));
    stack->relayoutUsingFrameCalculation();
    placeExtButtonsView();
}

// Despite reading like a question, this also hides both stacks when the answer is yes. It applies
// to transferable files received from others; one's own files keep their buttons.
bool KLChatMsgItemView::shouldHideAllButtonsInCaseOfFileTransferDisabled()
{
    KLMessageAdapter* m = message();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool fileRow = item() && (item()->iInfoFlag() & KLChatMsgItemInfo::kInfoFlagTransferableFile) != 0;
    if (!m || !fileRow || !messenger || !messenger->fileTransferAndReceiverOptionDisabled() || m->isSendByme())
        return false;
    hideBothStacks();
    return true;
}

bool KLChatMsgItemView::shouldHideAllButtonsInCaseOfFileHasBeenRemovedFromChat()
{
    KLMessageAdapter* m = message();
    if (!m || m->fileMessageWhichShouldConvertToTextMessage != 1)
        return false;
    hideBothStacks();
    return true;
}

// Uses the members and not the accessors, so hiding does not create stacks that were never needed.
void KLChatMsgItemView::hideBothStacks()
{
    if (buttonsView_)
        buttonsView_->setHidden(true);
    if (extButtonsView_)
        extButtonsView_->setHidden(true);
}

bool KLChatMsgItemView::isClickedOnExtButtons(ns::Point point) const
{
    if (!extButtonsView_ || extButtonsView_->isHidden() || extButtonsView_->superview() != this)
        return false;
    // The buttons' frames are in the stack's coordinates.
    const ns::Point inStack = extButtonsView_->convertPointFromView(point, const_cast<KLChatMsgItemView*>(this));
    // Only visible buttons count. A click between them, or where a hidden share button would be,
    // goes on to the content.
    for (const KLIMOnlyImageButton* button : {extShareButton_.get(), extMoreButton_.get()}) {
        if (button && !button->isHidden() && ns::pointInRect(inStack, button->frame()))
            return true;
    }
    return false;
}

// --- Clicks -------------------------------------------------------------------------------------------

void KLChatMsgItemView::moreButtonClicked(ns::Object* /*sender*/)
{
    // A counted reference, because the handler may give this row another item while the message is
    // still in use.
    ns::Ref<KLMessageAdapter> m = item() ? item()->messageInfo() : nullptr;
    if (!m)
        return;
    auto protect = ns::protect(this);
    if (isStarredListRow()) {
        // "Jump": the chat list opens the message's session at it.
        auto hit = ns::make<KLChatSearchMessageInfo>();
        hit->msgID = m->m_msgID;
        hit->senderID = m->m_senderID;
        hit->sessionID = m->sessionID;
        hit->date = m->m_timeStamp;
        hit->searchedSvrSideTime = m->svrSideTime;
        auto found = ns::make<KLChatMessageItemInfo>(hit);
        ns::NotificationCenter::defaultCenter().postNotificationName(
            kIM_SearchChatSession, nullptr,
            ns::Dict{{kSessionIDKey, ns::Value(m->sessionID)},
                     {kMsgIDKey, ns::Value(m->m_msgID)},
                     {kSearchedItemInfoKey, ns::Value(found)}});
        if (buttonsView_)
            buttonsView_->setHidden(true);
        return;
    }
    // Selected before the handler runs. The handler is copied first, so that it stays valid even
    // if it is replaced or cleared during its own call.
    selectContent();
    if (auto handler = moreButtonHandler_)
        handler(m.get(), moreButton());
}

void KLChatMsgItemView::onExtMoreBtnClicked(ns::Object* /*sender*/)
{
    ns::Ref<KLMessageAdapter> m = item() ? item()->messageInfo() : nullptr;
    if (!m)
        return;
    auto protect = ns::protect(this);
    selectContent();
    KLChatMsgItemTextView* text = msgTextView();
    const auto* file = text ? dynamic_cast<KLPTFileCell*>(text->currentTextAttachmentCell()) : nullptr;
    // The handler also gets the transfer state of a file; content without a file cell reports 0.
    const int64_t status = file ? int64_t(file->status) : 0;
    if (auto handler = imageMoreButtonHandler_)
        handler(m.get(), status, extMoreButton());
}

void KLChatMsgItemView::onExtShareBtnClicked(ns::Object* /*sender*/)
{
    KLMessageAdapter* m = message();
    KLShareManager* share = KLShareManager::shareInstance();
    if (!m || !share)
        return;
    // The file manager knows a message's file by the message's id (its
    // XMPP guid names the stanza and finds no file).
    share->showFileSharePannelBySessionID(m->sessionID, m->m_msgID, window());
}

void KLChatMsgItemView::starButtonClicked(ns::Object* /*sender*/)
{
    KLMessageAdapter* m = message();
    if (!m || m->sessionID.empty())
        return;
    ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::chatSessionWithID(m->sessionID);
    if (!session)
        return;
    auto protect = ns::protect(this);
    const int64_t serverTime = int64_t(m->svrSideTime);
    const bool wasStarred = starred_;
    // The server time is what identifies the message to the session. When the session refuses,
    // neither the button nor the flag changes and no notice goes out.
    const bool accepted = wasStarred ? session->unstarMessage(serverTime) : session->starMessage(serverTime);
    if (!accepted)
        return;
    updateStarButtonStatus(!wasStarred);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        wasStarred ? kIM_ChatsUnstarMessage : kIM_ChatsStarMessage, nullptr,
        ns::Dict{{"sessionID", m->sessionID}, {"timestamp", serverTime}});
    // Written from the value read before the request, so a refresh of this row caused by the
    // notice cannot make the state flip twice.
    starred_ = !wasStarred;
}

// A press on a row of the information panel's starred list is told as soon
// as the current pass ends, under this row's own sender so that the row's
// teardown takes back its own notice only.
void KLChatMsgItemView::mouseDown(ns::Event& event)
{
    if (isSessionStarredRow()) {
        ns::Dict userInfo;
        if (item()->messageInfo())
            userInfo["ItemInfo"] = ns::Value(item()->messageInfo());
        // An object of this row's own, made at the first press and kept, since the destructor
        // picks out the queued notices by this very sender.
        if (!noticeSender_)
            noticeSender_ = ns::make<KLChatRowNoticeSender>();
        ns::NotificationQueue::defaultQueue().enqueueNotification(
            ns::Notification(kIM_MouseDownOnStarMsg, noticeSender_.get(), userInfo), ns::PostingStyle::ASAP,
            ns::NotificationCoalescing::None);
    }
    // Set before the base class handles the press; unselect clears it, and so does a different
    // item.
    hasSelection_ = true;
    KLChatMsgItemBaseView::mouseDown(event);
}

// --- The stacks and their buttons -----------------------------------------------------------------------

KLStackView* KLChatMsgItemView::buttonsView()
{
    if (!buttonsView_) {
        // Asking for the buttons here creates them too, star first and More second, which is their
        // order in the stack.
        buttonsView_ = makeButtonStack(buttonSpacing(), starButton(), moreButton());
        // updateUI may have named the parts before these existed, so they get their identifiers
        // now.
        nameButtons(message() ? message()->m_msgID : std::string());
    }
    return buttonsView_.get();
}

KLStackView* KLChatMsgItemView::extButtonsView()
{
    if (!extButtonsView_) {
        extButtonsView_ = makeButtonStack(extButtonSpacing(), extShareButton(), extMoreButton());
        nameButtons(message() ? message()->m_msgID : std::string());
    }
    return extButtonsView_.get();
}

KLIMOnlyImageButton* KLChatMsgItemView::starButton()
{
    if (!starButton_) {
        // The member is set before updateStarButtonStatus runs, because that method asks for the
        // button again and would otherwise create another without end.
        starButton_ = makeRowButton(kHoverButtonSide, actionTo(&KLChatMsgItemView::starButtonClicked));
        updateStarButtonStatus(starred_);
    }
    return starButton_.get();
}

KLIMOnlyImageButton* KLChatMsgItemView::moreButton()
{
    if (!moreButton_) {
        moreButton_ = makeRowButton(kHoverButtonSide, actionTo(&KLChatMsgItemView::moreButtonClicked));
        showMoreImages(*moreButton_);
        moreButton_->setToolTip(KXBundleHelper::localizedString(kMoreKey));
    }
    return moreButton_.get();
}

KLIMOnlyImageButton* KLChatMsgItemView::extShareButton()
{
    if (!extShareButton_) {
        // Starts with its image only; whether it shows is decided at each hover in
        // updateExtButtons.
        extShareButton_ = makeExtButton(actionTo(&KLChatMsgItemView::onExtShareBtnClicked), kShareKey);
        extShareButton_->setImage(KXBundleHelper::getImageByName("NewUI_Search_share"));
    }
    return extShareButton_.get();
}

KLIMOnlyImageButton* KLChatMsgItemView::extMoreButton()
{
    if (!extMoreButton_) {
        extMoreButton_ = makeExtButton(actionTo(&KLChatMsgItemView::onExtMoreBtnClicked), kMoreKey);
        extMoreButton_->setImage(KXBundleHelper::getImageByName("NewUI_Chats_button_more"));
    }
    return extMoreButton_.get();
}

ns::Ref<KLIMOnlyImageButton> KLChatMsgItemView::makeExtButton(std::function<void(ns::Object*)> action, const char* titleKey)
{
    ns::Ref<KLIMOnlyImageButton> button = makeRowButton(kExtButtonSide, std::move(action));
    button->setRadius(kRoundButtonRadius);
    button->setBorderColor(NSColorFromHex(kButtonBorderHex));
    button->setNormalBackgroundColor(ns::Color::white());
    button->setHoverBackgroundColor(NSColorFromHex(kButtonHoverHex));
    button->setHighlightBackgroundColor(NSColorFromHex(kButtonHoverHex));
    // The button shows just an image, so the same words serve as its tooltip and as its label for
    // accessibility.
    const std::string title = KXBundleHelper::localizedString(titleKey);
    button->setCustomTooltip(title);
    button->setKlAccessibilityLabel(title);
    return button;
}

std::function<void(ns::Object*)> KLChatMsgItemView::actionTo(void (KLChatMsgItemView::*method)(ns::Object*))
{
    // The row owns its buttons and they own their handlers, so a strong reference here would be a
    // cycle that keeps the row alive for good. Locking also holds the row until the method has
    // returned.
    ns::Weak<KLChatMsgItemView> weakSelf = ns::weakRef(this);
    return [weakSelf, method](ns::Object* sender) {
        if (ns::Ref<KLChatMsgItemView> self = weakSelf.lock())
            (self.get()->*method)(sender);
    };
}

void KLChatMsgItemView::nameButtons(const std::string& messageID)
{
    const std::pair<ns::View*, const char*> named[] = {
        {buttonsView_.get(), "hoverButtons"},     {starButton_.get(), "starButton"},
        {moreButton_.get(), "moreButton"},        {extButtonsView_.get(), "extButtons"},
        {extShareButton_.get(), "extShareButton"}, {extMoreButton_.get(), "extMoreButton"}};
    // Parts not created yet are skipped. With the id "42" the star becomes "starButton-42"; with
    // an empty id it is plain "starButton".
    for (const auto& [view, name] : named) {
        if (view)
            view->setIdentifier(messageID.empty() ? std::string(name) : std::string(name) + "-" + messageID);
    }
}

// A short description of what is drawn, in the form "bubble=#RRGGBB", or an empty string when the
// row has no bubble.
std::string KLChatMsgItemView::dumpSummary() const
{
    std::string summary;
    const ns::Rect bubble = bubbleRect();
    if (bubble.size.width > 0) {
        const KLMessageAdapter* m = message();
        // Large enough: even eight hexadecimal digits with the sign in front and the closing zero
        // take 10 bytes.
        char hex[16];
        std::snprintf(hex, sizeof hex, "#%06X",
                      unsigned(m && const_cast<KLMessageAdapter*>(m)->isSendByme() ? kMyBubbleHex : kOtherBubbleHex));
        summary = std::string("bubble=") + hex;
    }
    return summary;
}

// --- File-transfer buttons ----------------------------------------------------------------------

KLIMOnlyImageButton* KLChatMsgItemView::cancelBtn()
{
    if (!cancelBtn_) {
        cancelBtn_ = makeTransferButton("fileCancel");
        cancelBtn_->setImage(KXBundleHelper::getImageByName("NewUI_File_Stop"));
        cancelBtn_->setAlternateImage(KXBundleHelper::getImageByName("NewUI_File_Stop"));
        cancelBtn_->setHoverImage(KXBundleHelper::getImageByName("NewUI_File_Stop_Hover"));
        // One tip, the platform's, for both transfer buttons: the pause/resume
        // one changes its text with the transfer.
        const std::string title = KXBundleHelper::localizedString(kCancelKey);
        cancelBtn_->setToolTip(title);
        cancelBtn_->setKlAccessibilityLabel(title);
        // Weak for the same reason as in actionTo. The text view is looked up at the click, not
        // now, so the click reaches whatever the row shows then.
        ns::Weak<KLChatMsgItemView> weakSelf = ns::weakRef(this);
        cancelBtn_->setActionHandler([weakSelf](ns::Object*) {
            ns::Ref<KLChatMsgItemView> self = weakSelf.lock();
            if (KLChatMsgItemTextView* text = self ? self->msgTextView() : nullptr)
                text->onCancelBtnClicked();
        });
    }
    return cancelBtn_.get();
}

KLIMOnlyImageButton* KLChatMsgItemView::pauseResumeBtn()
{
    if (!pauseResumeBtn_) {
        pauseResumeBtn_ = makeTransferButton("filePauseResume");
        ns::Weak<KLChatMsgItemView> weakSelf = ns::weakRef(this);
        pauseResumeBtn_->setActionHandler([weakSelf](ns::Object*) {
            ns::Ref<KLChatMsgItemView> self = weakSelf.lock();
            if (KLChatMsgItemTextView* text = self ? self->msgTextView() : nullptr)
                text->onPauseResumeBtnClicked();
        });
        // Begins with the paused look, which offers "Resume". The member is already set, so the
        // call back into this accessor returns the new button.
        updatePauseResumeButtonStatus(true);
    }
    return pauseResumeBtn_.get();
}

void KLChatMsgItemView::updatePauseResumeCancelBtnFrame()
{
    KLChatMsgItemTextView* text = msgTextView();
    // Positions the buttons for file cells only, so other rows do not get them added to their
    // content.
    if (text && dynamic_cast<KLPTFileCell*>(text->currentTextAttachmentCell()))
        setUpPauseResumeCancelBtn();
}

void KLChatMsgItemView::setUpPauseResumeCancelBtn()
{
    KLChatMsgItemTextView* text = msgTextView();
    if (!contentView_ || !text)
        return;
    // They are children of the content view, not of the row, so their frames below use its
    // coordinates. The pause button is added only if the message's transfer can be resumed.
    if (cancelBtn()->superview() != contentView_.get()) {
        contentView_->addSubview(ns::protect(cancelBtn()));
        KLMessageAdapter* m = message();
        if (m && m->isFileTransferResumeEnabled())
            contentView_->addSubview(ns::protect(pauseResumeBtn()));
    }
    // Pinned to the text view's top and trailing edges, wherever the text
    // has been laid out (never left of its file cell).
    const ns::Rect frame = text->frame();
    double trailing = frame.origin.x + frame.size.width;
    // A file cell can be wider than the text view's frame. With a frame from 0 to 200, an inset of
    // 5 and a cell of 260, the buttons are measured from 265, not from 200.
    if (auto* file = dynamic_cast<KLPTFileCell*>(text->currentTextAttachmentCell()))
        trailing = std::max(trailing, frame.origin.x + text->textContainerInset().width + file->cellSize().width);
    const double top = frame.origin.y + kTransferButtonsTop;
    const ns::Size side{kTransferButtonSide, kTransferButtonSide};
    cancelBtn()->setFrame(ns::Rect{{trailing - kCancelTrailing - side.width, top}, side});
    pauseResumeBtn()->setFrame(ns::Rect{{trailing - kPauseResumeTrailing - side.width, top}, side});
}

void KLChatMsgItemView::setPauseResumeCancelBtnHidden(bool hidden)
{
    // Goes through the accessors, so even hiding creates both buttons if they do not exist yet.
    cancelBtn()->setHidden(hidden);
    pauseResumeBtn()->setHidden(hidden);
}

void KLChatMsgItemView::updatePauseResumeButtonStatus(bool paused)
{
    KLIMOnlyImageButton* button = pauseResumeBtn();
    // The button names the next action, not the present state: a paused transfer shows "Resume", a
    // running one "Pause", and the images follow the same rule.
    const std::string title = KXBundleHelper::localizedString(paused ? kResumeKey : kPauseKey);
    button->setToolTip(title);
    button->setKlAccessibilityLabel(title);
    const char* image = paused ? "NewUI_File_Resume" : "NewUI_File_Pause";
    button->setImage(KXBundleHelper::getImageByName(image));
    button->setAlternateImage(KXBundleHelper::getImageByName(image));
    button->setHoverImage(KXBundleHelper::getImageByName(paused ? "NewUI_File_Resume_Hover" : "NewUI_File_Pause_Hover"));
}
