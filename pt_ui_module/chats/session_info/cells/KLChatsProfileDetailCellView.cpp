/*
 * Renders a peer's contact details as a styled text table and keeps the panel's row height in step
 * with it. updateUI asks the contacts module for the profile and renders what is cached, then
 * renders again if a fresh answer arrives for the JID still shown. Each rendering runs from
 * detailPairs, which chooses the values, through detailsString, which lays them out, to the text
 * view, and ends by storing the measured height and scheduling a notice to the panel. Links pass
 * the scheme check twice, once when the text is built and again when one is clicked.
 */
#include "chats/session_info/cells/KLChatsProfileDetailCellView.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/PlatformExtensions.h"
#include "phone/KLSIPCallHelper.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/DataDetector.h"
#include "ns/Font.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TextTable.h"

#include <algorithm>

namespace {

// The URL a detected link opens: a bare host or address gets its scheme.
std::string openedURL(const std::string& matched)
{
    // The detector's URL is taken only if the match spans the whole string, counted in UTF-16
    // units because the ranges use them. If just a part matches, the string is returned unchanged
    // and has to pass the scheme check as it is.
    const ns::TextCheckingResult match = ns::DataDetector().firstMatchInString(matched);
    if (match.range.location == 0 && match.range.length == ns::str::utf16Length(matched) && !match.url.empty())
        return match.url;
    return matched;
}

// The detected links of the text, each turned into the URL it opens, and
// dropped when that URL's scheme is not allowed.
ns::Ref<ns::AttributedString> linkedText(const std::string& text)
{
    ns::Ref<ns::AttributedString> result = ext::hyperlinkMatchString(text);
    // The links are gathered first and altered afterwards, because changing attributes during the
    // enumeration would disturb the runs being walked.
    std::vector<std::pair<ns::Range, std::string>> links;
    result->enumerateAttribute(ns::LinkAttributeName, ns::Range{0, result->length()},
                               [&](const ns::Value& value, ns::Range range, bool&) {
                                   if (!value.isNil())
                                       links.emplace_back(range, value.toString());
                               });
    for (const auto& [range, matched] : links) {
        // Removed before the check, so that a link which fails it is left as plain text.
        result->removeAttribute(ns::LinkAttributeName, range);
        const std::string url = openedURL(matched);
        if (KLChatsProfileDetailCellView::isAllowedLink(url))
            result->addAttribute(ns::LinkAttributeName, ns::Value(url), range);
    }
    return result;
}

KLSIPCallHelper* loaderSipCallHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

} // namespace

KLChatsProfileDetailCellView::KLChatsProfileDetailCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame) {}

KLChatsProfileDetailCellView::~KLChatsProfileDetailCellView()
{
    // The delayed height notice holds a plain pointer to this cell, so it must not fire after the
    // cell is gone.
    ns::cancelPerforms(this);
    // Another owner may keep the text view longer than the cell, and its delegate would then point
    // at a destroyed object.
    if (textView_)
        textView_->setDelegate(nullptr);
}

// --- The row ---------------------------------------------------------------------------------

KLChatsSessionInfoProfileInfo* KLChatsProfileDetailCellView::profileInfo() const
{
    return dynamic_cast<KLChatsSessionInfoProfileInfo*>(info());
}

std::string KLChatsProfileDetailCellView::jid() const
{
    KLChatsSessionInfoProfileInfo* row = profileInfo();
    return row ? row->jid : std::string();
}

void KLChatsProfileDetailCellView::createTextView()
{
    textView_ = ns::make<KLTextView>(ns::Rect{0, 0, kTextWidth, kTextInitialHeight});
    textView_->setIdentifier(kTextViewIdentifier);
    textView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(textView_);
    textView_->setDelegate(this);
    textView_->setEditable(false);
    textView_->setDrawsBackground(false);
    ns::LayoutConstraint::activateConstraints({
        textView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kTextSideInset),
        trailingAnchor().constraintEqualToAnchor(textView_->trailingAnchor(), kTextSideInset),
        textView_->topAnchor().constraintEqualToAnchor(topAnchor(), kTextVerticalInset),
        bottomAnchor().constraintEqualToAnchor(textView_->bottomAnchor(), kTextVerticalInset),
    });
}

void KLChatsProfileDetailCellView::updateUI()
{
    if (!textView_)
        createTextView();
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    auto protect = ns::protect(this);
    // The answer may come after the cell has been released, so the callback holds a weak reference
    // and does nothing if it can't be locked.
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::Ref<KLUserProfileInfo> cached =
        users->getUserProfileInfoByJid(jid(), [weak](const ns::Ref<KLUserProfileInfo>& fresh) {
            auto self = std::static_pointer_cast<KLChatsProfileDetailCellView>(weak.lock());
            if (!self || !fresh)
                return;
            // The cell may show another peer by now.
            const std::string shown = self->jid();
            // An empty JID is ruled out first, or a cell without a profile row would accept a
            // profile whose own JID is empty.
            if (!shown.empty() && shown == fresh->peerJid)
                self->showUserInfoWithUserProfileInfo(fresh.get());
        });
    // The cached profile may be null; the details then come from the buddy alone.
    showUserInfoWithUserProfileInfo(cached.get());
}

