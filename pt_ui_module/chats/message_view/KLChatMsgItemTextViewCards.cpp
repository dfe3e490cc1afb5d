// What a message text view does for chatbot cards beyond dispatching clicks:
// the pop-up menus of select fields and more buttons and what a choice
// sends to the core, the value a select shows once the core holds it, the
// actions of app-integration cards (send, copy, web request), and the
// decorations drawn behind card text (quote bars, monospace boxes, the
// highlight of a mention of the reader).
#include "chats/message_view/KLChatMsgItemTextView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLAddonWebRequest.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLCommonAppItems.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/LayoutManager.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <cmath>

namespace cards {

namespace keys = KLNewCommonAPIKeys;

// drawViewBackgroundInRect draws the card decorations only for messages whose m_msgType equals
// this.
constexpr int32_t kTypeCard = 14;
constexpr const char* kMenuAction = "onCommonAppMenuClicked:";
constexpr const char* kAddonMenuAction = "onAddonMenuClicked:";
// Select types: the session's members, the channels, the card's own options.
constexpr unsigned kSelectMembers = 0;
constexpr unsigned kSelectChannels = 1;
constexpr unsigned kSelectFixed = 2;
// The comparison is strict: a select with five choices opens without a search field, one with six
// gets it.
constexpr size_t kSearchAbove = 5;
// Caps the menu of a select field only; the more-button menu is given an empty maximum size
// instead.
constexpr double kMaxMenuHeight = 155;
constexpr uint32_t kMonospaceStrokeHex = 0xDCDCE5;
constexpr uint32_t kMentionFillHex = 0x0E71EB;
// Add-on command types.
constexpr int64_t kCommandSend = 0;
// sendAddonActionWithInfo treats every command type other than these two as a web request, so a
// new type needs its own branch there.
constexpr int64_t kCommandCopy = 1;

// A value that is not a string reads as an empty string, so callers need to test only for empty.
std::string stringIn(const ns::Dict& info, const char* key)
{
    const ns::Value& value = ns::valueFor(info, key);
    return value.isString() ? value.stringValue() : std::string();
}

// The index must lie below the text's length. The cell comes back as a plain pointer that holds no
// reference, so a caller that runs code able to change the text must keep its own, as
// onCommonAppMenuClicked does.
ns::TextAttachmentCell* cellAtIndex(const ns::TextStorage& text, size_t index)
{
    auto attachment = text.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
    return attachment ? attachment->attachmentCell().get() : nullptr;
}

// The runs of the text that carry the attribute, from the start.
std::vector<ns::Range> runsOf(const ns::TextStorage& text, const char* attribute)
{
    std::vector<ns::Range> runs;
    text.enumerateAttribute(attribute, ns::Range{0, text.length()}, [&](const ns::Value& value, ns::Range range, bool&) {
        // The enumeration also reports the stretches that lack the attribute, with a nil value;
        // these are dropped here so that callers decorate marked text only.
        if (!value.isNil() && range.location != ns::NotFound && range.length > 0)
            runs.push_back(range);
    });
    return runs;
}

// The composer of the message's session, through the chats manager.
KLChatsInputContainerViewCtrl* composerOf(const std::string& sessionId)
{
    // Each link of the chain may be null, and the result is then null, so callers have to test it
    // before use.
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* session = chats ? chats->getSessionCtrlByID(sessionId) : nullptr;
    return session ? session->inputViewCtrl() : nullptr;
}

// The item sends its action to the view, held weakly: a row that went
// away is not called.
void targetMenuItem(ns::MenuItem& item, KLChatMsgItemTextView* view, const char* action,
                    void (KLChatMsgItemTextView::*member)(ns::Object*))
{
    item.setTarget(view);
    item.setAction(action);
    ns::Weak<KLChatMsgItemTextView> weak = ns::weakRef(view);
    item.setActionHandler([weak, member](ns::Object* sender) {
        // The lock yields a strong reference for the length of the call, so the view cannot be
        // destroyed while its own handler is running.
        if (ns::Ref<KLChatMsgItemTextView> self = weak.lock())
            ((*self).*member)(sender);
    });
}

ns::Ref<KLHMenuItem> menuItem(const std::string& title)
{
    return KLHMenuItem::itemWithTitle(title, std::string(), nullptr);
}

} // namespace cards


