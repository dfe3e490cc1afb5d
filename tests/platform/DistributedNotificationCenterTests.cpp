/*
 * Exercises the process-wide notification centre by registering handlers, posting, and then
 * running the loop so that queued deliveries arrive. Posts are made either as this process or as
 * if they came from another one, and handlers append strings to a shared list whose order is
 * compared. Nothing reaches that list until the loop turns, so changes made between posting and
 * running (removal, suspension, an observer's death) affect what is delivered. The last test
 * leaves the simulated path and sends over a real Unix socket, which is why it also sleeps in real
 * time.
 */
#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"

#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace distributed_center_tests {

class DistributedObserver : public ns::Object {};

class DistributedNotificationCenterTest : public testsupport::VirtualTimeTest {
protected:
    ns::DistributedNotificationCenter& center = ns::DistributedNotificationCenter::defaultCenter();
    std::vector<std::string> got;
    // Builds a handler that records "who:name:object", with "nil" for a missing object and the
    // value under "k" added only when there is user info, as in "any:N:x:1". It captures this, so
    // a handler must not be called after the fixture is gone.
    ns::DistributedNotificationCenter::Handler note(std::string who)
    {
        return [this, who](const ns::DistributedNotification& n) {
            got.push_back(who + ":" + n.name + ":" + n.object.value_or("nil") +
                          (n.userInfo.empty() ? "" : ":" + ns::valueFor(n.userInfo, "k").toString()));
        };
    }
};

TEST_F(DistributedNotificationCenterTest, DeliversLaterOnTheMainLoopFilteringOnNameAndObject)
{
    auto any = ns::make<DistributedObserver>();
    auto onlyX = ns::make<DistributedObserver>();
    center.addObserver(any.get(), "N", std::nullopt, note("any"));
    center.addObserver(onlyX.get(), "N", "x", note("x"));
    center.postFromOtherProcess("N", "x", {{"k", 1}});
    center.postFromOtherProcess("N", "y");
    center.postFromOtherProcess("N");
    center.postFromOtherProcess("Other", "x");
    EXPECT_TRUE(got.empty());
    // Running in the modal panel mode shows that deliveries still arrive while a modal panel has
    // the loop.
    loop().runInMode(ns::RunLoopMode::ModalPanel, 0);
    // Four posts give four entries: object x matches both observers, y and the missing object
    // match only the one without an object filter, and "Other" matches neither. Entries follow
    // posting order, then registration order.
    EXPECT_EQ(got, (std::vector<std::string>{"any:N:x:1", "x:N:x:1", "any:N:y", "any:N:nil"}));
}

TEST_F(DistributedNotificationCenterTest, OwnPostsReachLocalObserversAndAreRecordedAsSent)
{
    auto token = center.addObserverForName("", std::nullopt, note("local"));
    center.postNotificationName("Mine", "me", {{"k", "v"}});
    center.postFromOtherProcess("Theirs");
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"local:Mine:me:v", "local:Theirs:nil"}));
    // Two notifications were delivered but only one was sent from here, so the one from elsewhere
    // must not be recorded. The assertion also guards the index below.
    ASSERT_EQ(center.sentNotifications().size(), 1u);
    EXPECT_EQ(center.sentNotifications()[0].name, "Mine");
}

TEST_F(DistributedNotificationCenterTest, OnlyTheLatestSentNotificationsAreKept)
{
    for (int i = 0; i < 1000; ++i)
        center.postNotificationName("N" + std::to_string(i));
    runUntilIdle();
    const auto& sent = center.sentNotifications();
    // The history is capped at 256, so of N0 to N999 the oldest survivor is 1000 - 256 = N744.
    ASSERT_EQ(sent.size(), 256u);
    EXPECT_EQ(sent.front().name, "N744");
    EXPECT_EQ(sent.back().name, "N999");
}

TEST_F(DistributedNotificationCenterTest, DeadOrRemovedObserversAreNotCalled)
{
    auto dying = ns::make<DistributedObserver>();
    auto removed = ns::make<DistributedObserver>();
    auto staying = ns::make<DistributedObserver>();
    center.addObserver(dying.get(), "N", std::nullopt, note("dying"));
    center.addObserver(removed.get(), "N", std::nullopt, note("removed"));
    center.addObserver(staying.get(), "N", std::nullopt, note("staying"));
    center.postFromOtherProcess("N");
    // Drops the test's only reference while the notification is queued; the centre must neither
    // keep the observer alive nor call it.
    dying.reset();
    center.removeObserver(removed.get(), "N");  // after posting, before delivery
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"staying:N:nil"}));
    // The dead observer has to leave the count as well, although nobody removed it explicitly.
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(DistributedNotificationCenterTest, SuspensionHoldsDeliveriesExceptImmediateOnes)
{
    auto token = center.addObserverForName("", std::nullopt, note("o"));
    center.setSuspended(true);
    center.postFromOtherProcess("Held1");
    // The last argument asks for immediate delivery, which overrides the suspension for this post
    // alone.
    center.postNotificationName("Urgent", std::nullopt, {}, true);
    center.postFromOtherProcess("Held2");
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"o:Urgent:nil"}));
    center.setSuspended(false);
    runUntilIdle();
    // Held posts keep their own order but come after Urgent, even though Held1 was posted before
    // it.
    EXPECT_EQ(got, (std::vector<std::string>{"o:Urgent:nil", "o:Held1:nil", "o:Held2:nil"}));
}

