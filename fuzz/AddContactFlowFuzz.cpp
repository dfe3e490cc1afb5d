// The add-contact sheet: random edits with random selections through the
// user-ID formatter's partial check in the partner build, and the whole-ID
// check of any text; then, in the module's running life, the sheet on the
// main window with resolution codes, search answers with hostile JIDs and
// result codes, request results for any JID, clicks and passing time. The
// formatter never accepts more than eleven units or an inserted non-digit;
// the whole-ID check holds exactly for eleven ASCII digits; the sheet is
// always on one of its pages, Add is never enabled while the lock runs, a
// shown error line is never empty, and nothing is added or sent unless the
// user confirmed it.
#include "contacts/KLAddContactViewController.h"
#include "contacts/KLSearchIDFormatter.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTAppSinkNotifications.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLTextField.h"
#include "core/IKeloMessengerUI.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using CoreText = Rnx::CStringT<char>;
using Sheet = KLAddContactViewController;

// Traps instead of using assert, so a broken rule stops the run at this point even in a build that
// defines NDEBUG.
void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Plays one edit as a text field would: an original text, a selection in it and a replacement, all
// drawn from the input. The formatter's answer is judged one way only: a refusal is always
// accepted, while an acceptance must satisfy the length and digit rules.
void checkFormatter(fuzzbytes::FuzzBytes& in)
{
    const std::string original = in.text();
    const std::u16string units = ns::str::toUtf16(original);
    // The modulus is one more than the size, so the caret can also stand after the last unit: with
    // 5 units, a byte of 11 gives 11 % 6 = 5, an append. The length below is bounded by what is
    // left after start, so the selection never runs past the end and both substr calls stay in
    // range.
    const size_t start = units.empty() ? 0 : in.byte() % (units.size() + 1);
    const size_t length = units.size() - start == 0 ? 0 : in.byte() % (units.size() - start + 1);
    // Two draws in three insert none to three copies of a single digit, which gives the formatter
    // edits it can accept; the rest insert arbitrary text.
    const std::string inserted = in.byte() % 3 ? std::string(in.byte() % 4, char('0' + in.byte() % 10)) : in.text();
    const std::u16string insertedUnits = ns::str::toUtf16(inserted);
    // For "13800" with start 1, length 2 and "77" inserted, this gives "1" + "77" + "00" =
    // "17700", and the caret lands at 1 + 2 = 3. Offsets count UTF-16 units, not bytes.
    const std::u16string proposed = units.substr(0, start) + insertedUnits + units.substr(start + length);
    std::string partial = ns::str::fromUtf16(proposed);
    ns::Range caret{start + insertedUnits.size(), 0};
    KLSearchIDFormatter formatter;
    const bool accepted = formatter.isPartialStringValid(partial, caret, original, {start, length}, nullptr);
    if (!accepted)
        return;
    // Measured on the text built here, so it holds whatever the call does to partial. Only the
    // inserted units must be digits, since the random original may keep other characters outside
    // the selection.
    check(proposed.size() <= KLSearchIDFormatter::kMaxLength);
    for (char16_t unit : insertedUnits)
        check(unit >= u'0' && unit <= u'9');

    const std::string whole = in.text();
    bool elevenDigits = whole.size() == 11;
    for (char c : whole)
        elevenDigits = elevenDigits && c >= '0' && c <= '9';
    // An equality, so both wrong acceptance and wrong refusal trap: "13800138000" must pass, and
    // the same text one digit shorter must not. The size counts UTF-8 bytes, so digits outside
    // ASCII fail the range test.
    check(Sheet::isValidPhoneNum(whole) == elevenDigits);
}

std::string jidOf(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPool[] = {"sam@x", "ann@x", "", "me@x"};
    // A spent input reads as zeros: it takes the first pooled id, not a
    // huge one that an input ending early would pay for at every id left.
    if (in.empty())
        return kPool[0];
    // One draw in five is a run of at least 2048 equal letters, one is raw text, and three come
    // from the pool, which includes the empty id.
    switch (in.byte() % 5) {
    case 0:
        return std::string(2048 + in.byte(), char('a' + in.byte() % 26));
    case 1:
        return in.text();
    default:
        return kPool[in.byte() % 4];
    }
}

// Half of the draws give 0, a quarter 406 and a quarter any 32-bit value. A spent input reads as
// zeros and so gives 406.
uint32_t codeOf(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 4) {
    case 0:
        return 406;
    case 1: {
        uint32_t value = 0;
        // The first byte drawn ends up highest: 0, 0, 1, 150 makes 1 * 256 + 150 = 406.
        for (int i = 0; i < 4; ++i)
            value = value << 8 | in.byte();
        return value;
    }
    default:
        return 0;
    }
}

// Adds up the recorder's counts for three messenger calls. The caller compares the total with one
// taken earlier, so only the growth matters.
size_t sentCount(simcore::SimCore& core)
{
    const char* messenger = simcore::SimMessenger::kInterface;
    return core.recorder().count(messenger, 0, 39) + core.recorder().count(messenger, 0, 40) +
           core.recorder().count(messenger, 0, 41);
}

