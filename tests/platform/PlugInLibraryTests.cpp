// ns::PlugInLibrary: libraries load only from the install's frameworks and,
// signed by the product key, from the downloaded plug-ins folder; every
// other place, link, permission or signature is refused with its reason.

#include "ns/Bundle.h"
#include "ns/PlugInLibrary.h"
#include "ns/SHA256.h"
#include "ns/SignatureVerifier.h"

#include "support/FreshDataDir.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"
#include "support/TestSigning.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using ns::PlugInError;
using testsupport::TestKeyPair;

// One key pair is made on the first call and then shared, so files signed through it match the
// public key the fixture installs.
const TestKeyPair& productKey()
{
    static const TestKeyPair key = TestKeyPair::ed25519();
    return key;
}

// Gives each test its own install root, data folder and a place outside both, with the frameworks
// and downloads folders already created. Tests copy the test library into one of these with
// library(), sign it where needed, and open it by path.
class PlugInLibraryTest : public ::testing::Test {
public:  // the refusal table's set-ups reach in
    void SetUp() override
    {
        // Set before the frameworks path is asked for, so that the path lies in the temporary
        // install and not the real one.
        ns::Bundle::setInstallRoot(root.path());
        frameworks = ns::Bundle::mainBundle()->privateFrameworksPath();
        downloads = ns::PlugInLibrary::downloadedPlugInsFolder();
        fs::create_directories(frameworks);
        fs::create_directories(downloads);
    }
    void TearDown() override { ns::Bundle::setInstallRoot(std::nullopt); }

