/*
 * Shows the chat transcript, guards copying and tracks which cloud-file cell lies under the
 * pointer. Copying is refused at three points that share one action name: menu validation, the
 * context menu and the copy command itself. The tracking area follows the view's window: it is
 * removed before a move, made again after it and checked whenever the platform updates tracking.
 * Mouse moves through that area turn a point into a character, then an attachment, then a cell to
 * highlight. The dump walks the same text storage to count what the list holds.
 */
#include "chat/KXChatInMeetingMessageTextView.h"

#include "KCommonUI/KLPTFileIntegrationCell.h"
#include "KCommonUI/KLPTIMInMeetingHeaderCell.h"
#include "KCommonUI/KLPTSendFileCell.h"

#include "ns/AttributedString.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Sound.h"
#include "ns/TrackingArea.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr const char kKXChatCopyAction[] = "copy:";

} // namespace

// The tracking area names this view as its owner, so it is taken off before the view goes.
KXChatInMeetingMessageTextView::~KXChatInMeetingMessageTextView()
{
    destroyTrackingArea();
}

ns::Point KXChatInMeetingMessageTextView::mouseLocationInTextContiner() const
{
    ns::Window* window = this->window();
    // Without a window there is no pointer position to convert; the result is the zero point,
    // which a caller cannot tell from a real hit at the corner.
    if (!window)
        return {};
    const ns::Point inView = convertPointFromView(window->mouseLocationOutsideOfEventStream(), nullptr);
    const ns::Size inset = textContainerInset();
    return ns::Point(inView.x - inset.width, inView.y - inset.height);
}

// May be called repeatedly: an existing area is reused, and it is added just when the view's list
// does not hold it yet. This matters because both updateTrackingAreas() and viewDidMoveToWindow()
// call it.
void KXChatInMeetingMessageTextView::createTrackingArea()
{
    if (!trackingArea_) {
        namespace opt = ns::TrackingAreaOption;
        // With InVisibleRect the platform follows the visible part of the view, so scrolling or
        // resizing needs no new rectangle. ActiveAlways keeps the highlight working while the
        // window is not key.
        trackingArea_ = ns::make<ns::TrackingArea>(ns::insetRect(bounds(), 1, 1),
                                                   opt::MouseMoved | opt::ActiveAlways | opt::InVisibleRect, this);
    }
    for (const auto& area : trackingAreas()) {
        if (area == trackingArea_)
            return;
    }
    addTrackingArea(trackingArea_);
}

void KXChatInMeetingMessageTextView::destroyTrackingArea()
{
    // Moving the reference out leaves the member null first, so a second call does nothing and
    // createTrackingArea() will make a new area.
    if (auto area = std::move(trackingArea_))
        removeTrackingArea(area.get());
}

bool KXChatInMeetingMessageTextView::validateMenuItem(ns::MenuItem* item)
{
    // Just Copy is decided here; other items, and Copy while it is enabled, go by the base class's
    // rules.
    if (item && item->action() == kKXChatCopyAction && !enableCopy_)
        return false;
    return KLChatTextView::validateMenuItem(item);
}

ns::Ref<ns::Menu> KXChatInMeetingMessageTextView::menuForEvent(ns::Event& event)
{
    ns::Ref<ns::Menu> menu = KLChatTextView::menuForEvent(event);
    if (!menu || enableCopy_)
        return menu;
    // The loop walks a copy of the item list, because removeItem() changes the menu's own list
    // while the loop runs.
    const std::vector<ns::Ref<ns::MenuItem>> items = menu->itemArray();
    for (const auto& item : items) {
        if (item && item->action() == kKXChatCopyAction)
            menu->removeItem(item.get());
    }
    return menu;
}

void KXChatInMeetingMessageTextView::copy()
{
    // Command-C reaches copy without a menu: it is refused the same way.
    auto item = ns::make<ns::MenuItem>("Copy", kKXChatCopyAction);
    // The temporary item carries the copy action through validateMenuItem(), so the base class's
    // checks apply here as well as enableCopy_.
    if (!validateMenuItem(item.get())) {
        ns::beep();
        return;
    }
    KLChatTextView::copy();
}

void KXChatInMeetingMessageTextView::updateTrackingAreas()
{
    KLChatTextView::updateTrackingAreas();
    if (window())
        createTrackingArea();
    else
        destroyTrackingArea();
}

