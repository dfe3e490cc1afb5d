// KXChatInMeetingWindowCtrl's input and receiver line: the typing limit,
// Return sending by meeting kind and role, the Tab keys, enabling the input,
// taking over a receiver entry, the "To:" line and the placeholder, the
// accessibility of the attendee-chat items, and the receiver outline's rows.
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInputLimit.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXChatUserItemCell.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLChatButton.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloChatInWebinar.h"
#include "core/IKeloQAAttendee.h"
#include "core/IKeloQAComponent.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/ScrollView.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace kx_chat_input {

// Ids 0 and 1 are reserved for groups and are compared with selectedReceiverId_ throughout, so
// they never name a single user.
constexpr int kReceiverEveryone = 0;
constexpr int kReceiverAllPanelists = 1;
constexpr uint8_t kPrivilegeAllPanelists = 2;
constexpr uint8_t kPrivilegeNoOne = 4;
constexpr double kReceiverLineFontSize = 12;
constexpr double kReceiverButtonMinWidth = 60;
constexpr double kNoticeSeconds = 5;

ns::Ref<ns::Color> privatelyColour()
{
    return ns::Color::deviceRGB(230 / 255.0, 78 / 255.0, 78 / 255.0);
}

// Receivers above 1 as an unsigned comparison: a negative id is a user too.
bool isPrivateReceiver(int receiverId)
{
    // For example, -1 becomes 4294967295, which is above 1, so it counts as private; 0 and 1 do
    // not.
    return uint32_t(receiverId) > uint32_t(kReceiverAllPanelists);
}

KLChatListUserInfo* entryOf(ns::Object* item)
{
    // Gives null for an item that is no tree node and for a node that holds some other object. The
    // pointer is borrowed from the node.
    auto* node = dynamic_cast<ns::TreeNode*>(item);
    return node ? node->representedObject().objectAs<KLChatListUserInfo>().get() : nullptr;
}

} // namespace kx_chat_input

// --- Typing and Return ---------------------------------------------------------------------------------

bool KXChatInMeetingWindowCtrl::textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range,
                                                                 const std::string& replacement)
{
    // The limit applies to the input alone; changes in any other text view pass.
    if (!inputTextView_ || view != inputTextView_.get())
        return true;
    auto protect = ns::protect(this);
    // Return arrives as a replacement that is exactly one newline. It sends the text and is
    // refused as an edit, so no line break stays in the input. Pasted text that merely contains
    // newlines doesn't match and goes on to the limit.
    if (replacement == "\n") {
        sendInputText();
        return false;
    }
    const std::string current = view->string();
    // The range counts UTF-16 units, so both texts are converted before the limit is worked out.
    // An emoji outside the basic plane takes two units.
    const kx_chat_input_limit::Decision decision =
        kx_chat_input_limit::decide(ns::str::toUtf16(current), range, ns::str::toUtf16(replacement));
    if (decision.verdict == kx_chat_input_limit::Verdict::Allow)
        return true;
    ns::beep();
    // Here the decision already holds the whole new text, cut to fit. Returning true afterwards
    // would let the view insert the replacement a second time, so every verdict other than Allow
    // ends in false.
    if (decision.verdict == kx_chat_input_limit::Verdict::ReplaceWithCut)
        view->setString(ns::str::fromUtf16(decision.text));
    return false;
}

bool KXChatInMeetingWindowCtrl::textViewDoCommandBySelector(ns::TextView* view, const std::string& selector)
{
    if (!view || (view != inputTextView_.get() && view != textView_.get()))
        return false;
    ns::Window* window = view->window();
    if (selector == "insertTab:") {
        if (window)
            window->selectNextKeyView();
        // True means the key has been dealt with, so the view inserts no tab character.
        return true;
    }
    if (selector == "insertBacktab:") {
        if (window)
            window->selectPreviousKeyView();
        return false;
    }
    return false;
}

