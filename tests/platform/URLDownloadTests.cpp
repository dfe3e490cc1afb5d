// Downloads through the simulated transport, with a delegate that does what
// the client's updater does: a destination from the suggested name in a
// folder (an existing file there removed first), progress from the expected
// length, and a proxy challenge answered from a credential look-up.
#include "ns/DownloadStorage.h"
#include "ns/FileManager.h"
#include "ns/FileOrigin.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/SimulatedURLTransport.h"
#include "ns/URLAuthenticationChallenge.h"
#include "ns/URLDownload.h"
#include "ns/Workspace.h"

#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kURL = "https://download.example.test/client/5.1/Installer.pkg";

class UpdaterLikeDelegate : public ns::Object, public ns::URLDownloadDelegate {
public:
    explicit UpdaterLikeDelegate(std::string folder) : folder_(std::move(folder)) {}

    void downloadDidBegin(ns::URLDownload*) override { events.push_back("begin"); }
    void downloadDidReceiveResponse(ns::URLDownload*, const ns::URLResponse& response) override
    {
        expected = double(response.expectedContentLength());
        events.push_back("response");
    }
    void downloadDecideDestinationWithSuggestedFilename(ns::URLDownload* download, const std::string& name) override
    {
        events.push_back("decide " + name);
        if (!sha256.empty()) {
            EXPECT_TRUE(download->setExpectedSHA256(sha256));
        }
        if (reserve) {
            ns::Error error;
            if (download->reserveDestinationInFolder(folder_, name, &error))
                savePath = download->destination();
            return;
        }
        auto path = ns::URLDownload::pathInFolder(folder_, name);
        if (!path)
            return;
        if (ns::FileManager::defaultManager().fileExists(*path))
            ns::FileManager::defaultManager().removeItem(*path);
        download->setDestination(*path, false);
        savePath = *path;
    }
    void downloadDidReceiveDataOfLength(ns::URLDownload*, uint64_t length) override
    {
        if (expected <= 0)
            return;
        received += double(length);
        progress.emplace_back(received, expected);
        if (onData)
            onData();
    }
    void downloadDidReceiveAuthenticationChallenge(ns::URLDownload*,
                                                   const ns::Ref<ns::URLAuthenticationChallenge>& challenge) override
    {
        events.push_back("challenge " + std::to_string(challenge->previousFailureCount()));
        if (answerChallenge)
            answerChallenge(challenge);
        else
            ns::URLDownloadDelegate::downloadDidReceiveAuthenticationChallenge(nullptr, challenge);
    }
    void downloadDidFinish(ns::URLDownload*) override { events.push_back("finish"); }
    void downloadDidFailWithError(ns::URLDownload*, const ns::Error& e) override
    {
        events.push_back("fail");
        error = e;
    }

    std::vector<std::string> events;
    std::vector<std::pair<double, double>> progress;
    std::function<void()> onData;
    std::function<void(const ns::Ref<ns::URLAuthenticationChallenge>&)> answerChallenge;
    std::string savePath;
    std::string sha256;
    bool reserve = false;
    double expected = 0;
    double received = 0;
    std::optional<ns::Error> error;

private:
    std::string folder_;
};

// Storage that refuses like a full disk or a read-only folder would, which
// the tests cannot arrange for real when they run as the superuser.
class RefusingStorage : public ns::DownloadStorage {
public:
    RefusingStorage(int createErrno, std::optional<size_t> fullAfterBytes)
        : createErrno_(createErrno), fullAfter_(fullAfterBytes)
    {
    }

    std::unique_ptr<ns::DownloadFile> create(const std::string& destination, bool allowOverwrite, ns::Error* error) override
    {
        if (createErrno_) {
            ns::setError(error, ns::Error::fromErrno(createErrno_, destination));
            return nullptr;
        }
        auto file = posix_->create(destination, allowOverwrite, error);
        if (!file)
            return nullptr;
        return std::make_unique<FillingFile>(std::move(file), fullAfter_);
    }

private:
    class FillingFile : public ns::DownloadFile {
    public:
        FillingFile(std::unique_ptr<ns::DownloadFile> inner, std::optional<size_t> room)
            : inner_(std::move(inner)), room_(room)
        {
        }
        bool write(const char* bytes, size_t length, ns::Error* error) override
        {
            if (room_ && length > *room_) {
                inner_->write(bytes, *room_, nullptr);
                room_ = 0;
                ns::setError(error, ns::Error::fromErrno(ENOSPC, "write"));
                return false;
            }
            if (room_)
                *room_ -= length;
            return inner_->write(bytes, length, error);
        }
        bool commit(ns::Error* error) override { return inner_->commit(error); }
        void discard() override { inner_->discard(); }
        std::string temporaryPath() const override { return inner_->temporaryPath(); }

