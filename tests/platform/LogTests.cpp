/*
 * Checks the process-wide log: which severities reach the installed sink, and that concurrent
 * writes are all delivered. Sink and minimum severity are shared static state, so each test keeps
 * what was set before and puts it back ahead of its checks, because its own sink refers to local
 * variables.
 */
#include "ns/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(LogTest, SinkReceivesLinesAtOrAboveTheMinimumSeverity)
{
    std::vector<ns::LogLine> lines;
    auto previous = ns::Log::setSink([&](const ns::LogLine& line) { lines.push_back(line); });
    int previousMin = ns::Log::minSeverity();
    ns::Log::setMinSeverity(int(ns::LogSeverity::Info));

    ns::Log::write(ns::LogSeverity::Debug, "cat", "dropped");
    ns::Log::write(ns::LogSeverity::Warning, "cat", "kept");
    // Severity can also be a plain int: 5 passes the Info minimum and arrives as lines[1].
    ns::Log::write(5, "assert", "Assert failed: x. ");

    ns::Log::setMinSeverity(previousMin);
    ns::Log::setSink(previous);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].severity, int(ns::LogSeverity::Warning));
    EXPECT_EQ(lines[0].category, "cat");
    EXPECT_EQ(lines[0].message, "kept");
    EXPECT_EQ(lines[1].message, "Assert failed: x. ");
}

TEST(LogTest, WritesFromSeveralThreadsAllArrive)
{
    std::atomic<int> count{0};
    auto previous = ns::Log::setSink([&](const ns::LogLine&) { ++count; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                ns::Log::write(ns::LogSeverity::Error, "thread", "line");
        });
    // All writers must be done before the sink is replaced and count is read.
    for (auto& t : threads)
        t.join();
    ns::Log::setSink(previous);
    EXPECT_EQ(count.load(), 400);
}

} // namespace