void KXChatInMeetingMessageTextView::viewWillMoveToWindow(ns::Window* window)
{
    KLChatTextView::viewWillMoveToWindow(window);
    // The area is dropped before the view changes windows; viewDidMoveToWindow() makes a new one
    // if there is a window to move to.
    destroyTrackingArea();
}

void KXChatInMeetingMessageTextView::viewDidMoveToWindow()
{
    KLChatTextView::viewDidMoveToWindow();
    if (window())
        createTrackingArea();
}

void KXChatInMeetingMessageTextView::mouseMoved(ns::Event& event)
{
    KLChatTextView::mouseMoved(event);
    const ns::Point inView = convertPointFromView(event.locationInWindow(), nullptr);
    const ns::Size inset = textContainerInset();
    // Character lookup works in text-container coordinates. With an inset of 4 by 10, a pointer at
    // (20, 30) in the view is looked up at (16, 20).
    const long index = charIndexWithPoint(ns::Point(inView.x - inset.width, inView.y - inset.height));
    ns::Ref<ns::TextAttachment> attachment = textAttachmentWithCharIndex(index);
    // Stays null over plain text and over attachments with another kind of cell, which leads to
    // the branch that removes the highlight.
    auto cell = attachment ? std::dynamic_pointer_cast<KLPTFileIntegrationCell>(attachment->attachmentCell()) : nullptr;
    auto current = currentFileCell_.lock();
    if (cell) {
        if (cell == current)
            return;
        // The old highlight goes before the new one shows: never two at once.
        if (current)
            current->setIsHovered(false);
        currentFileCell_ = cell;
        cell->setIsHovered(true);
        setNeedsDisplay(true);
        return;
    }
    // Nothing was highlighted, or the cell has gone with its attachment, so no redraw is asked
    // for.
    if (!current)
        return;
    current->setIsHovered(false);
    currentFileCell_.reset();
    setNeedsDisplay(true);
}

namespace {

// What a file's cell shows: its name, its line under the name and the
// areas that can be clicked; empty for a cell of no file.
std::string fileCellSummary(const ns::TextAttachmentCell* cell)
{
    if (auto* transfer = dynamic_cast<const KLPTSendFileCell*>(cell)) {
        std::string areas;
        for (const ns::TextAttachmentCell::ActionArea& area : transfer->actionAreas())
            areas += (areas.empty() ? "" : ", ") + area.name;
        return transfer->fileName() + " | " + transfer->statusText() + (areas.empty() ? "" : " | " + areas);
    }
    if (auto* sent = dynamic_cast<const KLPTSendedFileCell*>(cell))
        return sent->fileName() + " | " + KLPTSendFileCell::sizeText(sent->realSize());
    if (auto* cloud = dynamic_cast<const KLPTFileIntegrationCell*>(cell))
        return cloud->fileName() + " | " + cloud->fileSize();
    return {};
}

} // namespace

std::string KXChatInMeetingMessageTextView::dumpSummary() const
{
    std::string summary = KLChatTextView::dumpSummary();
    const ns::TextStorage& storage = textStorage();
    const std::u16string& chars = storage.utf16();
    size_t headers = 0;
    size_t separators = 0;
    std::string files;
    size_t fileCount = 0;
    for (size_t index = 0; index < chars.size(); ++index) {
        // U+2029 is Unicode's paragraph separator; it ends a piece of the transcript, whereas
        // ordinary line breaks inside a message are not counted.
        if (chars[index] == 0x2029) {
            ++separators;
            continue;
        }
        if (chars[index] != ns::AttachmentCharacter)
            continue;
        auto attachment = storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
        if (attachment && dynamic_cast<KLPTIMInMeetingHeaderCell*>(attachment->attachmentCell().get()))
            ++headers;
        if (const std::string file = attachment ? fileCellSummary(attachment->attachmentCell().get()) : std::string();
            !file.empty())
            files += " file" + std::to_string(++fileCount) + "=" + ns::dumpQuoted(file);
    }
    size_t links = 0;
    storage.enumerateAttribute(ns::LinkAttributeName, ns::Range{0, storage.length()},
                               [&](const ns::Value& value, ns::Range, bool&) {
                                   // Counts the stretches of text reported with a link, not their
                                   // characters.
                                   if (!value.isNil())
                                       ++links;
                               });
    // Every piece ends with a separator: a header's, or a body's.
    summary += std::string(summary.empty() ? "" : " ") + "headers=" + std::to_string(headers) +
               " bodies=" + std::to_string(separators - std::min(headers, separators)) +
               " links=" + std::to_string(links) + files;
    return summary;
}
