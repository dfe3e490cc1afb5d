#pragma once
// PTTranscodeLauncher: starts the recording transcoder, a helper
// application, on recorded meeting files. Class methods only. The helper is
// found through the workspace by its bundle identifier; it is started as a
// separate process with an argument vector, never through a shell.

#include <cstdint>
#include <string>
#include <vector>

class PTTranscodeLauncher {
public:
    static constexpr const char* kTranscodeBundleIdentifier = "example.kelo.Transcode";

    // Whether a transcoder is running.
    static bool isTranscodeAppRunning();
    // Starts the transcoder on the files: nothing for an empty list, while
    // one runs, or when it is not installed. Its arguments: the sign-on
    // flag, play, not play, the file id, the share-recording flag, then the
    // paths.
    static void launchTranscodeAppWithFilesArray(const std::vector<std::string>& files, int64_t fileID,
                                                 bool shouldPlay);
    // Starts the transcoder on one recording, to play it or to convert it;
    // nothing for an empty path, while one runs, or when it is missing.
    static void launchTranscodeAppWithFileName(const std::string& path, bool shouldPlay);
    // Opens the recording folder's audio file with its default application:
    // the first regular file (by name) ending in ".m4a" that, links
    // resolved, still lies inside the folder. Anything else (an empty or
    // missing folder, no such file, a link leading out) opens nothing.
    // Answers whether a file was handed to the desktop.
    static bool playAudioWithFile(const std::string& folder);
    // The file playAudioWithFile would open; empty when none qualifies.
    static std::string audioFileInFolder(const std::string& folder);
};
