// The remote-control input view's keyboard check against input-source
// identifiers and layout lists of any bytes: a view answers NO (raw keys)
// exactly when the identifier holds one of the list's non-empty entries,
// YES for no identifier or an empty list; and as the machine's selection
// changes among the identifiers, the view follows it.
#include "share/KXConfSharingContent.h"

#include "FuzzBytes.h"
#include "LibFuzzerOptions.h"

#include "ns/TextInputContext.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The rule, stated once more independently of the view.
bool keyboardFuzzComposes(const std::string& source, const std::vector<std::string>& layouts)
{
    if (source.empty() || layouts.empty())
        return true;
    for (const std::string& layout : layouts) {
        if (!layout.empty() && source.find(layout) != std::string::npos)
            return false;
    }
    return true;
}

std::string keyboardFuzzIdentifier(fuzzbytes::FuzzBytes& in)
{
    static const char* const kKnown[] = {"com.apple.keylayout.US", "com.apple.keylayout.French",
                                         "com.apple.keylayout.German", "com.apple.keylayout.Spanish-ISO",
                                         "com.apple.keylayout.Russian", "com.apple.inputmethod.SCIM.ITABC",
                                         "keylayout.U", "French"};
    if (in.byte() % 2 == 0)
        return kKnown[in.pick(8)];
    return in.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    auto view = ns::make<KXConfSharingContent>(ns::Rect(0, 0, 100, 100));
    view->init();
    std::vector<std::string> layouts = KXConfSharingContent::defaultKeyLayouts();
    if (in.byte() % 2 == 1) {
        layouts.clear();
        for (uint32_t i = 0, count = in.pick(5); i < count; ++i)
            layouts.push_back(in.text());
    }
    view->setKeyLayout(layouts);
    std::vector<std::string> sources;
    for (uint32_t i = 0, count = 1 + in.pick(6); i < count; ++i)
        sources.push_back(keyboardFuzzIdentifier(in));
    for (const std::string& source : sources) {
        // The machine only selects among its enabled sources.
        if (!ns::TextInputContext::setEnabledMachineInputSources({source}))
            continue;
        check(ns::TextInputContext::selectedMachineInputSource() == source);
        check(view->checkKeyboradLayout() == keyboardFuzzComposes(source, layouts));
        view->keyboardInputSourceChanged();
        check(view->useTextInput() == keyboardFuzzComposes(source, layouts));
    }
    ns::TextInputContext::resetForTesting();
    return 0;
}
