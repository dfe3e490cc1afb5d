#pragma once
// ns::VisualEffectView: the translucent background of sidebars, popovers,
// menus and HUD windows. Headless, it keeps the material, blending mode,
// state and emphasis (platform numbers), draws its bounds (or its mask
// image) in the material's colour for the current appearance, and shows
// them in the window-tree dump.

#include "ns/Cell.h"
#include "ns/View.h"

namespace ns {

class Color;
class Image;

// Numeric values as on the platform.
enum class VisualEffectMaterial : int {
    AppearanceBased = 0,
    Light = 1,
    Dark = 2,
    Titlebar = 3,
    Selection = 4,
    Menu = 5,
    Popover = 6,
    Sidebar = 7,
    MediumLight = 8,
    UltraDark = 9,
    HeaderView = 10,
    Sheet = 11,
    WindowBackground = 12,
    HUDWindow = 13,
    FullScreenUI = 15,
    ToolTip = 17,
    ContentBackground = 18,
    UnderWindowBackground = 21,
    UnderPageBackground = 22,
};
enum class VisualEffectBlendingMode : int { BehindWindow = 0, WithinWindow = 1 };
enum class VisualEffectState : int { FollowsWindowActiveState = 0, Active = 1, Inactive = 2 };

class VisualEffectView : public View {
public:
    explicit VisualEffectView(Rect frame = {});

    VisualEffectMaterial material() const { return material_; }
    void setMaterial(VisualEffectMaterial material);
    VisualEffectBlendingMode blendingMode() const { return blendingMode_; }
    void setBlendingMode(VisualEffectBlendingMode mode);
    VisualEffectState state() const { return state_; }
    void setState(VisualEffectState state);
    bool isEmphasized() const { return emphasized_; }
    void setEmphasized(bool on);
    Ref<Image> maskImage() const { return maskImage_; }
    void setMaskImage(Ref<Image> image);
    // Dark materials put light content on top.
    BackgroundStyle interiorBackgroundStyle() const;
    // Whether the effect shows as active now (by state, or the window's key
    // state when it follows the window).
    bool isActive() const;

    // The material's colour (dynamic: light and dark appearances differ).
    static Ref<Color> colorForMaterial(VisualEffectMaterial material);

    void drawRect(Rect dirtyRect) override;
    std::string dumpSummary() const override;

private:
    VisualEffectMaterial material_ = VisualEffectMaterial::AppearanceBased;
    VisualEffectBlendingMode blendingMode_ = VisualEffectBlendingMode::BehindWindow;
    VisualEffectState state_ = VisualEffectState::FollowsWindowActiveState;
    bool emphasized_ = false;
    Ref<Image> maskImage_;
};

} // namespace ns
