#pragma once
// The attachment cells message search hits draw in their text, fitted to
// the search column (the text view's text starts 44 points in): a file as a
// plain card, a code snippet and an app-integration card as wide as the
// column, and app cards laid out with the column's indents. Owned by their
// attachments; main thread only.

#include "im_bridge/app_cards/KLCommonAppData.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

namespace ns {
class TextContainer;
}

// The indent of the search column.
inline constexpr double kSearchColumnIndent = 44;
// The column's width for a container: its width less the line-fragment
// padding and less the indent, never below 0, in single precision.
float searchColumnWidth(const ns::TextContainer* container);

// A file message as a card 70 high: its icon, name and size, and no
// transfer buttons (nothing of it takes a click).
class KLSearchFileCell : public KLPTFileCell {
public:
    static constexpr double kCardHeight = 70;
    static constexpr uint32_t kStrokeHex = 0xEDEDF4;
    static constexpr uint32_t kNameHex = 0x232333;
    static constexpr uint32_t kSizeHex = 0x747487;

    KLSearchFileCell() { setCellSize({260, kCardHeight}); }
    // Narrowed so that its margins right and left are equal when it would
    // run past the view's right edge.
    void drawWithFrame(const ns::Rect& frame, ns::View* controlView, size_t characterIndex) const override;
    void drawWithFrame(const ns::Rect& frame) const override { drawWithFrame(frame, nullptr, 0); }
    std::vector<ActionArea> actionAreas() const override { return {}; }
    // Where the card was drawn last.
    ns::Rect cellFrame() const { return cellFrame_; }
    void setCellFrame(ns::Rect frame) { cellFrame_ = frame; }
    // The file's size as the card shows it.
    std::string formattedSizeString() const;
    // The name shown: the file name, else the path's last component.
    std::string displayName() const;

private:
    // Drawing keeps the frame and the icon it found, as the card's own.
    KLSearchFileCell& self() const { return const_cast<KLSearchFileCell&>(*this); }
    ns::Rect cellFrame_;
};

// A code snippet as wide as the search column: 20 high collapsed, else its
// text's height + 46, and the download line + 6 more when it has one.
class KLSearchCodeSnipeCell : public KLPTCodeSnippetCell {
public:
    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    ns::Size cellSize() const override;
    // The preview's height at a width (its first lines, as shown).
    float stringHeightForFixedWidth(float width) const;
    // The download line's height at a width; 0 without it.
    float downloadStringHeightForFixedWidth(float width) const;
    // The height last measured expanded; 0 before.
    float cachedHeight() const { return cellHeight_; }

private:
    mutable float cellHeight_ = 0;
    mutable float width_ = 0;
};

// An app-integration card as wide as the search column: its text's height
// + 31, and 42 more with an action button.
class KLSearchAppIntegrationCell : public KLPTAppIntegrationCell {
public:
    static constexpr double kActionButtonHeight = 42;

    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    ns::Size cellSize() const override;
    // The title and body's height at a width.
    float stringHeightForFixedWidth(float width) const;
    bool hasActionButton() const { return !firstActionTitle().empty(); }
    // The size last measured; zero before.
    ns::Size cachedSize() const { return size_; }

private:
    mutable ns::Size size_;
};

// An app card laid out with the search column's indents (44 and 66).
class KLSearchAppData : public KLCommonAppData {
public:
    ns::Ref<ns::ParagraphStyle> paragraphStyleForType(unsigned type, bool isFirstItem) const override;
};
