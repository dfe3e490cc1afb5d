/*
 * Turns certificate events into prompts, with one current at a time, and returns the user's
 * answers to the core. Both show methods go through enqueue(), which drops repeats, builds the
 * text and either presents the prompt or queues it; answer() clears the current event, reports the
 * decision and moves on to the next. A filled verifyEvent_ marks a prompt as current, and its type
 * and text are kept beside it so that the same prompt can be raised again.
 */
#include "login/KLSecurityMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXLoader.h"
#include "login/KLSSLVerifyWindowController.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Perform.h"

#include <algorithm>

namespace {

constexpr char kLabelKey[] = "LN_Security_NNot_Verified_Label_42898";
constexpr char kTrustContentKey[] = "LN_Security_Not_Private_Content_42898";
constexpr char kBlockContentKey[] = "LN_Security_NNot_Verified_Content_42898";
// The certificate's own facts, so the user can tell which server asks.
constexpr char kDetailsKey[] = "LN_Security_Cert_Details";
constexpr char kShowCertificateAction[] = "showCertificateDetails";

std::string securityText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The host name is preferred, and the DNS name takes its place when the host name is empty.
std::string detailsOf(const CertificateEvent_s& event)
{
    const std::string host = !event.cert_item_.host_name_.empty() ? std::string(event.cert_item_.host_name_)
                                                                  : std::string(event.cert_item_.dns_name_);
    return ns::str::formatv(securityText(kDetailsKey), host, std::string(event.cert_item_.finger_print_));
}

// A face that cannot be found by name falls back to the system font, with the bold flag choosing
// its weight.
ns::Ref<ns::Font> fontOr(const char* name, double size, bool bold)
{
    if (auto font = ns::Font::withName(name, size))
        return font;
    return bold ? ns::Font::boldSystemFont(size) : ns::Font::systemFont(size);
}

} // namespace

ns::Ref<ns::AttributedString> KLSecurityMgr::prepareAlertStringWithLable(const std::string& label,
                                                                          const std::string& content)
{
    auto text = ns::make<ns::AttributedString>();
    if (!label.empty()) {
        auto style = ns::ParagraphStyle::defaultStyle();
        style->maximumLineHeight = 18;
        style->paragraphSpacing = 9;
        // The newline ends the label's paragraph, so the spacing of 9 falls between the label and
        // the content.
        text->append(ns::AttributedString(label + "\n", ns::Dict{{ns::FontAttributeName, ns::Value(fontOr("Helvetica Neue Bold", 13, true))},
                                                                  {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())},
                                                                  {ns::ParagraphStyleAttributeName, ns::Value(style)}}));
    }
    if (!content.empty())
        text->append(ns::AttributedString(content, ns::Dict{{ns::FontAttributeName, ns::Value(fontOr("Helvetica Neue Regular", 12, false))},
                                                             {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())}}));
    return text;
}

void KLSecurityMgr::showSecurityCertAlertWithEvent(const CertificateEvent_s* event)
{
    if (!event)
        return;
    const std::string format = securityText(kTrustContentKey);
    // A missing translation skips the formatting and leaves the content empty, which enqueue()
    // takes into account when it looks for text to show.
    const std::string content =
        format.empty() ? std::string() : ns::str::formatv(format, std::string(event->cert_item_.issuer_));
    enqueue(*event, KLPTAlertMgr::CertificateNotVerified, content);
}

void KLSecurityMgr::showSecurityCertBlockAlertWithWithEvent(const CertificateEvent_s* event)
{
    if (!event)
        return;
    // This text is passed on as it is, without the issuer that the trust prompt fills in.
    enqueue(*event, KLPTAlertMgr::CertificateBlocked, securityText(kBlockContentKey));
}

