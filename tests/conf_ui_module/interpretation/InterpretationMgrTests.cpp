// Interpretation over the simulated core's interpretation object: the
// states, the languages in the core's order (entries that are no language
// ids skipped), my listening language, and the host's management window.

#include "conf_ui_module/CoreAnswers.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "interpretation/KLInterpretLanguage.h"
#include "interpretation/KLInterpretationMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxInterpretationMgr.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace confuitest {
namespace interpretationtest {
namespace {

constexpr const char* kInterpretation = "IRnxInterpretationMgr";
// Makes the conference object answer that it has no interpretation object, so that whatever is
// scripted on that object can no longer be reached.
const CoreAnswer kNoInterpretation{"IRnxConfMgrAPI", 243, false};

// Runs each test in a started meeting. The queries are static functions of the manager, so the
// cases script the core and ask directly.
class InterpretationMgrTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    // Keeps two outcomes apart: no value when there is no interpretation object, and an empty list
    // when the object is there but names no languages.
    static std::optional<std::vector<uint32_t>> languageIds()
    {
        auto languages = KLInterpretationMgr::getAvailableInterpreteLansList();
        if (!languages)
            return std::nullopt;
        std::vector<uint32_t> ids;
        for (const auto& language : *languages)
            ids.push_back(language->languageId());
        return ids;
    }
};

TEST_F(InterpretationMgrTest, StatesAndLanguagesComeFromTheCore)
{
    using Ids = std::optional<std::vector<uint32_t>>;
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        bool enabled, started;
        Ids languages;
    };
    // States count as on for the value 1 alone. In the list, 0 is a proper id and must survive,
    // and so must 12, which has no name. From the mixed array just 4 and 8 remain: text, a
    // negative number, a nested array and a boolean are dropped, not converted.
    const Case cases[] = {
        {"nothing scripted", {}, false, false, Ids(std::vector<uint32_t>{})},
        {"enabled and started, in the core's order",
         {{kInterpretation, 2, 1}, {kInterpretation, 4, 1}, {kInterpretation, 6, ns::Array{7, 0, 12}}}, true, true,
         Ids(std::vector<uint32_t>{7, 0, 12})},
        {"states other than 1", {{kInterpretation, 2, 2}, {kInterpretation, 4, -1}}, false, false,
         Ids(std::vector<uint32_t>{})},
        {"entries that are no language ids", {{kInterpretation, 6, ns::Array{"3", 4, -1, ns::Array{5}, true, 8}}},
         false, false, Ids(std::vector<uint32_t>{4, 8})},
        {"no interpretation object", {kNoInterpretation, {kInterpretation, 2, 1}, {kInterpretation, 4, 1}}, false,
         false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        EXPECT_EQ(KLInterpretationMgr::isInterpretationEnabled(), c.enabled);
        EXPECT_EQ(KLInterpretationMgr::isInterpretationStarted(), c.started);
        EXPECT_EQ(languageIds(), c.languages);
    }
}

TEST_F(InterpretationMgrTest, MyListeningLanguageIsSwitchedThroughTheCore)
{
    // Before any choice the answer is a language object with the id for none, not null. Null is
    // kept for a missing interpretation object, as the end of this test shows.
    auto none = KLInterpretationMgr::getParticipantActiveLan();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->languageId(), kRnxInterpretLanguageNone);
    EXPECT_EQ(none->language(), -1);
    EXPECT_EQ(none->name(), std::nullopt);

    // The temporary reference lives until the end of the statement, so the raw pointer is valid
    // for the length of the call.
    KLInterpretationMgr::setParticipantActiveLan(KLInterpretLanguage::interpretLanguage(3).get());
    const auto set = core().recorder().callsTo(kInterpretation, 0, 12);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].arguments[0].toInt64(), 3);
    // The choice is read back from the core after the switch, so this checks both directions with
    // the same id, 3.
    auto german = KLInterpretationMgr::getParticipantActiveLan();
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->languageId(), 3u);
    EXPECT_EQ(german->name(), KXBundleHelper::localizedString("LN_Interpretation_Language_German_73504"));

    // Neither of the next two switches may reach the core: the first has no language, the second
    // no interpretation object. The count therefore stays at the one call made earlier.
    KLInterpretationMgr::setParticipantActiveLan(nullptr);
    core().setAnswer("IRnxConfMgrAPI", 0, 243, false);
    KLInterpretationMgr::setParticipantActiveLan(KLInterpretLanguage::interpretLanguage(1).get());
    EXPECT_EQ(core().recorder().count(kInterpretation, 0, 12), 1u);
    EXPECT_EQ(KLInterpretationMgr::getParticipantActiveLan(), nullptr);
}

TEST_F(InterpretationMgrTest, OnlyTheNineNamedLanguagesHaveANameAndAFlag)
{
    struct Case {
        uint32_t id;
        const char* nameKey;
    };
    // Picks the edges of the named range: 0 and 8 are its first and last ids, 9 is the first
    // beyond it. An id outside the range still yields an object that carries that id, but without
    // name or flag.
    const Case cases[] = {
        {0, "LN_Interpretation_Language_English_73504"},
        {8, "LN_Interpretation_Language_Korean_73504"},
        {9, nullptr},
        {kRnxInterpretLanguageNone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto language = KLInterpretLanguage::interpretLanguage(c.id);
        EXPECT_EQ(language->languageId(), c.id);
        EXPECT_EQ(language->name(), c.nameKey ? std::optional(KXBundleHelper::localizedString(c.nameKey)) : std::nullopt);
        if (!c.nameKey) {
            EXPECT_EQ(language->icon(), nullptr);
        }
    }
}

// The window is made once and reused, while its mode is taken from the core again each time it is
// shown.
TEST_F(InterpretationMgrTest, TheManagementWindowOpensInTheModeOfTheMoment)
{
    KLInterpretationMgr* interpretation = registry()->interpretationMgr();
    interpretation->showInterpretationMgrWindow();
    ns::Window* managed = interpretation->interpreterMgrWindow();
    ASSERT_NE(managed, nullptr);
    EXPECT_TRUE(managed->isVisible());
    EXPECT_EQ(managed->title(), KXBundleHelper::localizedString(KLInterpretationMgr::kMgrWindowTitle));
    EXPECT_FALSE(interpretation->isMgrWindowInStartedMode());

    // Hides the window without closing it, so the next show must bring back the same one. The core
    // reports the started state in between, which changes the mode.
    managed->orderOut();
    core().setAnswer(kInterpretation, 0, 4, 1);
    interpretation->showInterpretationMgrWindow();
    EXPECT_EQ(interpretation->interpreterMgrWindow(), managed);
    EXPECT_TRUE(managed->isVisible());
    EXPECT_TRUE(interpretation->isMgrWindowInStartedMode());
}

} // namespace
} // namespace interpretationtest
} // namespace confuitest
