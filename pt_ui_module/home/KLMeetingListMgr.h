#pragma once
// KLMeetingListMgr: the Meetings tab's manager (tab type 4), owned by the UI
// manager (its meetingListMgr): made at its construction, released at
// sign-out and made again at the next sign-in.
//
// So far its view holds the brief list of the upcoming meetings and, beside
// it, the details pane (KLMeetingDetailView) of the chosen entry, taken out
// of the window while the main window is compressed; the tab's action
// buttons and its history join with the meetings feature.

#include "main_window/KLTabItemMgr.h"

class KLMeetingDetailView;
class KLMeetingListBriefViewController;
class KLMeetingListItem;

class KLMeetingListMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Meetings;
    static constexpr double kDetailLeft = 300;

    KLMeetingListMgr();
    ~KLMeetingListMgr() override;

    unsigned type() const override { return kType; }
    std::string className() const override { return "KLMeetingListMgr"; }

    KLMeetingDetailView* detailView() const { return detailView_.get(); }
    KLMeetingListBriefViewController* briefList() const { return briefList_.get(); }
    // Selects the Meetings tab with the entry chosen (none for null) and
    // says the tab's title to the screen reader.
    void showMeetingListItem(const ns::Ref<KLMeetingListItem>& item);

    void windowDidCompress(ns::Object* sender) override;
    void windowDidDecompress(ns::Object* sender) override;
    void cleanUp() override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void showUpcomingMeetings();

    ns::Ref<KLMeetingDetailView> detailView_;
    ns::Ref<KLMeetingListBriefViewController> briefList_;
    ns::Ref<ns::Object> listListener_;
};
