#pragma once
// ns::Cursor: a pointer shape drawn from an image, with the hot spot (the
// point of the image that is the pointer's location) in the image's own
// coordinates, measured from its top-left corner. A view hands one to a
// cursor rect (View::addCursorRect); while the pointer is in that rect the
// application's cursor in force is CursorKind::Image and
// Application::currentImageCursor names this object. Immutable once made.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {

class Image;

class Cursor : public Object {
public:
    Cursor(Ref<Image> image, Point hotSpot);
    ~Cursor() override;

    Image* image() const { return image_.get(); }
    Point hotSpot() const { return hotSpot_; }

private:
    Ref<Image> image_;
    Point hotSpot_;
};

} // namespace ns