// --- Select and more-button menus -------------------------------------------------------------

std::vector<ns::Ref<ns::MenuItem>> KLChatMsgItemTextView::selectMenuItems(KLPTCommonAppSelectCell& cell)
{
    // Builds one item per choice, whatever the select type. Each carries all that
    // onCommonAppMenuClicked needs to find the cell again and tell the core, so the menu does not
    // depend on the cell pointer after this returns.
    std::vector<ns::Ref<ns::MenuItem>> items;
    KLMessageAdapter* message = rowMessage();
    const std::string sessionId = message ? message->sessionID : std::string();
    const std::string messageId = message ? message->m_msgID : std::string();
    auto add = [&](const std::string& text, ns::Value option) {
        // A choice without text would be a blank row, so it is left out; a select whose choices
        // are all blank ends with no items and therefore no menu.
        if (text.empty())
            return;
        ns::Ref<KLHMenuItem> item = cards::menuItem(text);
        cards::targetMenuItem(*item, this, cards::kMenuAction, &KLChatMsgItemTextView::onCommonAppMenuClicked);
        // This dictionary is passed to sendSelectCommand unchanged, and the click handler reads
        // the choice as the first element of "items". The keys and the one-element array must
        // therefore stay in step with both.
        item->setRepresentedObject(ns::Value(ns::Dict{{"sessionID", ns::Value(sessionId)},
                                                      {"messageID", ns::Value(messageId)},
                                                      {"eventID", ns::Value(cell.eventID)},
                                                      {"items", ns::Value(ns::Array{std::move(option)})}}));
        items.push_back(item);
    };
    // Members and channels are wrapped in the same class that the card's own options use, so the
    // click handler can read any choice without knowing the select type.
    auto option = [](const std::string& text, const std::string& value) {
        auto data = ns::make<KLCommonAppSelectItemData>();
        data->text = text;
        data->value = value;
        return ns::Value(ns::Ref<ns::Object>(data));
    };
    const ns::Ref<KLCommonAppSelectAllGroupsData> data = cell.itemData ? cell.itemData->data : nullptr;
    if (!data)
        return items;
    switch (data->type) {
    case cards::kSelectMembers:
        for (const ns::Ref<KLBuddyAdapter>& member : KLNewCommonAPI::orderedMemberListInSession(sessionId)) {
            // The reader sees the screen name, while the value that goes to the core is the
            // member's m_jID; two members with the same name still send different values.
            if (member)
                add(member->m_screenName, option(member->m_screenName, member->m_jID));
        }
        break;
    case cards::kSelectChannels:
        if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
            const std::vector<ns::Ref<KLSessionGroupAdapter>> channels = messenger->getAllChannels();
            // Walked backwards, so the menu lists the channels in the reverse of the order
            // getAllChannels gives.
            for (auto it = channels.rbegin(); it != channels.rend(); ++it) {
                if (*it)
                    add((*it)->getGroupName(), option((*it)->getGroupName(), (*it)->getGroupID()));
            }
        }
        break;
    case cards::kSelectFixed:
        if (data->groups) {
            // The groups are flattened into one list in their own order, without headings: groups
            // of two and three choices with text give five items in a row.
            for (const ns::Ref<KLCommonAppSelectGroupData>& group : *data->groups) {
                if (!group || !group->selectItems)
                    continue;
                for (const ns::Ref<KLCommonAppSelectItemData>& choice : *group->selectItems) {
                    // The card's own option object is put in the payload, not a new one built from
                    // its text and value.
                    if (choice)
                        add(choice->text, ns::Value(ns::Ref<ns::Object>(choice)));
                }
            }
        }
        break;
    default:
        break;
    }
    return items;
}

