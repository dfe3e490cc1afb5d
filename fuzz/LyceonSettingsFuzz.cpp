// The partner's settings command (setConfigurationOptions) through the
// manager's setSettings, with the main-window module loaded through its
// real entry points against the simulated core and signed in: pairs of the
// allowlist's keys and others, values true/false and otherwise, volumes,
// folders, escapes and "+" spaces. A command is applied exactly when the
// decoder accepts it, and a refused one changes no setting at all.
#include "home/KLLyceonInteractionMgr.h"
#include "home/KLLyceonURL.h"
#include "utility/KXPTUtilHelper.h"

#include "FuzzBytes.h"
#include "PTModuleFuzz.h"

#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void lyceonSettingsCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Some values test the order of decoding: "a%26b%3Dc" stands for "a&b=c", so a decoder that
// unescaped before splitting would see a second pair. "%zz" is a broken escape, and "Mic+1"
// carries a "+" for a space.
const char* const kLyceonSettingValues[] = {"true", "false", "TRUE", "", "50", "100", "101", "-1", "/tmp",
                                            "%2Ftmp", "Mic+1", "%zz", "a%26b%3Dc"};
const char* const kLyceonStoredKeys[] = {"KeloEnterFullscreenWhenViewShare", "KeloEnterFullscreenWhenStartMeeting",
                                         "KeloFitToWindowViewShare", "KeloDualMonitor",
                                         "KeloAutoCopyInvitationURL", "KeloRemindMeWhenLeaveMeeting",
                                         "KeloEnterMaxWndWhenViewShare"};

// Joins up to seven pairs; none gives an empty query. One byte steers each pair: 44 takes an
// allowlist key, leaves out the "=" (44 % 11 is 0) and appends raw text (44 % 4 is 0). Raw text is
// not escaped, so it may bring separators of its own.
std::string lyceonSettingsQuery(fuzzbytes::FuzzBytes& in)
{
    std::string query;
    const size_t count = in.byte() % 8;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            query += '&';
        const uint8_t how = in.byte();
        const auto& rows = lyceonurl::settingRows();
        query += how < 220 ? std::string(rows[in.pick(uint32_t(rows.size()))].key) : in.text();
        if (how % 11 != 0)
            query += '=';
        query += how % 4 == 0 ? in.text() : std::string(kLyceonSettingValues[in.pick(std::size(kLyceonSettingValues))]);
    }
    return query;
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    std::string error;
    core.fireEvent("partner-meeting-status", {"0", "0"}, error);
    KLLyceonInteractionMgr* mgr = KLLyceonInteractionMgr::existingLyceonMgr();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    lyceonSettingsCheck(mgr && util);
    // May be null when the variable is unset, hence the empty string passed in its place below.
    const char* home = std::getenv("HOME");
    for (int steps = 0; steps < 6 && !in.empty(); ++steps) {
        const std::string query = lyceonSettingsQuery(in);
        // Read again at each step, since commands applied in earlier steps may have changed the
        // stored values.
        std::vector<bool> before;
        for (const char* key : kLyceonStoredKeys)
            before.push_back(util->getSettingsItemValueForKey(key));
        std::vector<lyceonurl::SettingChange> changes;
        std::string badKey;
        // Decoding the query directly gives the verdict the manager has to match. An empty query
        // counts as refused without asking the decoder, and changes then stays empty.
        const bool accepted = !query.empty() && lyceonurl::decodeSettings(query, home ? home : "", changes, badKey);
        const bool applied = mgr->setSettings("lyceonmeeting://setConfigurationOptions?" + query);
        lyceonSettingsCheck(applied == accepted);
        if (!applied) {
            // A good pair followed by a bad one must not leave the first applied, so each stored
            // value is compared with its snapshot.
            for (size_t k = 0; k < std::size(kLyceonStoredKeys); ++k)
                lyceonSettingsCheck(util->getSettingsItemValueForKey(kLyceonStoredKeys[k]) == before[k]);
        }
        // Runs for refused commands too, over whatever the decoder left in changes: a Boolean
        // entry has to hold exactly "true" or "false" even then.
        for (const lyceonurl::SettingChange& change : changes) {
            if (change.kind == lyceonurl::SettingKind::Boolean)
                lyceonSettingsCheck(change.value == "true" || change.value == "false");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) { runInput(core, in); });
    return 0;
}
