#pragma once
// KLFeedbackViewController: the nonverbal feedback strip at the bottom of the
// participants panel and its emoji picker. It exists only while the meeting
// has feedback on; the panel makes it at meeting ready, places its view
// above the button bar, refreshes it after each feedback change and releases
// it after cleanUp. The core keeps everyone's feedback: the strip sends my
// own choice and reads the counts back, showing them to hosts only.

#include "ns/Object.h"
#include "ns/SplitView.h"

#include "KCommonUI/KLPopover.h"
#include "participants/KLEmojiPickView.h"
#include "participants/KLFeedbackButton.h"
#include "participants/KLObjectDispose.h"

#include <cstdint>

namespace ns {
class View;
}

class KLEmojiItemView;
class KLFeedbackItemView;
class KLFeedbackView;
class KLPlainSplitView;

class KLFeedbackViewController : public ns::Object,
                                 public ns::SplitViewDelegate,
                                 public KLEmojiPickViewDelegate,
                                 public KLPopoverDelegate,
                                 public KLFeedbackButtonDelegate,
                                 public KLObjectDispose {
public:
    static constexpr double kStripWidth = 451;
    static constexpr double kStripHeight = 70;
    // The feedback types; each is also the tag of the button that sends it.
    enum Type : int32_t {
        None = 0,
        RaiseHand = 1,
        Yes = 2,
        No = 3,
        GoFaster = 4,
        GoSlower = 5,
        Dislike = 6,
        Like = 7,
        Clap = 8,
        NeedBreak = 9,
        Away = 10,
        AnyEmoji = 11,
    };
    // How long the pointer rests on (or leaves) the more button before the
    // picker shows (or goes).
    static constexpr double kEmojiPopoverDelay = 0.2;

    KLFeedbackViewController();
    ~KLFeedbackViewController() override;
    // Builds the strip and fills it for my role and the current counts.
    void init();

    // --- What the core says ---
    // Nonverbal feedback is on for this meeting; NO without the context.
    static bool enable();
    // Host, co-host, or moderator of the breakout room I am in.
    static bool isHost();
    // My own feedback type; 0 without my user.
    static int32_t selectedFeedback();
    // How many participants show that type (11: any emoji); 0 without the
    // feedback service.
    static uint32_t countOfFeedbackWithType(int32_t type);
    static uint32_t countOfAllEmojis() { return countOfFeedbackWithType(AnyEmoji); }
    // Raised hands, yes, no, go slower, go faster and every emoji.
    static uint32_t countOfAllFeedbacks();
    // A host: anyone shows an emoji; anyone else: my feedback is an emoji.
    static bool hasEmojiFeedback();

    // --- The strip ---
    ns::View* view() const;
    KLPlainSplitView* splitView() const { return splitView_.get(); }
    KLFeedbackItemView* viewRaiseHand() const { return viewRaiseHand_.get(); }
    KLFeedbackItemView* viewYes() const { return viewYes_.get(); }
    KLFeedbackItemView* viewNo() const { return viewNo_.get(); }
    KLFeedbackItemView* viewSlower() const { return viewSlower_.get(); }
    KLFeedbackItemView* viewFaster() const { return viewFaster_.get(); }
    KLFeedbackItemView* viewEmoj() const { return viewEmoj_.get(); }
    KLFeedbackItemView* viewCleanAll() const { return viewCleanAll_.get(); }
    // The counts, then the items for my role.
    void updateDetail();
    void updateFeedbackNumbers();
    void updateForHostStatus();

    // --- Actions ---
    // Raising the hand goes through the panel and answers NO; every other
    // type (0 takes mine back) goes to the core, whose answer is returned.
    bool sendFeedbackWithType(int32_t type);
    // Clears everybody's feedback; NO without the feedback service.
    bool cleanAllFeedback();
    // Every strip button's and emoji item's action.
    void feedbackBottonClicked(ns::Object* sender);
    // The emoji picker's popover, made on first ask.
    KLPopover* emojiPopover();
    KLPopover* existingEmojiPopover() const { return emojiPopover_.get(); }
    KLEmojiPickView* emojiPickView() const { return emojiPickView_.get(); }
    void showEmojiPopoverAtHostView(ns::View* view);

    // --- Delegates ---
    ns::Rect splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect, ns::Rect, long) override;
    long numberOfEmojisInPickView(KLEmojiPickView*) override;
    ns::Ref<KLEmojiItemView> pickViewWillDisplayEmojiAtIndex(KLEmojiPickView*, long index) override;
    void feedbackButtonBeginHover(KLFeedbackButton* sender) override;
    void feedbackButtonEndHover(KLFeedbackButton* sender) override;
    void popoverWillShow(KLPopover*) override;
    void popoverDidDisappeared(KLPopover*) override;

    // Unbinds and drops everything; once.
    void cleanUp() override;
    bool waitingToDispose() const { return waitingToDispose_; }

private:
    void generateViews();
    void setupViews();
    std::vector<KLFeedbackItemView*> items() const;
    void arrangeItems();

    ns::Ref<KLFeedbackView> view_;
    ns::Ref<KLPlainSplitView> splitView_;
    ns::Ref<KLFeedbackItemView> viewRaiseHand_;
    ns::Ref<KLFeedbackItemView> viewYes_;
    ns::Ref<KLFeedbackItemView> viewNo_;
    ns::Ref<KLFeedbackItemView> viewSlower_;
    ns::Ref<KLFeedbackItemView> viewFaster_;
    ns::Ref<KLFeedbackItemView> viewEmoj_;
    ns::Ref<KLFeedbackItemView> viewCleanAll_;
    ns::Ref<KLPopover> emojiPopover_;
    ns::Ref<KLEmojiPickView> emojiPickView_;
    bool waitingToDispose_ = false;
};
