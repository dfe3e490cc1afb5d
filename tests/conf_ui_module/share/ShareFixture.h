#pragma once
// A ready meeting with Ann (7) and Bob (9) besides me (1), for the share
// manager's tests: the core's lines as a scenario writes them, what reached
// the core's share interface, its monitor log, and what was announced.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KLShareWindowMonitor.h"
#include "KCommonUI/KLSpeecher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace confuitest {

class ShareTest : public MeetingUITest {
protected:
    static constexpr uint32_t kBob = 9;

    void SetUp() override
    {
        MeetingUITest::SetUp();
        KLSpeecher::resetForTesting();
        KLShareWindowMonitor::resetForTesting();
    }
    void TearDown() override
    {
        KLSpeecher::resetForTesting();
        KLShareWindowMonitor::resetForTesting();
        MeetingUITest::TearDown();
    }
    void startReadyMeeting()
    {
        startMeeting();
        conf().addUser(kBob, "Bob");
        meetingReady();
        runFor(0.1);
        ASSERT_NE(share(), nullptr);
    }

    KLShareMgr* share() const { return registry() ? registry()->shareMgr() : nullptr; }

    // A "core ..." line of the simulated core, split at spaces.
    void line(const std::string& text)
    {
        std::istringstream words(text);
        std::string name;
        words >> name;
        std::vector<std::string> rest;
        for (std::string word; words >> word;)
            rest.push_back(word);
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, rest, error)) << text << ": " << error;
        runFor(0.05);
    }
    // The reason a line is refused ("" when it was taken).
    std::string refusal(const std::string& name, const std::vector<std::string>& words)
    {
        std::string error;
        return core().fireEvent(name, words, error) ? std::string() : error;
    }

    // "SetWindowFilter(12, 1)"-like texts of the share interface's calls of
    // one slot, in order.
    std::vector<std::vector<int64_t>> shareCalls(int slot)
    {
        std::vector<std::vector<int64_t>> out;
        for (const auto& call : core().recorder().callsTo("IRnxShareAPI", 0, slot)) {
            std::vector<int64_t> arguments;
            for (const auto& argument : call.arguments)
                arguments.push_back(argument.toInt64());
            out.push_back(arguments);
        }
        return out;
    }
    std::vector<std::string> monitorLog()
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 37)) {
            if (call.arguments.size() == 2 && call.arguments[0].toString() == "UI")
                out.push_back(call.arguments[1].toString());
        }
        return out;
    }
    static std::vector<std::string> said() { return KLSpeecher::spokenStrings(); }
};

} // namespace confuitest
