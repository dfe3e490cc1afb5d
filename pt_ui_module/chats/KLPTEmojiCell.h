#pragma once
// KLPTEmojiCell: the attachment cell of an emoji the messaging service
// draws itself (a built-in emoji that no font has): its shortcode (the
// text it copies as), its index in the built-in table and its picture. A
// message of emoji only shows it big.

#include "ns/AttributedString.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

class KLPTEmojiCell : public ns::TextAttachmentCell {
public:
    static constexpr double kSize = 22;
    static constexpr double kBigSize = 30;

    bool isBigSize() const { return bigSize_; }
    void setIsBigSize(bool big) { bigSize_ = big; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    uint32_t index() const { return index_; }
    void setIndex(uint32_t index) { index_ = index; }
    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }
    // Inserted by the user (the picker) or from a received code: Backspace
    // deletes it whole rather than giving its shortcode back.
    bool addByPanel() const { return addByPanel_; }
    void setAddByPanel(bool byPanel) { addByPanel_ = byPanel; }
    bool isSmallSize() const { return smallSize_; }
    void setIsSmallSize(bool small) { smallSize_ = small; }
    // The emoji's text form as the core keeps it with a message.
    const std::string& emojiCode() const { return emojiCode_; }
    void setEmojiCode(std::string code) { emojiCode_ = std::move(code); }

    ns::Size cellSize() const override;
    ns::Point cellBaselineOffset() const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    // Copies as its shortcode.
    std::string stringValue() const override { return name_; }

private:
    std::string name_;
    ns::Ref<ns::Image> image_;
    std::string emojiCode_;
    uint32_t index_ = 0;
    bool bigSize_ = false;
    bool addByPanel_ = false;
    bool smallSize_ = false;
};
