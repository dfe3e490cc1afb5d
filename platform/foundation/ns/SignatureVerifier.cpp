/*
 * Checks detached signatures in layers. verifyFile opens a path and passes the descriptor to
 * verifyOpenFile, which loads the signature and the signed bytes into memory and gives both to
 * verify. That parses the JSON, compares its algorithm name with the key's, and only then has
 * libcrypto check the bytes. Verifiers come from withPublicKey, which product calls with the
 * built-in PEM or a test's. The test key is shared between threads and is guarded by a mutex.
 */
#include "ns/SignatureVerifier.h"

#include "ns/Json.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

// The product's signing key. Only its public half exists in the product;
// releases are signed where the private half is kept.
constexpr std::string_view kProductPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEAmn1riLg12CTP8BW6u4D3Z/UFozmuFGfMQ3UHN1nOcuc=\n"
    "-----END PUBLIC KEY-----\n";

// Key::algorithm holds one of these two pointers, and verify recognises an RSA key by comparing
// pointers, not text. A Key must therefore be given these constants, never an equal copy.
constexpr const char* kEd25519 = "ed25519";
constexpr const char* kRSAPSSSHA256 = "rsa-pss-sha256";

std::mutex& productKeyMutex()
{
    // Allocated once and never destroyed, so it stays usable while other static objects are torn
    // down at exit.
    static auto* mutex = new std::mutex;
    return *mutex;
}

// The test's key while a ScopedProductKeyForTesting lives.
std::optional<std::string>& productKeyOverride()
{
    static auto* key = new std::optional<std::string>;
    return *key;
}

Error signatureError(SignatureError code, std::string message)
{
    return Error{std::string(kSignatureErrorDomain), int64_t(code), std::move(message)};
}

// libcrypto queues its reasons per thread; a refusal here leaves none behind
// for an unrelated caller to find.
struct ClearCryptoErrors {
    ~ClearCryptoErrors() { ERR_clear_error(); }
};

struct PKeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MDContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Reads a whole file of at most limit bytes through fd, from its start.
bool readAll(int fd, size_t limit, Data& out, const std::string& what, Error* error)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        setError(error, signatureError(SignatureError::Unreadable, "cannot read " + what + ": " +
                                                                       Error::fromLastErrno().message));
        return false;
    }
    // The checks below depend on st_size being the length of the content, which holds for regular
    // files but not for pipes or devices.
    if (!S_ISREG(info.st_mode)) {
        setError(error, signatureError(SignatureError::Unreadable, what + " is not a regular file"));
        return false;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly limit bytes passes.
    if (uint64_t(info.st_size) > limit) {
        setError(error, signatureError(SignatureError::Unreadable, what + " is larger than " +
                                                                       std::to_string(limit) + " bytes"));
        return false;
    }
    Data bytes(size_t(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // pread takes its own offset, so the descriptor's position neither matters nor moves.
        // Short reads are continued: if 6 of 10 bytes arrive, the next call asks for 4 at offset
        // 6.
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the end came before the measured size, so the file shrank; errno is only
        // meaningful for a negative result.
        if (got <= 0) {
            setError(error, signatureError(SignatureError::Unreadable,
                                           "cannot read " + what + ": " +
                                               (got < 0 ? Error::fromLastErrno().message : "it got shorter")));
            return false;
        }
        done += size_t(got);
    }
    // A file that grew while it was read is not the one that was measured.
    char extra = 0;
    if (::pread(fd, &extra, 1, off_t(done)) > 0) {
        setError(error, signatureError(SignatureError::Unreadable, what + " changed while it was read"));
        return false;
    }
    // out is assigned only here, so a failed read leaves the caller's data as it was.
    out = std::move(bytes);
    return true;
}

bool readPath(const std::string& path, size_t limit, Data& out, const std::string& what, Error* error)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; readAll then refuses it
    // as not a regular file. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        setError(error, signatureError(SignatureError::Unreadable, "cannot read " + what + " " + path + ": " +
                                                                       Error::fromLastErrno().message));
        return false;
    }
    const bool read = readAll(fd, limit, out, what + " " + path, error);
    ::close(fd);
    return read;
}

} // namespace

