#pragma once
// KLPTSearchSegmentedControl: the row of tabs at the top of the advanced
// search window (Messages, files, Contacts). Text labels side by side, 22
// points apart, the selected one bold and darker with a thin underline
// that slides to it. Each tab is a KLPTSearchSegementedItem, a light model
// that draws its label through its own text layer inside the control's
// layer. The window's controller sets the count, the labels, target and
// action, and calls relayout; every selection by click, arrow key or
// assistive press goes through selectItemAtIndex, so the action is sent
// even when the same tab is chosen again. To assistive technologies the
// control is one switch whose press steps right with wrap-around.

#include "KCommonUI/KLBaseViews.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ca {
class TextLayer;
}
namespace ns {
class Font;
}
class KLLine;
class KLPTSearchSegmentedControl;

class KLPTSearchSegementedItem : public ns::Object {
public:
    using Action = std::function<void(KLPTSearchSegmentedControl* sender)>;

    KLPTSearchSegementedItem();
    ~KLPTSearchSegementedItem() override;

    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    ns::Font* font() const { return font_.get(); }
    // A different font also goes to the text layer.
    void setFont(ns::Ref<ns::Font> font);
    // Made on first read; each read brings its text and font up to date.
    ca::TextLayer* labelLayer();
    ns::Rect frame() const { return frame_; }
    // The text layer follows: same x and width, satisfiedHeight high,
    // centred vertically.
    void setFrame(ns::Rect frame);
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);
    // Sent instead of the control's action when set.
    Action action;

    // The label's width in the font, rounded up, plus 8.
    double satisfiedWidth() const;
    // The font's size rounded up, plus 17.
    double satisfiedHeight() const;

private:
    std::string label_;
    ns::Ref<ns::Font> font_;
    ns::Ref<ca::TextLayer> labelLayer_;
    ns::Rect frame_;
    double contentsScale_ = 1;
};

class KLPTSearchSegmentedControl : public KLBaseView {
public:
    static constexpr size_t NotFound = std::numeric_limits<size_t>::max();
    static constexpr double kGap = 22;
    static constexpr uint32_t kNormalColor = 0x747487;
    static constexpr uint32_t kSelectedColor = 0x232333;

    explicit KLPTSearchSegmentedControl(ns::Rect frame = {});
    ~KLPTSearchSegmentedControl() override;
    void commonInit() override;
    std::string className() const override { return "KLPTSearchSegmentedControl"; }

    // --- Tabs ------------------------------------------------------------------------
    const std::vector<ns::Ref<KLPTSearchSegementedItem>>& items() const { return items_; }
    size_t count() const { return items_.size(); }
    // A different count replaces the items with new unlabelled ones.
    void setCount(size_t count);
    KLPTSearchSegementedItem* itemAtIndex(size_t index) const;
    void setLabel(const std::string& label, size_t index);
    ns::Font* preferredfont() const { return preferredfont_.get(); }
    void setPreferredfont(ns::Ref<ns::Font> font);
    KLLine* selectLine();

    // --- Selection -------------------------------------------------------------------
    size_t selectedIndex() const { return selectedIndex_; }
    KLPTSearchSegementedItem* selectedItem() const { return itemAtIndex(selectedIndex_); }
    // Stores the index and moves the underline; sends nothing.
    void setSelectedIndex(size_t index);
    void selectItemAtIndex(size_t index);
    void triggerAction();
    void moveSelectionToNextPositionRight(bool right, bool wrapAround);
    void moveLeft(ns::Object* sender);
    void moveRight(ns::Object* sender);
    std::function<void(KLPTSearchSegmentedControl* sender)> action;

    // --- Layout ----------------------------------------------------------------------
    void relayout();
    void moveSelectLineToIndex(size_t index);
    ns::Size intrinsicContentSize() const override;
    void sizeToFit();

    // --- Events, focus and accessibility ---------------------------------------------
    void mouseUp(ns::Event& event) override;
    void mouseDown(ns::Event&) override {}
    bool mouseDownCanMoveWindow() const override { return false; }
    // Only with full keyboard access, so a click leaves the focus where it is.
    bool acceptsFirstResponder() const override { return canBecomeKeyView(); }
    bool canBecomeKeyView() const override;
    void keyDown(ns::Event& event) override;
    ns::Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() const override;
    void updateLayer() override;
    bool isAccessibilityElement() const override { return true; }
    std::string accessibilityRole() const override;
    std::string accessibilitySubrole() const override;
    std::string accessibilityLabel() const override;
    ns::Value accessibilityValue() const override;
    bool accessibilityPerformPress() override;
    std::string dumpSummary() const override;

private:
    std::vector<ns::Ref<KLPTSearchSegementedItem>> batchItemsWithCount(size_t count) const;

    std::vector<ns::Ref<KLPTSearchSegementedItem>> items_;
    size_t selectedIndex_ = 0;
    ns::Ref<ns::Font> preferredfont_;
    ns::Ref<KLLine> selectLine_;
};