// Opens the menu for a select field or a more button. The cell pointer is only compared with the
// cells in the text until it is found there; the casts that read the object come after that, so
// the search must stay first.
void KLChatMsgItemTextView::showCommonAppMenuInCell(ns::TextAttachmentCell* cell, long index)
{
    const ns::TextStorage& text = textStorage();
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one.
    if (!cell || index < 0 || size_t(index) >= text.length())
        return;
    // The walk stops at the first attachment of that cell.
    bool found = false;
    for (size_t i = 0; i < text.length() && !found; ++i)
        found = cards::cellAtIndex(text, i) == cell;
    if (!found)
        return;
    // Keeps the view alive until the function returns, even if its row is dropped while the menu
    // is being shown.
    auto protect = ns::protect(this);
    std::vector<ns::Ref<ns::MenuItem>> items;
    KLHMenu* menu = nullptr;
    auto* select = dynamic_cast<KLPTCommonAppSelectCell*>(cell);
    if (select) {
        // The menu is made on first use and held by the view, then refilled by setItems on later
        // openings. Selects and buttons have separate menus.
        if (!dropdownMenu_)
            dropdownMenu_ = ns::make<KLHMenu>();
        menu = dropdownMenu_.get();
        items = selectMenuItems(*select);
    } else if (auto* button = dynamic_cast<KLPTCommonAppButtonCell*>(cell)) {
        if (!buttonMenu_)
            buttonMenu_ = ns::make<KLHMenu>();
        menu = buttonMenu_.get();
        // A button that is not a more button adds no items, so the empty test below ends the call
        // without a popup.
        if (button->isMoreButton) {
            KLMessageAdapter* message = rowMessage();
            for (const ns::Ref<KLCommonAppActionItem>& action : button->actions) {
                if (!action || action->text.empty())
                    continue;
                ns::Ref<KLHMenuItem> item = cards::menuItem(action->text);
                // An action of style 3 is still listed but disabled, and it gets neither a target
                // nor a payload.
                item->setEnable(action->style != 3);
                if (item->enable()) {
                    cards::targetMenuItem(*item, this, cards::kMenuAction, &KLChatMsgItemTextView::onCommonAppMenuClicked);
                    // The "isAction" flag is what makes the shared click handler send this as a
                    // button command; without it the handler would look for "items", find none and
                    // do nothing.
                    item->setRepresentedObject(ns::Value(ns::Dict{
                        {"sessionID", ns::Value(message ? message->sessionID : std::string())},
                        {"messageID", ns::Value(message ? message->m_msgID : std::string())},
                        {"eventID", ns::Value(button->eventID)},
                        {"value", ns::Value(action->value)},
                        {"text", ns::Value(action->text)},
                        {"isAction", ns::Value(true)}}));
                }
                items.push_back(item);
            }
        }
    }
    if (!menu || items.empty())
        return;
    menu->setItems(items);
    // The caller's index places the menu, not the position found by the walk, so the caller must
    // pass the index of this same cell.
    const ns::Rect r = inView(rectOfCharacterAtIndex(size_t(index)));
    if (select) {
        // The menu stays within the field's width: a field 200 wide allows a menu of up to 198 by
        // 155.
        menu->setMaxSize({r.size.width - 2, cards::kMaxMenuHeight});
        menu->setEnableSearch(items.size() > cards::kSearchAbove);
    } else {
        menu->setMaxSize({});
        menu->setEnableSearch(false);
    }
    // The top left corner goes 2 points below the cell, as y grows downwards here: a cell at y 40
    // with height 30 puts the menu at y 72.
    menu->popupAtPosition({r.origin.x, r.origin.y + r.size.height + 2}, this, KLHMenu::kAnchorTopLeft);
}

// Searches the text from the start and returns the first select with this ID, or null. An empty ID
// is refused at once, since it would otherwise match a select that has no ID of its own.
KLPTCommonAppSelectCell* KLChatMsgItemTextView::getSelectCellByEventID(const std::string& eventID) const
{
    if (eventID.empty())
        return nullptr;
    const ns::TextStorage& text = textStorage();
    for (size_t i = 0; i < text.length(); ++i) {
        auto* select = dynamic_cast<KLPTCommonAppSelectCell*>(cards::cellAtIndex(text, i));
        if (select && select->eventID == eventID)
            return select;
    }
    return nullptr;
}