    private:
        std::unique_ptr<ns::DownloadFile> inner_;
        std::optional<size_t> room_;
    };

    int createErrno_;
    std::optional<size_t> fullAfter_;
    ns::Ref<ns::DownloadStorage> posix_ = ns::DownloadStorage::makePosix();
};

class URLDownloadTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        transport = ns::make<ns::SimulatedURLTransport>();
        ns::URLTransport::setShared(transport);
        delegate = ns::make<UpdaterLikeDelegate>(folder.path());
    }

    ns::Ref<ns::URLDownload> start(double timeout = 60)
    {
        return ns::URLDownload::start(ns::URLRequest(kURL, ns::URLRequestCachePolicy::UseProtocolCachePolicy, timeout),
                                      delegate.get());
    }

    std::vector<std::string> folderContents() const
    {
        return ns::FileManager::defaultManager().contentsOfDirectory(folder.path()).value_or(std::vector<std::string>{"?"});
    }

    testsupport::TempFolder folder;
    ns::Ref<ns::SimulatedURLTransport> transport;
    ns::Ref<UpdaterLikeDelegate> delegate;
};

TEST_F(URLDownloadTest, CompleteTransferReportsEachStepOnTheRunLoopAndPutsTheFileInPlace)
{
    transport->route(kURL, ns::SimulatedResponse::withBody("0123456789", 4));
    folder.write("Installer.pkg", "an older download");

    auto download = start();
    EXPECT_TRUE(delegate->events.empty()) << "nothing is reported from inside start()";
    runUntilIdle();

    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "response", "decide Installer.pkg", "finish"}));
    EXPECT_EQ(delegate->progress, (std::vector<std::pair<double, double>>{{4, 10}, {8, 10}, {10, 10}}));
    EXPECT_EQ(testsupport::TempFolder::read(folder / "Installer.pkg"), "0123456789");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"Installer.pkg"});
    EXPECT_EQ(download->state(), ns::URLDownload::State::Finished);
    EXPECT_EQ(transport->activeTaskCount(), 0u);
}

TEST_F(URLDownloadTest, ADownloadedFileCarriesWhereItCameFromAndAnOpenerReadsIt)
{
    // A credential in the address and a token in its query are never kept.
    const std::string secretURL = "https://ann:pa55@download.example.test/client/5.1/Installer.pkg?token=s3cr3t#x";
    transport->route(secretURL, ns::SimulatedResponse::withBody("0123456789", 4));
    ns::URLRequest request(secretURL);
    request.headers["Referer"] = "https://www.example.test/downloads?session=abc";
    ns::URLDownload::start(request, delegate.get());
    runUntilIdle();
    ASSERT_EQ(delegate->events.back(), "finish");
    const auto mark = ns::FileOrigin::read(delegate->savePath);
    ASSERT_TRUE(mark) << "the file system keeps no user attributes here";
    EXPECT_EQ(mark->originURL, "https://download.example.test/client/5.1/Installer.pkg");
    EXPECT_EQ(mark->referrerURL, "https://www.example.test/downloads");

    // What opens the file later reads it (and a file that never came from
    // the network has none).
    ns::Workspace::shared().resetForTesting();
    folder.write("local.txt", "mine");
    ASSERT_TRUE(ns::Workspace::shared().openFile(delegate->savePath));
    ASSERT_TRUE(ns::Workspace::shared().openFile(folder / "local.txt"));
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(recorder);
    const auto events = recorder->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].origin, "https://download.example.test/client/5.1/Installer.pkg");
    EXPECT_EQ(events[1].origin, "");
    ns::Workspace::shared().resetForTesting();

    // A mark asks for a URL, and keeps only its parts that hold no secret.
    ns::Error error;
    EXPECT_FALSE(ns::FileOrigin::mark(folder / "local.txt", "not a url", {}, &error));
    EXPECT_FALSE(ns::FileOrigin::read(folder / "local.txt"));
    EXPECT_FALSE(ns::FileOrigin::read(folder / "missing"));
    const struct {
        const char* url;
        const char* marked;
    } cases[] = {
        {"http://[::1]:8080/a/b?q=1", "http://[::1]:8080/a/b"},
        {"HTTPS://Example.TEST", "https://example.test/"},
        {"ftp://user@files.example.test/pub/x.zip", "ftp://files.example.test/pub/x.zip"},
        {"/just/a/path", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ns::FileOrigin::markedURL(c.url), c.marked) << c.url;
}

