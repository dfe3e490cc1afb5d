/*
 * Shows one message search hit as a table cell: its text, a button that folds the surrounding
 * messages in or out, and a spinner that takes the button's place while the item waits. The cell
 * must come from create(), since the constructor makes no parts and later methods use them
 * unchecked. updateUIFromMessageItem() redraws everything from the item, which holds the state.
 * Clicks change nothing here; they are passed to the controller, which is held weakly and may be
 * gone, in which case they do nothing.
 */
#include "search/KLPTSearchMessageItemView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLPTSearchMessageTextView.h"
#include "search/KLPTSearchMessageViewCtrl.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

#include <algorithm>

namespace {

constexpr const char* kShowContextKey = "LN_Show_Context_NewIM";
constexpr const char* kHideContextKey = "LN_Hide_Context_NewIM";
constexpr uint32_t kLinkColor = 0x232344;
constexpr double kButtonHeight = 24;
constexpr double kTrailing = 40;

struct SearchItemSession {
    std::string title;
    bool isGroup = false;
};

// Gives an empty title and isGroup false when there is no messenger, no id or no such session. A
// session without a title also counts as no group, so callers can rely on isGroup implying a
// title.
SearchItemSession searchItemSessionOf(const std::string& sessionId)
{
    SearchItemSession session;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLMessageSessionAdapter> found = messenger && !sessionId.empty() ? messenger->findSessionByID(sessionId)
                                                                             : nullptr;
    if (!found)
        return session;
    session.title = found->getSessionTitle().value_or("");
    if (!session.title.empty())
        session.isGroup = found->isGroup();
    return session;
}

} // namespace

KLPTSearchMessageItemView::KLPTSearchMessageItemView(ns::Rect frame) : KLBaseTableCellView(frame) {}

ns::Ref<KLPTSearchMessageItemView> KLPTSearchMessageItemView::create(ns::Rect frame)
{
    auto view = ns::make<KLPTSearchMessageItemView>(frame);
    view->setIdentifier(kIdentifier);
    // The frames given here are placeholders; layoutParts() at the end of create() sets the real
    // ones.
    view->textView_ = ns::make<KLPTSearchMessageTextView>(ns::Rect(0, 0, 100, 32));
    KLPTSearchMessageTextView* text = view->textView_.get();
    text->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    text->setDrawsBackground(false);
    text->setSelectable(true);
    text->setEditable(false);
    text->setTextContainerInset(ns::Size(0, 0));
    if (ns::TextContainer* container = text->textContainer())
        container->setLineFragmentPadding(8);
    text->setLinkTextAttributes({{ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromHex(kLinkColor))}});
    view->addSubview(view->textView_);

    view->contextButton_ = ns::make<ns::Button>(ns::Rect(0, 0, kContextButtonWidth, kButtonHeight));
    view->contextButton_->setIdentifier("searchContextButton");
    view->contextButton_->setBordered(false);
    view->contextButton_->setFont(ns::Font::systemFont(12));
    // The cell owns the button and the button owns its handler, so a strong capture would be a
    // cycle that keeps the cell alive.
    const ns::Weak<ns::Object> weak = view->weak_from_this();
    view->contextButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = std::dynamic_pointer_cast<KLPTSearchMessageItemView>(weak.lock()))
            self->contextButtonClick();
    });
    view->addSubview(view->contextButton_);

    view->indicator_ = ns::make<ns::ProgressIndicator>(ns::Rect(0, 0, 16, 16));
    view->indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    view->indicator_->setDisplayedWhenStopped(false);
    view->indicator_->setHidden(true);
    view->addSubview(view->indicator_);
    view->layoutParts();
    return view;
}

void KLPTSearchMessageItemView::setController(KLPTSearchMessageViewCtrl* controller)
{
    controller_ = controller ? controller->weak_from_this() : ns::Weak<ns::Object>();
}

// Uses only its arguments and the session lookup, none of the cell's own state, so it can fill a
// text view other than the cell's. Folded, it writes the sender line and the hit; unfolded, a head
// line and then each context message with its own sender and time.
void KLPTSearchMessageItemView::fillTextView(KLPTSearchMessageTextView* text, const KLChatMessageItemInfo* item)
{
    if (!text || !item || !item->messageInfo)
        return;
    text->clear();
    const KLChatSearchMessageInfo& hit = *item->messageInfo;
    const SearchItemSession session = searchItemSessionOf(hit.sessionID);
    if (!item->isShowContext) {
        text->addnameWithSenderJID(hit.senderID, hit.sessionID, hit.date, session.title, session.isGroup, false);
        text->addContent(&hit);
        return;
    }
    // The date and the session head the messages around the hit.
    std::string head = KLPTSearchMessageTextView::dateString(hit.date);
    // Two spaces separate date and title only when both exist; with no date the head is the title
    // alone.
    if (!session.title.empty())
        head += (head.empty() ? "" : "  ") + session.title;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(11));
    attributes[ns::ForegroundColorAttributeName] =
        ns::Value(ns::Color::fromHex(KLPTSearchMessageTextView::kDateColor));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(text->headInfoStyle());
    // An empty head becomes one space, so the head block still has a character to carry its font
    // and paragraph style.
    text->appendBlock(head.empty() ? " " : head, std::move(attributes));
    for (const ns::Ref<KLMessageAdapter>& message : item->contextInfo) {
        if (!message)
            continue;
        text->addnameWithSenderJID(message->getSenderID(), hit.sessionID, message->getTime(), session.title,
                                   session.isGroup, true);
        // The hit may be known by either id, so both are compared. Only the matching message gets
        // the hit's ranges, which belong to that message's text; its neighbours get an empty list.
        const bool isHit = message->getMessageID() == hit.msgID || message->m_XMPPGuid == hit.msgID;
        text->addTextMessageContent(message.get(), isHit ? hit.positionArray : std::vector<ns::Range>{});
    }
}

