#pragma once
// ns::ImageView: a control that shows an image through its ImageCell
// (scaling, alignment, frame style). An editable image view takes the focus
// and lets the user delete its image (Delete or Forward Delete), which
// sends its action; a plain one passes clicks on.

#include "ns/Control.h"
#include "ns/ImageCell.h"

namespace ns {

class Color;

class ImageView : public Control {
public:
    explicit ImageView(Rect frame = {});
    static Ref<ImageView> imageViewWithImage(Ref<Image> image);

    ImageCell* imageCell() const;

    Ref<Image> image() const;
    void setImage(Ref<Image> image);
    ImageScaling imageScaling() const;
    void setImageScaling(ImageScaling scaling);
    ImageAlignment imageAlignment() const;
    void setImageAlignment(ImageAlignment alignment);
    ImageFrameStyle imageFrameStyle() const;
    void setImageFrameStyle(ImageFrameStyle style);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool animates() const { return animates_; }
    void setAnimates(bool on) { animates_ = on; }
    bool allowsCutCopyPaste() const { return allowsCutCopyPaste_; }
    void setAllowsCutCopyPaste(bool on) { allowsCutCopyPaste_ = on; }
    Ref<Color> contentTintColor() const { return tintColor_; }
    void setContentTintColor(Ref<Color> color);

    // The image's size with the frame; none without an image.
    Size intrinsicContentSize() const override;

    bool acceptsFirstResponder() const override;
    void mouseDown(Event& event) override;
    void mouseUp(Event& event) override;
    void keyDown(Event& event) override;
    void doCommandBySelector(const std::string& selector) override;

    std::string dumpSummary() const override;

private:
    bool editable_ = false;
    bool animates_ = true;
    bool allowsCutCopyPaste_ = true;
    Ref<Color> tintColor_;
};

} // namespace ns