TEST_F(URLDownloadTest, WithoutContentLengthNoProgressButTheFinishStillComes)
{
    auto response = ns::SimulatedResponse::withBody("abcdef", 2);
    response.headers.clear();
    transport->route(kURL, response);

    start();
    runUntilIdle();

    EXPECT_EQ(delegate->expected, -1);
    EXPECT_TRUE(delegate->progress.empty());
    ASSERT_FALSE(delegate->events.empty());
    EXPECT_EQ(delegate->events.back(), "finish");
    EXPECT_EQ(testsupport::TempFolder::read(delegate->savePath), "abcdef");
}

TEST_F(URLDownloadTest, ServerNamesAreReducedToASafeBaseNameInsideTheFolder)
{
    struct Case {
        std::string disposition;
        std::string saved;
    } cases[] = {
        {"attachment; filename=\"Installer 2.pkg\"", "Installer 2.pkg"},
        {"attachment; filename=../../escape.pkg", "escape.pkg"},
        {"attachment; filename=\"sub/inner.pkg\"", "inner.pkg"},
        {"attachment; filename=\"..\"", "Unknown"},
        {"attachment; filename=\".profile\"", "profile"},
        {"attachment; filename*=UTF-8''r%C3%A9sum%C3%A9%0A.pdf", "r\xc3\xa9sum\xc3\xa9.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disposition);
        delegate = ns::make<UpdaterLikeDelegate>(folder.path());
        auto response = ns::SimulatedResponse::withBody("pkg");
        response.headers["Content-Disposition"] = c.disposition;
        transport->route(kURL, response);

        start();
        runUntilIdle();

        ASSERT_FALSE(delegate->events.empty());
        EXPECT_EQ(delegate->events.back(), "finish");
        EXPECT_EQ(testsupport::TempFolder::read(folder / c.saved), "pkg");
    }
    // Everything landed in the folder, nothing beside it.
    EXPECT_EQ(folderContents().size(), std::size(cases));
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(folder.path() + "/../escape.pkg"));
}

