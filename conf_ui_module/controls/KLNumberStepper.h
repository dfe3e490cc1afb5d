#pragma once
// KLNumberStepper: a small number field with up and down arrow buttons and
// a border over them, always 50 x 26. The arrows step the field's number
// between 1 and `max` (the arrow keys are their key equivalents); after
// each step, and when the user enters a number, the stepper tells its
// superview: `reLayout` at once, and `additionalAccessibilitySpeech` one
// second after the last of a burst, for the superviews that answer them.
// Owns its subviews; owned by its superview; main thread only.

#include "ns/View.h"

#include <cstdint>

class KLNumberStepperFourgroundView;
class KLNumberTextField;
class KLStepperButton;

class KLNumberStepper : public ns::View {
public:
    // The calls a superview may answer.
    static constexpr const char* kReLayoutAction = "reLayout";
    static constexpr const char* kSpeechAction = "additionalAccessibilitySpeech";
    // The stepper's own actions, sent by its arrows and its field.
    static constexpr const char* kUpAction = "onUpButtonClicked";
    static constexpr const char* kDownAction = "onDownButtonClicked";
    static constexpr const char* kFieldAction = "onSessionCountChanged";

    explicit KLNumberStepper(ns::Rect frame = {});
    ~KLNumberStepper() override;

    // Sizes the stepper to 50 x 26 at the frame's origin and builds the
    // border, the two arrows and the field, in that order.
    void initWithFrame(ns::Rect frame);

    // --- Actions ---------------------------------------------------------------
    // One up, but never beyond `max` (a field that is no number counts as 0).
    void onUpButtonClicked();
    // One down, but never below 1.
    void onDownButtonClicked();
    // The user entered a number.
    void onSessionCountChanged();

    // --- Properties ------------------------------------------------------------
    KLNumberTextField* numbertext() const { return numbertext_.get(); }
    int32_t max() const { return max_; }
    void setMax(int32_t max) { max_ = max; }
    KLStepperButton* upButton() const { return upButton_.get(); }
    KLStepperButton* downButton() const { return downButton_.get(); }
    KLNumberStepperFourgroundView* borderView() const { return borderView_.get(); }

    bool mouseDownCanMoveWindow() const override { return false; }

private:
    // The field's number as a number formatter reads it; 0 for no number.
    int64_t fieldValue() const;
    void setFieldValue(int64_t value);
    void notifySuperview();

    ns::Ref<KLNumberStepperFourgroundView> borderView_;
    ns::Ref<KLStepperButton> upButton_;
    ns::Ref<KLStepperButton> downButton_;
    ns::Ref<KLNumberTextField> numbertext_;
    int32_t max_ = 50;
};