void KLSecurityMgr::enqueue(const CertificateEvent_s& event, int alertType, const std::string& content)
{
    const std::string label = securityText(kLabelKey);
    // Checked before the details are appended: the blank line and details added below would make
    // the text non-empty even with both translations missing.
    if (label.empty() && content.empty())
        return;
    // The core asking again for a request already on screen or waiting is
    // one question.
    if (verifyEvent_ && sameEvent(*verifyEvent_, event))
        return;
    if (std::any_of(waiting_.begin(), waiting_.end(), [&](const Prompt& p) { return sameEvent(p.event, event); }))
        return;
    Prompt prompt{event, alertType, prepareAlertStringWithLable(label, content + "\n\n" + detailsOf(event))};
    if (!prompt.text || prompt.text->length() == 0)
        return;
    // With no current prompt the event bypasses the queue and becomes the current one.
    if (!verifyEvent_) {
        present(prompt);
        return;
    }
    waiting_.push_back(std::move(prompt));
    // Another alert may have pushed the visible prompt off screen; its
    // question still stands.
    KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
    // The stored text and type belong to the current prompt, not to the event just queued, so
    // raising it again keeps the order of the questions.
    if (alerts && alerts->visibleAlertType() != verifyAlertType_)
        alerts->showSecurityAlertWithAttributeInfo(verifyText_, verifyAlertType_);
}

void KLSecurityMgr::present(const Prompt& prompt)
{
    // The state is stored before the alert is shown, so an answer given while the show call is
    // still running finds its event.
    verifyEvent_ = prompt.event;
    verifyAlertType_ = prompt.alertType;
    verifyText_ = prompt.text;
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showSecurityAlertWithAttributeInfo(prompt.text, prompt.alertType);
}

void KLSecurityMgr::answer(bool trusted)
{
    // Keeps the manager alive while the core and the next prompt are called.
    auto protect = ns::protect(this);
    if (!verifyEvent_)
        return;
    // Copied because the member is cleared before the core is told; a second click arriving
    // meanwhile then finds no event and returns, so one question is not answered twice.
    const CertificateEvent_s event = *verifyEvent_;
    verifyEvent_.reset();
    verifyText_.reset();
    // A blocking prompt can only refuse, whatever button answered it.
    const bool trust = trusted && verifyAlertType_ == KLPTAlertMgr::CertificateNotVerified;
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->verifyCertificateEvent(event, trust);
    showNext();
}

void KLSecurityMgr::onShowCertificate()
{
    if (!verifyEvent_)
        return;
    // The button closed the prompt, whose question still stands: it comes
    // back once the closing prompt has finished with its click.
    ns::Weak<KLSecurityMgr> weak = std::static_pointer_cast<KLSecurityMgr>(self());
    // Replaces a request still pending, so quick repeated clicks bring up the prompt and the
    // details once.
    ns::cancelPerforms(this, kShowCertificateAction);
    ns::perform(this, kShowCertificateAction, 0, [weak] {
        auto self = weak.lock();
        // The question may have been answered, or the manager released, between the click and this
        // run; there is then nothing to show again.
        if (!self || !self->verifyEvent_)
            return;
        const CertificateEvent_s event = *self->verifyEvent_;
        KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
        // The prompt goes up before the details are opened, because its window is handed to them
        // below.
        if (alerts)
            alerts->showSecurityAlertWithAttributeInfo(self->verifyText_, self->verifyAlertType_);
        KXLoader* loader = KXLoader::sharedInstance();
        if (!loader)
            return;
        loader->createSSLVerifyWindowController();
        if (KLSSLVerifyWindowController* details = loader->sslVerifyWindowController())
            details->showCertificateOfEvent(event, alerts ? alerts->alertWindow() : nullptr);
    });
}

void KLSecurityMgr::showNext()
{
    if (waiting_.empty())
        return;
    // Moved out and removed from the queue before it is presented, so present() works on a local
    // prompt and not on an element that a change to the queue could invalidate.
    Prompt next = std::move(waiting_.front());
    waiting_.pop_front();
    present(next);
}

// The fingerprint counts as well as the request: request 7 with fingerprint A and request 7 with
// fingerprint B are two questions, and each gets its own prompt.
bool KLSecurityMgr::sameEvent(const CertificateEvent_s& a, const CertificateEvent_s& b)
{
    return a.pending_requestid_ == b.pending_requestid_ && a.cert_item_.finger_print_ == b.cert_item_.finger_print_ &&
           a.cert_item_.host_name_ == b.cert_item_.host_name_;
}