TEST_F(URLDownloadTest, AShortOrLongBodyOrAWrongDigestFailsAndLeavesNothing)
{
    const std::string body = "0123456789";
    struct Case {
        const char* name;
        std::string contentLength;
        std::string expectedDigest;
        int64_t code;  // 0: finishes
    } cases[] = {
        {"body shorter than its length", "20", "", ns::kURLErrorNetworkConnectionLost},
        {"body longer than its length", "4", "", ns::kURLErrorBadServerResponse},
        {"digest of another file", "10", std::string(64, 'a'), ns::kURLErrorCannotDecodeContentData},
        {"whole and matching, digest in capitals", "10", "84D89877F0D4041EFB6BF91A16F0248F2FD573E6AF05C19F96BEDB9F882F7882", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ns::FileManager::defaultManager().removeItem(folder / "Installer.pkg");
        delegate = ns::make<UpdaterLikeDelegate>(folder.path());
        delegate->sha256 = c.expectedDigest;
        auto response = ns::SimulatedResponse::withBody(body, 3);
        response.headers["Content-Length"] = c.contentLength;
        transport->route(kURL, response);

        start();
        runUntilIdle();

        ASSERT_FALSE(delegate->events.empty());
        if (!c.code) {
            EXPECT_EQ(delegate->events.back(), "finish");
            EXPECT_EQ(testsupport::TempFolder::read(folder / "Installer.pkg"), body);
            continue;
        }
        EXPECT_EQ(delegate->events.back(), "fail");
        ASSERT_TRUE(delegate->error);
        EXPECT_EQ(delegate->error->code, c.code) << delegate->error->message;
        EXPECT_TRUE(folderContents().empty()) << "a file that looks complete was left";
        EXPECT_EQ(transport->activeTaskCount(), 0u);
    }
    auto download = ns::URLDownload::start(ns::URLRequest(kURL), delegate.get());
    EXPECT_FALSE(download->setExpectedSHA256("abc"));
    EXPECT_FALSE(download->setExpectedSHA256(std::string(63, 'a') + "g"));
}

TEST_F(URLDownloadTest, AReservedNameIsClaimedOnceAndGivenUpWhenTheDownloadFails)
{
    folder.write("Installer.pkg", "the user's own file");
    transport->route(kURL, ns::SimulatedResponse::withBody("new", 1));
    auto first = ns::make<UpdaterLikeDelegate>(folder.path());
    auto second = ns::make<UpdaterLikeDelegate>(folder.path());
    first->reserve = second->reserve = true;

    // Two downloads of one name at once: each its own name, the user's file kept.
    ns::URLDownload::start(ns::URLRequest(kURL), first.get());
    ns::URLDownload::start(ns::URLRequest(kURL), second.get());
    runUntilIdle();
    EXPECT_EQ(first->savePath, folder / "Installer (2).pkg");
    EXPECT_EQ(second->savePath, folder / "Installer (3).pkg");
    EXPECT_EQ(testsupport::TempFolder::read(folder / "Installer.pkg"), "the user's own file");
    EXPECT_EQ(testsupport::TempFolder::read(first->savePath), "new");
    EXPECT_EQ(testsupport::TempFolder::read(second->savePath), "new");

    // A failed transfer gives its reserved name back.
    auto broken = ns::SimulatedResponse::withBody("0123456789", 2);
    broken.stopAfterChunks = 1;
    broken.failure = ns::urlError(ns::kURLErrorNetworkConnectionLost, "lost");
    transport->route(kURL, broken);
    auto third = ns::make<UpdaterLikeDelegate>(folder.path());
    third->reserve = true;
    ns::URLDownload::start(ns::URLRequest(kURL), third.get());
    runUntilIdle();
    EXPECT_EQ(third->savePath, folder / "Installer (4).pkg");
    EXPECT_EQ(third->events.back(), "fail");
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(third->savePath));
}