void KXChatInMeetingWindowCtrl::sendInputText()
{
    using namespace kx_chat_input;
    auto protect = ns::protect(this);
    if (!inputTextView_)
        return;
    // 1. A receiver that may not be chatted with.
    if (!canSendToUser(selectedReceiverId_, std::string())) {
        showNotInSessionError();
        return;
    }
    // 2. Nothing but white space sends nothing and keeps what was typed.
    const std::string text = ns::str::trimWhitespaceAndNewline(inputTextView_->string());
    if (text.empty())
        return;
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    if (!helper)
        return;
    // 3.
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    // Stays false until a send call reports success, so every branch that reaches step 7 shares
    // the same failure handling.
    bool sent = false;
    if (qa && isWebinar_ && !isHost_ && !isPanelist_) {
        // 4. A webinar attendee.
        sent = selectedReceiverId_ == kReceiverAllPanelists ? helper->sendXmppChatToAllPanelists(text)
                                                             : helper->sendChatMsg(text, kReceiverEveryone);
    } else if (isWebinar_ && !qa) {
        // 5.
        return;
    } else {
        // 6. A meeting, or a webinar host or panelist.
        ns::TreeNode* node = getItemByID(selectedReceiverId_);
        // The entry is looked up again by id, because the receiver may have left the list since it
        // was selected. Without an entry nothing is sent and the text stays.
        KLChatListUserInfo* entry = node ? entryOf(node) : nullptr;
        if (!entry)
            return;
        const int userId = entry->userID();
        if (!isWebinar_) {
            // In a meeting one call covers everyone and single users alike, told apart by the id.
            sent = helper->sendChatMsg(text, userId);
        } else if (selectedReceiverId_ == kReceiverAllPanelists) {
            // The group of panelists is no user, so its id 1 is not passed on; the message goes
            // out under the everyone id with the third argument set.
            sent = helper->sendChatTo(kReceiverEveryone, text, true);
        } else if (entry->userChatRole() == KLChatListUserInfo::kRolePanelist ||
                   selectedReceiverId_ == kReceiverEveryone) {
            sent = helper->sendChatMsg(text, userId);
        } else {
            // An attendee is reached by address, copied to all panelists,
            // then shown here through the meeting's own send.
            const std::string jid = qa ? std::string(qa->GetJIDByUserId(uint32_t(userId)).c_str()) : std::string();
            // The component is present whenever a webinar gets this far, since step 5 has already
            // returned without it. An empty address therefore means that the component knows none
            // for this user.
            if (jid.empty()) {
                // Nothing can reach the attendee: say so and keep the text.
                showAttendeeUnreachable();
                return;
            }
            // The calls run in this order and the second only if the first succeeded, so nothing
            // is shown here or copied to the panelists for a message that never went to the
            // attendee.
            sent = helper->sendXmppChatToIndividual(jid, text, true) &&
                   helper->sendChatTo(kReceiverEveryone, text, true, true, userId);
        }
    }
    // 7. Only a text the core took leaves the input; a refused one stays
    // with the failure notice, whatever the meeting's kind.
    if (!sent) {
        if (qa)
            qa->GetChatSendFailureAction();
        showSendMessageFailed();
        return;
    }
    inputTextView_->setString(std::string());
}

void KXChatInMeetingWindowCtrl::showAttendeeUnreachable()
{
    // The name is the one stored when the receiver was selected, so it can be shown without
    // looking the user up.
    showTip(ns::str::formatv(KXBundleHelper::localizedString("%@ cannot be reached in this webinar"), lastUserName_),
            kx_chat_input::kNoticeSeconds, std::string());
}

// --- Enabling -------------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::setInputViewEnabled(bool enabled)
{
    // 1.
    if (moreButton_)
        moreButton_->setHidden(!enabled || !moreMenu_ || moreMenu_->items().empty());
    // 2. The file button follows whether a file may go to the receiver.
    if (fileButton_)
        fileButton_->setHidden(!canSendFile());
    // 3.
    for (ns::View* control : {static_cast<ns::View*>(sendtoRightLabel_.get()), static_cast<ns::View*>(sendToInfo_.get()),
                              static_cast<ns::View*>(sendtoUserSelectButton_.get())}) {
        // The controls may not exist yet, so each is tested on its own. The casts give the list
        // one common pointer type.
        if (control)
            control->setHidden(!enabled);
    }
    // 4.
    if (inputTextView_) {
        // Hiding the scroll view takes the input off the screen, and making it read-only also
        // stops typing if it still has the keyboard.
        inputTextView_->setEditable(enabled);
        if (ns::ScrollView* scroll = inputTextView_->enclosingScrollView())
            scroll->setHidden(!enabled);
    }
    // 5.
    if (disabledByHostLabel_)
        disabledByHostLabel_->setHidden(enabled);
}

