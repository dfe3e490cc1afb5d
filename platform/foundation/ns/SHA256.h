#pragma once
// ns::SHA256: SHA-256 digests, computed by libcrypto. Fed in pieces
// (update) or at once (digest); the digest comes as 32 bytes or as 64
// lower-case hexadecimal digits. A digest that libcrypto could not compute
// is empty, never a made-up value.

#include "ns/Value.h"

#include <memory>
#include <string>
#include <string_view>

namespace ns {

class SHA256 {
public:
    SHA256();
    ~SHA256();
    SHA256(const SHA256&) = delete;
    SHA256& operator=(const SHA256&) = delete;

    // Adds bytes to what is hashed; nothing once finished.
    void update(const void* bytes, size_t count);
    void update(std::string_view text) { update(text.data(), text.size()); }
    // Ends the hash: its 32 bytes, or empty when it failed or was finished
    // already.
    Data finish();
    // The same as hexadecimal digits.
    std::string finishHex();

    // --- One-shot -----------------------------------------------------------
    static Data digest(const void* bytes, size_t count);
    static std::string hexDigest(std::string_view text);
    static std::string hexDigest(const Data& data) { return hexString(digest(data.data(), data.size())); }

    // Lower-case hexadecimal digits of the bytes.
    static std::string hexString(const Data& bytes);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace ns
