// Feeds arbitrary text to the visual format parser (formats may come from
// resources and settings). A format either gives constraints whose numbers
// are all finite and whose priorities are the platform's, which a layout
// pass then solves to a finite size, or it gives none and an error that
// names a position inside the format. Never a crash.
#include "ns/LayoutConstraint.h"
#include "ns/Log.h"
#include "ns/View.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        ns::Log::setSink([](const ns::LogLine&) {});
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    namespace LF = ns::LayoutFormat;
    // The first byte picks the options: mostly meaningful ones, some not.
    static constexpr ns::LayoutFormatOptions optionChoices[] = {
        0, LF::AlignAllTop, LF::AlignAllCenterY | LF::AlignAllBottom, LF::AlignAllLeading, LF::AlignAllCenterX,
        LF::AlignAllLastBaseline, LF::DirectionLeftToRight, LF::DirectionRightToLeft | LF::AlignAllTop,
        LF::DirectionMask, 1ul << 7, 1ul << 20};
    const ns::LayoutFormatOptions options = optionChoices[data[0] % std::size(optionChoices)];
    const std::string_view format(reinterpret_cast<const char*>(data) + 1, size - 1);

    auto root = ns::make<ns::View>(ns::Rect(0, 0, 300, 200));
    ns::Dict views;
    for (const char* name : {"a", "b", "c", "longer_name_2"}) {
        auto v = ns::make<ns::View>();
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(v);
        views[name] = ns::Value(v);
    }
    views["loose"] = ns::Value(ns::make<ns::View>());
    views["text"] = ns::Value("not a view");
    const ns::Dict metrics{{"m", ns::Value(8)},        {"big", ns::Value(1e300)}, {"neg", ns::Value(-5)},
                           {"word", ns::Value("x")},   {"p", ns::Value(750)},    {"inf", ns::Value(HUGE_VAL)}};

    std::string error;
    auto made = ns::LayoutConstraint::constraintsWithVisualFormat(format, options, metrics, views, &error);
    if (!error.empty()) {
        if (!made.empty())
            std::abort();
        const auto at = error.find("(at position ");
        if (at == std::string::npos)
            std::abort();
        const size_t position = std::strtoul(error.c_str() + at + 13, nullptr, 10);
        if (position > format.size())
            std::abort();
        return 0;
    }
    for (const auto& c : made) {
        if (!c || !std::isfinite(c->constant()) || !std::isfinite(c->multiplier()) || c->priority() < 1 ||
            c->priority() > ns::LayoutPriorityRequired || c->isActive())
            std::abort();
    }
    ns::LayoutConstraint::activateConstraints(made);
    const ns::Size fitting = root->fittingSize();
    if (!std::isfinite(fitting.width) || !std::isfinite(fitting.height))
        std::abort();
    return 0;
}
