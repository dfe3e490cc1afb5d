#pragma once
// KLPTHelper: hands out the core's interfaces that the module object holds
// (the app interface, and the meeting interface while a meeting object
// exists) and the meeting's sub-interfaces. Every accessor answers null
// when any interface on the way is missing; reading the module object logs
// the module's assertion line when there is none. Class methods only; main
// thread.

class ICVPTAppAPI;
class IRnxAudioAPI;
class IRnxConfContext;
class IRnxConfMgrAPI;
class IRnxConfStatus;
class IRnxRecordAPI;
class IRnxShareAPI;
class IRnxUser;
class IRnxVideoAPI;
class IRnxVideoVirtualBkMgr;
class IWebServiceAPI;

class KLPTHelper {
public:
    static ICVPTAppAPI* getDARavApi();
    static IRnxConfMgrAPI* getConfApi();
    static IRnxConfContext* getConfContext();
    static IRnxConfStatus* getConfStatus();
    static IRnxAudioAPI* getAudioApi();
    static IRnxVideoAPI* getVideoApi();
    static IRnxShareAPI* getShareApi();
    static IRnxRecordAPI* getRecordApi();
    static IWebServiceAPI* getWebServiceApi();
    static IRnxVideoVirtualBkMgr* getVideoVirtualBkMgr();
    // Whether the account is the meeting's owner or an admin; false outside
    // a meeting.
    static bool isAdminOrOwnerRole();
    // The own user of the meeting's participant list.
    static IRnxUser* getMySelf();
};
