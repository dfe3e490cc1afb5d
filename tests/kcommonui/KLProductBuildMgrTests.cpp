/*
 * Checks the build settings that the rest of the program asks about: which edition is running,
 * whether it is an IT package, and whether a partner application is installed. The edition and the
 * package flag are static state shared by the whole process, so the first test puts both back when
 * it is done. The partner check depends on the shared workspace instead, so the second test
 * registers and unregisters an application there.
 */
#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/Workspace.h"

#include <gtest/gtest.h>

namespace {

using Edition = KLProductBuildMgr::Edition;

TEST(KLProductBuildMgrTest, EachEditionTurnsOnExactlyItsOwnSwitch)
{
    // Pairs an edition with the query that should answer true for it. A new edition needs a row
    // here, or its query goes untested.
    const std::pair<Edition, bool (*)()> switches[] = {
        {Edition::KeloApp, &KLProductBuildMgr::isBuildForKeloapp},
        {Edition::Stelwick, &KLProductBuildMgr::isBuildForStelwick},
        {Edition::NRV, &KLProductBuildMgr::isBuildForNRV},
        {Edition::QWD, &KLProductBuildMgr::isBuildForQWD},
        {Edition::Halcyra, &KLProductBuildMgr::isBuildForHalcyra},
        {Edition::Sorrel, &KLProductBuildMgr::isBuildForSorrel},
        {Edition::Orrinet, &KLProductBuildMgr::isBuildForOrrinet},
        {Edition::Pakuli, &KLProductBuildMgr::isBuildForPakuli},
        {Edition::SDK, &KLProductBuildMgr::isBuildForSDK},
        {Edition::Brontel, &KLProductBuildMgr::isBuildForBrontel},
        {Edition::LyceonMeeting, &KLProductBuildMgr::isBuildForLyceonMeeting},
        {Edition::LyceonMeetingDev, &KLProductBuildMgr::isBuildForLyceonMeetingDev},
        {Edition::DQMR, &KLProductBuildMgr::isBuildForDQMR},
        {Edition::FernwickMeetingRoom, &KLProductBuildMgr::isBuildForFernwickMeetingRoom},
        {Edition::Bravane, &KLProductBuildMgr::isBuildForBravane},
        {Edition::QH, &KLProductBuildMgr::isBuildForQH},
        {Edition::Vardo, &KLProductBuildMgr::isBuildForVardo},
        {Edition::KeloUs, &KLProductBuildMgr::isBuildForKeloUs},
    };
    // The starting edition is part of the contract. This also fails if an earlier test in the same
    // process left another one set.
    EXPECT_EQ(KLProductBuildMgr::edition(), Edition::KeloApp);
    for (const auto& [edition, unused] : switches) {
        KLProductBuildMgr::setEdition(edition);
        // The full table is asked for every edition, 18 x 18 = 324 answers, so a query that also
        // answers for a neighbour is caught. The two numbers in the message are the edition set
        // and the one asked.
        for (const auto& [other, isBuildFor] : switches)
            EXPECT_EQ(isBuildFor(), other == edition) << int(edition) << " asked " << int(other);
    }
    // Later tests in the process would otherwise run under the last edition of the table.
    KLProductBuildMgr::setEdition(Edition::KeloApp);

    EXPECT_FALSE(KLProductBuildMgr::isITPackage());
    KLProductBuildMgr::setITPackage(true);
    EXPECT_TRUE(KLProductBuildMgr::isITPackage());
    // The package flag is separate from the edition, so turning it on must leave the edition's
    // query true.
    EXPECT_TRUE(KLProductBuildMgr::isBuildForKeloApp());
    KLProductBuildMgr::setITPackage(false);
}

TEST(KLProductBuildMgrTest, ThePartnerIsInstalledWhileTheWorkspaceKnowsItsApplication)
{
    ns::Workspace& workspace = ns::Workspace::shared();
    // The workspace is shared, so an entry may already be there. Removing it first gives a known
    // start.
    workspace.unregisterApplication(kLyceonPartnerBundleIdentifier);
    EXPECT_FALSE(KLProductBuildMgr::isLyceonInstalled());
    workspace.registerApplication({kLyceonPartnerBundleIdentifier, "/opt/lyceon/communicator", "Lyceon"});
    EXPECT_TRUE(KLProductBuildMgr::isLyceonInstalled());
    workspace.unregisterApplication(kLyceonPartnerBundleIdentifier);
    // The answer has to change back after a true one, so it must follow the workspace and cannot
    // be remembered from the first call.
    EXPECT_FALSE(KLProductBuildMgr::isLyceonInstalled());
}

} // namespace
