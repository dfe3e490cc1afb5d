#pragma once
// KLMeetingScheduleHelper: answers questions about the hosts the signed-in
// user may schedule for (the core's schedule-for list): their names, user
// IDs, personal meeting IDs and dial-in countries, and the default titles.
// The list is read from the core once per refill (getAlternativeHostEntries,
// which the schedule form's chooser and the meetings list's filter call
// when they build their rows) and indexed by user ID, so questions by ID
// cost a look-up, not a core read. One per process (sharedScheduleHelper);
// main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ICVPTAppAPI;
class KLAvailableDialinCountryContent;

// One host of the core's schedule-for list that can be shown.
struct KLScheduleForHostEntry {
    // The record's position in the core's list (what index arguments mean).
    int index = -1;
    std::string hostID;
    std::string email;
    // First and last name, either alone, else the e-mail.
    std::string name;
    int64_t personalMeetingID = 0;
};

class KLMeetingScheduleHelper {
public:
    static KLMeetingScheduleHelper* sharedScheduleHelper();

    // The core app interface; null before the core is bound.
    ICVPTAppAPI* getptAppAPI() const;
    // How many hosts the user may schedule for; 0 without the interface.
    int getAlternativeHostCount() const;
    bool shouldShowScheduleForScheduling() const { return getAlternativeHostCount() > 0; }
    // Reads the core's list again (stopping at a record that cannot be
    // read) and indexes it by user ID. A host with neither a name nor an
    // e-mail is left out; the others keep their core index.
    const std::vector<KLScheduleForHostEntry>& getAlternativeHostEntries() const;
    // The display names of getAlternativeHostEntries, in its order.
    std::optional<std::vector<std::string>> getAlternativeHosts() const;
    // The user ID of the host at the index; nullopt when the record cannot
    // be read or the ID is empty.
    std::optional<std::string> getAlternativeHostIDAtIndex(int index) const;
    // The display name of the host with that user ID; nullopt when none
    // (or an empty ID). From the last refill.
    std::optional<std::string> getHostNameFromID(const std::string& hostID) const;
    // The dial-in countries of the host at the core index; null for a
    // negative index, without the core or an unreadable record.
    ns::Ref<KLAvailableDialinCountryContent> getScheduleForCountries(int index) const;
    // The host a stored meeting was scheduled for; nullopt without the item.
    std::optional<std::string> getScheduleForHostIDByMeetingItem(int64_t meetingNumber) const;
    // That host's name; nullopt without the item or when the host is the user.
    std::optional<std::string> getScheduleForHostNameByMeetingItem(int64_t meetingNumber) const;
    // Edition hook of the default title: none in this edition.
    std::optional<std::string> getMeetingTitle4ScheduleOEX() const { return std::nullopt; }
    // "123-456-7890" of a number with at least 9 digits; nullopt otherwise.
    static std::optional<std::string> groupedPersonalMeetingID(int64_t number);

    // --- The schedule form ---------------------------------------------------------------
    // Asks the core to fetch the schedule-for list again; nothing is read back.
    void getScheduleForList() const;
    // The personal meeting IDs of every schedule-for host (up to the first
    // record that cannot be read), as decimal strings, for
    // getUsersPersonalMeetingDetails; nothing without the interface or hosts.
    void getAlternativeHostsPersonalMeetingDetailsForScheduler() const;
    // Asks the core for the personal meeting details of each number.
    void getUsersPersonalMeetingDetails(const std::vector<std::string>& numbers) const;
    // The default topic of a meeting for the user (-1) or the host at the
    // index: "<name>'s Meeting" (or "<name>' Meeting" after a final s),
    // "My Meeting" without a name or without the core.
    std::string getMeetingTitle4Schedule(int index) const;
    // "Personal Meeting ID 123-456-789" for the user (-1) or the host at the
    // index; nullopt when the number has fewer than 9 digits.
    std::optional<std::string> getUsePMITitle4Schedule(int index) const;
    // Whether the stored meeting was scheduled for another host.
    bool shouldShowScheduleForEditing(int64_t meetingNumber) const;
    // "Personal Meeting ID   123-456-789" (three blanks) for the stored
    // meeting's host; nullopt when the number has fewer than 9 digits.
    std::optional<std::string> getUsePMITitleByMeetingItem(int64_t meetingNumber) const;
    // The personal meeting ID of a host the user schedules for; 0 for an
    // empty or unknown ID. From the last refill.
    int64_t getHostPMIByID(const std::string& hostID) const;

private:
    // The entry of that user ID, refilling once when nothing was read yet.
    const KLScheduleForHostEntry* entryForID(const std::string& hostID) const;

    mutable std::vector<KLScheduleForHostEntry> hosts_;
    // (user ID, position in hosts_), sorted by ID; the first of equal IDs.
    mutable std::vector<std::pair<std::string, size_t>> hostsByID_;
    mutable bool filled_ = false;
};
