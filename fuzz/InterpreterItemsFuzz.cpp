// Interpreter lists as a stored meeting brings them from the core (odd
// e-mails: empty, invalid, repeated in another letter case, long; any
// language numbers, out of range included) through the schedule form's
// interpreter list and its check. Languages outside 0 to 8 show as none;
// the check passes exactly when every row is blank or holds a valid e-mail
// no other row repeats (in any case) with both languages; every row shows
// an error from 0 to 4, 0 exactly on the rows that passed; the interpreters
// handed out are the rows with an e-mail, in order; the list is as high as
// its rows.
#include "schedule/KLScheduleInterpretationView.h"
#include "schedule/KLScheduleInterpreterItem.h"
#include "schedule/KLScheduleInterpreterItemView.h"

#include "KCommonUI/KLUtil.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

void interpreterItemsCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string interpreterItemsEmail(fuzzbytes::FuzzBytes& in)
{
    static const char* const kEmails[] = {"",          "a@x.com",  "A@X.COM", "a@x",   "@x.com", "a@@x.com",
                                          " a@x.com",  "b@y.org",  "B@y.org", "name",  "a@x.com ", "\xc3\xa9@x.com"};
    if (in.byte() % 4 != 0)
        return kEmails[in.pick(std::size(kEmails))];
    std::string out;
    for (char c : in.text())
        out += static_cast<unsigned char>(c) < 0x80 && c != 0 ? c : '@';
    if (in.byte() % 8 == 0)
        out.append(250 + in.pick(20), 'm');
    return out;
}

int32_t interpreterItemsLanguage(fuzzbytes::FuzzBytes& in)
{
    static const int32_t kLanguages[] = {-1, 0, 4, 8, 9, -2, 100, INT32_MIN, INT32_MAX};
    return in.byte() % 2 ? kLanguages[in.pick(std::size(kLanguages))] : int32_t(in.byte()) - 16;
}

int32_t interpreterItemsShown(int32_t language)
{
    return language >= 0 && language <= 8 ? language : -1;
}

void interpreterItemsRun(fuzzbytes::FuzzBytes& in)
{
    std::vector<ns::Ref<KLScheduleInterpreterItem>> items;
    for (uint32_t count = in.pick(6); count > 0 && !in.empty(); --count) {
        auto item = ns::make<KLScheduleInterpreterItem>();
        const std::string email = interpreterItemsEmail(in);
        const int32_t first = interpreterItemsLanguage(in);
        item->initWithEmail(email, first, interpreterItemsLanguage(in));
        items.push_back(item);
    }
    auto list = ns::make<KLScheduleInterpretationView>(ns::Rect(0, 0, 528, 0));
    list->setInterpreterItemsWithArray(items);
    const bool legal = list->isLegal();

    bool expected = true;
    std::vector<std::string> withEmail;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& email = items[i]->email();
        const int32_t first = interpreterItemsShown(items[i]->firstLanguage());
        const int32_t second = interpreterItemsShown(items[i]->secondLanguage());
        bool repeated = false;
        for (size_t j = 0; j < items.size(); ++j)
            repeated = repeated || (j != i && KLScheduleInterpretationView::isSameEmail(items[j]->email(), email));
        const bool valid = !email.empty() && KLUtil::isValidEmail(email);
        const bool passes = email.empty() ? second < 0 : valid && !repeated && first >= 0 && second >= 0;
        expected = expected && passes;
        const std::vector<KLScheduleInterpreterItemView*> rows = list->itemViews();
        interpreterItemsCheck(rows.size() == items.size());
        interpreterItemsCheck(rows[i]->alertType() >= 0 && rows[i]->alertType() <= 4);
        interpreterItemsCheck((rows[i]->alertType() == 0) == passes);
        interpreterItemsCheck(rows[i]->contentItem()->firstLanguage() == first);
        interpreterItemsCheck(rows[i]->contentItem()->secondLanguage() == second);
        if (!email.empty())
            withEmail.push_back(email);
    }
    interpreterItemsCheck(legal == expected);
    const std::vector<ns::Ref<KLScheduleInterpreterItem>> handed = list->interpreters();
    interpreterItemsCheck(handed.size() == withEmail.size());
    for (size_t i = 0; i < handed.size(); ++i)
        interpreterItemsCheck(handed[i]->email() == withEmail[i]);
    double height = 0;
    for (KLScheduleInterpreterItemView* row : list->itemViews())
        height += row->frame().size.height;
    interpreterItemsCheck(list->frame().size.height == height);
    list->cleanUp();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore&) { interpreterItemsRun(in); });
    return 0;
}
