/*
 * Turns the message of one chat row into the styled text of a text view. updateContent fetches the
 * message from the row's item and hands it to setMessage, which empties the storage, picks a
 * renderer by the message's state and type, then restores the row's selection. Most states and
 * types end in renderText, where substitute sentences, cards, search marks, emoji, mentions,
 * colour, font and links are applied in an order that matters, because replacing characters shifts
 * the offsets behind them. The storage is the shared state: the accessibility methods and
 * dumpSummary read cells and attributes back from it rather than from a copy. A spinner laid over
 * the text has its own start and stop, with its hidden flag as the record of whether it should
 * run.
 */
#include "chats/message_view/KLChatMsgItemTextView.h"

#include "KCommonUI/KLHMenu.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatXMLMessageBody.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/app_cards/KLCommonAppCardLine.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutConstraint.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <cinttypes>
#include <vector>

namespace {

constexpr const char* kFileTransferDisabledKey = "LN_%@_FileTransferDisable_86060";
constexpr const char* kFileRemovedKey = "LN_FileHasBeenRemovedFromThisChat_89706";
constexpr const char* kUpgradeKey = "[Upgrade to the latest version to see this message.]";
constexpr const char* kInvitingKey = "%@ is inviting you to chat.";
constexpr const char* kInvitationAcceptedKey = "%@ accepted your chat invitation.";
constexpr const char* kCannotDecryptKey = "[Cannot decrypt message]";
constexpr const char* kEncryptedKey = "[This is an encrypted message]";
constexpr const char* kDecryptingKey = "Decrypting…";
constexpr const char* kAtAllKey = "@all";
constexpr int32_t kTypeInvitation = 70;
constexpr int32_t kTypeInvitationAccepted = 71;
constexpr int32_t kTypeAppCard = 14;
constexpr uint64_t kTransferableFileFlag = KLChatMsgItemInfo::kInfoFlagTransferableFile;

std::string localized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Both halves matter: a plain message is not undecoded, and an encrypted one stops being so once
// its text is available.
bool isE2EUndecoded(const KLMessageAdapter& message)
{
    return message.isE2EMessage && !message.isE2EMessageDecoded();
}

// Searches in UTF-16 units because the storage's ranges count in them, so the result can be used
// as a range location directly. An empty needle is turned away first, since find would report a
// match at 0.
size_t findUnits(const std::u16string& text, const std::string& needle)
{
    if (needle.empty())
        return std::u16string::npos;
    return text.find(ns::str::toUtf16(needle));
}

// The result is a single attachment character carrying the cell. The offset arithmetic in
// replaceEmojiRuns depends on that length of one.
ns::Ref<ns::AttributedString> attachmentString(ns::Ref<ns::TextAttachmentCell> cell)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    return ns::AttributedString::withAttachment(attachment);
}

} // namespace

KLChatMsgItemTextView::KLChatMsgItemTextView(ns::Rect frame) : KLChatNoMouseDownTextView(frame) {}

KLChatMsgItemTextView::~KLChatMsgItemTextView() = default;

// Hands out a plain pointer without keeping a reference, so it is good only while something else,
// normally the row's item, holds the message.
KLMessageAdapter* KLChatMsgItemTextView::rowMessage() const
{
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    return item ? item->messageInfo().get() : nullptr;
}

void KLChatMsgItemTextView::updateContent()
{
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    // The reference is held across the call. Without an item this is null, and setMessage then
    // leaves the current text as it is.
    const ns::Ref<KLMessageAdapter> message = item ? item->messageInfo() : nullptr;
    setMessage(message.get());
}

// --- setMessage ---------------------------------------------------------------------------------

