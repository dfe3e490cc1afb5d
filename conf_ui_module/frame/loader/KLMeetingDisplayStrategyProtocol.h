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
};
