/*
 * Reports keyboard focus changes of a text view to the view holding its scroll view, and gives the
 * concrete view a placeholder and its own key handling. The base class looks the receiver up anew
 * at each focus change, so the view can be moved between parents. The concrete class takes
 * Shift-Tab and the session-closing keys first and passes other keys down to the base. Its
 * placeholder setters only store a value and ask for a redraw; drawRect decides what shows.
 */
#include "chats/composer/KLChatInputBaseTextView.h"

#include "chats/composer/KLChatInputClipboard.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/Window.h"

// --- KLChatInputBaseTextView ----------------------------------------------------------------------

KLChatInputBaseTextView::KLChatInputBaseTextView(ns::Rect frame)
    : ns::TextView(frame), KLChatInputEditing(ns::Range{ns::NotFound, 0})
{
    // Files, text and pictures may be dropped as they may be pasted.
    std::vector<std::string> types = chat_input::droppedTextTypes();
    types.push_back(ns::PasteboardTypeFileURL);
    registerForDraggedTypes(std::move(types));
}

KLChatInputBaseTextView::~KLChatInputBaseTextView()
{
    // Delayed calls aimed at this view must not fire once it is gone.
    ns::cancelPerforms(this);
}

void KLChatInputBaseTextView::awakeFromNib()
{
    // The same idle state the constructor sets up for the key range: ns::NotFound means no key.
    setAtLocation(-1);
    setKeyRange(ns::Range{ns::NotFound, 0});
}

KLChatInputFocusReceiver* KLChatInputBaseTextView::focusReceiver() const
{
    // Null outside a scroll view, or when the scroll view's parent does not implement the
    // receiver; callers then skip the report.
    ns::ScrollView* scroll = enclosingScrollView();
    return scroll ? dynamic_cast<KLChatInputFocusReceiver*>(scroll->superview()) : nullptr;
}

bool KLChatInputBaseTextView::becomeFirstResponder()
{
    // Keeps the view alive through the callback, since the base call below still uses it. The
    // receiver hears of the change before the base class answers, so even a refused change is
    // reported.
    auto protect = ns::protect(this);
    if (KLChatInputFocusReceiver* receiver = focusReceiver())
        receiver->toBeFirstResponder(true);
    return ns::TextView::becomeFirstResponder();
}

bool KLChatInputBaseTextView::resignFirstResponder()
{
    auto protect = ns::protect(this);
    if (KLChatInputFocusReceiver* receiver = focusReceiver())
        receiver->toBeFirstResponder(false);
    return ns::TextView::resignFirstResponder();
}

// --- KLChatInputTextView ----------------------------------------------------------------------------

KLChatInputTextView::KLChatInputTextView(ns::Rect frame) : KLChatInputBaseTextView(frame) {}

KLChatInputTextView::~KLChatInputTextView()
{
    ns::cancelPerforms(this);
}

void KLChatInputTextView::setPlaceholderType(uint64_t type)
{
    placeholderType_ = type;
    setNeedsDisplay(true);
}

void KLChatInputTextView::setMyPlaceholderString(std::string placeholder)
{
    placeholder_ = std::move(placeholder);
    setNeedsDisplay(true);
}

void KLChatInputTextView::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Tab && (event.modifierFlags() & ns::EventModifier::Shift)) {
        // Backwards out of the text; a plain Tab is the delegate's to take.
        if (ns::Window* window = this->window())
            window->selectPreviousKeyView();
        // The key is consumed even without a window.
        return;
    }
    if (chat_input::closeSessionForKey(*this, event))
        return;
    KLChatInputBaseTextView::keyDown(event);
}

bool KLChatInputTextView::performKeyEquivalent(ns::Event& event)
{
    return chat_input::closeSessionForKeyEquivalent(*this, event)
        || KLChatInputBaseTextView::performKeyEquivalent(event);
}

void KLChatInputTextView::drawRect(ns::Rect dirtyRect)
{
    KLChatInputBaseTextView::drawRect(dirtyRect);
    if (placeholderType_ == 0 || length() != 0)
        return;
    // The default is stored, so myPlaceholderString returns it after the first such draw.
    if (placeholder_.empty())
        placeholder_ = KXBundleHelper::localizedString(kDefaultPlaceholderKey);
    ns::AttributedString(placeholder_,
                         ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kPlaceholderFontSize))},
                                  {ns::ForegroundColorAttributeName,
                                   ns::Value(ns::Color::calibratedWhite(kPlaceholderGrey, 1.0))}})
        .drawAtPoint(kPlaceholderOrigin);
}