TEST_F(URLDownloadTest, PathInFolderAcceptsOnlyPlainNames)
{
    const std::pair<std::string, bool> names[] = {
        {"Installer.pkg", true}, {".hidden", true}, {"a..b", true},   {"", false},
        {".", false},            {"..", false},     {"a/b", false},   {"/etc/passwd", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [name, ok] : names) {
        ns::Error error;
        auto path = ns::URLDownload::pathInFolder("/tmp/dl", name, &error);
        EXPECT_EQ(path.has_value(), ok) << name;
        if (ok) {
            EXPECT_EQ(*path, "/tmp/dl/" + name);
        } else {
            EXPECT_TRUE(error.isPOSIX(EINVAL)) << name;
        }
    }
}

TEST_F(URLDownloadTest, AnInterruptedTransferNeverLeavesACompleteLookingFile)
{
    enum class Stop { Failure, Stall, Cancel };
    struct Case {
        const char* name;
        Stop stop;
        int64_t code;
        double failsAfter;  // seconds since the start, for the stall
    } cases[] = {
        {"connection lost", Stop::Failure, ns::kURLErrorNetworkConnectionLost, 0},
        {"stall until the time-out", Stop::Stall, ns::kURLErrorTimedOut, 0.1 * 3 + 5},
        {"cancelled", Stop::Cancel, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate = ns::make<UpdaterLikeDelegate>(folder.path());
        auto response = ns::SimulatedResponse::withBody(std::string(40, 'x'), 10);
        response.stopAfterChunks = 2;
        if (c.stop == Stop::Failure)
            response.failure = ns::urlError(c.code, "The network connection was lost.");
        transport->route(kURL, response);
        const double started = now();

        auto download = start(5);
        if (c.stop == Stop::Cancel)
            delegate->onData = [&] {
                if (delegate->progress.size() == 2)
                    download->cancel();
            };
        runUntilIdle();

        EXPECT_EQ(delegate->progress.size(), 2u);
        EXPECT_TRUE(folderContents().empty()) << "partial file left behind";
        if (c.stop == Stop::Cancel) {
            ASSERT_FALSE(delegate->events.empty());
            EXPECT_NE(delegate->events.back(), "fail") << "a cancelled download reports nothing more";
            EXPECT_EQ(download->state(), ns::URLDownload::State::Cancelled);
            auto exchanges = transport->exchanges();
            ASSERT_FALSE(exchanges.empty());
            EXPECT_TRUE(exchanges.back().cancelled);
            continue;
        }
        ASSERT_FALSE(delegate->events.empty());
        EXPECT_EQ(delegate->events.back(), "fail");
        ASSERT_TRUE(delegate->error);
        EXPECT_EQ(delegate->error->code, c.code);
        if (c.stop == Stop::Stall) {
            EXPECT_NEAR(now() - started, c.failsAfter, 1e-3);
        }
    }
}

TEST_F(URLDownloadTest, FullDiskAndRefusedFolderAreReportedAndLeaveNothing)
{
    struct Case {
        const char* name;
        int createErrno;
        std::optional<size_t> room;
        int expected;
    } cases[] = {
        {"disk fills during the transfer", 0, 15, ENOSPC},
        {"folder refuses the file", EACCES, std::nullopt, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate = ns::make<UpdaterLikeDelegate>(folder.path());
        ns::DownloadStorage::setShared(ns::make<RefusingStorage>(c.createErrno, c.room));
        transport->route(kURL, ns::SimulatedResponse::withBody(std::string(40, 'x'), 10));

        start();
        runUntilIdle();

        ASSERT_FALSE(delegate->events.empty());
        EXPECT_EQ(delegate->events.back(), "fail");
        ASSERT_TRUE(delegate->error);
        EXPECT_TRUE(delegate->error->isPOSIX(c.expected)) << delegate->error->description();
        EXPECT_TRUE(folderContents().empty());
        EXPECT_EQ(transport->activeTaskCount(), 0u) << "the transfer goes on after a write error";
    }
}

TEST_F(URLDownloadTest, RealFileSystemErrorsAndAnExistingDestinationAreReported)
{
    folder.write("plain-file", "not a folder");
    struct Case {
        const char* name;
        std::string destination;
        bool allowOverwrite;
        int expected;
    } cases[] = {
        {"missing folder", folder / "missing/Installer.pkg", false, ENOENT},
        {"a file in place of the folder", folder / "plain-file/Installer.pkg", false, ENOTDIR},
        {"existing destination kept", folder / "plain-file", false, EEXIST},
    };
    transport->route(kURL, ns::SimulatedResponse::withBody("new bytes"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct FixedDestination : ns::Object, ns::URLDownloadDelegate {
            std::string path;
            bool overwrite = false;
            std::optional<ns::Error> error;
            void downloadDecideDestinationWithSuggestedFilename(ns::URLDownload* d, const std::string&) override
            {
                d->setDestination(path, overwrite);
            }
            void downloadDidFailWithError(ns::URLDownload*, const ns::Error& e) override { error = e; }
        };
        auto fixed = ns::make<FixedDestination>();
        fixed->path = c.destination;
        fixed->overwrite = c.allowOverwrite;

        ns::URLDownload::start(ns::URLRequest(kURL), fixed.get());
        runUntilIdle();

        ASSERT_TRUE(fixed->error);
        EXPECT_TRUE(fixed->error->isPOSIX(c.expected)) << fixed->error->description();
    }
    EXPECT_EQ(testsupport::TempFolder::read(folder / "plain-file"), "not a folder");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"plain-file"});
}

TEST_F(URLDownloadTest, ProxyChallengeIsAnsweredWithACredentialKeptForThisAnswerOnly)
{
    auto response = ns::SimulatedResponse::withBody("package");
    ns::URLProtectionSpace space;
    space.host = "proxy.example.test";
    space.port = 3128;
    space.protocol = "http";
    space.isProxy = true;
    response.proxy = ns::SimulatedResponse::Proxy{space, "alice", "s3cret"};
    transport->route(kURL, response);

    struct Answer {
        const char* name;
        std::function<void(const ns::Ref<ns::URLAuthenticationChallenge>&)> answer;
        std::vector<std::string> events;
        int64_t failure;  // 0: finishes
    } answers[] = {
        {"right credential",
         [](const ns::Ref<ns::URLAuthenticationChallenge>& ch) {
             EXPECT_TRUE(ch->protectionSpace().isProxy);
             ch->useCredential({"alice", "s3cret", ns::URLCredentialPersistence::None});
         },
         {"begin", "challenge 0", "response", "decide Installer.pkg", "finish"}, 0},
        {"wrong, then right",
         [](const ns::Ref<ns::URLAuthenticationChallenge>& ch) {
             ch->useCredential({"alice", ch->previousFailureCount() == 0 ? "typo" : "s3cret",
                                ns::URLCredentialPersistence::None});
         },
         {"begin", "challenge 0", "challenge 1", "response", "decide Installer.pkg", "finish"}, 0},
        {"answered on a later pass, only the first answer counts",
         [](const ns::Ref<ns::URLAuthenticationChallenge>& ch) {
             ns::RunLoop::main().after(1, [ch] {
                 ch->useCredential({"alice", "s3cret", ns::URLCredentialPersistence::None});
                 ch->cancel();
             });
         },
         {"begin", "challenge 0", "response", "decide Installer.pkg", "finish"}, 0},
        {"no credential known", nullptr, {"begin", "challenge 0", "fail"}, ns::kURLErrorUserAuthenticationRequired},
        {"challenge cancelled", [](const ns::Ref<ns::URLAuthenticationChallenge>& ch) { ch->cancel(); },
         {"begin", "challenge 0", "fail"}, ns::kURLErrorUserCancelledAuthentication},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        delegate = ns::make<UpdaterLikeDelegate>(folder.path());
        delegate->answerChallenge = a.answer;

        start();
        runUntilIdle();

        EXPECT_EQ(delegate->events, a.events);
        if (a.failure) {
            ASSERT_TRUE(delegate->error);
            EXPECT_EQ(delegate->error->code, a.failure);
            continue;
        }
        EXPECT_EQ(testsupport::TempFolder::read(folder / "Installer.pkg"), "package");
    }
    auto exchanges = transport->exchanges();
    ASSERT_EQ(exchanges.size(), 5u);
    ASSERT_EQ(exchanges[0].challengeAnswers.size(), 1u);
    ASSERT_TRUE(exchanges[0].challengeAnswers[0]);
    EXPECT_EQ(*exchanges[0].challengeAnswers[0],
              (ns::URLCredential{"alice", "s3cret", ns::URLCredentialPersistence::None}));
    EXPECT_EQ(exchanges[1].challengeAnswers.size(), 2u);
}

TEST_F(URLDownloadTest, UnknownHostFailsAndACancelBeforeTheFirstPassReportsNothing)
{
    start();
    runUntilIdle();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "fail"}));
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(delegate->error->code, ns::kURLErrorCannotFindHost);

    delegate->events.clear();
    start()->cancel();
    runUntilIdle();
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(URLDownloadTest, CancelAllEndsRunningDownloadsAndRemovesTheirPartialFiles)
{
    auto response = ns::SimulatedResponse::withBody(std::string(40, 'x'), 10);
    response.stopAfterChunks = 1;  // then silent until the time-out
    transport->route(kURL, response);
    auto download = start(3600);
    runFor(1);
    ASSERT_EQ(delegate->progress.size(), 1u);

    ns::URLDownload::cancelAll();
    runUntilIdle();

    EXPECT_EQ(download->state(), ns::URLDownload::State::Cancelled);
    EXPECT_TRUE(folderContents().empty());
    EXPECT_EQ(transport->activeTaskCount(), 0u);
    ASSERT_FALSE(delegate->events.empty());
    EXPECT_EQ(delegate->events.back(), "decide Installer.pkg");
}