void KLChatMsgItemTextView::setMessage(KLMessageAdapter* message)
{
    if (!message)
        return;
    // Keeps the view and the message alive until the end of the method, even if something called
    // during rendering drops the last other reference to either.
    auto protect = ns::protect(this);
    const ns::Ref<KLMessageAdapter> keep = ns::protect(message);
    // The hover index counts characters of the text about to be deleted, so it must not outlive
    // it. Clearing the animation flag here lets the check after rendering stop a spinner left from
    // the previous content.
    lastHoverIndex_ = -1;
    isDoAnimation_ = false;
    setTypingAttributes(ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())},
                                 {ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))}});
    ns::TextStorage& storage = textStorage();
    // Emptying the storage first means a renderer that returns early, as renderText does for an
    // empty body, leaves a blank row and not the previous message.
    storage.deleteCharacters(ns::Range{0, storage.length()});

    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The sentence about disabled transfers needs all of these: the item's flag, a messenger that
    // reports the option as disabled, and a message from someone else. The reader's own files keep
    // their normal look.
    const bool transferableFile = item && (item->iInfoFlag() & kTransferableFileFlag) != 0;
    if (transferableFile && messenger && messenger->fileTransferAndReceiverOptionDisabled() && !isMe_) {
        const std::string sender = message->m_senderName.empty() ? message->m_senderID : message->m_senderName;
        renderText(*message, ns::str::formatv(localized(kFileTransferDisabledKey), sender), KLMessageAdapter::kTypeText);
    } else if (message->fileMessageWhichShouldConvertToTextMessage == 1) {
        renderText(*message, localized(kFileRemovedKey), KLMessageAdapter::kTypeText);
    } else if (!message->m_isSupportedMessage || isE2EUndecoded(*message)) {
        // Goes to the text path whatever the type, because renderText is where the upgrade and
        // encryption sentences are chosen. A file message that is still undecoded therefore never
        // reaches setFileMessage from here.
        setTextMessage(message);
    } else {
        switch (message->m_msgType) {
        case 1:
        case 2:
        case 5:
        case 6:
            setMediaMessage(message);
            break;
        case 10:
        case 15:
            setFileMessage(message);
            break;
        case 12:
            setGiphyMessage(message);
            break;
        case 13:
            setCodeSnippetMessage(message);
            break;
        case 50:
        case 51:
        case 52:
        case 53:
        case 54:
        case 55:
            setMissCallMessage(message);
            break;
        default:
            // App cards, bot messages and chat invitations also arrive here; renderText tells them
            // apart by type.
            setTextMessage(message);
            break;
        }
    }

    if (item) {
        // Measured after rendering, because the selection has to fit the new text. Type 1 selects
        // everything and type 2 the stored range if it still fits. The test subtracts instead of
        // adding so that a huge stored length cannot wrap around: with 10 characters, a range at 8
        // of length 5 fails as 5 > 2, and the item's selection is reset to type 0.
        const size_t length = storage.length();
        const ns::Range stored = item->selectedRange();
        if (item->selectedType() == 1) {
            setSelectedRange(ns::Range{0, length});
        } else if (item->selectedType() == 2 && stored.location <= length && stored.length <= length - stored.location) {
            setSelectedRange(stored);
        } else {
            item->setSelectedType(0);
            setSelectedRange(ns::Range{0, 0});
        }
    } else {
        // A fresh render starts with nothing selected, not at the text's end.
        setSelectedRange(ns::Range{0, 0});
    }
    if (!isDoAnimation_)
        stopAnimation();
    if (message->isNeedTriggerUpdate && messenger) {
        // A 64-bit number has at most 20 decimal digits, so 32 bytes hold it with its terminator.
        char serverTime[32];
        std::snprintf(serverTime, sizeof serverTime, "%" PRIu64, message->svrSideTime);
        messenger->searchUnSupportMessageWithSessionID(message->sessionID, serverTime);
    }
}

// --- Text ---------------------------------------------------------------------------------------

void KLChatMsgItemTextView::setTextMessage(KLMessageAdapter* message)
{
    if (!message)
        return;
    renderText(*message, message->m_msgBody, message->m_msgType);
}

