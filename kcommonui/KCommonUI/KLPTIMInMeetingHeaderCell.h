#pragma once
// KLPTIMInMeetingHeaderCell: the attachment cell of a message header in the
// meeting chat's transcript: "From <sender> to <receiver>", marked
// " (Privately)" for a private message and followed by ", All Panelists"
// for a message copied to the panelists. Headers show the time as well while
// the pointer is over the transcript: that switch is one process-wide flag
// of the class, set by the transcript's background.
//
// It reports up to three name areas, in its own coordinates, for the
// transcript to pick a receiver from a click: the first is always the
// sender; the second the receiver (absent, id -1, when the receiver is me);
// the third the panelists a copied message also went to (absent otherwise).
// Owned by its attachment; main thread only.

#include "ns/AttributedString.h"
#include "ns/Date.h"

#include <optional>
#include <string>

class KLPTIMInMeetingHeaderCell : public ns::TextAttachmentCell {
public:
    static constexpr double kFontSize = 12;
    static constexpr double kHeight = 16;
    static constexpr double kTimeGap = 8;

    static void setShowingDateTime(bool showing);
    static bool isShowingDateTime();
    static void resetForTesting() { setShowingDateTime(false); }

    void setIsWebinar(bool webinar) { isWebinar_ = webinar; }
    void setIsAttendee(bool attendee) { isAttendee_ = attendee; }
    void setNameFrom(std::string name) { nameFrom_ = std::move(name); }
    void setNameTo(std::string name) { nameTo_ = std::move(name); }
    void setIDFrom(int userId) { idFrom_ = userId; }
    void setIDTo(int userId) { idTo_ = userId; }
    void setTime(std::optional<ns::Date> time) { time_ = time; }
    void setIsSendByMe(bool mine) { isSendByMe_ = mine; }
    // The message type (0 everyone, 1 all panelists, 2 one user and the
    // panelists, 3 private).
    void setStyle(int style) { style_ = style; }
    void setSendJID(std::string jid) { sendJID_ = std::move(jid); }
    void setReceiveJID(std::string jid) { receiveJID_ = std::move(jid); }
    void setIsSendToMe(bool toMe) { isSendToMe_ = toMe; }
    // The transcript's controller (weak).
    void setPtdelegate(ns::Object* delegate) { ptdelegate_ = ns::weakRef(delegate); }
    ns::Object* ptdelegate() const { return ptdelegate_.lock().get(); }

    bool isWebinar() const { return isWebinar_; }
    bool isAttendee() const { return isAttendee_; }
    int style() const { return style_; }
    bool isSendByMe() const { return isSendByMe_; }
    bool isSendToMe() const { return isSendToMe_; }
    const std::optional<ns::Date>& time() const { return time_; }

    // The name areas (cell coordinates; a second or third id below 0: absent).
    ns::Rect firstRect() const;
    int firstID() const { return idFrom_; }
    const std::string& firstJID() const { return sendJID_; }
    std::string firstName() const;
    ns::Rect secondRect() const;
    int secondeID() const;
    const std::string& secondJID() const { return receiveJID_; }
    std::string secondName() const;
    ns::Rect thirdRect() const;
    int thirdID() const;
    std::string thirdName() const;

    // The header line as read ("From Ann to Everyone"), without the time.
    std::string headerText() const;
    // The time as shown while the pointer is over the transcript ("14:05").
    std::string timeText() const;

    ns::Size cellSize() const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string stringValue() const override { return headerText(); }
    // Clicks go to the transcript's delegate.
    bool wantsToTrackMouse() const override { return false; }

private:
    struct Piece {
        std::string text;
        bool name = false;
    };
    // The line's pieces and where the name areas sit in it.
    struct Layout {
        std::vector<Piece> pieces;
        int firstPiece = -1;
        int secondPiece = -1;
        int thirdPiece = -1;
    };
    Layout layout() const;
    bool isToGroup() const;
    ns::Rect pieceRect(int index) const;

    std::string nameFrom_;
    std::string nameTo_;
    std::string sendJID_;
    std::string receiveJID_;
    std::optional<ns::Date> time_;
    ns::Weak<ns::Object> ptdelegate_;
    int idFrom_ = 0;
    int idTo_ = 0;
    int style_ = 0;
    bool isWebinar_ = false;
    bool isAttendee_ = false;
    bool isSendByMe_ = false;
    bool isSendToMe_ = false;
};
