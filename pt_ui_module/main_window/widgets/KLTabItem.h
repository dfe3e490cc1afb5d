#pragma once
// KLTabItem: the model of one tab of the main window's tab bar: title,
// icons, colours, the manager whose view is the tab's content, and what its
// badge shows (a number, a red dot or an error mark).
//
// The tab view owns its items. An item makes its button (KLTabItemView) on
// first use and keeps only a weak reference to it; the tab bar's row owns
// the button. Badge changes go straight to the button when it exists.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Color;
class Font;
class Image;
} // namespace ns

class KLTabItemView;
class KLViewMgr;

class KLTabItem : public ns::Object {
public:
    // Values of effectiveStyle (the badge's style, see KLUnreadView).
    static constexpr uint64_t kStyleNone = 0;
    static constexpr uint64_t kStyleCount = 1;
    static constexpr uint64_t kStyleRedDot = 2;
    static constexpr uint64_t kStyleError = 3;

    KLTabItem() = default;

    static ns::Ref<KLTabItem> itemWithText(std::string text, ns::Ref<ns::Font> font, ns::Ref<ns::Color> textColor,
                                           ns::Ref<ns::Color> textHighlightColor, ns::Ref<ns::Image> image,
                                           ns::Ref<ns::Image> highlightImage);

    // Look ------------------------------------------------------------------------
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }
    const ns::Ref<ns::Image>& highlightImage() const { return highlightImage_; }
    void setHighlightImage(ns::Ref<ns::Image> image) { highlightImage_ = std::move(image); }
    // Null means the system font of size 11.
    const ns::Ref<ns::Font>& font() const { return font_; }
    void setFont(ns::Ref<ns::Font> font) { font_ = std::move(font); }
    const ns::Ref<ns::Color>& textColor() const { return textColor_; }
    void setTextColor(ns::Ref<ns::Color> color) { textColor_ = std::move(color); }
    // The title's colour while the tab is selected.
    const ns::Ref<ns::Color>& textHighlightColor() const { return textHighlightColor_; }
    void setTextHighlightColor(ns::Ref<ns::Color> color) { textHighlightColor_ = std::move(color); }

    // Content -----------------------------------------------------------------------
    const ns::Ref<KLViewMgr>& contentViewMgr() const { return contentViewMgr_; }
    void setContentViewMgr(ns::Ref<KLViewMgr> mgr) { contentViewMgr_ = std::move(mgr); }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }

    // Badge: each setter updates the button's badge when the value changes --------
    int64_t badgeValue() const { return badgeValue_; }
    void setBadgeValue(int64_t value);
    bool showError() const { return showError_; }
    void setShowError(bool show);
    bool showRedDot() const { return showRedDot_; }
    void setShowRedDot(bool show);
    // Error mark, else red dot, else number, else none.
    uint64_t effectiveStyle() const;

    // A disabled tab cannot be selected by a click. Goes to the button's
    // enabled state when it changes.
    bool enable() const { return enable_; }
    void setEnable(bool enable);

    // The button ------------------------------------------------------------------------
    // Made on first use (and again after its owner released it).
    ns::Ref<KLTabItemView> itemView();
    // The button when it exists.
    KLTabItemView* theItemView() const { return theItemView_.lock().get(); }

private:
    void updateItemViewBadge();

    std::string text_;
    std::string toolTip_;
    ns::Ref<ns::Image> image_;
    ns::Ref<ns::Image> highlightImage_;
    ns::Ref<ns::Font> font_;
    ns::Ref<ns::Color> textColor_;
    ns::Ref<ns::Color> textHighlightColor_;
    ns::Ref<KLViewMgr> contentViewMgr_;
    int64_t badgeValue_ = 0;
    bool showError_ = false;
    bool showRedDot_ = false;
    int64_t tag_ = 0;
    bool enable_ = true;
    ns::Weak<KLTabItemView> theItemView_;
};