void KLChatMsgItemTextView::renderText(KLMessageAdapter& message, std::string body, int32_t type)
{
    // Takes precedence over the body passed in, so an unsupported message shows the upgrade
    // sentence whatever it contained.
    if (!message.m_isSupportedMessage)
        body = localized(kUpgradeKey);
    if (body.empty())
        return;
    if (type == KLMessageAdapter::kTypeRobot) {
        // An unreadable body stays as it came: its raw text is shown.
        auto parsed = KLChatXMLMessageBody::initWithXMLString(body);
        if (!parsed->failed()) {
            // A body with more than a message is drawn as a card by setWebHookMessage, and nothing
            // below runs for it. A body with just a message continues as ordinary text, so it
            // still gets links, emoji and search marks.
            if (!parsed->isOnlyMessage()) {
                setWebHookMessage(&message, *parsed);
                return;
            }
            body = parsed->message().value_or(std::string());
        }
    }
    UIType_ = kUITypeText;
    // The invitation sentences are built before the encryption checks, which may replace them
    // again: a sentence about encryption wins over one about an invitation.
    if (type == kTypeInvitation)
        body = ns::str::formatv(localized(kInvitingKey), message.m_senderName);
    else if (type == kTypeInvitationAccepted)
        body = ns::str::formatv(localized(kInvitationAcceptedKey), message.m_senderName);

    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    const bool undecoded = isE2EUndecoded(message);
    // Each branch that settles the matter also clears the item's decoding mark, which later picks
    // the grey colour. States 8 and 12 count as failed. States 11 and 13 show the encrypted
    // sentence, or the decrypting one if the item is already marked. The remaining states set the
    // mark themselves.
    if (!undecoded) {
        if (item)
            item->setIsDecoding(false);
    } else if (message.m_msgState == 8 || message.m_msgState == 12) {
        body = localized(kCannotDecryptKey);
        if (item)
            item->setIsDecoding(false);
    } else if (message.m_msgState == 11 || message.m_msgState == 13) {
        body = item && item->isDecoding() ? localized(kDecryptingKey) : localized(kEncryptedKey);
    } else {
        if (item)
            item->setIsDecoding(true);
        body = localized(kDecryptingKey);
    }
    // State 8 does not count as undecoded here although its text is not available. State 12 shows
    // the same sentence but sets the flag, so link parsing is skipped for 12 and runs for 8.
    isUndecoded_ = undecoded && message.m_msgState != 8;

    ns::TextStorage& storage = textStorage();
    // The card comes from the row's message, not from the parameter. A non-empty card replaces the
    // whole text and ends the method, so search marks, mentions and the uniform font are not
    // applied to it. A null or empty card falls through to the plain body.
    KLMessageAdapter* shown = rowMessage();
    if (shown && shown->m_msgType == kTypeAppCard) {
        ns::Ref<ns::AttributedString> card = contentStringFromCommonAppMessage(shown);
        if (card && card->length() > 0) {
            storage.setAttributedString(*card);
            // Least form: every card's links are marked as a supported card's.
            KLUtil::parseURLs(storage);
            return;
        }
    }

    setString(body);
    // Links and backgrounds are removed so that those present at the end come from the steps
    // below. This has to precede the search marks, which are background colours themselves.
    if (storage.length() > 0) {
        storage.removeAttribute(ns::LinkAttributeName, ns::Range{0, storage.length()});
        storage.removeAttribute(ns::BackgroundColorAttributeName, ns::Range{0, storage.length()});
    }
    // Marks the ranges while the text still has its full length. After emoji and mentions have
    // each shrunk to one character, the same offsets would fall on other characters.
    setSearchedBackgroudColor();
    if (message.m_isSupportedMessage && !isUndecoded_)
        checkAtListAndEmojisForMessage(&message);

    // Grey while decoding is under way, red for state 8, and otherwise the normal dark text
    // colour, which equals kTextHex (58, 60, 62 is 3A, 3C, 3E).
    ns::Ref<ns::Color> colour = ns::Color::calibratedRGB(58.0 / 255, 60.0 / 255, 62.0 / 255, 1);
    if (item && item->isDecoding())
        colour = ns::Color::deviceWhite(0.5, 1);
    else if (message.isE2EMessage && message.m_msgState == 8)
        colour = ns::Color::calibratedRGB(230.0 / 255, 0, 0, 1);
    storage.addAttributes(ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                                   {ns::ForegroundColorAttributeName, ns::Value(colour)}},
                          ns::Range{0, storage.length()});
    if (!isUndecoded_)
        KLUtil::parseURLs(storage);
    // Has to come after the attributes above, which set one font over the whole text and would
    // overwrite any font chosen here.
    KLNewCommonAPI::changeEmojiStringFont(storage);
}

