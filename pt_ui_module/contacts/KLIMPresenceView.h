#pragma once
// KLIMPresenceView: a badge alone: a person's presence (or the blocked
// badge), or the icon of a conversation kind, in an image view at the
// image's own size, aligned left, right or centred in the view's bounds.
// Owned by its superview; main thread only.

#include "ns/View.h"

#include <cstdint>

namespace ns {
class Image;
class ImageView;
} // namespace ns

class KLIMPresenceView : public ns::View {
public:
    // Kinds (type); 0 a presence badge.
    enum : uint64_t {
        kPresenceBadge = 0,
        kAtAllBadge = 2,
        kChannelBadge = 3,
        kRoomBadge = 4,
        kGroupBadge = 5,
        kStarredBadge = 6,
        kAllFilesBadge = 7,
        kContactRequestBadge = 8,
    };
    // Alignments; any other value centres.
    enum : uint64_t { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };

    explicit KLIMPresenceView(ns::Rect frame = {});
    ~KLIMPresenceView() override;

    // --- What the badge shows: each changes the image on a change ---------------------------
    void setType(uint64_t type);
    uint64_t type() const { return type_; }
    void setPresenceType(uint64_t presenceType);
    uint64_t presenceType() const { return presenceType_; }
    void setIsHighlighted(bool highlighted);
    bool isHighlighted() const { return isHighlighted_; }
    void setIsBlocked(bool blocked);
    bool isBlocked() const { return isBlocked_; }
    void setIsDark(bool dark);
    bool isDark() const { return isDark_; }
    // Lays the badge out again on a change (centred at first).
    void setAligment(uint64_t alignment);
    uint64_t aligment() const { return aligment_; }
    // Hides the badge's image from screen readers (its owner says it).
    void setIsIgnoreAccessibility(bool ignore);
    bool isIgnoreAccessibility() const { return isIgnoreAccessibility_; }

    // --- Image ----------------------------------------------------------------------------------
    // The kind's image (presence badge by look), then its frame.
    void updateImage();
    // Places the image view at the image's size by the alignment, rounded up.
    void updateImageFrame();
    // The image name of a kind and look; empty for none.
    static std::string imageNameFor(uint64_t type, uint64_t presenceType, bool dark, bool highlighted,
                                    bool blocked);
    // Made on first need, with the view owned (a constructor cannot add it).
    ns::ImageView* imageView();
    // Releases the image view.
    void cleanUp();

    // --- ns::View -----------------------------------------------------------------------------
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    void layout() override;
    std::string className() const override { return "KLIMPresenceView"; }
    std::string dumpSummary() const override;

private:
    void setup();

    ns::Ref<ns::ImageView> imageView_;
    uint64_t type_ = 0;
    uint64_t presenceType_ = 0;
    uint64_t aligment_ = kAlignCenter;
    bool isHighlighted_ = false;
    bool isBlocked_ = false;
    bool isDark_ = false;
    bool isIgnoreAccessibility_ = false;
    bool cleanedUp_ = false;
};
