// Orders random member names by a random group name as the group's tool
// tip does: the order is a permutation of the sorted names (nothing lost
// or doubled), whatever the group name lists, repeats or leaves out.
#include "im_bridge/KLSessionGroupAdapter.h"

#include "FuzzBytes.h"

#include "ns/String.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    std::vector<std::string> names(in.pick(12));
    for (std::string& name : names)
        name = in.text();
    const std::string groupName = in.text() + "," + in.text() + (in.byte() & 1 ? "&" : "") + in.text();
    const std::vector<std::string> ordered = KLSessionGroupAdapter::toolTipOrder(names, groupName);
    std::vector<std::string> a = names, b = ordered;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        __builtin_trap();
    return 0;
}
