#pragma once
// KLIMCellAnimationMgr: the one manager of cell animations. Cells that move
// while something happens in the background (a picture downloading, an
// animated image loading) register here; while any is registered a 0.1 s
// timer asks the chats manager to advance each of them, and while a voice
// message plays a 0.3 s timer does the same for it. Made on first use,
// released at module shutdown (releaseInstance cleans up first); main
// thread only. Timers hold the manager weakly.

#include "ns/Object.h"

#include <compare>
#include <map>
#include <optional>
#include <string>

namespace ns {
class Timer;
}

class KLIMCellAnimationMgr : public ns::Object {
public:
    static constexpr double kNormalInterval = 0.1;
    static constexpr double kVoiceInterval = 0.3;
    static constexpr const char* kStarMessagesSessionID = "##kKLChatsStarMessages##";

    // One registered animation: a message as one list shows it. The parts
    // are kept apart, so ids may hold any text.
    struct Key {
        std::string msgId;
        std::string sessionId;
        bool isSearchMode = false;
        bool isInfoPanel = false;
        auto operator<=>(const Key&) const = default;
    };

    static KLIMCellAnimationMgr* sharedInstance();
    static void releaseInstance();
    ~KLIMCellAnimationMgr() override;

    // --- Keys -----------------------------------------------------------------------------
    // Nil for an empty message or session id.
    static std::optional<Key> keyValueWithMsgId(const std::string& msgId, const std::string& sessionId,
                                                bool isSearchMode, bool isInfoPanel);
    // Nil for a key with an empty part.
    static std::optional<std::string> msgIdFromKeyValue(const Key& key);
    static std::optional<std::string> sessionIdFromKeyValue(const Key& key);
    bool isCellAnimation(const std::string& msgId, const std::string& sessionId, bool isSearchMode,
                         bool isInfoPanel) const;

    // --- Registering --------------------------------------------------------------------
    void addImageCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId, bool isSearchMode,
                                        bool isInfoPanel);
    void removeImageCellTimerWithMsgID(const std::string& msgId, const std::string& sessionId, bool isSearchMode,
                                       bool isInfoPanel);
    // The message's entries in its list, its search view, the starred list
    // and its session's information panel.
    void removeCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId);
    // Every entry of the session (and its voice animation).
    void removeCellTimerWithSessionID(const std::string& sessionId);
    void addVoiceCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId);
    void stopVoiceAnimationTimer();

    // --- Timers ---------------------------------------------------------------------------
    void startNormalTimer();
    // Also drops every entry.
    void stopNormalTimer();
    void startVoiceAnimationTimer();
    // One tick of each timer.
    void onNormalTimer();
    void onVoiceAnimationTimer();
    // Drops every entry and stops both timers.
    void cleanUp();

    size_t registeredCount() const { return session2MsgDict_.size(); }
    bool isRegistered(const Key& key) const { return session2MsgDict_.count(key) != 0; }
    bool isNormalTimerRunning() const { return normalTimer_ != nullptr; }
    bool isVoiceTimerRunning() const { return voiceTimer_ != nullptr; }

private:
    void removeKey(const std::optional<Key>& key);

    // Animation key -> session id.
    std::map<Key, std::string> session2MsgDict_;
    ns::Ref<ns::Timer> normalTimer_;
    ns::Ref<ns::Timer> voiceTimer_;
    std::string voiceCellSessionID_;
    std::string voiceCellMsgID_;
};
