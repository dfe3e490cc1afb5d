#pragma once
// KLEmojiPickView: the grid of emoji reactions in the feedback strip's
// popover. Its delegate says how many items there are and makes each; the
// view lays them out in rows of five, 28 points wide, 28 high for an
// attendee and 40 for a host (whose items show counts). Owned by the
// popover; the delegate is not retained.

#include "KCommonUI/KLTagView.h"
#include "ns/Delegate.h"
#include "participants/KLObjectDispose.h"

#include <vector>

class KLEmojiItemView;
class KLEmojiPickView;

class KLEmojiPickViewDelegate {
public:
    virtual ~KLEmojiPickViewDelegate() = default;
    virtual long numberOfEmojisInPickView(KLEmojiPickView*) { return 0; }
    virtual ns::Ref<KLEmojiItemView> pickViewWillDisplayEmojiAtIndex(KLEmojiPickView*, long) { return nullptr; }
};

class KLEmojiPickView : public KLTagView, public KLObjectDispose {
public:
    static constexpr double kItemSpacing = 6;
    static constexpr double kHorizontalPadding = 10;
    static constexpr double kVerticalPadding = 5;

    explicit KLEmojiPickView(ns::Rect frame = {}) : KLTagView(frame) {}
    // 0: attendee, 1: host (taller items with counts).
    static ns::Ref<KLEmojiPickView> pickViewWithType(int type);

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    long columnNumber() const { return columnNumber_; }
    // 0 is ignored.
    void setColumnNumber(long columns);
    KLEmojiPickViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLEmojiPickViewDelegate* delegate) { delegate_.set(delegate); }
    const std::vector<ns::Ref<KLEmojiItemView>>& emojiItems() const { return emojiItems_; }

    // Drops the items and asks the delegate for new ones, then fits the width.
    void reloadData();
    void sizeToFit();
    // Sets the width, keeping the height, and lays the items out.
    void widthToFit(double width);
    // The height follows the rows; each item gets the frame of its index.
    void updateEmojisFrame();
    ns::Rect frameForItemAtIndex(long index) const;
    double effectiveEmojiWidth() const;
    double effectiveEmojiHeight() const;
    double perferredWidth() const;

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLEmojiPickView"; }

    void cleanUp() override;

private:
    void removeItems();

    int type_ = 0;
    long columnNumber_ = 5;
    std::vector<ns::Ref<KLEmojiItemView>> emojiItems_;
    ns::WeakDelegate<KLEmojiPickViewDelegate> delegate_;
};
