#pragma once
// KLBackgroundImageView: the upper part of the Home tab's right-hand pane:
// a picture (the user's own or the built-in one) filling the view without
// stretching, darkened towards the bottom where the time and date texts
// stand, and a change-picture button that shows while the pointer is over
// the view (always while VoiceOver runs). The texts follow the shared
// minute clock while the view is in a window. `usesCustomImage` is
// observable: the Home tab draws the pane's border from it. Owned by the
// Home tab's view; the picker, when one is attached, by this view.

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLClock.h"

#include "settings/KLVBImagePicker.h"

#include "ns/Observable.h"

#include <optional>
#include <string>

namespace ns {
class Image;
class TextField;
class Window;
} // namespace ns
class KLButton;

inline constexpr char kKLUserDefaultBackgroundImage[] = "kKLUserDefaultBackgroundImage";

class KLBackgroundImageView : public KLTrackingBaseView, public KLClockWatcher, public KLVBImagePickerDelegate {
public:
    static constexpr const char* kBuiltInImageName = "NewUI_Background";
    static constexpr const char* kChangeImageName = "NewUI_picture";
    static constexpr double kGradientEndAlpha = 0.15;
    static constexpr double kGradientAngle = -90;

    explicit KLBackgroundImageView(ns::Rect frame = {});
    ~KLBackgroundImageView() override;
    std::string className() const override { return "KLBackgroundImageView"; }

    // --- Loading -----------------------------------------------------------------------
    // Builds the texts and the button and reads the initial picture: the
    // Home background file, else the built-in picture.
    void awakeFromNib();

    // --- Picture -----------------------------------------------------------------------
    ns::Image* image() const { return image_.get(); }
    // Keeps a copy of a different picture and redraws; the same one again
    // does nothing.
    void setImage(const ns::Ref<ns::Image>& image);
    bool usesCustomImage() const { return usesCustomImage_.get(); }
    ns::Observable<bool>& usesCustomImageProperty() { return usesCustomImage_; }
    // Where drawRect puts the picture for the current bounds; empty without one.
    ns::Rect imageRectForBounds(ns::Rect bounds) const;

    // --- Outlets -------------------------------------------------------------------------
    KLButton* btnChange() const { return btnChange_.get(); }
    ns::TextField* txtTime() const { return txtTime_.get(); }
    ns::TextField* txtDate() const { return txtDate_.get(); }
    KLVBImagePicker* picker() const { return picker_.get(); }
    // The view becomes the picker's delegate; null detaches.
    void setPicker(ns::Ref<KLVBImagePicker> picker);
    // Whether the view watches the shared clock now.
    bool isWatchingClock() const { return watchingClock_; }

    // --- Actions and delegates -------------------------------------------------------------------
    // Runs an open panel for one picture as a sheet on the sender's window;
    // a confirmed, readable picture is copied to the Home background path
    // and shown once the copy is in place. A failed copy keeps the picture
    // shown and tells the user.
    void onChangeImage(ns::Object* sender);
    // The picture chosen in the open panel (also the panel's completion).
    void applyChosenFile(const std::string& path);
    void imagePickerSelectionChanged() override;
    ns::Window* openpanelHostWindow() override;
    void minuteChanged() override;
    void dayChanged() override;

    // --- View ---------------------------------------------------------------------------------------
    void drawRect(ns::Rect dirtyRect) override;
    // image="NewUI_Background" (a named picture) or image={W, H} (the
    // user's own), then custom=yes|no (usesCustomImage).
    std::string dumpSummary() const override;
    void viewDidMoveToWindow() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

private:
    void loadInitialImage();
    void setUsesCustomImage(bool custom);
    void startWatchingClock();
    void stopWatchingClock();
    static bool voiceOverRunning();

    ns::Ref<ns::Image> image_;
    // The picture image_ copies, to tell the same one given again.
    ns::Weak<ns::Image> imageSource_;
    ns::Observable<bool> usesCustomImage_{false};
    ns::Ref<KLVBImagePicker> picker_;
    ns::Ref<KLButton> btnChange_;
    ns::Ref<ns::TextField> txtTime_;
    ns::Ref<ns::TextField> txtDate_;
    bool watchingClock_ = false;
};
