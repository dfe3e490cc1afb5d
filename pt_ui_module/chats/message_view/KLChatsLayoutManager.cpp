#include "chats/message_view/KLChatsLayoutManager.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include "ns/TextStorage.h"

bool KLChatsLayoutManager::isSelectableCell(const ns::TextAttachmentCell* cell)
{
    return dynamic_cast<const KLPTIMImageCell*>(cell) || dynamic_cast<const KLPTAppIntegrationCell*>(cell) ||
           dynamic_cast<const KLPTSendedFileCell*>(cell) || dynamic_cast<const KLPTSendFileCell*>(cell) ||
           dynamic_cast<const KLPTFileCell*>(cell) || dynamic_cast<const KLPTMissCallCell*>(cell) ||
           dynamic_cast<const KLPTIMVoiceCell*>(cell) || dynamic_cast<const KLPTURLPreviewCell*>(cell) ||
           dynamic_cast<const KLPTCodeSnippetCell*>(cell);
}

ns::TextAttachmentCell* KLChatsLayoutManager::selectableCellAtIndex(const ns::TextStorage& storage, size_t index)
{
    if (index >= storage.length())
        return nullptr;
    auto attachment = storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
    ns::TextAttachmentCell* cell = attachment ? attachment->attachmentCell().get() : nullptr;
    return isSelectableCell(cell) ? cell : nullptr;
}

void KLChatsLayoutManager::fillBackgroundRectArray(const std::vector<ns::Rect>& rects, ns::Range characterRange,
                                                   ns::Color* color)
{
    ns::Ref<ns::TextStorage> storage = textStorage();
    const size_t length = storage ? storage->length() : 0;
    if (characterRange.location != ns::NotFound && characterRange.location >= length)
        return;
    if (storage && characterRange.length == 1) {
        if (auto* cell = dynamic_cast<KLPTBaseTextAttachmentCell*>(selectableCellAtIndex(*storage, characterRange.location))) {
            cell->setIsSelected(true);
            return;
        }
    }
    ns::LayoutManager::fillBackgroundRectArray(rects, characterRange, color);
}
