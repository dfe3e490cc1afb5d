/*
 * Holds the colours and measures of a grid item's state, and builds three shared styles, each on
 * its first request and kept from then on.
 */
#include "main_window/widgets/KLGridViewItemProperty.h"

#include "ns/Color.h"

KLGridViewItemProperty::KLGridViewItemProperty()
    : backgroundColor_(ns::Color::deviceRGB(232 / 255.0, 232 / 255.0, 239 / 255.0, 1)),
      selectedRingColor_(ns::Color::clear())
{
}

KLGridViewItemProperty::~KLGridViewItemProperty()
{
    cleanUp();
}

KLGridViewItemProperty* KLGridViewItemProperty::defaultProperty()
{
    static const ns::Ref<KLGridViewItemProperty> shared = ns::make<KLGridViewItemProperty>();
    return shared.get();
}

KLGridViewItemProperty* KLGridViewItemProperty::hoveredProperty()
{
    // Has the same values as the default style but is a separate object, so the two can be told
    // apart by pointer.
    static const ns::Ref<KLGridViewItemProperty> shared = ns::make<KLGridViewItemProperty>();
    return shared.get();
}

KLGridViewItemProperty* KLGridViewItemProperty::selectedProperty()
{
    // The lambda finishes the style before the static is set, so callers get it complete.
    static const ns::Ref<KLGridViewItemProperty> shared = [] {
        auto property = ns::make<KLGridViewItemProperty>();
        property->setBackgroundColor(ns::Color::clear());
        property->setSelectedRingColor(ns::Color::deviceRGB(0.346, 0.531, 1.0, 1));
        property->setItemBorderRadius(3);
        property->setSelectedRingLineWidth(2);
        return property;
    }();
    return shared.get();
}

void KLGridViewItemProperty::cleanUp()
{
    // The getters return null from here on, so a shared style must not be cleaned up while items
    // still use it.
    backgroundColor_.reset();
    selectedRingColor_.reset();
}
