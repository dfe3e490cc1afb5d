#pragma once
// Plays a fuzz input as a run of edits on a formatted text field: each
// edit replaces a range of the current text (a typed character, a paste of
// up to 32 bytes, a deletion) and asks the formatter about the result as
// the field editor does, with the text and selection before the edit.
// After each edit the caller's check sees the text and selection that the
// formatter left.

#include "FuzzBytes.h"

#include "ns/Formatter.h"
#include "ns/String.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace fuzzedits {

inline void editCheck(bool ok)
{
    if (!ok)
        std::abort();
}

inline void playEdits(fuzzbytes::FuzzBytes& in, const ns::Formatter& formatter,
                      const std::function<void(const std::string&, ns::Range)>& check)
{
    std::string text;
    ns::Range selection;
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const std::u16string units = ns::str::toUtf16(text);
        const size_t length = units.size();
        const size_t start = in.pick(uint32_t(length + 1));
        const size_t cut = in.pick(uint32_t(length - start + 1));
        std::string inserted;
        switch (in.pick(3)) {
        case 0:
            inserted = std::string(1, char(in.byte()));
            break;
        case 1:
            inserted = in.text();
            break;
        default:
            break;
        }
        const ns::Range before{start, cut};
        std::u16string proposedUnits = units.substr(0, start) + ns::str::toUtf16(inserted) + units.substr(start + cut);
        std::string proposed = ns::str::fromUtf16(proposedUnits);
        ns::Range proposedSelection{start + ns::str::utf16Length(inserted), 0};
        const std::string asTyped = proposed;
        // A refused edit the formatter did not rewrite leaves the field as
        // it was, as the field editor does.
        if (!formatter.isPartialStringValid(proposed, proposedSelection, text, before, nullptr) &&
            proposed == asTyped) {
            proposed = text;
            proposedSelection = before;
        }
        const size_t newLength = ns::str::utf16Length(proposed);
        editCheck(proposedSelection.location <= newLength);
        editCheck(proposedSelection.length <= newLength - proposedSelection.location);
        check(proposed, proposedSelection);
        text = proposed;
        selection = proposedSelection;
    }
    (void)selection;
}

} // namespace fuzzedits