// Handles a click in either menu. A more-button action is sent as it is; a select choice is sent
// first, and the field changes only once the core has accepted it.
void KLChatMsgItemTextView::onCommonAppMenuClicked(ns::Object* sender)
{
    auto* item = dynamic_cast<KLHMenuItem*>(sender);
    if (!item || !item->representedObject().isDict())
        return;
    auto protect = ns::protect(this);
    // A copy: the menu's items may be replaced while this runs.
    const ns::Dict info = item->representedObject().dictValue();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Must come before the select checks, because the payload of an action has no "items" and
    // would be rejected by them.
    if (ns::valueFor(info, "isAction").toBool()) {
        if (messenger)
            messenger->sendButtonCommand(info);
        return;
    }
    const std::string eventId = cards::stringIn(info, "eventID");
    const ns::Value& items = ns::valueFor(info, "items");
    if (eventId.empty() || !items.isArray() || items.arrayValue().empty())
        return;
    // The cell is looked up again by ID, because the text may have been rebuilt since the menu
    // opened; if the select is no longer there, nothing is sent.
    KLPTCommonAppSelectCell* cell = getSelectCellByEventID(eventId);
    if (!cell)
        return;
    const ns::Ref<KLCommonAppSelectItemData> option = items.arrayValue()[0].objectAs<KLCommonAppSelectItemData>();
    if (!option)
        return;
    // Picking the value already shown sends nothing. The comparison is by text, so an option with
    // the same text but another value also counts as unchanged.
    if (cell->text == option->text)
        return;
    // Sending may replace the card's text and release the cell; this reference keeps it valid for
    // the assignment that follows a successful send.
    const ns::Ref<ns::TextAttachmentCell> keep = ns::refOf(static_cast<ns::TextAttachmentCell*>(cell));
    // A missing messenger counts as a failed send: the field keeps its old text and the toast is
    // shown.
    if (messenger && messenger->sendSelectCommand(info)) {
        cell->text = option->text;
        setNeedsDisplay(true);
        return;
    }
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
        chats->showCommonAppEditFailedToastWith(cards::stringIn(info, "messageID"), cards::stringIn(info, "sessionID"));
}

// Brings the field in line with the card data. The info only names the select by its event ID; the
// text itself is read from the card, so the card must be updated before this is called.
void KLChatMsgItemTextView::commonAppSelectionChangeBackWithInfo(const ns::Dict& info)
{
    KLCommonAppData* card = commonAppData();
    const std::string eventId = cards::stringIn(info, "eventID");
    if (!card || eventId.empty())
        return;
    KLPTCommonAppSelectCell* cell = getSelectCellByEventID(eventId);
    const ns::Ref<KLCommonAppSelectItem> item = card->getSelectItemByEventID(eventId);
    if (!cell || !item || !item->selectItems || item->selectItems->empty() || !item->selectItems->front())
        return;
    const std::string& held = item->selectItems->front()->text;
    // A field that already shows the held text, as after a successful click on that choice, is not
    // redrawn.
    if (cell->text == held)
        return;
    cell->text = held;
    setNeedsDisplay(true);
}

// --- App-integration cards --------------------------------------------------------------------

ns::Rect KLChatMsgItemTextView::frameOfAppIntegrationCell(const KLPTAppIntegrationCell* cell)
{
    const ns::TextStorage& text = textStorage();
    // The null test matters: cellAtIndex returns null for plain characters, so a null cell would
    // match the first of them and yield its frame. A cell that is not found gives an empty
    // rectangle.
    for (size_t i = 0; cell && i < text.length(); ++i) {
        if (cards::cellAtIndex(text, i) == cell)
            return rectOfCharacterAtIndex(i);
    }
    return {};
}

