#pragma once
// KLPTBaseTextAttachmentCell: the base of the attachment cells that message
// text carries (pictures, files, voice clips, calls, link previews, code
// snippets, app cards). Each draws its own selected state (isSelected):
// a message text view shows a selection of exactly such a cell that way
// instead of painting it with the selection colour. Owned by its
// attachment; main thread only.
//
// Least form: the kinds below are only told apart by class; each draws a
// plain box (framed in the selection colour while selected) until the
// renderers of pictures, files, voice, calls, previews, snippets and cards
// give them their content.

#include "ns/AttributedString.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class Image;
}

class KLPTBaseTextAttachmentCell : public ns::TextAttachmentCell {
public:
    // The colour a selected cell is framed with (#AFD7FF).
    static constexpr uint32_t kSelectedFrameHex = 0xAFD7FF;

    bool isSelected() const { return selected_; }
    void setIsSelected(bool selected) { selected_ = selected; }

    // Whether a press at the point (cell coordinates) does something; the
    // cell sets *hasUIChange when it must be drawn again.
    // Least form: answers NO; the cells' own buttons join with their renderers.
    virtual bool shouldDoSomeAtPoint(ns::Point point, bool* hasUIChange);

    // What copying the cell gives: the file it shows (nullopt for a cell
    // that stands for no file) and its picture. Set by its renderer.
    const std::optional<std::string>& filePathForCopy() const { return filePathForCopy_; }
    void setFilePathForCopy(std::optional<std::string> path) { filePathForCopy_ = std::move(path); }
    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }

    ns::Size cellSize() const override { return size_; }
    void setCellSize(ns::Size size) { size_ = size; }
    void drawWithFrame(const ns::Rect& frame) const override;

private:
    bool selected_ = false;
    ns::Size size_{100, 60};
    std::optional<std::string> filePathForCopy_;
    ns::Ref<ns::Image> image_;
};

// The kinds of cell a message text view selects as a whole.
class KLPTIMImageCell : public KLPTBaseTextAttachmentCell {};
class KLPTAppIntegrationCell : public KLPTBaseTextAttachmentCell {};
// A file of a message; fileShareType is not 0 for a file shared from an
// integrated storage service; status is the transfer status (1 to 10).
class KLPTFileCell : public KLPTBaseTextAttachmentCell {
public:
    std::string messageID;
    std::string sessionID;
    int32_t fileShareType = 0;
    int64_t status = 0;
};
class KLPTMissCallCell : public KLPTBaseTextAttachmentCell {};
class KLPTIMVoiceCell : public KLPTBaseTextAttachmentCell {};
class KLPTURLPreviewCell : public KLPTBaseTextAttachmentCell {};
// A code snippet; copying it gives the snippet's text.
class KLPTCodeSnippetCell : public KLPTBaseTextAttachmentCell {
public:
    const std::string& copyCodeSnippetContent() const { return snippetText_; }
    void setCopyCodeSnippetContent(std::string text) { snippetText_ = std::move(text); }

private:
    std::string snippetText_;
};

#include "KCommonUI/KLPTSendFileCell.h"
