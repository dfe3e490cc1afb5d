#pragma once
// KLMeetingDisplayStrategyProtocol: how the meeting is presented on one
// monitor or two. The registry asks the current strategy instead of
// branching itself. So far the operations of building the UI and of the
// meeting becoming ready; the others come with the view modes and sharing.

class KLMeetingDisplayStrategyProtocol {
public:
    virtual ~KLMeetingDisplayStrategyProtocol() = default;

    // Has the registry build the windows of this presentation.
    virtual void initUI() = 0;
    // The meeting became ready.
    virtual void onConfReady() = 0;
};