void KLChatsProfileDetailCellView::showUserInfoWithUserProfileInfo(const KLUserProfileInfo* profile)
{
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid()) : nullptr;
    if (!buddy || !textView_)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<KLBuddyAdapter> myself = KLBuddyAdapter::myself();
    const ns::Ref<ns::AttributedString> details =
        detailsString(detailPairs(profile, *buddy, myself.get(), loaderSipCallHelper()));
    textView_->textStorage().setAttributedString(*details);
    if (KLChatsSessionInfoProfileInfo* row = profileInfo()) {
        row->textHeight = static_cast<uint64_t>(KLUtil::heightForWidth(kTextWidth, details.get()));
        // Dropping the pending notice before scheduling a new one merges renderings that follow
        // each other closely: two at 0 and 0.1 seconds lead to a single notice at about 0.4
        // seconds.
        ns::cancelPerforms(this, kHeightNoticeName);
        ns::perform(this, kHeightNoticeName, kHeightNoticeDelay, [this] { notifyItemViewHeightChanged(); });
    }
    textView_->setNeedsDisplay(true);
}

bool KLChatsProfileDetailCellView::isAtSameCompany() const
{
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> peer = users ? users->getBuddyByJId(jid()) : nullptr;
    return peer && isAtSameCompany(KLBuddyAdapter::myself().get(), *peer);
}

void KLChatsProfileDetailCellView::notifyItemViewHeightChanged()
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    const std::string sessionID = jid();
    // The peer's JID serves as the session ID here. The session or its panel may not exist when
    // the delayed notice fires, and then nothing is told.
    KLChatsSessionViewCtrl* session = chats && !sessionID.empty() ? chats->getSessionCtrlByID(sessionID) : nullptr;
    if (KLChatsSessionInfoViewCtrl* panel = session ? session->sessionInfoViwCtrl() : nullptr)
        panel->itemViewHeightChanged(kSessionInfoRowProfile);
}

// --- Building the details -----------------------------------------------------------------------

bool KLChatsProfileDetailCellView::isAtSameCompany(const KLBuddyAdapter* myself, const KLBuddyAdapter& peer)
{
    // Without the tests for empty numbers, two people who both lack a company number would count
    // as colleagues.
    return myself && !myself->companyNumber.empty() && !peer.companyNumber.empty() &&
           myself->companyNumber == peer.companyNumber;
}

std::vector<KLChatsProfileDetailCellView::Pair> KLChatsProfileDetailCellView::detailPairs(
    const KLUserProfileInfo* profile, const KLBuddyAdapter& buddy, const KLBuddyAdapter* myself,
    const KLSIPCallHelper* sipCallHelper)
{
    // Phone and e-mail fall back separately, so a profile with only a phone number still shows the
    // buddy's e-mail address.
    std::string phone = profile && !profile->phone.empty() ? profile->phone : buddy.m_phoneNumber;
    const std::string email = profile && !profile->email.empty() ? profile->email : buddy.m_email;
    // Country code 1 and phone 5550100 give "+1 5550100", while a number that already starts with
    // a plus is kept. The code is also put before a number that came from the buddy. Testing for
    // an empty phone first keeps front() valid.
    if (profile && !profile->countryCode.empty() && !phone.empty() && phone.front() != '+')
        phone = "+" + profile->countryCode + " " + phone;

    std::vector<Pair> pairs;
    // Dropping empty values here means that a label never appears without its value, and the
    // callers need no test of their own.
    auto add = [&pairs](const char* label, std::string value) {
        if (!value.empty())
            pairs.emplace_back(label, std::move(value));
    };
    add(kPersonalNoteKey, buddy.statusString);
    add(kPhoneKey, phone);
    add(kEmailKey, email);
    // The phone system decides what follows: with the feature off no further pair is added,
    // without the cloud PBX only the internal number is, and with it the company and direct
    // numbers need a completed registration.
    if (!sipCallHelper || !sipCallHelper->isSIPFeatureEnabled())
        return pairs;
    if (!sipCallHelper->isCloudPBXEnable()) {
        add(kInternalNumberKey, buddy.sipPhoneNumber);
        return pairs;
    }
    if (!sipCallHelper->isSIPRegistered())
        return pairs;
    // An extension is of use only within the same company, so other peers don't get this pair.
    // Company number 5550100 and extension 204 read "5550100  #204".
    if (!buddy.companyNumber.empty() && !buddy.extension.empty() && isAtSameCompany(myself, buddy))
        add(kCompanyNumberKey, buddy.companyNumber + "  #" + buddy.extension);
    // In the order the buddy lists them, one a line.
    std::string direct;
    for (const std::string& number : buddy.directNumbers) {
        if (number.empty())
            continue;
        // The line feed goes before each number but the first, so skipped empty entries leave no
        // blank line: "101", "" and "102" become two lines.
        if (!direct.empty())
            direct += '\n';
        direct += number;
    }
    add(kDirectNumberKey, direct);
    return pairs;
}

