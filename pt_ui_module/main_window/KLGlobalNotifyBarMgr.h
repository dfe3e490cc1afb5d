#pragma once
// KLGlobalNotifyBarMgr: decides what the main window's warning banner (the
// chat top banner) shows: the low-disk-space warning, the timed-chat
// (message retention) notice or a free text, and which pending request
// comes next. One shared manager; the main-window manager starts it
// (initComponents) when it is made and stops it (cleanUp) when it goes.
//
// Requests wait in a stack of keys, most recent last. A request of another
// kind than the one showing waits in the stack and shows when the banner
// closes; closing shows the most recent waiting request. Once the user has
// closed the storage warning or the timed-chat notice, that kind stays
// closed until cleanUp (a new main window). Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {
class AttributedString;
class Notification;
}
class KLChatTopBanner;

inline constexpr const char* kIM_CheckDiskStorage = "kIM_CheckDiskStorage";

class KLGlobalNotifyBarMgr : public ns::Object {
public:
    // Stack keys of the fixed kinds.
    static constexpr const char* kStorageIssueKey = "KLChatTopBannerStorageIssue";
    static constexpr const char* kTimedChatKey = "KLChatTopBannerTimedChat";
    static constexpr const char* kTimedChatAdminKey = "KLChatTopBannerTimedChatAdmin";
    // Below this many free bytes the storage warning shows.
    static constexpr uint64_t kLowStorageBytes = 524288000;

    static KLGlobalNotifyBarMgr* sharedInstance();
    static KLGlobalNotifyBarMgr* sharedMgr() { return sharedInstance(); }
    // cleanUp, then drops the shared manager.
    static void releaseInstance();
    static void resetForTesting() { releaseInstance(); }

    ~KLGlobalNotifyBarMgr() override;

    // --- Lifecycle -----------------------------------------------------------
    void initComponents();
    void cleanUp();
    // Whether initComponents made the banner and cleanUp has not run since.
    bool isRunning() const { return diskBanner_ != nullptr; }

    // --- Storage warning -------------------------------------------------------
    // Queues one check for when the run loop is idle (repeats coalesce),
    // unless the user closed the warning.
    void checkDiskStorageWarningTip();
    void onCheckDiskStorageWarningTip(const ns::Notification* notification);
    void showOutOfStorageNotifyTip();

    // --- Timed chat -------------------------------------------------------------
    // Whether the messages are kept for less than two months and 31 days.
    bool isShouldShowTimedChatBar();
    void checkTimedChatNotifyTip();
    void showTimedChatNotifyTip();

    // --- Showing and closing ------------------------------------------------------
    void showGlobalNotifyBarWithContent(const std::string& content);
    void showGlobalNotifyBarWithContent(ns::Ref<ns::AttributedString> content);
    void showGlobalNotifyBar(uint64_t type) { showGlobalNotifyBar(type, std::string(), nullptr, true); }
    // addToStack false: a request taken back from the stack.
    void showGlobalNotifyBar(uint64_t type, const std::string& text, ns::Ref<ns::AttributedString> attributed,
                             bool addToStack);
    void closeGlobarNotifyBarWithType(uint64_t type);
    void onCloseGlobalNotifyBar(uint64_t type, const std::string& text, bool closedByUser);
    void checkToShowNextNotifyBar();

    // --- Keys ----------------------------------------------------------------------
    static uint64_t typeFromKeyParam(const std::string& key);
    // Empty for a type 8 without text.
    static std::string keyParamWithType(uint64_t type, const std::string& content);
    void addNotifyToStackWithType(uint64_t type, const std::string& content);
    void removeNotifyFromStackWithType(uint64_t type, const std::string& content);

    // --- State -----------------------------------------------------------------------
    KLChatTopBanner* diskBanner() const { return diskBanner_.get(); }
    const std::vector<std::string>& notifyParamStack() const { return notifyParamStack_; }
    bool isHasShowStorageWarning() const { return isHasShowStorageWarning_; }
    bool isHasShowTimedChat() const { return isHasShowTimedChat_; }

private:
    ns::Ref<KLChatTopBanner> diskBanner_;
    std::vector<std::string> notifyParamStack_;
    bool isHasShowStorageWarning_ = false;
    bool isHasShowTimedChat_ = false;
    bool observing_ = false;
};
