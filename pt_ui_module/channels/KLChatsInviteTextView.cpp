/*
 * Edits a line of invited people in which each person is a one-character attachment token and the
 * text typed between tokens is a search term. getInviteUserNameWhenSelectionChange finds the term
 * before the caret and remembers its range; addCellWithInfo later replaces that range with a
 * token, so it depends on the earlier call. getInvitedUserJIDs reads the tokens back and names the
 * group. The class also paints the selection itself, and repaints it when the selection, the focus
 * or the window's key state changes.
 */
#include "channels/KLChatsInviteTextView.h"

#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLChatInviteCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Format.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <set>

KLChatsInviteTextView::KLChatsInviteTextView(ns::Rect frame) : ns::TextView(frame) {}

KLChatsInviteTextView::~KLChatsInviteTextView()
{
    // The notification handlers capture a plain this, so they have to be gone before the view is.
    stopObservingWindow();
}

// --- Terms and tokens ------------------------------------------------------------------------------

std::optional<std::string> KLChatsInviteTextView::getInviteUserNameWhenSelectionChange()
{
    const std::vector<ns::Range> ranges = selectedRanges();
    // A term needs a bare caret with text before it. Otherwise the remembered range stays as it
    // was.
    if (ranges.empty() || ranges.front().length != 0 || ranges.front().location == 0)
        return std::nullopt;
    const size_t caret = ranges.front().location;
    const std::u16string& text = textStorage().utf16();
    size_t walk = std::min(caret, text.size());
    // Walks back to the character after the nearest token. With a token followed by "ann" and the
    // caret at 4, it stops at 1, stores the range {1, 3} and returns "ann". Right after a token
    // the result is an empty string, not nullopt.
    while (walk > 0 && text[walk - 1] != ns::AttachmentCharacter)
        --walk;
    inviteRange_ = ns::Range{walk, caret - walk};
    if (text.size() < caret)
        return std::nullopt;
    return ns::str::fromUtf16(text.substr(inviteRange_.location, inviteRange_.length));
}

void KLChatsInviteTextView::addCellWithInfo(const ns::Dict& info)
{
    auto cell = ns::make<KLChatInviteCell>();
    // A missing or non-string entry becomes an empty string; getInvitedUserJIDs skips a token
    // whose name or JID is empty.
    const auto field = [&info](const char* key) {
        const auto found = info.find(key);
        return found != info.end() && found->second.isString() ? found->second.stringValue() : std::string();
    };
    cell->setName(field("name"));
    cell->setJid(field("jid"));
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    const ns::Range range = inviteRange_;
    // The text may have become shorter since the range was stored, and replacing past its end has
    // to be avoided.
    if (length() < range.location + range.length)
        return;
    // Asks whether the edit is allowed, with a single space standing for the one-character token.
    // didChangeText below completes the pair once the edit is done.
    if (!shouldChangeTextInRange(range, " "))
        return;
    ns::TextStorage& storage = textStorage();
    storage.beginEditing();
    storage.replaceCharacters(range, *ns::AttributedString::withAttachment(attachment));
    storage.endEditing();
    // A token takes one character however long the name is, so replacing {1, 3} puts the caret at
    // 2.
    setSelectedRange(ns::Range{range.location + 1, 0});
    didChangeText();
}

// Null for plain text, for an index past the end and for an attachment with another kind of cell,
// so callers can walk over every index without checks of their own.
KLChatInviteCell* KLChatsInviteTextView::inviteCellAtIndex(size_t index) const
{
    const ns::TextStorage& storage = textStorage();
    if (index >= storage.length() || storage.utf16()[index] != ns::AttachmentCharacter)
        return nullptr;
    const auto attachment = storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
    return attachment ? dynamic_cast<KLChatInviteCell*>(attachment->attachmentCell().get()) : nullptr;
}

// Returns nullopt for an empty text, but an empty list when there is text without a usable token.
// As a side effect it rebuilds mucName_ when two or more people are found.
std::optional<std::vector<std::string>> KLChatsInviteTextView::getInvitedUserJIDs()
{
    if (length() == 0)
        return std::nullopt;
    std::vector<std::string> jids;
    std::set<std::string> seen;
    std::vector<std::string> names;
    for (size_t index = 0; index < length(); ++index) {
        const KLChatInviteCell* cell = inviteCellAtIndex(index);
        // The insertion into seen comes last, so only JIDs that passed the other tests are
        // recorded, and a person added twice counts once, at the first position.
        if (!cell || cell->name().empty() || cell->jid().empty() || KLNewCommonAPI::isMyJid(cell->jid()) ||
            !seen.insert(cell->jid()).second)
            continue;
        jids.push_back(cell->jid());
        if (names.size() < 2)
            names.push_back(cell->name());
    }
    // Each accepted JID also offers its name until two are held, so both names exist here. Two
    // people give "Ann, Bob & " followed by my name; more use the localized pattern with the first
    // two names.
    if (jids.size() == 2)
        mucName_ = ns::str::formatv("%@, %@ & %@", names[0], names[1], KLNewCommonAPI::myName());
    else if (jids.size() > 2)
        mucName_ = ns::str::formatv(KXBundleHelper::localizedString(kOthersNameKey), names[0], names[1]);
    return jids;
}

// --- Selection painting ------------------------------------------------------------------------------

