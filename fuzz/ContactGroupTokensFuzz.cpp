// Builds the contact-group sheets' token field from random runs of typed
// text and tokens (a token's "jid" one of a few, or missing), puts the
// caret anywhere and reads it as the sheets do: the query range lies in
// the text and holds no token, and the invitees are the tokens' JIDs in
// text order, each once, none empty.
#include "contacts/KLContactGroupSheetSupport.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "FuzzBytes.h"

#include "ns/AttributedString.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void contactGroupTokensCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    ns::Ref<KLSearchTextView> field = KLSearchTextView::create(ns::Rect(0, 0, 400, 40));
    ns::TextStorage& storage = field->textStorage();
    std::vector<std::string> expected;
    bool anyToken = false;
    const uint32_t runs = in.pick(16);
    for (uint32_t run = 0; run < runs && !in.empty(); ++run) {
        if (in.byte() & 1) {
            storage.replaceCharacters(ns::Range{storage.length(), 0}, std::string_view(in.text()));
            continue;
        }
        const uint32_t who = in.pick(5);
        anyToken = true;
        auto cell = ns::make<KLTokenTextAttachmentCell>();
        cell->setName("Person " + std::to_string(who));
        if (who > 0) {
            const std::string jid = "p" + std::to_string(who) + "@x";
            cell->setUserInfo(ns::Dict{{"jid", ns::Value(jid)}});
            if (std::find(expected.begin(), expected.end(), jid) == expected.end())
                expected.push_back(jid);
        }
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(cell);
        storage.replaceCharacters(ns::Range{storage.length(), 0}, *ns::AttributedString::withAttachment(attachment));
    }
    const size_t caret = storage.length() == 0 ? 0 : in.pick(uint32_t(storage.length() + 1));
    field->setSelectedRange(ns::Range{std::min(caret, field->length()), 0});

    const ns::Range query = field->inputNearFieldSelectionStringRange();
    contactGroupTokensCheck(query.location <= field->length() && query.length <= field->length() - query.location);
    for (size_t index = query.location; index < query.location + query.length; ++index)
        contactGroupTokensCheck(kl_group_sheet::tokenCellAt(*field, index) == nullptr);
    contactGroupTokensCheck(kl_group_sheet::invitedUserIds(*field) == expected);
    contactGroupTokensCheck(kl_group_sheet::hasInvitedUsers(*field) == anyToken);
    field->cleanUp();
    return 0;
}