// --- The receiver ----------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::updateUIForSelectedCtroller(KLChatListUserInfo* entry)
{
    using namespace kx_chat_input;
    // Without an entry the earlier receiver, its check mark and the line stay as they are.
    if (!entry)
        return;
    auto protect = ns::protect(this);
    ns::Ref<KLChatListUserInfo> keep = ns::protect(entry);
    // 1.
    selectedReceiverId_ = entry->userID();
    // The name is stored beside the id, because the receiver line and the unreachable notice both
    // read it from here later.
    lastUserName_ = entry->userName().value_or(std::string());
    // 2.
    if (theOldCheckedUser_)
        theOldCheckedUser_->setIsListItemChecked(false);
    theOldCheckedUser_ = keep;
    // The old entry is unchecked before this one is checked. If the same entry is chosen again,
    // both steps hit one object, and the reverse order would leave it unchecked.
    entry->setIsListItemChecked(true);
    // 3.
    isCCToAllString_ = selectedReceiverId_ != kReceiverEveryone && selectedReceiverId_ != kReceiverAllPanelists &&
                       entry->userChatRole() != KLChatListUserInfo::kRolePanelist && isWebinar_ &&
                       (isHost_ || isPanelist_);
    // 4.
    updateSelectedString();
}

void KXChatInMeetingWindowCtrl::updateSelectedString()
{
    using namespace kx_chat_input;
    auto protect = ns::protect(this);
    // 1. Nothing without the meeting's status.
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // Without the status the line, the buttons and the placeholder all keep their last state.
    if (!api || !api->GetConfStatusObj())
        return;
    const uint8_t privilege = KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge();
    // 2.
    if (fileButton_)
        fileButton_->setHidden(!canSendFile());
    if (sendButton_)
        sendButton_->setEnabled(canSendFile());
    const std::string to = KXBundleHelper::localizedString("To:");
    const bool webinarAttendee = isWebinar_ && isAttendee_;
    // 3.
    if (webinarAttendee && privilege == kPrivilegeAllPanelists) {
        // An attendee who may write only to the panelists has no choice to make, so a plain label
        // is shown however many receivers the list holds, and the general placeholder choice below
        // is skipped.
        showChattoWithLabel(to, lastUserName_);
        if (inputTextView_)
            inputTextView_->setPlaceHolderString(
                KXBundleHelper::localizedString("Your text can only be seen by panelists"));
        return;
    }
    // 4.
    if (!userNodes_ || userNodes_->childCount() <= 1)
        showChattoWithLabel(to, lastUserName_);
    else
        showChattoWithSelectionButton();
    // 5.
    if (!inputBackView_ || inputBackView_->isHidden() || !inputTextView_)
        return;
    // The general text is for meetings, hosts and panelists. A webinar attendee is told who can
    // read the message instead: id 0 names panelists and attendees, id 1 panelists only.
    const char* placeholder = "Type message here...";
    if (webinarAttendee && selectedReceiverId_ == kReceiverEveryone)
        placeholder = "Your text can be seen by panelists and other attendees";
    else if (webinarAttendee && selectedReceiverId_ == kReceiverAllPanelists)
        placeholder = "Your text can only be seen by panelists";
    inputTextView_->setPlaceHolderString(KXBundleHelper::localizedString(placeholder));
    inputTextView_->setNeedsDisplay(true);
}

