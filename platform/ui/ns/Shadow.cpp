/*
 * Copies, compares and describes a shadow by its offset, blur and colour, and hands a copy to the
 * current graphics context; without a current context, set() does nothing.
 */
#include "ns/Shadow.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/String.h"

namespace ns {

Shadow::Shadow() : color_(Color::black()->withAlpha(1.0 / 3.0)) {}

Ref<Shadow> Shadow::copy() const
{
    auto s = make<Shadow>();
    s->offset_ = offset_;
    s->blur_ = blur_;
    // Copies the reference, so both shadows share one colour object.
    s->color_ = color_;
    return s;
}

void Shadow::set() const
{
    if (auto* context = GraphicsContext::current())
        context->setShadow(copy());
}

bool Shadow::isEqual(const Object* other) const
{
    auto o = dynamic_cast<const Shadow*>(other);
    if (!o)
        return false;
    // Two missing colours are equal and one missing colour is not; isEqual is reached only when
    // both exist.
    const bool sameColor = (!color_ && !o->color_) || (color_ && o->color_ && color_->isEqual(o->color_.get()));
    return offset_ == o->offset_ && blur_ == o->blur_ && sameColor;
}

std::string Shadow::description() const
{
    return toString(offset_) + " blur " + str::fromDouble(blur_) + " "
        + (color_ ? color_->hexStringWithAlpha() : std::string("none"));
}

} // namespace ns
