#pragma once
// KLUserAvatarView: a person's avatar in a contact row: the picture with
// rounded corners inset in its frame, a presence badge, and the hover that
// shows the person's profile (0.2 s of resting pointer). Screen readers see
// a button. Owned by its row; main thread only.

#include "chats/list/KLChatsSessionCellView.h"

class KLUserAvatarView : public KLChatsRowAvatarView {
public:
    explicit KLUserAvatarView(ns::Rect frame = {});

    // Each setter redraws on a change.
    void setRadius(double radius);
    void setInset(double horizontal, double vertical);
    ns::Size inset() const { return inset_; }
    void setJid(const std::string& value);
    void setType(uint64_t type);
    uint64_t type() const { return avatarType; }
    void setImage(ns::Ref<ns::Image> image);
    ns::Image* image() const { return picture.get(); }
    void setPresenceType(uint64_t type);
    void setIsHighlighted(bool highlighted);
    void setNeedShowPresence(bool show);
    bool needShowPresence() const { return needShowPresence_; }

    std::string klAccessibilityLabel;
    std::string klAccessibilityRoleDescription;
    std::string accessibilityLabel() const override { return klAccessibilityLabel; }
    std::string accessibilityRoleDescription() const override { return klAccessibilityRoleDescription; }
    std::string className() const override { return "KLUserAvatarView"; }

private:
    ns::Size inset_{0, 0};
    bool needShowPresence_ = true;
};
