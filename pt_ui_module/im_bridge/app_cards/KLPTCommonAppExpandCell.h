#pragma once
// KLPTCommonAppExpandCell: the arrow after an attachment group's header in
// a card's text. A click flips isExpanded (and the arrow), and the card
// hides or shows the group's file lines (KLCommonAppData::
// setAttachmentsHideByCell).

#include "ns/AttributedString.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

class KLPTCommonAppExpandCell : public ns::TextAttachmentCell {
public:
    bool isExpanded() const { return isExpanded_; }
    // Also sets the arrow: "bot_expanded" or "bot_collaped".
    void setIsExpanded(bool expanded);
    const ns::Ref<ns::Image>& image() const { return image_; }

    // The group's index in the card.
    uint64_t index = 0;
    // The sub-body holding the group; null for the card's own body.
    ns::Ref<ns::Object> cellData;

    ns::Size cellSize() const override { return ns::Size(16, 16); }
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string copyString() const { return {}; }
    // The arrow, named by what a click does: "Collapse" or "Expand".
    std::vector<ActionArea> actionAreas() const override;

private:
    bool isExpanded_ = false;
    ns::Ref<ns::Image> image_;
};
