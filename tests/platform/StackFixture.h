#pragma once
// Shared by the stack and tab view tests: a shown window to put views in and
// a view with a size of its own.

#include "ns/View.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

namespace stack_fixture {

// A view with a size of its own, as a label or a button has.
class Sized : public ns::View {
public:
    explicit Sized(ns::Size size) : View(ns::Rect(0, 0, 1, 1)), size(size) {}
    ns::Size intrinsicContentSize() const override { return size; }
    ns::Size size;
};

class WindowedTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        window = ns::make<ns::Window>(ns::Rect(0, 0, 400, 300), ns::WindowStyleMask::Titled);
        window->orderFront();
    }
    void TearDown() override
    {
        window = nullptr;
        VirtualTimeTest::TearDown();
    }
    // One pass of the loop, so layout and display run.
    void pass()
    {
        loop().async([] {});
        runUntilIdle();
    }

    ns::Ref<ns::Window> window;
};

} // namespace stack_fixture