// Call again after the item or its flags change, as nothing here watches them. Without an item the
// button shows the unfold title and the spinner stays hidden.
void KLPTSearchMessageItemView::updateUIFromMessageItem()
{
    fillTextView(textView_.get(), itemInfo_.get());
    const bool unfolded = itemInfo_ && itemInfo_->isShowContext;
    contextButton_->setTitle(KXBundleHelper::localizedString(unfolded ? kHideContextKey : kShowContextKey));
    const bool waiting = itemInfo_ && itemInfo_->isWaiting;
    indicator_->setHidden(!waiting);
    contextButton_->setHidden(waiting);
    if (waiting)
        indicator_->startAnimation(nullptr);
    else
        indicator_->stopAnimation(nullptr);
    layoutParts();
    setNeedsDisplay(true);
}

// Leaves the item's isWaiting untouched: if it is still set, the next updateUIFromMessageItem()
// brings the spinner back.
void KLPTSearchMessageItemView::stopAnimation()
{
    indicator_->stopAnimation(nullptr);
    indicator_->setHidden(true);
    contextButton_->setHidden(false);
}

void KLPTSearchMessageItemView::contextButtonClick()
{
    // Keeps the cell alive until this method returns, even if the controller's work drops it from
    // the table.
    auto protect = ns::protect(this);
    auto controller = std::dynamic_pointer_cast<KLPTSearchMessageViewCtrl>(controller_.lock());
    if (!controller || !itemInfo_)
        return;
    if (itemInfo_->isShowContext)
        controller->hideContext(itemInfo_.get());
    else
        controller->showContext(itemInfo_.get());
}

ns::View* KLPTSearchMessageItemView::hitTest(ns::Point pointInSuperview)
{
    ns::View* hit = KLBaseTableCellView::hitTest(pointInSuperview);
    // The text shows the hit; a click on it jumps like one beside it.
    if (hit == textView_.get())
        return this;
    return hit;
}

void KLPTSearchMessageItemView::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    auto controller = std::dynamic_pointer_cast<KLPTSearchMessageViewCtrl>(controller_.lock());
    if (!controller || !itemInfo_)
        return;
    // The session title is a link to the session.
    const ns::Point inText = textView_->convertPointFromView(event.locationInWindow(), nullptr);
    // A text view gives the nearest index even for a point outside it, so without this test a
    // click beside the text could open a link.
    if (ns::pointInRect(inText, textView_->bounds())) {
        const size_t index = textView_->characterIndexForInsertionAtPoint(inText);
        const ns::TextStorage& storage = textView_->textStorage();
        // The insertion index can equal the length, after the last character, where there is no
        // attribute to read.
        if (index < storage.length()) {
            const ns::Value link = storage.attributeAt(ns::LinkAttributeName, index);
            if (link.isString() && !link.toString().empty()) {
                controller->jumpToSession(link.toString());
                return;
            }
        }
    }
    controller->jumpTo(itemInfo_.get());
}

void KLPTSearchMessageItemView::resizeSubviewsWithOldSize(ns::Size oldSize)
{
    // The base class resizes subviews first; layoutParts() follows so that its frames are the ones
    // that stay.
    KLBaseTableCellView::resizeSubviewsWithOldSize(oldSize);
    layoutParts();
}

void KLPTSearchMessageItemView::layoutParts()
{
    // A resize can arrive before create() has made the parts.
    if (!textView_)
        return;
    const ns::Rect b = bounds();
    // In a cell 600 wide the button's right edge is at 560, whatever its width.
    const double buttonX = b.size.width - kTrailing - kContextButtonWidth;
    // The button and the spinner sit at the top right, whichever way y runs.
    const double buttonY = isFlipped() ? kTextTop : b.size.height - kTextTop - kButtonHeight;
    contextButton_->setFrame(ns::Rect(buttonX, buttonY, kContextButtonWidth, kButtonHeight));
    // The spinner shares the button's right edge and is centred on its height: (24 - 16) / 2 = 4.
    indicator_->setFrame(ns::Rect(buttonX + kContextButtonWidth - 16, buttonY + 4, 16, 16));
    // As wide as the pane's measuring view, so rows are as high as measured.
    const double textWidth = std::min(KLPTSearchMessageViewCtrl::kMeasureWidth, b.size.width);
    // A cell lower than kTextTop would give a negative height, so it stops at 0.
    textView_->setFrame(ns::Rect(0, 0, textWidth, std::max(0.0, b.size.height - kTextTop)));
}
