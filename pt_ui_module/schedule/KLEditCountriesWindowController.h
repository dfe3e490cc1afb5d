#pragma once
// KLEditCountriesWindowController: the dial-in country chooser. Its window
// lists every country the account offers (searchable, one check box each),
// the countries chosen so far in the order they were chosen, and the
// include-toll-free choice; Done stores the choice into `countryContent`
// and posts kNoti_Schedule_SelectedCountriesChanged, Cancel (or Esc) puts
// back the last stored choice and posts nothing. There is no delegate: the
// owner re-reads countryContent when the notification comes.
//
// Owned by the page that shows it (the schedule form, the personal meeting
// ID page), one instance each, for the owner's lifetime; the owner shows the
// window as the alert window of its own window and calls cleanup when it
// goes. The window is built on first use. Main thread only.

#include "frame/KLWindowMgr.h"
#include "schedule/KLEditCountryListViews.h"

#include "ns/SearchField.h"
#include "ns/TableView.h"

#include <string>
#include <vector>

class KLAvailableDialinCountryContent;
class KLButton;
class KLCountryListItemInfo;

namespace ns {
class Box;
class Button;
class Notification;
class TextField;
} // namespace ns

// Posted (no sender, no user information) when Done stored a choice.
inline constexpr char kNoti_Schedule_SelectedCountriesChanged[] = "kNoti_Schedule_SelectedCountriesChanged";
// Posted by a row's check box to every chooser (no sender), with the keys below.
inline constexpr char kNoti_Schedule_SelectedCountriesViewChange[] = "kNoti_Schedule_SelectedCountriesViewChange";
inline constexpr char kSelectedCountriesViewChangeCodeKey[] = "code";
inline constexpr char kSelectedCountriesViewChangeNameKey[] = "name";
inline constexpr char kSelectedCountriesViewChangeSelectedKey[] = "selected";

inline constexpr char kLN_CountryName_HongKong[] = "LN_Audiooption_CountryName_HongKong_49437";
inline constexpr char kLN_CountryName_Macau[] = "LN_Audiooption_CountryName_Macau_49437";
inline constexpr char kLN_CountryName_TaiWan[] = "LN_Audiooption_CountryName_TaiWan_49437";

