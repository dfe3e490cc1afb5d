// Files dropped on the composer's text: a drop of files only is the
// composer's to check and send; pictures it keeps go in as attachments.
#include "chats/composer/KLChatsInputTextView.h"

#include "ns/AttributedString.h"
#include "ns/DraggingDestination.h"
#include "ns/FileWrapper.h"
#include "ns/Image.h"
#include "ns/Pasteboard.h"

#include <filesystem>

namespace {

// The paths of a drag that holds files and nothing else; empty otherwise.
std::vector<std::string> droppedFilesOnly(const ns::Pasteboard& board)
{
    std::vector<std::string> paths = board.readFilePaths();
    if (paths.empty() || paths.size() != board.items().size())
        return {};
    return paths;
}

} // namespace

void KLChatsInputTextView::dragImageWithPath(const std::string& path)
{
    ns::Ref<ns::FileWrapper> wrapper = ns::FileWrapper::fromPath(path);
    if (!wrapper)
        return;
    wrapper->setFilename(path);
    wrapper->setPreferredFilename(std::filesystem::path(path).filename().string());
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setFileWrapper(wrapper);
    attachment->setImage(ns::Image::fromFile(path));
    const std::vector<ns::Range> selection = selectedRanges();
    if (selection.empty() || selection.front().location > length())
        return;
    changeTextInRange(selection.front(), *ns::AttributedString::withAttachment(attachment));
}

ns::DragOperation KLChatsInputTextView::draggingEntered(ns::DraggingInfo& info)
{
    if (!droppedFilesOnly(info.draggingPasteboard()).empty())
        return isEditable() ? ns::DragOperationCopy : ns::DragOperationNone;
    return ns::TextView::draggingEntered(info);
}

bool KLChatsInputTextView::performDragOperation(ns::DraggingInfo& info)
{
    const std::vector<std::string> paths = droppedFilesOnly(info.draggingPasteboard());
    if (paths.empty())
        return ns::TextView::performDragOperation(info);
    info.setAnimatesToDestination(true);
    if (KLChatsInputTextViewDelegate* d = viewDelegate(); d && d->respondsToSendFiles())
        d->sendFiles(paths);
    return true;
}