// Owns the EVP_PKEY and frees it, hence no copies: two would free it twice. The algorithm name is
// not owned.
struct SignatureVerifier::Key {
    Key(EVP_PKEY* key, const char* algorithm) : key(key), algorithm(algorithm) {}
    ~Key() { EVP_PKEY_free(key); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    EVP_PKEY* key;
    const char* algorithm;
};

SignatureVerifier::SignatureVerifier(std::unique_ptr<Key> key) : key_(std::move(key)) {}
// The moves and the destructor are defaulted here because unique_ptr needs the complete Key to
// delete it. A moved-from verifier has no key, so it may only be destroyed or assigned to.
SignatureVerifier::SignatureVerifier(SignatureVerifier&&) noexcept = default;
SignatureVerifier& SignatureVerifier::operator=(SignatureVerifier&&) noexcept = default;
SignatureVerifier::~SignatureVerifier() = default;

std::optional<SignatureVerifier> SignatureVerifier::withPublicKey(std::string_view pem, Error* error)
{
    // Declared first so that it is destroyed last, after the key below has been released.
    ClearCryptoErrors clear;
    BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    if (!bio || pem.size() > size_t(64 * 1024)) {
        BIO_free(bio);
        setError(error, signatureError(SignatureError::KeyRejected, "the public key is not readable"));
        return std::nullopt;
    }
    // The BIO reads straight from pem's memory, so pem has to stay alive until the parse is done;
    // the parsed key no longer needs either.
    std::unique_ptr<EVP_PKEY, PKeyFree> key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    if (!key) {
        setError(error, signatureError(SignatureError::KeyRejected, "the public key is not a PEM public key"));
        return std::nullopt;
    }
    const char* algorithm = nullptr;
    switch (EVP_PKEY_get_base_id(key.get())) {
    case EVP_PKEY_ED25519:
        algorithm = kEd25519;
        break;
    // Plain RSA keys only: one whose type is restricted to PSS has a different base id and falls
    // to the default case.
    case EVP_PKEY_RSA:
        // 3072 bits pass and 2048 are refused.
        if (const int bits = EVP_PKEY_get_bits(key.get()); bits < kMinimumRSABits) {
            setError(error, signatureError(SignatureError::KeyRejected,
                                           "the RSA public key has " + std::to_string(bits) + " bits; at least " +
                                               std::to_string(kMinimumRSABits) + " are needed"));
            return std::nullopt;
        }
        algorithm = kRSAPSSSHA256;
        break;
    default:
        setError(error, signatureError(SignatureError::KeyRejected,
                                       "the public key is neither an Ed25519 nor an RSA key"));
        return std::nullopt;
    }
    return SignatureVerifier(std::make_unique<Key>(key.release(), algorithm));
}

std::optional<SignatureVerifier> SignatureVerifier::product(Error* error)
{
    std::string pem;
    {
        // The lock covers only the copy of the text; parsing runs outside it. As the key is parsed
        // on each call, a verifier made earlier keeps its key when a test swaps the override.
        std::lock_guard lock(productKeyMutex());
        pem = productKeyOverride().value_or(std::string(kProductPublicKey));
    }
    return withPublicKey(pem, error);
}

const char* SignatureVerifier::algorithm() const
{
    return key_->algorithm;
}

bool SignatureVerifier::verify(const void* bytes, size_t count, std::string_view signatureFile, Error* error) const
{
    ClearCryptoErrors clear;
    if (signatureFile.size() > kMaximumSignatureFileSize) {
        setError(error, signatureError(SignatureError::MalformedSignature, "the signature file is too large"));
        return false;
    }
    Value parsed;
    std::string why;
    // The parser's reason stays empty when the text is valid JSON of another kind, such as an
    // array, and the message then ends without one.
    if (!json::read(signatureFile, parsed, &why, json::ReadOptions{.tagged = false}) || !parsed.isDict()) {
        setError(error, signatureError(SignatureError::MalformedSignature,
                                       "the signature file is not a JSON object" + (why.empty() ? "" : ": " + why)));
        return false;
    }
    const Value& algorithm = parsed["algorithm"];
    const Value& encoded = parsed["signature"];
    if (!algorithm.isString() || !encoded.isString()) {
        setError(error, signatureError(SignatureError::MalformedSignature,
                                       "the signature file needs an \"algorithm\" and a \"signature\" text"));
        return false;
    }
    const std::string& named = algorithm.stringValue();
    // Unknown names are sorted out before the comparison with the key, so the two cases get
    // different codes. For an Ed25519 key, "rsa-pss-sha256" gives AlgorithmMismatch, while "md5"
    // gives UnknownAlgorithm.
    if (named != kEd25519 && named != kRSAPSSSHA256) {
        setError(error, signatureError(SignatureError::UnknownAlgorithm,
                                       "the signature algorithm \"" + named + "\" is not supported"));
        return false;
    }
    if (named != key_->algorithm) {
        setError(error, signatureError(SignatureError::AlgorithmMismatch, "the signature is \"" + named +
                                                                              "\" but the key is for \"" +
                                                                              key_->algorithm + "\""));
        return false;
    }
    Data signature;
    // An empty signature decodes without fault but can't sign anything, so it is refused here as
    // malformed.
    if (!json::base64Decode(encoded.stringValue(), signature) || signature.empty()) {
        setError(error, signatureError(SignatureError::MalformedSignature, "the signature is not base64"));
        return false;
    }

    std::unique_ptr<EVP_MD_CTX, MDContextFree> context(EVP_MD_CTX_new());
    EVP_PKEY_CTX* keyContext = nullptr;
    const bool isRSA = key_->algorithm == kRSAPSSSHA256;
    // Ed25519 does its own hashing and requires a null digest here; RSA needs SHA-256 named.
    // keyContext belongs to context and must not be freed separately.
    bool ready = context && EVP_DigestVerifyInit(context.get(), &keyContext, isRSA ? EVP_sha256() : nullptr,
                                                 nullptr, key_->key) == 1;
    if (ready && isRSA) {
        // These must follow the init, which creates keyContext, and precede the verification.
        // Without them libcrypto would use PKCS#1 v1.5 padding for an RSA key. The salt length is
        // fixed at the digest's 32 bytes, so a signature made with another length fails.
        ready = EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) == 1 &&
                EVP_PKEY_CTX_set_rsa_mgf1_md(keyContext, EVP_sha256()) == 1 &&
                EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST) == 1;
    }
    if (!ready) {
        setError(error, signatureError(SignatureError::BadSignature, "the signature could not be checked"));
        return false;
    }
    static const unsigned char kNothing = 0;
    // Empty input may come with a null pointer, so libcrypto gets a valid address with a count of
    // 0; the signature over zero bytes is still checked.
    const auto* data = count ? static_cast<const unsigned char*>(bytes) : &kNothing;
    // Only 1 means a match. Zero is a mismatch and negative values are errors, so testing for
    // nonzero would accept failures. Ed25519 also needs this one-shot call, as it can't be fed in
    // pieces.
    if (EVP_DigestVerify(context.get(), signature.data(), signature.size(), data, count) != 1) {
        setError(error, signatureError(SignatureError::BadSignature, "the signature does not match"));
        return false;
    }
    return true;
}

