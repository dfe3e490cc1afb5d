// The new chat's recipients field driven with random typing, caret moves,
// multi-range selections, deletions, repaints and token insertions whose
// ranges may no longer fit the text. Whatever comes: a search term is the
// text since the last token up to the caret (no token inside it, its range
// inside the text and starting at 0 or right after a token); a token
// insertion either changes nothing (a range past the end) or puts exactly
// one token of that person where the term was; the invitees are the
// distinct well-formed tokens' JIDs in text order.
#include "channels/KLChatsInviteTextView.h"

#include "FuzzBytes.h"

#include "KCommonUI/KLChatInviteCell.h"
#include "ns/AttributedString.h"
#include "ns/String.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Traps rather than asserts, so a broken rule stops the run even where NDEBUG is defined.
void inviteFuzzCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The pieces mix text whose UTF-8 and UTF-16 lengths differ: the emoji takes two UTF-16 units, the
// accented e is two code points, "\xff" is not valid UTF-8, and "\xef\xbf\xbc" is U+FFFC arriving
// as typed text rather than as a token.
const char* const kInviteFuzzPieces[] = {"a", "Ann", " ", "\n", "\xef\xbf\xbc", "\U0001F600", "e\xcc\x81", "\t",
                                         "\xe4\xbd\xa0", "\xff", "bob lee", ""};
// "a@x" is listed twice to make repeated invitees likelier; the empty JID here and the empty name
// below make tokens that must not count as invitees.
const char* const kInviteFuzzJids[] = {"a@x", "b@x", "", "a@x", "c@x", "\xff@x"};
const char* const kInviteFuzzNames[] = {"Amy", "", "Ben", "C\xc3\xa9", "\U0001F600"};

std::string inviteFuzzPiece(fuzzbytes::FuzzBytes& in)
{
    return (in.byte() & 3) ? kInviteFuzzPieces[in.pick(std::size(kInviteFuzzPieces))] : in.text();
}

void inviteFuzzCheckTerm(KLChatsInviteTextView& field)
{
    // Text and selection are copied before the query, so its answer is judged against the state it
    // was asked about.
    const std::u16string text = field.textStorage().utf16();
    const std::vector<ns::Range> selection = field.selectedRanges();
    const std::optional<std::string> term = field.getInviteUserNameWhenSelectionChange();
    if (!term)
        return;
    inviteFuzzCheck(selection.size() >= 1 && selection.front().length == 0 && selection.front().location > 0);
    const ns::Range range = field.inviteRange();
    // The term ends exactly at the caret. With a token at index 0, then "bob" and the caret at 4,
    // the range is {1, 3}: 1 + 3 = 4, and the unit at index 0 is the token's.
    inviteFuzzCheck(range.location + range.length == selection.front().location);
    inviteFuzzCheck(range.location + range.length <= text.size());
    // The test for 0 comes first because location - 1 would index outside the text there.
    inviteFuzzCheck(range.location == 0 || text[range.location - 1] == ns::AttachmentCharacter);
    const std::u16string inside = text.substr(range.location, range.length);
    inviteFuzzCheck(inside.find(ns::AttachmentCharacter) == std::u16string::npos);
    inviteFuzzCheck(*term == ns::str::fromUtf16(inside));
}

void inviteFuzzCheckInvitees(KLChatsInviteTextView& field)
{
    std::vector<std::string> expected;
    std::set<std::string> seen;
    for (size_t index = 0; index < field.length(); ++index) {
        const KLChatInviteCell* cell = field.inviteCellAtIndex(index);
        // The insert comes last, so a token without a name does not use up its JID: a later named
        // token with the same JID still counts. Tokens a@x, b@x, a@x give a@x, b@x.
        if (cell && !cell->jid().empty() && !cell->name().empty() && seen.insert(cell->jid()).second)
            expected.push_back(cell->jid());
    }
    const std::optional<std::vector<std::string>> jids = field.getInvitedUserJIDs();
    // An empty field must answer no list at all, while text without a usable token must answer an
    // empty list.
    if (field.length() == 0) {
        inviteFuzzCheck(!jids);
        return;
    }
    inviteFuzzCheck(jids && *jids == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    auto field = ns::make<KLChatsInviteTextView>(ns::Rect{0, 0, 300, 40});
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const size_t length = field->length();
        switch (in.byte() % 6) {
        case 0:
            // The caret may land one past the end of the text, at length + 1.
            field->setSelectedRange(ns::Range{in.pick(uint32_t(length) + 2), 0});
            field->insertText(inviteFuzzPiece(in));
            break;
        case 1: {
            field->setSelectedRange(ns::Range{in.pick(uint32_t(length) + 2), 0});
            // The returned term is dropped; the call is made for the invite range it leaves in the
            // field when it finds one.
            field->getInviteUserNameWhenSelectionChange();
            if (in.byte() & 1)
                field->setInviteRange(ns::Range{in.pick(uint32_t(length) + 3), in.pick(6)});
            const ns::Range range = field->inviteRange();
            const std::string jid = kInviteFuzzJids[in.pick(std::size(kInviteFuzzJids))];
            const std::string name = kInviteFuzzNames[in.pick(std::size(kInviteFuzzNames))];
            const std::u16string before = field->textStorage().utf16();
            field->addCellWithInfo(ns::Dict{{"jid", jid}, {"name", name}});
            if (range.location + range.length > before.size()) {
                inviteFuzzCheck(field->textStorage().utf16() == before);
            } else {
                // The range goes and one unit, the token, comes in: "Ann" with range {0, 3} leaves
                // 3 - 3 + 1 = 1 unit, with the token at index 0.
                inviteFuzzCheck(field->length() == before.size() - range.length + 1);
                const KLChatInviteCell* cell = field->inviteCellAtIndex(range.location);
                inviteFuzzCheck(cell && cell->jid() == jid && cell->name() == name);
            }
            break;
        }
        case 2: {
            // One to three ranges, which may overlap, be out of order or reach past the end.
            std::vector<ns::Range> ranges(1 + in.pick(3));
            for (ns::Range& range : ranges)
                range = ns::Range{in.pick(uint32_t(length) + 3), in.pick(5)};
            field->setSelectedRanges(ranges);
            break;
        }
        case 3:
            field->deleteBackward();
            break;
        case 4:
            field->removeTemporaryInfoAtState(in.byte() & 1);
            field->updateSelectedRanges({ns::Range{in.pick(uint32_t(length) + 3), in.pick(8)}}, in.byte() & 1,
                                        in.byte() & 1);
            break;
        default:
            inviteFuzzCheckInvitees(*field);
            break;
        }
        inviteFuzzCheckTerm(*field);
    }
    // Repeated here because the last step need not have been one that checks the invitees.
    inviteFuzzCheckInvitees(*field);
    return 0;
}
