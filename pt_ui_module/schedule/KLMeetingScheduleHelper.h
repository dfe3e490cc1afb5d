#pragma once
// KLMeetingScheduleHelper: answers questions about the hosts the signed-in
// user may schedule for, read from the core's schedule-for list each time
// (it keeps no state). One per process (sharedScheduleHelper); main
// thread only.
//
// Least form: the host names and IDs the meetings list's host filter asks
// for, and the default titles of the schedule form; the other hosts'
// personal meeting IDs and dial-in countries are not answered yet.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ICVPTAppAPI;

class KLMeetingScheduleHelper {
public:
    static KLMeetingScheduleHelper* sharedScheduleHelper();

    // The core app interface; null before the core is bound.
    ICVPTAppAPI* getptAppAPI() const;
    // How many hosts the user may schedule for; 0 without the interface.
    int getAlternativeHostCount() const;
    bool shouldShowScheduleForScheduling() const { return getAlternativeHostCount() > 0; }
    // One display name per host, stopping at a record that cannot be read;
    // nullopt when a host has neither a name nor an e-mail.
    std::optional<std::vector<std::string>> getAlternativeHosts() const;
    // The user ID of the host at the index; nullopt when the record cannot
    // be read or the ID is empty.
    std::optional<std::string> getAlternativeHostIDAtIndex(int index) const;
    // The display name of the host with that user ID; nullopt when none.
    std::optional<std::string> getHostNameFromID(const std::string& hostID) const;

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
    // The personal meeting ID of a host the user schedules for; 0 when unknown.
    int64_t getHostPMIByID(const std::string& hostID) const;
};
