#pragma once
// KLScheduleInterpreterItemView: one interpreter row of the schedule form's
// interpretation list, 528 x 44 points: the e-mail field, the first and the
// second language (drop-down fields holding the nine languages in number
// order, so an entry's index is its language number), the exchange sign
// between them and the close button. A row with an error shows the message
// under its controls in red, grows by the message's height plus 8 points
// and draws the field concerned with red borders.
//
// The row keeps a copy of its item and refreshes it from the controls
// whenever the item is read. Owned by its list (KLScheduleInterpretationView),
// which is its delegate (held weakly). Main thread only.

#include "KCommonUI/KLDropDownTextField.h"

#include "ns/TextField.h"
#include "ns/View.h"

#include <cstdint>
#include <string>

class KLScheduleInterpreterItem;
class KLScheduleInterpreterItemView;
class KLTextField;

namespace ns {
class Button;
class Image;
class ImageView;
} // namespace ns

// What a row asks of its list.
class KLScheduleInterpreterDelegate {
public:
    virtual ~KLScheduleInterpreterDelegate() = default;
    virtual void removeItemView(KLScheduleInterpreterItemView* item) = 0;
    // The row's e-mail changed from oldEmail; item is null when only the
    // list's layout needs refreshing.
    virtual void emailDidChangeWithOldEmail(const std::string& oldEmail, KLScheduleInterpreterItemView* item) = 0;
    virtual void targetLanguageDidChangeWithItem(ns::View* item) = 0;
};

// The row's error messages.
inline constexpr char kLNInterpretationErrorEmailInvalid[] = "LN_Interpretation_Schedule_Error_Email_Invalid_73504";
inline constexpr char kLNInterpretationErrorEmailRepeated[] = "LN_Interpretation_Schedule_Error_Email_Repeated_73504";
inline constexpr char kLNInterpretationErrorEmailEmpty[] = "LN_Interpretation_Schedule_Error_Email_Empty_73504";
inline constexpr char kLNInterpretationErrorLanguageEmpty[] = "LN_Interpretation_Schedule_Error_Language_Empty_73504";

class KLScheduleInterpreterItemView : public ns::View,
                                      public ns::TextFieldDelegate,
                                      public KLDropDownTextFieldDelegate {
public:
    static constexpr double kWidth = 528;
    static constexpr double kHeight = 44;
    static constexpr uint32_t kErrorColor = 0xE02828;
    // Errors (alertType).
    enum AlertType : int64_t {
        kAlertNone = 0,
        kAlertEmailInvalid = 1,
        kAlertEmailRepeated = 2,
        kAlertEmailEmpty = 3,
        kAlertLanguageEmpty = 4,
    };
    // Tags of the three inputs.
    enum FieldTag : int64_t { kEmailTag = 0, kFirstLanguageTag = 1, kSecondLanguageTag = 2 };

    // A row with its controls and no item yet (init).
    static ns::Ref<KLScheduleInterpreterItemView> create();
    KLScheduleInterpreterItemView();
    // A row showing a copy of the item (initWithItem:); null: as above.
    static ns::Ref<KLScheduleInterpreterItemView> initWithItem(const KLScheduleInterpreterItem* item);
    ~KLScheduleInterpreterItemView() override;

    // Keeps a copy of the item and shows it.
    void setContentItem(const KLScheduleInterpreterItem* item);
    // The item, refreshed from the controls first.
    KLScheduleInterpreterItem* contentItem();
    // Copies the controls into the item (made when there is none).
    void updateContentItem();
    // Selects that language's entry (nothing for a number without one); for
    // the second field the delegate then hears targetLanguageDidChangeWithItem.
    void selectItemWithLanguageType(int32_t type, KLDropDownTextField* field);

    int64_t alertType() const { return alertType_; }
    // Shows the error (0 to 4; anything else shows none).
    void setAlertType(int64_t type);
    bool isLegal() const { return alertType_ == kAlertNone; }

    KLScheduleInterpreterDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLScheduleInterpreterDelegate* delegate) { delegate_.set(delegate); }

    // The close button's action.
    void closeAction(ns::Object* sender);
    // Lets go of the delegates, the controls and the item.
    void cleanUp();

    // --- Controls ---
    KLTextField* email() const { return email_.get(); }
    KLDropDownTextField* firstLanguageField() const { return firstLanguageField_.get(); }
    KLDropDownTextField* secondLanguageField() const { return secondLanguageField_.get(); }
    ns::ImageView* exchangeImageView() const { return exchangeImageView_.get(); }
    ns::Button* closeButton() const { return closeButton_.get(); }
    ns::TextField* warningField() const { return warningField_.get(); }

    // The two drawn signs, 16 x 16 points in the framework's grey.
    static ns::Ref<ns::Image> crossImage();
    static ns::Ref<ns::Image> exchangeImage();

    // --- Delegates ---
    void controlTextDidBeginEditing(const ns::Notification& notification) override;
    void controlTextDidEndEditing(const ns::Notification& notification) override;
    void dropDownTextFieldDidSelectItem(KLDropDownTextField* field, KLDropDownItem* item) override;

    std::string className() const override { return "KLScheduleInterpreterItemView"; }

private:
    void setUp();
    void addLanguageItem(int32_t type, KLDropDownTextField* field);
    // Whether a language the row needs is unset (the error that language errors keep).
    bool languageMissing() const;
    void updateLanguageAccessibility();
    void applyBorders();

    ns::Ref<KLTextField> email_;
    ns::Ref<KLDropDownTextField> firstLanguageField_, secondLanguageField_;
    ns::Ref<ns::ImageView> exchangeImageView_;
    ns::Ref<ns::Button> closeButton_;
    ns::Ref<ns::TextField> warningField_;
    ns::Ref<KLScheduleInterpreterItem> contentItem_;
    int64_t alertType_ = kAlertNone;
    ns::WeakDelegate<KLScheduleInterpreterDelegate> delegate_;
};
