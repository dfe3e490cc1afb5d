#pragma once
// A shadow: offset, blur radius and colour (black at one third opacity by
// default, as the platform's). set() puts a copy into the current graphics
// context's state, so later changes to this object do not alter a shadow
// already in force; it stays in force until the state is restored.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>

namespace ns {

class Color;

class Shadow : public Object {
public:
    Shadow();

    Size shadowOffset() const { return offset_; }
    void setShadowOffset(Size offset) { offset_ = offset; }
    double shadowBlurRadius() const { return blur_; }
    // Negative radii become 0.
    void setShadowBlurRadius(double radius) { blur_ = radius > 0 ? radius : 0; }
    // Null means the shadow draws nothing.
    const Ref<Color>& shadowColor() const { return color_; }
    void setShadowColor(Ref<Color> color) { color_ = std::move(color); }

    Ref<Shadow> copy() const;
    void set() const;

    bool isEqual(const Object* other) const override;
    // "{dx, dy} blur <r> <hex colour>"
    std::string description() const override;

private:
    Size offset_;
    double blur_ = 0;
    Ref<Color> color_;
};

} // namespace ns
