#pragma once
// KLPTEmojiCell: the attachment cell of an emoji the messaging service
// draws itself (a custom or built-in emoji that no font has). A message of
// emoji only shows it big.
//
// Least form: only the big-size flag; the emoji's picture and its drawing
// join with the chat composer.

#include "ns/AttributedString.h"

class KLPTEmojiCell : public ns::TextAttachmentCell {
public:
    bool isBigSize() const { return bigSize_; }
    void setIsBigSize(bool big) { bigSize_ = big; }

private:
    bool bigSize_ = false;
};
