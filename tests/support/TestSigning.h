#pragma once
// Key pairs made by a test, for signing what the product checks with
// ns::SignatureVerifier: Ed25519, or RSA of any size with PSS and SHA-256.
// Signature files are written in the verifier's format; the algorithm named
// in them can be chosen, to make files that must be refused.

#include "ns/Json.h"
#include "ns/Value.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace testsupport {

class TestKeyPair {
public:
    static TestKeyPair ed25519() { return TestKeyPair(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")); }
    static TestKeyPair rsa(unsigned bits)
    {
        return TestKeyPair(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(bits)));
    }
    // Kinds the verifier does not take.
    static TestKeyPair ed448() { return TestKeyPair(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED448")); }
    static TestKeyPair ecP256() { return TestKeyPair(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }

    bool valid() const { return key_ != nullptr; }
    bool isRSA() const { return key_ && EVP_PKEY_get_base_id(key_.get()) == EVP_PKEY_RSA; }
    const char* algorithm() const { return isRSA() ? "rsa-pss-sha256" : "ed25519"; }

    std::string publicKeyPEM() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        std::string out;
        if (bio && PEM_write_bio_PUBKEY(bio, key_.get()) == 1) {
            char* data = nullptr;
            const long size = BIO_get_mem_data(bio, &data);
            out.assign(data, size_t(size));
        }
        BIO_free(bio);
        return out;
    }

    // The raw signature over bytes; empty when libcrypto failed. An RSA key
    // pads with PSS, or with PKCS #1 v1.5 when pss is false.
    ns::Data sign(const std::string& bytes, bool pss = true) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        EVP_PKEY_CTX* keyContext = nullptr;
        if (EVP_DigestSignInit(context.get(), &keyContext, isRSA() ? EVP_sha256() : nullptr, nullptr, key_.get()) != 1)
            return {};
        if (isRSA() && !pss) {
            EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING);
        } else if (isRSA()) {
            EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING);
            EVP_PKEY_CTX_set_rsa_mgf1_md(keyContext, EVP_sha256());
            EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST);
        }
        size_t length = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (EVP_DigestSign(context.get(), nullptr, &length, data, bytes.size()) != 1)
            return {};
        ns::Data signature(length);
        if (EVP_DigestSign(context.get(), signature.data(), &length, data, bytes.size()) != 1)
            return {};
        signature.resize(length);
        return signature;
    }

    // The text of a signature file over bytes, naming algorithm (the key's
    // own when empty).
    std::string signatureFile(const std::string& bytes, std::string algorithm = {}) const
    {
        return signatureFileWith(sign(bytes), algorithm.empty() ? this->algorithm() : algorithm);
    }
    static std::string signatureFileWith(const ns::Data& signature, const std::string& algorithm)
    {
        return "{\"algorithm\": \"" + algorithm + "\", \"signature\": \"" + ns::json::base64Encode(signature) +
               "\"}";
    }

    // Writes path + ".sig" for the file at path as it is now.
    void signFile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(path + ".sig", std::ios::binary | std::ios::trunc) << signatureFile(bytes);
    }

private:
    explicit TestKeyPair(EVP_PKEY* key) : key_(key, EVP_PKEY_free) {}

    std::shared_ptr<EVP_PKEY> key_;
};

} // namespace testsupport
