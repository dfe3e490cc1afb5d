// Builds random chatbot card templates in the simulated core (colour
// strings of any length, flags of any 32-bit value, select groups, sizes,
// times, unsupported and unknown elements, sub-bodies nested to any depth)
// and has the main-window module, loaded through its real entry points as
// the host does (ModuleFuzzProcess.h), turn each into a card model and
// render its runs. The model keeps what it promises: shown texts hold no
// line feed or carriage return, an unsupported element is kept only with
// its fallback, sub-bodies are one level deep, every button row has a limit,
// and every segment of rendered runs ends its paragraph.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/AttributedString.h"
#include "ns/Json.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Traps in every build, unlike assert, which NDEBUG removes, so a broken rule ends the run at the
// spot where it was found.
void cardCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Joins up to five pieces; none gives an empty string. Each piece is whole UTF-8, so any joining
// stays valid, and neighbours can form longer tokens: "#" followed by "0E71EB" reads as a colour.
std::string cardText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPieces[] = {"a", "\n", "\r", "\u2028", "\u2029", "#", "0E71EB", "https://x.example/",
                                          "mailto:", "file:/", "@", " ", "\xF0\x9F\x98\x80", "\xC3\xA9"};
    std::string out;
    for (uint32_t n = in.pick(6); n > 0; --n)
        out += kPieces[in.pick(sizeof kPieces / sizeof kPieces[0])];
    return out;
}

// Mixes small values (-2 to 1), 1999 with either sign, and values near the 32-bit and 64-bit
// edges, so the flags built from it are often neither 0 nor 1.
int64_t cardNumber(fuzzbytes::FuzzBytes& in)
{
    switch (in.pick(4)) {
    case 0:
        return int64_t(in.pick(4)) - 2;
    case 1:
        return in.pick(2) ? 1999 : -1999;
    case 2:
        // A high byte of 1 with zeros below gives 2^56: not zero, yet its low 32 bits are all
        // zero. A high byte of 0x80 or more gives a negative number.
        return int64_t(uint64_t(in.byte()) << 56 | uint64_t(in.byte()) << 8 | in.byte());
    default:
        return int32_t(uint32_t(in.byte()) << 24 | in.byte());
    }
}

// The caller has built the value before the pick happens, so its bytes are taken from the input
// even when the key is left out. Two of the three picks set the key, replacing an earlier value.
void maybe(fuzzbytes::FuzzBytes& in, ns::Dict& d, const char* key, ns::Value value)
{
    if (in.pick(3))
        d[key] = std::move(value);
}

ns::Value style(fuzzbytes::FuzzBytes& in)
{
    ns::Dict d;
    // The last colour has seven characters, as "#0E71EB" has, but eight bytes, so counting bytes
    // and counting characters disagree on it. The pick below must match the number of entries.
    static const char* const kColours[] = {"#0E71EB", "0E71EB", "#0E71EB12", "120E71EB", "#ZZZZZZ", "", "#0E71E\xC3\xA9"};
    maybe(in, d, "color", kColours[in.pick(7)]);
    maybe(in, d, "bold", bool(in.pick(2)));
    maybe(in, d, "italic", bool(in.pick(2)));
    return d;
}

ns::Value runs(fuzzbytes::FuzzBytes& in)
{
    ns::Array list;
    for (uint32_t n = in.pick(5); n > 0; --n) {
        ns::Dict r;
        r["text"] = cardText(in);
        // Each key is drawn on its own, so one run can carry several link targets at once, each
        // possibly empty.
        for (const char* key : {"hyperlink", "sip", "mailto", "mentionJID", "linkToJid"}) {
            if (in.pick(4) == 0)
                r[key] = cardText(in);
        }
        for (const char* key : {"italic", "bold", "strikethrough", "monospace", "quotes", "mentionAll", "concat"}) {
            if (in.pick(2))
                r[key] = cardNumber(in);
        }
        list.push_back(std::move(r));
    }
    return list;
}

// Common base of the head, the sub-head, the elements and the fields. Text and runs are drawn
// separately, so a part may have both, one or neither.
ns::Value texted(fuzzbytes::FuzzBytes& in)
{
    ns::Dict d;
    maybe(in, d, "text", cardText(in));
    if (in.pick(2))
        d["style"] = style(in);
    if (in.pick(2))
        d["runs"] = runs(in);
    return d;
}