// --- Emoji runs and mentions --------------------------------------------------------------------

void KLChatMsgItemTextView::checkAtListAndEmojisForMessage(KLMessageAdapter* message)
{
    if (!message)
        return;
    // Emoji go first because their ranges are offsets into the original body. Mentions are found
    // by searching, so they tolerate a text that has already shrunk; the other way round, each
    // pill would shift the emoji ranges behind it.
    replaceEmojiRunsOfMessage(*message);
    if (isE2EUndecoded(*message))
        return;
    replaceMentionsOfMessage(*message);
}

void KLChatMsgItemTextView::replaceEmojiRunsOfMessage(KLMessageAdapter& message)
{
    if (isE2EUndecoded(message))
        return;
    if (const std::optional<KLMessageExtension> extension = message.messageExtention())
        replaceEmojiRuns(textStorage(), extension->emojiRanges);
}

// From the last run to the first, so that earlier offsets stay valid. A
// run the text cannot hold, or of no built-in picture, is skipped.
size_t KLChatMsgItemTextView::replaceEmojiRuns(ns::AttributedString& text, const std::vector<KLMessageEmojiRange>& runs)
{
    size_t replaced = 0;
    // Where the emoji put in so far stand now: a run over one of them would
    // take that emoji away again, so it is left as it is.
    std::vector<size_t> placed;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        // The end is compared with the current, already shortened text. The first test rejects
        // empty and reversed runs, which also keeps the subtraction of start from end below from
        // wrapping around.
        if (!(run->start < run->end) || run->end > text.length() || run->emojiIndex > kMaxBuiltInEmojiIndex)
            continue;
        // Of two overlapping runs the later one in the list wins. With runs 2 to 6 and 4 to 6, the
        // second is replaced first and stands at 4; the first would cover it and is skipped.
        if (std::any_of(placed.begin(), placed.end(),
                        [&](size_t at) { return at >= run->start && at < run->end; }))
            continue;
        // Replacing a run by one character moves what lies behind it to the left by the run's
        // length less one. In "ab:)cd:)" the run 6 to 8 is placed at 6; replacing 2 to 4 then
        // moves that entry to 5, where the emoji now stands.
        for (size_t& at : placed) {
            if (at >= run->end)
                at -= run->end - run->start - 1;
        }
        placed.push_back(run->start);
        auto cell = ns::make<KLPTEmojiCell>();
        cell->setName(KLNewCommonAPI::builtInEmojiShortcode(run->emojiIndex));
        cell->setIndex(run->emojiIndex);
        cell->setImage(KXBundleHelper::resBundleImageForResource("kl_emoji_" + std::to_string(run->emojiIndex), "png"));
        text.replaceCharacters(ns::Range{run->start, run->end - run->start}, *attachmentString(cell));
        ++replaced;
    }
    return replaced;
}

