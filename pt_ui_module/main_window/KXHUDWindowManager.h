#pragma once
// KXHUDWindowManager: the HUD notices on screen, one manager per process
// (sharedInstance, kept until the module terminates: releaseShared). New notices stack
// downwards from 5 points below the top of the menu-bar screen's visible
// area at its right edge and continue in a new column to the left when a
// column is full. A chat notice of a sender who already has a HUD updates
// that HUD. Presence notices are dropped during a quiet period: from
// creation until the first reset, and for 60 s after each reset. The list
// keeps the controllers alive; each removes itself when it closes.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Timer;
}
class KXHUDWindowController;
class KXHUDWindowModel;

class KXHUDWindowManager : public ns::Object {
public:
    static constexpr double kTopGap = 5;
    static constexpr double kRightGap = 10;
    static constexpr double kQuietSeconds = 60;
    static constexpr double kChatClickDelay = 0.5;

    static KXHUDWindowManager* sharedInstance();
    // Closes every HUD, stops the quiet timer and forgets the shared
    // manager; the module's termination calls it, so nothing of the manager
    // is left on the run loop once the module is gone.
    static void releaseShared();
    static void resetForTesting() { releaseShared(); }

    // Shows a HUD for the model, or updates its sender's chat HUD.
    void showWithHUDWindowModel(ns::Ref<KXHUDWindowModel> model);
    // Closes every HUD, starts a new list and a new quiet period.
    void resetManager();
    void ignoreMessageAtStart();
    // Stops the quiet timer and closes every HUD; no list until a reset.
    void cleanUp();
    // Closes every HUD, last first, and drops the list.
    void cleanupHudWindows();
    void removeHudWindowItem(KXHUDWindowController* controller);
    KXHUDWindowController* hudWindowControllerWithFriendId(const std::string& friendId) const;
    // The most recently shown HUD that still has a model.
    KXHUDWindowController* lastObjectInControllers() const;
    void onTimer();

    bool ignoreNormalMessage() const { return ignoreNormalMessage_; }
    const std::vector<ns::Ref<KXHUDWindowController>>& controllers() const { return controllers_; }
    size_t untrackedCount() const { return untracked_.size(); }
    bool hasList() const { return hasList_; }

private:
    void place(KXHUDWindowController& controller) const;

    std::vector<ns::Ref<KXHUDWindowController>> controllers_;
    // HUDs shown while there is no list: kept alive until they close
    // themselves, but never placed against, looked up or closed by a reset.
    std::vector<ns::Ref<KXHUDWindowController>> untracked_;
    bool hasList_ = true;
    ns::Ref<ns::Timer> timer_;
    bool ignoreNormalMessage_ = true;
};
