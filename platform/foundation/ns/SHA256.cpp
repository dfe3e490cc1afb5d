/*
 * Runs one libcrypto digest from construction through update to finish. A failing step sets a flag
 * that makes later updates do nothing and the result empty. The one-shot functions go through the
 * same steps on a temporary object.
 */
#include "ns/SHA256.h"

#include <openssl/evp.h>

namespace ns {

struct SHA256::Context {
    EVP_MD_CTX* md = nullptr;
    bool failed = false;
    ~Context() { EVP_MD_CTX_free(md); }
};

SHA256::SHA256() : context_(std::make_unique<Context>())
{
    context_->md = EVP_MD_CTX_new();
    context_->failed = !context_->md || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1;
}

SHA256::~SHA256() = default;

void SHA256::update(const void* bytes, size_t count)
{
    if (!context_ || context_->failed || count == 0)
        return;
    if (EVP_DigestUpdate(context_->md, bytes, count) != 1)
        context_->failed = true;
}

Data SHA256::finish()
{
    // Taking the context out makes the hash single-use: a later update or finish finds null. The
    // local owner also frees it on each return below.
    auto context = std::move(context_);
    if (!context || context->failed)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context->md, digest, &length) != 1)
        return {};
    return Data(digest, digest + length);
}

std::string SHA256::finishHex()
{
    return hexString(finish());
}

Data SHA256::digest(const void* bytes, size_t count)
{
    SHA256 hash;
    hash.update(bytes, count);
    return hash.finish();
}

std::string SHA256::hexDigest(std::string_view text)
{
    return hexString(digest(text.data(), text.size()));
}

std::string SHA256::hexString(const Data& bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        // High half first: 0xA7 gives kHex[10], 'a', then kHex[7], '7'.
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

} // namespace ns
