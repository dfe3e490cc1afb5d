// Local connections through real Unix-domain sockets: a request and its
// reply answered on the main loop, a notification arriving with its
// sender's credentials, a peer with an executable the server does not allow
// refused and logged, malformed messages dropped; the peer check itself with
// filled credentials.
#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Each test gets a folder of its own for its sockets, a log sink that keeps every message in
// logLines_, and whileLoopTurns to drive a blocking client and the main loop at once. The folder
// is passed to both ends of a connection, since a name such as "capture" is found only within the
// folder it was opened in.
class LocalConnectionTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ::chmod(folder_.path().c_str(), 0700);
        previousSink_ = ns::Log::setSink([this](const ns::LogLine& line) { logLines_.push_back(line.message); });
    }
    void TearDown() override
    {
        // The sink's lambda holds this, so it is taken out while the fixture still exists; left in
        // place, the next log line would write into a destroyed vector.
        ns::Log::setSink(previousSink_);
        VirtualTimeTest::TearDown();
    }

    // Runs client on a thread while the main loop turns, as the server's
    // answers come from the main loop.
    void whileLoopTurns(const std::function<void()>& client)
    {
        // Written by the client's thread and read by this one, hence atomic.
        std::atomic<bool> done{false};
        std::thread thread([&] {
            client();
            done = true;
        });
        // The client blocks until its answer comes, and the answer needs this thread's loop, so
        // joining straight away would leave each waiting for the other. The sleep takes real time
        // and keeps the wait from spinning.
        while (!done) {
            ns::RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // After the join, whatever the client wrote through its captures can be read here without
        // a lock. The last turn of the loop handles work queued between the previous turn and done
        // being set.
        thread.join();
        ns::RunLoop::main().runUntilIdle();
    }

    testsupport::TempFolder folder_;
    std::vector<std::string> logLines_;
    ns::Log::Sink previousSink_;
};

TEST_F(LocalConnectionTest, ARequestIsAnsweredOnTheMainLoopWithThePeersCredentials)
{
    auto server = ns::make<ns::LocalConnectionServer>();
    std::vector<ns::PeerCredentials> peers;
    // The answer is built from both the name and the body, so "captureDidSucceed:png" shows that
    // each arrived whole.
    server->setHandler([&peers](const std::string& name, const ns::Value& body, const ns::PeerCredentials& peer) {
        peers.push_back(peer);
        return ns::Value(name + ":" + body.stringValue());
    });
    ns::Error error;
    ASSERT_TRUE(server->listen("capture", &error, folder_.path())) << error.description();
    struct stat st {};
    ASSERT_EQ(::stat(server->socketPath().c_str(), &st), 0);
    // The mask drops the file type from st_mode, leaving the permissions: read and write for the
    // owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ns::Value reply;
    bool ok = false;
    whileLoopTurns([&] { ok = ns::LocalConnection::sendRequest("capture", "captureDidSucceed", ns::Value("png"), &reply,
                                                               &error, 5, folder_.path()); });
    ASSERT_TRUE(ok) << error.description();
    EXPECT_EQ(reply.stringValue(), "captureDidSucceed:png");
    ASSERT_EQ(peers.size(), 1u);
    // The client is a thread of this process, so the peer's pid, user and executable are the
    // test's own.
    EXPECT_EQ(peers[0].pid, ::getpid());
    EXPECT_EQ(peers[0].uid, ::getuid());
    EXPECT_EQ(peers[0].executable, ns::LocalConnectionServer::selfExecutable());

    // A second server cannot take a name in use; the name stays confined.
    auto second = ns::make<ns::LocalConnectionServer>();
    EXPECT_FALSE(second->listen("capture", &error, folder_.path()));
    for (const char* name : {"../escape", "a/b", "", "..", "sp ace"})
        EXPECT_FALSE(second->listen(name, &error, folder_.path())) << name;
    server->invalidate();
    // This runs without whileLoopTurns: with the server gone there is no answer to wait for from
    // the main loop.
    EXPECT_FALSE(ns::LocalConnection::sendRequest("capture", "x", ns::Value(), &reply, &error, 1, folder_.path()));
}

TEST_F(LocalConnectionTest, ANotificationFromAnotherProcessCarriesItsSender)
{
    auto server = ns::make<ns::LocalConnectionServer>();
    ASSERT_TRUE(server->listen("notes", nullptr, folder_.path()));
    std::vector<ns::DistributedNotification> heard;
    // The observer names no object, and a notification carrying the object "obj" still reaches it.
    auto token = ns::DistributedNotificationCenter::defaultCenter().addObserverForName(
        "com.example.ping", std::nullopt, [&heard](const ns::DistributedNotification& n) { heard.push_back(n); });
    bool ok = false;
    // The server has no handler here; the notification comes out at the default notification
    // center instead.
    whileLoopTurns([&] {
        ok = ns::LocalConnection::postNotification("notes", "com.example.ping", std::string("obj"),
                                                   ns::Dict{{"k", ns::Value(1)}}, nullptr, folder_.path());
    });
    ASSERT_TRUE(ok);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].object, std::optional<std::string>("obj"));
    ASSERT_TRUE(heard[0].sender);
    EXPECT_EQ(heard[0].sender->pid, ::getpid());
}

