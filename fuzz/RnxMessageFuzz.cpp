// Feeds arbitrary bytes to the host-message decoder and the URL decoder.
// Beyond "no crash, no over-read", a message that decodes must encode back
// to exactly the same bytes, and decoding a URL never lengthens it.
#include "rnx/A2Rnx.h"
#include "rnx/ArchiveObjHelper.h"
#include "rnx/MessageTemplate.h"
#include "rnx/RnxMessage.h"
#include "rnx/StringFunctions.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void fuzzMessageDecoding(const uint8_t* data, size_t size)
{
    Rnx::CRnxArchiveObjHelper reader(data, size);
    if (reader.IsValid()) {
        Rnx::CRnxArchiveObjHelper writer(reader.GetMessageName());
        for (const auto& [name, value] : reader.GetFields()) {
            Rnx::CStringT<char> copy(value);
            if (!writer.GetArchive()->SerializeString(Rnx::CStringT<char>(name), copy))
                __builtin_trap();
        }
        if (writer.Encode(reader.GetMessageId()) != std::vector<uint8_t>(data, data + size))
            __builtin_trap();
    }

    Rnx::CRnxMessage message(data, size);
    Rnx::Archive::RnxMessageTemplate_1<Rnx::CStringT<char>> afterInit("com.Kelo.app.mainboard.notifyAfterInit",
                                                                       20005, "AppName");
    afterInit.Parse(&message);
}

void fuzzUrlDecoding(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // up to the first zero, as callers hand it over
    std::vector<char> out(text.size() + 1, 'x');
    const int length = rnx_urldec(text.c_str(), out.data());
    if (length < 0 || size_t(length) > text.size() || std::strlen(out.data()) != size_t(length))
        __builtin_trap();
    const Rnx::URL2A decoded(text.c_str());
    if (decoded.size() != size_t(length))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzMessageDecoding(data, size);
    fuzzUrlDecoding(data, size);
    return 0;
}
