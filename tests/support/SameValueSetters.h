#pragma once
// Checks a table of a view's setters: the value the view shows set again
// leaves it clean and drawn as it was; another value marks it for display,
// and the first value set back draws as before.

#include "ns/GraphicsContext.h"
#include "ns/View.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

template <class V>
struct SameValueSetter {
    const char* name;
    // Sets the value the view shows (other false) or another one.
    std::function<void(V&, bool other)> set;
};

// What a view draws on its own, as dump lines.
inline std::string ownDrawingOf(ns::View& view)
{
    auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
    ns::GraphicsContext::Scope scope(context);
    view.display();
    return context->dump();
}

// makeView gives a fresh view in a window for each setter.
template <class V>
void expectSameValueAsksForNoRedraw(const std::vector<SameValueSetter<V>>& setters,
                                    const std::function<ns::Ref<V>()>& makeView)
{
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.name);
        ns::Ref<V> view = makeView();
        setter.set(*view, false);
        const std::string drawn = ownDrawingOf(*view);
        ASSERT_FALSE(view->needsDisplay());
        setter.set(*view, false);
        EXPECT_FALSE(view->needsDisplay());
        EXPECT_EQ(ownDrawingOf(*view), drawn);
        setter.set(*view, true);
        EXPECT_TRUE(view->needsDisplay());
        setter.set(*view, false);
        EXPECT_EQ(ownDrawingOf(*view), drawn);
        view->removeFromSuperview();
    }
}

} // namespace testsupport
