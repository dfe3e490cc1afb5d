#pragma once
// ns::URLAuthenticationChallenge: a server or proxy asked for credentials.
//
// The loading object that received the challenge hands it to its delegate;
// the delegate answers exactly once, at once or later, with one of the three
// answers below. Later answers are ignored. The answer goes back to the
// object that asked through `answer`, which the challenge holds until it is
// answered; the credential is passed on as is and never stored here.

#include "ns/Object.h"
#include "ns/URLCredential.h"

#include <functional>
#include <optional>

namespace ns {

class URLAuthenticationChallenge : public Object {
public:
    enum class Disposition { UseCredential, ContinueWithoutCredential, Cancel };
    using Answer = std::function<void(Disposition, const std::optional<URLCredential>&)>;

    URLAuthenticationChallenge(URLProtectionSpace space, int previousFailureCount, Answer answer)
        : space_(std::move(space)), previousFailureCount_(previousFailureCount), answer_(std::move(answer))
    {
    }

    const URLProtectionSpace& protectionSpace() const { return space_; }
    // How many answers to this protection space were refused before.
    int previousFailureCount() const { return previousFailureCount_; }

    // The answers.
    void useCredential(const URLCredential& credential);
    void continueWithoutCredential();
    void cancel();

    bool isAnswered() const { return !answer_; }

private:
    void reply(Disposition disposition, const std::optional<URLCredential>& credential);

    URLProtectionSpace space_;
    int previousFailureCount_ = 0;
    Answer answer_;
};

} // namespace ns
