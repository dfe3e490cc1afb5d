#pragma once
// KXShareSelectView: the tile of one item of the share selection grid: a
// rounded 230 x 150 rectangle, filled blue while selected, outlined while
// hovered (one tile of the grid at a time) and, for a real item, bordered
// otherwise; the item's picture (subview tag 10) above its name (tag 20),
// and the help icon in the top-right corner for an item with help text.
// The empty placeholder tile is not valid: no border, no hover, no clicks.
// Owned by its collection view item; grid and item are not owned.

#include "KCommonUI/KLTrackingView.h"

#include <cstdint>
#include <string>

namespace ns {
class Color;
class ImageView;
class TextField;
}

class KXShareSelectCollectionView;
class KXShareSelectCollectionViewItem;
class KXShareSelectWindowModel;

inline constexpr int64_t kShareSelectImageViewTag = 10;
inline constexpr int64_t kShareSelectNameFieldTag = 20;

class KXShareSelectView : public KLTrackingView {
public:
    static constexpr double kTileWidth = 230;
    static constexpr double kTileHeight = 150;
    static constexpr double kTileRadius = 4;
    static constexpr double kHelpSize = 16;
    // A tile's title, light and dark, unless its item names another colour.
    static constexpr uint32_t kTitleLight = 0x39394E;
    static constexpr uint32_t kTitleDark = 0xF2F2F7;

    explicit KXShareSelectView(ns::Rect frame = {});
    ~KXShareSelectView() override;

    // --- State -----------------------------------------------------------------------------------
    bool selected = false;
    bool isValid = false;
    int32_t sharingType = 0;
    ns::Ref<ns::Color> normalTitleColor;
    ns::Ref<ns::Color> selectedTitleColor;
    ns::Weak<KXShareSelectCollectionView> collectionView;
    ns::Weak<KXShareSelectCollectionViewItem> collectionViewItem;
    ns::Weak<ns::ImageView> imageView;
    ns::Weak<ns::TextField> nameField;

    // The item's model, through its item; null without one.
    KXShareSelectWindowModel* model() const;

    // --- Drawing and mouse -----------------------------------------------------------------------
    // White (or selectedTitleColor) while selected, else normalTitleColor
    // or the default title colour; applyTitleColor gives it to the name.
    ns::Ref<ns::Color> titleColor() const;
    void applyTitleColor();
    void drawRect(ns::Rect dirtyRect) override;
    bool isFlipped() const override { return true; }
    void mouseEntered(ns::Event& event) override;
    void setHovered(bool hovered) override;
    void mouseDown(ns::Event& event) override;
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    // 16 x 16 at the top right for an item with help text, else zero.
    ns::Rect rectForHelp() const;
    // The popover with the item's help text, one shared by all tiles.
    void showHelpTip();
    // Closes and releases the shared help popover (the window's clean-up).
    static void closeHelpTip();
    // The selection window's grid (the share manager's selection window).
    KXShareSelectCollectionView* getShareCollectionView() const;

    // --- Accessibility ---------------------------------------------------------------------------
    // The name with "share application window" (type 1), "share entire
    // screen" (type 2) or the help text joined by "%@, %@".
    static std::string combineAXTitle(const std::string& name, int64_t type, const std::string& toolTip);
    std::string accessibilityRole() const override;
    std::string accessibilityLabel() const override;
    bool accessibilityPerformPress() override;

    std::string className() const override { return "KXShareSelectView"; }

    // Clears every reference and colour.
    void cleanUp() override;
};
