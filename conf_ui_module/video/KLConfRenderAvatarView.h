#pragma once
// KLConfRenderAvatarView: the dark view with the participant's name that a
// video view shows when the participant has neither video nor an avatar
// picture. Its one label (tag 0) grows with the view: 20, 35 or 70 points.

#include "ns/View.h"

#include <string>

namespace ns {
class TextField;
}

class KLConfRenderAvatarView : public ns::View {
public:
    static constexpr int64_t kLabelTag = 0;

    explicit KLConfRenderAvatarView(ns::Rect frame) : ns::View(frame) {}
    // Called right after make: resizes with its superview and adds the label.
    void init();

    void setFrame(ns::Rect frame) override;
    // A non-empty name becomes the label's text; an empty one is ignored.
    void setUserName(const std::string& name);
    // Empties the label (a recycled view shows nobody's name).
    void clearUserName();
    void cleanUp();

    ns::TextField* label() const;
    // The name's font size for a view of that width.
    static double fontSizeForWidth(double width);

    // A 2-point dark grey frame.
    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Weak<ns::TextField> label_;
};
