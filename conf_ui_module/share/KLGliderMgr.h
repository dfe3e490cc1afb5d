#pragma once
// KLGliderMgr: the helper application that shares from other devices, owned
// by the registry. So far it is the entry the core's update answer reaches;
// checking, downloading and installing the helper are not built yet.

#include "ns/Object.h"

#include <optional>
#include <string>

class KLGliderMgr : public ns::Object {
public:
    // The core's answer about the helper's latest version (texts absent when
    // empty); the answer is the update window's (0 while there is none).
    virtual int checkUpdateReceivedWithLatestVersion(const std::optional<std::string>& latestVersion,
                                                     const std::optional<std::string>& downloadUrl);

    // This module's own installation of the helper is pending: its download
    // window is open. NO until the download window is built.
    virtual bool isDownloadWindowVisible() const { return false; }
    // The helper finished installing: the download window closes and the
    // share from the device starts.
    virtual void gliderDidInstalled() {}
    // The helper must be downloaded before a device can share by AirPlay.
    // Least form: NO until checking the helper is built.
    virtual bool needDownloadGlider() const { return false; }
    // Downloads and installs the helper; the share follows its installation.
    // Least form: nothing is downloaded until the download is built.
    virtual void installGlider() {}
    // Closes the download window. Least form: the download window is not
    // built, so there is nothing to close.
    virtual void closeWindow() {}

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void cleanUp() {}
};
