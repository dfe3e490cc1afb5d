#pragma once
// ns::SignatureVerifier: checks a detached signature over a file's bytes
// against one public key, with libcrypto. Downloads of the product (update
// manifests, add-on packages, plug-in libraries) are trusted only when the
// product's own key, built in as a constant, verifies them.
//
// The signature sits beside the file it signs, named after it with ".sig"
// added ("update.json" is signed by "update.json.sig"). It is a small JSON
// object, read defensively:
//   {"algorithm": "ed25519", "signature": "<standard base64, padded>"}
// Algorithms: "ed25519" (an Ed25519 key) and "rsa-pss-sha256" (an RSA key of
// at least kMinimumRSABits bits; PSS padding, MGF1 with SHA-256 and a salt
// as long as the digest). The algorithm must be the key's: a signature that
// names another one is refused, so a file cannot choose how it is checked.
//
// Every path ends in a yes or a no with the reason: a missing, unreadable or
// malformed signature, an unknown algorithm, a key that is too short or of
// another kind, and a signature that does not verify are all refusals; there
// is no way to skip the check. Verifiers are immutable and may be used from
// any thread.

#include "ns/Error.h"
#include "ns/Value.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

inline constexpr std::string_view kSignatureErrorDomain = "SignatureVerificationErrorDomain";

// Codes of kSignatureErrorDomain.
enum class SignatureError : int64_t {
    Unreadable = 1,          // the file or its signature could not be read (or is too large)
    MalformedSignature = 2,  // the signature file is not the JSON object above
    UnknownAlgorithm = 3,    // the signature names an algorithm this verifier does not know
    KeyRejected = 4,         // the public key is not one, is of another kind, or is too short
    AlgorithmMismatch = 5,   // the signature names an algorithm the key is not for
    BadSignature = 6,        // the signature does not verify over the bytes
};

class SignatureVerifier {
public:
    // RSA keys shorter than this are refused.
    static constexpr int kMinimumRSABits = 3072;
    // Files larger than this are not read for checking.
    static constexpr size_t kMaximumSignedFileSize = size_t(512) << 20;
    // Signature files larger than this are malformed.
    static constexpr size_t kMaximumSignatureFileSize = 16 * 1024;
    static constexpr const char* kSignatureExtension = ".sig";

    // --- Making one ---------------------------------------------------------
    // A verifier for a public key in PEM form (a SubjectPublicKeyInfo, "BEGIN
    // PUBLIC KEY"); nullopt with a KeyRejected error when it is not one of
    // the kinds above or is too short.
    static std::optional<SignatureVerifier> withPublicKey(std::string_view pem, Error* error = nullptr);
    // The product's key: the one built in, or the one a test put in its
    // place (ScopedProductKeyForTesting).
    static std::optional<SignatureVerifier> product(Error* error = nullptr);

    SignatureVerifier(SignatureVerifier&&) noexcept;
    SignatureVerifier& operator=(SignatureVerifier&&) noexcept;
    ~SignatureVerifier();

    // --- Checking -------------------------------------------------------------
    // Whether signatureFile (the text of a ".sig" file) signs bytes.
    bool verify(const void* bytes, size_t count, std::string_view signatureFile, Error* error = nullptr) const;
    bool verify(const Data& bytes, std::string_view signatureFile, Error* error = nullptr) const
    {
        return verify(bytes.data(), bytes.size(), signatureFile, error);
    }
    // Whether path's signature file (path + ".sig") signs the bytes of path.
    bool verifyFile(const std::string& path, Error* error = nullptr) const;
    // Whether the file at signaturePath signs the bytes of the open file fd
    // (read from its start; the offset is left alone), so that a caller
    // checks exactly the file it goes on to use.
    bool verifyOpenFile(int fd, const std::string& signaturePath, Error* error = nullptr) const;
    // The algorithm name signatures for this key carry.
    const char* algorithm() const;

    // The signature file beside path.
    static std::string signaturePath(const std::string& path) { return path + kSignatureExtension; }

    // --- Test-only seam -------------------------------------------------------
    // While one lives, product() answers a verifier for this key in place of
    // the built-in one (tests sign with a key pair of their own). Nested ones
    // restore the key they replaced.
    class ScopedProductKeyForTesting {
    public:
        explicit ScopedProductKeyForTesting(std::string publicKeyPEM);
        ~ScopedProductKeyForTesting();
        ScopedProductKeyForTesting(const ScopedProductKeyForTesting&) = delete;
        ScopedProductKeyForTesting& operator=(const ScopedProductKeyForTesting&) = delete;

    private:
        std::optional<std::string> previous_;
    };

private:
    struct Key;
    explicit SignatureVerifier(std::unique_ptr<Key> key);

    std::unique_ptr<Key> key_;
};

} // namespace ns
