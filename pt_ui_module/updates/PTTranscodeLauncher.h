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
};
