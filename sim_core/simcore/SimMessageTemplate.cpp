/*
 * Turns a JSON description of a message card into objects that answer the messenger's template
 * interfaces, and attaches such a card to a message. setCardLine reads the file, parseCardTemplate
 * parses it, and a Builder walks the value, checking keys and kinds on the way and adding each
 * finished record to a Records store. The store owns the records; the links between them, and the
 * pointers callers receive, are plain ones that last only as long as the SimMessageTemplate
 * holding the store. A failure at any depth ends the walk with one error text, and the half-built
 * store is dropped.
 */
#include "simcore/SimMessageTemplate.h"

#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include "ns/Json.h"
#include "ns/Value.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>
#include <vector>

namespace simcore {

using namespace ns_kelo_messager;

// Named (not anonymous) so that the records' names stay apart from other
// files of a unity batch.
namespace cardrecords {

// The kinds a key can be declared with. A new enumerator needs a case in both kindName and
// hasKind; without them its error text ends empty and no value matches it.
enum class Kind { Text, Flag, Number, Object, List };

// One entry of an allowed-key table. The name is not copied, so it has to outlive the table; the
// tables below use string literals, which last for the whole run.
struct Key {
    const char* name;
    Kind kind;
};

// The words finish a sentence that ends in "must be", so they bring their own article: a number
// given for bold in the head's style reads "head.style.bold must be true or false".
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return "a text";
    case Kind::Flag:
        return "true or false";
    case Kind::Number:
        return "a number";
    case Kind::Object:
        return "an object";
    case Kind::List:
        return "a list";
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return "";
}

bool hasKind(const ns::Value& value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return value.isString();
    case Kind::Flag:
        return value.type() == ns::Value::Type::Bool;
    case Kind::Number:
        // The explicit exclusion of Bool keeps true from passing as a number, whatever isNumber
        // answers for it: "limit": true is refused, "limit": 1 is accepted.
        return value.isNumber() && value.type() != ns::Value::Type::Bool;
    case Kind::Object:
        return value.isDict();
    case Kind::List:
        return value.isArray();
    }
    return false;
}

// Every key known and of its kind; the error names the place.
bool checkKeys(const ns::Value& value, std::initializer_list<Key> keys, const std::string& place, std::string& error)
{
    // Callers pass list entries whose kind has not been looked at yet, so this test has to come
    // before dictValue.
    if (!value.isDict()) {
        error = place + " must be an object";
        return false;
    }
    // Walks the keys that are present, not the allowed ones, so a missing key is no error and {}
    // passes. After a true result, callers read the listed keys with dictValue, arrayValue or
    // Fields without testing their kinds again.
    for (const auto& [name, field] : value.dictValue()) {
        const Key* known = nullptr;
        for (const Key& key : keys) {
            if (name == key.name)
                known = &key;
        }
        if (!known) {
            error = "unknown key \"" + name + "\" in " + place;
            return false;
        }
        if (!hasKind(field, known->kind)) {
            error = place + "." + name + " must be " + kindName(known->kind);
            return false;
        }
    }
    return true;
}

// The JSON object of one record, answering its "out" slots.
class Fields {
public:
    // The record keeps a Dict of its own, so it does not depend on the parsed root, which ends
    // with parseCardTemplate.
    explicit Fields(ns::Dict dict) : dict_(std::move(dict)) {}
    // Null means the key is absent. Otherwise the pointer refers into dict_ and must not be kept
    // beyond the life of this object.
    const ns::Value* find(std::string_view key) const
    {
        const auto it = dict_.find(key);
        return it == dict_.end() ? nullptr : &it->second;
    }
    // The result tells absent from present: without the key it is 0 and out keeps what the caller
    // had there, while an empty text in the card gives 1 and an empty out. The kind is not tested
    // here, so the key must have passed checkKeys or the matching loop in Builder::element.
    int text(std::string_view key, Rnx::CStringT<char>& out) const
    {
        const ns::Value* value = find(key);
        if (!value)
            return 0;
        out = value->stringValue();
        return 1;
    }
    int flag(std::string_view key, bool& out) const
    {
        const ns::Value* value = find(key);
        if (!value)
            return 0;
        out = value->toBool();
        return 1;
    }
    // Int is deduced from the caller's slot, so one reader serves the int32_t limit, the int64_t
    // size and time, and the number members of a MarkdownText.
    template <class Int>
    int number(std::string_view key, Int& out) const
    {
        const ns::Value* value = find(key);
        if (!value)
            return 0;
        out = Int(value->toInt64());
        return 1;
    }
    // Serves methods that return the value itself and so cannot report a missing key; the caller
    // decides what absence means.
    bool flagOr(std::string_view key, bool fallback) const
    {
        const ns::Value* value = find(key);
        return value ? value->toBool() : fallback;
    }
    int64_t numberOr(std::string_view key, int64_t fallback) const
    {
        const ns::Value* value = find(key);
        return value ? value->toInt64() : fallback;
    }

private:
    ns::Dict dict_;
};

