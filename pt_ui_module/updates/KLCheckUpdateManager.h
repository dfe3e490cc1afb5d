#pragma once
// KLCheckUpdateManager: version checks and the forced-update alert, owned
// by the UI manager (its checkUpdateManager).
//
// So far it keeps the forced update it was told of; the check, the windows
// and the alert join with the updates feature.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <optional>
#include <string>

class KLForceUpdateParam;

// Posted (no object, no user info) once the manager has recorded whether a
// new version is ready.
inline constexpr char kNewVersionReadyNotification[] = "kNewVersionReadyNotification";

class KLCheckUpdateManager : public ns::Object {
public:
    KLCheckUpdateManager() { pttrace::record("new KLCheckUpdateManager"); }
    ~KLCheckUpdateManager() override { pttrace::record("delete KLCheckUpdateManager"); }

    // The UI manager's update manager; null without one.
    static KLCheckUpdateManager* shareInstance();

    // Keeps the parameter for the forced-update alert.
    virtual void didNotifyForceUpdate(const ns::Ref<KLForceUpdateParam>& param) { forceUpdateParam_ = param; }
    // Whether the last check found a newer version.
    virtual bool isNewVersionAvailable() const { return newVersionAvailable_; }
    // Records the flag, then posts kNewVersionReadyNotification.
    void setNewVersionAvailable(bool available);
    // Whether the last check found an update that must be installed.
    // Least form: the flag as set; the check that sets it comes with the
    // updates feature.
    virtual bool updateForced() const { return updateForced_; }
    void setUpdateForced(bool forced) { updateForced_ = forced; }
    // Whether the user asked to be reminded of the update when the meeting
    // ends (kept in the user defaults).
    bool remindShowUpdateWhenMeetExit() const;

    KLForceUpdateParam* forceUpdateParam() const { return forceUpdateParam_.get(); }

    // Windows of the updates feature; the base keeps what it was asked.
    virtual void showAboutWindow() { aboutShown_ = true; }
    // A version check started by the user or by a meeting that needs one:
    // the update window when a new version is known, the no-new-version
    // window otherwise.
    virtual void checkUpdate();
    // The window telling that this version is the newest.
    // Least form: counts the times it was asked for; the window comes with
    // the updates feature.
    virtual void showNoNewVersionWindow() { ++noNewVersionWindowShows_; }
    int noNewVersionWindowShows() const { return noNewVersionWindowShows_; }
    // The new-version window, only when a newer version is known.
    // Least form: records that the window was asked for; the window comes
    // with the updates feature.
    virtual void showNewVersionWindow()
    {
        if (isNewVersionAvailable())
            ++newVersionWindowShows_;
    }
    int newVersionWindowShows() const { return newVersionWindowShows_; }
    // The new-version window with an information text.
    virtual void showNewVersionWithInfo(const std::string& info) { newVersionInfo_ = info; }
    bool aboutShown() const { return aboutShown_; }
    bool checkStarted() const { return checkStarted_; }
    const std::optional<std::string>& newVersionInfo() const { return newVersionInfo_; }

private:
    ns::Ref<KLForceUpdateParam> forceUpdateParam_;
    bool newVersionAvailable_ = false;
    bool updateForced_ = false;
    bool aboutShown_ = false;
    bool checkStarted_ = false;
    int newVersionWindowShows_ = 0;
    int noNewVersionWindowShows_ = 0;
    std::optional<std::string> newVersionInfo_;
};