void KLChatMsgItemTextView::replaceMentionsOfMessage(KLMessageAdapter& message)
{
    // The list may be null as well as empty. Outside a group chat an "@name" stays plain text,
    // even when the message lists mentions.
    const bool listed = message.m_atList && !message.m_atList->empty();
    if (!isGroupChatWithID(message.sessionID) || (!listed && !message.m_atEveryone))
        return;
    std::vector<Mention> mentions;
    if (listed) {
        for (const std::string& jid : *message.m_atList)
            mentions.push_back({jid, getNameByFriendID(jid)});
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Without a messenger no JID counts as the reader's, so personal pills are left unfilled.
    replaceMentions(textStorage(), mentions, message.m_atEveryone,
                    [messenger](const std::string& jid) { return messenger && messenger->isMyJID(jid); });
}

void KLChatMsgItemTextView::replaceMentions(ns::AttributedString& text, const std::vector<Mention>& mentions,
                                            bool atEveryone, const std::function<bool(const std::string&)>& isMine)
{
    // Swaps the range for one attachment character. The background colour is set only for a filled
    // pill, and dumpSummary relies on its presence to report highlighted mentions.
    auto replaceWithPill = [&text](ns::Range range, const std::string& name, const std::string& jid, bool filled) {
        auto cell = ns::make<KLPTAtUserCell>();
        cell->setName(name);
        cell->setJid(jid);
        if (filled)
            cell->setBackgroundColor(NSColorFromHex(kMentionMeHex));
        text.replaceCharacters(range, *attachmentString(cell));
    };
    for (const Mention& mention : mentions) {
        // Someone without a name would turn the text's first "@" into a pill.
        if (mention.name.empty())
            continue;
        std::string atName = "@";
        atName += mention.name;
        // Each search starts again from the beginning of the changed text, so no offsets need
        // correcting. If "@Ann hi @Ann" comes with two entries for Ann, the first entry takes the
        // first occurrence and the second finds the one that remains.
        const size_t at = findUnits(text.utf16(), atName);
        if (at == std::u16string::npos)
            continue;
        // A mention of everyone includes the reader and is always filled. An empty isMine is
        // allowed and matches nobody.
        const bool mine = mention.jid == kEveryoneJID || (isMine && isMine(mention.jid));
        replaceWithPill(ns::Range{at, ns::str::utf16Length(atName)}, atName, mention.jid, mine);
    }
    if (!atEveryone)
        return;
    // The spellings are tried in turn and just the first match becomes a pill. "@all" and
    // "@everyone" both give a pill reading "@all"; the localised word, tried last, keeps its own
    // wording. The length replaced is that of the spelling found, not of the pill's name.
    std::string found = "@all";
    size_t at = findUnits(text.utf16(), found);
    if (at == std::u16string::npos) {
        found = "@everyone";
        at = findUnits(text.utf16(), found);
    }
    std::string name = "@all";
    if (at == std::u16string::npos) {
        found = localized(kAtAllKey);
        name = found;
        at = findUnits(text.utf16(), found);
    }
    if (at == std::u16string::npos)
        return;
    replaceWithPill(ns::Range{at, ns::str::utf16Length(found)}, name, kEveryoneJID, true);
}

std::string KLChatMsgItemTextView::getNameByFriendID(const std::string& jid) const
{
    // Gives "all" without the "@", which replaceMentions puts in front of each name. An unknown or
    // empty JID yields an empty name, and that mention then stays plain text.
    if (jid == kEveryoneJID)
        return "all";
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users && !jid.empty() ? users->getBuddyByJId(jid) : nullptr;
    if (!buddy)
        return {};
    return buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName;
}

void KLChatMsgItemTextView::setSearchedBackgroudColor()
{
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    if (!item)
        return;
    ns::TextStorage& storage = textStorage();
    for (const ns::Range& range : item->searchedRangeArray()) {
        // Stored ranges may not fit the text now shown, for instance when a short substitute
        // sentence took the body's place. In a text of 5 units, a range at 3 of length 4 is
        // skipped because 4 > 2. Comparing with the remainder avoids an overflow in location plus
        // length.
        if (range.location == ns::NotFound || range.location > storage.length() ||
            range.length > storage.length() - range.location)
            continue;
        storage.addAttribute(ns::BackgroundColorAttributeName, ns::Value(NSColorFromHex(kSearchHitHex)), range);
    }
}

ns::Dict KLChatMsgItemTextView::defaultAttributes()
{
    return ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                    {ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(kDefaultTextHex))}};
}

