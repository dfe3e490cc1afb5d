#pragma once
// A ready meeting whose thumbnail strip holds more users sending video than
// one page shows, reached through the registry's strip controller: the
// controller, the user-list manager, the strip view, the floating manager
// and its window.
#include "conf_ui_module/video/VideoFixture.h"

#include "video/KLFloatingVideoMgr.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include <string>
#include <vector>

namespace confuitest {

class StripTest : public VideoTest {
protected:
    using Ids = std::vector<int>;
    using Views = std::vector<ns::Ref<KLThumbnailVideoView>>;

    // Starts the meeting with users 20 to 20 + count - 1 sending 720p video
    // besides the fixture's own, Ann speaking.
    void startWithVideoUsers(uint32_t count)
    {
        startReadyMeeting();
        for (uint32_t id = 20; id < 20 + count; ++id) {
            conf().addUser(id, "U" + std::to_string(id));
            setVideo(id, true, k720p);
        }
        speaker(kAnn);
        ASSERT_NE(panel(), nullptr);
        ASSERT_NE(floating(), nullptr);
        strip()->updateVideoUsers();
        strip()->onConfReady();
    }
    void TearDown() override
    {
        core().setAnswer("IRnxShareAPI", 0, 5, 0);
        VideoTest::TearDown();
    }

    KXConfVideoThumbnailViewBarController* strip() const
    {
        return registry() ? registry()->thumbnailController() : nullptr;
    }
    KXUserListVideosMgr* mgr() const { return strip() ? strip()->videosMgr() : nullptr; }
    KXFloatVideoPanel* panel() const { return mgr() ? mgr()->userList() : nullptr; }
    KLFloatingVideoMgr* floating() const { return mgr() ? mgr()->floatingVideoMgr() : nullptr; }
    KXFloatVideoPListWindow* floatingWindow() const { return floating() ? floating()->floatingVideoWindow() : nullptr; }
    Views views() const { return panel()->videoViews(); }
    Ids shownUsers() const
    {
        Ids ids;
        for (const auto& view : views())
            ids.push_back(int(view->userID()));
        return ids;
    }
};

} // namespace confuitest