// Common base that lets one vector own records of otherwise unrelated interfaces. The virtual
// destructor is needed because they are deleted through a Record pointer; without it the derived
// members would not be released properly.
class Record {
public:
    virtual ~Record() = default;
};

} // namespace cardrecords

using cardrecords::Fields;
using cardrecords::Record;

// Owns the records of one card and keeps the entry points to them. The pointers head, body and
// settings refer to records in all and stay null when the card lacks that key, which is how
// GetHead, GetBody and GetSettings come to return null.
struct SimMessageTemplate::Records {
    std::vector<std::unique_ptr<Record>> all;
    template <class T, class... Args>
    T* add(Args&&... args)
    {
        // The raw pointer is taken before the move, which empties record. It stays valid while all
        // grows, because the vector moves the unique_ptrs and not the objects behind them. Parents
        // can therefore hold plain pointers to children added earlier.
        auto record = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = record.get();
        all.push_back(std::move(record));
        return raw;
    }
    Fields card{ns::Dict{}};
    IMessageTemplateHead* head = nullptr;
    IMessageTemplateBody* body = nullptr;
    IMessageTemplateSettings* settings = nullptr;
};

namespace cardrecords {

using Records = SimMessageTemplate::Records;

// Exists for an empty style object too, so its getters can each return 0. A card without the style
// key gives a null GetStyle instead.
class Style final : public Record, public IMessageTemplateTextStyle {
public:
    explicit Style(ns::Dict dict) : f_(std::move(dict)) {}
    int GetColor(Rnx::CStringT<char>& color) override { return f_.text("color", color); }
    int GetBold(bool& bold) override { return f_.flag("bold", bold); }
    int GetItalic(bool& italic) override { return f_.flag("italic", italic); }

private:
    Fields f_;
};

// A missing sideBar reads as false, whereas a missing barColor is reported by a 0 result, since
// only that getter has a way to say so.
class Settings final : public Record, public IMessageTemplateSettings {
public:
    explicit Settings(ns::Dict dict) : f_(std::move(dict)) {}
    bool IsSplitSideBar() override { return f_.flagOr("sideBar", false); }
    int GetSideBarColor(Rnx::CStringT<char>& color) override { return f_.text("barColor", color); }

private:
    Fields f_;
};

// A null list stands for a missing runs key and gives 0 with out untouched. An empty list, from
// "runs": [], gives 1 and empties out.
int copyRuns(const std::vector<MarkdownText>* runs, std::vector<MarkdownText>& out)
{
    if (!runs)
        return 0;
    out = *runs;
    return 1;
}

// What each texted record shares: its fields, its style and its runs.
struct Texted {
    Fields f{ns::Dict{}};
    // Borrowed from Records, unlike the runs below, which are owned here. That ownership makes the
    // struct move-only, hence the std::move at each hand-over to a record.
    IMessageTemplateTextStyle* style = nullptr;
    std::unique_ptr<std::vector<MarkdownText>> runs;
};

class SubHead final : public Record, public IMessageTemplateSubHead {
public:
    explicit SubHead(Texted t) : t_(std::move(t)) {}
    int GetText(Rnx::CStringT<char>& text) override { return t_.f.text("text", text); }
    IMessageTemplateTextStyle* GetStyle() override { return t_.style; }
    int GetMarkdownTexts(std::vector<MarkdownText>& runs) override { return copyRuns(t_.runs.get(), runs); }

private:
    Texted t_;
};

// The sub head can only be given at construction, so Builder::head adds it to Records first. It is
// null when the head has no subHead key.
class Head final : public Record, public IMessageTemplateHead {
public:
    Head(Texted t, IMessageTemplateSubHead* subHead) : t_(std::move(t)), subHead_(subHead) {}
    int GetText(Rnx::CStringT<char>& text) override { return t_.f.text("text", text); }
    IMessageTemplateTextStyle* GetStyle() override { return t_.style; }
    IMessageTemplateSubHead* GetSubHead() override { return subHead_; }
    int GetMarkdownTexts(std::vector<MarkdownText>& runs) override { return copyRuns(t_.runs.get(), runs); }

private:
    Texted t_;
    IMessageTemplateSubHead* subHead_;
};

// The base slots of every element.
template <class Interface>
class Element : public Record, public Interface {
public:
    explicit Element(Texted t) : t_(std::move(t)) {}
    // The fallback 0 is not reached by elements from the Builder, which refuses an element without
    // a numeric kind.
    int32_t GetKind() override { return int32_t(t_.f.numberOr("kind", 0)); }
    int GetFallback(Rnx::CStringT<char>& text) override { return t_.f.text("fallback", text); }
    // An element counts as supported unless the card says otherwise: without the key this returns
    // 1, with "supported": 0 it returns 0.
    int32_t IsSupported() override { return int32_t(t_.f.numberOr("supported", 1)); }

protected:
    Texted t_;
};

// Holds an element whose kind Builder::element has no case for. The element keeps its position in
// the body list and still reports its kind, fallback and supported values.
class Unknown final : public Element<IMessageTemplateBase> {
public:
    using Element::Element;
};

class Message final : public Element<IMessageTemplateMessage> {
public:
    using Element::Element;
    int GetText(Rnx::CStringT<char>& text) override { return t_.f.text("text", text); }
    IMessageTemplateTextStyle* GetStyle() override { return t_.style; }
    int GetLink(Rnx::CStringT<char>& link) override { return t_.f.text("link", link); }
    int GetEditable(bool& editable) override { return t_.f.flag("editable", editable); }
    int GetEventID(Rnx::CStringT<char>& eventId) override { return t_.f.text("eventID", eventId); }
    int GetMarkdownTexts(std::vector<MarkdownText>& runs) override { return copyRuns(t_.runs.get(), runs); }
};

// Both lists are held by pointer so that a missing key and an empty value stay distinct: without
// "options" GetSelectItems returns 0, while "options": {} gives 1 with type 0 and no groups added.
class Select final : public Element<IMessageTemplateSelect> {
public:
    Select(Texted t, std::unique_ptr<MessageTemplateSelectItems> options, std::unique_ptr<std::vector<SelectItem>> selected)
        : Element(std::move(t)), options_(std::move(options)), selected_(std::move(selected))
    {
    }
    int GetText(Rnx::CStringT<char>& text) override { return t_.f.text("text", text); }
    IMessageTemplateTextStyle* GetStyle() override { return t_.style; }
    int GetSelectItems(MessageTemplateSelectItems& items) override
    {
        if (!options_)
            return 0;
        items = *options_;
        return 1;
    }
    int GetSelectedItems(std::vector<SelectItem>& selected) override
    {
        if (!selected_)
            return 0;
        selected = *selected_;
        return 1;
    }
    int GetEventID(Rnx::CStringT<char>& eventId) override { return t_.f.text("eventID", eventId); }

private:
    std::unique_ptr<MessageTemplateSelectItems> options_;
    std::unique_ptr<std::vector<SelectItem>> selected_;
};

// An entry of a fields list, not an element of a body: it has no kind, fallback or supported, and
// a "kind" key inside one is refused as unknown.
class FieldItem final : public Record, public IMessageTemplateFieldItem {
public:
    explicit FieldItem(Texted t) : t_(std::move(t)) {}
    int GetKey(Rnx::CStringT<char>& key) override { return t_.f.text("key", key); }
    int GetText(Rnx::CStringT<char>& text) override { return t_.f.text("text", text); }
    int GetIsName(bool& isName) override { return t_.f.flag("isName", isName); }
    IMessageTemplateTextStyle* GetStyle() override { return t_.style; }
    int GetLink(Rnx::CStringT<char>& link) override { return t_.f.text("link", link); }
    int GetEditable(bool& editable) override { return t_.f.flag("editable", editable); }
    int GetIsShort(bool& isShort) override { return t_.f.flag("short", isShort); }
    int GetMarkdownTexts(std::vector<MarkdownText>& runs) override { return copyRuns(t_.runs.get(), runs); }

private:
    Texted t_;
};

// The element that lists FieldItem records. It is not related to Fields, the key reader, beyond
// holding one through Texted.
class Fields3 final : public Element<IMessageTemplateFields> {
public:
    Fields3(Texted t, std::unique_ptr<std::vector<IMessageTemplateFieldItem*>> items)
        : Element(std::move(t)), items_(std::move(items))
    {
    }
    int GetEventID(Rnx::CStringT<char>& eventId) override { return t_.f.text("eventID", eventId); }
    int GetFieldItems(std::vector<IMessageTemplateFieldItem*>& items) override
    {
        if (!items_)
            return 0;
        // Copies the pointers, not the items. Records still owns the items, so the caller must not
        // delete them.
        items = *items_;
        return 1;
    }

private:
    std::unique_ptr<std::vector<IMessageTemplateFieldItem*>> items_;
};

// Its key table has only text and style, so the runs in its Texted stay null and no getter offers
// them.
class Label final : public Record, public IMessageTemplateLabel {
public:
    explicit Label(Texted t) : t_(std::move(t)) {}
    int GetText(Rnx::CStringT<char>& text) override { return t_.f.text("text", text); }
    IMessageTemplateTextStyle* GetStyle() override { return t_.style; }

private:
    Texted t_;
};

// Needs no Fields of its own, because its two possible keys, title and description, have become
// Label records by the time it is built. Either pointer may be null.
class AttachmentInfo final : public Record, public IMessageTemplateAttachmentInfo {
public:
    AttachmentInfo(IMessageTemplateLabel* title, IMessageTemplateLabel* description)
        : title_(title), description_(description)
    {
    }
    IMessageTemplateLabel* GetTitle() override { return title_; }
    IMessageTemplateLabel* GetDescription() override { return description_; }

private:
    IMessageTemplateLabel* title_;
    IMessageTemplateLabel* description_;
};

class Attachments final : public Element<IMessageTemplateAttachments> {
public:
    Attachments(Texted t, IMessageTemplateAttachmentInfo* info) : Element(std::move(t)), info_(info) {}
    int GetResourceURL(Rnx::CStringT<char>& url) override { return t_.f.text("resourceUrl", url); }
    int GetImageURL(Rnx::CStringT<char>& url) override { return t_.f.text("imageUrl", url); }
    int GetExtension(Rnx::CStringT<char>& extension) override { return t_.f.text("extension", extension); }
    int GetSize(int64_t& size) override { return t_.f.number("size", size); }
    IMessageTemplateAttachmentInfo* GetInfo() override { return info_; }

private:
    IMessageTemplateAttachmentInfo* info_;
};

// Holds plain Fields and not a Texted, because style is a number here. Builder::texted would look
// up the same key and demand an object.
class ActionItem final : public Record, public IMessageTemplateActionItem {
public:
    explicit ActionItem(ns::Dict dict) : f_(std::move(dict)) {}
    int GetText(Rnx::CStringT<char>& text) override { return f_.text("text", text); }
    int GetValue(Rnx::CStringT<char>& value) override { return f_.text("value", value); }
    uint32_t GetStyle() override { return uint32_t(f_.numberOr("style", 0)); }

private:
    Fields f_;
};

class Actions final : public Element<IMessageTemplateActions> {
public:
    Actions(Texted t, std::unique_ptr<std::vector<IMessageTemplateActionItem*>> items)
        : Element(std::move(t)), items_(std::move(items))
    {
    }
    int GetLimit(int32_t& limit) override { return t_.f.number("limit", limit); }
    int GetEventID(Rnx::CStringT<char>& eventId) override { return t_.f.text("eventID", eventId); }
    int GetActionItems(std::vector<IMessageTemplateActionItem*>& items) override
    {
        // A missing actions key gives 0 and leaves items alone; "actions": [] gives 1 and an empty
        // list.
        if (!items_)
            return 0;
        items = *items_;
        return 1;
    }

private:
    std::unique_ptr<std::vector<IMessageTemplateActionItem*>> items_;
};

// An element that lists other elements, which may again be of this type, so bodies can nest. The
// inner elements belong to the same Records as this one; body_ holds only pointers.
class SubBody final : public Element<IMessageTemplateSubBody> {
public:
    SubBody(Texted t, std::unique_ptr<std::vector<IMessageTemplateBase*>> body)
        : Element(std::move(t)), body_(std::move(body))
    {
    }
    int GetBarColor(Rnx::CStringT<char>& color) override { return t_.f.text("barColor", color); }
    int GetFooter(Rnx::CStringT<char>& footer) override { return t_.f.text("footer", footer); }
    int GetIconURL(Rnx::CStringT<char>& url) override { return t_.f.text("iconURL", url); }
    int GetTime(int64_t& milliseconds) override { return t_.f.number("time", milliseconds); }
    int GetBodyItems(std::vector<IMessageTemplateBase*>& items) override
    {
        if (!body_)
            return 0;
        items = *body_;
        return 1;
    }
    int GetMarkdownTexts(std::vector<MarkdownText>& runs) override { return copyRuns(t_.runs.get(), runs); }

private:
    std::unique_ptr<std::vector<IMessageTemplateBase*>> body_;
};

// Has no state for a missing list, unlike SubBody: Records::body is null when the card has no body
// key. A Body that exists was given a list, perhaps an empty one, so its getter returns 1.
class Body final : public Record, public IMessageTemplateBody {
public:
    explicit Body(std::vector<IMessageTemplateBase*> items) : items_(std::move(items)) {}
    int GetBodyItems(std::vector<IMessageTemplateBase*>& items) override
    {
        items = items_;
        return 1;
    }

private:
    std::vector<IMessageTemplateBase*> items_;
};

// --- Reading the description ------------------------------------------------------------

class Builder {
public:
    // Keeps references, so the store and the error text must outlive the Builder. Its methods
    // return false once error_ is set, and whatever they had added to the store or to an out
    // parameter by then is only fit to be discarded.
    Builder(Records& records, std::string& error) : records_(records), error_(error) {}

