// The composer's file menu over random cloud-file service lists as the
// messenger hands them on: types of every kind (numbers known and unknown,
// negative or huge, fractions, texts such as "1", nil, lists, missing),
// names empty, missing or of any bytes, repeated entries. Whatever the
// list: the menu holds one item per entry whose type is a number naming
// one of the four services, ordered by type (entries of one type in their
// order), then "Your Computer" last, exactly when there is such an item;
// with none there is no menu. A new-chat composer never has one.
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <algorithm>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

ns::Value serviceType(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 8) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(in.text());
    case 2:
        return ns::Value(std::string(1, char('0' + in.byte() % 6)));
    case 3:
        return ns::Value(double(int8_t(in.byte())) / 4);
    case 4:
        return ns::Value(int64_t(int32_t(in.pick(0xFFFFFFFFu))));
    case 5:
        return ns::Value(ns::Array{ns::Value(int64_t{1})});
    default:
        // Mostly the known ones and their neighbours, 1001 included.
        return ns::Value(int64_t(in.byte() & 1 ? 1001 : int(in.byte() % 7) - 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    std::vector<ns::Dict> services;
    std::vector<int32_t> expected;
    for (uint32_t n = in.pick(12); n > 0 && !in.empty(); --n) {
        ns::Dict service;
        const uint8_t fields = in.byte();
        ns::Value type;
        if (fields & 1) {
            type = serviceType(in);
            service["FileIntegrationType"] = type;
        }
        if (fields & 2)
            service["FileIntegrationName"] = fields & 4 ? ns::Value(in.text()) : ns::Value(std::string());
        if (type.isNumber()) {
            const auto known = int32_t(type.toInt64());
            if (known >= 1 && known <= 4)
                expected.push_back(known);
        }
        services.push_back(std::move(service));
    }
    std::stable_sort(expected.begin(), expected.end());

    // The composer reads its flags from the module: it runs in a life of it.
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore&) {
        auto composer = ns::make<KLChatsInputContainerViewCtrl>(std::string());
        ns::Menu* menu = composer->fileMenuForServices(services);
        std::vector<int32_t> tags;
        if (menu)
            for (const auto& item : menu->itemArray()) {
                check(item && !item->title().empty());
                tags.push_back(int32_t(item->tag()));
            }
        if (expected.empty()) {
            check(!menu);
        } else {
            expected.push_back(KLChatsInputContainerViewCtrl::kFileMenuLocalComputer);
            check(tags == expected);
        }
        composer->setStyle(composer->style() | KLChatsInputContainerViewCtrl::kStyleCreate);
        check(!composer->fileMenuForServices(services));
        composer->cleanUp();
    });
    return 0;
}
