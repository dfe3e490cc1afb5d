#pragma once
// The core's app sink: the object a module registers with ICVPTAppAPI
// (slot 8 of its first base) to receive the core's callbacks. Slots 0 to 6
// come from the presence base, 7 and 8 are the destructor; the event
// callbacks follow from slot 9 on, each at its fixed position. Every slot
// has an empty default so that a sink overrides only what it handles.
//
// The core calls the sink on the main thread. Texts are UTF-8; records and
// items belong to the core and are valid for the duration of the call,
// unless a record's own description says otherwise.

#include "core/ICVPTAppSinkExt.h"
#include "core/IPTAppSink_KeloPresence.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

struct CertificateEvent_s;
struct DataLunchRequest_s;
struct ForceUpdate_s;
struct SearchDomainUser_s;

class ICVPTAppSink : public IPTAppSink_KeloPresence, public ICVPTAppSinkExt {
public:
    using CString = Rnx::CStringT<char>;

    virtual ~ICVPTAppSink() = default;  // slots 7, 8

    // Slot 9: a numbered app event with its value.
    virtual void OnPTAppEvent(int32_t /*nEvent*/, int32_t /*nValue*/) {}
    // Slot 10: a numbered buddy or chat event. pItem points to the event's
    // core item, or carries a 32-bit value for the events that have one.
    virtual void OnIMEvent(int32_t /*nEvent*/, int32_t /*nReserved*/, void* /*pItem*/) {}
    // Slot 11: the favourite list of kind nKind was refreshed.
    virtual void OnFavoriteRefresh(int32_t /*nKind*/, int32_t /*nValue*/) {}
    // Slot 12: a deep link asks for a chat session.
    virtual void OnDeepLinkRequest(int32_t /*nChatEvent*/, const DataLunchRequest_s& /*request*/) {}
    // Slot 13: a numbered event relayed from the meeting process; pRecord
    // depends on the event.
    virtual void OnIPCEvent(int32_t /*nEvent*/, int32_t /*nValue*/, void* /*pRecord*/) {}
    // Slot 14: a numbered schedule event; pRecord depends on the event.
    virtual void OnScheduleEvent(int32_t /*nEvent*/, int32_t /*nValue*/, void* /*pRecord*/) {}
    CV_RESERVED_SLOT(15)
    // Slot 16: the result of a directory search.
    virtual void OnSearchDomainUser(int32_t /*nReserved*/, int32_t /*nResult*/, int32_t /*nReserved2*/,
                                    const std::vector<SearchDomainUser_s>& /*users*/) {}
    // Slot 17: a favourite's avatar picture was downloaded to this path.
    virtual void OnFavoriteAvatarReady(const CString& /*strPath*/) {}
    // Slot 18: recording files to convert, as URL-encoded paths joined by ";".
    virtual void OnRecordingFilesToConvert(const CString& /*strPaths*/, int64_t /*nFileID*/) {}
    // Slot 19: the result of pairing with a room system.
    virtual void OnPairingResult(int64_t /*nMeetingID*/, int32_t /*nResult*/) {}
    // Slot 20: open this path with the system's default application.
    virtual void OnOpenPath(const CString& /*strPath*/) {}
    CV_RESERVED_SLOT(21)
    // Slot 22: the release note of the latest version.
    virtual void OnReleaseNote(const CString& /*strVersion*/, const CString& /*strNote*/) {}
    // Slot 23: the proxy asks for credentials; non-zero when the request
    // was taken.
    virtual int OnProxyAuthenticationRequest(const CString& /*strHost*/, uint32_t /*nPort*/, const CString& /*strDescription*/)
    {
        return 0;
    }
    CV_RESERVED_SLOT(24) CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26) CV_RESERVED_SLOT(27)
    CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29)
    // Slot 30: the single-sign-on address found for a vanity URL.
    virtual void OnQuerySSOVanityURL(int32_t /*nReserved*/, int32_t /*nResult*/, const CString& /*strURL*/) {}
    CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32)
    // Slot 33: a server certificate could not be verified; non-zero when
    // the warning was taken.
    virtual int OnCertificateWarning(CertificateEvent_s* /*pEvent*/) { return 0; }
    // Slot 34: the status of a direct share to a room changed.
    virtual void OnDirectShareStatus(int32_t /*nStatus*/) {}
    CV_RESERVED_SLOT(35)
    // Slots 36 to 39: results of sign-in through an identity provider.
    virtual void OnGoogleLoginResult(const CString& /*strToken*/, int32_t /*nErrorCode*/, const CString& /*strError*/) {}
    virtual void OnGoogleLoginResultWithRefreshToken(const CString& /*strAccessToken*/, const CString& /*strRefreshToken*/,
                                                     int32_t /*nErrorCode*/, const CString& /*strError*/)
    {
    }
    virtual void OnFacebookLoginResult(const CString& /*strToken*/, uint32_t /*nExpiresIn*/, int32_t /*nErrorCode*/,
                                       const CString& /*strError*/)
    {
    }
    virtual void OnSSOLoginResult(const CString& /*strToken*/) {}
    CV_RESERVED_SLOT(40)
    // Slot 41: sign-in was refused for a restricted domain (kind, code).
    virtual void OnRestrictedLoginDomain(int32_t /*nKind*/, int32_t /*nCode*/) {}
    // Slot 42: the result of the phone add-on's update check; non-zero when
    // taken.
    virtual int OnSipCallSDKCheckUpdate(const CString& /*strVersion*/, const CString& /*strDownloadURL*/,
                                        const CString& /*strReleaseNote*/, const CString& /*strRequestID*/, int32_t /*nResult*/)
    {
        return 0;
    }
    CV_RESERVED_SLOT(43)
    // Slot 44: the result of a client or add-on update check; non-zero when
    // taken.
    virtual int OnCheckUpdateReturn(const CString& /*strVersion*/, const CString& /*strDownloadURL*/,
                                    const CString& /*strReleaseNote*/, const CString& /*strRequestID*/, int32_t /*nResult*/)
    {
        return 0;
    }
    CV_RESERVED_SLOT(45)
    // Slot 46: non-zero while a phone call is going on.
    virtual int IsInSIPCall() { return 0; }
    CV_RESERVED_SLOT(47) CV_RESERVED_SLOT(48) CV_RESERVED_SLOT(49)
    // Slot 50: the user must confirm the privacy terms (two texts).
    virtual void OnPrivacyConfirmation(const CString& /*strFirst*/, const CString& /*strSecond*/) {}
    // Slot 51: the user was signed out.
    virtual void OnSignedOut() {}
    CV_RESERVED_SLOT(52)
    // Slot 53: the installed partner opener is unsafe; its version.
    virtual void OnPartnerOpenerWarning(const CString& /*strVersion*/) {}
    CV_RESERVED_SLOT(54)
    // Slot 55: the client must be updated before it can go on.
    virtual void OnForceUpdate(const ForceUpdate_s& /*record*/) {}
    CV_RESERVED_SLOT(56)
};
