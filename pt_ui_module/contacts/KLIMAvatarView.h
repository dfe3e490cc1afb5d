#pragma once
// KLIMAvatarView: the avatar of a messaging row: a person's picture with its
// presence badge, a group's tile, or an icon on a fill colour (type 1, the
// contact-request entry), with rounded corners and the highlighted look of
// its row. Owned by its row; main thread only.
//
// Least form: draws the kinds the search rows show; the avatar loader's
// remote pictures and cache are not part of it.

#include "contacts/KLUserAvatarView.h"

namespace ns {
class Color;
}

class KLIMAvatarView : public KLUserAvatarView {
public:
    using KLUserAvatarView::KLUserAvatarView;

    // The colour under the image of a type-1 avatar; redraws on a change.
    ns::Ref<ns::Color> fillColor() const { return fillColor_; }
    void setFillColor(ns::Ref<ns::Color> color);

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLIMAvatarView"; }

private:
    ns::Ref<ns::Color> fillColor_;
};
