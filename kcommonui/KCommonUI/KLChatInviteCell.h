#pragma once
// KLChatInviteCell: the cell of one chosen person in a recipients field: a
// rounded token showing the person's name. The field sets its style as the
// selection and the window's key state change: 0 normal, 1 in a window that
// is not key, 2 selected in the key window while the field has the focus.
// Main thread only.

#include "ns/AttributedString.h"

#include <string>
#include <utility>

namespace ns {
class Color;
} // namespace ns

class KLChatInviteCell : public ns::TextAttachmentCell {
public:
    static constexpr int kStyleNormal = 0;
    static constexpr int kStyleInactiveWindow = 1;
    static constexpr int kStyleSelected = 2;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& jid() const { return jid_; }
    void setJid(std::string jid) { jid_ = std::move(jid); }
    int style() const { return style_; }
    void setStyle(int style) { style_ = style; }

    // The name at 13 points plus 8 points each side, 20 high.
    ns::Size cellSize() const override;
    ns::Point cellBaselineOffset() const override { return {0, -5}; }
    void drawWithFrame(const ns::Rect& frame) const override;
    // A copied token reads as the name.
    std::string stringValue() const override { return name_; }

    // The token's fill and text colours for a style.
    static ns::Ref<ns::Color> fillColorForStyle(int style);
    static ns::Ref<ns::Color> textColorForStyle(int style);

private:
    std::string name_;
    std::string jid_;
    int style_ = kStyleNormal;
};