bool KLChatMsgItemTextView::isOutgoingForMessage(const KLMessageAdapter* message) const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!message || !messenger)
        return false;
    const std::string& me = messenger->getMySelfJID();
    // An empty own JID matches nothing; otherwise a message without a sender ID would count as
    // outgoing.
    return !me.empty() && me == message->m_senderID;
}

ns::Ref<KLMessageSessionAdapter> KLChatMsgItemTextView::getChatSession() const
{
    // The session is looked up through the row's message, so a view without a row, or a message
    // without a session ID, has none.
    KLMessageAdapter* message = rowMessage();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!message || message->sessionID.empty() || !messenger)
        return nullptr;
    return messenger->getSessionByID(message->sessionID);
}

// Answers for the session of the row's own message, whichever ID is passed. When no session can be
// found the chat is treated as not a group, which leaves mentions unreplaced.
bool KLChatMsgItemTextView::isGroupChatWithID(const std::string& /*sessionId*/) const
{
    const ns::Ref<KLMessageSessionAdapter> session = getChatSession();
    return session && session->isGroup();
}

// --- Renderers of other kinds -------------------------------------------------------------------

void KLChatMsgItemTextView::showBodyAsText(const KLMessageAdapter& message, uint64_t uiType)
{
    // Sets text and attributes in one step and applies no mentions, emoji, links or search marks.
    UIType_ = uiType;
    ns::TextStorage& storage = textStorage();
    storage.setAttributedString(ns::AttributedString(message.m_msgBody, defaultAttributes()));
}

// --- Spinner ------------------------------------------------------------------------------------

void KLChatMsgItemTextView::addAnimationView()
{
    // One spinner is made on first use and kept; later starts and stops merely show or hide it.
    if (spinner_)
        return;
    auto spinner = ns::make<ns::ProgressIndicator>(ns::Rect{0, 0, 24, 24});
    spinner->setStyle(ns::ProgressIndicatorStyle::Spinning);
    spinner->setControlSize(ns::ControlSize::Small);
    spinner->sizeToFit();
    // Needed for the constraints below: the ones otherwise derived from the frame would conflict
    // with them. The spinner must also be a subview before constraints relating it to this view
    // are added.
    spinner->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(spinner);
    addConstraints({ns::LayoutConstraint::constraintWithItem(spinner.get(), ns::LayoutAttribute::CenterX,
                                                             ns::LayoutRelation::Equal, this,
                                                             ns::LayoutAttribute::CenterX, 1, 0),
                    ns::LayoutConstraint::constraintWithItem(spinner.get(), ns::LayoutAttribute::CenterY,
                                                             ns::LayoutRelation::Equal, this,
                                                             ns::LayoutAttribute::CenterY, 1, 4)});
    spinner_ = spinner;
}

void KLChatMsgItemTextView::startAnimation()
{
    // Guarantees that spinner_ is set, which is why it is used below without a check.
    addAnimationView();
    spinner_->setHidden(false);
    spinner_->startAnimation(this);
}

void KLChatMsgItemTextView::stopAnimation()
{
    // A hidden spinner counts as stopped, so repeated calls do nothing. setMessage relies on this
    // when it calls here after a render that needs no animation.
    if (!spinner_ || spinner_->isHidden())
        return;
    spinner_->stopAnimation(this);
    spinner_->setHidden(true);
}

void KLChatMsgItemTextView::viewDidMoveToWindow()
{
    KLChatNoMouseDownTextView::viewDidMoveToWindow();
    if (!spinner_ || spinner_->isHidden())
        return;
    // Leaving the window stops the spinner without hiding it. It thus still counts as wanted and
    // starts turning again when the view is put back into a window.
    if (window())
        spinner_->startAnimation(this);
    else
        spinner_->stopAnimation(this);
}

