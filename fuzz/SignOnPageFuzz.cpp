// Feeds the single sign-on page and the sign-in prompts what reaches them
// from outside, with the module loaded through its real entry points
// against the simulated core (ModuleFuzzProcess.h): company domains and
// sign-on base addresses of any text (getCompanyDomain, makeSSODomain,
// openSSOLoginWithBaseUrl, updateSSOUrlString), the core's answers about
// the sign-on address, certificate events with any fields and proxy
// requests with any host and description. Whatever the input, the browser
// only ever gets https addresses on the service's sign-on domains, and
// every certificate decision names an event the core reported.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTUIMgr.h"
#include "frame/ModuleEntry.h"
#include "login/KLLoginMgr.h"
#include "login/KLSecurityMgr.h"
#include "main_window/KLPTAlertMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KXAlert.h"
#include "core/AppSinkRecords.h"
#include "core/ICVPTAppSink.h"
#include "ns/Button.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/Value.h"
#include "ns/Workspace.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

void pageCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // Every certificate request of this life: the answer may go out in a
    // later input than the warning.
    static std::set<std::string> requests;
    modulefuzz::LifeStart start = modulefuzz::ptLifeStart(false);
    start.beforeInit = [](simcore::SimCore& core) {
        requests.clear();
        ns::Workspace::shared().resetForTesting();
        core.setAnswer("ICVPTAppAPI", 1, 67, ns::Value(false));
    };
    start.afterInit = [](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) { ns::RunLoop::main().runFor(0.1); };
    start.afterStop = [](simcore::SimCore& core) {
        if (core.appSink())
            __builtin_trap();
    };
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {

        for (int step = 0; step < 24 && !in.empty(); ++step) {
            KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
            KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
            ICVPTAppSink* sink = core.appSink();
            const uint8_t op = in.byte();
            const std::string text = in.text();
            switch (op % 8) {
            case 0:
                if (login)
                    pageCheck(ns::str::hasPrefixCaseInsensitive(login->makeSSODomain(text), "https://"));
                break;
            case 1:
                if (login)
                    login->getCompanyDomain(text);
                break;
            case 2:
                if (login)
                    login->openSSOLoginWithBaseUrl(ns::Value(text));
                break;
            case 3:
                // The core's address and suffix, then a switch of domain.
                core.setAnswer("ICVPTAppAPI", 1, 91,
                               ns::Value(ns::Dict{{"url", ns::Value(text)},
                                                  {"kind", ns::Value(int64_t(in.byte() % 3))},
                                                  {"prefill", ns::Value(in.text())},
                                                  {"post", ns::Value(in.text())}}));
                if (login)
                    login->updateSSOUrlString(in.byte() & 1);
                break;
            case 4:
            case 5:
                if (sink) {
                    CertificateEvent_s event;
                    event.cert_item_.host_name_ = text;
                    event.cert_item_.issuer_ = in.text();
                    event.cert_item_.finger_print_ = in.text();
                    event.pending_requestid_ = in.text();
                    requests.insert(event.pending_requestid_);
                    sink->OnCertificateWarning(&event);
                }
                break;
            case 6:
                if (sink)
                    sink->OnProxyAuthenticationRequest(text, in.pick(0xFFFFFFFFu), in.text());
                break;
            default:
                // The user answers whatever prompt is on screen.
                if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr(); alerts && alerts->alert()) {
                    if (ns::Button* button = alerts->alert()->buttonWithTag(in.byte() & 1 ? KXAlert::kSecondButtonTag
                                                                                          : KXAlert::kFirstButtonTag))
                        button->performClick();
                }
                modulefuzz::passTime(double(in.byte()) / 250);
            }
        }
        ns::RunLoop::main().runFor(0.5);
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        if (backend) {
            for (const std::string& url : backend->openedURLs())
                pageCheck(KLLoginMgr::isSSOAddress(url));
        }
        for (const auto& call : core.recorder().callsTo("ICVPTAppAPI", 1, 185))
            pageCheck(requests.count(call.arguments.empty() ? std::string() : call.arguments[0].toString()) == 1);
    });
    return 0;
}
