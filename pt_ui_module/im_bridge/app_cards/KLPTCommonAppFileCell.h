#pragma once
// KLPTCommonAppFileCell: one attachment of a chatbot card drawn as a file
// card inside the card's text: an optional preview picture in a band on
// top, the file-type icon, and up to three lines (name, description, size;
// while hovered the size line says how to download). Made by the card
// layout for each attachment line; the message view sets the hover flag and
// opens resourceURL on a click. It only holds data, sizes and draws.

#include "ns/AttributedString.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

class KLPTCommonAppFileCell : public ns::TextAttachmentCell {
public:
    // --- Data -------------------------------------------------------------------------
    ns::Ref<ns::AttributedString> fileName;
    ns::Ref<ns::AttributedString> fileDescription;
    // A web address the card may open; empty when the card gave none or one
    // that is not a web address.
    std::string resourceURL;
    ns::Ref<ns::Image> iconImage;
    bool isHover = false;
    // The preview picture; null draws no band.
    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }

    // The size in bytes (below 0: unknown); setting it makes both size lines.
    int64_t size() const { return size_; }
    void setSize(int64_t size);
    const ns::Ref<ns::AttributedString>& sizeString() const { return sizeString_; }
    // The stored hover line, or one made from the current size line.
    ns::Ref<ns::AttributedString> hoverSizeString() const;
    // The size lines' attributes, made once.
    const ns::Dict& dict() const;
    // "%llu bytes", "%u KB" (truncated), "%.1f MB" or "%.1f GB", divided in
    // single precision.
    static std::string formattedSizeStringWith(uint64_t bytes);

    // --- Text system ------------------------------------------------------------------
    // The rest of the line (whole points), at most 316 wide; 228 high with a
    // preview, else 66.
    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    // The non-empty name, description and size line, one per line.
    std::string copyString() const;
    std::string stringValue() const override { return copyString(); }
    // The whole card, named by the file's name.
    std::vector<ActionArea> actionAreas() const override;

    static constexpr double kMaxWidth = 316;
    static constexpr double kPreviewHeight = 162;

private:
    // The preview band's picture, clipped to the card's rounded outline.
    void drawPreview(const ns::Rect& frame) const;

    ns::Ref<ns::Image> image_;
    int64_t size_ = -1;
    ns::Ref<ns::AttributedString> sizeString_;
    ns::Ref<ns::AttributedString> hoverSizeString_;
    mutable ns::Dict dict_;
    mutable bool hasDict_ = false;
};