    // A copy of the test library at path, readable and writable by its owner only.
    std::string library(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(testpaths::testPlugIn(), path, fs::copy_options::overwrite_existing);
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Calls into the loaded library to prove that it is usable. A missing symbol gives -1, which
    // fails the comparison with 42 instead of calling through null.
    static int answer(const ns::PlugInLibrary& plugIn)
    {
        auto function = reinterpret_cast<int (*)()>(plugIn.symbol("corvaneTestPlugInAnswer"));
        return function ? function() : -1;
    }

    testsupport::FreshDataDir data;
    testsupport::TempFolder root;
    testsupport::TempFolder elsewhere;
    std::string frameworks;
    std::string downloads;
    // Makes the test key the trusted product key for as long as the fixture lives.
    ns::SignatureVerifier::ScopedProductKeyForTesting key{productKey().publicKeyPEM()};
};

TEST_F(PlugInLibraryTest, LoadsFromTheFrameworksAndSignedFromTheDownloadedPlugIns)
{
    ns::Error error;
    auto installed = ns::PlugInLibrary::open(library(frameworks + "/Editor.framework/Editor"), &error);
    ASSERT_TRUE(installed) << error.message;
    EXPECT_EQ(answer(*installed), 42);
    EXPECT_FALSE(installed->isDownloaded());

    const std::string downloaded = library(downloads + "/Editor.framework/Editor");
    // Signing comes after the copy, because the signature has to cover the bytes that are opened.
    productKey().signFile(downloaded);
    auto plugIn = ns::PlugInLibrary::open(downloaded, &error);
    ASSERT_TRUE(plugIn) << error.message;
    EXPECT_EQ(answer(*plugIn), 42);
    EXPECT_TRUE(plugIn->isDownloaded());
    EXPECT_EQ(plugIn->path(), fs::canonical(downloaded).string());

    // Links that stay inside a folder are followed, as frameworks use them.
    fs::create_symlink("Editor.framework/Editor", frameworks + "/Current");
    // The link's relative target is resolved from the folder that holds the link, so it names the
    // framework's library copied above.
    EXPECT_TRUE(ns::PlugInLibrary::open(frameworks + "/Current", &error)) << error.message;
}

TEST_F(PlugInLibraryTest, RefusesEveryOtherPlaceFileAndSignature)
{
    // Each set-up builds one situation in the emptied folders and returns the path to open. The
    // expected code tells which check refused it, so a set-up should break just one rule.
    const struct {
        const char* name;
        std::function<std::string(PlugInLibraryTest&)> make;
        PlugInError expected;
    } cases[] = {
        {"a relative path", [](auto&) { return std::string("Frameworks/Editor"); }, PlugInError::NotConfined},
        {"a library elsewhere", [](auto& t) { return t.library(t.elsewhere / "Editor"); }, PlugInError::NotConfined},
        {"a dot-dot way out",
         [](auto& t) {
             t.library(t.elsewhere / "Editor");
             // The text begins with the frameworks path, so comparing prefixes without resolving
             // the dots would let it through.
             return t.frameworks + "/../../" + fs::path(t.elsewhere.path()).filename().string() + "/Editor";
         },
         PlugInError::NotConfined},
        {"a link out of the frameworks",
         [](auto& t) {
             // The link itself lies in the frameworks; its target decides.
             fs::create_symlink(t.library(t.elsewhere / "Editor"), t.frameworks + "/Editor");
             return t.frameworks + "/Editor";
         },
         PlugInError::NotConfined},
        {"nothing there", [](auto& t) { return t.frameworks + "/Missing"; }, PlugInError::NotAFile},
        {"a folder", [](auto& t) { return t.frameworks; }, PlugInError::NotConfined},
        {"a folder inside", [](auto& t) {
             // A folder inside passes the check of place and is refused for not being a file,
             // whereas the frameworks folder itself is already refused for its place.
             fs::create_directories(t.frameworks + "/Editor.framework");
             return t.frameworks + "/Editor.framework";
         }, PlugInError::NotAFile},
        {"writable by others",
         [](auto& t) {
             // A library that would otherwise load: only the mode set next, which lets group and
             // others write, gets it refused.
             const auto path = t.library(t.frameworks + "/Editor");
             ::chmod(path.c_str(), 0777);
             return path;
         },
         PlugInError::UnsafePermissions},
        {"a download without a signature", [](auto& t) { return t.library(t.downloads + "/Editor"); },
         PlugInError::SignatureRefused},
        {"a download signed by another key",
         [](auto& t) {
             const auto path = t.library(t.downloads + "/Editor");
             // The signature is valid, but from a fresh key pair that is not the trusted one.
             TestKeyPair::ed25519().signFile(path);
             return path;
         },
         PlugInError::SignatureRefused},
        {"a download changed after signing",
         [](auto& t) {
             const auto path = t.library(t.downloads + "/Editor");
             productKey().signFile(path);
             // One added byte is enough to break the match. The temporary stream closes at the end
             // of the statement, so the byte is in the file before the path is returned.
             std::ofstream(path, std::ios::app) << '\0';
             return path;
         },
         PlugInError::SignatureRefused},
        {"a link from the frameworks to an unsigned download",
         [](auto& t) {
             // A library in the frameworks needs no signature, but a link there does not pass that
             // exemption on to a file in the downloads.
             fs::create_symlink(t.library(t.downloads + "/Editor"), t.frameworks + "/Editor");
             return t.frameworks + "/Editor";
         },
         PlugInError::SignatureRefused},
        {"a file that is no library",
         [](auto& t) {
             const std::string path = t.frameworks + "/Editor";
             // Place and mode are acceptable here, so the refusal comes from the attempt to load.
             std::ofstream(path) << "not a library";
             ::chmod(path.c_str(), 0644);
             return path;
         },
         PlugInError::LoadFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the name Editor, and create_symlink throws when its path already exists,
        // so both folders start empty each time.
        fs::remove_all(frameworks);
        fs::remove_all(downloads);
        fs::create_directories(frameworks);
        fs::create_directories(downloads);
        const std::string path = c.make(*this);
        ns::Error error;
        EXPECT_FALSE(ns::PlugInLibrary::open(path, &error));
        EXPECT_EQ(error.domain, ns::kPlugInErrorDomain);
        EXPECT_EQ(error.code, int64_t(c.expected)) << error.message;
        // The message names the path as the caller gave it, not the resolved one.
        EXPECT_NE(error.message.find(path), std::string::npos) << error.message;
        fs::remove_all(elsewhere.path());
        fs::create_directories(elsewhere.path());
    }
}

TEST_F(PlugInLibraryTest, AShippedDigestStandsInForADownloadsSignatureAndRefusesAnyOtherFile)
{
    const std::string downloaded = library(downloads + "/Editor.framework/Editor");
    std::ifstream in(downloaded, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string digest = ns::SHA256::hexDigest(bytes);
    std::string upper = digest;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    ns::Error error;
    // Unsigned, but the expected bytes (in either case of hexadecimal).
    for (const std::string& expected : {digest, upper}) {
        // The download was never signed, so only the digest can vouch for it.
        auto plugIn = ns::PlugInLibrary::openWithDigest(downloaded, expected, &error);
        ASSERT_TRUE(plugIn) << error.message;
        EXPECT_EQ(answer(*plugIn), 42);
    }
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    };
    const std::string installed = library(frameworks + "/Editor.framework/Editor");
    // An empty digest is a mismatch, not a request to skip the check, and 63 correct digits do not
    // pass as a prefix. The installed copy, which open() accepts unsigned, must match as well once
    // a digest is given.
    const Case cases[] = {
        {"another digest", downloaded, std::string(64, '0')},
        {"no digest", downloaded, ""},
        {"a shortened digest", downloaded, digest.substr(0, 63)},
        {"the install's copy with another digest", installed, std::string(64, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ns::PlugInLibrary::openWithDigest(c.path, c.expected, &error));
        EXPECT_EQ(error.code, int64_t(PlugInError::DigestMismatch)) << error.message;
    }
    // Still confined: the digest of a library elsewhere opens nothing.
    const std::string outside = library(elsewhere / "Editor");
    // This copy has the same bytes and so the right digest, which leaves its place as the only
    // reason to refuse it.
    EXPECT_FALSE(ns::PlugInLibrary::openWithDigest(outside, digest, &error));
    EXPECT_EQ(error.code, int64_t(PlugInError::NotConfined));
}

TEST_F(PlugInLibraryTest, TheBuiltInKeyRefusesADownloadATestKeySigned)
{
    const std::string path = library(downloads + "/Editor");
    productKey().signFile(path);
    {
        // The product's own key, not the test's.
        ns::SignatureVerifier::ScopedProductKeyForTesting other(TestKeyPair::ed25519().publicKeyPEM());
        ns::Error error;
        EXPECT_FALSE(ns::PlugInLibrary::open(path, &error));
        EXPECT_EQ(error.code, int64_t(PlugInError::SignatureRefused));
        // A download without a signature gets the same code, so the text is checked to tell the
        // two apart.
        EXPECT_NE(error.message.find("does not match"), std::string::npos) << error.message;
    }
    // With the fixture's key back in force, the same file and signature open, which shows that
    // only the key made the difference.
    EXPECT_TRUE(ns::PlugInLibrary::open(path));
}

} // namespace
