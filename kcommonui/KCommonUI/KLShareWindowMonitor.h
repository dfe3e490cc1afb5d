#pragma once
// KLShareWindowMonitor: the registry of this application's windows that may
// appear in a share (a shared camera's window, say), kept by window number.
// Sharing code lets these windows into the capture; whenever the registry
// changes it posts KLShareableWindowsDidChanged with a change dictionary
// holding the window that left ("old") and the one that came ("new"), so
// that a share in progress can filter the one and release the other. The
// window server is the judge of what still exists: a registered window it no
// longer lists is dropped from the answer. Main thread only.

#include <cstdint>
#include <unordered_set>
#include <vector>

inline constexpr const char* kKLShareableWindowsDidChanged = "KLShareableWindowsDidChanged";
inline constexpr const char* kKLShareableWindowsChangeOldKey = "old";
inline constexpr const char* kKLShareableWindowsChangeNewKey = "new";

class KLShareWindowMonitor {
public:
    static KLShareWindowMonitor* sharedMonitor();
    static void resetForTesting();

    // Registers / forgets a window (0 is no window); each change posts.
    void addShareableWindow(uint32_t windowNumber);
    void removeShareableWindow(uint32_t windowNumber);
    // One window takes another's place, in one notification.
    void replaceShareableWindow(uint32_t oldWindowNumber, uint32_t newWindowNumber);

    // The registered windows the window server still lists, in the order
    // they were registered.
    std::vector<uint32_t> shareableWindows();

private:
    void post(uint32_t oldWindowNumber, uint32_t newWindowNumber) const;

    std::vector<uint32_t> order_;
    std::unordered_set<uint32_t> registered_;
};
