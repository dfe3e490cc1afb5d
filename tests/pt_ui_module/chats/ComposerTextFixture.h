#pragma once
// Texts the composer tests type: attachments as the composer's cells make
// them, and mentions; files they hand it, and the file messages it sent.

#include "chats/KLPTAtUserCell.h"

#include "ns/AttributedString.h"
#include "ns/Image.h"
#include "simcore/CallRecorder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Writes a file of the given bytes in dir; its path.
inline std::string writeFile(const std::filesystem::path& dir, const std::string& name,
                             const std::string& bytes = "some bytes")
{
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// "TYPE NAME" of each file message that reached the core.
inline std::vector<std::string> fileSends(const simcore::CallRecorder& recorder)
{
    std::vector<std::string> out;
    for (const simcore::RecordedCall& call : recorder.callsTo("IKeloMessenger", 0, 232)) {
        const std::string path = call.arguments[0]["strLocalFilePath"].toString();
        if (!path.empty())
            out.push_back(call.arguments[0]["nMessageType"].toString() + " " +
                          std::filesystem::path(path).filename().string());
    }
    return out;
}

} // namespace ptuitest
