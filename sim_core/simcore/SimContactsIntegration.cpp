/*
 * Keeps a list of cloud contacts in memory and answers the service interface's count, index and id
 * look-ups from it. Scenarios change the list through the "cloud-contact" event, whose words are
 * parsed into a whole contact record or name one to remove. A fetch does not touch the list: it
 * queues a report that tells the sink the source and the number of contacts held when the report
 * runs. Contacts set between the fetch and the report are therefore counted. Calls through the
 * interface are recorded here, edits made by the event are not.
 */
#include "simcore/SimContactsIntegration.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessengerCallbackSlots.h"

#include "ns/RunLoop.h"

#include <algorithm>
#include <memory>

namespace simcore {

SimContactsIntegration::SimContactsIntegration(SimCore& core) : core_(core) {}

SimContactsIntegration::~SimContactsIntegration() = default;

void SimContactsIntegration::SetSink(IContactsIntegrationSink* sink)
{
    core_.recorder().recordNamed(kInterface, 0, 0, "SetSink", {ns::Value(sink != nullptr)});
    // The pointer is kept without ownership, so the module has to pass null before its sink goes
    // away; a queued report would otherwise still call it.
    sink_ = sink;
}

bool SimContactsIntegration::RetrieveAllContacts(int32_t source)
{
    core_.recorder().recordNamed(kInterface, 0, 1, "RetrieveAllContacts", {ns::Value(int64_t{source})});
    // The answer defaults to true. When a false one is set, the fetch is refused and no report
    // follows.
    const ns::Value answer = core_.answerFor(kInterface, 0, 1, ns::Value(true));
    if (!answer.toBool())
        return false;
    // The task holds a bare this. The weak pointer expires when alive_ is destroyed with the
    // object, so a report still queued at that time does nothing.
    std::weak_ptr<int> alive = alive_;
    ns::RunLoop::main().async([this, alive, source] {
        if (!alive.expired())
            reportRetrieved(source);
    });
    return true;
}

int32_t SimContactsIntegration::GetContactCount()
{
    core_.recorder().recordNamed(kInterface, 0, 2, "GetContactCount", {});
    return static_cast<int32_t>(contacts_.size());
}

bool SimContactsIntegration::GetContactAt(int32_t index, CloudContact_s& contact)
{
    core_.recorder().recordNamed(kInterface, 0, 3, "GetContactAt", {ns::Value(int64_t{index})});
    // With three contacts, indexes 0 to 2 are answered; for -1 or 3 the caller's record is left as
    // it was.
    if (index < 0 || static_cast<size_t>(index) >= contacts_.size())
        return false;
    contact = contacts_[static_cast<size_t>(index)];
    return true;
}

bool SimContactsIntegration::GetContactByID(const Rnx::CStringT<char>& id, CloudContact_s& contact)
{
    core_.recorder().recordNamed(kInterface, 0, 4, "GetContactByID", {ns::Value(std::string(id))});
    const auto found = std::find_if(contacts_.begin(), contacts_.end(),
                                    [&id](const CloudContact_s& held) { return held.strID == id; });
    if (found == contacts_.end())
        return false;
    contact = *found;
    return true;
}

void SimContactsIntegration::setContact(const CloudContact_s& contact)
{
    const auto found = std::find_if(contacts_.begin(), contacts_.end(),
                                    [&contact](const CloudContact_s& held) { return held.strID == contact.strID; });
    // A known id is overwritten in place, which keeps its index. The record is replaced whole, so
    // a field left out of a second "set" loses its earlier value.
    if (found != contacts_.end())
        *found = contact;
    else
        contacts_.push_back(contact);
}

bool SimContactsIntegration::removeContact(const std::string& id)
{
    const auto before = contacts_.size();
    std::erase_if(contacts_, [&id](const CloudContact_s& held) { return std::string(held.strID) == id; });
    // A changed size is the sign that the id was known.
    return contacts_.size() != before;
}

void SimContactsIntegration::reportRetrieved(int32_t source)
{
    // The sink is looked up now, not when the fetch began: one withdrawn in between hears nothing.
    if (sink_)
        sink_->OnRetrieveAllContacts(source, static_cast<int32_t>(contacts_.size()));
}

namespace {

using Words = std::vector<std::string>;

// "A:B;C:D" → (A, B), (C, D), split at the first colon of each part.
bool readColonList(const std::string& text, std::vector<std::pair<std::string, std::string>>& parts,
                   const std::string& field, std::string& error)
{
    size_t start = 0;
    // An empty text gives no parts and succeeds. A closing ';' does not: in "1:55;" the next start
    // is 5, equal to the size, so one more pass reads an empty part and reports the missing colon.
    while (start <= text.size() && !text.empty()) {
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string part = text.substr(start, end - start);
        const size_t colon = part.find(':');
        if (colon == std::string::npos) {
            error = field + " takes LABEL:NUMBER parts joined by ';', not \"" + part + "\"";
            return false;
        }
        parts.emplace_back(imwords::textWord(part.substr(0, colon)), part.substr(colon + 1));
        start = end + 1;
    }
    return true;
}

bool setCloudContact(SimContactsIntegration& service, const Words& words, std::string& error)
{
    const std::string id = words.size() > 1 ? imwords::textWord(words[1]) : std::string();
    if (id.empty()) {
        error = "expected \"cloud-contact set ID FIELD=VALUE...\"";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!imwords::readPairs(words, 2, pairs, error))
        return false;
    // The contact is built aside and handed over after all the pairs were read, so a bad field
    // leaves the list unchanged.
    CloudContact_s contact;
    contact.strID = Rnx::CStringT<char>(id);
    for (const auto& [key, value] : pairs) {
        const std::string text = imwords::textWord(value);
        if (key == "type") {
            if (!imwords::readInt32(value, contact.nContactType, error))
                return false;
        } else if (key == "first") {
            contact.strFirstName = Rnx::CStringT<char>(text);
        } else if (key == "last") {
            contact.strLastName = Rnx::CStringT<char>(text);
        } else if (key == "user") {
            contact.strUserName = Rnx::CStringT<char>(text);
        } else if (key == "email") {
            contact.strEmail = Rnx::CStringT<char>(text);
        } else if (key == "phones" || key == "custom") {
            std::vector<std::pair<std::string, std::string>> parts;
            if (!readColonList(text, parts, key, error))
                return false;
            for (const auto& [label, number] : parts) {
                if (key == "custom") {
                    // The number goes first and the label second, the reverse of the order in the
                    // text. Repeated labels are all kept.
                    contact.customPhones.emplace_back(Rnx::CStringT<char>(number), Rnx::CStringT<char>(label));
                    continue;
                }
                int32_t type = 0;
                if (!imwords::readInt32(label, type, error))
                    return false;
                // Keyed by type, so the last number wins: "1:55;1:66" leaves 66 for type 1.
                contact.phones[type] = Rnx::CStringT<char>(number);
            }
        } else {
            error = "no cloud contact field \"" + key + "\" (fields: type, first, last, user, email, phones, custom)";
            return false;
        }
    }
    service.setContact(contact);
    return true;
}

bool cloudContactEvent(SimCore& core, const Words& words, std::string& error)
{
    SimContactsIntegration& service = core.contactsIntegration();
    const std::string verb = words.empty() ? std::string() : words[0];
    if (verb == "set")
        return setCloudContact(service, words, error);
    if (verb == "remove" && words.size() == 2) {
        if (service.removeContact(imwords::textWord(words[1])))
            return true;
        error = "no cloud contact " + words[1];
        return false;
    }
    if (verb == "retrieved" && words.size() <= 2) {
        int32_t source = 0;
        if (words.size() == 2 && !imwords::readInt32(words[1], source, error))
            return false;
        // reportRetrieved() does nothing without a sink, so the event checks first to give the
        // scenario a reason. Unlike a fetch, the report is made at once, within the event.
        if (!service.sink()) {
            error = "no module registered a cloud-contacts sink";
            return false;
        }
        service.reportRetrieved(source);
        return true;
    }
    error = "expected \"cloud-contact set ID FIELD=VALUE...\", \"cloud-contact remove ID\" or "
            "\"cloud-contact retrieved [SOURCE]\"";
    return false;
}

} // namespace

void installContactsIntegrationEvents(SimCore& core)
{
    core.addEvent("cloud-contact", &cloudContactEvent);
}

std::vector<std::string> contactsIntegrationEventUsage()
{
    return {"cloud-contact set ID FIELD=VALUE... (type 1|2, first, last, user, email, "
            "phones=TYPE:NUMBER;..., custom=LABEL:NUMBER;...)",
            "cloud-contact remove ID", "cloud-contact retrieved [SOURCE] (the service reports a fetch ended)"};
}

} // namespace simcore