TEST_F(LocalConnectionTest, AnUnexpectedExecutableIsRefusedAndLoggedAndBadMessagesAreDropped)
{
    auto server = ns::make<ns::LocalConnectionServer>();
    int calls = 0;
    server->setHandler([&calls](const std::string&, const ns::Value&, const ns::PeerCredentials&) {
        ++calls;
        return ns::Value(true);
    });
    // A list that is set replaces the default of the server's own executable. The test binary is
    // not on it, so even a client of the same user and process is turned away.
    server->setAllowedExecutables({"/usr/lib/corvane/screenshot"});
    ASSERT_TRUE(server->listen("strict", nullptr, folder_.path()));
    ns::Error error;
    // Starts as true so that only a false returned by sendRequest can satisfy the check below.
    bool ok = true;
    whileLoopTurns([&] { ok = ns::LocalConnection::sendRequest("strict", "x", ns::Value(), nullptr, &error, 1, folder_.path()); });
    EXPECT_FALSE(ok);
    // One refusal and no call: the peer is judged before its message gets to the handler.
    EXPECT_EQ(server->refusedCount(), 1u);
    EXPECT_EQ(calls, 0);
    bool logged = false;
    for (const auto& line : logLines_)
        logged = logged || line.find("refused a connection to strict") != std::string::npos;
    EXPECT_TRUE(logged);

    // Without a list of executables this process is accepted, so what stops the messages below is
    // their content and not the peer check. The handler adds to the same calls, which must still
    // be 0 at the end.
    auto open = ns::make<ns::LocalConnectionServer>();
    open->setHandler([&calls](const std::string&, const ns::Value&, const ns::PeerCredentials&) {
        ++calls;
        return ns::Value(true);
    });
    ASSERT_TRUE(open->listen("open", nullptr, folder_.path()));
    // A length beyond the limit, then a body that is not a message.
    for (std::string raw : {std::string("\x7f\xff\xff\xff", 4), std::string("\0\0\0\x05[1,2]", 9)}) {
        // A plain socket sends bytes that sendRequest would not produce. A message is a four-byte
        // length, highest byte first, then the body: the second one announces 5 and carries the
        // five bytes of "[1,2]". Its size of 9 is given explicitly because a string built from the
        // literal alone would end at the first zero byte.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", open->socketPath().c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address), 0);
        // With MSG_NOSIGNAL, a server that has already closed gives an error here rather than a
        // SIGPIPE that would end the test program.
        ASSERT_EQ(::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL), ssize_t(raw.size()));
        char byte = 0;
        // A result of 0 means the other end closed in order. This thread blocks here with the main
        // loop standing still, so the server has to drop a bad message without help from that
        // loop.
        EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "closed without an answer";
        ::close(fd);
    }
    EXPECT_EQ(calls, 0);
}

TEST(LocalConnectionPeerTest, OnlyThisUserWithAnAllowedExecutablePasses)
{
    const std::string self = ns::LocalConnectionServer::selfExecutable();
    // An empty list admits only this program's own executable; a filled one admits just what it
    // names, so self fails against {"/usr/bin/other"}. Another user is refused even with the right
    // executable, and so is a peer whose executable is empty.
    const struct {
        uid_t uid;
        std::string executable;
        std::vector<std::string> allowed;
        bool accepted;
    } cases[] = {
        {::getuid(), self, {}, true},
        {::getuid() + 1, self, {}, false},
        {::getuid(), "/usr/bin/other", {}, false},
        {::getuid(), "/usr/bin/other", {"/usr/bin/other"}, true},
        {::getuid(), self, {"/usr/bin/other"}, false},
        {::getuid(), "", {}, false},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(ns::LocalConnectionServer::acceptsPeer({4242, c.uid, c.executable}, c.allowed, &reason), c.accepted)
            << c.executable << " " << c.uid;
        // A reason is given exactly when the peer is refused.
        EXPECT_EQ(reason.empty(), c.accepted);
    }
}

TEST(LocalConnectionMessageTest, FramedMessagesReadBackAndAnythingElseIsRefused)
{
    std::string framed = ns::LocalConnection::frameMessage("hello", ns::Value(ns::Dict{{"a", ns::Value(1)}}));
    // Past the four bytes of length there must be a body, or the substr below would have nothing
    // to hand to parseMessage.
    ASSERT_GT(framed.size(), 4u);
    std::string name;
    ns::Value body;
    ASSERT_TRUE(ns::LocalConnection::parseMessage(std::string_view(framed).substr(4), name, body));
    EXPECT_EQ(name, "hello");
    // In turn: no text, an array, a name that is a number, an empty name, no body, an object cut
    // off before its brace, and a broken word.
    for (const char* bad : {"", "[]", "{\"name\": 1, \"body\": 2}", "{\"name\": \"\", \"body\": 2}", "{\"name\": \"x\"}",
                            "{\"name\": \"x\", \"body\": 1", "nul"})
        EXPECT_FALSE(ns::LocalConnection::parseMessage(bad, name, body)) << bad;
}

} // namespace
