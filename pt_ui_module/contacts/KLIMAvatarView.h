#pragma once
// KLIMAvatarView: a person's picture, or the built-in icon of a special
// conversation on its fill, clipped to a rounded shape, with the person's
// presence badge in the far corner; the picture is cut away 2 points
// around the badge so that the badge stands free. Resting the pointer on a
// person's avatar for 0.2 s opens the profile popover. Drawn by its layers
// (the picture's image view, masked, and the badge's image view). Owned by
// its row or pane; main thread only.

#include "ns/Control.h"

#include <cstdint>
#include <string>

namespace ca {
class ShapeLayer;
}
namespace ns {
class BezierPath;
class Color;
class Image;
class ImageView;
} // namespace ns

class KLIMAvatarView : public ns::Control {
public:
    // Avatar kinds (type); 0 a person, whose picture the owner sets.
    enum : uint64_t {
        kPersonAvatar = 0,
        kCustomAvatar = 1, // picture and fill as the owner set them
        kAtAllAvatar = 2,
        kChannelAvatar = 3,
        kGroupAvatar = 4,
        kBigGroupAvatar = 5,
        kStarredAvatar = 6,
        kSharedFilesAvatar = 7,
        kContactRequestAvatar = 8,
    };
    static constexpr double kProfileHoverDelay = 0.2;
    static constexpr const char* kShowProfileName = "showProfile";
    static constexpr const char* kBlockedBadgeName = "NewUI_Chats_Presence_Block";

    explicit KLIMAvatarView(ns::Rect frame = {});
    ~KLIMAvatarView() override;

    // --- Appearance ------------------------------------------------------------------
    // The picture, held by the picture's image view.
    void setImage(ns::Ref<ns::Image> image);
    ns::Ref<ns::Image> image() const;
    // The picture layer's corner radius, applied at once.
    void setRadius(int32_t radius);
    int32_t radius() const { return radius_; }
    // The picture's inset from each side (width from left and right).
    void setInset(ns::Size inset);
    ns::Size inset() const { return inset_; }
    // The kind; a change applies its picture and fill (updateImage).
    void setType(uint64_t type);
    uint64_t type() const { return type_; }
    void setIsBigIcon(bool big) { isBigIcon_ = big; }
    bool isBigIcon() const { return isBigIcon_; }
    void setAvatarFillColor(ns::Ref<ns::Color> color) { avatarFillColor_ = std::move(color); }
    const ns::Ref<ns::Color>& avatarFillColor() const { return avatarFillColor_; }

    // --- Presence badge ------------------------------------------------------------------
    // Each choose the badge picture (updatePresenceImage) on a change; a
    // presence type set again before any badge was chosen still chooses one.
    void setPresenceType(uint64_t presenceType);
    uint64_t presenceType() const { return presenceType_; }
    void setIsHighlighted(bool highlighted);
    bool isHighlighted() const { return isHighlighted_; }
    void setIsDark(bool dark);
    bool isDark() const { return isDark_; }
    void setIsBlocked(bool blocked);
    bool isBlocked() const { return isBlocked_; }
    // Whether a badge may show (YES at first); redraws on a change.
    void setNeedShowPresence(bool show);
    bool needShowPresence() const { return needShowPresence_; }
    const ns::Ref<ns::Image>& presenceImage() const { return presenceImage_; }
    // A badge shows: allowed, chosen, and the avatar is a person's.
    bool shouldAddPresence() const;

    // --- Profile hover ---------------------------------------------------------------------
    void setJid(const std::string& jid) { jid_ = jid; }
    const std::string& jid() const { return jid_; }
    // Unless the screen reader runs: the profile 0.2 s later.
    void onMouseEntered();
    // The profile popover, when the view is shown in a visible window with
    // no alert up and the pointer still on it.
    void showProfile();

    // --- Updates ---------------------------------------------------------------------------
    // The kind's picture and fill (kind 1 changes nothing).
    void updateImage();
    void updatePresenceImage();

    // --- Subviews and shapes -------------------------------------------------------------
    // Made on first need, with the view owned (a constructor cannot add them).
    ns::ImageView* imageView();
    ns::ImageView* presenceImageView();
    // The picture layer's mask path (the picture minus the cut-out); null
    // while no badge shows.
    const ns::BezierPath* maskPath() const;

    // --- Tables -------------------------------------------------------------------------------
    // Corner radius of the badge's cut-out by presence value.
    static float getPresenceRadiusByType(uint64_t presenceType);
    // The badge of a presence value, by look; null without one.
    static ns::Ref<ns::Image> getPresenceByType(uint64_t presenceType, bool dark, bool highlight);
    // Its resource name; empty for none.
    static std::string presenceImageName(uint64_t presenceType, bool dark, bool highlight);
    // The picture and fill of a kind (2 to 8); null name and colour otherwise.
    static const char* kindImageName(uint64_t type, bool bigIcon);
    static ns::Ref<ns::Color> kindFillColor(uint64_t type);

    // --- ns::View -----------------------------------------------------------------------------
    void viewDidMoveToWindow() override;
    bool wantsUpdateLayer() const override;
    void updateLayer() override;
    std::string className() const override { return "KLIMAvatarView"; }
    std::string dumpSummary() const override;

protected:
    // Adds the picture's image view, then the badge's, hidden (once).
    void setup();

private:
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::ImageView> presenceImageView_;
    ns::Ref<ns::Image> presenceImage_;
    // The picture layer's mask, made on first need and kept.
    ns::Ref<ca::ShapeLayer> maskLayer_;
    ns::Ref<ns::Color> avatarFillColor_;
    std::string jid_;
    ns::Size inset_{0, 0};
    int32_t radius_ = 0;
    uint64_t type_ = 0;
    uint64_t presenceType_ = 0;
    bool isHighlighted_ = false;
    bool isDark_ = false;
    bool isBlocked_ = false;
    bool isBigIcon_ = false;
    bool needShowPresence_ = true;
};
