#pragma once
// ns::SharingService: a way to hand texts and URLs to another application,
// as a Share menu offers them. sharingServicesForItems answers the services
// that take the items; the only one this desktop has is "Email", which
// opens a new message in the mail client through the workspace (a mailto:
// URL whose body holds the items, one a line). Main thread.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <string>
#include <vector>

namespace ns {

// Spelled as the menu shows it.
extern const char* const SharingServiceNameEmail;  // "Email"

class SharingService : public Object {
public:
    explicit SharingService(std::string title) : title_(std::move(title)) {}

    // The services that can take every item (texts and URLs as strings);
    // none for an empty list or one holding anything else.
    static std::vector<Ref<SharingService>> sharingServicesForItems(const std::vector<Value>& items);

    const std::string& title() const { return title_; }
    bool canPerformWithItems(const std::vector<Value>& items) const;
    // Hands the items over; false (error filled) when they cannot be taken
    // or the mail client cannot be opened.
    bool performWithItems(const std::vector<Value>& items, Error* error = nullptr);

private:
    std::string title_;
};

} // namespace ns
