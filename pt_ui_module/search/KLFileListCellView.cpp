/*
 * Adapts the common file row to a conversation's panel: it supplies a width, keeps the tool
 * buttons hidden and puts the core's consent before a delete. Only after the core reports success
 * does the common delete step run.
 */
#include "search/KLFileListCellView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "search/KLChatFileItem.h"

#include "ns/Button.h"

double KLFileListCellView::cellWidth() const
{
    const double width = bounds().size.width;
    // A cell that is not laid out yet has no useful width: 0 or 100 gives 520, while 101 is kept.
    return width > 100 ? width : kDefaultCellWidth;
}

void KLFileListCellView::updateUIFromFileItem()
{
    // The common update runs first, so that hiding the buttons has the last word.
    KLPTSearchFilesItemView::updateUIFromFileItem();
    for (ns::Button* button : {moreButton.get(), shareButton.get(), downloadButton.get(), openButton.get(),
                               cancelButton.get()})
        if (button)
            button->setHidden(true);
}

void KLFileListCellView::deleteConfirmed()
{
    if (!itemInfo || !itemInfo->fileItem || itemInfo->fileItem->webID.empty() || itemInfo->currentSession.empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    auto protect = ns::protect(this);
    // A refusal (not the user's file, not a group they administer) keeps the row.
    const ns::Dict answer = messenger->unshareWithFileID(itemInfo->fileItem->webID, {itemInfo->currentSession});
    const auto result = answer.find("result");
    if (result == answer.end() || !result->second.toBool())
        return;
    KLPTSearchFilesItemView::deleteConfirmed();
}