    // Reads settings, head and body in that order and stops at the first failure, so a card with
    // mistakes in both head and body reports the one in the head. Each key is optional: {} is a
    // valid card whose head, body and settings are null.
    bool card(const ns::Value& root)
    {
        if (!checkKeys(root,
                       {{"unsupported", Kind::Flag},
                        {"onlyVisibleToMe", Kind::Flag},
                        {"settings", Kind::Object},
                        {"head", Kind::Object},
                        {"body", Kind::List}},
                       "the card", error_))
            return false;
        const ns::Dict& d = root.dictValue();
        // Kept for the two top-level flags, which IsUnsupported and IsOnlyVisibleToMe look up
        // later.
        records_.card = Fields(d);
        if (auto it = d.find("settings"); it != d.end()) {
            if (!checkKeys(it->second, {{"sideBar", Kind::Flag}, {"barColor", Kind::Text}}, "settings", error_))
                return false;
            records_.settings = records_.add<Settings>(it->second.dictValue());
        }
        if (auto it = d.find("head"); it != d.end() && !head(it->second))
            return false;
        if (auto it = d.find("body"); it != d.end()) {
            std::vector<IMessageTemplateBase*> items;
            // The elements go into Records one by one as they are read; the Body that lists them
            // follows only when the whole list has been accepted.
            if (!elements(it->second, "body", items))
                return false;
            records_.body = records_.add<Body>(std::move(items));
        }
        return true;
    }

private:
    // A missing style is a success that leaves out as it was, which is null for a fresh Texted.
    // The true result therefore does not promise a style.
    bool style(const ns::Dict& d, const std::string& place, IMessageTemplateTextStyle*& out)
    {
        const auto it = d.find("style");
        if (it == d.end())
            return true;
        if (!checkKeys(it->second, {{"color", Kind::Text}, {"bold", Kind::Flag}, {"italic", Kind::Flag}},
                       place + ".style", error_))
            return false;
        out = records_.add<Style>(it->second.dictValue());
        return true;
    }

