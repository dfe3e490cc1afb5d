#include "chats/composer/KLChatsInputTextView.h"

#include "chats/composer/KLChatInputClipboard.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Value.h"
#include "ns/Window.h"

#include <algorithm>

namespace chat_input {

std::string placeholderLine(std::string_view placeholder)
{
    std::string line(placeholder);
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

} // namespace chat_input

KLChatsInputTextView::KLChatsInputTextView(ns::Rect frame)
    : ns::TextView(frame), KLChatInputEditing(ns::Range{0, 0})
{
    // Text and pictures may be dropped as they may be pasted; the
    // composer adds files unless file transfer is off.
    registerForDraggedTypes(chat_input::droppedTextTypes());
}

KLChatsInputTextView::~KLChatsInputTextView()
{
    cleanUp();
}

void KLChatsInputTextView::setMyPlaceholderString(std::string placeholder)
{
    placeholder_ = std::move(placeholder);
    setNeedsDisplay(true);
}

KLChatsInputTextViewDelegate* KLChatsInputTextView::viewDelegate() const
{
    return dynamic_cast<KLChatsInputTextViewDelegate*>(delegate());
}

// --- Editing primitives -----------------------------------------------------------------------

void KLChatsInputTextView::clearContent()
{
    clearText();
    setAtLocation(-1);
    setShouldParseEmoji(false);
}

void KLChatsInputTextView::cleanUp()
{
    setDelegate(nullptr);
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Mentions, commands and emoji (their own work joins later) ---------------------------------

void KLChatsInputTextView::atGroupUser(const ns::Dict& /*member*/) {}

std::string KLChatsInputTextView::getUserNameWhenSelectionChange() const
{
    return {};
}

void KLChatsInputTextView::parseEmoji()
{
    setShouldParseEmoji(false);
}

void KLChatsInputTextView::parseEmojiUsingEmojiCode() {}

// --- View ---------------------------------------------------------------------------------------

void KLChatsInputTextView::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Tab) {
        // Tab moves the focus; it is never typed into a message.
        ns::Window* window = this->window();
        if (ns::View* content = window ? window->contentView() : nullptr) {
            if (event.modifierFlags() & ns::EventModifier::Shift)
                kl_view::klSelectPreviousKeyView(content);
            else
                kl_view::klSelectNextKeyView(content);
        }
        return;
    }
    if (chat_input::closeSessionForKey(*this, event))
        return;
    ns::TextView::keyDown(event);
}

bool KLChatsInputTextView::performKeyEquivalent(ns::Event& event)
{
    return chat_input::closeSessionForKeyEquivalent(*this, event) || ns::TextView::performKeyEquivalent(event);
}

void KLChatsInputTextView::reportResponderChanged()
{
    setNeedsDisplay(true);
    if (KLChatsInputTextViewDelegate* d = viewDelegate(); d && d->respondsToOnInputTextViewResponderChanged())
        d->onInputTextViewResponderChanged();
}

bool KLChatsInputTextView::becomeFirstResponder()
{
    auto protect = ns::protect(this);
    const bool became = ns::TextView::becomeFirstResponder();
    reportResponderChanged();
    return became;
}

bool KLChatsInputTextView::resignFirstResponder()
{
    auto protect = ns::protect(this);
    const bool resigned = ns::TextView::resignFirstResponder();
    reportResponderChanged();
    return resigned;
}

void KLChatsInputTextView::drawRect(ns::Rect dirtyRect)
{
    ns::TextView::drawRect(dirtyRect);
    if (length() != 0)
        return;
    const std::string line = chat_input::placeholderLine(placeholder_);
    if (line.empty())
        return;
    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    const ns::Rect frame = bounds();
    ns::AttributedString(line, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                                        {ns::ForegroundColorAttributeName,
                                         ns::Value(ns::Color::fromHex(kPlaceholderColor, kPlaceholderAlpha))},
                                        {ns::ParagraphStyleAttributeName, ns::Value(style)}})
        .drawInRect(ns::Rect{kPlaceholderInset, 0, frame.size.width - 2 * kPlaceholderInset, frame.size.height});
}
