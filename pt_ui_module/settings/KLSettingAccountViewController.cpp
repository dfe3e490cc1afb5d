/*
 * Counts each reload and traces it with its flag: reloadListWithRefresh(true) raises the count by
 * one and records a text ending in "(YES)".
 */
#include "settings/KLSettingAccountViewController.h"

#include "frame/PTModuleTrace.h"

KLSettingAccountViewController::KLSettingAccountViewController() = default;

KLSettingAccountViewController::~KLSettingAccountViewController() = default;

void KLSettingAccountViewController::reloadListWithRefresh(bool refresh)
{
    ++reloads_;
    pttrace::record(std::string("KLSettingAccountViewController.reloadListWithRefresh(") + (refresh ? "YES" : "NO") +
                    ")");
}
