// The main-thread check.
#include "ns/Thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ThreadTest, OnlyTheThreadThatLoadedTheLibraryIsMain)
{
    EXPECT_TRUE(ns::Thread::isMainThread());
    bool elsewhere = true;
    std::thread([&elsewhere] { elsewhere = ns::Thread::isMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

} // namespace
