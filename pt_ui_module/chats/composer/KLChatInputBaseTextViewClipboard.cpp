// Copy, paste and drops in the message editor's text views: copies as the
// composer's; pasted and dropped files go to the delegate as pictures or
// files, and the concrete view refuses folders and huge files in a drop,
// reporting them.
#include "chats/composer/KLChatInputBaseTextView.h"

#include "chats/composer/KLChatInputClipboard.h"

#include "ns/AttributedString.h"
#include "ns/DraggingDestination.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The separator goes in only once out holds text, so "a" and "b" give "a, b" and an empty list
// gives an empty string.
std::string joinedNames(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

} // namespace

// --- KLChatInputBaseTextView ----------------------------------------------------------------------

KLChatInputBaseTextViewDelegate* KLChatInputBaseTextView::viewDelegate() const
{
    // Null when there is no delegate or it does not implement this interface, so callers test the
    // result before each use.
    return dynamic_cast<KLChatInputBaseTextViewDelegate*>(delegate());
}

bool KLChatInputBaseTextView::privatePaste(ns::Pasteboard* board)
{
    chat_input::PasteHandlers handlers;
    handlers.pasteFiles = [this](const std::vector<std::string>& paths) {
        // The result of appendURL is ignored here: a path that is refused does not keep the ones
        // after it from being tried.
        for (const std::string& path : paths)
            appendURL(path);
    };
    handlers.appendFile = [this](const std::string& path) { return appendURL(path); };
    handlers.stopAtEmptyItem = true;
    return pasteWith(board, std::move(handlers));
}

bool KLChatInputBaseTextView::appendURL(const std::string& path)
{
    if (!chat_input::isExistingFile(path))
        return false;
    KLChatInputBaseTextViewDelegate* d = viewDelegate();
    if (!d)
        return false;
    // The name alone decides. A picture whose delegate does not take pictures is refused, not
    // offered again as a file.
    if (chat_input::isInlineImageName(path)) {
        if (!d->respondsToDragImageWithPath())
            return false;
        d->dragImageWithPath(path);
        return true;
    }
    if (!d->respondsToDragFileWithPath())
        return false;
    d->dragFileWithPath(path);
    return true;
}

ns::DragOperation KLChatInputBaseTextView::draggingEntered(ns::DraggingInfo& info)
{
    // Only drags made up wholly of files are decided here, and a view that cannot be edited
    // refuses them. Anything else gets the standard text view's answer.
    if (chat_input::isDropOfFilesOnly(info.draggingPasteboard()))
        return isEditable() ? ns::DragOperationCopy : ns::DragOperationNone;
    return ns::TextView::draggingEntered(info);
}

bool KLChatInputBaseTextView::performDragOperation(ns::DraggingInfo& info)
{
    // Taken before any handler runs and held to the end, because the delegate is called in between
    // and the base class may still have to work on this view afterwards.
    auto protect = ns::protect(this);
    return privatePaste(&info.draggingPasteboard()) || ns::TextView::performDragOperation(info);
}

// --- KLChatInputTextView ----------------------------------------------------------------------------

bool KLChatInputTextView::prepareForDragOperation(ns::DraggingInfo& /*info*/)
{
    setSendImmediately(false);
    return true;
}

bool KLChatInputTextView::performDragOperation(ns::DraggingInfo& info)
{
    auto protect = ns::protect(this);
    const auto files = chat_input::filesOnly(info.draggingPasteboard());
    if (!files || files->empty()) {
        // An empty pasteboard or one with a non-file item comes this way. Both flags are set
        // before the base class starts inserting.
        setSendImmediately(false);
        setIsPaste(true);
        return KLChatInputBaseTextView::performDragOperation(info);
    }
    // Six files or more refuse the whole drop before any of them is looked at, so no part of it
    // reaches the delegate.
    if (files->size() > chat_input::kMaxPastedFiles)
        return false;
    std::vector<std::string> folders;
    std::vector<std::string> oversize;
    for (const std::string& path : *files) {
        std::error_code error;
        if (!fs::exists(path, error))
            continue;
        const std::string name = fs::path(path).filename().string();
        // Tested before the size, since file_size has no portable meaning for a folder.
        if (fs::is_directory(path, error)) {
            folders.push_back(name);
            continue;
        }
        const uintmax_t bytes = fs::file_size(path, error);
        // On failure file_size returns the largest uintmax_t, which would pass for a huge file.
        // The error test lets such a file go on to the delegate instead.
        if (!error && bytes >= kMaxDroppedFileBytes) {
            oversize.push_back(name);
            continue;
        }
        // Looked up anew for each file, as handling the previous one may have changed the
        // delegate.
        KLChatInputBaseTextViewDelegate* d = viewDelegate();
        if (!d)
            continue;
        // With sendImmediately set, pictures take the file branch too.
        if (!sendImmediately() && chat_input::isInlineImageName(path)) {
            if (d->respondsToDragImageWithPath())
                d->dragImageWithPath(path);
        } else if (d->respondsToDragFileWithPath()) {
            d->dragFileWithPath(path);
        }
    }
    KLChatInputBaseTextViewDelegate* d = viewDelegate();
    if (!d || !d->respondsToShowSendFoldErrorInfo())
        return true;
    if (!folders.empty())
        reportRefusedFiles(ns::Dict{{"fileName", ns::Value(joinedNames(folders))}, {"isDirectory", ns::Value(true)}});
    if (!oversize.empty()) {
        // With folders refused in the same drop, this second report waits kOversizeReportDelay so
        // that it does not come on top of the first. Alone, it goes out at once.
        ns::Dict info{{"fileName", ns::Value(joinedNames(oversize))}, {"isDirectory", ns::Value(false)}};
        if (folders.empty())
            reportRefusedFiles(info);
        else
            ns::perform(this, "showSendFoldErrorInfo", kOversizeReportDelay,
                        [this, info] { reportRefusedFiles(info); });
    }
    return true;
}

void KLChatInputTextView::reportRefusedFiles(const ns::Dict& info)
{
    // Asked again here because a delayed report runs after the drop has ended, when the delegate
    // may be another one or gone.
    if (KLChatInputBaseTextViewDelegate* d = viewDelegate(); d && d->respondsToShowSendFoldErrorInfo())
        d->showSendFoldErrorInfo(info);
}
