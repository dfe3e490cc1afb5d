/*
 * Keeps the edition and the package flag in two process-wide atomics, so threads may read and set
 * them without a lock; setting one leaves the other alone.
 */
#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/Workspace.h"

#include <atomic>

namespace {
std::atomic<KLProductBuildMgr::Edition> g_klProductEdition{KLProductBuildMgr::Edition::KeloApp};
std::atomic<bool> g_klProductITPackage{false};
} // namespace

KLProductBuildMgr::Edition KLProductBuildMgr::edition()
{
    return g_klProductEdition.load();
}

void KLProductBuildMgr::setEdition(Edition edition)
{
    g_klProductEdition.store(edition);
}

bool KLProductBuildMgr::isITPackage()
{
    return g_klProductITPackage.load();
}

void KLProductBuildMgr::setITPackage(bool on)
{
    g_klProductITPackage.store(on);
}

bool KLProductBuildMgr::isLyceonInstalled()
{
    // Asks the workspace on each call, so the answer follows an install or removal.
    return ns::Workspace::shared().applicationForBundleIdentifier(kLyceonPartnerBundleIdentifier).has_value();
}
