/*
 * Turns calls on the managers into lines of text that a test can compare. Each spy subclasses a
 * real manager and overrides some of its methods; an override passes its arguments to spyRecord,
 * which renders them through the spyArg overloads and appends one line to the vector behind
 * spyLog(). The overrides leave out the base behaviour, except KLSIPCallHelper's isInSIPCall,
 * which records and then asks the base. Methods that are not overridden still run the real
 * manager's code. Nothing here empties the log, so a test has to clear it before the calls it
 * wants to read.
 */
#pragma once
// Recording stand-ins for the managers the app sink calls: each call is
// written to one log, "owner.method(arguments)", in call order.

#include "frame/KXPTMediaHelper.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLLyceonInteractionMgr.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "contacts/KLUserModule.h"
#include "login/KLLoginMgr.h"
#include "login/KLSecurityMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipContactMgr.h"
#include "updates/KLCheckUpdateManager.h"
#include "updates/KLDownloadMgr.h"
#include "updates/KLForceUpdateParam.h"

#include <optional>
#include <string>
#include <vector>

namespace ptuitest {

// Returned by reference, so a test can clear the log as well as read it.
inline std::vector<std::string>& spyLog()
{
    // A static inside an inline function is a single object for the whole program, so spies built
    // in different test sources write to the same vector. It lives until the process ends, and
    // lines of an earlier test stay until they are cleared.
    static std::vector<std::string> log;
    return log;
}

// Arguments as the log shows them: texts quoted, a missing text as nil.
inline std::string spyArg(const std::string& text)
{
    // Quotes inside the text are not escaped. An empty text shows as a pair of quotes, which keeps
    // it apart from the bare nil of a missing one.
    return "\"" + text + "\"";
}
inline std::string spyArg(const std::optional<std::string>& text)
{
    return text ? spyArg(*text) : "nil";
}
// A string literal passed to spyArg would land here, because pointer to bool is a built-in
// conversion and beats the one to std::string; it would be logged as YES. Pass a std::string
// instead.
inline std::string spyArg(bool flag)
{
    return flag ? "YES" : "NO";
}
// Limited to arithmetic types so that it does not compete for texts. An int matches this template
// exactly and is not squeezed into the bool overload, while a real bool still goes there, since a
// plain function wins over an equally good template.
template <class Number, class = std::enable_if_t<std::is_arithmetic_v<Number>>>
inline std::string spyArg(Number number)
{
    return std::to_string(number);
}

// The comma fold runs left to right, so arguments keep their order, and first suppresses the
// separator before the first one. A call "a.b" with 2 and the text x gives a.b(2, "x"); without
// arguments the fold is empty and the line is a.b().
template <class... Arguments>
void spyRecord(const std::string& call, const Arguments&... arguments)
{
    std::string line = call + "(";
    bool first = true;
    ((line += (first ? "" : ", ") + spyArg(arguments), first = false), ...);
    spyLog().push_back(line + ")");
}

class SpyLoginMgr : public KLLoginMgr {
public:
    void switchToLoadingTab() override { spyRecord("login.switchToLoadingTab"); }
    void showLoginUIWithSnsType(int type, const std::string& name) override
    {
        spyRecord("login.showLoginUIWithSnsType", type, name);
    }
    void sinkLoginGoogle(const std::string& code, int32_t error, const std::string& text) override
    {
        spyRecord("login.sinkLoginGoogle", code, error, text);
    }
    void sinkLoginGoogleRefreshToken(const std::string& access, const std::string& refresh, int32_t error,
                                     const std::string& text) override
    {
        spyRecord("login.sinkLoginGoogleRefreshToken", access, refresh, error, text);
    }
    void loginFaceBook(const std::string& token, uint32_t expires, int32_t error, const std::string& text) override
    {
        spyRecord("login.loginFaceBook", token, expires, error, text);
    }
    void sinkLoginSSO(const std::string& token) override { spyRecord("login.sinkLoginSSO", token); }
    void showRestrictedLoginDomainAlert() override { spyRecord("login.showRestrictedLoginDomainAlert"); }
    void showWebStartMeetingRestrictedDomainAlert() override
    {
        spyRecord("login.showWebStartMeetingRestrictedDomainAlert");
    }
    // Logs the email alone, so requests that differ in other fields give the same line. The
    // request is dereferenced unchecked and must not be null.
    void showSwitchAccountAlertWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request) override
    {
        spyRecord("login.showSwitchAccountAlertWithRequestInfo", request->email());
    }
};