void KXChatInMeetingWindowCtrl::showChattoWithLabel(const std::string& label, const std::string& name)
{
    using namespace kx_chat_input;
    // 1. A participant whom the host let chat with no one keeps the line.
    if (KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge() == kPrivilegeNoOne && !isWebinar_ && !isHost_)
        return;
    // The file button is needed even though it isn't changed here, since its left edge sets where
    // the label ends.
    if (!sendtoRightLabel_ || !sendToInfo_ || !fileButton_)
        return;
    // 2.
    sendToInfo_->setHidden(true);
    if (sendtoUserSelectButton_)
        sendtoUserSelectButton_->setHidden(true);
    // 3.
    ns::Ref<ns::Font> font = ns::Font::systemFont(kReceiverLineFontSize);
    ns::Ref<ns::AttributedString> text;
    if (isPrivateReceiver(selectedReceiverId_)) {
        const std::string privately = KXBundleHelper::localizedString(" (Privately)");
        const std::string whole = ns::str::formatv("%@ %@ %@", label, name, privately);
        auto mutableText = ns::make<ns::MutableAttributedString>(whole, ns::Dict{{ns::FontAttributeName, ns::Value(font)}});
        const size_t suffix = ns::str::utf16Length(privately);
        // The suffix is placed by counting back from the end, in the UTF-16 units that ranges use.
        // "To:", "Ann" and " (Privately)" make 3 + 1 + 3 + 1 + 12 = 20 units, so the colour covers
        // 12 units from 8 on.
        const size_t length = ns::str::utf16Length(whole);
        mutableText->addAttribute(ns::ForegroundColorAttributeName, ns::Value(privatelyColour()),
                                  ns::Range{length - suffix, suffix});
        text = mutableText;
    } else {
        const std::string whole = ns::str::formatv("%@ %@", label, name);
        auto mutableText = ns::make<ns::MutableAttributedString>(whole, ns::Dict{{ns::FontAttributeName, ns::Value(font)}});
        // Counted from the end in the same way: "To: Ann" has 7 units and the name 3, so the range
        // starts at 4.
        const size_t nameLength = ns::str::utf16Length(name);
        const size_t length = ns::str::utf16Length(whole);
        mutableText->addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::black()),
                                  ns::Range{length - nameLength, nameLength});
        text = mutableText;
    }
    // 4.
    sendtoRightLabel_->setHidden(false);
    sendtoRightLabel_->setAttributedStringValue(text);
    // This gives the natural width of the new text, which the tooltip test below needs before the
    // frame is set to the space available.
    sendtoRightLabel_->sizeToFit();
    // 5. The label runs from "To:" up to the file button; cut, it tells its whole text.
    const ns::Rect to = sendToInfo_->frame();
    // With "To:" at 10 and the file button at 300 there are 290 points. A text 320 wide is cut and
    // gets a tooltip; one of 200 fits, and the empty string removes a tooltip left by a longer
    // name.
    const double available = fileButton_->frame().origin.x - to.origin.x;
    ns::Rect frame = sendtoRightLabel_->frame();
    sendtoRightLabel_->setToolTip(frame.size.width > available ? text->string() : std::string());
    frame.origin.x = to.origin.x;
    frame.size.width = available;
    sendtoRightLabel_->setFrame(frame);
}

void KXChatInMeetingWindowCtrl::showChattoWithSelectionButton()
{
    using namespace kx_chat_input;
    // 1.
    if (KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge() == kPrivilegeNoOne && !isWebinar_ && !isHost_)
        return;
    // 2.
    if (sendToInfo_)
        sendToInfo_->setHidden(false);
    if (sendtoUserSelectButton_)
        sendtoUserSelectButton_->setHidden(false);
    if (sendtoRightLabel_)
        sendtoRightLabel_->setHidden(false);
    // 3. to 6.
    layoutReceiverButton();
}

void KXChatInMeetingWindowCtrl::updateSelectedString_()
{
    // Only two cases go on: a webinar user who is no attendee, and a meeting with private chat on.
    // For anyone else a resize leaves the receiver line as it is.
    if (!(isWebinar_ && !isAttendee_) && !(!isWebinar_ && !isPrivateOff_))
        return;
    if (fileButton_)
        fileButton_->setHidden(!canSendFile());
    if (sendButton_)
        sendButton_->setEnabled(canSendFile());
    layoutReceiverButton();
}