    // The markers such as bold and italic are numbers here, not flags as in a style: "bold": true
    // in the first run of the head fails with "head.runs[0].bold must be a number".
    bool run(const ns::Value& value, const std::string& place, MarkdownText& out)
    {
        if (!checkKeys(value,
                       {{"text", Kind::Text},
                        {"hyperlink", Kind::Text},
                        {"sip", Kind::Text},
                        {"mailto", Kind::Text},
                        {"mentionJID", Kind::Text},
                        {"linkToJid", Kind::Text},
                        {"italic", Kind::Number},
                        {"bold", Kind::Number},
                        {"strikethrough", Kind::Number},
                        {"monospace", Kind::Number},
                        {"quotes", Kind::Number},
                        {"mentionAll", Kind::Number},
                        {"concat", Kind::Number}},
                       place, error_))
            return false;
        // The 0 or 1 results below are not needed, since a missing key leaves the member as
        // MarkdownText initialised it.
        const Fields f(value.dictValue());
        f.text("text", out.text);
        f.text("hyperlink", out.hyperlink);
        f.text("sip", out.sip);
        f.text("mailto", out.mailto);
        f.text("mentionJID", out.mentionJID);
        f.text("linkToJid", out.linkToJid);
        f.number("italic", out.isItalic);
        f.number("bold", out.isBold);
        f.number("strikethrough", out.isStrikethrough);
        f.number("monospace", out.isMonospace);
        f.number("quotes", out.quotes);
        f.number("mentionAll", out.isMentionAll);
        f.number("concat", out.isConcat);
        return true;
    }