ns::Value items(fuzzbytes::FuzzBytes& in)
{
    ns::Array list;
    for (uint32_t n = in.pick(3); n > 0; --n)
        list.push_back(ns::Dict{{"text", cardText(in)}, {"value", cardText(in)}});
    return list;
}

// Declared early because elements and bodies build each other: a kind 6 element may hold a body,
// whose elements may again be of kind 6.
ns::Value body(fuzzbytes::FuzzBytes& in, int depth);

ns::Value element(fuzzbytes::FuzzBytes& in, int depth)
{
    // Gives -1 to 7. Kinds 1 to 6 have their own case below; -1, 0 and 7 fall to the default and
    // stand for kinds without content of their own.
    const int64_t kind = int64_t(in.pick(9)) - 1;
    ns::Dict d = texted(in).dictValue();
    // The shared base may have set a text, which only kind 1 puts back. The entry point traps on a
    // template that does not parse, so what each case leaves in the dictionary has to stay
    // acceptable to the parser.
    d.erase("text");
    d["kind"] = kind;
    maybe(in, d, "fallback", cardText(in));
    if (in.pick(4) == 0)
        d["supported"] = int64_t(in.pick(3));
    switch (kind) {
    case 1:
        maybe(in, d, "text", cardText(in));
        maybe(in, d, "link", cardText(in));
        maybe(in, d, "editable", bool(in.pick(2)));
        maybe(in, d, "eventID", cardText(in));
        break;
    case 2: {
        d.erase("runs");
        maybe(in, d, "eventID", cardText(in));
        maybe(in, d, "selected", items(in));
        ns::Array groups;
        for (uint32_t n = in.pick(3); n > 0; --n)
            groups.push_back(ns::Dict{{"group", cardText(in)}, {"items", items(in)}});
        maybe(in, d, "options", ns::Dict{{"type", cardNumber(in)}, {"groups", groups}});
        break;
    }
    case 3: {
        d.erase("runs");
        d.erase("style");
        ns::Array fields;
        for (uint32_t n = in.pick(4); n > 0; --n) {
            // The element itself lost its runs and style above, but each field draws its own.
            ns::Dict f = texted(in).dictValue();
            maybe(in, f, "key", cardText(in));
            maybe(in, f, "isName", bool(in.pick(2)));
            maybe(in, f, "short", bool(in.pick(2)));
            maybe(in, f, "editable", bool(in.pick(2)));
            maybe(in, f, "link", cardText(in));
            fields.push_back(std::move(f));
        }
        maybe(in, d, "fields", fields);
        maybe(in, d, "eventID", cardText(in));
        break;
    }
    case 4: {
        d.erase("runs");
        d.erase("style");
        maybe(in, d, "size", cardNumber(in));
        maybe(in, d, "resourceUrl", cardText(in));
        ns::Dict info;
        maybe(in, info, "title", ns::Dict{{"text", cardText(in)}, {"style", style(in)}});
        maybe(in, info, "description", ns::Dict{{"text", cardText(in)}});
        maybe(in, d, "info", info);
        break;
    }
    case 5: {
        d.erase("runs");
        d.erase("style");
        // The number can lie far outside 32 bits, such as 2^56; the entry point checks the limit
        // the model makes of it.
        maybe(in, d, "limit", cardNumber(in));
        ns::Array actions;
        for (uint32_t n = in.pick(4); n > 0; --n)
            actions.push_back(ns::Dict{{"text", cardText(in)}, {"value", cardText(in)}, {"style", cardNumber(in)}});
        maybe(in, d, "actions", actions);
        break;
    }
    case 6:
        d.erase("style");
        maybe(in, d, "barColor", cardText(in));
        maybe(in, d, "footer", cardText(in));
        maybe(in, d, "time", cardNumber(in));
        // The top body has depth 0, so the deepest one built has depth 8. That is well past the
        // single level the model may keep, and the bound stops the recursion.
        if (depth < 8 && in.pick(2))
            d["body"] = body(in, depth + 1);
        break;
    default:
        d.erase("runs");
        d.erase("style");
        break;
    }
    return d;
}

ns::Value body(fuzzbytes::FuzzBytes& in, int depth)
{
    ns::Array list;
    for (uint32_t n = in.pick(5); n > 0; --n)
        list.push_back(element(in, depth));
    return list;
}