TEST(URLResponseTest, SuggestedFilenameAndExpectedLength)
{
    struct Case {
        std::string url;
        std::map<std::string, std::string> headers;
        std::string name;
        int64_t length;
    } cases[] = {
        {"https://h.test/a/Setup.pkg?x=1", {{"content-length", " 42 "}}, "Setup.pkg", 42},
        {"https://h.test/a/My%20File.zip", {{"Content-Length", "12abc"}}, "My File.zip", -1},
        {"https://h.test/", {}, "Unknown", -1},
        {"https://h.test/x", {{"Content-Disposition", "attachment; filename=\"q\\\"uote.pkg\""}}, "quote.pkg", -1},
        {"https://h.test/x", {{"Content-Disposition", "attachment; filename=\"a.pkg\"; filename*=UTF-8''b%20c.pkg"}}, "b c.pkg", -1},
        {"https://h.test/x", {{"Content-Disposition", "attachment; filename*=koi8-r''x.pkg; filename=y.pkg"}}, "y.pkg", -1},
        {"https://h.test/a/..%2F..%2Fetc%2Fpasswd", {}, "passwd", -1},
        {"https://h.test/a/%2E%2E", {}, "Unknown", -1},
        {"https://h.test/x", {{"Content-Disposition", "inline; FILENAME=plain.txt; size=3"}}, "plain.txt", -1},
    };
    for (const auto& c : cases) {
        ns::URLResponse response;
        response.url = c.url;
        response.headers = c.headers;
        EXPECT_EQ(response.suggestedFilename(), c.name) << c.url;
        EXPECT_EQ(response.expectedContentLength(), c.length) << c.url;
    }
}