void KLChatMsgItemTextView::showAddonMenuInCell(KLPTAppIntegrationCell* cell)
{
    const ns::TextStorage& text = textStorage();
    KLPTAppIntegrationCell* card = nullptr;
    for (size_t i = 0; cell && i < text.length() && !card; ++i) {
        // The cast runs only after the pointer has matched a cell in the text, so a cell that has
        // left the text is not read.
        if (cards::cellAtIndex(text, i) == cell)
            card = dynamic_cast<KLPTAppIntegrationCell*>(cell);
    }
    // The menu starts at the second entry, so a card with fewer than two has nothing to list; with
    // three entries, at most two items appear.
    if (!card || card->actionArray.size() < 2)
        return;
    auto protect = ns::protect(this);
    auto menu = ns::make<ns::Menu>();
    // With automatic enabling on, AppKit would decide each item's state from its target and
    // action; switched off, the items keep the state they are given.
    menu->setAutoenablesItems(false);
    for (size_t i = 1; i < card->actionArray.size(); ++i) {
        if (!card->actionArray[i].isDict())
            continue;
        const ns::Dict& action = card->actionArray[i].dictValue();
        const std::string title = cards::stringIn(action, "title");
        const std::string command = cards::stringIn(action, "action");
        if (title.empty() || command.empty())
            continue;
        auto item = ns::make<ns::MenuItem>(title, std::string(), std::string());
        cards::targetMenuItem(*item, this, cards::kAddonMenuAction, &KLChatMsgItemTextView::onAddonMenuClicked);
        // These two keys form the info that sendAddonActionWithInfo receives: the command string
        // to be parsed, and the jid used for the bot's domain and for add-on messages.
        item->setRepresentedObject(ns::Value(ns::Dict{{"string", ns::Value(command)}, {"jid", ns::Value(card->jid)}}));
        menu->addItem(item);
    }
    if (menu->numberOfItems() == 0)
        return;
    // The view holds the menu, so the items and their handlers outlive this function.
    addonMenu_ = menu;
    ns::Window* window = this->window();
    ns::Application& app = ns::Application::shared();
    ns::Event* current = app.currentEvent();
    const ns::Point location = window ? window->mouseLocationOutsideOfEventStream() : ns::Point();
    // popUpContextMenu needs an event to place the menu. The current one is reused with the
    // mouse's present location; if there is none, a right mouse press is made up at that point.
    ns::Ref<ns::Event> event = current ? KLUtil::klEventWithEvent(*current, location)
                                       : ns::Event::mouseEvent(ns::EventType::RightMouseDown, location, window);
    if (event)
        ns::Menu::popUpContextMenu(menu, *event, this);
}

void KLChatMsgItemTextView::onAddonMenuClicked(ns::Object* sender)
{
    auto* item = dynamic_cast<ns::MenuItem*>(sender);
    if (!item || !item->representedObject().isDict())
        return;
    // A copy, so the payload survives if addonMenu_ and its items are replaced while the command
    // is being sent.
    const ns::Dict info = item->representedObject().dictValue();
    sendAddonActionWithInfo(info);
}

// Parses the command, then sends a message, hands text to the composer for copying, or makes a web
// request. The composer gets the focus only when the end is reached; a refused or declined request
// returns earlier and leaves the focus alone.
void KLChatMsgItemTextView::sendAddonActionWithInfo(const ns::Dict& info)
{
    const std::optional<ns::Dict> command = KLNewCommonAPI::commonAppCommandInfoFromInfo(info);
    if (!command)
        return;
    const std::string body = cards::stringIn(*command, cards::keys::kBodyMessage);
    const int64_t type = ns::valueFor(*command, cards::keys::kType).toInt64();
    // A command without a body stops here, as do type -1 and types above 3, before anything is
    // sent or copied.
    if (body.empty() || type == -1 || type > 3)
        return;
    auto protect = ns::protect(this);
    KLMessageAdapter* message = rowMessage();
    const std::string sessionId = message ? message->sessionID : std::string();
    KLChatsInputContainerViewCtrl* composer = cards::composerOf(sessionId);
    // The composer is used again at the very end, after a possible confirmation dialog, so it is
    // kept alive until then.
    const ns::Ref<KLChatsInputContainerViewCtrl> keepComposer = composer ? ns::protect(composer) : nullptr;
    const int64_t commandType = ns::valueFor(*command, cards::keys::kCommandType).toInt64();
    if (commandType == cards::kCommandSend) {
        // Type 2 goes through the session together with the sender's jid and needs no composer.
        // Other types are sent as plain text through the composer, so nothing is sent when the
        // session has none.
        if (type == 2) {
            KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
            ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId) : nullptr;
            if (session)
                session->sendAddonMessage(body, cards::stringIn(info, "jid"));
        } else if (composer) {
            const auto text = ns::make<ns::AttributedString>(body);
            composer->sendMessageWithType(0, std::string(), text.get());
        }
    } else if (commandType == cards::kCommandCopy) {
        if (composer)
            composer->addonCopyMsgAction(body, std::to_string(type));
    } else {
        // Only to the bot's own https domain, and a POST only once agreed.
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        // Without a messenger the domain is empty, and decide is left to judge the command against
        // that.
        const std::string domain = messenger ? messenger->robotDomainOfJID(cards::stringIn(info, "jid")) : std::string();
        const KLAddonWebRequest::Decision decision = KLAddonWebRequest::decide(*command, domain);
        if (!decision.request)
            return;
        if (decision.needsConfirmation) {
            const std::optional<ns::URLParts> target = ns::parseURL(decision.request->url);
            // The dialog names the host taken from the URL, so a URL that cannot be parsed is not
            // sent: there would be nothing to show the reader.
            if (!target || !KLAddonWebRequest::confirmPostToHost(target->host))
                return;
        }
        KLAddonWebRequest::send(*decision.request);
    }
    if (composer)
        composer->focusInputView();
}

