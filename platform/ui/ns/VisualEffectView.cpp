#include "ns/VisualEffectView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Window.h"

namespace ns {

namespace {

struct VisualEffectLook {
    VisualEffectMaterial material;
    double lightWhite;
    double darkWhite;
    // Shared by the light and the dark grey of the material.
    double alpha;
    // Read by interiorBackgroundStyle() alone; the colour itself comes from the two greys.
    bool alwaysDark;
};

// Grey levels of each material under a light and a dark appearance.
constexpr VisualEffectLook kVisualEffectLooks[] = {
    {VisualEffectMaterial::AppearanceBased, 0.96, 0.16, 0.8, false},
    {VisualEffectMaterial::Light, 0.96, 0.96, 0.8, false},
    {VisualEffectMaterial::Dark, 0.16, 0.16, 0.8, true},
    {VisualEffectMaterial::Titlebar, 0.92, 0.2, 0.85, false},
    {VisualEffectMaterial::Selection, 0.8, 0.3, 0.9, false},
    {VisualEffectMaterial::Menu, 0.94, 0.18, 0.85, false},
    {VisualEffectMaterial::Popover, 0.96, 0.18, 0.85, false},
    {VisualEffectMaterial::Sidebar, 0.93, 0.17, 0.75, false},
    {VisualEffectMaterial::MediumLight, 0.88, 0.88, 0.8, false},
    {VisualEffectMaterial::UltraDark, 0.08, 0.08, 0.85, true},
    {VisualEffectMaterial::HeaderView, 0.95, 0.17, 0.9, false},
    {VisualEffectMaterial::Sheet, 0.95, 0.17, 0.9, false},
    {VisualEffectMaterial::WindowBackground, 0.93, 0.17, 1.0, false},
    {VisualEffectMaterial::HUDWindow, 0.12, 0.12, 0.85, true},
    {VisualEffectMaterial::FullScreenUI, 0.9, 0.15, 0.8, false},
    {VisualEffectMaterial::ToolTip, 0.97, 0.2, 0.9, false},
    {VisualEffectMaterial::ContentBackground, 1.0, 0.12, 1.0, false},
    {VisualEffectMaterial::UnderWindowBackground, 0.9, 0.1, 0.8, false},
    {VisualEffectMaterial::UnderPageBackground, 0.88, 0.12, 1.0, false},
};

// Searches by value, so the order of the rows is free except for the first. A number without a
// row, such as 14, gets that first row, AppearanceBased.
const VisualEffectLook& visualEffectLookFor(VisualEffectMaterial material)
{
    for (const auto& look : kVisualEffectLooks)
        if (look.material == material)
            return look;
    return kVisualEffectLooks[0];
}

} // namespace

VisualEffectView::VisualEffectView(Rect frame) : View(frame)
{
    setAccessibility("AXRole", Value("AXGroup"));
}

void VisualEffectView::setMaterial(VisualEffectMaterial material)
{
    material_ = material;
    setNeedsDisplay(true);
}

void VisualEffectView::setBlendingMode(VisualEffectBlendingMode mode)
{
    blendingMode_ = mode;
    setNeedsDisplay(true);
}

void VisualEffectView::setState(VisualEffectState state)
{
    state_ = state;
    setNeedsDisplay(true);
}

void VisualEffectView::setEmphasized(bool on)
{
    emphasized_ = on;
    setNeedsDisplay(true);
}

void VisualEffectView::setMaskImage(Ref<Image> image)
{
    maskImage_ = std::move(image);
    setNeedsDisplay(true);
}

BackgroundStyle VisualEffectView::interiorBackgroundStyle() const
{
    // Decided by the material and not by the current appearance: Dark, UltraDark and HUDWindow
    // give Emphasized, while Sidebar gives Normal even when its dark grey is showing.
    return visualEffectLookFor(material_).alwaysDark ? BackgroundStyle::Emphasized : BackgroundStyle::Normal;
}

// An explicit state wins. Only FollowsWindowActiveState leaves the switch and asks the window, and
// a view without a window then counts as inactive.
bool VisualEffectView::isActive() const
{
    switch (state_) {
    case VisualEffectState::Active:
        return true;
    case VisualEffectState::Inactive:
        return false;
    case VisualEffectState::FollowsWindowActiveState:
        break;
    }
    Window* w = window();
    return w && w->isKeyWindow();
}

Ref<Color> VisualEffectView::colorForMaterial(VisualEffectMaterial material)
{
    const VisualEffectLook& look = visualEffectLookFor(material);
    // Both greys go into one dynamic colour. Sidebar, for instance, pairs white 0.93 with 0.17,
    // each at alpha 0.75.
    return Color::dynamic(Color::white(look.lightWhite, look.alpha), Color::white(look.darkWhite, look.alpha));
}

void VisualEffectView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    Ref<Color> color = colorForMaterial(material_);
    // Inactive windows show the material flatter.
    if (!isActive())
        color = color->withAlpha(1.0);
    // The mask image takes the place of the filled rectangle: it is tinted with the material's
    // colour and stretched over the bounds.
    if (maskImage_) {
        auto tinted = maskImage_->tinted(color);
        tinted->drawInRect(bounds());
        return;
    }
    context->setFillColor(color);
    context->fillRect(bounds());
}

std::string VisualEffectView::dumpSummary() const
{
    // Enum values are written as numbers, so changing an enumerator's value changes the dump.
    std::string summary = "material=" + std::to_string(int(material_)) +
                          " blending=" + std::to_string(int(blendingMode_)) +
                          " state=" + std::to_string(int(state_));
    if (emphasized_)
        summary += " emphasized";
    return summary;
}

} // namespace ns
