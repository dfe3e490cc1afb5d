// Drops on the composer's text: a drop of files only is the composer's to
// check and send, unless there are more than five or file transfer is off,
// which the toast refuses; anything else is pasted. Pictures the composer
// keeps go in as attachments.
#include "chats/composer/KLChatsInputTextView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatInputClipboard.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/DraggingDestination.h"
#include "ns/FileWrapper.h"
#include "ns/Image.h"
#include "ns/Pasteboard.h"
#include "ns/Window.h"

#include <filesystem>

namespace {

// Without a messenger the answer is false, so a missing adapter does not block a drop.
bool isFileTransferDisabled()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->isFileTransferDisabled();
}

void showTooManyFilesToast()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    if (KLToastCoordinator* toasts = main ? main->toastCoordinator() : nullptr)
        toasts->addToast(KLToast::toastWithType(
            KLToast::Error, KXBundleHelper::localizedString(KLChatsInputTextView::kTooManyFilesKey)));
}

} // namespace

// Puts the picture in as a text attachment in place of the first selected range. Nothing is
// inserted when the path gives no file wrapper.
void KLChatsInputTextView::dragImageWithPath(const std::string& path)
{
    ns::Ref<ns::FileWrapper> wrapper = ns::FileWrapper::fromPath(path);
    if (!wrapper)
        return;
    wrapper->setFilename(path);
    // The wrapper keeps the full path as its filename but prefers the bare name: "/a/b/pic.png"
    // gives "pic.png".
    wrapper->setPreferredFilename(std::filesystem::path(path).filename().string());
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setFileWrapper(wrapper);
    attachment->setImage(ns::Image::fromFile(path));
    const std::vector<ns::Range> selection = selectedRanges();
    // A selection that starts beyond the text's end would make the edit run out of range.
    if (selection.empty() || selection.front().location > length())
        return;
    changeTextInRange(selection.front(), *ns::AttributedString::withAttachment(attachment));
}

ns::DragOperation KLChatsInputTextView::draggingEntered(ns::DraggingInfo& info)
{
    // The base view does not get to judge a files-only drop: here it depends on whether the text
    // can be edited.
    if (chat_input::isDropOfFilesOnly(info.draggingPasteboard()))
        return isEditable() ? ns::DragOperationCopy : ns::DragOperationNone;
    return ns::TextView::draggingEntered(info);
}

// Records the verdict that performDragOperation later acts on.
void KLChatsInputTextView::updateDraggingItemsForDrag(ns::DraggingInfo* info)
{
    if (!info)
        return;
    // This drag alone decides: one refused earlier leaves nothing behind.
    const auto files = chat_input::filesOnly(info->draggingPasteboard());
    // A drop of exactly kMaxPastedFiles still passes; with file transfer off even one file is
    // refused.
    forbidPerformDragOperation_ = files && !files->empty() &&
                                  (files->size() > chat_input::kMaxPastedFiles || isFileTransferDisabled());
}

bool KLChatsInputTextView::prepareForDragOperation(ns::DraggingInfo& /*info*/)
{
    setSendImmediately(false);
    return true;
}

bool KLChatsInputTextView::performDragOperation(ns::DraggingInfo& info)
{
    // The delegate and the paste run other code, so the view is held until the drop is done.
    auto protect = ns::protect(this);
    if (forbidPerformDragOperation_) {
        // The refusal is used up here. Returning true marks the drop as handled, so it is not
        // pasted instead.
        forbidPerformDragOperation_ = false;
        showTooManyFilesToast();
        return true;
    }
    info.setAnimatesToDestination(true);
    ns::Pasteboard& board = info.draggingPasteboard();
    if (const auto files = chat_input::filesOnly(board); files && !files->empty()) {
        if (KLChatsInputTextViewDelegate* d = viewDelegate(); d && d->respondsToSendFiles())
            d->sendFiles(*files);
        // Files end here, so they do not also reach the paste below.
        return true;
    }
    setSendImmediately(false);
    setIsPaste(true);
    // The base view handles the drop only when privatePaste reports false.
    return privatePaste(&board) || ns::TextView::performDragOperation(info);
}

void KLChatsInputTextView::draggingEnded(ns::DraggingInfo& /*info*/)
{
    auto protect = ns::protect(this);
    // A drag can come from another application, so this one is brought forward and its window made
    // key, ready for typing.
    ns::Application::shared().activateIgnoringOtherApps(true);
    if (ns::Window* window = this->window())
        window->makeKeyAndOrderFront();
}
