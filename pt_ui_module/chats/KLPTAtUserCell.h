#pragma once
// KLPTAtUserCell: the attachment cell of a mention in message text: the
// "@name" as a pill, filled with its background colour when it mentions
// the reader (or everyone), and the JID it stands for. It copies as its
// name. Owned by its attachment; main thread only.

#include "ns/AttributedString.h"

#include <string>

namespace ns {
class Color;
}

class KLPTAtUserCell : public ns::TextAttachmentCell {
public:
    static constexpr double kFontSize = 13;
    static constexpr double kPadding = 2;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& jid() const { return jid_; }
    void setJid(std::string jid) { jid_ = std::move(jid); }
    // Null: no fill, the name in the mention colour.
    const ns::Ref<ns::Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ns::Ref<ns::Color> colour) { backgroundColor_ = std::move(colour); }

    ns::Size cellSize() const override;
    ns::Point cellBaselineOffset() const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string stringValue() const override { return name_; }

private:
    std::string name_;
    std::string jid_;
    ns::Ref<ns::Color> backgroundColor_;
};
