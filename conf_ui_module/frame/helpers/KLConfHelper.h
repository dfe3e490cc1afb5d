#pragma once
// KLConfHelper: where the module fetches the meeting core's interface and
// its sub-interfaces, each by its slot of IRnxConfMgrAPI, at the moment of
// use. Nothing is cached: a pointer is valid for the main-thread call in
// progress only. Every accessor answers null (getShareStatus 0) when the
// module object, the bound interface or anything on the way is missing.

#include <cstdint>

class ICVMeetingItem;
class IKeloChatInWebinar;
class IKeloQAComponent;
class IKeloRaiseHandInWebinar;
class IRnxAnnotationAPI;
class IRnxAttentionTrackMgrAPI;
class IRnxAudioAPI;
class IRnxBOMgrAPI;
class IRnxChatComponent;
class IRnxConfContext;
class IRnxConfMgrAPI;
class IRnxConfStatus;
class IRnxFeedbackMgrAPI;
class IRnxInterpretationMgr;
class IRnxPollAPI;
class IRnxRecordAPI;
class IRnxShareAPI;
class IRnxShareSource;
class IRnxVideoAPI;

class KLConfHelper {
public:
    // The bound interface of the module object (GetConfUI logs when there is
    // no module object).
    static IRnxConfMgrAPI* getConfApi();

    // The sub-interfaces, by IRnxConfMgrAPI slot.
    static IRnxConfContext* getConfContext();                    // 101
    static IRnxConfStatus* getConfStatusObject();                // 76
    static IRnxAudioAPI* getAudioApi();                          // 77
    static IRnxVideoAPI* getVideoApi();                          // 78
    static IRnxShareAPI* getShareApi();                          // 79
    static IRnxAnnotationAPI* getAnnotationAPI();                // 80, with 0
    static IRnxRecordAPI* getRecordApi();                        // 81
    static IKeloQAComponent* getQAComponent();                   // 82
    static IKeloRaiseHandInWebinar* getWebinarHandApi();         // 83
    static IKeloChatInWebinar* getWebinarChatComponent();        // 84
    static IRnxChatComponent* getChatAPIObj();                   // 85
    static IRnxAttentionTrackMgrAPI* getAttentionTrackApi();     // 86
    static IRnxFeedbackMgrAPI* getFeedbackApi();                 // 87
    static IRnxPollAPI* getPollApi();                            // 88
    static IRnxBOMgrAPI* getBOMgrApi();                          // 89
    static IRnxInterpretationMgr* getInterpretationObj();        // 243

    // The scheduled meeting's item: conference context slot 44.
    static ICVMeetingItem* getMeetingItem();
    // The share interface's slot 5 (2: this client sends a share); 0 without it.
    static int getShareStatus();
    // That user's share: share interface slot 22.
    static IRnxShareSource* getShareSourceById(int userId);
};
