/*
 * Takes text for the chat and diverts pasted or dropped files to the delegate. Paste and drop both
 * go through takeFiles(), whose result decides whether the base class still handles the pasteboard
 * as text. Files are filtered first, then put to the delegate in one question, and sent one by one
 * after a positive answer. The placeholder is drawn over the base drawing and is never part of the
 * text.
 */
#include "chat/KXChatInMeetingTextView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/DraggingDestination.h"
#include "ns/Font.h"
#include "ns/Pasteboard.h"

#include <filesystem>

namespace {

constexpr double kKXChatPlaceHolderFontSize = 13;
constexpr uint32_t kKXChatPlaceHolderColour = 0x747487;

} // namespace

KXChatInMeetingTextView::KXChatInMeetingTextView(ns::Rect frame) : ns::TextView(frame)
{
    // A view receives drags just for the types it registers; without the file type, drops of files
    // would not reach performDragOperation().
    registerForDraggedTypes({ns::PasteboardTypeFileURL, ns::PasteboardTypeString, ns::PasteboardTypeURL});
}

void KXChatInMeetingTextView::setPlaceHolderString(std::string text)
{
    placeHolder_ = std::move(text);
    setNeedsDisplay(true);
}

bool KXChatInMeetingTextView::showsPlaceHolder() const
{
    return !placeHolder_.empty() && string().empty();
}

ns::Rect KXChatInMeetingTextView::placeHolderRect() const
{
    const ns::Rect box = frame();
    // Leaves 20 points free on either side: a frame 320 wide gives a placeholder 280 wide.
    return ns::Rect(20, 1, box.size.width - 40, box.size.height);
}

std::vector<std::string> KXChatInMeetingTextView::readablePasteboardTypes() const
{
    return {ns::PasteboardTypeString, ns::PasteboardTypeURL};
}

bool KXChatInMeetingTextView::takeFiles(const ns::Pasteboard& pasteboard)
{
    const std::vector<std::string> paths = pasteboard.readFilePaths();
    // False hands the pasteboard back to the caller for text handling: six paths go that way, five
    // are taken here.
    if (paths.empty() || paths.size() > kMostFilesAtOnce)
        return false;
    // Delegate calls below may run code that lets go of this view, so it is kept alive until the
    // method ends.
    auto protect = ns::protect(this);
    auto* handler = dynamic_cast<KXChatInMeetingTextViewDelegate*>(delegate());
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code failure;
        // The overload with an error code reports an unreadable path without throwing; such a path
        // is skipped like a missing one.
        const auto status = std::filesystem::status(path, failure);
        if (failure || !std::filesystem::exists(status))
            continue;
        if (std::filesystem::is_directory(status)) {
            if (handler)
                handler->showDictionaryErrorInfo(std::filesystem::path(path).filename().string());
            continue;
        }
        files.push_back(path);
    }
    // Still true when nothing is left to send, for instance after a paste of folders, so the
    // caller does not insert the paths as text.
    if (files.empty() || !handler)
        return true;
    // One question for the whole paste or drop: nothing leaves before the
    // sender saw every name and the receiver.
    ns::Weak<KXChatInMeetingTextView> weak = protect;
    handler->confirmSendingFiles(files, [weak, files](bool send) {
        // The answer may come much later. View and delegate are looked up again, and nothing is
        // sent if either has gone.
        auto view = weak.lock();
        auto* target = view ? dynamic_cast<KXChatInMeetingTextViewDelegate*>(view->delegate()) : nullptr;
        if (!send || !target)
            return;
        for (const std::string& file : files)
            target->dragFileWithPath(file);
    });
    return true;
}

void KXChatInMeetingTextView::paste()
{
    if (takeFiles(ns::Pasteboard::general()))
        return;
    ns::TextView::paste();
}

ns::DragOperation KXChatInMeetingTextView::draggingEntered(ns::DraggingInfo& info)
{
    // Uses the same limits as takeFiles(), so the copy cursor appears for drops that it will take
    // as files.
    const size_t files = info.draggingPasteboard().readFilePaths().size();
    if (files > 0 && files <= kMostFilesAtOnce)
        return ns::DragOperationCopy;
    return ns::TextView::draggingEntered(info);
}

bool KXChatInMeetingTextView::performDragOperation(ns::DraggingInfo& info)
{
    if (takeFiles(info.draggingPasteboard()))
        return true;
    return ns::TextView::performDragOperation(info);
}

void KXChatInMeetingTextView::drawRect(ns::Rect dirtyRect)
{
    ns::TextView::drawRect(dirtyRect);
    if (!showsPlaceHolder())
        return;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kKXChatPlaceHolderFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(kKXChatPlaceHolderColour));
    ns::make<ns::AttributedString>(placeHolder_, attributes)->drawInRect(placeHolderRect());
}
