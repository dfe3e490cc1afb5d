#pragma once
// KXLogUICommandAdapter: the core's user-interface command log.
// Created once by KXPTAppInterfaceAdapter and held for the process's life.
// Every call fetches the core anew and does nothing without it.

#include "adapters/KXAppAdapterBase.h"

#include <cstdint>
#include <string>

class KXLogUICommandAdapter : public KXAppAdapterBase {
public:
    KXLogUICommandAdapter();
    ~KXLogUICommandAdapter() override;

    // A tray-icon or menu command; the menu passes no text.
    void iconTray(int32_t command, const std::string& param = {});
    // An incoming-call window action: 0 accept, 1 decline, 3 back to the
    // meeting.
    void CallingWindow(int32_t command, const std::string& param);
    // A main-window command (4 a meeting started or a contact invited, 8
    // back to the meeting in progress).
    void MainWindow(int32_t command, const std::string& param);
    // An invitation command (8 contacts invited, 9 URL copied, 10 e-mail
    // chosen) with how many contacts and addresses it went to.
    void startGroupVideo(int32_t command, uint32_t buddyCount, uint32_t emailCount);
    // A sign-in window command (2: a sign-in finished).
    void loginWindow(int32_t command, const std::string& param);
};
