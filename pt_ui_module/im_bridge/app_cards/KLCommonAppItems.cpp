/*
 * Copies the core's text runs and select lists into the card's own item objects, converting
 * strings on the way. Select data is built top down: the all-groups object makes its groups, and
 * each group makes its items. Empty strings and empty lists are skipped rather than written, so
 * the objects are best filled once, when new.
 */
#include "im_bridge/app_cards/KLCommonAppItems.h"

#include "adapters/KXAppAdapterBase.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "core/IMessageTemplate.h"

namespace {

// A non-empty core string as text, else nothing.
void copyCardStringIfAny(const Rnx::CStringT<char>& from, std::string& to)
{
    // An empty source leaves the target as it was, so a second fill would keep the older string.
    if (!from.empty())
        to = KXAppAdapterBase::fromCoreString(from);
}

// The core's flags are 32-bit; only their lowest byte counts.
bool cardFlagLowByte(int32_t flag)
{
    // For example 0x101 gives true, while 0x100 gives false because its low byte is zero.
    return (flag & 0xFF) != 0;
}

} // namespace

void KLAppMarkdownText::initWithData(const ns_kelo_messager::MarkdownText& data)
{
    // Only the visible text goes through the line-break rule; links and ids are copied without it.
    if (!data.text.empty())
        text = KLCommonAppData::stringByReplaceLineBreak(KXAppAdapterBase::fromCoreString(data.text));
    copyCardStringIfAny(data.hyperlink, hyperlink);
    copyCardStringIfAny(data.sip, sip);
    copyCardStringIfAny(data.mailto, mailto);
    copyCardStringIfAny(data.mentionJID, mentionJID);
    copyCardStringIfAny(data.linkToJid, linkToJid);
    isItalic = cardFlagLowByte(data.isItalic);
    isBold = cardFlagLowByte(data.isBold);
    isStrikethrough = cardFlagLowByte(data.isStrikethrough);
    isMonospace = cardFlagLowByte(data.isMonospace);
    isMentionAll = cardFlagLowByte(data.isMentionAll);
    isConcat = cardFlagLowByte(data.isConcat);
    quotes = data.quotes;
}

void KLCommonAppSelectItemData::initWithData(const ns_kelo_messager::SelectItem& data)
{
    copyCardStringIfAny(data.text, text);
    copyCardStringIfAny(data.value, value);
}

void KLCommonAppSelectGroupData::initWithData(const ns_kelo_messager::SelectGroup& data)
{
    copyCardStringIfAny(data.group, group);
    if (data.items.empty())
        return;
    // emplace starts a new empty vector, so a repeated fill replaces the list instead of appending
    // to it.
    selectItems.emplace();
    for (const ns_kelo_messager::SelectItem& item : data.items) {
        auto made = ns::make<KLCommonAppSelectItemData>();
        made->initWithData(item);
        selectItems->push_back(std::move(made));
    }
}

void KLCommonAppSelectAllGroupsData::initWithData(const ns_kelo_messager::MessageTemplateSelectItems& data)
{
    // Set before the early return, so the type is kept even when there are no groups.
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
