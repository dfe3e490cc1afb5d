// ns::SignatureVerifier: detached signatures beside a file, checked with a
// public key; every way a signature can be wrong is a refusal with its reason.

#include "ns/SignatureVerifier.h"

#include "support/TempFolder.h"
#include "support/TestSigning.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using ns::SignatureError;
using ns::SignatureVerifier;
using testsupport::TestKeyPair;

// Key generation is slow for RSA: one pair of each kind per program.
const TestKeyPair& edKey()
{
    // Made on first use and kept until the program ends, so all tests share the pair and the
    // references stay valid.
    static const TestKeyPair key = TestKeyPair::ed25519();
    return key;
}
// A second pair of the same kind. Its signatures are well formed, so only the check against the
// key itself can tell them from the right ones.
const TestKeyPair& otherEdKey()
{
    static const TestKeyPair key = TestKeyPair::ed25519();
    return key;
}
const TestKeyPair& rsaKey()
{
    // The smallest size that is accepted, so every use of this key also tests the lower limit from
    // the inside.
    static const TestKeyPair key = TestKeyPair::rsa(SignatureVerifier::kMinimumRSABits);
    return key;
}

// Meant for keys that the verifier accepts, since the result is unwrapped here. Keys that should
// be refused go to withPublicKey() directly.
SignatureVerifier verifierFor(const TestKeyPair& key)
{
    ns::Error error;
    auto verifier = SignatureVerifier::withPublicKey(key.publicKeyPEM(), &error);
    EXPECT_TRUE(verifier) << error.message;
    return std::move(*verifier);
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end of
// the statement and the next line can read the file.
void write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives 0 when the signature is accepted and the error code otherwise, so one comparison covers
// both outcomes. It also checks that each refusal carries the signature error domain and a
// message.
int64_t refusal(const SignatureVerifier& verifier, const std::string& bytes, const std::string& signatureFile)
{
    ns::Error error;
    if (verifier.verify(ns::Data(bytes.begin(), bytes.end()), signatureFile, &error))
        return 0;
    EXPECT_EQ(error.domain, ns::kSignatureErrorDomain);
    EXPECT_FALSE(error.message.empty());
    return error.code;
}

TEST(SignatureVerifier, EachKindOfKeyVerifiesItsOwnSignatureAndNothingChanged)
{
    const std::string manifest = R"({"version": "6.1.0.2201", "url": "https://example.invalid/p.zip"})";
    for (const TestKeyPair* key : {&edKey(), &rsaKey()}) {
        SCOPED_TRACE(key->algorithm());
        ASSERT_TRUE(key->valid());
        const auto verifier = verifierFor(*key);
        EXPECT_STREQ(verifier.algorithm(), key->algorithm());
        const std::string signature = key->signatureFile(manifest);
        EXPECT_EQ(refusal(verifier, manifest, signature), 0);
        // Empty content can be signed and verified like any other.
        EXPECT_EQ(refusal(verifier, "", key->signatureFile("")), 0);

        std::string changed = manifest;
        // Flips a single bit: byte 12 is the quote that opens the version's value, and it becomes
        // a number sign. The signature covers the raw bytes, so it makes no difference that the
        // text is no longer JSON.
        changed[12] ^= 1;
        EXPECT_EQ(refusal(verifier, changed, signature), int64_t(SignatureError::BadSignature));
        EXPECT_EQ(refusal(verifier, manifest + " ", signature), int64_t(SignatureError::BadSignature));
    }
}

TEST(SignatureVerifier, RefusesEverySignatureFileThatIsNotARightOne)
{
    const auto verifier = verifierFor(edKey());
    const std::string bytes = "manifest bytes";
    const ns::Data good = edKey().sign(bytes);
    // The right signature without its last byte.
    ns::Data shortened(good.begin(), good.end() - 1);
    // The expected errors follow the stages of the check. A file that is not a JSON object with
    // both strings, or whose base64 does not decode to at least one byte, is malformed. Then the
    // algorithm's name has to be known, in exactly this spelling, and after that it has to be the
    // key's own. Only then is the signature tested, so one of the wrong length counts as bad and
    // not as malformed.
    const struct {
        const char* name;
        std::string signatureFile;
        SignatureError expected;
    } cases[] = {
        {"empty", "", SignatureError::MalformedSignature},
        {"not JSON", "ed25519 " + ns::json::base64Encode(good), SignatureError::MalformedSignature},
        {"a JSON array", "[\"ed25519\"]", SignatureError::MalformedSignature},
        {"no algorithm", "{\"signature\": \"" + ns::json::base64Encode(good) + "\"}",
         SignatureError::MalformedSignature},
        {"no signature", "{\"algorithm\": \"ed25519\"}", SignatureError::MalformedSignature},
        {"a number for the signature", "{\"algorithm\": \"ed25519\", \"signature\": 5}",
         SignatureError::MalformedSignature},
        {"not base64", TestKeyPair::signatureFileWith(good, "ed25519") + "x", SignatureError::MalformedSignature},
        {"base64 with a blank", R"({"algorithm": "ed25519", "signature": "AAAA AAAA"})",
         SignatureError::MalformedSignature},
        {"an empty signature", TestKeyPair::signatureFileWith({}, "ed25519"), SignatureError::MalformedSignature},
        {"too large", "{\"pad\": \"" + std::string(SignatureVerifier::kMaximumSignatureFileSize, 'a') + "\"}",
         SignatureError::MalformedSignature},
        {"no algorithm at all", TestKeyPair::signatureFileWith(good, "none"), SignatureError::UnknownAlgorithm},
        {"an algorithm in capitals", TestKeyPair::signatureFileWith(good, "ED25519"),
         SignatureError::UnknownAlgorithm},
        {"an unknown algorithm", TestKeyPair::signatureFileWith(good, "ecdsa-p256-sha256"),
         SignatureError::UnknownAlgorithm},
        {"another key's algorithm", TestKeyPair::signatureFileWith(good, "rsa-pss-sha256"),
         SignatureError::AlgorithmMismatch},
        {"one byte short", TestKeyPair::signatureFileWith(shortened, "ed25519"), SignatureError::BadSignature},
        {"another key's signature", otherEdKey().signatureFile(bytes), SignatureError::BadSignature},
        {"a signature of other bytes", edKey().signatureFile("other bytes"), SignatureError::BadSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(verifier, bytes, c.signatureFile), int64_t(c.expected));
    }
    // The same verifier accepts the right file, so the refusals above come from the files and not
    // from the key.
    EXPECT_EQ(refusal(verifier, bytes, edKey().signatureFile(bytes)), 0);
}

TEST(SignatureVerifier, AnRSASignatureIsCheckedWithPSSOnly)
{
    const auto verifier = verifierFor(rsaKey());
    const std::string bytes = "manifest";
    EXPECT_EQ(refusal(verifier, bytes, rsaKey().signatureFile(bytes)), 0);
    // The signature is a right one and only its label is wrong. The label has to agree with the
    // key; it does not choose how the check is done.
    EXPECT_EQ(refusal(verifier, bytes, rsaKey().signatureFile(bytes, "ed25519")),
              int64_t(SignatureError::AlgorithmMismatch));
    // The same key and digest with the older padding.
    const ns::Data pkcs1 = rsaKey().sign(bytes, false);
    // If signing had failed, the empty signature would be refused as malformed and the padding
    // would not be tested at all.
    ASSERT_FALSE(pkcs1.empty());
    // Labelled as PSS, so the name passes and the padding alone is what makes the check fail.
    EXPECT_EQ(refusal(verifier, bytes, TestKeyPair::signatureFileWith(pkcs1, "rsa-pss-sha256")),
              int64_t(SignatureError::BadSignature));
}

TEST(SignatureVerifier, RefusesKeysThatAreShortOrOfAnotherKind)
{
    // RSA keys below the minimum size, keys of other kinds and text that holds no key all end in
    // the same error code. The last entry has the right frame lines, so it is refused for its
    // content.
    const struct {
        const char* name;
        std::string pem;
    } cases[] = {
        {"RSA of 2048 bits", TestKeyPair::rsa(2048).publicKeyPEM()},
        {"RSA of 1024 bits", TestKeyPair::rsa(1024).publicKeyPEM()},
        {"Ed448", TestKeyPair::ed448().publicKeyPEM()},
        {"EC P-256", TestKeyPair::ecP256().publicKeyPEM()},
        {"no key", ""},
        {"text that is no key", "-----BEGIN PUBLIC KEY-----\nbm90IGEga2V5\n-----END PUBLIC KEY-----\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Error error;
        EXPECT_FALSE(SignatureVerifier::withPublicKey(c.pem, &error));
        EXPECT_EQ(error.domain, ns::kSignatureErrorDomain);
        EXPECT_EQ(error.code, int64_t(SignatureError::KeyRejected));
    }
}

TEST(SignatureVerifier, AFileIsCheckedAgainstTheSignatureBesideItAndNeverWithoutOne)
{
    testsupport::TempFolder folder;
    const auto verifier = verifierFor(edKey());
    const std::string manifest = folder / "update.json";
    write(manifest, R"({"version": "6.1.0.2201"})");

    ns::Error error;
    // Nothing has been signed yet. A missing signature is a refusal, and the message names the
    // file that was looked for, which is the path with .sig added.
    EXPECT_FALSE(verifier.verifyFile(manifest, &error));
    EXPECT_EQ(error.code, int64_t(SignatureError::Unreadable));
    EXPECT_NE(error.message.find("update.json.sig"), std::string::npos) << error.message;

    edKey().signFile(manifest);
    EXPECT_TRUE(verifier.verifyFile(manifest, &error)) << error.message;

    // The signature from before stays beside the new content and no longer fits it.
    write(manifest, R"({"version": "9.9.9.9999"})");
    EXPECT_FALSE(verifier.verifyFile(manifest, &error));
    EXPECT_EQ(error.code, int64_t(SignatureError::BadSignature));

    // Neither a folder nor a pipe in the signature's place is read (a pipe
    // would wait for a writer).
    const std::string other = folder / "other.json";
    write(other, "{}");
    // The folder takes the exact name under which the signature is looked for.
    ASSERT_EQ(::mkdir((other + ".sig").c_str(), 0700), 0);
    EXPECT_FALSE(verifier.verifyFile(other, &error));
    EXPECT_EQ(error.code, int64_t(SignatureError::Unreadable));
    const std::string piped = folder / "piped.json";
    write(piped, "{}");
    // Opening a pipe for reading normally blocks until something opens it for writing, so a
    // verifier that simply opened this one would hang the test.
    ASSERT_EQ(::mkfifo((piped + ".sig").c_str(), 0600), 0);
    EXPECT_FALSE(verifier.verifyFile(piped, &error));
    EXPECT_EQ(error.code, int64_t(SignatureError::Unreadable));

    // Here the file itself is missing, which gives the same code as a missing signature.
    EXPECT_FALSE(verifier.verifyFile(folder / "missing.json", &error));
    EXPECT_EQ(error.code, int64_t(SignatureError::Unreadable));
}

TEST(SignatureVerifier, TheProductKeyIsBuiltInAndATestMayPutItsOwnInItsPlace)
{
    testsupport::TempFolder folder;
    const std::string manifest = folder / "update.json";
    write(manifest, "{}");
    edKey().signFile(manifest);

    ns::Error error;
    auto builtIn = SignatureVerifier::product(&error);
    ASSERT_TRUE(builtIn) << error.message;
    EXPECT_STREQ(builtIn->algorithm(), "ed25519");
    // The built-in key did not sign this file, so the refusal shows that a key was there and was
    // used.
    EXPECT_FALSE(builtIn->verifyFile(manifest, &error));
    EXPECT_EQ(error.code, int64_t(SignatureError::BadSignature));

    {
        // Takes the place of the product key for as long as this object lives. product() is called
        // afresh for each check, so that it picks up the key in force at that moment.
        SignatureVerifier::ScopedProductKeyForTesting testKey(edKey().publicKeyPEM());
        EXPECT_TRUE(SignatureVerifier::product()->verifyFile(manifest, &error)) << error.message;
        {
            // Replacements nest. When the inner one ends, the outer test key is back in force, not
            // the built-in one.
            SignatureVerifier::ScopedProductKeyForTesting inner(otherEdKey().publicKeyPEM());
            EXPECT_FALSE(SignatureVerifier::product()->verifyFile(manifest));
        }
        EXPECT_TRUE(SignatureVerifier::product()->verifyFile(manifest));
    }
    // With both replacements gone, the built-in key is in force again and refuses the test
    // signature.
    EXPECT_FALSE(SignatureVerifier::product()->verifyFile(manifest));

    // A test key the verifier would refuse leaves no product key at all.
    SignatureVerifier::ScopedProductKeyForTesting weak(TestKeyPair::rsa(1024).publicKeyPEM());
    // The refused test key is not passed over in favour of the built-in one: product() gives
    // nothing and reports why.
    EXPECT_FALSE(SignatureVerifier::product(&error));
    EXPECT_EQ(error.code, int64_t(SignatureError::KeyRejected));
}

} // namespace
