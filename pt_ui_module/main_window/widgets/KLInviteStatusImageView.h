#pragma once
// KLInviteStatusImageView: an image view shown round on a white disc (the
// status picture of an invitation's token). The round mask is made once,
// from the bounds at creation. Owned by its superview; main thread only.

#include "ns/ImageView.h"

class KLInviteStatusImageView : public ns::ImageView {
public:
    explicit KLInviteStatusImageView(ns::Rect frame = {});

    // Makes the view layer-backed with an opaque white background and a
    // circular mask centred in the bounds inset by 0.5.
    void setupMaskLayer();
};
