#pragma once
// A meeting whose user interface the simulated core asked for: the module
// started through its entry points, two participants (me, 1, and Ann, 7),
// the core's "meeting-ui" event, and the registry, main UI manager, meeting
// window and layout manager it built. Screens are as the test configures
// them before startMeeting (one 1440 x 900 screen by default).

#include "conf_ui_module/ConfUIModuleFixture.h"

#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ns/Screen.h"

namespace confuitest {

class MeetingUITest : public ConfUIModuleTest {
protected:
    static constexpr uint32_t kMe = 1;
    static constexpr uint32_t kAnn = 7;

    void startMeeting()
    {
        start();
        conf().addUser(kMe, "Me");
        conf().setMyUserId(kMe);
        conf().addUser(kAnn, "Ann");
        std::string error;
        ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
        ASSERT_NE(registry(), nullptr);
        ASSERT_NE(main(), nullptr);
        ASSERT_NE(window(), nullptr);
        ASSERT_NE(layout(), nullptr);
    }
    // Fires a callback slot of the meeting core, as a scenario's "conf-ui".
    void confUI(std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("conf-ui", words, error)) << error;
    }
    // The core reports the meeting ready (conference status 8).
    void meetingReady() { confUI({"8", "8", "0"}); }

    KXConfUIMgr* registry() const { return KXConfUIMgr::sharedUIMgr(); }
    KLMainUIMgr* main() const { return KXConfUIMgr::sharedMainUIMgr(); }
    KXConfMainWindow* window() const { return KXConfUIMgr::sharedMainWindow(); }
    KXConfLayoutMgr* layout() const { return KXConfUIMgr::sharedLayoutMgr(); }

    // The steps the registry logged for one sequence ("initUI", "cleanUp"...).
    std::vector<std::string> steps(const std::string& sequence) const
    {
        std::vector<std::string> out;
        const std::string prefix = sequence + ": ";
        for (const auto& line : const_cast<MeetingUITest*>(this)->log().lines()) {
            if (line.category == "KXConfUIMgr" && line.message.rfind(prefix, 0) == 0)
                out.push_back(line.message.substr(prefix.size()));
        }
        return out;
    }

    static ns::ScreenDescription screen(ns::Rect frame, double menuBar = 25)
    {
        return {frame, ns::Rect(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height - menuBar), 1.0,
                "Screen"};
    }
};

} // namespace confuitest
