#include "im_bridge/app_cards/KLCommonAppItems.h"

#include "adapters/KXAppAdapterBase.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "core/IMessageTemplate.h"

namespace {

// A non-empty core string as text, else nothing.
void copyIfAny(const Rnx::CStringT<char>& from, std::string& to)
{
    if (!from.empty())
        to = KXAppAdapterBase::fromCoreString(from);
}

// The core's flags are 32-bit; only their lowest byte counts.
bool lowByte(int32_t flag)
{
    return (flag & 0xFF) != 0;
}

} // namespace

void KLAppMarkdownText::initWithData(const ns_kelo_messager::MarkdownText& data)
{
    if (!data.text.empty())
        text = KLCommonAppData::stringByReplaceLineBreak(KXAppAdapterBase::fromCoreString(data.text));
    copyIfAny(data.hyperlink, hyperlink);
    copyIfAny(data.sip, sip);
    copyIfAny(data.mailto, mailto);
    copyIfAny(data.mentionJID, mentionJID);
    copyIfAny(data.linkToJid, linkToJid);
    isItalic = lowByte(data.isItalic);
    isBold = lowByte(data.isBold);
    isStrikethrough = lowByte(data.isStrikethrough);
    isMonospace = lowByte(data.isMonospace);
    isMentionAll = lowByte(data.isMentionAll);
    isConcat = lowByte(data.isConcat);
    quotes = data.quotes;
}

void KLCommonAppSelectItemData::initWithData(const ns_kelo_messager::SelectItem& data)
{
    copyIfAny(data.text, text);
    copyIfAny(data.value, value);
}

void KLCommonAppSelectGroupData::initWithData(const ns_kelo_messager::SelectGroup& data)
{
    copyIfAny(data.group, group);
    if (data.items.empty())
        return;
    selectItems.emplace();
    for (const ns_kelo_messager::SelectItem& item : data.items) {
        auto made = ns::make<KLCommonAppSelectItemData>();
        made->initWithData(item);
        selectItems->push_back(std::move(made));
    }
}

void KLCommonAppSelectAllGroupsData::initWithData(const ns_kelo_messager::MessageTemplateSelectItems& data)
{
    type = unsigned(data.type);
    if (data.groups.empty())
        return;
    groups.emplace();
    for (const ns_kelo_messager::SelectGroup& group : data.groups) {
        auto made = ns::make<KLCommonAppSelectGroupData>();
        made->initWithData(group);
        groups->push_back(std::move(made));
    }
}
