#pragma once
// The data of one item of the emoji picker's grids (KLCollectionView): a
// picture with its hover style, insets and tool tip. KLGiphyEmojiItemData is
// an animated image of the search service (with its download state),
// KLCustomEmojiItemData a custom emoji or a built-in image emoji (with its
// sticker record and date). Shared by the data source's array and the cell
// that shows it; main thread only.

#include "ns/Date.h"
#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class KLGiphyInfo;
class KLGridViewItemProperty;
class KLStickerInfo;
namespace ns {
class Image;
} // namespace ns

class KLEmojiItemData : public ns::Object {
public:
    KLEmojiItemData();
    ~KLEmojiItemData() override;

    // The picture; nil while an animated image is still loading.
    ns::Image* itemImage() const { return itemImage_.get(); }
    void setItemImage(ns::Ref<ns::Image> image) { itemImage_ = std::move(image); }
    // The highlight under the pointer; nil: the shared hovered style.
    KLGridViewItemProperty* hoverProperty() const { return hoverProperty_.get(); }
    void setHoverProperty(ns::Ref<KLGridViewItemProperty> property) { hoverProperty_ = std::move(property); }
    // Margin between the cell's edge and the picture on each side.
    double contentInsetX() const { return contentInsetX_; }
    void setContentInsetX(double inset) { contentInsetX_ = inset; }
    double contentInsetY() const { return contentInsetY_; }
    void setContentInsetY(double inset) { contentInsetY_ = inset; }
    // Margin between the cell's edge and the highlight.
    ns::Size itemInset() const { return itemInset_; }
    void setItemInset(ns::Size inset) { itemInset_ = inset; }
    const std::string& tooltip() const { return tooltip_; }
    void setTooltip(std::string tooltip) { tooltip_ = std::move(tooltip); }
    // The picture moves; it plays whenever the picker shows when it always
    // animates, else only while hovered.
    bool isGifImage() const { return isGifImage_; }
    void setIsGifImage(bool gif) { isGifImage_ = gif; }
    bool isAlwaysAnimate() const { return isAlwaysAnimate_; }
    void setIsAlwaysAnimate(bool always) { isAlwaysAnimate_ = always; }

    virtual bool isEqualTo(const ns::Object* other) const { return other == this; }
    // Clears the picture, the hover style and the tool tip.
    virtual void cleanUp();

private:
    ns::Ref<ns::Image> itemImage_;
    ns::Ref<KLGridViewItemProperty> hoverProperty_;
    double contentInsetX_ = 7;
    double contentInsetY_ = 7;
    ns::Size itemInset_{3, 3};
    std::string tooltip_;
    bool isGifImage_ = false;
    bool isAlwaysAnimate_ = false;
};

class KLGiphyEmojiItemData : public KLEmojiItemData {
public:
    // Animated, always playing, insets 4 and 1.
    KLGiphyEmojiItemData();
    ~KLGiphyEmojiItemData() override;

    KLGiphyInfo* giphyInfo() const { return giphyInfo_.get(); }
    void setGiphyInfo(ns::Ref<KLGiphyInfo> info) { giphyInfo_ = std::move(info); }
    // 0 nothing asked, 1 the small file asked or present, 2 the large one.
    // Never goes down.
    uint64_t downloadStatus() const { return downloadStatus_; }
    void setDownloadStatus(uint64_t status);

    // Another animated image with the same id.
    bool isEqualTo(const ns::Object* other) const override;

private:
    ns::Ref<KLGiphyInfo> giphyInfo_;
    uint64_t downloadStatus_ = 0;
};

class KLCustomEmojiItemData : public KLEmojiItemData {
public:
    KLCustomEmojiItemData();
    ~KLCustomEmojiItemData() override;

    KLStickerInfo* stickerInfo() const { return stickerInfo_.get(); }
    void setStickerInfo(ns::Ref<KLStickerInfo> info) { stickerInfo_ = std::move(info); }
    // When the emoji was added; nil for a built-in one.
    const std::optional<ns::Date>& itemDate() const { return itemDate_; }
    void setItemDate(std::optional<ns::Date> date) { itemDate_ = date; }
    // "<date>-<file id>", the date in its standard description ("(null)"
    // without one): the item string a click reports.
    std::string keyString() const;
    // The sticker's file id.
    std::string stickerFiledId() const;

    // Another custom emoji with the same file id.
    bool isEqualTo(const ns::Object* other) const override;
    // Also clears the sticker record and the date.
    void cleanUp() override;

private:
    ns::Ref<KLStickerInfo> stickerInfo_;
    std::optional<ns::Date> itemDate_;
};
