// Feeds sign-in results as the providers and the core hand them over: the
// user info of "Noti_AuthSuccessful" with each key present or not and of
// any value type (numbers where texts belong, texts where numbers or
// booleans belong), the providers' callbacks with arbitrary texts and
// codes, and the core's sign-in events, with the module loaded through its
// real entry points against the simulated core (ModuleFuzzProcess.h). The
// sign-in window must stay on one of its pages, and what reached the core's
// sign-in operations must be texts taken from the result as they were.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTUIMgr.h"
#include "frame/ModuleEntry.h"
#include "login/KLLoginMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/ICVPTAppSink.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

// Core strings end at a NUL byte, as C strings do.
std::string cutAtNul(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

// A value of any kind the user info could carry.
ns::Value anyValue(fuzzbytes::FuzzBytes& in, std::set<std::string>& texts)
{
    switch (in.byte() % 6) {
    case 0:
        return {};
    case 1:
        return ns::Value(in.byte() & 1 ? true : false);
    case 2:
        return ns::Value(int64_t(int32_t(in.pick(0xFFFFFFFFu))));
    case 3:
        return ns::Value(double(in.byte()) / 3);
    case 4:
        return ns::Value(ns::Array{ns::Value(in.text())});
    default: {
        std::string text = in.text();
        texts.insert(cutAtNul(text));
        return ns::Value(text);
    }
    }
}

void checkThePage()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
    if (!login || !login->isWindowLoaded())
        return;
    static const std::set<std::string> pages = {KLLoginMgr::kPreLoginPage, KLLoginMgr::kSignInPage,
                                                KLLoginMgr::kLoadingPage, KLLoginMgr::kSSOPage,
                                                KLLoginMgr::kErrorPage};
    if (!pages.count(login->selectedPage()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const keys[] = {kAuthLoggedKey,         kAuthTypeKey,         kAuthAccessTokenKey,
                                       kAuthExpiresInKey,      kAuthFacebookUserIDKey, kAuthGoogleCodeKey,
                                       kAuthRefreshTokenKey,   kAuthNewTypeKey,      kAuthSSOTokenKey,
                                       kAuthErrorKey};
    static const char* const types[] = {"facebook", "google", "sso", "brontel", "other"};
    fuzzbytes::FuzzBytes in(data, size);
    // Every text a result of this life carried: a sign-in operation may go
    // out in a later input than the result it came from.
    static std::set<std::string> texts;
    // The first byte sets up the life this input starts; an input goes on in
    // the life that runs.
    modulefuzz::LifeStart start;
    start.kind = in.byte();
    start.anyKindGoesOn = true;
    start.answer = ns::ModalResponder::answerDefault();
    start.beforeInit = [setup = start.kind](simcore::SimCore& core) {
        texts.clear();
        if (setup & 1)
            core.setAnswer("ICVPTAppAPI", 1, 67, ns::Value(false));
        core.setAnswer("ICVPTAppAPI", 1, 63, ns::Value((setup & 2) != 0));
    };
    start.afterInit = [](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) { ns::RunLoop::main().runFor(0); };
    start.afterStop = [](simcore::SimCore& core) {
        if (core.appSink())
            __builtin_trap();
    };
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {

        for (int step = 0; step < 32 && !in.empty(); ++step) {
            const uint8_t op = in.byte();
            ICVPTAppSink* sink = core.appSink();
            if (op < 128) {
                ns::Dict info;
                for (const char* key : keys) {
                    if (in.byte() & 1)
                        info[key] = anyValue(in, texts);
                }
                // Mostly a known type, so that the flows are reached.
                if (op & 1)
                    info[kAuthTypeKey] = types[in.byte() % 5];
                if (op & 2)
                    info[kAuthLoggedKey] = true;
                ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_AuthSuccessful, nullptr, info);
            } else if (op < 176 && sink) {
                const std::string first = in.text();
                const std::string second = in.text();
                texts.insert(cutAtNul(first));
                texts.insert(cutAtNul(second));
                const int32_t error = int32_t(in.byte() % 3);
                switch (in.byte() % 4) {
                case 0:
                    sink->OnGoogleLoginResult(first, error, second);
                    break;
                case 1:
                    sink->OnGoogleLoginResultWithRefreshToken(first, second, error, "");
                    break;
                case 2:
                    sink->OnFacebookLoginResult(first, in.pick(0xFFFFFFFFu), error, second);
                    break;
                default:
                    sink->OnSSOLoginResult(first);
                }
            } else if (op < 232 && sink) {
                // The core's sign-in events: finished, web codes, messaging results.
                static const int32_t events[] = {0, 1, 7, 8, 21, 34, 37};
                static const int32_t values[] = {0, 1, 2, 3, 5, 407, 1019, 2011, 2012, 2025, 6001};
                sink->OnPTAppEvent(events[in.byte() % 7], values[in.byte() % 11]);
            } else {
                modulefuzz::passTime(double(in.byte()) / 250);
            }
            checkThePage();
        }
        ns::RunLoop::main().runFor(1);
        checkThePage();
        // Texts handed to the core's sign-in operations came from the results
        // unchanged (the partner's code is decoded first, so it is left out).
        for (const auto& call : core.recorder().calls()) {
            if (call.name != "LoginGoogleWithAuthCode" && call.name != "LoginWithSSOToken")
                continue;
            const std::string sent = call.arguments.empty() ? std::string() : call.arguments[0].toString();
            if (!cutAtNul(sent).empty() && !texts.count(cutAtNul(sent)))
                __builtin_trap();
        }
    });
    return 0;
}
