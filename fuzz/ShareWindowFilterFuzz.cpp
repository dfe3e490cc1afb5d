// Other applications' window records through the selection window's
// filter, by way of the window server's list: owner and window names with
// white space around them, the word processor's and spreadsheet's own
// names, the helper's and capture host's names, layers and opacities at
// the 0.00001 bound. Whatever the records, a window is listed exactly when
// it is on layer 0, visible enough, not owned by the two hidden helpers,
// and not a document-less word processor or spreadsheet window; the
// records keep the window server's order.
#include "share/KXShareSelectWindowController.h"

#include "FuzzBytes.h"

#include "KCommonUI/KLCaptureHelper.h"
#include "KCommonUI/KLCaptureModel.h"

#include "ns/SimulatedWindowListBackend.h"
#include "ns/String.h"
#include "ns/WindowList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string spaced(fuzzbytes::FuzzBytes& in, const std::string& word)
{
    static const char* const kSpace[] = {"", " ", "\t", "  ", "\n"};
    return std::string(kSpace[in.pick(5)]) + word + kSpace[in.pick(5)];
}

std::string ownerName(fuzzbytes::FuzzBytes& in)
{
    static const char* const kOwners[] = {"Microsoft Word", "Microsoft Excel", "glider", "Fennix", "Slides", ""};
    if (in.byte() % 4 == 0)
        return in.text();
    return spaced(in, kOwners[in.pick(6)]);
}

std::string windowName(fuzzbytes::FuzzBytes& in, const std::string& owner)
{
    switch (in.byte() % 4) {
    case 0:
        return spaced(in, ns::str::trimWhitespace(owner));
    case 1:
        return spaced(in, "");
    case 2:
        return spaced(in, "Report.docx");
    default:
        return in.text();
    }
}

double alpha(fuzzbytes::FuzzBytes& in)
{
    static const double kAlphas[] = {0, 0.000005, 0.0000099999, 0.00001, 0.0000100001, 0.5, 1};
    return kAlphas[in.pick(7)];
}

bool expectedListed(const ns::WindowListEntry& entry)
{
    if (entry.layer != 0 || entry.alpha < 0.00001)
        return false;
    const std::string owner = ns::str::trimWhitespace(entry.ownerName);
    if (owner == "glider" || owner == "Fennix")
        return false;
    if (owner != "Microsoft Word" && owner != "Microsoft Excel")
        return true;
    const std::string title = ns::str::trimWhitespace(entry.name);
    return !title.empty() && title != owner;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    auto backend = std::make_shared<ns::SimulatedWindowListBackend>();
    // Without the permission the window server hides the windows' names.
    backend->setScreenCaptureAccess(true);
    std::vector<std::pair<uint32_t, bool>> opened;
    const size_t count = in.pick(12);
    for (size_t i = 0; i < count; ++i) {
        ns::WindowListEntry entry;
        entry.ownerName = ownerName(in);
        entry.name = windowName(in, entry.ownerName);
        entry.ownerPID = 5000;
        entry.layer = in.byte() % 5 == 0 ? int32_t(in.pick(30)) - 5 : 0;
        entry.bounds = ns::Rect(in.pick(2000), in.pick(2000), 1 + in.pick(3000), 1 + in.pick(3000));
        entry.alpha = alpha(in);
        const bool listed = expectedListed(entry);
        opened.emplace_back(backend->openWindow(entry), listed);
    }
    ns::WindowList::setBackend(backend);
    std::vector<uint32_t> listed;
    for (const auto& record :
         KLCaptureHelper::getWindowInfo(kKLWindowListOptionOnScreenOnly | kKLWindowListExcludeDesktopElements)) {
        check(record != nullptr);
        if (KXShareSelectWindowController::isShareableWindowRecord(*record))
            listed.push_back(record->windowID);
    }
    // The window server lists the latest window first.
    std::vector<uint32_t> expected;
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        if (it->second)
            expected.push_back(it->first);
    check(listed == expected);
    ns::WindowList::setBackend(nullptr);
    return 0;
}