class KLEditCountriesWindowController : public KLWindowMgr,
                                        public ns::TableViewDataSource,
                                        public ns::TableViewDelegate,
                                        public ns::SearchFieldDelegate,
                                        public KLEditCountryScrollViewDelegate,
                                        public KLEditCountryRowMarksOwner {
public:
    static constexpr size_t kMaxSearchLength = 256;
    static constexpr double kAllCountriesRowHeight = 20;
    static constexpr double kSelectedCountriesRowHeight = 17.5;

    KLEditCountriesWindowController();
    ~KLEditCountriesWindowController() override;

    // --- Lifecycle ----------------------------------------------------------------------
    // Right after make: observes the rows' check boxes.
    void init();
    // Drops the tables' and fields' links back here, clears countryContent
    // and empties the lists. The owner calls it when it goes.
    void cleanup();

    // --- What the owner uses ------------------------------------------------------------
    // A fresh value from the user profile, shown unfiltered.
    void initializeItems();
    // Takes hash, both toll-free flags and the chosen codes of `content`,
    // keeping the countries offered; needs a countryContent already loaded.
    void updateCountriesContent(const KLAvailableDialinCountryContent* content);
    // The value being edited; after Done, the user's choice. May be null.
    KLAvailableDialinCountryContent* countryContent() const { return countryContent_.get(); }
    // The name shown for a country code.
    std::string replaceCountryName(const std::string& code) const;

    // --- Window -------------------------------------------------------------------------
    void manualLoadWindow() override;
    void windowDidLoad() override;
    void awakeFromNib();
    // Done and Cancel at the right of their box.
    void rearrangeOptions();

    // --- Actions ------------------------------------------------------------------------
    void clickDoneButton(ns::Object* sender);
    void clickCancelButton(ns::Object* sender);
    void selectedCountriesViewChanged(const ns::Notification& notification);
    void allCountriesViewBoundsDidChange(const ns::Notification& notification);
    // The row under the pointer becomes the entered row when wholly in view.
    void updateSelectedView(ns::Object* scrollView);

    // --- Search field -------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;

    // --- Tables -------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView* tableView) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* tableView, ns::TableColumn* column, long row) override;
    double heightOfRow(ns::TableView* tableView, long row) override;
    bool shouldSelectRow(ns::TableView*, long) override { return false; }
    void tableViewHoverRow(ns::TableView* tableView, const ns::Value& row) override;
    void tableViewUnhoverRow(ns::TableView* tableView, const ns::Value& row) override;

    // --- Selection and keyboard ---------------------------------------------------------------
    // Toggles the entered row's country; false when no row is entered.
    bool changeCheckStatusOnSelectedCell();
    bool selectNextCellOfSearchResult();
    bool selectPreviewCellOfSearchResult();
    void refreshUIItems();

    // --- For tests ----------------------------------------------------------------------
    const std::vector<ns::Ref<KLCountryListItemInfo>>& allCountries() const { return allCountries_; }
    const std::vector<ns::Ref<KLCountryListItemInfo>>& searchCountries() const { return searchCountries_; }
    const std::vector<std::string>& curSelectedCountries() const { return curSelectedCountries_; }
    ns::SearchField* searchField() const { return searchField_.get(); }
    KLEditCountryTableView* allCountriesView() const { return allCountriesView_.get(); }
    KLEditCountryScrollView* allCountriesScrollView() const { return allCountriesScrollView_.get(); }
    ns::TableView* selectedCountriesView() const { return selectedCountriesView_.get(); }
    ns::Button* includeTollfreeNumberBtn() const { return includeTollfreeNumberBtn_.get(); }
    ns::TextField* errorForNoSelectedField() const { return errorForNoSelectedField_.get(); }
    KLButton* doneBtn() const { return doneBtn_.get(); }
    KLButton* cancelBtn() const { return cancelBtn_.get(); }

    // The entered and selected rows of this chooser's lists.
    KLEditCountryRowMarks& rowMarks() override { return rowMarks_; }
    KLEditCountryListBaseView* currentEnteredView() const { return rowMarks_.entered.lock().get(); }

private:
    void initCountriesWithProfile();
    void resetAllCountriesArraySelectedFlag();
    void initCurSelectedCountriesArray();
    void updateCurSelectedCountriesArrayWithCode(const std::string& code, bool selected);
    void checkDoneButtonStatus();
    void showErrorForNoSelected(bool show);
    void applyUISettings();
    void calculateSearchResultForString(const std::string& text);
    bool hasItemEntered() const;
    void scrollToBeginning();
    void reloadAllCountries();
    // Takes the window off its host and closes it (Done, Cancel).
    void dismissWindow();
    // Makes row `row` of the all-countries list the entered one; false when
    // its view is not made.
    bool enterRow(long row);

    ns::Ref<ns::TextField> headTitleField_;
    ns::Ref<ns::TextField> headDesField_;
    ns::Ref<ns::SearchField> searchField_;
    ns::Ref<KLEditCountryTableView> allCountriesView_;
    ns::Ref<KLEditCountryScrollView> allCountriesScrollView_;
    ns::Ref<ns::TextField> displaySelectedLabel_;
    ns::Ref<ns::TableView> selectedCountriesView_;
    ns::Ref<ns::Button> includeTollfreeNumberBtn_;
    ns::Ref<ns::TextField> errorForNoSelectedField_;
    ns::Ref<KLButton> cancelBtn_;
    ns::Ref<KLButton> doneBtn_;
    ns::Ref<ns::Box> mainBox_;
    ns::Ref<ns::Box> selectedAreaBox_;
    ns::Ref<ns::Box> bottomBox_;

    std::vector<ns::Ref<KLCountryListItemInfo>> allCountries_;
    std::vector<ns::Ref<KLCountryListItemInfo>> searchCountries_;
    std::vector<std::string> curSelectedCountries_;
    ns::Ref<KLAvailableDialinCountryContent> countryContent_;
    KLEditCountryRowMarks rowMarks_;
};
