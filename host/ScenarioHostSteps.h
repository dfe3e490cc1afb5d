#pragma once
// Scenario steps that play what is neither the user nor the core: the host
// application's own notifications to the modules, and the web page a web
// view shows (the platform here has no web engine).
//
//   host-notify change-domain        the host asks for the on-premises
//                                    domain change ("Noti_KeloOnPrem_Change_Domain")
//   host-notify waiting-for-host ID  the partner's meeting waits for its host
//                                    ("Noti_KeloAM_Waiting_For_Host", meeting ID)
// (The host posts "kNoti_KeloAM_Will_Terminate" itself when it quits:
// HostApp.)
//
//   install-app BUNDLE-ID [SCHEME...]
// An application with that identifier is installed on the recorded machine
// and becomes the default opener of each URL scheme; what the client then
// opens with it is recorded for expect-opened. Refused on the machine's own
// workspace, whose registry the scenario must not rewrite.
//
//   url-serve URL FILE [CHUNK-BYTES]
// The (simulated) network answers every request for exactly URL with the
// file's bytes, status 200 with its length, in chunks of CHUNK-BYTES (1024
// unless given): what a download server would send.
//
//   web-page WINDOW TARGET finish [WIDTH HEIGHT]
//   web-page WINDOW TARGET redirect URL [WIDTH HEIGHT]
//   web-page WINDOW TARGET fail CODE [TEXT]
//   web-page WINDOW TARGET submit URL
// The web view TARGET's navigation in progress finishes (a document of
// WIDTH by HEIGHT points), is redirected by the server to URL and then
// finishes there, or fails with that URL error code (-999: cancelled,
// -1001: timed out); or the user sends a form of the page to URL, a new
// navigation the client's policy decides on. In a redirect's URL, {NAME} stands for the value of the query
// parameter NAME of the address the view was last asked to load, as a
// server echoes a request's state.

#include <string>
#include <vector>

namespace ns {
class View;
}

namespace host {

// What "kNoti_KeloAM_Will_Terminate" is called.
inline constexpr const char* kHostWillTerminateNotification = "kNoti_KeloAM_Will_Terminate";

// words: the step's words after "host-notify". False with the reason.
bool scenarioHostNotify(const std::vector<std::string>& words, std::string& error);

// words: the step's words after "install-app". False with the reason.
bool scenarioInstallApp(const std::vector<std::string>& words, std::string& error);

// Routes url to the bytes of path (already resolved); chunk is empty or a
// positive byte count. False with the reason.
bool scenarioServeURL(const std::string& url, const std::string& path, const std::string& chunk, std::string& error);

// Checks a web-page step's words after TARGET without a window; false with
// the reason.
bool scenarioWebPageIsValid(const std::vector<std::string>& words, std::string& error);
// Plays the page's part on view (a web view); words after TARGET.
bool scenarioWebPage(ns::View& view, const std::vector<std::string>& words, std::string& error);

} // namespace host
