#pragma once
// KLAlternateHostCell: the attachment cell of one alternative host in the
// host field: a rounded label with a "×" in front of the name (or the
// address). The address is what is saved; the name is only shown. A click
// on the "×" deletes the token's character when the text view lets it
// change; a click elsewhere selects the token. The text view sets the style
// from its window's key state and its selection. Owned by its attachment;
// main thread only.

#include "ns/AttributedString.h"

#include <cstdint>
#include <string>

namespace ns {
class Event;
class View;
} // namespace ns

class KLAlternateHostCell : public ns::TextAttachmentCell {
public:
    // The looks of a token.
    enum Style : uint32_t { Normal = 0, WindowNotKey = 1, SelectedActive = 2 };
    // A label of this many characters or more is cut to 28 and "...".
    static constexpr size_t kMaxLabelLength = 30;

    // A new token cell in a new attachment: the attachment to put in text.
    static ns::Ref<ns::TextAttachment> attachmentWith(const std::string& name, const std::string& email,
                                                      const std::string& jid);

    // --- Properties ---------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& email() const { return email_; }
    void setEmail(std::string email) { email_ = std::move(email); }
    const std::string& jid() const { return jid_; }
    void setJid(std::string jid) { jid_ = std::move(jid); }
    uint32_t style() const { return style_; }
    void setStyle(uint32_t style) { style_ = style; }

    // --- Text system --------------------------------------------------------------
    // The name when non-empty, else the address, cut as kMaxLabelLength
    // says; "" when both are empty.
    std::string labelString() const;
    // The label in the 13-point system font, white when selected and
    // active, else grey; null for an empty label.
    ns::Ref<ns::AttributedString> attString() const;
    ns::Size cellSize() const override;
    // Origin (0, -5), the label's width + 33 wide, 20 high, on any line.
    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    // Copied as plain text, a token is its address.
    std::string stringValue() const override { return email_; }
    // Always takes the click (see the class comment); a view that is no
    // text view is left alone.
    bool trackMouse(ns::Event& event, const ns::Rect& cellFrame, ns::View* controlView, size_t charIndex) override;

    // The 10 x 10 square of the "×" for a cell frame.
    static ns::Rect removeAreaForFrame(const ns::Rect& cellFrame);

private:
    std::string name_;
    std::string email_;
    std::string jid_;
    uint32_t style_ = Normal;
};
