#pragma once
// KXUserListVideoUserInfo: one participant as the video and participant
// lists hand it around: ids, name, avatar, roles and the video and audio
// state read from the meeting core when the record was made. A plain value
// object in the shared framework so that both modules know its type; it is
// a snapshot and does not follow later changes.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

// The video part of a record: the user has a camera, and sends video.
class KXUserListVideoStatus : public ns::Object {
public:
    ~KXUserListVideoStatus() override;

    bool isSource() const { return isSource_; }
    void setIsSource(bool source) { isSource_ = source; }
    bool isSending() const { return isSending_; }
    void setIsSending(bool sending) { isSending_ = sending; }

private:
    bool isSource_ = false;
    bool isSending_ = false;
};

// The audio part of a record: muted, talking and the core's audio type.
class KXUserListAudioStatus : public ns::Object {
public:
    ~KXUserListAudioStatus() override;

    bool isMuted() const { return isMuted_; }
    void setIsMuted(bool muted) { isMuted_ = muted; }
    bool isTalking() const { return isTalking_; }
    void setIsTalking(bool talking) { isTalking_ = talking; }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }

private:
    bool isMuted_ = false;
    bool isTalking_ = false;
    int type_ = 0;
};

class KXUserListVideoUserInfo : public ns::Object {
public:
    KXUserListVideoUserInfo();
    ~KXUserListVideoUserInfo() override;

    // --- Identity ----------------------------------------------------------------

    int userID() const { return userID_; }
    void setUserID(int userId) { userID_ = userId; }
    uint32_t attendeeID() const { return attendeeID_; }
    void setAttendeeID(uint32_t attendeeId) { attendeeID_ = attendeeId; }
    // Empty when the core gave none.
    const std::string& JID() const { return JID_; }
    void setJID(const std::string& jid) { JID_ = jid; }
    const std::string& userName() const { return userName_; }
    void setUserName(const std::string& name) { userName_ = name; }
    // Null when the user has no avatar picture.
    ns::Image* avatar() const { return avatar_.get(); }
    void setAvatar(ns::Ref<ns::Image> avatar);

    // --- Roles and marks ---------------------------------------------------------------

    bool isHost() const { return isHost_; }
    void setIsHost(bool value) { isHost_ = value; }
    bool isCoHost() const { return isCoHost_; }
    void setIsCoHost(bool value) { isCoHost_ = value; }
    bool canRecord() const { return canRecord_; }
    void setCanRecord(bool value) { canRecord_ = value; }
    bool isRecording() const { return isRecording_; }
    void setIsRecording(bool value) { isRecording_ = value; }
    bool isPureCallInUser() const { return isPureCallInUser_; }
    void setIsPureCallInUser(bool value) { isPureCallInUser_ = value; }
    bool isH323User() const { return isH323User_; }
    void setIsH323User(bool value) { isH323User_ = value; }
    bool isRaiseHand() const { return isRaiseHand_; }
    void setIsRaiseHand(bool value) { isRaiseHand_ = value; }
    bool isInBOMeeting() const { return isInBOMeeting_; }
    void setIsInBOMeeting(bool value) { isInBOMeeting_ = value; }
    bool isTrueUser() const { return isTrueUser_; }
    void setIsTrueUser(bool value) { isTrueUser_ = value; }

    // --- Media -------------------------------------------------------------------------

    KXUserListVideoStatus* videoStatus() const { return videoStatus_.get(); }
    KXUserListAudioStatus* audioStatus() const { return audioStatus_.get(); }

private:
    int userID_ = 0;
    uint32_t attendeeID_ = 0;
    std::string JID_;
    std::string userName_;
    ns::Ref<ns::Image> avatar_;
    bool isHost_ = false;
    bool isCoHost_ = false;
    bool canRecord_ = false;
    bool isRecording_ = false;
    bool isPureCallInUser_ = false;
    bool isH323User_ = false;
    bool isRaiseHand_ = false;
    bool isInBOMeeting_ = false;
    bool isTrueUser_ = false;
    ns::Ref<KXUserListVideoStatus> videoStatus_;
    ns::Ref<KXUserListAudioStatus> audioStatus_;
};
