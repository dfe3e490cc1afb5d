/*
 * Holds the state of the picker's items and the rules for comparing and clearing them. Search
 * images are equal by their image id, custom emojis by the sticker's file id, which also goes into
 * the key string. cleanUp empties an item early, and each destructor that clears runs its own
 * class's version.
 */
#include "chats/KLEmojiItemData.h"

#include "chats/KLStickerInfo.h"
#include "chats/message_view/KLGiphyInfo.h"
#include "main_window/widgets/KLGridViewItemProperty.h"

#include "ns/Format.h"
#include "ns/Image.h"

KLEmojiItemData::KLEmojiItemData() = default;

KLEmojiItemData::~KLEmojiItemData()
{
    // Qualified because virtual dispatch in a destructor does not reach derived classes. For a
    // custom emoji this is the second pass, over fields already empty.
    KLEmojiItemData::cleanUp();
}

void KLEmojiItemData::cleanUp()
{
    itemImage_.reset();
    hoverProperty_.reset();
    tooltip_.clear();
}

KLGiphyEmojiItemData::KLGiphyEmojiItemData()
{
    setIsGifImage(true);
    setIsAlwaysAnimate(true);
    setContentInsetX(4);
    setContentInsetY(4);
    setItemInset(ns::Size{1, 1});
}

KLGiphyEmojiItemData::~KLGiphyEmojiItemData() = default;

void KLGiphyEmojiItemData::setDownloadStatus(uint64_t status)
{
    // A late report of a smaller state is ignored: after 2, setting 1 leaves 2.
    if (status > downloadStatus_)
        downloadStatus_ = status;
}

bool KLGiphyEmojiItemData::isEqualTo(const ns::Object* other) const
{
    const auto* giphy = dynamic_cast<const KLGiphyEmojiItemData*>(other);
    // Both sides need their info, so an item without it equals no other.
    if (!giphy || !giphy->giphyInfo() || !giphyInfo_)
        return false;
    return giphy->giphyInfo()->gifID() == giphyInfo_->gifID();
}

KLCustomEmojiItemData::KLCustomEmojiItemData() = default;

KLCustomEmojiItemData::~KLCustomEmojiItemData()
{
    KLCustomEmojiItemData::cleanUp();
}

std::string KLCustomEmojiItemData::stickerFiledId() const
{
    return stickerInfo_ ? stickerInfo_->fileId() : std::string();
}

std::string KLCustomEmojiItemData::keyString() const
{
    // An empty Value stands in for a missing date, so id "abc" gives "(null)-abc".
    const ns::Value date = itemDate_ ? ns::Value(itemDate_->description()) : ns::Value();
    return ns::str::formatv("%@-%@", date, stickerFiledId());
}

bool KLCustomEmojiItemData::isEqualTo(const ns::Object* other) const
{
    const auto* custom = dynamic_cast<const KLCustomEmojiItemData*>(other);
    return custom && custom->stickerFiledId() == stickerFiledId();
}

void KLCustomEmojiItemData::cleanUp()
{
    KLEmojiItemData::cleanUp();
    stickerInfo_.reset();
    itemDate_.reset();
}
