#pragma once
// KLMeetingDisplayStrategyProtocol: how the meeting is presented on one
// monitor or two. The registry asks the current strategy instead of
// branching itself. So far building the UI, the meeting becoming ready,
// minimal video and the end of drawing; the others come with the view
// modes and sharing.

class KLMeetingDisplayStrategyProtocol {
public:
    virtual ~KLMeetingDisplayStrategyProtocol() = default;

    // Has the registry build the windows of this presentation.
    virtual void initUI() = 0;
    // The meeting became ready.
    virtual void onConfReady() = 0;
    // Leaving starts: no window draws video any more.
    virtual void destroyAllRenders() = 0;

    // Sharing: which window shows a share, the floating video and whether
    // floating videos show at all.
    virtual void switch2Sharing(bool share) = 0;
    virtual void onSendingSharingStopped() = 0;
    virtual int getFloatingSingleVideoID() const = 0;
    virtual bool isFloatingVideosAllDisabled() const = 0;
    virtual bool needReverseSwitchVideos() const = 0;
};
