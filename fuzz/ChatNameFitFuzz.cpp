// The chat receiver list's name cut over random names, roles and widths:
// the name shown is the name itself or its start on a character boundary
// followed by "...", the role is never touched, and a cut name fits with
// its role unless only one character is left.
#include "FuzzBytes.h"

#include "chat/KXChatUserItemCell.h"

#include "ns/Font.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void fitCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    static const char* const kPieces[] = {"a", "W", " ", "-", "\xd0\x96", "\xe6\xbc\xa2", "\xf0\xa0\x80\x80",
                                          "e\xcc\x81", "\xf0\x9f\x98\x80", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
                                          "Maximiliana "};
    constexpr size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
    static const char* const kRoles[] = {nullptr, "", " (host)", " (co-host)", " (panelist)"};
    std::string name;
    for (uint32_t count = in.pick(24); count > 0; --count)
        name += kPieces[in.pick(kPieceCount)];
    const char* roleText = kRoles[in.pick(5)];
    const std::optional<std::string> role = roleText ? std::optional<std::string>(roleText) : std::nullopt;
    const double available = double(in.pick(400)) - 20;
    ns::Ref<ns::Font> font = ns::Font::systemFont(KXChatUserItemCell::kFontSize);
    const std::string shown = KXChatUserItemCell::fittedName(name, role, *font, available);
    if (shown == name)
        return 0;
    // Cut: only with a role, the start of the name and "..." after it.
    fitCheck(role && !role->empty() && !name.empty());
    fitCheck(ns::str::hasSuffix(shown, "..."));
    const std::string start = shown.substr(0, shown.size() - 3);
    fitCheck(!start.empty() && name.compare(0, start.size(), start) == 0);
    const std::u16string units = ns::str::toUtf16(name);
    const size_t cut = ns::str::utf16Length(start);
    fitCheck(ns::text_boundary::nextCharacter(units, ns::text_boundary::previousCharacter(units, cut)) == cut);
    const bool oneCharacter = ns::text_boundary::previousCharacter(units, cut) == 0;
    fitCheck(oneCharacter || font->widthOfString(shown + *role) <= available + 1e-9);
    return 0;
}