    bool runs(const ns::Dict& d, const std::string& place, std::unique_ptr<std::vector<MarkdownText>>& out)
    {
        const auto it = d.find("runs");
        if (it == d.end())
            return true;
        // Created before the loop, so that an empty list yields an empty vector and not the null
        // that stands for a missing key.
        out = std::make_unique<std::vector<MarkdownText>>();
        const ns::Array& list = it->second.arrayValue();
        for (size_t i = 0; i < list.size(); ++i) {
            MarkdownText text;
            if (!run(list[i], place + ".runs[" + std::to_string(i) + "]", text))
                return false;
            out->push_back(std::move(text));
        }
        return true;
    }

    // Fields, style and runs of a record whose keys were checked.
    bool texted(const ns::Value& value, const std::string& place, Texted& out)
    {
        const ns::Dict& d = value.dictValue();
        out.f = Fields(d);
        // Serves records that do not take both keys as well. The key check has already refused a
        // style or runs that the record does not allow, so the lookup finds nothing and the
        // pointer stays null.
        return style(d, place, out.style) && runs(d, place, out.runs);
    }

    bool head(const ns::Value& value)
    {
        // The head's keys without subHead, so a sub head inside a sub head is refused as an
        // unknown key.
        const std::initializer_list<Key> subKeys = {{"text", Kind::Text}, {"style", Kind::Object}, {"runs", Kind::List}};
        if (!checkKeys(value,
                       {{"text", Kind::Text}, {"style", Kind::Object}, {"runs", Kind::List}, {"subHead", Kind::Object}},
                       "head", error_))
            return false;
        Texted t;
        if (!texted(value, "head", t))
            return false;
        IMessageTemplateSubHead* sub = nullptr;
        const ns::Dict& d = value.dictValue();
        if (auto it = d.find("subHead"); it != d.end()) {
            Texted s;
            // The order matters: texted reads the value as an object with keys of known kinds,
            // which only holds once checkKeys has returned true.
            if (!checkKeys(it->second, subKeys, "head.subHead", error_) || !texted(it->second, "head.subHead", s))
                return false;
            sub = records_.add<SubHead>(std::move(s));
        }
        records_.head = records_.add<Head>(std::move(t), sub);
        return true;
    }

    // Shared by the selected list and the items of each option group, with place telling them
    // apart. A bad entry can be reported as "body[0].options.groups[1].items[2]".
    bool selectItems(const ns::Value& value, const std::string& place, std::vector<SelectItem>& out)
    {
        const ns::Array& list = value.arrayValue();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = place + "[" + std::to_string(i) + "]";
            if (!checkKeys(list[i], {{"text", Kind::Text}, {"value", Kind::Text}}, at, error_))
                return false;
            const Fields f(list[i].dictValue());
            SelectItem item;
            f.text("text", item.text);
            f.text("value", item.value);
            out.push_back(std::move(item));
        }
        return true;
    }

