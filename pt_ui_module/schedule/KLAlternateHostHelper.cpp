/*
 * Finds contacts by address through the messenger, turns the core's refusal text into a message,
 * and keeps the typed-address history in the user defaults. Both contact lookups go from the
 * address to its JIDs and from the first JID to the buddy. Adding to the history reads the whole
 * stored list, merges the new addresses and writes the list back. Nothing is cached between calls,
 * and addresses are compared without regard to case.
 */
#include "schedule/KLAlternateHostHelper.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"

namespace {

bool klSameAddress(const std::string& a, const std::string& b)
{
    return ns::str::caseInsensitiveCompare(a, b) == ns::OrderedSame;
}

bool klHoldsAddress(const std::vector<std::string>& list, const std::string& email)
{
    for (const std::string& entry : list) {
        if (klSameAddress(entry, email))
            return true;
    }
    return false;
}

} // namespace

KLAlternateHostHelper* KLAlternateHostHelper::sharedInstance()
{
    // Stateless: one object for the process's life is enough.
    static const ns::Ref<KLAlternateHostHelper> shared = ns::make<KLAlternateHostHelper>();
    return shared.get();
}

// An empty result means there is no name to show; requiredAHTextFieldHeight then measures the
// address itself.
std::string KLAlternateHostHelper::getAlternateHostDisplayNameByEmail(const std::string& email)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || email.empty())
        return {};
    const std::vector<std::string> jids = messenger->getJidsByEmail(email);
    if (jids.empty())
        return {};
    ns::Ref<KLBuddyAdapter> buddy = messenger->getBuddyByJID(jids.front());
    return buddy ? buddy->m_screenName : std::string();
}

// Tests for the buddy itself, so a contact without a screen name still counts here although the
// name lookup gives "" for it.
bool KLAlternateHostHelper::isExistedInBuddies(const std::string& email)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (email.empty() || !messenger)
        return false;
    const std::vector<std::string> jids = messenger->getJidsByEmail(email);
    return static_cast<bool>(messenger->getBuddyByJID(jids.empty() ? std::string() : jids.front()));
}

std::string KLAlternateHostHelper::getAlternateHostDisplayError(const std::string& coreError)
{
    // Joined in place: formatting the list again for every entry would
    // cost the square of a long refusal.
    std::string hosts;
    bool first = true;
    for (const std::string& entry : ns::str::split(coreError, ",")) {
        if (!first)
            hosts += "; ";
        // Without a '#', find gives npos and the whole entry is copied: "a#1,b" becomes "a; b".
        hosts.append(entry, 0, entry.find('#'));
        first = false;
    }
    return ns::str::formatv("%@ %@", KXBundleHelper::localizedString(kLNScheduleFailedIncorrectAlternativeHostsDescription),
                            hosts);
}

std::optional<std::vector<std::string>> KLAlternateHostHelper::getInputAlternateHostHistory()
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    const std::optional<ns::Array> stored = defaults ? defaults->arrayForKey(kInputAlternateHostHistoryKey) : std::nullopt;
    if (!stored)
        return std::nullopt;
    std::vector<std::string> history;
    history.reserve(stored->size());
    for (const ns::Value& value : *stored) {
        if (value.isString())
            history.push_back(value.toString());
    }
    return history;
}

bool KLAlternateHostHelper::hasExistedInInputAlternateHostHistory(const std::string& email)
{
    const std::optional<std::vector<std::string>> history = getInputAlternateHostHistory();
    return history && klHoldsAddress(*history, email);
}

// An address already held keeps its old place, so typing it again does not save it from being
// dropped later as one of the oldest.
void KLAlternateHostHelper::addToInputAlternateHostHistory(const std::vector<std::string>& emails)
{
    if (emails.empty())
        return;
    std::vector<std::string> history = getInputAlternateHostHistory().value_or(std::vector<std::string>());
    for (const std::string& email : emails) {
        // The check runs against the list being extended, so a repeat within the same call is
        // caught too: "Ann" then "ann" adds one entry.
        if (!email.empty() && !klHoldsAddress(history, email))
            history.push_back(email);
    }
    // With 49 stored and 3 new there are 52, and the first 2 go. The size test must come first: on
    // a shorter list the end of the erased range would lie before begin().
    if (history.size() > kInputAlternateHostHistoryLimit)
        history.erase(history.begin(), history.end() - kInputAlternateHostHistoryLimit);
    ns::Array values;
    values.reserve(history.size());
    // The strings are moved out, so history must not be read after this loop.
    for (std::string& email : history)
        values.push_back(ns::Value(std::move(email)));
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    if (!defaults)
        return;
    defaults->setObject(ns::Value(std::move(values)), kInputAlternateHostHistoryKey);
    defaults->synchronize();
}

void KLAlternateHostHelper::clearInputAlternateHostHistory()
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    if (!defaults)
        return;
    // The key is removed rather than set to an empty list, so the next read gives nil.
    defaults->removeObjectForKey(kInputAlternateHostHistoryKey);
    defaults->synchronize();
}
