#pragma once
// KLSkinToneButton: the skin-tone control of the emoji picker's bottom
// bar, a label and a button showing the module's current tone. The button
// opens the chooser (KLSkinToneWindow) over itself as a child of this
// view's window; a choice there changes the tone, and every skin-tone
// button then shows it and closes its chooser. Owned by the bar, which
// calls cleanUp before letting it go. Main thread only.

#include "ns/View.h"

class KLButton;
class KLSkinToneWindow;
namespace ns {
class Notification;
class TextField;
} // namespace ns

class KLSkinToneButton : public ns::View {
public:
    // The label's key in the string table.
    static constexpr const char* kLabelKey = "LN_Emoji_Skin_Tone_Label_23623";
    static constexpr double kLabelWidth = 120;
    static constexpr double kLabelHeight = 17;
    static constexpr double kButtonSide = 30;
    // The chooser's size, and how far its right edge stands out past the
    // button's.
    static constexpr double kChooserWidth = 222;
    static constexpr double kChooserHeight = 34;
    static constexpr double kChooserOverhang = 6;

    // Whether the chooser is offered: the emoji face at 16 points, on a
    // system that draws toned emoji (10.10.3 or later).
    static bool isSupportSkinTone();

    explicit KLSkinToneButton(ns::Rect frame);
    ~KLSkinToneButton() override;
    // make + initWithFrame.
    static ns::Ref<KLSkinToneButton> create(ns::Rect frame);
    // The label, the button and the chooser; follows "SKIN_TONE_CHANGED".
    void initWithFrame();

    // Shows the chooser over the button, on the screen; nothing while it shows.
    void onSkinToneBtnClicked(ns::Object* sender);
    // The button shows the sample of the current tone.
    void updateSkinToneBtn();
    // Takes the chooser off this view's window and closes it.
    void closeSkinToneWnd();
    void skinToneChanged(const ns::Notification& notification);
    void cleanUp();

    ns::TextField* skinToneField() const { return skinToneField_.get(); }
    KLButton* skinToneBtn() const { return skinToneBtn_.get(); }
    KLSkinToneWindow* skinToneWnd() const { return skinToneWnd_.get(); }

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLSkinToneButton"; }

private:
    ns::Ref<ns::TextField> skinToneField_;
    ns::Ref<KLButton> skinToneBtn_;
    ns::Ref<KLSkinToneWindow> skinToneWnd_;
};
