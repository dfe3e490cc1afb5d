#pragma once
// A started meeting (me, 1; Ann, 7; Bob, 9) whose video the tests drive
// through the simulated core: speaker changes, video on and off, bandwidth
// limits. Puts back what the video code keeps process-wide (the image
// cache, the edition, the camera permission, spoken texts).

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfImageMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoActiveViewItem.h"
#include "video/KXConfVideoRender.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLSpeecher.h"
#include "av/CaptureDevice.h"
#include "ns/ModalResponder.h"
#include "simcore/SimConfObjects.h"

#include <cstdint>
#include <string>
#include <vector>

namespace confuitest {

// What the strip and the recording were asked to refresh.
struct Refreshes {
    std::vector<std::string> calls;
};

class RecordingStrip : public KXConfVideoThumbnailViewBarController {
public:
    explicit RecordingStrip(Refreshes& out) : out_(out) {}
    void updateVideoUsers() override { out_.calls.push_back("strip users"); }
    void onSwitchProjectorMode() override { out_.calls.push_back("strip projector"); }
    void updateFloatVideoUser() override { out_.calls.push_back("strip floating"); }
    void updateVideoListStatus() override { out_.calls.push_back("strip status"); }

private:
    Refreshes& out_;
};

class RecordingRecordMgr : public KLRecordMgr {
public:
    explicit RecordingRecordMgr(Refreshes& out) : out_(out) {}
    void setRecordContent(int content) override { out_.calls.push_back("record " + std::to_string(content)); }

private:
    Refreshes& out_;
};

class VideoTest : public MeetingUITest {
protected:
    static constexpr uint32_t kBob = 9;
    // The packed video sizes of the core's records.
    static constexpr uint32_t k720p = (720u << 16) | 1280u;
    static constexpr uint32_t kVGA = (480u << 16) | 640u;
    static constexpr uint32_t kFirstOther = 100;

    void SetUp() override
    {
        MeetingUITest::SetUp();
        edition_ = KLProductBuildMgr::edition();
        av::CaptureDevice::resetForTesting();
        KLSpeecher::resetForTesting();
        KXConfImageMgr::resetForTesting();
    }
    void TearDown() override
    {
        MeetingUITest::TearDown();
        KXConfImageMgr::resetForTesting();
        KLSpeecher::resetForTesting();
        av::CaptureDevice::resetForTesting();
        KLProductBuildMgr::setEdition(edition_);
    }

    // The meeting with Bob too, ready, with Ann and Bob sending video.
    void startReadyMeeting()
    {
        startMeeting();
        readyWithVideos();
    }
    // Bob joins, Ann and Bob send video, and the started meeting is ready.
    void readyWithVideos()
    {
        conf().addUser(kBob, "Bob");
        setVideo(kAnn, true, k720p);
        setVideo(kBob, true, k720p);
        meetingReady();
        runFor(0.01);
    }
    // Me, Ann and `others` more (ids from 100), everybody sending video,
    // the meeting ready and shown as a gallery.
    void galleryMeeting(uint32_t others)
    {
        startMeeting();
        for (uint32_t i = 0; i < others; ++i)
            conf().addUser(kFirstOther + i, "User " + std::to_string(i));
        for (uint32_t id : everybody())
            setVideo(id, true, k720p);
        meetingReady();
        runFor(0.01);
        main()->enterWallViewMode();
        ASSERT_TRUE(main()->isWallViewMode());
        // The core reports the videos: the event hub tells the gallery 0.5 s
        // later, which rebuilds 0.01 s after that.
        fire("video", {std::to_string(kAnn), "on"});
        runFor(1);
        ASSERT_NE(main()->wallViewController(), nullptr);
        ASSERT_TRUE(main()->wallViewController()->isWallViewMode());
    }
    std::vector<uint32_t> everybody()
    {
        std::vector<uint32_t> ids;
        for (const auto& user : conf().users())
            ids.push_back(user->userId());
        return ids;
    }
    // The user's video record: [source, sending, packed size, quality].
    void setVideo(uint32_t user, bool sending, uint32_t packedSize = 0xFFFFFFFFu, int quality = 3)
    {
        ASSERT_NE(conf().user(user), nullptr);
        conf().user(user)->set(16, ns::Array{1, sending ? 1 : 0, int64_t(packedSize), quality});
    }
    // The user's audio record: [type, reserved, muted, talking].
    void setAudio(uint32_t user, int type, bool muted)
    {
        ASSERT_NE(conf().user(user), nullptr);
        conf().user(user)->set(15, ns::Array{type, 0, muted ? 1 : 0, 0});
    }
    void fire(const std::string& event, std::vector<std::string> arguments)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, arguments, error)) << error;
    }
    // The core names a new active speaker; the coalescer posts 0.15 s later.
    void speaker(uint32_t user)
    {
        fire("speaker", {std::to_string(user)});
        runFor(0.2);
    }

    KXConfVideoActiveFrameViewController* activeFrame() const
    {
        return main() ? main()->activeVideoController() : nullptr;
    }
    KXConfVideoActiveViewItem* activeItem() const { return activeFrame() ? activeFrame()->videoView() : nullptr; }
    simcore::SimVideoAPI& video() { return conf().videoSim(); }
    const simcore::SimVideoSurface* surface(const void* view) { return video().surface(view); }
    size_t callCount(int slot, int base = 1) { return core().recorder().count("IRnxVideoAPI", base, slot); }
    // The strip and recording manager of the meeting report what they are
    // asked into refreshes.
    void recordRefreshes()
    {
        registry()->setThumbnailController(ns::make<RecordingStrip>(refreshes));
        registry()->setRecordMgr(ns::make<RecordingRecordMgr>(refreshes));
    }

    Refreshes refreshes;

private:
    KLProductBuildMgr::Edition edition_ = KLProductBuildMgr::Edition::KeloApp;
};

} // namespace confuitest
