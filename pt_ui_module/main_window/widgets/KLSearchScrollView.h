#pragma once
// KLSearchScrollView: the rounded frame around a search text view. Its
// border takes the active colour while the text view has the focus in the
// key window, and it can float a small label with the placeholder over its
// top border while the user types. The text view sits 2 points inside the
// frame. Owned by its superview; main thread only.

#include "ns/ScrollView.h"

#include <string>

namespace ca {
class Layer;
class TextLayer;
} // namespace ca

namespace ns {
class Color;
}

class KLSearchTextView;

class KLSearchScrollView : public ns::ScrollView {
public:
    explicit KLSearchScrollView(ns::Rect frame = {});

    // --- Look -----------------------------------------------------------------
    ns::Ref<ns::Color> borderColor() const { return borderColor_; }
    void setBorderColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> activeBorderColor() const { return activeBorderColor_; }
    void setActiveBorderColor(ns::Ref<ns::Color> color);
    double radius() const { return radius_; }
    void setRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);

    // --- Floating placeholder -----------------------------------------------------
    bool hasFloatingPlaceHolder() const { return hasFloatingPlaceHolder_; }
    // Needs a system of version 10.12 or later; makes the view layer-backed.
    void setHasFloatingPlaceHolder(bool on);
    // The label's text; empty falls back to the text view's placeholder.
    const std::string& floatingPlaceHolder() const { return floatingPlaceHolder_; }
    void setFloatingPlaceHolder(std::string text) { floatingPlaceHolder_ = std::move(text); }
    // Shows the label over the border while it applies (see the source),
    // else moves it to its resting place, invisible.
    void updatePlaceHolderLayer();
    // The label's layers; null before first use.
    ca::Layer* placeHolderContainerLayer() const { return containerLayer_.get(); }
    ca::TextLayer* placeHolderTextLayer() const { return textLayer_.get(); }

    // The document view when it is a search text view.
    KLSearchTextView* textView() const;

    // The clip view sits 2 points inside the frame.
    void tile() override;
    void drawRect(ns::Rect dirtyRect) override;
    // The label's backgrounds are fixed colours: taken again for the new look.
    void viewDidChangeEffectiveAppearance() override;

private:
    bool textViewIsFocused() const;
    ns::Rect restFrame() const;

    ns::Ref<ns::Color> borderColor_;
    ns::Ref<ns::Color> activeBorderColor_;
    double radius_ = 0;
    double borderWidth_ = 0;
    bool hasFloatingPlaceHolder_ = false;
    std::string floatingPlaceHolder_;
    ns::Ref<ca::Layer> containerLayer_;
    ns::Ref<ca::TextLayer> textLayer_;
};