void KXChatInMeetingWindowCtrl::layoutReceiverButton()
{
    using namespace kx_chat_input;
    if (!sendtoUserSelectButton_ || !sendtoRightLabel_ || !sendToInfo_ || !fileButton_)
        return;
    // 3. The suffix and what "To:" reads out.
    const std::string to = KXBundleHelper::localizedString("To:");
    const std::string& name = lastUserName_;
    std::string spoken;
    // Set by updateUIForSelectedCtroller when a webinar host or panelist writes to a single
    // attendee. The suffix then tells the sender that the panelists get a copy, in line with the
    // last branch of sendInputText.
    if (isCCToAllString_) {
        spoken = ns::str::formatv("%@ %@, %@", to, name, KXBundleHelper::localizedString("All panelists"));
        sendtoRightLabel_->setStringValue(KXBundleHelper::localizedString("and all panelists"));
    } else if (isPrivateReceiver(selectedReceiverId_)) {
        sendtoRightLabel_->setAttributedStringValue(ns::AttributedString::create(
            KXBundleHelper::localizedString(" (Privately)"),
            {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kReceiverLineFontSize))},
             {ns::ForegroundColorAttributeName, ns::Value(privatelyColour())}}));
        spoken = ns::str::formatv("%@ %@ %@", to, name, " Privately");
    } else {
        spoken = ns::str::formatv("%@ %@", to, name);
        // A group receiver has no suffix. Emptying the label lets it shrink, so the button can use
        // that space.
        sendtoRightLabel_->setStringValue(std::string());
    }
    sendToInfo_->setAccessibilityText(spoken);
    // The label is shared with showChattoWithLabel, which may have left a tooltip with another
    // receiver's name.
    sendtoRightLabel_->setToolTip(std::string());
    // 4.
    sendtoRightLabel_->sizeToFit();
    sendtoUserSelectButton_->setTitle(name);
    // The title has to be set first, since the fitted width is the starting point for the limits
    // below.
    sendtoUserSelectButton_->widthToFit();
    // 5. Never past the file button less the suffix, never under 60 points.
    ns::Rect button = sendtoUserSelectButton_->frame();
    const ns::Rect suffix = sendtoRightLabel_->frame();
    // With the file button at 300, this button at 50 and a suffix 80 wide, 170 points remain. A
    // title 200 wide is cut to 170, one of 120 stays, and one of 40 grows to 60.
    const double available = fileButton_->frame().origin.x - button.origin.x - suffix.size.width;
    if (button.size.width > available)
        button.size.width = available;
    else if (button.size.width < kReceiverButtonMinWidth)
        button.size.width = kReceiverButtonMinWidth;
    sendtoUserSelectButton_->setFrame(button);
    // 6.
    sendtoRightLabel_->setFrameOrigin(ns::Point(button.origin.x + button.size.width, suffix.origin.y));
}

void KXChatInMeetingWindowCtrl::splitViewDidResizeSubviews(const ns::Notification&)
{
    // The receiver line follows the pane's width.
    updateSelectedString_();
}

void KXChatInMeetingWindowCtrl::resetMenItemuAccessibilityString()
{
    // These items set what attendees may do in chat, so their spoken state is kept up for the host
    // alone.
    if (!isHost_)
        return;
    const std::string checked = KXBundleHelper::localizedString("checked, menu item");
    const std::string plain = KXBundleHelper::localizedString("menu item");
    std::vector<KLCustomMenuButton*> items;
    if (isWebinar_) {
        items = {send2NoneMenuItem_.get(), send2PanelistsMenuItem_.get(), send2EveryoneMenuItem_.get()};
    } else {
        items = {send2NoneMenuItem_.get(), send2HostOnlyMenuItem_.get(), send2HostAndPublicMenuItem_.get()};
        // The everyone item counts only while private chat is on.
        if (!isPrivateOff_)
            items.push_back(send2EveryoneMenuItem_.get());
    }
    // The first item that is on counts as the chosen one. Items that were never created are null
    // and are passed over.
    const auto chosen = std::find_if(items.begin(), items.end(), [](KLCustomMenuButton* item) {
        return item && item->state() == ns::ControlStateValue::On;
    });
    // With no item on, the descriptions are left alone, so none of them is announced wrongly as
    // chosen.
    if (chosen == items.end())
        return;
    for (KLCustomMenuButton* item : items) {
        // Every existing item is written again, so the one chosen before loses its "checked"
        // description in the same pass.
        if (item)
            item->setAccessibilityRoleDescription(item == *chosen ? checked : plain);
    }
}

