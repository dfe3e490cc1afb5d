#pragma once
// KXPTAppHelperAdapter: the widest adapter of the core app interface. Its
// methods fall into three families: sign-in and account, calls, meetings
// and joining, and web pages, versions and feature switches. Each method
// calls one core operation with its arguments converted, and answers its
// core-absent value (false, 0 or empty unless noted) while the core is not
// bound. Main thread only.

#include "adapters/KXAppAdapterBase.h"

#include <cstdint>
#include <string>

class KXPTAppHelperAdapter : public KXAppAdapterBase {
public:
    KXPTAppHelperAdapter();
    ~KXPTAppHelperAdapter() override;

    // Login types as the core reports them.
    static constexpr int32_t kLoginTypeFacebook = 0;
    static constexpr int32_t kLoginTypeGoogle = 2;
    static constexpr int32_t kLoginTypeBrontel = 96;
    static constexpr int32_t kLoginTypeHalcyra = 98;
    static constexpr int32_t kLoginTypeKeloapp = 100;
    static constexpr int32_t kLoginTypeSSO = 101;
    static constexpr int32_t kLoginTypeNoCore = 102;

    // The whole app interface object; null when the core is not bound.
    static ICVPTAppAPI* getptAppHelper() { return getptAppAPI(); }

    // --- Sign-in and account ----------------------------------------------------

    // Whether the core wants an automatic sign-in at start.
    bool needDoAutoLogin();
    // How the user signs in (kLoginType...); kLoginTypeNoCore without the core.
    int32_t GetPTLoginType();
    // Signs in with the saved own-account token; the result arrives later.
    int32_t LoginKeloWithLocalToken();

    // --- Calls, meetings and joining --------------------------------------------

    // The core's call status; 0 means no call, 2 in a meeting.
    uint32_t getCallStatus();
    // One pass of the core's idle processing.
    void energizeIdleProcess();
    // The signed-in user's id; empty when none or the core is absent.
    std::string getMyUid();

    // --- Web pages, versions and switches -----------------------------------------
    // The numbers of pages, kinds and types are the core's; callers choose them.

    // Web pages and addresses. The int results are the core's status (0 on
    // success); 1 without the core.
    int32_t showSettingDialog(int32_t page);
    int32_t navWebWithDefaultBrowser(int32_t kind, const std::string& inputUrl);
    // The address of a page type (kSSOLogoutURLType the single sign-on
    // logout page); empty when the core has none.
    std::string getURLByType(int32_t type);
    std::string getKeloDomain();
    bool pingWeb();

    // Versions and updates. Texts are empty when the core has none.
    std::string getVersionString();
    std::string getLatestVersionString();
    std::string GetLatestVersionReleaseNote();
    // True only when the check ran and found a newer version.
    bool checkforUpdates();
    std::string getForceUpdateMinVersion();
    // Tells the core the user accepted the forced update that blocks the
    // meeting of param; nothing for null.
    void confirmToForceUpdate(const class KLForceUpdateParam* param);

    // Web start and launch by URL.
    bool needDoWebStart();
    // 1 without the core.
    int32_t launchCallForWebStart();
    bool isLaunchedByWeb();
    // Whether the launch URL asks for a direct share; false for an empty URL.
    bool isLaunchDirectShareByURL(const std::string& url);
    // Whether the core acted on a URL of the client's own scheme.
    bool HandleExternalSchemaAction(const std::string& url);

    // Feedback, language and locale.
    bool sendFeedback(const std::string& text);
    bool sendFeedback(const std::string& text, bool fromConfLeaveDialog);
    // Passes the language code to the core; nothing for an empty code.
    void setLanguageID(const std::string& languageId);
    // Tells the core's domain object whether the current locale's country is
    // China.
    void initCurrentLocale();
    // Tells the core's domain object which web domain to use.
    void setCurrentDomain(bool useSecondDomain);

    // The account's feature switches; all false without the core.
    bool isGoogleCalenderOFF();
    bool isAutoResponseON();
    bool isCNMeetingON();
    bool isSignedInUserMeetingOn();
    bool isSpecifiedDomainsMeetingOn();
    bool enableCloudSwitch();
    bool isAsyncAvaiable();
    bool isSupportAlternativeHost();
    bool isSupportHideWebinarID();

    // Kept for callers; settings never come from a URL and sleep or wake
    // changes nothing here.
    bool setSettingsFromURL(const std::string& url);
    void NotifySystemSleepWakeStatus(int32_t status);

    // The page type of the single sign-on logout page.
    static constexpr int32_t kSSOLogoutURLType = 9;
};
