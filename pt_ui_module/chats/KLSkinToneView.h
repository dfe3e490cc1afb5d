#pragma once
// KLSkinToneView: the content of the skin-tone chooser, a row of six tone
// buttons (tags 150 to 155, one per tone, each showing the tone's sample).
// A click on one makes it the module's tone and posts "SKIN_TONE_CHANGED".
// Owned by its KLSkinToneWindow. Main thread only.

#include "ns/View.h"

class KLButton;

class KLSkinToneView : public ns::View {
public:
    // The buttons' tags are this plus the tone.
    static constexpr int64_t kButtonTagBase = 150;
    static constexpr double kButtonWidth = 36;
    static constexpr double kButtonHeight = 30;
    static constexpr double kFirstButtonX = 3;
    static constexpr double kButtonY = 2;
    // Where the current tone's button stands: rightmost, nearest the
    // skin-tone button under the chooser.
    static constexpr double kCurrentButtonX = 183;
    static constexpr double kCornerRadius = 3;

    // The look the chooser's buttons share with KLSkinToneButton's: no
    // border, the emoji face at 22 (the system font at 20 without it),
    // white, a grey-blue background pressed or under the pointer.
    static void applyToneButtonLook(KLButton& button);

    explicit KLSkinToneView(ns::Rect frame);
    ~KLSkinToneView() override;
    // make + initWithFrame.
    static ns::Ref<KLSkinToneView> create(ns::Rect frame);
    // Makes the six buttons, in tone order from x 3.
    void initWithFrame();

    // The current tone's button to x 183, the others in tone order from
    // x 3; no button keeps a hover look from the last time it showed.
    void resetBtnHoverStatus();
    // A tone button's action: its tone becomes the module's.
    void skinToneBtnClicked(ns::Object* sender);
    // The button of a tone (0-5); null for any other.
    KLButton* buttonForTone(int tone);

    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;
    // Takes the buttons out and cleans each up; run by deallocation too.
    void cleanUp();
    std::string className() const override { return "KLSkinToneView"; }
};