TEST(URLResponseTest, SafeFilenamesAreAPlainNameAndNothingElse)
{
    const std::pair<std::string, std::string> names[] = {
        {"report.pdf", "report.pdf"},
        {"C:\\Users\\me\\evil.exe", "evil.exe"},
        {"/etc/passwd", "passwd"},
        {"...hidden", "hidden"},
        {"a;b\"c'd.txt", "abcd.txt"},
        {std::string("tab\tnew\nline\x7f\0.txt", 18), "tabnewline.txt"},
        {"  spaced  ", "spaced"},
        {"", "Unknown"},
        {"../..", "Unknown"},
        {std::string(300, 'x') + ".pkg", std::string(251, 'x') + ".pkg"},
        {std::string(254, 'x') + "\xc3\xa9\xc3\xa9", std::string(254, 'x')},
        // Stray continuation bytes are no character to keep whole: the cut
        // must not run back to the start and leave the bare extension.
        {std::string(300, '\xac') + ". n", std::string(249, '\xac') + ". n"},
        // Characters that reorder text go, so no name shows another extension.
        {"\xe2\x80\xaegkp.exe", "gkp.exe"},
        {"a\xe2\x80\xaa" "b\xe2\x80\xab" "c\xe2\x80\xac" "d\xe2\x80\xad.txt", "abcd.txt"},
        {"\xe2\x81\xa6x\xe2\x81\xa7y\xe2\x81\xa8z\xe2\x81\xa9.doc", "xyz.doc"},
        {"5\xe2\x80\xb0 keep\xe2\x80\x94" "dash.txt", "5\xe2\x80\xb0 keep\xe2\x80\x94" "dash.txt"},
    };
    for (const auto& [raw, safe] : names)
        EXPECT_EQ(ns::safeFilename(raw), safe) << raw;
}

TEST(URLPartsTest, ParsesAbsoluteURLsAndRefusesOthers)
{
    auto parts = ns::parseURL("HTTPS://User@Example.COM:8443/path/to?q=1#frag");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "https");
    EXPECT_EQ(parts->host, "example.com");
    EXPECT_EQ(parts->port, 8443);
    EXPECT_EQ(parts->path, "/path/to");
    EXPECT_EQ(parts->query, "q=1");
    auto v6 = ns::parseURL("http://[::1]/");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    for (const char* bad : {"", "example.com/x", "://x", "1http://x", "http://", "http://h:99999/", "http://h x/",
                            "http://[::1/"})
        EXPECT_FALSE(ns::parseURL(bad)) << bad;
    EXPECT_FALSE(ns::URLRequest::make("not a url"));
    EXPECT_TRUE(ns::URLRequest::make("https://example.com"));
}

} // namespace
