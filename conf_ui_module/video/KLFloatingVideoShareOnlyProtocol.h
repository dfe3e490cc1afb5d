#pragma once
// KLFloatingVideoShareOnlyProtocol: what a share-only meeting tells the
// floating videos and the strip that drives them: the meeting became (or
// stopped being) share-only, its share started or ended, or whose video it
// shows changed. Every operation may be ignored.

class KLFloatingVideoShareOnlyProtocol {
public:
    virtual ~KLFloatingVideoShareOnlyProtocol() = default;
    virtual void onSwitchMeeting2ShareOnly(bool) {}
    virtual void onSharingOnlyVideoUpdated() {}
    virtual void onShareOnlyStarted() {}
    virtual void onShareOnlyEnded() {}
};
