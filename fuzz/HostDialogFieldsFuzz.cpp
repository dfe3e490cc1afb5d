// Random typing, pasting and deleting in the host dialogs' fields: the
// claim-host key keeps digits only, ten at most, and the rename field
// keeps at most 64 UTF-16 units, never a broken character; the name sent
// is within the limit and has no spaces or tabs at either end.
#include "FuzzTextEdits.h"

#include "participants/KLClaimHostWindowController.h"
#include "participants/KLRenameWindowController.h"

#include "KCommonUI/KLFormatTextField.h"
#include "KCommonUI/KLFormatterFilter.h"
#include "KCommonUI/KXMaxLengthFormatter.h"
#include "ns/String.h"

#include <cstddef>
#include <cstdint>

namespace {

bool hostDialogDigitsOnly(const std::string& text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    if (in.byte() & 1) {
        auto field = ns::make<KLFormatTextField>();
        field->setFormatString(KLClaimHostWindowController::kKeyFormat, KLClaimHostWindowController::kKeyCharacters);
        fuzzedits::playEdits(in, *field->formatFilter(), [](const std::string& text, ns::Range) {
            fuzzedits::editCheck(text.size() <= 10);
            fuzzedits::editCheck(hostDialogDigitsOnly(text));
        });
        return 0;
    }
    const KXMaxLengthFormatter limit(KLRenameWindowController::kMaxNameLength);
    fuzzedits::playEdits(in, limit, [](const std::string& text, ns::Range) {
        fuzzedits::editCheck(ns::str::utf16Length(text) <= KLRenameWindowController::kMaxNameLength);
        const std::string name = KLRenameWindowController::nameToSend(text);
        fuzzedits::editCheck(ns::str::utf16Length(name) <= KLRenameWindowController::kMaxNameLength);
        fuzzedits::editCheck(name.empty() || (name.front() != ' ' && name.front() != '\t'));
        fuzzedits::editCheck(name.empty() || (name.back() != ' ' && name.back() != '\t'));
        // Valid text stays valid: no character is cut in two.
        if (ns::str::isValidUtf8(text))
            fuzzedits::editCheck(ns::str::isValidUtf8(name));
    });
    return 0;
}
