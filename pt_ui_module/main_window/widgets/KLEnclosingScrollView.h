#pragma once
// The nearest scroll view above a view, as views find the one they scroll
// in. Free function: the platform's views do not carry it.

namespace ns {
class ScrollView;
class View;
} // namespace ns

// The nearest ancestor of view that is a scroll view; null when there is
// none or view is null.
ns::ScrollView* kl_enclosingScrollView(const ns::View* view);
