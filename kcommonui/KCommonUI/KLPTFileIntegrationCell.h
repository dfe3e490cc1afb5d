#pragma once
// KLPTFileIntegrationCell: the attachment cell of a cloud file shared into
// the meeting chat. The transcript highlights the one under the pointer
// (isHovered); at most one is highlighted at a time.
// Least form: the cell's drawing and menu come with the file display.

#include "ns/AttributedString.h"

class KLPTFileIntegrationCell : public ns::TextAttachmentCell {
public:
    bool isHovered() const { return hovered_; }
    void setIsHovered(bool hovered) { hovered_ = hovered; }

private:
    bool hovered_ = false;
};
