/*
 * Writes interface commands to the core's command log, one method per window or area, each passing
 * its command number on unchanged. No method reports a result, so a command issued while the core
 * is absent is lost without notice.
 */
#include "adapters/KXLogUICommandAdapter.h"

#include "core/ICVPTAppAPI.h"

namespace {

ICVPTUICommandLogAPI* logUICommand()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    // The log interface belongs to the app object itself, related to it by inheritance, so it
    // needs no getter of its own and must not be kept longer than the app pointer.
    return app ? static_cast<ICVPTUICommandLogAPI*>(app) : nullptr;
}

} // namespace

KXLogUICommandAdapter::KXLogUICommandAdapter() = default;

KXLogUICommandAdapter::~KXLogUICommandAdapter() = default;

void KXLogUICommandAdapter::iconTray(int32_t command, const std::string& param)
{
    if (ICVPTUICommandLogAPI* log = logUICommand())
        log->IconTray(command, toCoreString(param));
}

void KXLogUICommandAdapter::startGroupVideo(int32_t command, uint32_t buddyCount, uint32_t emailCount)
{
    if (ICVPTUICommandLogAPI* log = logUICommand())
        log->StartGroupVideo(command, buddyCount, emailCount);
}

void KXLogUICommandAdapter::MainWindow(int32_t command, const std::string& param)
{
    if (ICVPTUICommandLogAPI* log = logUICommand())
        log->MainWindow(command, toCoreString(param));
}

void KXLogUICommandAdapter::loginWindow(int32_t command, const std::string& param)
{
    if (ICVPTUICommandLogAPI* log = logUICommand())
        log->LoginWindow(command, toCoreString(param));
}

void KXLogUICommandAdapter::CallingWindow(int32_t command, const std::string& param)
{
    if (ICVPTUICommandLogAPI* log = logUICommand())
        log->CallingWindow(command, toCoreString(param));
}