// --- Decorations ------------------------------------------------------------------------------

std::vector<ns::Rect> KLChatMsgItemTextView::cardLineRects(ns::Range run, bool* lastStartsLine)
{
    // Merges the character rectangles of a run into one per visual line. For characters at y 10,
    // 11 and 28, the second joins the first, as they differ by less than 3, and the third starts a
    // new line. An empty run gives no lines.
    std::vector<ns::Rect> lines;
    bool started = false;
    for (size_t i = run.location; i < run.location + run.length; ++i) {
        const ns::Rect r = inView(rectOfCharacterAtIndex(i));
        started = lines.empty() || std::fabs(r.origin.y - lines.back().origin.y) >= 3;
        if (started)
            lines.push_back(r);
        else
            lines.back() = ns::unionRect(lines.back(), r);
    }
    // After the loop, the flag tells whether the last character opened a line. A run of one line
    // reports false even if it is a single character, because no earlier line exists for it to
    // close.
    if (lastStartsLine)
        *lastStartsLine = started && lines.size() > 1;
    return lines;
}

void KLChatMsgItemTextView::drawViewBackgroundInRect(ns::Rect rect)
{
    // The base class paints first, so that its background does not cover the decorations.
    KLChatNoMouseDownTextView::drawViewBackgroundInRect(rect);
    KLMessageAdapter* message = rowMessage();
    KLCommonAppData* card = commonAppData();
    if (!message || message->m_msgType != cards::kTypeCard || !card)
        return;
    drawQuoteBars(*card);
    if (card->hasMonospace())
        drawMonospaceBoxes();
    // Comes after the monospace boxes, whose white fill would otherwise hide the highlight of a
    // mention inside them.
    if (card->hasHighlight())
        drawMentionHighlights();
}

void KLChatMsgItemTextView::drawQuoteBars(KLCommonAppData& card)
{
    const ns::TextStorage& text = textStorage();
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    if (!layout || !container)
        return;
    const std::vector<ns::Range> runs = cards::runsOf(text, KLCommonAppKeys::kSubBody);
    // Drawn from the last run to the first, so where two bars overlap the earlier run's bar lies
    // on top.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        // The colour at the run's first character decides for the whole bar, then the card's
        // default; with neither, the run gets no bar.
        ns::Ref<ns::Color> colour = text.attributeAt(KLCommonAppKeys::kBarColor, run->location).objectAs<ns::Color>();
        if (!colour)
            colour = card.defaultBarColor;
        if (!colour)
            continue;
        const double top = inView(rectOfCharacterAtIndex(run->location)).origin.y - 2;
        const ns::Rect glyphs =
            inView(layout->boundingRectForGlyphRange(layout->glyphRangeForCharacterRange(*run), container));
        // The bar may not pass the view's lower edge. With the first character at y 20, top is 18;
        // glyphs from 20 with height 50 would give 74, but a frame 70 high cuts that to 70,
        // leaving a bar of 52.
        const double bottom = std::min(glyphs.origin.y + glyphs.size.height + 4, frame().size.height);
        if (bottom <= top)
            continue;
        colour->setFill();
        ns::BezierPath::withRoundedRect(ns::Rect(0, top, 4, bottom - top), 2, 2)->fill();
    }
}

