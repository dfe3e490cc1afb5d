#pragma once
// KLEmojiOneToolbarView: the row of nine category buttons (tags 300 to
// 308) at the top of the picker's system emoji page. A click, Space or an
// arrow key chooses a category and tells the action delegate; scrolling
// the list moves the selection without telling it. To assistive technology
// the bar is one switch whose value is the category's name. Made and
// cleaned up by the system emoji view; main thread only.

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

    static const std::vector<std::string>& iconNameArray();
    static const std::vector<std::string>& hoverIconNameArray();
    static const std::vector<std::string>& tooltipArray();

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLEmojiOneToolbarView"; }

private:
    KLEmojiOneToolbarDelegate* actionDelegate_ = nullptr;
    int selectedTag_ = 0;
};
