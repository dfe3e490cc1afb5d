#pragma once
// KLToolTipView: the light speech bubble of the link tooltip: wrapped text
// in a white rounded body whose arrow points down from its bottom centre.
// Type 1 is the "set by your administrator" tip, whose learn-more part
// opens the help article when clicked. The text storage, with one layout
// manager and one container, is made on first use. Flipped; owned by the
// tooltip manager's window; main thread only.

#include "ns/Range.h"
#include "ns/View.h"

#include <cstdint>

namespace ns {
class AttributedString;
class LayoutManager;
class TextContainer;
class TextStorage;
} // namespace ns

class KLToolTipView : public ns::View {
public:
    static constexpr unsigned kTypeAdminSetting = 1;
    static constexpr double kArrowHeight = 4;
    static constexpr const char* kAdminSettingArticleURL =
        "https://support.kelo.example/knowledge/articles/115005516426";

    explicit KLToolTipView(ns::Rect frame = {});

    bool isFlipped() const override { return true; }

    // --- Text -------------------------------------------------------------------
    // Stores the type; type 1 builds its text and link range, other types
    // leave the text as it was.
    void updateTextStorageWithType(unsigned type);
    // Replaces the text; nothing for null or empty text.
    void updateTextStorage(const ns::AttributedString* text);
    // The height the text needs at that width; 0 without text.
    unsigned textStorageHeightWithWith(double width);
    // Sizes the container and the window to the text: at most 220 wide
    // (text wrapped at 200), 24 higher than the text.
    void updateViewSize();

    // --- Clicks -----------------------------------------------------------------
    // Opens the article when a type-1 click lands on the learn-more text.
    void mouseDownAt(ns::Point pointInWindow);
    void mouseDown(ns::Event& event) override;
    void cleanUp();

    void drawRect(ns::Rect dirtyRect) override;

    // --- Queries ----------------------------------------------------------------
    unsigned currentType() const { return type_; }
    ns::Range actionRange() const { return actionRange_; }
    ns::TextStorage* textStorage() const { return storage_.get(); }
    ns::TextContainer* textContainer() const { return container_.get(); }
    ns::Point textOffset() const { return {static_cast<double>(offsetX_), static_cast<double>(offsetY_)}; }

private:
    bool hasText() const;

    ns::Ref<ns::TextStorage> storage_;
    ns::Ref<ns::LayoutManager> layoutManager_;
    ns::Ref<ns::TextContainer> container_;
    int64_t offsetX_ = 0;
    int64_t offsetY_ = 0;
    ns::Range actionRange_{ns::NotFound, 0};
    unsigned type_ = 0;
};