class SpySecurityMgr : public KLSecurityMgr {
public:
    void showSecurityCertAlertWithEvent(const CertificateEvent_s* event) override
    {
        // A null event is logged as the quoted text "null", since it passes through the text
        // overload; it does not show as nil.
        spyRecord("security.showSecurityCertAlertWithEvent", event ? std::string(event->cert_item_.host_name_) : std::string("null"));
    }
    void showSecurityCertBlockAlertWithWithEvent(const CertificateEvent_s* event) override
    {
        spyRecord("security.showSecurityCertBlockAlertWithWithEvent", event ? std::string(event->cert_item_.host_name_) : std::string("null"));
    }
};

class SpyDirectShareMgr : public KLDirectShareMgr {
public:
    void shareStautsChanged(int32_t status) override { spyRecord("directShare.shareStautsChanged", status); }
};

class SpyDownloadMgr : public KLDownloadMgr {
public:
    void checkUpdateReturn(const OptionalText& version, const OptionalText& url, const OptionalText& note,
                           const OptionalText& request, int32_t result) override
    {
        spyRecord("download.checkUpdateReturn", version, url, note, request, result);
    }
};

class SpyCheckUpdateManager : public KLCheckUpdateManager {
public:
    // The order in the log is join flag, web flag, meeting number, minimum version, link,
    // password. Expected lines in tests depend on it, so new values belong at the end.
    void didNotifyForceUpdate(const ns::Ref<KLForceUpdateParam>& p) override
    {
        spyRecord("checkUpdate.didNotifyForceUpdate", p->isJoin(), p->isForceUpdateByWeb(), p->meetingNo(),
                  p->minClientVersion(), p->webClientLink(), p->meetPassword());
    }
};

class SpyUserModule : public KLUserModule {
public:
    void didMyBuddyUpdate() override { spyRecord("userModule.didMyBuddyUpdate"); }
};

class SpyAlertMgr : public KLPTAlertMgr {
public:
    void showAlertWithInfo(const std::string& text) override { spyRecord("alert.showAlertWithInfo", text); }
};

class SpySIPCallHelper : public KLSIPCallHelper {
public:
    // The answer is still the real one, so code that branches on it behaves as usual. Every query
    // adds a line, and expected logs must include these questions among the other calls.
    bool isInSIPCall() const override
    {
        spyRecord("sip.isInSIPCall");
        return KLSIPCallHelper::isInSIPCall();
    }
    // Takes the same five values in the same order as the download manager's checkUpdateReturn;
    // the prefix in the log shows which of the two was called.
    void onSipCallSDKCheckUpdate(const OptionalText& version, const OptionalText& url, const OptionalText& note,
                                 const OptionalText& request, int32_t result) override
    {
        spyRecord("sip.onSipCallSDKCheckUpdate", version, url, note, request, result);
    }
};

class SpyIMMessageHelper : public KLIMMessageHelper {
public:
    // Answers false whatever the arguments are, without running the base.
    bool onDeviceStatusChanged(int64_t status, uint64_t result, uint64_t handle) override
    {
        spyRecord("imMessage.onDeviceStatusChanged", status, result, handle);
        return false;
    }
};

class SpyLyceonMgr : public KLLyceonInteractionMgr {
public:
    void meetingStatusChanged(const std::string& number, bool inMeeting) override
    {
        spyRecord("lyceon.meetingStatusChanged", number, inMeeting);
    }
    // This report and the next one answer false without running the base, so a caller that looks
    // at the result sees the same answer each time.
    bool reportUserStateToLyceon(const std::string& state, const std::string& user) override
    {
        spyRecord("lyceon.reportUserStateToLyceon", state, user);
        return false;
    }
    bool reportMeetingCmdRetToLyceon(const std::string& result) override
    {
        spyRecord("lyceon.reportMeetingCmdRetToLyceon", result);
        return false;
    }
};

class SpySipContactMgr : public KLSipContactMgr {
public:
    void requstContactList() override { spyRecord("sipContacts.requstContactList"); }
};

class SpyMediaHelper : public KXPTMediaHelper {
public:
    void onMicLevelChanged(uint32_t level) override { spyRecord("media.onMicLevelChanged", level); }
    void onSpeakerLevelChanged(uint32_t level) override { spyRecord("media.onSpeakerLevelChanged", level); }
    // Shares its method name with the IM message helper's spy; the "media." prefix keeps their
    // lines apart.
    void onDeviceStatusChanged(int32_t status, int32_t param, int32_t handle) override
    {
        spyRecord("media.onDeviceStatusChanged", status, param, handle);
    }
};

} // namespace ptuitest
