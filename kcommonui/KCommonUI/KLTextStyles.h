#pragma once
// The framework's text styles for headings of groups of options: their
// colour, which follows the appearance, and their bold font. Defined with
// the other colours in KLUtil.cpp.

#include "ns/Object.h"

namespace ns {
class Color;
class Font;
}

// Secondary texts: the headings of groups of options.
ns::Ref<ns::Color> klSecTextColor();
// The framework's bold system font of that size.
ns::Ref<ns::Font> klBoldSystemFontOfSize(double size);