    // Builds one element in three steps: find its kind, check its keys against the table for that
    // kind, then create the matching record. The kind is needed first because it decides which
    // other keys are allowed.
    bool element(const ns::Value& value, const std::string& place, IMessageTemplateBase*& out)
    {
        if (!value.isDict()) {
            error_ = place + " must be an object";
            return false;
        }
        const ns::Dict& d = value.dictValue();
        const auto kindIt = d.find("kind");
        // A missing kind and one that is not a number share this error; without a number there is
        // no table to choose.
        if (kindIt == d.end() || !hasKind(kindIt->second, Kind::Number)) {
            error_ = place + ".kind must be a number";
            return false;
        }
        const int64_t kind = kindIt->second.toInt64();
        // The three keys that the Element base reads, accepted for each kind. The switch adds the
        // keys of the specific type, and a getter that reads a new key needs that key added here
        // or the card is refused.
        std::vector<Key> keys = {{"kind", Kind::Number}, {"fallback", Kind::Text}, {"supported", Kind::Number}};
        switch (kind) {
        case kTemplateMessage:
            keys.insert(keys.end(), {{"text", Kind::Text}, {"style", Kind::Object}, {"link", Kind::Text},
                                     {"editable", Kind::Flag}, {"eventID", Kind::Text}, {"runs", Kind::List}});
            break;
        case kTemplateSelect:
            keys.insert(keys.end(), {{"text", Kind::Text}, {"style", Kind::Object}, {"eventID", Kind::Text},
                                     {"selected", Kind::List}, {"options", Kind::Object}});
            break;
        case kTemplateFields:
            keys.insert(keys.end(), {{"eventID", Kind::Text}, {"fields", Kind::List}});
            break;
        case kTemplateAttachments:
            keys.insert(keys.end(), {{"resourceUrl", Kind::Text}, {"imageUrl", Kind::Text}, {"extension", Kind::Text},
                                     {"size", Kind::Number}, {"info", Kind::Object}});
            break;
        case kTemplateActions:
            keys.insert(keys.end(), {{"limit", Kind::Number}, {"eventID", Kind::Text}, {"actions", Kind::List}});
            break;
        case kTemplateSubBody:
            keys.insert(keys.end(), {{"barColor", Kind::Text}, {"footer", Kind::Text}, {"iconURL", Kind::Text},
                                     {"time", Kind::Number}, {"body", Kind::List}, {"runs", Kind::List}});
            break;
        // A kind without a case is not an error, but it may carry only the three common keys; a
        // "text" in such an element is reported as unknown.
        default:
            break;
        }
        // The same test as checkKeys, done here because the table is a vector built at run time
        // and checkKeys takes an initializer_list. The message for an unknown key also gives the
        // kind, since the same key may be valid in another kind.
        for (const auto& [name, field] : d) {
            const Key* known = nullptr;
            for (const Key& key : keys) {
                if (name == key.name)
                    known = &key;
            }
            if (!known) {
                error_ = "unknown key \"" + name + "\" in " + place + " (kind " + std::to_string(kind) + ")";
                return false;
            }
            if (!hasKind(field, known->kind)) {
                error_ = place + "." + name + " must be " + kindName(known->kind);
                return false;
            }
        }
        // Read once for whichever kind follows, then moved into the record. A failure in style or
        // runs thus ends the element before its own lists are looked at.
        Texted t;
        if (!texted(value, place, t))
            return false;
        switch (kind) {
        case kTemplateMessage:
            out = records_.add<Message>(std::move(t));
            return true;
        case kTemplateSelect:
            return select(d, place, std::move(t), out);
        case kTemplateFields:
            return fields(d, place, std::move(t), out);
        case kTemplateAttachments:
            return attachments(d, place, std::move(t), out);
        case kTemplateActions:
            return actions(d, place, std::move(t), out);
        case kTemplateSubBody: {
            std::unique_ptr<std::vector<IMessageTemplateBase*>> body;
            // Without the key body stays null and GetBodyItems returns 0. The call to elements
            // leads back to element for each entry, and place grows with the depth, as in
            // "body[1].body[0]".
            if (auto it = d.find("body"); it != d.end()) {
                body = std::make_unique<std::vector<IMessageTemplateBase*>>();
                if (!elements(it->second, place + ".body", *body))
                    return false;
            }
            out = records_.add<SubBody>(std::move(t), std::move(body));
            return true;
        }
        default:
            out = records_.add<Unknown>(std::move(t));
            return true;
        }
    }

