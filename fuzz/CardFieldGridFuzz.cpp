// Lays random field lists of a card's fields element out as the two-column
// grid: short and long fields, empty keys and values, formatted values of
// several paragraphs, my own name. What holds for any list: the cells come
// sorted by their number (row * 10 + column), in columns 0 and 1, and no two
// cells of one column cover the same row; the laid-out text is the cells'
// texts in that order, each paragraph in the table block of its cell; and
// the short-field flag, once set, stays set. The main-window module is
// loaded through its real entry points and signed in, so that my name is
// known.
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/AttributedString.h"
#include "ns/RunLoop.h"
#include "ns/TextTable.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace {

namespace gridKeys = KLCommonAppKeys;

void gridCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string gridPiece(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPieces[] = {"", "a", "b c", "\u2028", "\xF0\x9F\x98\x80", "long value text"};
    return kPieces[in.pick(sizeof kPieces / sizeof kPieces[0])];
}

ns::Ref<KLCommonAppFieldItem> gridField(fuzzbytes::FuzzBytes& in, const std::string& me)
{
    auto field = ns::make<KLCommonAppFieldItem>();
    field->type = KLCommonAppItemType::kField;
    field->key = gridPiece(in);
    field->text = in.pick(6) == 0 ? me : gridPiece(in);
    field->isShort = in.pick(2);
    field->isName = in.pick(3) == 0;
    field->isEditalbe = in.pick(4) == 0;
    if (in.pick(2)) {
        field->markedTextArray.emplace();
        for (uint32_t n = in.pick(6); n > 0; --n) {
            auto run = ns::make<KLAppMarkdownText>();
            run->text = gridPiece(in);
            run->quotes = in.pick(3);
            field->markedTextArray->push_back(run);
        }
    }
    return field;
}

void layGrid(fuzzbytes::FuzzBytes& in, KLCommonAppData& model)
{
    auto item = ns::make<KLCommonAppFieldItems>();
    item->type = KLCommonAppItemType::kFields;
    const std::string me = KLNewCommonAPI::myName();
    for (uint32_t n = in.pick(12); n > 0 && !in.empty(); --n)
        item->fieldItems.push_back(gridField(in, me));

    const ns::Array cells = model.sortedFieldArrayForFieldsItem(item.get(), true);
    int64_t previous = -1;
    std::map<int64_t, std::set<int64_t>> rowsTaken;  // by column
    std::u16string expected;
    for (const ns::Value& value : cells) {
        const ns::Dict& cell = value.dictValue();
        const int64_t number = cell.at(gridKeys::kNumber).toInt64();
        gridCheck(number > previous);
        previous = number;
        const int64_t column = number % 10;
        gridCheck(column == 0 || column == 1);
        const auto span = cell.find(gridKeys::kSpanRow);
        const int64_t rows = span == cell.end() ? 1 : span->second.toInt64();
        gridCheck(rows >= 1);
        for (int64_t row = number / 10; row < number / 10 + rows; ++row)
            gridCheck(rowsTaken[column].insert(row).second);
        auto text = cell.at(gridKeys::kAttString).objectAs<ns::AttributedString>();
        gridCheck(text && text->length() > 0 && text->utf16().back() == u'\u2029');
        expected += text->utf16();
    }

    const bool hadShortField = model.hasShortField();
    ns::AttributedString laid;
    model.appendFieldsItem(item.get(), laid, in.pick(2));
    gridCheck(laid.utf16() == expected);
    gridCheck(!hadShortField || model.hasShortField());
    for (size_t at = 0; at < laid.length(); ++at) {
        auto style = laid.attributeAt(ns::ParagraphStyleAttributeName, at).objectAs<ns::ParagraphStyle>();
        gridCheck(style && ns::tableBlockOf(style.get()) != nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore&) {
        ns::RunLoop::main().runFor(0);
        auto model = ns::make<KLCommonAppData>();
        while (!in.empty())
            layGrid(in, *model);
    });
    return 0;
}