// Carries out one random step against the open sheet. Only the confirm step raises confirmations,
// which the caller uses as the upper limit for recorded sends.
void event(simcore::SimCore& core, ns_kelo_messager::IKeloMessengerUI& sink, Sheet& sheet,
           fuzzbytes::FuzzBytes& in, size_t& confirmations)
{
    switch (in.byte() % 9) {
    case 0:
        sheet.addContactTextField()->setStringValue(in.byte() % 2 ? "13800138000" : in.text());
        sheet.checkStatusWhenInputChange();
        if (sheet.addContactAddButton()->isEnabled())
            sheet.addContactAddButton()->performClick();
        break;
    case 1: {
        core.setAnswer("ICVPTAppAPI", 6, 47, ns::Value(in.byte() % 2 ? std::string("sam@example.com") : in.text()));
        ns::Value param = in.byte() % 4 ? ns::Value(int64_t{in.byte() % 4}) : ns::Value(in.text());
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PT_AddContact, nullptr,
                                                                     {{"param", std::move(param)}});
        break;
    }
    case 2: {
        std::vector<std::string> found;
        for (size_t i = in.byte() % 3; i > 0; --i) {
            const std::string jid = jidOf(in);
            // Only ids the simulated core knows go into the result, though the same one may appear
            // twice. The result is set before the sink is called, so the answer and the contacts
            // belong together.
            if (!jid.empty() && core.messenger().findContact(jid))
                found.push_back(jid);
        }
        core.messenger().setSearchResult(found);
        // Half of the answers name the search the sheet is waiting for; the others carry arbitrary
        // text, like an answer to some other search.
        if (in.byte() % 2)
            sink.OnSearchBuddyByKey(CoreText(in.byte() % 2 ? sheet.currentSearchEmail() : in.text()), codeOf(in));
        else
            sink.OnSearchBuddy(CoreText(in.byte() % 2 ? sheet.currentSearchEmail() : in.text()), codeOf(in));
        break;
    }
    case 3:
        if (in.byte() % 2)
            sink.OnAddBuddyRequestSent(CoreText(in.byte() % 2 ? sheet.addContactId() : jidOf(in)));
        else
            sink.OnAddBuddyRestricted(CoreText(in.byte() % 2 ? sheet.addContactId() : jidOf(in)), in.byte() % 2);
        break;
    case 4:
        // Read before the click, which may change the page or the pending action. The click
        // happens either way, so a send from any other state goes uncounted here and trips the
        // caller's limit.
        if (sheet.selectedPage() == Sheet::kConfirmPage && sheet.pendingAction() != Sheet::PendingAction::None)
            ++confirmations;
        sheet.confirmButtonClick(nullptr);
        break;
    case 5:
        sheet.cancelLoadingButtonClick(nullptr);
        break;
    case 6:
        // The caller keeps the sheet pointer it fetched once, so the controller has to outlive
        // this dismissal.
        sheet.dismiss();
        KLUserManager::showAddContactPannelWithEmail(in.byte() % 2 ? std::string() : in.text());
        break;
    case 7:
        sheet.cancelConfirmButtonClick(nullptr);
        break;
    default:
        modulefuzz::waitPast(in.byte() % 2 ? 61 : 5);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // The edition is static state that outlasts this call, so it is set back before the early
    // return below; the module's life then always starts as KeloApp.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::Brontel);
    for (int edits = in.byte() % 4; edits > 0 && !in.empty(); --edits)
        checkFormatter(in);
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
    if (in.empty())
        return 0;
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) {
        std::string error;
        // These ids match two entries of the pool in jidOf, so random search results can name
        // contacts that exist.
        core.fireEvent("im-set", {"buddy", "sam@x", "name=Sam", "email=sam@example.com", "contact=0"}, error);
        core.fireEvent("im-set", {"buddy", "ann@x", "name=Ann", "email=ann@example.com"}, error);
        KLUserManager::showAddContactPannelWithEmail(std::string());
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        KLUserManager* users = ui ? ui->userManager() : nullptr;
        Sheet* sheet = users ? users->existingAddContactViewController() : nullptr;
        if (!sheet)
            return;
        const size_t sentBefore = sentCount(core);
        size_t confirmations = 0;
        ns_kelo_messager::IKeloMessengerUI* sink = core.messenger().uiSink();
        // The sink is fetched again after every round, because an event may leave the messenger
        // with another one or none; none ends the loop.
        for (int round = 0; sink && round < 16 && !in.empty(); ++round) {
            event(core, *sink, *sheet, in, confirmations);
            modulefuzz::passTime(0);
            const std::string page = sheet->selectedPage();
            check(page == Sheet::kAddContactPage || page == Sheet::kLoadingPage || page == Sheet::kContactExistPage ||
                  page == Sheet::kSendInvitePage || page == Sheet::kRestrictPage || page == Sheet::kConfirmPage);
            const auto lock = sheet->lockAddContactDate();
            if (lock && ns::Date::now().timeIntervalSinceDate(*lock) < Sheet::kLockSeconds)
                check(!sheet->addContactAddButton()->isEnabled());
            if (!sheet->addContactErrorTip()->isHidden())
                check(!sheet->addContactErrorTip()->stringValue().empty());
            // A limit, not an equality, since a confirmation may send nothing: after two
            // confirmations, zero to two sends pass and a third traps. The subtraction is
            // unsigned, so a total below the starting one would wrap and trap too.
            check(sentCount(core) - sentBefore <= confirmations);
            sink = core.messenger().uiSink();
        }
        sheet->dismiss();
    });
    return 0;
}