void KLChatMsgItemTextView::drawMonospaceBoxes()
{
    const ns::Ref<ns::Color> fill = ns::Color::white();
    const ns::Ref<ns::Color> stroke = NSColorFromHex(cards::kMonospaceStrokeHex);
    // The fill comes first, since it would otherwise cover the inner half of the outline.
    auto paint = [&](const ns::Ref<ns::BezierPath>& path) {
        fill->setFill();
        path->fill();
        stroke->setStroke();
        path->stroke();
    };
    // Open on the right: the next line goes on from there.
    auto first = [&](const ns::Rect& line) {
        const ns::Rect box(line.origin.x - 3, line.origin.y, line.size.width + 3, line.size.height + 1);
        const double left = box.origin.x, right = ns::maxX(box), top = box.origin.y, bottom = ns::maxY(box);
        auto path = ns::make<ns::BezierPath>();
        // The path runs from the lower right corner round the left side to the upper right and is
        // not closed. Filling closes it implicitly, but stroking does not, so the right side stays
        // without a line.
        path->moveTo({right, bottom});
        path->lineTo({left + 4, bottom});
        path->appendArc({left + 4, bottom - 4}, 4, 90, 180);
        path->lineTo({left, top + 4});
        path->appendArc({left + 4, top + 4}, 4, 180, 270);
        path->lineTo({right, top});
        paint(path);
    };
    auto middle = [&](const ns::Rect& line) {
        const ns::Rect box(line.origin.x, line.origin.y, line.size.width, line.size.height + 1);
        fill->setFill();
        ns::BezierPath::fillRect(box);
        stroke->setStroke();
        // Only the top and bottom edges are stroked; the sides stay open because the run continues
        // on the lines before and after.
        auto edges = ns::make<ns::BezierPath>();
        edges->moveTo({box.origin.x, box.origin.y});
        edges->lineTo({ns::maxX(box), box.origin.y});
        edges->moveTo({box.origin.x, ns::maxY(box)});
        edges->lineTo({ns::maxX(box), ns::maxY(box)});
        edges->stroke();
    };
    // Open on the left, where the line before ends.
    auto last = [&](const ns::Rect& line) {
        const ns::Rect box(line.origin.x, line.origin.y, line.size.width + 3, line.size.height + 1);
        const double left = box.origin.x, right = ns::maxX(box), top = box.origin.y, bottom = ns::maxY(box);
        auto path = ns::make<ns::BezierPath>();
        // Mirrors the first line's shape: it starts at the upper left, rounds the two right
        // corners and ends at the lower left, so the left side has no outline.
        path->moveTo({left, top});
        path->lineTo({right - 4, top});
        path->appendArc({right - 4, top + 4}, 4, 270, 360);
        path->lineTo({right, bottom - 4});
        path->appendArc({right - 4, bottom - 4}, 4, 0, 90);
        path->lineTo({left, bottom});
        paint(path);
    };
    const ns::TextStorage& text = textStorage();
    for (const ns::Range& run : cards::runsOf(text, KLCommonAppKeys::kMonospaceKey)) {
        bool lastStartsLine = false;
        const std::vector<ns::Rect> lines = cardLineRects(run, &lastStartsLine);
        if (lines.empty())
            continue;
        // A run on one line gets a closed box with all corners rounded, 3 points wider on each
        // side: text at x 20 with width 50 gives a box from 17 to 73.
        if (lines.size() == 1) {
            const ns::Rect& line = lines.front();
            paint(ns::BezierPath::withRoundedRect(
                ns::Rect(line.origin.x - 3, line.origin.y, line.size.width + 6, line.size.height + 1), 4, 4));
            continue;
        }
        // A line closed by the run's last character (which starts a line
        // of its own) keeps the first line's shape.
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            // With four lines, the shapes are first, middle, middle, last. If the run's last
            // character alone makes up the fourth line, the third takes the first shape instead:
            // first, middle, first, last.
            if (i == 0 || (lastStartsLine && i + 2 == lines.size()))
                first(lines[i]);
            else
                middle(lines[i]);
        }
        last(lines.back());
    }
}

void KLChatMsgItemTextView::drawMentionHighlights()
{
    const ns::Ref<ns::Color> fill = NSColorFromHex(cards::kMentionFillHex);
    for (const ns::Range& run : cards::runsOf(textStorage(), KLCommonAppKeys::kBeMentioned)) {
        // A mention that wraps gets a separate rounded box on each line, rather than one box
        // spanning the lines and the text between.
        for (const ns::Rect& line : cardLineRects(run)) {
            fill->setFill();
            ns::BezierPath::withRoundedRect(
                ns::Rect(line.origin.x - 1, line.origin.y, line.size.width + 2, line.size.height + 1), 3, 3)
                ->fill();
        }
    }
}