    // Reads options first, then selected. The two are not compared, so a selected item need not
    // occur in one of the groups.
    bool select(const ns::Dict& d, const std::string& place, Texted t, IMessageTemplateBase*& out)
    {
        std::unique_ptr<MessageTemplateSelectItems> options;
        std::unique_ptr<std::vector<SelectItem>> selected;
        if (auto it = d.find("options"); it != d.end()) {
            if (!checkKeys(it->second, {{"type", Kind::Number}, {"groups", Kind::List}}, place + ".options", error_))
                return false;
            options = std::make_unique<MessageTemplateSelectItems>();
            // Uses a temporary Fields for this single lookup; a missing type becomes 0.
            options->type = int32_t(Fields(it->second.dictValue()).numberOr("type", 0));
            const ns::Dict& o = it->second.dictValue();
            if (auto g = o.find("groups"); g != o.end()) {
                const ns::Array& groups = g->second.arrayValue();
                for (size_t i = 0; i < groups.size(); ++i) {
                    const std::string at = place + ".options.groups[" + std::to_string(i) + "]";
                    if (!checkKeys(groups[i], {{"group", Kind::Text}, {"items", Kind::List}}, at, error_))
                        return false;
                    SelectGroup group;
                    const ns::Dict& gd = groups[i].dictValue();
                    Fields(gd).text("group", group.group);
                    // A group without items is kept with none added. Only items that are present
                    // and faulty end the build.
                    if (auto items = gd.find("items"); items != gd.end() && !selectItems(items->second, at + ".items", group.items))
                        return false;
                    options->groups.push_back(std::move(group));
                }
            }
        }
        if (auto it = d.find("selected"); it != d.end()) {
            selected = std::make_unique<std::vector<SelectItem>>();
            if (!selectItems(it->second, place + ".selected", *selected))
                return false;
        }
        out = records_.add<Select>(std::move(t), std::move(options), std::move(selected));
        return true;
    }

    // Each entry of the list becomes a FieldItem of its own in Records before the element that
    // points to it is added.
    bool fields(const ns::Dict& d, const std::string& place, Texted t, IMessageTemplateBase*& out)
    {
        std::unique_ptr<std::vector<IMessageTemplateFieldItem*>> items;
        if (auto it = d.find("fields"); it != d.end()) {
            items = std::make_unique<std::vector<IMessageTemplateFieldItem*>>();
            const ns::Array& list = it->second.arrayValue();
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string at = place + ".fields[" + std::to_string(i) + "]";
                Texted ft;
                // The || keeps the order: texted runs only after the keys of this entry were
                // accepted.
                if (!checkKeys(list[i],
                               {{"key", Kind::Text},
                                {"text", Kind::Text},
                                {"isName", Kind::Flag},
                                {"style", Kind::Object},
                                {"link", Kind::Text},
                                {"editable", Kind::Flag},
                                {"short", Kind::Flag},
                                {"runs", Kind::List}},
                               at, error_) ||
                    !texted(list[i], at, ft))
                    return false;
                items->push_back(records_.add<FieldItem>(std::move(ft)));
            }
        }
        out = records_.add<Fields3>(std::move(t), std::move(items));
        return true;
    }

    // Reads the title or the description of an attachment's info, as key says. A missing one is a
    // success that leaves out null.
    bool label(const ns::Dict& d, const char* key, const std::string& place, IMessageTemplateLabel*& out)
    {
        const auto it = d.find(key);
        if (it == d.end())
            return true;
        Texted t;
        const std::string at = place + "." + key;
        if (!checkKeys(it->second, {{"text", Kind::Text}, {"style", Kind::Object}}, at, error_) ||
            !texted(it->second, at, t))
            return false;
        out = records_.add<Label>(std::move(t));
        return true;
    }

    // Builds from the inside out: labels, then the info that points to them, then the element.
    // "info": {} still yields an AttachmentInfo, with two null labels, while a missing info gives
    // a null GetInfo.
    bool attachments(const ns::Dict& d, const std::string& place, Texted t, IMessageTemplateBase*& out)
    {
        IMessageTemplateAttachmentInfo* info = nullptr;
        if (auto it = d.find("info"); it != d.end()) {
            const std::string at = place + ".info";
            if (!checkKeys(it->second, {{"title", Kind::Object}, {"description", Kind::Object}}, at, error_))
                return false;
            IMessageTemplateLabel* title = nullptr;
            IMessageTemplateLabel* description = nullptr;
            if (!label(it->second.dictValue(), "title", at, title) ||
                !label(it->second.dictValue(), "description", at, description))
                return false;
            info = records_.add<AttachmentInfo>(title, description);
        }
        out = records_.add<Attachments>(std::move(t), info);
        return true;
    }

    // The entries are made from their Dict directly and not through texted, because their style is
    // a number.
    bool actions(const ns::Dict& d, const std::string& place, Texted t, IMessageTemplateBase*& out)
    {
        std::unique_ptr<std::vector<IMessageTemplateActionItem*>> items;
        if (auto it = d.find("actions"); it != d.end()) {
            items = std::make_unique<std::vector<IMessageTemplateActionItem*>>();
            const ns::Array& list = it->second.arrayValue();
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string at = place + ".actions[" + std::to_string(i) + "]";
                if (!checkKeys(list[i], {{"text", Kind::Text}, {"value", Kind::Text}, {"style", Kind::Number}}, at,
                               error_))
                    return false;
                items->push_back(records_.add<ActionItem>(list[i].dictValue()));
            }
        }
        out = records_.add<Actions>(std::move(t), std::move(items));
        return true;
    }

    // Keeps the order of the JSON list and numbers the places from 0, so the second entry of the
    // top-level list is reported as "body[1]". It is used for the card's body and for each nested
    // one.
    bool elements(const ns::Value& value, const std::string& place, std::vector<IMessageTemplateBase*>& out)
    {
        const ns::Array& list = value.arrayValue();
        for (size_t i = 0; i < list.size(); ++i) {
            IMessageTemplateBase* element = nullptr;
            // The local variable hides the method of the same name, so the call needs this->.
            if (!this->element(list[i], place + "[" + std::to_string(i) + "]", element))
                return false;
            out.push_back(element);
        }
        return true;
    }

    Records& records_;
    std::string& error_;
};

} // namespace cardrecords