void KLChatMsgItemTextView::cleanUp()
{
    setDelegate(nullptr);
    // Drops delayed calls still waiting on this view, so that none of them runs after the row has
    // been torn down.
    ns::cancelPerforms(this);
    // Menus of this row close with it.
    for (KLHMenu* menu : {dropdownMenu_.get(), buttonMenu_.get()}) {
        // Either menu may be null, as a row need not have opened one.
        if (menu)
            menu->cleanUp();
    }
    if (addonMenu_)
        addonMenu_->cancelTracking();
}

std::string KLChatMsgItemTextView::dumpSummary() const
{
    std::string summary = KLChatNoMouseDownTextView::dumpSummary();
    const ns::AttributedString& text = textStorage();
    std::u16string shown;
    std::vector<std::string> mentions, highlighted;
    for (size_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.utf16()[i];
        // An attachment is written as its cell's string value. A cell without one, or an
        // attachment character without a cell, is kept as the raw character so that nothing
        // disappears from the dump.
        auto attachment = c == ns::AttachmentCharacter
                              ? text.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>()
                              : nullptr;
        ns::TextAttachmentCell* cell = attachment ? attachment->attachmentCell().get() : nullptr;
        if (!cell || cell->stringValue().empty()) {
            shown.push_back(c);
            continue;
        }
        shown += ns::str::toUtf16(cell->stringValue());
        if (auto* pill = dynamic_cast<KLPTAtUserCell*>(cell)) {
            mentions.push_back(pill->name());
            if (pill->backgroundColor())
                highlighted.push_back(pill->name());
        }
    }
    // Escapes quotes and backslashes and writes a newline as \n, so that each value stays on one
    // line and its end can be recognised.
    auto quoted = [](const std::string& value) {
        std::string out = "\"";
        for (char c : value) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        return out + "\"";
    };
    summary += " shown=" + quoted(ns::str::fromUtf16(shown));
    if (!mentions.empty())
        summary += " mentions=" + quoted(ns::str::join(mentions, ","));
    if (!highlighted.empty())
        summary += " highlighted=" + quoted(ns::str::join(highlighted, ","));
    // The searched words, as the search view marks them.
    std::vector<std::string> searched;
    std::u16string word;
    // Runs one step past the end so that a marked word at the very end is also closed: in "abc"
    // with the last two marked, step 3 counts as unmarked and stores "bc". Marked ranges that
    // touch come out as one word.
    for (size_t i = 0; i <= text.length(); ++i) {
        const bool marked = i < text.length() && !text.attributeAt(ns::BackgroundColorAttributeName, i).isNil();
        if (marked) {
            word.push_back(text.utf16()[i]);
        } else if (!word.empty()) {
            searched.push_back(ns::str::fromUtf16(word));
            word.clear();
        }
    }
    if (!searched.empty())
        summary += " searched=" + quoted(ns::str::join(searched, ","));
    if (auto* call = dynamic_cast<KLPTMissCallCell*>(currentTextAttachmentCell()); call && call->image())
        summary += " icon=" + call->iconName;
    // A voice clip's wave: moving while it plays, else still.
    if (auto* voice = dynamic_cast<KLPTIMVoiceCell*>(currentTextAttachmentCell()))
        summary += std::string(" voice=") + (voice->isAnimating() ? "playing" : "still");
    // A code snippet's lines as its cell draws them, one " | " between lines.
    if (auto* snippet = dynamic_cast<KLPTCodeSnippetCell*>(currentTextAttachmentCell())) {
        std::vector<std::string> lines = ns::str::split(snippet->copyCodeSnippetContent(), "\n");
        // Trailing empty lines are dropped, so a final newline in the snippet adds no empty entry.
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        summary += " code=" + quoted(ns::str::join(lines, " | "));
    }
    // A card row as a reader goes through it, its cells named.
    if (const KLMessageAdapter* message = rowMessage(); message && message->m_msgType == kTypeAppCard) {
        const KLCommonAppData* card = commonAppData();
        // An unsupported card gets no card entry, as its row shows a sentence instead of card
        // cells.
        if (card && !card->isUnsupportMessage())
            summary += " card=" + quoted(commonAppCardLine(text));
    }
    if (text.length() > 0) {
        if (ns::Ref<ns::Color> colour = text.attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>())
            summary += " color=" + colour->hexString();
    }
    return summary;
}

