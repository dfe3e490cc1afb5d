// The message editor's text as a draft string and back (KLChatInputDraft.h).
#include "chats/composer/KLChatInputBaseTextView.h"

#include "chats/composer/KLChatInputDraft.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Perform.h"
#include "ns/TextStorage.h"

namespace {

constexpr double kEditorDraftFontSize = 13;
constexpr double kEditorDraftScrollDelay = 1.0;

} // namespace

std::string KLChatInputTextView::getSavedString()
{
    return chat_draft::savedString(textStorage(), chat_draft::Family::Editor);
}

void KLChatInputTextView::setSavedString(std::string_view saved)
{
    const ns::Ref<ns::AttributedString> draft = chat_draft::restoredText(saved, chat_draft::Family::Editor);
    // A string that yields no text leaves the view as it is and schedules no scroll.
    if (!draft)
        return;
    // Straight into the storage: no undo step, no change announced.
    ns::TextStorage& storage = textStorage();
    storage.beginEditing();
    // Appended, not replaced: text already in the storage stays in front of the draft, and the
    // range taken below covers both, so the older text gets the same font and colours.
    storage.append(*draft);
    const ns::Range all{0, storage.length()};
    storage.addAttributes(
        ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kEditorDraftFontSize))},
                 {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())},
                 {ns::BackgroundColorAttributeName, ns::Value(ns::Color::white())},
                 {ns::ParagraphStyleAttributeName, ns::Value(ns::ParagraphStyle::defaultStyle())}},
        all);
    storage.removeAttribute(ns::UnderlineStyleAttributeName, all);
    // Runs after the uniform font has been laid over the whole text, which would otherwise
    // overwrite the fonts set here, and before endEditing(), so the batch closes on the finished
    // text. A delegate without this interface is passed over.
    if (auto* d = dynamic_cast<KLChatInputTextViewDraftDelegate*>(delegate()))
        d->changeEmojiStringFontOnEditor(storage);
    storage.endEditing();
    // A second restore within the delay replaces the pending scroll, so one runs.
    ns::cancelPerforms(this, "scrollAfterSetDraft");
    ns::perform(this, "scrollAfterSetDraft", kEditorDraftScrollDelay, [this] { scrollAfterSetDraft(); });
}

void KLChatInputTextView::scrollAfterSetDraft()
{
    chat_draft::scrollEndIntoView(*this);
}

std::string KLChatInputTextView::saveImage(const ns::Image& image)
{
    return KLChatsInputContainerViewCtrl::writeCachedPicture(image, false);
}
