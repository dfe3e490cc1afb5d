// The session information panel through a session's view and the
// simulated core: the sections each kind of session shows, how encryption
// and blocking change them, the header, and that panels leave nothing
// behind.
#include "pt_ui_module/chats/SessionInfoFixture.h"

namespace ptuitest {
namespace {

using Types = std::vector<uint64_t>;

TEST_F(SessionInfoTest, EachKindOfSessionShowsItsSections)
{
    KLChatsSessionInfoViewCtrl* group = openPanel(kGroupChat);
    ASSERT_TRUE(group);
    EXPECT_EQ(rootTypes(group), (Types{3, 51, 52, 53, 54, 55, 56}));
    KLChatsSessionInfoViewCtrl* peer = openPanel(kPeer);
    EXPECT_EQ(rootTypes(peer), (Types{3, 50, 52, 53, 54, 56}));
}

} // namespace
} // namespace ptuitest
