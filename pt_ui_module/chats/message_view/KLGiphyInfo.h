#pragma once
// What an animated-image message shows, from the messenger's information on
// its image ("_tag", "_bigLocalPath", "_localPath", "_webUrl", "_bigPcSize",
// "_pcSize"; a value of another type reads as empty, a size that is no
// positive number as 0): the large picture when there is one (status 2),
// else the small one while the large downloads, else a download (status 3
// when it cannot start).
//
// An instance is one image as the picker's animated-image page lists it:
// its id at the search service, the address and downloaded file of the
// picture shown, and the file's size. Main thread only.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <string>

class KLMessageAdapter;
class KLPTGiphyData;

class KLGiphyInfo : public ns::Object {
public:
    KLGiphyInfo() = default;
    // From the messenger's record: "_url", "_localPath", "_id", "_pcSize";
    // a missing (or mistyped) key leaves its field empty or 0.
    explicit KLGiphyInfo(const ns::Dict& info);

    const std::string& gifID() const { return gifID_; }
    void setGifID(std::string id) { gifID_ = std::move(id); }
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& localPath() const { return localPath_; }
    void setLocalPath(std::string path) { localPath_ = std::move(path); }
    uint64_t size() const { return size_; }
    void setSize(uint64_t size) { size_ = size; }
    bool isDownloaded() const { return isDownloaded_; }
    void setIsDownloaded(bool downloaded) { isDownloaded_ = downloaded; }

    static void apply(KLPTGiphyData& data, const ns::Dict& info, const std::function<bool(const std::string&)>& isPicture,
                      const std::function<bool()>& startDownload);
    // The data of a message's image: its ids, filled (fill) when it names an
    // image; without a picture then, the placeholder picture and status 1
    // (waiting), or with keepFailed a failed download's 3 kept.
    static ns::Ref<KLPTGiphyData> dataForMessage(const KLMessageAdapter& message,
                                                 const std::function<void(KLPTGiphyData*)>& fill, bool keepFailed);

private:
    std::string gifID_;
    std::string url_;
    std::string localPath_;
    uint64_t size_ = 0;
    bool isDownloaded_ = false;
};