TEST_F(DistributedNotificationCenterTest, AnImmediateObserverHearsWhileSuspendedAndNotAgainOnResumption)
{
    auto immediate = ns::make<DistributedObserver>();
    auto deferred = ns::make<DistributedObserver>();
    // Here the immediate flag belongs to the observer, so an ordinary post gets through to it
    // during suspension.
    center.addObserver(immediate.get(), "N", std::nullopt, note("now"), true);
    center.addObserver(deferred.get(), "N", std::nullopt, note("later"));
    center.setSuspended(true);
    center.postFromOtherProcess("N", "a");
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"now:N:a"}));
    center.setSuspended(false);
    runUntilIdle();
    // One post is split between two times: resuming must deliver only to the observer that missed
    // it, so "now" appears once.
    EXPECT_EQ(got, (std::vector<std::string>{"now:N:a", "later:N:a"}));
}

// Posting while connected reaches every other centre published in the
// folder, through a real socket, with this process's credentials; this
// process's own socket, stale sockets and other files are passed over.
TEST_F(DistributedNotificationCenterTest, AConnectedCentreSendsItsPostsToTheOtherPublishedProcesses)
{
    testsupport::TempFolder folder;
    ::chmod(folder.path().c_str(), 0700);
    ns::Error error;
    ASSERT_TRUE(center.connectToOtherProcesses(&error, folder.path())) << error.description();
    EXPECT_TRUE(center.isConnectedToOtherProcesses());
    EXPECT_TRUE(center.connectToOtherProcesses(&error, folder.path()));
    // Another process's centre, played by a server of this one.
    auto other = ns::make<ns::LocalConnectionServer>();
    // Listening under the name for process 1 makes this server look like another process's centre
    // in the folder.
    ASSERT_TRUE(other->listen(ns::DistributedNotificationCenter::connectionName(1), &error, folder.path()));
    // A socket whose process died, and a file that is not a centre's.
    {
        const std::string stale = folder.path() + "/" + ns::DistributedNotificationCenter::connectionName(2) + ".sock";
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
        // Binding creates the socket file, and closing the descriptor does not remove it. What
        // remains is a path where nobody listens, so connecting to it fails.
        ASSERT_EQ(::bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        FILE* file = std::fopen((folder.path() + "/distnote.x.sock").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    std::vector<std::optional<ns::PeerCredentials>> senders;
    auto token = center.addObserverForName("N", std::nullopt, [&senders](const ns::DistributedNotification& n) {
        senders.push_back(n.sender);
        EXPECT_EQ(ns::valueFor(n.userInfo, "k").toInt64(), 7);
    });
    center.postNotificationName("N", std::nullopt, {{"k", 7}}, true);
    // Socket traffic takes real time, so the loop is run repeatedly with 1 ms pauses, giving up
    // after 2000 turns instead of hanging.
    for (int turns = 0; senders.size() < 2 && turns < 2000; ++turns) {
        runUntilIdle();
        ::usleep(1000);
    }
    ASSERT_EQ(senders.size(), 2u);
    // The local delivery comes first and carries no credentials, which tells it apart from the one
    // that crossed the socket.
    EXPECT_FALSE(senders[0]);  // this process's own delivery
    ASSERT_TRUE(senders[1]);   // what "process 1" received
    EXPECT_EQ(senders[1]->pid, ::getpid());
    EXPECT_EQ(senders[1]->uid, ::getuid());
    EXPECT_EQ(senders[1]->executable, ns::LocalConnectionServer::selfExecutable());

    center.disconnectFromOtherProcesses();
    EXPECT_FALSE(center.isConnectedToOtherProcesses());
    center.postNotificationName("N", std::nullopt, {{"k", 7}});
    // The wait gives a message wrongly sent after disconnecting time to arrive. Only the local
    // delivery is expected, taking the count from 2 to 3.
    runUntilIdle();
    ::usleep(20000);
    runUntilIdle();
    EXPECT_EQ(senders.size(), 3u);
    other->invalidate();
}

} // namespace distributed_center_tests
