#include "ns/URLAuthenticationChallenge.h"

namespace ns {

void URLAuthenticationChallenge::useCredential(const URLCredential& credential)
{
    reply(Disposition::UseCredential, credential);
}

void URLAuthenticationChallenge::continueWithoutCredential()
{
    reply(Disposition::ContinueWithoutCredential, std::nullopt);
}

void URLAuthenticationChallenge::cancel()
{
    reply(Disposition::Cancel, std::nullopt);
}

void URLAuthenticationChallenge::reply(Disposition disposition, const std::optional<URLCredential>& credential)
{
    if (!answer_)
        return;
    auto protect = ns::protect(this);
    // Cleared first: the answer may run the loading object's next steps,
    // which must find this challenge answered.
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    answer(disposition, credential);
}

} // namespace ns
