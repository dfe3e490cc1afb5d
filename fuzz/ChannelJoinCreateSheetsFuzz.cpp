// The join and create channel sheets with outside data: public-channel
// pages of hostile names (empty, huge, any bytes), member counts, owners and
// missing ids, answered with any result, first index and count for the
// sheet's current key or an old one; and invitee fields holding any run of
// text and tokens (empty, repeated and unknown JIDs, company contacts or
// not) put through the organisation rule. The module runs through its real
// entry points (ModuleFuzzProcess.h), signed in. Whatever comes: the sheet
// lists only rooms with an id and a name, selected first then by name; and
// after the rule no outsider's token is left while the text between tokens
// and the other tokens stay, in order.
#include "channels/KLChannelModule.h"
#include "channels/KLCreateChannelViewController.h"
#include "channels/KLJoinChannelViewController.h"
#include "channels/KLPublicRoomInfo.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessenger.h"
#include "core/IKeloMessengerUI.h"
#include "ns/AttributedString.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using CoreText = Rnx::CStringT<char>;

void sheetCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

uint32_t sheetNumber(fuzzbytes::FuzzBytes& in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | in.byte();
    return value;
}

std::string hostileText(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 6) {
    case 0:
        return std::string();
    case 1:
        return std::string(3000 + in.byte(), char('a' + in.byte() % 26));
    case 2:
        return "  \n ";
    default:
        return in.text();
    }
}

void publicPages(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    auto sheet = ns::make<KLJoinChannelViewController>();
    sheet->view();
    std::vector<PublicRoom_s>& catalogue = core.messenger().publicRoomSearch().catalogue;
    catalogue.clear();
    const size_t rooms = in.byte() % 2 ? in.byte() % 12 : 400;
    for (size_t index = 0; index < rooms; ++index) {
        PublicRoom_s room;
        room.strName = CoreText(in.byte() % 5 ? "room " + std::to_string(index % 7) : hostileText(in));
        room.strJid = CoreText(in.byte() % 4 ? "r" + std::to_string(index) + "@conf" : hostileText(in));
        room.strOwnerName = CoreText(hostileText(in));
        room.nMemberCount = int64_t(sheetNumber(in)) * (in.byte() % 2 ? 1 : -1);
        room.nFlag = int64_t(sheetNumber(in));
        catalogue.push_back(room);
    }
    ns_kelo_messager::IKeloMessengerUI* sink = core.messenger().uiSink();
    for (int round = 0; sink && round < 6 && !in.empty(); ++round) {
        if (in.byte() % 2)
            sheet->searchChannelsByKey(in.byte() % 3 ? std::string() : hostileText(in));
        const uint32_t result = in.byte() % 3 ? 0 : sheetNumber(in);
        const uint32_t start = in.byte() % 2 ? 0 : sheetNumber(in);
        const uint32_t count = in.byte() % 2 ? uint32_t(rooms) : sheetNumber(in);
        sink->OnPublicRoomSearchResult(result, start, count);
        const auto& shown = sheet->arrayOfChannels();
        sheetCheck(shown.size() <= catalogue.size());
        for (size_t index = 0; index < shown.size(); ++index) {
            sheetCheck(shown[index] && !shown[index]->jid.empty() && !shown[index]->name.empty());
            if (index > 0 && shown[index - 1]->isSelected == shown[index]->isSelected)
                sheetCheck(!(ns::str::lowercase(shown[index]->name) < ns::str::lowercase(shown[index - 1]->name)));
        }
    }
    sheet->cleanUp();
}

void tokenRuns(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    static const char* const kJids[] = {"in1@x", "in2@x", "out1@x", "out2@x", "", "ghost@x"};
    for (const char* jid : {"in1@x", "in2@x"})
        core.messenger().contact(jid).companyContact = true;
    for (const char* jid : {"out1@x", "out2@x"})
        core.messenger().contact(jid).companyContact = false;
    auto sheet = ns::make<KLCreateChannelViewController>();
    sheet->view();
    KLSearchTextView* field = sheet->invitedTextView();
    ns::TextStorage& storage = field->textStorage();
    // What must survive: the plain text and the company (or JID-less) tokens, in order.
    std::vector<std::string> kept;
    const size_t runs = in.byte() % 24;
    for (size_t run = 0; run < runs && !in.empty(); ++run) {
        if (in.byte() % 2) {
            std::string text = in.byte() % 4 ? "ab" : hostileText(in);
            // Attachment characters come only with their tokens.
            std::string clean;
            for (char c : text)
                if (c != '\0')
                    clean += c;
            clean = ns::str::fromUtf16(ns::str::toUtf16(clean));
            if (clean.find("\xef\xbf\xbc") != std::string::npos || clean.empty())
                continue;
            storage.append(*ns::AttributedString::create(clean, ns::Dict{}));
            kept.push_back("text:" + clean);
        } else {
            const std::string jid = kJids[in.byte() % std::size(kJids)];
            auto cell = ns::make<KLTokenTextAttachmentCell>();
            cell->setName(in.text());
            cell->setUserInfo(ns::Dict{{"jid", jid}});
            auto attachment = ns::make<ns::TextAttachment>();
            attachment->setAttachmentCell(cell);
            storage.append(*ns::AttributedString::withAttachment(attachment));
            if (jid.empty() || jid.rfind("in", 0) == 0)
                kept.push_back("token:" + jid);
        }
    }
    sheet->removeMembersNotInOrg();
    std::vector<std::string> left;
    const std::u16string& units = storage.utf16();
    std::u16string pending;
    const auto flush = [&] {
        if (!pending.empty())
            left.push_back("text:" + ns::str::fromUtf16(pending));
        pending.clear();
    };
    for (size_t index = 0; index < units.size(); ++index) {
        if (units[index] == ns::AttachmentCharacter) {
            flush();
            const std::string jid = sheet->tokenJidAt(index);
            sheetCheck(jid.empty() || jid.rfind("in", 0) == 0);
            left.push_back("token:" + jid);
        } else {
            pending += units[index];
        }
    }
    flush();
    // Neighbouring text runs merge once the tokens between them go.
    std::string keptText, leftText;
    for (const auto& part : kept)
        keptText += part.rfind("text:", 0) == 0 ? part.substr(5) : "|" + part + "|";
    for (const auto& part : left)
        leftText += part.rfind("text:", 0) == 0 ? part.substr(5) : "|" + part + "|";
    sheetCheck(keptText == leftText);
    sheet->cleanUp();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(modulefuzz::ptLifeStart(true)),
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
                              if (!KLChannelModule::shareInstance())
                                  return;
                              if (in.byte() % 2)
                                  publicPages(core, in);
                              else
                                  tokenRuns(core, in);
                          });
    return 0;
}