ns::Ref<ns::AttributedString> KLChatsProfileDetailCellView::detailsString(const std::vector<Pair>& pairs)
{
    // One table object is shared by all the cells; blocks that refer to different tables would not
    // be laid out as rows of the same one.
    auto table = ns::make<ns::TextTable>();
    table->setNumberOfColumns(1);
    table->setHidesEmptyCells(true);
    auto result = ns::make<ns::AttributedString>();
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Each pair takes two rows, label above value: pair 0 fills rows 0 and 1, pair 1 fills
        // rows 2 and 3. No row number may repeat within the table.
        result->append(*tableCellAttributedStringWithString(KXBundleHelper::localizedString(pairs[i].first), table,
                                                            true, 2 * i));
        result->append(*tableCellAttributedStringWithString(pairs[i].second, table, false, 2 * i + 1));
    }
    return result;
}

ns::Ref<ns::AttributedString> KLChatsProfileDetailCellView::tableCellAttributedStringWithString(
    const std::string& text, const ns::Ref<ns::TextTable>& table, bool isTitleStyle, size_t row)
{
    using ns::TextBlockLayer;
    using ns::TextBlockValueType;
    auto block = ns::TextTableBlock::create(table, row, 0, 1, 1);
    block->setVerticalAlignment(ns::TextBlockVerticalAlignment::Top);
    block->setBackgroundColor(ns::Color::white());
    block->setBorderColor(ns::Color::white());
    block->setWidth(1, TextBlockValueType::Absolute, TextBlockLayer::Border);
    if (isTitleStyle)
        block->setWidth(0, TextBlockValueType::Absolute, TextBlockLayer::Padding);
    else
        block->setWidth(0, TextBlockValueType::Absolute, TextBlockLayer::Padding, ns::RectEdge::MinX);
    // Below, in the flipped text view.
    block->setWidth(isTitleStyle ? 8 : 16, TextBlockValueType::Absolute, TextBlockLayer::Margin, ns::RectEdge::MaxY);

    auto style = ns::ParagraphStyle::defaultStyle();
    style->textBlocks = {block};
    // The line feed ends the cell's paragraph, which is what separates it from the next cell once
    // the pieces are appended to each other.
    ns::Ref<ns::AttributedString> cell = linkedText(text + "\n");
    const ns::Range all{0, cell->length()};
    // The style that carries the table block has to cover the whole text with its line feeds. A
    // value of several lines, such as the direct numbers, is several paragraphs, and the shared
    // block keeps them in one cell.
    cell->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(style), all);
    cell->addAttribute(ns::FontAttributeName,
                       ns::Value(isTitleStyle ? ns::Font::boldSystemFont(10) : ns::Font::systemFont(13)), all);
    cell->addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromHex(kTextColorHex)), all);
    return cell;
}

bool KLChatsProfileDetailCellView::isAllowedLink(std::string_view url)
{
    const size_t colon = url.find(':');
    // Text with no scheme, or with nothing before the colon, is refused, so a bare host passes
    // only after openedURL has given it a scheme.
    if (colon == std::string_view::npos || colon == 0)
        return false;
    const std::string scheme = ns::str::lowercase(url.substr(0, colon));
    return std::find(kLinkSchemes.begin(), kLinkSchemes.end(), scheme) != kLinkSchemes.end();
}

// --- Text view delegate ------------------------------------------------------------------------------

bool KLChatsProfileDetailCellView::checkMenuItem(ns::MenuItem*)
{
    // The policy is asked at each check and not stored, so a change takes effect without building
    // the view again.
    return !KLNewCommonAPI::isCopyDisable();
}

std::vector<ns::Value> KLChatsProfileDetailCellView::textViewWillShowSharingServicePicker(
    ns::TextView*, const std::vector<ns::Value>& items)
{
    return KLNewCommonAPI::isCopyDisable() ? std::vector<ns::Value>{} : items;
}

// The second scheme check also covers a link attribute that did not come from linkedText. False
// lets the default opening go ahead, which happens only for a string with an allowed scheme; a
// value of another type counts as handled and opens nothing.
bool KLChatsProfileDetailCellView::textViewClickedOnLink(ns::TextView*, const ns::Value& link, size_t)
{
    // True keeps the workspace from opening it.
    return !link.isString() || !isAllowedLink(link.toString());
}
