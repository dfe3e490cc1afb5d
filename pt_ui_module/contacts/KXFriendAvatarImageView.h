#pragma once
// KXFriendAvatarImageView: an image view of a friend's picture drawn on
// white inside a grey one-point line, or the default avatar while it has no
// picture. It has no state of its own.

#include "ns/ImageView.h"

class KXFriendAvatarImageView : public ns::ImageView {
public:
    using ns::ImageView::ImageView;

    void drawRect(ns::Rect dirtyRect) override;
};
