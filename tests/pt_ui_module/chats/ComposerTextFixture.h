#pragma once
// Texts the composer tests type: attachments as the composer's cells make
// them, and mentions.

#include "chats/KLPTAtUserCell.h"

#include "ns/AttributedString.h"
#include "ns/Image.h"

#include <string>

namespace ptuitest {

inline ns::Ref<ns::AttributedString> attachmentText(ns::Ref<ns::TextAttachmentCell> cell,
                                                    ns::Ref<ns::Image> image = nullptr)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    if (cell)
        cell->setAttachment(attachment);
    attachment->setImage(std::move(image));
    return ns::AttributedString::withAttachment(attachment);
}

inline ns::Ref<ns::AttributedString> mentionText(const std::string& name, const std::string& jid)
{
    auto cell = ns::make<KLPTAtUserCell>();
    cell->setName(name);
    cell->setJid(jid);
    return attachmentText(cell);
}

} // namespace ptuitest
