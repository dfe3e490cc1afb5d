// A window's memory goes when its last owner lets go of it: the
// application keeps no hold on a window that was shown, made key and
// destroyed. Plug-in modules rely on this: a window a module made must not
// outlive the module's code.
#include "ns/Application.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

size_t g_windowReleaseLiveBlocks = 0;

template <class T>
struct WindowReleaseCountingAllocator {
    using value_type = T;
    WindowReleaseCountingAllocator() = default;
    template <class U>
    WindowReleaseCountingAllocator(const WindowReleaseCountingAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        ++g_windowReleaseLiveBlocks;
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n)
    {
        --g_windowReleaseLiveBlocks;
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const WindowReleaseCountingAllocator<U>&) const
    {
        return true;
    }
};

TEST(WindowReleaseTest, TheApplicationLetsGoOfADestroyedWindow)
{
    ns::Application::resetForTesting();
    {
        auto window = std::allocate_shared<ns::Window>(WindowReleaseCountingAllocator<ns::Window>(),
                                                       ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
        window->makeMainWindow();
        ASSERT_EQ(ns::Application::shared().keyWindow(), window.get());
        window->orderOut();
        EXPECT_EQ(g_windowReleaseLiveBlocks, 1u);
    }
    EXPECT_EQ(g_windowReleaseLiveBlocks, 0u);
    EXPECT_EQ(ns::Application::shared().keyWindow(), nullptr);
    EXPECT_TRUE(ns::Application::shared().windows().empty());
    ns::Application::resetForTesting();
}

} // namespace
