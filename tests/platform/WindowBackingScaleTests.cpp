#include "ControlFixture.h"

#include <functional>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;

// Logs each backing change it hears of; the first may drop its sibling.
class BackingScaleLogView : public ns::View {
public:
    BackingScaleLogView(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void viewDidChangeBackingProperties() override
    {
        log_->push_back(name_ + "@" + std::to_string(int(window()->backingScaleFactor())));
        if (onChange)
            onChange();
    }
    std::function<void()> onChange;

private:
    std::string name_;
    Log* log_;
};

class WindowBackingScaleTest : public ControlTest {};

TEST_F(WindowBackingScaleTest, WindowTellsItsViewsTopDownWhenTheBackingScaleChanges)
{
    auto outer = add(ns::make<BackingScaleLogView>("outer", &log), ns::Rect(0, 0, 100, 100));
    auto inner = ns::make<BackingScaleLogView>("inner", &log);
    outer->addSubview(inner);
    auto sibling = add(ns::make<BackingScaleLogView>("sibling", &log), ns::Rect(0, 0, 10, 10));
    auto detached = ns::make<BackingScaleLogView>("detached", &log);
    EXPECT_EQ(window->backingScaleFactor(), 1.0);

    window->setBackingScaleFactorForTesting(1.0);  // no change
    EXPECT_EQ(take(), Log{});

    // A view removed by an earlier one during the round is not told.
    outer->onChange = [&] { sibling->removeFromSuperview(); };
    window->setBackingScaleFactorForTesting(2.0);
    EXPECT_EQ(take(), (Log{"outer@2", "inner@2"}));
    outer->onChange = nullptr;

    // Following the screen again: the window sits on a 1x screen.
    window->setBackingScaleFactorForTesting(0);
    EXPECT_EQ(take(), (Log{"outer@1", "inner@1"}));

    // Moving onto a screen of another scale tells them; within it, not.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "one"},
                           {ns::Rect(1440, 0, 1440, 900), ns::Rect(1440, 0, 1440, 900), 3.0, "two"}});
    window->setFrame(ns::Rect(1500, 100, 400, 300), false);
    window->setFrame(ns::Rect(1510, 100, 400, 300), false);
    EXPECT_EQ(take(), (Log{"outer@3", "inner@3"}));
    EXPECT_EQ(detached->window(), nullptr);
}

} // namespace
