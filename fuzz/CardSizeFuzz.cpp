// Formats byte counts from the whole 64-bit range as a card's file cell
// shows them, and gives a file cell any signed size. What holds for every
// count: below 1 KB the exact count in bytes; below 1 MB whole kilobytes,
// truncated (at most 1023); from there one decimal of megabytes (at most
// 1024.0, as single precision rounds) or gigabytes (at least 1.0); and a
// cell of unknown size shows no size line but the download hint on hover.
// The main-window module is loaded through its real entry points, so that
// the hint comes from its string table.
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"

#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/AttributedString.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void sizeCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The number before the unit, read back.
double leadingNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    sizeCheck(end && *end == ' ');
    return value;
}

void checkSize(uint64_t bytes)
{
    const std::string text = KLPTCommonAppFileCell::formattedSizeStringWith(bytes);
    if (bytes < 1024) {
        sizeCheck(text == std::to_string(bytes) + " bytes");
    } else if (bytes < 1048576) {
        sizeCheck(endsWith(text, " KB"));
        const double kb = leadingNumber(text);
        sizeCheck(kb == double(uint64_t(float(bytes) / 1024.0f)) && kb >= 1 && kb <= 1023);
    } else if (bytes < 1073741824) {
        sizeCheck(endsWith(text, " MB") && text.find('.') != std::string::npos);
        const double mb = leadingNumber(text);
        sizeCheck(mb >= 1.0 && mb <= 1024.0);
    } else {
        sizeCheck(endsWith(text, " GB") && text.find('.') != std::string::npos);
        sizeCheck(leadingNumber(text) >= 1.0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore&) {
        ns::RunLoop::main().runFor(0);
        for (size_t at = 0; at + 8 <= size; at += 8) {
            uint64_t bytes = 0;
            std::memcpy(&bytes, data + at, 8);
            checkSize(bytes);
            auto cell = ns::make<KLPTCommonAppFileCell>();
            cell->setSize(int64_t(bytes));
            if (int64_t(bytes) < 0) {
                sizeCheck(cell->sizeString()->length() == 0 && cell->copyString().empty());
                sizeCheck(cell->hoverSizeString()->length() > 0);
            } else {
                sizeCheck(cell->sizeString()->string() == KLPTCommonAppFileCell::formattedSizeStringWith(bytes));
                sizeCheck(cell->hoverSizeString()->string().rfind(cell->sizeString()->string() + " - ", 0) == 0);
            }
        }
    });
    return 0;
}