bool SignatureVerifier::verifyFile(const std::string& path, Error* error) const
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        setError(error, signatureError(SignatureError::Unreadable,
                                       "cannot read " + path + ": " + Error::fromLastErrno().message));
        return false;
    }
    // The descriptor opened here is closed here; verifyOpenFile leaves it open, since its other
    // callers go on using theirs.
    const bool verified = verifyOpenFile(fd, signaturePath(path), error);
    ::close(fd);
    return verified;
}

bool SignatureVerifier::verifyOpenFile(int fd, const std::string& signatureFilePath, Error* error) const
{
    Data signature;
    // The small signature file is read first, so a missing one is refused before up to 512 MiB of
    // data are loaded.
    if (!readPath(signatureFilePath, kMaximumSignatureFileSize, signature, "the signature", error))
        return false;
    Data bytes;
    if (!readAll(fd, kMaximumSignedFileSize, bytes, "the signed file", error))
        return false;
    // A local error collects the reason, so the signature's path can be put in front even when the
    // caller passed no error.
    Error why;
    if (verify(bytes, std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()), &why))
        return true;
    why.message = signatureFilePath + ": " + why.message;
    setError(error, std::move(why));
    return false;
}

SignatureVerifier::ScopedProductKeyForTesting::ScopedProductKeyForTesting(std::string publicKeyPEM)
{
    std::lock_guard lock(productKeyMutex());
    // Saves whatever was in force, which may be nothing. With A set outside and B inside, B's end
    // brings back A and A's end brings back the built-in key, so scopes must end in reverse order
    // of creation.
    previous_ = productKeyOverride();
    productKeyOverride() = std::move(publicKeyPEM);
}

SignatureVerifier::ScopedProductKeyForTesting::~ScopedProductKeyForTesting()
{
    std::lock_guard lock(productKeyMutex());
    productKeyOverride() = std::move(previous_);
}

} // namespace ns