ns::Ref<ns::Color> KLChatsInviteTextView::selectionColor(bool isKeyWindow, bool isFirstResponder)
{
    if (isKeyWindow && isFirstResponder)
        return ns::Color::calibratedRGB(175.0 / 255, 215.0 / 255, 1.0, 1.0);
    return ns::Color::calibratedWhite(0.85, 1.0);
}

// Clears the painted background and resets every token's style. updateSelectedRanges only adds
// painting, so this has to run first or the old selection would stay visible.
void KLChatsInviteTextView::removeTemporaryInfoAtState(bool inactiveWindow)
{
    const ns::Range whole{0, length()};
    if (ns::LayoutManager* layout = layoutManager())
        layout->removeTemporaryAttribute(ns::BackgroundColorAttributeName, whole);
    for (size_t index = 0; index < length(); ++index)
        if (KLChatInviteCell* cell = inviteCellAtIndex(index))
            cell->setStyle(inactiveWindow ? KLChatInviteCell::kStyleInactiveWindow : KLChatInviteCell::kStyleNormal);
    setNeedsDisplay(true);
}

void KLChatsInviteTextView::updateSelectedRanges(const std::vector<ns::Range>& ranges, bool isKeyWindow,
                                                 bool isFirstResponder)
{
    ns::LayoutManager* layout = layoutManager();
    const ns::Ref<ns::Color> background = selectionColor(isKeyWindow, isFirstResponder);
    int tokenStyle = KLChatInviteCell::kStyleNormal;
    if (!isKeyWindow)
        tokenStyle = KLChatInviteCell::kStyleInactiveWindow;
    else if (isFirstResponder)
        tokenStyle = KLChatInviteCell::kStyleSelected;
    for (const ns::Range& range : ranges) {
        // Clamped to the text, as a range may reach past its end.
        const size_t end = std::min(range.location + range.length, length());
        for (size_t index = range.location; index < end; ++index) {
            // Tokens draw their selection through their style, while plain characters get a
            // temporary background. That attribute lives in the layout manager and leaves the
            // stored text unchanged.
            if (KLChatInviteCell* cell = inviteCellAtIndex(index))
                cell->setStyle(tokenStyle);
            else if (layout)
                layout->addTemporaryAttribute(ns::BackgroundColorAttributeName, background, ns::Range{index, 1});
        }
    }
    setNeedsDisplay(true);
}

void KLChatsInviteTextView::setSelectedRanges(const std::vector<ns::Range>& ranges, ns::SelectionAffinity affinity,
                                              bool stillSelecting)
{
    // Paints as for a key window with the focus here; the key-window handlers and
    // resignFirstResponder repaint for the other states.
    removeTemporaryInfoAtState(false);
    updateSelectedRanges(ranges, true, true);
    ns::TextView::setSelectedRanges(ranges, affinity, stillSelecting);
}

bool KLChatsInviteTextView::resignFirstResponder()
{
    removeTemporaryInfoAtState(false);
    // The window's delegate is asked to close the search list by action name, and only if it
    // answers to that action, so this view needs no knowledge of the controller's type.
    if (ns::Window* own = window())
        if (auto* controller = dynamic_cast<ns::Object*>(own->delegate()))
            if (controller->respondsTo(kCloseSearchListAction))
                controller->perform(kCloseSearchListAction);
    return ns::TextView::resignFirstResponder();
}

void KLChatsInviteTextView::windowBecomeKey()
{
    if (isHidden())
        return;
    ns::Window* own = window();
    removeTemporaryInfoAtState(false);
    // The window can become key while another view has the focus; the selection then gets the grey
    // background and tokens the normal style.
    updateSelectedRanges(selectedRanges(), true, own && own->firstResponder() == this);
}

void KLChatsInviteTextView::windowResignKey()
{
    if (isHidden())
        return;
    // Tokens outside the selection take the inactive style too, not only the selected ones.
    removeTemporaryInfoAtState(true);
    updateSelectedRanges(selectedRanges(), false, false);
}

void KLChatsInviteTextView::stopObservingWindow()
{
    if (!observedWindow_)
        return;
    // Uses the remembered window, because window() may already be another one or null by now.
    ns::NotificationCenter& centre = ns::NotificationCenter::defaultCenter();
    centre.removeObserver(this, ns::WindowDidResignKeyNotification, observedWindow_);
    centre.removeObserver(this, ns::WindowDidBecomeKeyNotification, observedWindow_);
    observedWindow_ = nullptr;
}

void KLChatsInviteTextView::viewDidMoveToWindow()
{
    ns::TextView::viewDidMoveToWindow();
    // Turns off the built-in selection look so that only this class's own painting shows.
    setSelectedTextAttributes({});
    // Drops the old window's observers first, so the view follows one window at a time and a move
    // out of a window leaves none behind.
    stopObservingWindow();
    ns::Window* own = window();
    if (!own)
        return;
    observedWindow_ = own;
    ns::NotificationCenter& centre = ns::NotificationCenter::defaultCenter();
    centre.addObserver(this, ns::WindowDidResignKeyNotification, own,
                       [this](const ns::Notification&) { windowResignKey(); });
    centre.addObserver(this, ns::WindowDidBecomeKeyNotification, own,
                       [this](const ns::Notification&) { windowBecomeKey(); });
}
