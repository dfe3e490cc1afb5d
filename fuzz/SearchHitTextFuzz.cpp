// The message search hit's text view over random hits and random messages
// around them, with the module signed in through its real entry points:
// hits local or from the server with random texts and highlight ranges,
// and context messages of the simulated messaging core with random bodies,
// built-in emoji lists and mention lists (names, everyone), then random
// selections. Whatever they hold, every highlight lies on the message's own
// characters (never on the dots of a cut), a cut hit keeps to its window,
// every block ends with the paragraph separator, and no selected piece
// holds a separator.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLPTSearchMessageTextView.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

size_t position(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 5) {
    case 0:
        return ns::NotFound;
    case 1:
        return SIZE_MAX - in.byte();
    case 2:
        return 80 + in.byte();
    default:
        return in.byte();
    }
}

// A text of random words, now and then long enough to be cut.
std::string fuzzBody(fuzzbytes::FuzzBytes& in)
{
    std::string body = in.text();
    for (uint32_t n = in.pick(4); n > 0; --n)
        body += std::string(in.byte(), char('a' + in.byte() % 26)) + in.text();
    return body;
}

void checkHighlights(const KLPTSearchMessageTextView::HitText& hit, size_t contentLength)
{
    const bool cutFront = hit.text.compare(0, 3, u"...") == 0 && contentLength >= 81;
    for (const ns::Range& range : hit.highlights) {
        check(range.length > 0 && range.location <= hit.text.size() && range.length <= hit.text.size() - range.location);
        if (cutFront)
            check(range.location >= 3);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        ns::RunLoop::main().runFor(0);
        modulefuzz::addPeerChats(core, {"ann@x", "bob@x"});
        auto view = ns::make<KLPTSearchMessageTextView>(ns::Rect(0, 0, 513, 32));
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        // Signed in: name lines and text messages are shown.
        check(messenger != nullptr);
        for (int round = 0; round < 6 && !in.empty(); ++round) {
            auto hit = ns::make<KLChatSearchMessageInfo>();
            hit->sessionID = "ann@x";
            hit->senderID = in.byte() & 1 ? "ann@x" : "bob@x";
            hit->content = fuzzBody(in);
            hit->localSearchMessage = in.byte() & 1;
            for (uint32_t n = in.pick(5); n > 0; --n)
                hit->positionArray.push_back(ns::Range{position(in), position(in)});
            const KLPTSearchMessageTextView::HitText shown = KLPTSearchMessageTextView::hitTextOf(*hit);
            const size_t contentLength = ns::str::utf16Length(hit->content);
            checkHighlights(shown, contentLength);
            if (!hit->localSearchMessage || contentLength < 81)
                check(shown.text == ns::str::toUtf16(hit->content));

            view->clear();
            view->addnameWithSenderJID(hit->senderID, hit->sessionID, std::nullopt, std::string(in.text()),
                                       in.byte() & 1, in.byte() & 1);
            view->addContent(hit.get());
            check(hit->content.empty() || view->textStorage().length() > shown.text.size());

            // The messages around it, from the core.
            simcore::SimMessage& message = core.messenger().session("ann@x").message("c" + std::to_string(round));
            message.data.body = fuzzBody(in);
            message.data.sender = in.byte() & 1 ? "ann@x" : "bob@x";
            message.data.atEveryone = in.byte() & 1;
            message.data.atList.clear();
            for (uint32_t n = in.pick(3); n > 0; --n)
                message.data.atList.emplace_back(in.byte() & 1 ? std::string("ann@x") : in.text());
            MessageExtension_s extension;
            for (uint32_t n = in.pick(5); n > 0; --n)
                extension.emojiRanges.push_back({uint32_t(position(in)), uint32_t(position(in)), in.byte() % 24u});
            message.data.extension = extension;
            const ns::Ref<KLMessageAdapter> adapter =
                messenger ? messenger->getMessageInSessoin("ann@x", "c" + std::to_string(round)) : nullptr;
            std::vector<ns::Range> positions;
            for (uint32_t n = in.pick(4); n > 0; --n)
                positions.push_back(ns::Range{position(in), position(in)});
            view->addTextMessageContent(adapter.get(), positions);

            const std::u16string& text = view->textStorage().utf16();
            check(text.empty() || text.back() == KLPTSearchMessageTextView::kParagraphSeparator);
            std::vector<ns::Range> selection;
            for (uint32_t n = in.pick(3); n > 0; --n)
                selection.push_back(ns::Range{position(in) % (text.size() + 2), position(in)});
            for (const ns::Range& piece : KLPTSearchMessageTextView::selectionWithoutSeparators(text, selection)) {
                check(piece.location <= text.size() && piece.length <= text.size() - piece.location);
                for (size_t i = piece.location; i < piece.location + piece.length; ++i)
                    check(text[i] != KLPTSearchMessageTextView::kParagraphSeparator);
            }
            view->setSelectedRanges(selection);
        }
        ns::RunLoop::main().runFor(0.1);
    });
    return 0;
}