// Only line feed and carriage return are ruled out; U+2028 and U+2029, which the generated texts
// also contain, may remain.
bool shownTextOk(const std::string& text)
{
    return text.find('\n') == std::string::npos && text.find('\r') == std::string::npos;
}

// Absent runs are skipped, but a list that is present must yield at least one segment, even if it
// is empty. Without an item the type passed on is 0.
void checkRendered(KLCommonAppData& model, const std::optional<KLAppMarkdownTextArray>& runs,
                   const KLCommonAppBaseItem* item)
{
    if (!runs)
        return;
    const ns::Array segments = model.constructMarkdownStringArrayWithArray(*runs, item);
    cardCheck(!segments.empty());
    for (const ns::Value& segment : segments) {
        auto text = segment.dictValue().at(KLCommonAppKeys::kString).objectAs<ns::AttributedString>();
        // The emptiness test comes first because back() on an empty string is undefined.
        cardCheck(text && !text->utf16().empty() && text->utf16().back() == u'\u2029');
    }
    cardCheck(model.attributeStringFromArray(segments, item ? item->type : 0, true, true) != nullptr);
}

// Recurses once for a sub-body, with nested set; a sub-body found inside that one traps, which is
// how the one-level rule is checked.
void checkItems(KLCommonAppData& model, const std::vector<ns::Ref<KLCommonAppBaseItem>>& items, bool nested)
{
    for (const auto& item : items) {
        cardCheck(item && shownTextOk(item->text) && shownTextOk(item->fallBack));
        if (auto sub = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(item)) {
            cardCheck(!nested && shownTextOk(sub->footer));
            checkRendered(model, sub->markedTextArray, sub.get());
            checkItems(model, sub->bodyItems, true);
            continue;
        }
        if (item->isUnsupport)
            cardCheck(!item->fallBack.empty());
        if (auto message = std::dynamic_pointer_cast<KLCommonAppMessageItem>(item))
            checkRendered(model, message->markedTextArray, message.get());
        if (auto fields = std::dynamic_pointer_cast<KLCommonAppFieldItems>(item)) {
            for (const auto& field : fields->fieldItems) {
                // The generator puts an event id on the element only, never on a field, so the
                // model has to hand it down to each field.
                cardCheck(shownTextOk(field->key) && field->eventID == fields->eventID);
                checkRendered(model, field->markedTextArray, field.get());
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore& core) {
        ns::RunLoop::main().runFor(0);
        ns::Dict card;
        maybe(in, card, "unsupported", bool(in.pick(2)));
        if (in.pick(2))
            card["settings"] = ns::Dict{{"sideBar", bool(in.pick(2))}, {"barColor", cardText(in)}};
        if (in.pick(2)) {
            ns::Dict head = texted(in).dictValue();
            if (in.pick(2))
                head["subHead"] = texted(in);
            card["head"] = head;
        }
        // Set even when the list is empty, unlike the head and the settings, which may be missing.
        card["body"] = body(in, 0);
        std::string json;
        cardCheck(ns::json::write(ns::Value(card), json));
        std::string error;
        auto made = simcore::parseCardTemplate(json, error);
        cardCheck(made != nullptr);
        // Must come before the model is initialised, which names the same session and message ids.
        // The template is moved away here, so it cannot be used afterwards.
        core.messenger().commonAppService().setTemplate("bot@x", "m1", std::move(made));
        auto model = ns::make<KLCommonAppData>();
        model->initWithSessionID("bot@x", "m1");
        // Holds with no settings at all and with a bar colour that is empty or no colour.
        cardCheck(model->defaultBarColor != nullptr);
        if (model->head) {
            cardCheck(shownTextOk(model->head->text));
            checkRendered(*model, model->head->markedTextArray, model->head.get());
        }
        checkItems(*model, model->bodyItems, false);
        for (const auto& item : model->bodyItems) {
            if (auto actions = std::dynamic_pointer_cast<KLCommonAppActionItems>(item))
                cardCheck(actions->limited >= INT32_MIN && actions->limited <= INT32_MAX);
        }
        // The model is still in scope, so work that the main loop runs during this time meets a
        // living model.
        ns::RunLoop::main().runFor(0.1);
    });
    return 0;
}
