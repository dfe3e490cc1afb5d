#pragma once
// KLEmojiOneToolbarView: the row of nine category buttons (tags 300 to
// 308) at the top of the picker's system emoji page. A click, Space or an
// arrow key chooses a category and tells the action delegate; scrolling
// the list moves the selection without telling it. To assistive technology
// the bar is one switch whose value is the category's name. Made and
// cleaned up by the system emoji view; main thread only.

#include "ns/Value.h"
#include "ns/View.h"

#include <string>
#include <vector>

class KLEmojiBtn;

// Told of a chosen category tag.
class KLEmojiOneToolbarDelegate {
public:
    virtual ~KLEmojiOneToolbarDelegate() = default;
    virtual void onTagSelected(int tag) = 0;
};

class KLEmojiOneToolbarView : public ns::View {
public:
    static constexpr int kFirstTag = 300;
    static constexpr int kLastTag = 308;
    static constexpr int kButtonCount = 9;

    explicit KLEmojiOneToolbarView(ns::Rect frame);
    ~KLEmojiOneToolbarView() override;
    // make + initButtons.
    static ns::Ref<KLEmojiOneToolbarView> create(ns::Rect frame);
    void initButtons();
    void cleanUp();

    // Not retained.
    KLEmojiOneToolbarDelegate* actionDelegate() const { return actionDelegate_; }
    void setActionDelegate(KLEmojiOneToolbarDelegate* delegate) { actionDelegate_ = delegate; }
    int selectedTag() const { return selectedTag_; }

    // Scrolling reached another group: selected without telling the delegate.
    void updateSelectedTagWhenScroll(int tag);
    void moveSelectionToNextPositionRight(bool right);
    void updateSelectedBtnBackgroundColor(unsigned tag);
    void onBtnClicked(ns::Object* sender);

    // A category button of the bar, not yet added: images set only when
    // named, the tool tip (localised) only when given.
    ns::Ref<KLEmojiBtn> getKLButton(ns::Rect frame, const std::string& normalIcon, const std::string& hoverIcon,
                                    const std::string& pressedIcon, const std::string& toolTip, unsigned tag);
    KLEmojiBtn* buttonWithTag(int tag) const;

    static const std::vector<std::string>& iconNameArray();
    static const std::vector<std::string>& hoverIconNameArray();
    static const std::vector<std::string>& tooltipArray();

    // Space and Right move right, Left left; other keys go on.
    void keyDown(ns::Event& event) override;
    // With full keyboard access the bar, not its buttons, takes the focus.
    bool acceptsFirstResponder() const override;
    bool canBecomeKeyView() const override;
    ns::Rect focusRingMaskBounds() const override;
    void drawFocusRingMask() const override;

    // One switch: never ignored, no children of its own to assistive
    // technology, the category's name as value and its place as label.
    bool isAccessibilityElement() const override { return true; }
    std::string accessibilityRole() const override;
    std::string accessibilitySubrole() const override;
    std::string accessibilityRoleDescription() const override;
    std::string accessibilityLabel() const override;
    ns::Value accessibilityValue() const override;
    std::vector<ns::Ref<ns::Object>> accessibilityChildren() const override;
    bool accessibilityPerformPress() override;

    void drawRect(ns::Rect dirtyRect) override;
    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLEmojiOneToolbarView"; }

private:
    // Stores the chosen tag, refreshes the images and lets a screen reader
    // hear the new value.
    void selectTag(int tag);

    KLEmojiOneToolbarDelegate* actionDelegate_ = nullptr;
    int selectedTag_ = 0;
};
