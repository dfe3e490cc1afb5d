// The composer's draft: its text as the draft string a session keeps
// (KLChatInputDraft.h), restored into the text, and the previews of it.
#include "chats/composer/KLChatsInputTextView.h"

#include "chats/composer/KLChatInputDraft.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "ns/AttributedString.h"
#include "ns/Perform.h"
#include "ns/TextStorage.h"

namespace {

constexpr double kDraftRegrowDelay = 0.9;
constexpr double kDraftScrollDelay = 1.0;

} // namespace

std::optional<std::string> KLChatsInputTextView::fetchMessageWithSaveString(std::string_view saved)
{
    return chat_draft::storedPreview(saved);
}

std::string KLChatsInputTextView::getSavedString()
{
    return chat_draft::savedString(textStorage(), chat_draft::Family::Composer);
}

std::string KLChatsInputTextView::getDraftString()
{
    return chat_draft::livePreview(textStorage());
}

void KLChatsInputTextView::setSavedString(std::string_view saved)
{
    // Straight into the storage: a restored draft is no edit of the user's,
    // so it records no undo step and announces no change.
    const ns::Ref<ns::AttributedString> draft = chat_draft::restoredText(saved, chat_draft::Family::Composer);
    if (!draft)
        return;
    ns::TextStorage& storage = textStorage();
    storage.beginEditing();
    storage.append(*draft);
    storage.endEditing();
    if (KLChatsInputTextViewDelegate* d = viewDelegate(); d && d->respondsToChangeContainForViewSizeChange()) {
        // cleanUp cancels both before the view goes.
        ns::cancelPerforms(this, "changeContainForViewSizeChange");
        ns::perform(this, "changeContainForViewSizeChange", kDraftRegrowDelay, [this] {
            if (KLChatsInputTextViewDelegate* delegate = viewDelegate();
                delegate && delegate->respondsToChangeContainForViewSizeChange())
                delegate->changeContainForViewSizeChange();
        });
    }
    ns::cancelPerforms(this, "scrollAfterSetDraft");
    ns::perform(this, "scrollAfterSetDraft", kDraftScrollDelay, [this] { scrollAfterSetDraft(); });
}

void KLChatsInputTextView::scrollAfterSetDraft()
{
    chat_draft::scrollEndIntoView(*this);
}

std::string KLChatsInputTextView::saveImage(const ns::Image& image)
{
    return KLChatsInputContainerViewCtrl::writeCachedPicture(image, false);
}
