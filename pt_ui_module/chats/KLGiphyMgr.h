#pragma once
// KLGiphyMgr: downloads of animated images for the messages that show them,
// through the messenger: the large image of an id the core knows. Owned by
// the emoji picker's controller; main thread only.
// Least form: only the downloads messages ask for; the picker's trending
// and search pages join with the picker.

#include "ns/Object.h"

#include <string>

class KLPTGiphyData;

class KLGiphyMgr : public ns::Object {
public:
    // The download of a message's image through the picker's manager
    // (made with the picker on first use); NO without data or when the
    // manager refuses it.
    static bool downloadForMessage(const KLPTGiphyData* data);
    // Starts the download of the image's large file for the message; YES
    // when the core took it. NO for an empty id, without a messenger, or
    // for an image the core does not know or has no address for.
    bool downloadGiphy(const std::string& giphyId, const std::string& messageGuid, const std::string& sessionId);
};
