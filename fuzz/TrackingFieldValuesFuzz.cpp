// Recommended values of a tracking field as the account sends them (parts
// joined by "^^^", with empty parts, separators at the ends, long values,
// multi-byte characters) through the row that shows them, and random text
// through the value's 50-character limit. The list holds exactly the parts,
// in order, so that joining them gives the text back; a limited value is a
// start of the text, at most 50 characters, never ending inside one.
#include "schedule/klTrackingFieldContent.h"
#include "schedule/klTrackingFieldViewItem.h"

#include "KCommonUI/KXMaxLengthFormatter.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/ComboBox.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

void trackingValuesCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string trackingValuesText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPieces[] = {"^^^", "^^",   "^",  "R&D", "Sales", " ",
                                          "\xf0\x9f\x98\x80", "e\xcc\x81", "\xe4\xb8\xad", "^^^^", ""};
    std::string out;
    if (in.byte() % 9 == 0)
        out.assign(40 + in.pick(40), 'v');
    for (uint32_t count = in.pick(10); count > 0 && !in.empty(); --count) {
        if (in.byte() % 3 != 0) {
            out += kPieces[in.pick(std::size(kPieces))];
        } else {
            for (char c : in.text())
                out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        }
    }
    return out;
}

size_t trackingValuesCharacters(const std::string& text)
{
    const std::u16string units = ns::str::toUtf16(text);
    size_t count = 0;
    for (size_t at = 0; at < units.size(); ++count) {
        const size_t next = ns::text_boundary::nextCharacter(units, at);
        if (next <= at)
            break;
        at = next;
    }
    return count;
}

void trackingValuesRun(fuzzbytes::FuzzBytes& in)
{
    auto row = ns::make<klTrackingFieldViewItem>();
    const std::string values = trackingValuesText(in);
    row->trackingFieldContent()->setTrackingField("Field");
    row->trackingFieldContent()->setTrackingValue(values);
    ns::View* view = row->view();
    trackingValuesCheck(view && row->comboBox());
    std::string joined;
    for (int64_t i = 0; i < row->comboBox()->numberOfItems(); ++i)
        joined += (i ? "^^^" : "") + row->comboBox()->itemObjectValueAtIndex(i).stringValue();
    trackingValuesCheck(joined == values);

    KXMaxLengthFormatter limit(klTrackingFieldViewItem::kMaxValueLength);
    limit.setCountsCharacters(true);
    const std::string typed = trackingValuesText(in);
    const std::string kept = limit.stringByLimiting(typed);
    trackingValuesCheck(typed.compare(0, kept.size(), kept) == 0);
    trackingValuesCheck(trackingValuesCharacters(kept) <= klTrackingFieldViewItem::kMaxValueLength);
    // A cut text keeps all 50 whole characters it may.
    if (kept.size() < typed.size())
        trackingValuesCheck(trackingValuesCharacters(kept) == klTrackingFieldViewItem::kMaxValueLength);
    row->cleanup();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore&) { trackingValuesRun(in); });
    return 0;
}