// --- Accessibility ------------------------------------------------------------------------------

std::string KLChatMsgItemTextView::accessibilityLabel() const
{
    KLMessageAdapter* message = rowMessage();
    if (!message)
        return KLChatNoMouseDownTextView::accessibilityLabel();
    // Files are announced with name, readable size and what a click would do. The last part comes
    // from the cell currently in the text, so it is empty when the row shows no file cell.
    if (message->isFileMessge() || message->m_msgType == KLMessageAdapter::kTypeSharedCloudFile)
        return ns::str::formatv("%@, %@, %@, %@", localized("File"), message->m_fileName,
                                kl_string::formattedStringWithSize(int64_t(message->m_fileSize)),
                                fileCellAccessibilityString());
    if (message->isPicMessage())
        return localized("Image");
    if (message->isVoiceMessge())
        return localized("Voice Message");
    return KLChatNoMouseDownTextView::accessibilityLabel();
}

std::string KLChatMsgItemTextView::fileCellAccessibilityString() const
{
    // Takes the status from the cell on display, not from the message. Several statuses share a
    // phrase: 2 and 7 offer opening, 3 and 8 a retry. A status not listed yields an empty string.
    const auto* cell = dynamic_cast<const KLPTFileCell*>(currentTextAttachmentCell());
    if (!cell)
        return {};
    const char* key = nullptr;
    switch (cell->status) {
    case 1:
        key = "LN_Uploading_69039";
        break;
    case 2:
    case 7:
        key = "LN_Click_Open_NewIM";
        break;
    case 3:
    case 8:
        key = "LN_Click_Retry_NewIM";
        break;
    case 4:
        key = "LN_ClickToResend_70706";
        break;
    case 5:
        key = "LN_UploadPause_69039";
        break;
    case 6:
        key = "LN_Downloading_69039";
        break;
    case 9:
        key = "LN_DownloadPause_69039";
        break;
    case 10:
        key = "LN_Click_Download_NewIM";
        break;
    default:
        return {};
    }
    return localized(key);
}

std::vector<ns::Ref<ns::Object>> KLChatMsgItemTextView::accessibilityChildren() const
{
    KLMessageAdapter* message = rowMessage();
    // A code snippet row is presented as a single element without children.
    if (message && message->isCodeSnippetMessage())
        return {};
    return KLChatNoMouseDownTextView::accessibilityChildren();
}

// --- Link previews and cells ----------------------------------------------------------------------

void KLChatMsgItemTextView::setLinksInfo(const ns::Array& links)
{
    // All the links go into one cell, and that attachment becomes the row's whole text, shown
    // without the hand cursor.
    auto cell = ns::make<KLPTURLPreviewCell>();
    cell->setPreviewInfos(links);
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    showAttachment(attachment, false);
}

ns::TextAttachmentCell* KLChatMsgItemTextView::currentTextAttachmentCell() const
{
    const ns::TextStorage& storage = textStorage();
    // Returns the first attachment that has a cell, so in a text with several emoji or pills it is
    // the leading one; callers test its type with dynamic_cast. The attachment in the storage owns
    // the cell, so the pointer should not be kept across a new render.
    for (size_t i = 0; i < storage.length(); ++i) {
        const ns::Value value = storage.attributeAt(ns::AttachmentAttributeName, i);
        auto* attachment = dynamic_cast<ns::TextAttachment*>(value.objectPointer());
        if (attachment && attachment->attachmentCell())
            return attachment->attachmentCell().get();
    }
    return nullptr;
}
