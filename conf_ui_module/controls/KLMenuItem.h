#pragma once
// KLMenuItem: one row of the meeting's dark pop-up menu (KLMenu): an
// optional icon, a title and an optional shortcut text, or a separator line.
// The row highlights while the pointer is over it and enabled, swaps its
// icon for the hover image meanwhile, and a click sends its action to its
// target with the item as the argument. The three parts are subviews with
// tags 0 (icon), 1 (title) and 2 (shortcut) that the item owns until
// cleanUp. Owned by the menu's content view; main thread only.

#include "KCommonUI/KLButtons.h"

#include "ns/Value.h"

#include <string>

namespace ns {
class AttributedString;
class Color;
class Font;
class Image;
class ImageView;
class TextField;
} // namespace ns

class KLMenuItem : public KLButton {
public:
    // Tags of the three parts.
    static constexpr int64_t kImageViewTag = 0;
    static constexpr int64_t kTitleFieldTag = 1;
    static constexpr int64_t kShortcutFieldTag = 2;

    explicit KLMenuItem(ns::Rect frame = {});

    // --- Lifecycle -----------------------------------------------------------
    static ns::Ref<KLMenuItem> separatorItem();
    // An item that sends action to target with itself; a checked one shows
    // the check mark ("menu_check_mark") as image and hover image.
    static ns::Ref<KLMenuItem> checkableItem(const std::string& title, int64_t tag, ns::Object* target,
                                             const std::string& action, bool checked);
    // The flag is not read: the item is a separator row 100 x 10.
    void initWithSeperatorLine(bool flag);
    void initWithTitle(const std::string& title);
    void initWithTitle(const std::string& title, ns::Ref<ns::Image> image, ns::Ref<ns::Image> hoverImage);
    // Clears target, action, title, images and extra info and removes the
    // three parts; the item no longer follows the pointer.
    void cleanUp();

    // --- Properties ------------------------------------------------------------
    bool hasSeperatorLine() const { return hasSeperatorLine_; }
    void setHasSeperatorLine(bool flag) { hasSeperatorLine_ = flag; }
    bool isSeperatorLine() const { return isSeperatorLine_; }
    bool enable() const { return enable_; }
    // Enables or disables the button; a disabled item's title turns grey,
    // and enabling it again brings back its title colour.
    void setEnable(bool enable);
    const ns::Value& extraInfo() const { return extraInfo_; }
    void setExtraInfo(ns::Value info) { extraInfo_ = std::move(info); }
    bool shouldIndent() const { return shouldIndent_; }
    void setShouldIndent(bool indent) { shouldIndent_ = indent; }

    // --- Title and shortcut ------------------------------------------------------
    // Each applies to the title field; null is ignored.
    void setTitleColor(ns::Ref<ns::Color> color);
    void setTitleFont(ns::Ref<ns::Font> font);
    void setAttributeTitle(ns::Ref<ns::AttributedString> title);
    // Shows the text right-aligned in the shortcut field, which is visible
    // exactly when it then holds text; null is ignored.
    void setAttribuleShortcut(ns::Ref<ns::AttributedString> shortcut);
    // A null font is the menu font of 12 points, a null colour light grey.
    void setShortcut(const char* shortcut, ns::Ref<ns::Font> font, ns::Ref<ns::Color> color);
    bool isHasShortcut() const;

    // --- Layout ----------------------------------------------------------------
    // The width the item needs in the menu (the flag is not read).
    float calculateWidth(bool flag) const;
    // Places the visible parts (the flag is not read); a separator has none.
    void relayout(bool flag);

    // --- Parts -----------------------------------------------------------------
    ns::ImageView* imageView() const { return imageView_.get(); }
    ns::TextField* titleField() const { return titleField_.get(); }
    ns::TextField* shortcutField() const { return shortcutField_.get(); }

    // --- Queries ---------------------------------------------------------------
    // No for a separator, a disabled item or one without target or action.
    bool canBecomeKeyView() const override;
    // Only items the keyboard can reach take the focus.
    bool acceptsFirstResponder() const override;
    // Whether the application's current event lies inside the item.
    bool isMouseHoverd() const;

    // --- Events and drawing ---------------------------------------------------------
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    // The row is one target: clicks on its parts reach the item.
    ns::View* hitTest(ns::Point pointInSuperview) override;
    // A separator draws its line; another item only its hover fill.
    void drawRect(ns::Rect dirtyRect) override;

protected:
    // A click performs the action on the target, with the item as the
    // argument, when the item is enabled and the target answers it.
    void didClick() override;

private:
    void initSubviews();
    void applyTitleColorToField(ns::Ref<ns::Color> color);
    void removeParts();

    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::TextField> titleField_;
    ns::Ref<ns::TextField> shortcutField_;
    ns::Ref<ns::Color> enabledTitleColor_;
    ns::Value extraInfo_;
    bool hasSeperatorLine_ = false;
    bool isSeperatorLine_ = false;
    bool enable_ = true;
    bool shouldIndent_ = false;
};