// Returns null with error set, or a finished template; error is not written on success. The
// template is created only after the whole card was accepted, so callers do not see a partly read
// one.
std::unique_ptr<SimMessageTemplate> parseCardTemplate(std::string_view json, std::string& error)
{
    ns::Value root;
    std::string reason;
    if (!ns::json::read(json, root, &reason, ns::json::ReadOptions{.tagged = false})) {
        error = "the card is not JSON: " + reason;
        return nullptr;
    }
    auto records = std::make_unique<SimMessageTemplate::Records>();
    // The Builder lives for this one statement and writes into records and error directly. On
    // failure the unique_ptr deletes the records that were already added.
    if (!cardrecords::Builder(*records, error).card(root))
        return nullptr;
    return std::make_unique<SimMessageTemplate>(std::move(records));
}

SimMessageTemplate::SimMessageTemplate(std::unique_ptr<Records> records) : records_(std::move(records)) {}
SimMessageTemplate::~SimMessageTemplate() = default;

IMessageTemplateHead* SimMessageTemplate::GetHead()
{
    return records_->head;
}

IMessageTemplateBody* SimMessageTemplate::GetBody()
{
    return records_->body;
}

// A card that does not mention the key counts as supported.
bool SimMessageTemplate::IsUnsupported()
{
    return records_->card.flagOr("unsupported", false);
}

IMessageTemplateSettings* SimMessageTemplate::GetSettings()
{
    return records_->settings;
}

bool SimMessageTemplate::IsOnlyVisibleToMe()
{
    return records_->card.flagOr("onlyVisibleToMe", false);
}

// Keeps one value per event id, the latest: "a" then "b" for the same id leaves "b". When
// acceptsValues is off it returns false and stores nothing.
bool SimMessageTemplate::SetValue(const Rnx::CStringT<char>& eventId, const Rnx::CStringT<char>& value)
{
    if (!acceptsValues)
        return false;
    values_[std::string(eventId)] = std::string(value);
    return true;
}

} // namespace simcore

namespace simcore {

// Handles one command already split into words, of which words[1] is the session, words[2] the
// message id and words[3] the file. False means that error was filled and setTemplate was not
// called.
bool setCardLine(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    // The test for empty words also protects path[0] below, which needs at least one character.
    if (words.size() != 4 || words[1].empty() || words[2].empty() || words[3].empty()) {
        error = "expected \"im-set card SESSION MSGID FILE\" (FILE a JSON card, - for none)";
        return false;
    }
    // A single dash passes a null template for the message and does not touch the file system.
    if (words[3] == "-") {
        core.messenger().commonAppService().setTemplate(words[1], words[2], nullptr);
        return true;
    }
    const std::string& path = words[3];
    // A relative path is taken from the file folder if one is set: "a.json" with the folder
    // "/tmp/cards" becomes "/tmp/cards/a.json". An absolute path, or one with no folder set, is
    // used as it stands.
    const std::string full = path[0] == '/' || core.fileFolder().empty() ? path : core.fileFolder() + "/" + path;
    // A card description is small; a larger file is a mistake, not a card.
    constexpr std::uintmax_t kMaxCardFile = 1 << 20;
    std::error_code failure;
    // The size is asked for before reading, so a huge file is not loaded first. The overload with
    // an error code reports a missing file without throwing; exactly 1048576 bytes are still
    // accepted.
    const std::uintmax_t size = std::filesystem::file_size(full, failure);
    if (failure || size > kMaxCardFile) {
        // The failure is tested first because size holds no real size in that case, only the
        // largest value of its type.
        error = failure ? "no card file " + full : "the card file " + full + " is larger than 1 MB";
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    // The extra parentheses around the first argument keep this a variable; without them it would
    // be read as the declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened sets the fail state without end of file, so it is caught
    // here, although the read above merely produced an empty text.
    if (!in && !in.eof()) {
        error = "cannot read the card file " + full;
        return false;
    }
    auto card = parseCardTemplate(text, error);
    if (!card) {
        // Puts the path before the parser's reason, as in "/tmp/cards/a.json: body[0].kind must be
        // a number".
        error = full + ": " + error;
        return false;
    }
    // Ownership of the card moves to the service here, so card is empty afterwards and must not be
    // used again.
    core.messenger().commonAppService().setTemplate(words[1], words[2], std::move(card));
    return true;
}

} // namespace simcore
