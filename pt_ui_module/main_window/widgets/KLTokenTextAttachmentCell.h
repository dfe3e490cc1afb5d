#pragma once
// KLTokenTextAttachmentCell: the cell of one token in a search text view:
// a rounded token with the name and a remove mark. A click on the mark runs
// `remove` and then deletes the token's character (when the text view lets
// it change); a click elsewhere selects the token. The cell measures its
// title once: the text system asks every attachment for its size on each
// layout pass. Owned by its attachment; main thread only.

#include "ns/AttributedString.h"
#include "ns/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace ns {
class Event;
class View;
} // namespace ns

class KLTokenTextAttachmentCell : public ns::TextAttachmentCell {
public:
    // A name longer than this is cut to one character less plus "...".
    static constexpr size_t kMaxTitleLength = 29;

    using RemoveHandler = std::function<void(KLTokenTextAttachmentCell* cell)>;

    // --- Properties -----------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The owner's data for the token (a person's "jid", say).
    const ns::Dict& userInfo() const { return userInfo_; }
    void setUserInfo(ns::Dict info) { userInfo_ = std::move(info); }
    const RemoveHandler& remove() const { return remove_; }
    void setRemove(RemoveHandler handler) { remove_ = std::move(handler); }
    // Set by the search text view from its selection.
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    // The text view the cell is drawn in (its window decides the look).
    ns::View* controlView() const { return controlView_.lock().get(); }
    void setControlView(ns::View* view);

    // --- Text system ------------------------------------------------------------
    // Nil (empty) for an empty name; the name up to kMaxTitleLength
    // characters; else its first 28 characters and "...".
    std::string titleString() const;
    // Computed once: ceil(title width in the system font of 13 + 36) x 25.
    ns::Size cellSize() const override;
    ns::Point cellBaselineOffset() const override { return ns::Point(0, -8); }
    void drawWithFrame(const ns::Rect& frame) const override;
    // Always takes the click (see the class comment).
    bool trackMouse(ns::Event& event, const ns::Rect& cellFrame, ns::View* controlView, size_t charIndex) override;
    std::string accessibilityLabel() const { return name_; }

    // The 10 x 10 square a click removes the token in, for a cell frame.
    static ns::Rect removeAreaForFrame(const ns::Rect& cellFrame);

private:
    std::string name_;
    ns::Dict userInfo_;
    RemoveHandler remove_;
    bool highlighted_ = false;
    ns::Weak<ns::View> controlView_;
    mutable std::optional<ns::Size> cachedSize_;
};
