#pragma once
// KLChatsProfileDetailCellView: the peer's contact details in the profile
// section of a one-to-one chat's information panel, as a one-column table
// of label and value pairs (personal note, phone, e-mail and, with the
// cloud phone, company, direct and internal numbers) in a read-only text
// view, so that the values can be selected, copied and followed as links.
//
// updateUI shows the cached profile at once and a fresh one when the
// contacts module answers for this cell's JID (a reused cell ignores
// another peer's answer). Each rendering measures the details at the text
// width, stores the height in the row model and tells the panel 0.3 s
// after the last rendering. Links are made only for the schemes in
// kLinkSchemes; copying and the text view's other menu commands follow
// the copy policy. Owned by its row view or the outline's reuse pool; main
// thread only.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

#include "KCommonUI/KLTextView.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KLBuddyAdapter;
class KLChatsSessionInfoProfileInfo;
class KLSIPCallHelper;
class KLUserProfileInfo;
namespace ns {
class AttributedString;
class TextTable;
} // namespace ns

class KLChatsProfileDetailCellView : public KLChatsGroupInfoBaseCellView, public KLTextViewDelegate {
public:
    // Labels of the pairs (localised keys).
    static constexpr const char* kPersonalNoteKey = "LN_Personal_Note_NewIM";
    static constexpr const char* kPhoneKey = "LN_Phone_NewIM";
    static constexpr const char* kEmailKey = "LN_Email_NewIM";
    static constexpr const char* kCompanyNumberKey = "LN_Phone_UserInfo_CompanyNum_27710";
    static constexpr const char* kDirectNumberKey = "LN_Phone_UserInfo_DirectNum_27710";
    static constexpr const char* kInternalNumberKey = "LN_Internal_NewIM";
    // The text view's geometry and the width the details are measured at.
    static constexpr double kTextWidth = 260;
    static constexpr double kTextInitialHeight = 250;
    static constexpr double kTextSideInset = 10;
    static constexpr double kTextVerticalInset = 1;
    // The panel re-measures the row this long after the last rendering.
    static constexpr double kHeightNoticeDelay = 0.3;
    static constexpr const char* kHeightNoticeName = "notifyItemViewHeightChanged";
    static constexpr uint32_t kTextColorHex = 0x232333;
    // The only schemes a detail's text may link to: the peer writes the
    // note, the phone and the address, so anything else stays plain text.
    static constexpr std::array<std::string_view, 4> kLinkSchemes = {"http", "https", "mailto", "tel"};
    // The text view's identifier.
    static constexpr const char* kTextViewIdentifier = "profileDetailTextView";

    using Pair = std::pair<std::string, std::string>;  // label key, value

    explicit KLChatsProfileDetailCellView(ns::Rect frame = {});
    ~KLChatsProfileDetailCellView() override;

    // --- The row -----------------------------------------------------------------------
    // The represented row's JID; empty when the row is no profile row.
    std::string jid() const;
    KLChatsSessionInfoProfileInfo* profileInfo() const;
    // Builds the text view on first use and shows the details.
    void updateUI() override;
    // Renders the details from a profile (may be null) and the cached buddy;
    // nothing without a buddy for the JID.
    void showUserInfoWithUserProfileInfo(const KLUserProfileInfo* profile);
    // My own buddy and the peer's both have a company number, the same.
    bool isAtSameCompany() const;
    // Tells the session's panel that the profile row's height changed.
    void notifyItemViewHeightChanged();
    KLTextView* textView() const { return textView_.get(); }

    // --- Building the details (no view involved) --------------------------------------------
    // The pairs, in order, each only with a non-empty value. myself may be
    // null; sipCallHelper null means the cloud phone is off.
    static std::vector<Pair> detailPairs(const KLUserProfileInfo* profile, const KLBuddyAdapter& buddy,
                                         const KLBuddyAdapter* myself, const KLSIPCallHelper* sipCallHelper);
    static bool isAtSameCompany(const KLBuddyAdapter* myself, const KLBuddyAdapter& peer);
    // The one-column table of the pairs (labels localised) that hides empty cells.
    static ns::Ref<ns::AttributedString> detailsString(const std::vector<Pair>& pairs);
    // One table cell: text and a line feed, links of the allowed schemes,
    // label or value style, at that table row.
    static ns::Ref<ns::AttributedString> tableCellAttributedStringWithString(const std::string& text,
                                                                             const ns::Ref<ns::TextTable>& table,
                                                                             bool isTitleStyle, size_t row);
    // Whether a link value may be opened: its scheme is one of kLinkSchemes.
    static bool isAllowedLink(std::string_view url);

    // --- Text view delegate ------------------------------------------------------------------
    // Every menu command is refused while copying is disabled by policy.
    bool checkMenuItem(ns::MenuItem* item) override;
    // Nothing is offered for sharing while copying is disabled by policy.
    std::vector<ns::Value> textViewWillShowSharingServicePicker(ns::TextView*,
                                                                const std::vector<ns::Value>& items) override;
    // A link of another scheme is not opened.
    bool textViewClickedOnLink(ns::TextView*, const ns::Value& link, size_t charIndex) override;

private:
    void createTextView();

    ns::Ref<KLTextView> textView_;
};
