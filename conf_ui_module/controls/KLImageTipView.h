#pragma once
// KLImageTipView: the content of a tip bubble: an optional icon at the top
// left and white text beside it, in a box 310 points wide whose height
// follows the text (flipped: y grows downwards). Callers may change
// `imageShown` and `layoutEdge` after creation and call updateUI again.
// Owns its icon and text views until cleanUp. Owned by whoever shows the
// tip; main thread only.

#include "ns/Geometry.h"
#include "ns/Value.h"
#include "ns/View.h"

#include <string>

namespace ns {
class AttributedString;
class Image;
class ImageView;
class TextView;
} // namespace ns

class KLImageTipView : public ns::View {
public:
    explicit KLImageTipView(ns::Rect frame = {});

    // --- Lifecycle -----------------------------------------------------------
    // The base set-up: no icon shown.
    void init();
    // The text (empty for null) with the tip attributes, then
    // initWithAttributeString.
    void initWithString(const char* text, ns::Ref<ns::Image> image);
    // A 310 x 200 box holding the plain text and the image; builds and lays
    // out the subviews.
    void initWithAttributeString(const ns::Ref<ns::AttributedString>& text, ns::Ref<ns::Image> image);
    void initSubview();
    // Shows the icon when asked to and valid, puts the text in with the tip
    // attributes, and lays out.
    void updateUI();
    void relayoutUI();
    // Releases the image, the text and both subviews.
    void cleanUp();

    // The system font of 13 points in white.
    static ns::Dict getAttributPropertys();

    // --- Properties ------------------------------------------------------------
    bool isFlipped() const override { return true; }
    const ns::Ref<ns::Image>& tipImage() const { return tipImage_; }
    void setTipImage(ns::Ref<ns::Image> image) { tipImage_ = std::move(image); }
    const std::string& tipString() const { return tipString_; }
    void setTipString(std::string text) { tipString_ = std::move(text); }
    ns::ImageView* imageView() const { return imageView_.get(); }
    ns::TextView* tipTextView() const { return tipTextView_.get(); }
    // Margins around the content; an inset of 0 or less takes its default
    // (top 12, left 8, bottom 12, right 8).
    const ns::EdgeInsets& layoutEdge() const { return layoutEdge_; }
    void setLayoutEdge(ns::EdgeInsets edge) { layoutEdge_ = edge; }
    bool isImageShown() const { return imageShown_; }
    void setImageShown(bool shown) { imageShown_ = shown; }

private:
    ns::Ref<ns::Image> tipImage_;
    std::string tipString_;
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::TextView> tipTextView_;
    ns::EdgeInsets layoutEdge_;
    bool imageShown_ = false;
};
