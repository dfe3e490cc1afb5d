#pragma once
// KLGiphyMgr: the animated images of the emoji picker's page and the
// downloads of animated images for the messages that show them, through
// the messenger: the large image of an id the core knows. A chosen image
// goes to its session's composer. Owned by the emoji picker's controller;
// main thread only.

#include "ns/Object.h"

#include <string>

class KLCollectionView;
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

    // --- The picker's page ------------------------------------------------------------------
    // The grid the images show in (not retained; cleanUp forgets it).
    void attach2GridView(KLCollectionView* grid) { gridView_ = grid; }
    KLCollectionView* gridView() const { return gridView_; }
    // Least form: the trending images are not asked of the core yet; the grid keeps what it shows.
    void initDefaultHotEmojis();
    // Least form: no search reaches the core yet; answers NO (nothing asked).
    bool loadGiphyDataByString(const std::string& text, unsigned count);
    // Sends the image into the session through its composer (type 12);
    // nothing for an empty id or session, or a session without a composer.
    void sendGiphyInSession(const std::string& sessionId, const std::string& giphyId);
    void cleanUp();

private:
    KLCollectionView* gridView_ = nullptr;
};
