// The personal meeting ID page's audio box: the audio types the account
// offers, the dial-in countries of telephone audio, the choice among the
// account's teleconference accounts and the text of 3rd-party audio.
#include "schedule/KLEditPMIMgr.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLScheduleBase.h"

#include "KCommonUI/KLIMImageButton.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleScrollView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/PreferredKeyViews.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// The width the choices must fit in to share one row, the same 496 points as the page's content
// width.
constexpr double kAudioRowWidth = 496;
// Half of the row's width, the leftmost place where the right-hand column of the two-row layout
// may start.
constexpr double kAudioRightColumn = 248;
// Origin of the upper of two rows. Coordinates grow upwards here, so the first two choices sit at
// 24 and the rest at 0.
constexpr double kAudioSecondRowY = 24;

std::string klAudioText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

KXUserProfileAdapter* klAudioProfile()
{
    // Can be null, so callers test it and choose what an absent account means to them.
    return KXPTAppInterfaceAdapter::sharedUserProfileInstance();
}

} // namespace

// --- Building --------------------------------------------------------------------------------------

void KLEditPMIMgr::buildAudioBox()
{
    // The handlers hold the page weakly. The page owns its controls, so a strong capture would
    // form a cycle, and a control that outlives the page finds nothing to call.
    ns::Weak<ns::Object> weak = weak_from_this();
    // Turns a member function without arguments into a control's action. The locked reference also
    // keeps the page alive until that function returns.
    const auto act = [weak](void (KLEditPMIMgr::*action)()) {
        return [weak, action](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock()))
                (self.get()->*action)();
        };
    };
    // Only a starting height: adjustAudioOptionsBox replaces it with the height of the button box
    // plus the room for the controls under it.
    audioBox_ = ns::make<ns::View>(ns::Rect(kBoxX, 333, kBoxWidth, 90));
    audioBox_->setIdentifier("audioBox");
    audioButtonBox_ = ns::make<ns::View>(ns::Rect(0, 48, kContentWidth, 44));
    audioButtonBox_->setIdentifier("audioButtonBox");
    audioTitle_ = KLScheduleBase::newNSTextFieldWithFrame(ns::Rect(0, 28, 154, 17), ns::AutoresizingMask::MinYMargin,
                                                          ns::Font::boldSystemFont(13), klPriTextColor());
    audioTitle_->setIdentifier("audioTitle");
    audioTitle_->setStringValue(klAudioText("Audio"));
    audioButtonBox_->addSubview(audioTitle_);

    // One row per choice. It holds the address of the member, so the loop below can store each new
    // button in its own field.
    struct Choice {
        ns::Ref<KLScheduleRadioButton>* button;
        ns::Rect frame;
        AudioType tag;
        const char* title;
        const char* identifier;
    };
    // The tags carry the meaning of a choice: selectAudioButton compares them and currentAudioType
    // returns them. The x positions are provisional, since adjustAudioOptionBoxFrameSize places
    // the shown buttons again.
    const Choice choices[] = {
        {&telephonyButton_, ns::Rect(0, 0, 120, 17), kAudioTelephone, "Telephone Only", "audioTelephone"},
        {&voipButton_, ns::Rect(149, 0, 102, 17), kAudioVoIP, "VoIP Only", "audioVoIP"},
        {&bothButton_, ns::Rect(244, 0, 77, 16), kAudioBoth, "Both", "audioBoth"},
        {&thirdPartyButton_, ns::Rect(311, 0, 130, 16), kAudio3rdParty, "3rd Party Audio", "audio3rdParty"},
    };
    for (const Choice& choice : choices) {
        auto button = KLScheduleBase::newAudioButton(choice.frame, [weak](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock()))
                self->clickAudioButton(dynamic_cast<ns::Button*>(sender));
        }, choice.tag);
        button->setIdentifier(choice.identifier);
        button->setTitle(klAudioText(choice.title));
        button->sizeToFit();
        audioButtonBox_->addSubview(button);
        *choice.button = std::move(button);
    }
    audioBox_->addSubview(audioButtonBox_);

    thirdPartyScrollView_ = ns::make<ns::ScrollView>(ns::Rect(0, 16, 460, 68));
    thirdPartyScrollView_->setIdentifier("thirdPartyAudioScroll");
    thirdPartyScrollView_->setHasVerticalScroller(true);
    thirdPartyScrollView_->setAutohidesScrollers(true);
    thirdPartyScrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    // Width stays fixed and height follows the text, so long text scrolls vertically inside the
    // 460 by 68 scroll view.
    thirdPartyTextView_ = ns::make<ns::TextView>(ns::Rect(0, 0, 458, 66));
    thirdPartyTextView_->setIdentifier("thirdPartyAudioText");
    thirdPartyTextView_->setMinSize(ns::Size(458, 66));
    thirdPartyTextView_->setMaxSize(ns::Size(kContentWidth, 10000000));
    thirdPartyTextView_->setVerticallyResizable(true);
    thirdPartyTextView_->setHorizontallyResizable(false);
    thirdPartyTextView_->setContinuousSpellCheckingEnabled(true);
    thirdPartyTextView_->setAllowsUndo(true);
    thirdPartyTextView_->setUsesRuler(true);
    thirdPartyTextView_->setAutomaticQuoteSubstitutionEnabled(true);
    thirdPartyTextView_->setAutomaticDashSubstitutionEnabled(true);
    thirdPartyTextView_->setAutomaticSpellingCorrectionEnabled(true);
    thirdPartyTextView_->setBackgroundColor(klBackgroundColor());
    thirdPartyTextView_->setFont(ns::Font::systemFont(13));
    thirdPartyTextView_->setTextContainerInset(ns::Size(1, 4));
    // As delegate the page receives the text view's edits and its Tab key through the
    // TextViewDelegate methods declared in the header.
    thirdPartyTextView_->setDelegate(this);
    thirdPartyTextView_->setAccessibilityLabel(klAudioText("Enter your own audio conference information"));
    thirdPartyScrollView_->setDocumentView(thirdPartyTextView_);
    thirdPartyScrollView_->setHidden(true);
    audioBox_->addSubview(thirdPartyScrollView_);

    tspButton_ = KLScheduleBase::newMeetingDateButtonWithFrame(ns::Rect(13, 21, 158, 26),
                                                               act(&KLEditPMIMgr::clickAudioTSPButton));
    tspButton_->setIdentifier("tspAccountButton");
    tspButton_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    tspButton_->setHidden(true);
    // The arrow lies over the right end of the account button (144 to 166 within 13 to 171) and
    // has the same action, so a click on either opens the menu.
    tspArrowButton_ = KLScheduleBase::newImageButtonWithFrame(ns::Rect(144, 23, 22, 22),
                                                              act(&KLEditPMIMgr::clickAudioTSPButton));
    tspArrowButton_->setIdentifier("tspAccountArrow");
    tspArrowButton_->setHidden(true);
    audioBox_->addSubview(tspButton_);
    audioBox_->addSubview(tspArrowButton_);

    countriesTextField_ = KLScheduleBase::newNSTextFieldWithFrame(
        ns::Rect(0, 21, 245, 17), ns::AutoresizingMask::NotSizable, ns::Font::systemFont(13), klContentDesTextColor());
    countriesTextField_->setIdentifier("dialinCountriesText");
    countriesTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    editCountriesButton_ = ns::make<KLButton>(ns::Rect(274, 21, 28, 17));
    editCountriesButton_->setIdentifier("editDialinCountries");
    editCountriesButton_->setBordered(false);
    editCountriesButton_->setFont(ns::Font::systemFont(13));
    editCountriesButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    editCountriesButton_->setTitleColor(KLHexColor(0x0E71EB, 0x2D8CFF));
    editCountriesButton_->setAlignment(ns::TextAlignment::Left);
    editCountriesButton_->setTitle(klAudioText("Edit"));
    // The localized title decides the width, which layoutAudioEditRow later subtracts from the
    // room left for the countries' summary.
    editCountriesButton_->sizeToFit();
    editCountriesButton_->setActionHandler(act(&KLEditPMIMgr::clickEditCountriesButton));
    audioBox_->addSubview(countriesTextField_);
    audioBox_->addSubview(editCountriesButton_);

    audioLine_ = KLScheduleBase::newSeparatorLineWithFrame(ns::Rect(0, 0, kContentWidth, 1),
                                                           ns::AutoresizingMask::WidthSizable);
    audioBox_->addSubview(audioLine_);
}

std::vector<KLScheduleRadioButton*> KLEditPMIMgr::audioButtons() const
{
    // This order is also the order on screen, of the arrow keys and of the spoken positions,
    // because visibleAudioButtons keeps it. Entries are null until buildAudioBox has run.
    return {telephonyButton_.get(), voipButton_.get(), bothButton_.get(), thirdPartyButton_.get()};
}

std::vector<KLScheduleRadioButton*> KLEditPMIMgr::visibleAudioButtons() const
{
    // Filters on each button's own hidden flag, so a caller that lays out or links the row must
    // set the visibility first.
    std::vector<KLScheduleRadioButton*> shown;
    for (KLScheduleRadioButton* button : audioButtons()) {
        if (button && !button->isHidden())
            shown.push_back(button);
    }
    return shown;
}

// --- What the account offers -----------------------------------------------------------------------

void KLEditPMIMgr::updateAudioOptionBoxAvailability()
{
    // The flag makes hiding final: once set, later calls return here and the box is not hidden or
    // re-stacked again.
    if (hasResized4AudioOption_ || !audioBox_)
        return;
    KXUserProfileAdapter* account = klAudioProfile();
    // Without telephone and 3rd-party audio, a site that is not a TSP site would be left with VoIP
    // alone, so there is nothing to choose. A missing account counts the same way.
    const bool noChoice = !account || (account->isPSTNDisable() && !account->has3rdPartyTele());
    // The box goes when there is no choice, or in an NRV build whatever the account offers.
    if (!noChoice && !KLProductBuildMgr::isBuildForNRV())
        return;
    hasResized4AudioOption_ = true;
    audioBox_->setHidden(true);
    adjustMainContentView();
}

void KLEditPMIMgr::initAudioOption()
{
    if (!voipButton_)
        return;
    KXUserProfileAdapter* account = klAudioProfile();
    // A missing account counts as telephone off, which leaves just VoIP on a site that is not a
    // TSP site.
    const bool pstnOff = !account || account->isPSTNDisable();
    const bool thirdParty = account && account->has3rdPartyTele();
    const bool bothOff = account && account->isScheduleAudioBothDisabled();
    const bool hybrid = account && account->getTspIsSupportHybirdAudio();
    voipButton_->setHidden(false);
    // A TSP site follows its own rules: telephone is shown even when PSTN is disabled, 3rd-party
    // audio is hidden, and "both" depends on hybrid support. With hybrid support the row is
    // therefore telephone, VoIP and both.
    thirdPartyButton_->setHidden(!thirdParty || isTspSite_);
    telephonyButton_->setHidden(pstnOff && !isTspSite_);
    bothButton_->setHidden(isTspSite_ ? !hybrid : (pstnOff || bothOff));
    // The title differs by site, so the button is fitted again before its width enters the row
    // layout.
    bothButton_->setTitle(klAudioText(isTspSite_ ? kLNAudioTspBoth : "Both"));
    bothButton_->sizeToFit();
    // The order matters. The countries' visibility comes first, then the row layout sets the
    // height of the button box, and adjustAudioOptionsBox reads both to size the whole box.
    initEditCountriesOption();
    adjustAudioOptionBoxFrameSize();
    adjustAudioOptionsBox();
}

int64_t KLEditPMIMgr::currentAudioType() const
{
    // This order, unlike that of audioButtons, settles which choice wins should more than one be
    // on. A null button is skipped, so the method also works before the box is built.
    for (KLScheduleRadioButton* button :
         {telephonyButton_.get(), bothButton_.get(), voipButton_.get(), thirdPartyButton_.get()}) {
        if (button && button->state() != 0)
            return button->tag();
    }
    // Telephone has tag 0, so a caller cannot tell "telephone chosen" from "nothing chosen" by the
    // result.
    return kAudioTelephone;
}

void KLEditPMIMgr::selectAudioButton(int64_t audioType)
{
    // Setting all the states together keeps the choices exclusive. A tag that no button has clears
    // them all. The dependent controls are left alone, so callers follow with the show methods and
    // adjustAudioOptionsBox.
    for (KLScheduleRadioButton* button : audioButtons())
        button->setState(button->tag() == audioType ? 1 : 0);
}

// --- Choosing --------------------------------------------------------------------------------------

void KLEditPMIMgr::clickAudioButton(ns::Button* sender)
{
    if (!sender || !contentView_)
        return;
    // Holds the page until the method returns, since the focus and layout changes below can run
    // other handlers.
    auto protect = ns::protect(this);
    // Taken before anything is shown or hidden, so the change in height can be offset at the end.
    const double contentBefore = contentView_->frame().size.height;
    const int64_t type = sender->tag();
    selectAudioButton(type);
    // These three calls decide which controls are visible. adjustAudioOptionsBox reads that
    // visibility for the box height and audioOptionsStateChanged reads it for the Tab order, so
    // both must come after.
    showEditCountriesOption(type);
    adjustTo3rdPartyModel(type == kAudio3rdParty);
    showTSPAccountOption(type);
    adjustAudioOptionsBox();
    audioOptionsStateChanged();
    // Whether Save is allowed can depend on the choice, for example on the text of 3rd-party
    // audio.
    checkScheduleButtonStatus();
    if (ns::Window* window = sender->window()) {
        for (KLScheduleRadioButton* button :
             {telephonyButton_.get(), voipButton_.get(), bothButton_.get(), thirdPartyButton_.get()}) {
            // Focus goes to the chosen button. The 3rd-party button is last in the list, so it is
            // reached only when none of the others is on. This takes the focus back from the text
            // view that adjustTo3rdPartyModel gave it to, and setOptionFirstResponderByArrow needs
            // a focused radio button to keep working.
            if (button->state() != 0 || button == thirdPartyButton_.get()) {
                window->makeFirstResponder(button);
                break;
            }
        }
    }
    // The part of the form the user was looking at stays where it was.
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    // Coordinates grow upwards, so height added in this box pushes what lies above it up by the
    // same amount. Going from VoIP (21 points under the buttons) to telephone with countries (46)
    // adds 25, and the scroll origin moves up by 25. A shrinking form gives a negative value and
    // scrolls back.
    const double grown = contentView_->frame().size.height - contentBefore;
    if (!clip || grown == 0)
        return;
    clip->scrollToPoint({clip->bounds().origin.x, clip->bounds().origin.y + grown});
    scrollView_->reflectScrolledClipView(clip);
}

void KLEditPMIMgr::updateBothButtonStateByDisable()
{
    // Moves the choice off "both" when the account disables it. An account that allows "both"
    // leaves the selection untouched.
    KXUserProfileAdapter* account = klAudioProfile();
    if (!account || !account->isScheduleAudioBothDisabled())
        return;
    // Another choice is already on, so there is nothing to move.
    if (voipButton_->state() != 0 || telephonyButton_->state() != 0 || thirdPartyButton_->state() != 0)
        return;
    // The first shown choice in this order takes over: with 3rd-party audio hidden and telephone
    // shown, telephone is chosen. VoIP comes last because initAudioOption always shows it, which
    // guarantees a result.
    for (KLScheduleRadioButton* fallback : {thirdPartyButton_.get(), telephonyButton_.get(), voipButton_.get()}) {
        if (!fallback->isHidden()) {
            fallback->setState(1);
            break;
        }
    }
    bothButton_->setState(0);
}

void KLEditPMIMgr::showEditCountriesOption(int64_t audioType)
{
    // Dial-in countries matter only to choices with telephone audio, so they show for telephone
    // and "both", and never on a TSP site, which uses its teleconference accounts instead.
    const bool hidden = isTspSite_ || audioType == kAudioVoIP || audioType == kAudio3rdParty;
    countriesTextField_->setHidden(hidden);
    editCountriesButton_->setHidden(hidden);
}

void KLEditPMIMgr::showTSPAccountOption(int64_t audioType)
{
    KXUserProfileAdapter* account = klAudioProfile();
    // The account button needs more than one account to choose from and a choice that includes
    // telephone audio.
    const bool shown =
        account && account->moreThanOneTSPAccounts() && audioType != kAudioVoIP && audioType != kAudio3rdParty;
    tspButton_->setHidden(!shown);
    tspArrowButton_->setHidden(!shown);
}

void KLEditPMIMgr::adjustTo3rdPartyModel(bool on)
{
    thirdPartyScrollView_->setHidden(!on);
    if (on) {
        // The text takes the focus as soon as it is shown. Before the page is on a window there is
        // no responder to set. Code that must not move the focus sets the scroll view's hidden
        // flag itself, as loadAudioOptionFromItem does.
        if (ns::Window* window = thirdPartyTextView_->window())
            window->makeFirstResponder(thirdPartyTextView_.get());
    }
    adjustMainContentView();
}

// --- Dial-in countries -----------------------------------------------------------------------------

void KLEditPMIMgr::initEditCountriesOption()
{
    // A TSP site has no country choice, so the controls are hidden without touching the country
    // list.
    if (isTspSite_) {
        countriesTextField_->setHidden(true);
        editCountriesButton_->setHidden(true);
        return;
    }
    // The list is reset first and the summary written from it, so the text matches what the
    // chooser will show.
    if (editCountriesWindowController_) {
        editCountriesWindowController_->initializeItems();
        updateSelectedCountriesDesField();
    }
    showEditCountriesOption(currentAudioType());
}

void KLEditPMIMgr::updateSelectedCountriesDesField()
{
    KLAvailableDialinCountryContent* content =
        editCountriesWindowController_ ? editCountriesWindowController_->countryContent() : nullptr;
    // With nothing selected the former text and layout stay as they are.
    if (!content || content->selectedCountries().empty())
        return;
    const std::vector<std::string>& codes = content->selectedCountries();
    const std::string first = editCountriesWindowController_->replaceCountryName(codes.front());
    // One code gives its name, two give both names, and more give the first name and the number of
    // the others: four codes yield the first name and 3.
    std::string text;
    if (codes.size() == 1)
        text = ns::str::formatv(klAudioText(kLNSelectedOneDialinCountry), first);
    else if (codes.size() == 2)
        text = ns::str::formatv(klAudioText(kLNSelectedTwoDialinCountry), first,
                                editCountriesWindowController_->replaceCountryName(codes[1]));
    else
        text = ns::str::formatv(klAudioText(kLNSelectedMoreThanTwoDialinCountry), first, int(codes.size() - 1));
    countriesTextField_->setStringValue(text);
    // "Edit" alone says little when spoken, so the button's label begins with the summary.
    editCountriesButton_->setAccessibilityLabel(ns::str::formatv("%@, %@", text, klAudioText("Edit")));
    layoutAudioEditRow();
}

void KLEditPMIMgr::layoutAudioEditRow()
{
    // Measures the full text first. A width cut short for an earlier, longer summary would
    // otherwise remain.
    countriesTextField_->sizeToFit();
    ns::Rect text = countriesTextField_->frame();
    const double editWidth = editCountriesButton_->frame().size.width;
    const double parentWidth = audioBox_->frame().size.width;
    // The button follows the text directly, so both must fit the box. In a box 528 wide with a
    // button of 30, text starting at 0 may take 498 points. A cut text gets a tooltip with the
    // full summary, and one that fits has its old tooltip cleared.
    if (ns::maxX(text) + editWidth > parentWidth) {
        // The lower bound of 0 prevents a negative width when the button alone fills the box.
        text.size.width = std::max(0.0, parentWidth - editWidth - text.origin.x);
        countriesTextField_->setFrame(text);
        countriesTextField_->setToolTip(countriesTextField_->stringValue());
    } else {
        countriesTextField_->setToolTip("");
    }
    editCountriesButton_->setFrameOrigin({ns::maxX(countriesTextField_->frame()), editCountriesButton_->frame().origin.y});
}

void KLEditPMIMgr::clickEditCountriesButton()
{
    // The alternative-host search list must not stay open over the chooser.
    closeMenu();
    // The chooser is shown as an alert of the page's window, which works only for a
    // KLInvisiblePlainWindow. For another window type, or with no window, the cast gives null and
    // the click does nothing.
    auto* pageWindow = dynamic_cast<KLInvisiblePlainWindow*>(pageView_ ? pageView_->window() : nullptr);
    ns::Window* chooser = editCountriesWindowController_ ? editCountriesWindowController_->window() : nullptr;
    if (!pageWindow || !chooser)
        return;
    // The chooser is attached to the page's window before it becomes the key window.
    pageWindow->setAlertWindow(ns::protect(chooser));
    chooser->makeKeyWindow();
}

void KLEditPMIMgr::onSelectedCountriesChanged()
{
    updateSelectedCountriesDesField();
}

// --- Teleconference accounts -----------------------------------------------------------------------

void KLEditPMIMgr::updateTSPAccounts()
{
    KXUserProfileAdapter* account = klAudioProfile();
    const std::optional<ns::Array> accounts = account ? account->getTspAccounts() : std::nullopt;
    // With fewer than two accounts there is nothing to choose, and no menu is made.
    if (!accounts || accounts->size() < 2)
        return;
    // The menu is made once and its items are replaced on later calls.
    if (!tspMenu_) {
        tspMenu_ = ns::make<KLCMenu>();
        tspMenu_->setMaxVisibleItemCount(2);
    }
    const std::string provider = account->getTspServiceProvider();
    std::vector<ns::Ref<KLCMenuItem>> items;
    ns::Weak<ns::Object> weak = weak_from_this();
    for (size_t index = 0; index < accounts->size(); ++index) {
        // Titles count from 1, so two accounts read as the provider's name with -1 and -2.
        // fillAudioOptionIntoItem finds the chosen account by this title and uses the item's
        // position as index into the account list, so titles must stay distinct and items in
        // account order.
        auto item = ns::make<KLCMenuItem>(ns::str::formatv("%@-%i", provider, int(index + 1)));
        item->setItemHeight(KLCMenuItem::kDefaultHeight);
        item->setTarget(this);
        item->setHoverColor(klBtnPriNormalBgColor());
        item->setRepresentedObject(ns::Value(int64_t(index)));
        item->setAction([weak](KLCMenuItem* sender) {
            if (auto self = std::static_pointer_cast<KLEditPMIMgr>(weak.lock()))
                self->selectedTSPAccountChanged(sender);
        });
        items.push_back(std::move(item));
    }
    tspMenu_->setItems(items);
    // Each rebuild returns to the first account. The meeting's own account has to be applied
    // afterwards, as loadAudioOptionFromItem does.
    selectedTSPAccountChanged(items.front().get());
}

void KLEditPMIMgr::selectedTSPAccountChanged(KLCMenuItem* item)
{
    if (!item || !tspButton_)
        return;
    // The button's title is the only record of the chosen account. Saving compares it with the
    // menu items, so it must remain exactly an item's title.
    tspButton_->setTitle(item->title());
    tspButton_->setToolTip(item->title());
}

void KLEditPMIMgr::clickAudioTSPButton()
{
    if (tspMenu_ && tspButton_)
        tspMenu_->popupMenuForView(tspButton_.get());
}

// --- Sizing ----------------------------------------------------------------------------------------

void KLEditPMIMgr::adjustAudioOptionBoxFrameSize()
{
    std::vector<KLScheduleRadioButton*> shown = visibleAudioButtons();
    double total = 0;
    for (KLScheduleRadioButton* button : shown) {
        // Widths are measured again because titles are localized and the "both" title changes with
        // the site.
        button->sizeToFit();
        total += button->frame().size.width;
    }
    // Gaps lie only between buttons. The test for an empty row avoids subtracting 1 from an
    // unsigned zero. Widths of 120, 100, 60 and 130 make 410, plus three gaps of 10 gives 440,
    // which fits one row of 496.
    total += kAudioRowGap * double(shown.empty() ? 0 : shown.size() - 1);
    if (total <= kAudioRowWidth) {
        double x = 0;
        for (KLScheduleRadioButton* button : shown) {
            button->setFrameOrigin({x, 0});
            x += button->frame().size.width + kAudioRowGap;
        }
    } else {
        // Two rows of two: the second and fourth choices form a column that
        // starts halfway, or after the widest left-hand choice.
        double column = kAudioRightColumn;
        for (size_t index = 0; index < shown.size(); ++index) {
            // The first two shown choices form the upper row and the others the lower one.
            const double y = index < 2 ? kAudioSecondRowY : 0;
            if (index % 2 == 0) {
                shown[index]->setFrameOrigin({0, y});
                continue;
            }
            // A right-hand choice starts at 248, or later if its left neighbour needs the room: a
            // neighbour 260 wide moves it to 270. The larger of the two starts becomes the common
            // column.
            const double x = std::max(kAudioRightColumn, shown[index - 1]->frame().size.width + kAudioRowGap);
            shown[index]->setFrameOrigin({x, y});
            column = std::max(column, x);
        }
        // The right-hand choices are aligned only if each still ends within 496. With the column
        // at 270, one 230 wide would end at 500, so both keep their own positions.
        bool fits = true;
        for (size_t index = 1; index < shown.size(); index += 2)
            fits = fits && column + shown[index]->frame().size.width <= kAudioRowWidth;
        if (fits) {
            for (size_t index = 1; index < shown.size(); index += 2)
                shown[index]->setFrameOrigin({column, shown[index]->frame().origin.y});
        }
    }
    ns::Rect box = audioButtonBox_->frame();
    // VoIP measures the row height because it is always shown and is first or second in order, so
    // it is in the upper row when there are two. For a button 16 high the box is 40 with one row
    // (0 + 16 + 24) and 64 with two (24 + 16 + 24).
    box.size.height = ns::maxY(voipButton_->frame()) + 24;
    audioButtonBox_->setFrame(box);
    // The title stays at the top of the box, above the upper row, whatever the height.
    audioTitle_->setFrameOrigin({0, box.size.height - 16});
}

void KLEditPMIMgr::adjustAudioOptionsBox()
{
    // The room under the buttons, taken from the first visible control: 46 for the countries, 55
    // for the account button at its built frame (21 + 26 + 8), 95 for the 3rd-party text, and 21
    // when there is none. Visibility must be final before this runs.
    double extra = 21;
    if (!editCountriesButton_->isHidden())
        extra = 46;
    else if (!tspButton_->isHidden())
        extra = ns::maxY(tspButton_->frame()) + 8;
    else if (!thirdPartyScrollView_->isHidden())
        extra = 95;
    ns::Rect box = audioBox_->frame();
    const double buttons = audioButtonBox_->frame().size.height;
    // For example, a button box of 40 with the countries shown gives 40 + 46 = 86.
    box.size.height = buttons + extra;
    audioBox_->setFrame(box);
    // The buttons are lifted above the dependent controls, which keep their places at the bottom
    // of the box.
    audioButtonBox_->setFrameOrigin({0, extra});
    thirdPartyScrollView_->setFrame(ns::Rect(0, 16, 460, 68));
    // The box has a new height, so the boxes of the page must be stacked again.
    adjustMainContentView();
}

// --- Keyboard and accessibility --------------------------------------------------------------------

bool KLEditPMIMgr::setOptionFirstResponderByArrow(bool left)
{
    ns::Window* window = pageView_ ? pageView_->window() : nullptr;
    if (!window)
        return false;
    const std::vector<KLScheduleRadioButton*> shown = visibleAudioButtons();
    // When something other than a radio button has the focus the cast gives null. The list of
    // shown buttons holds no null, so the search fails and the key is reported as not used.
    const auto focused = std::find(shown.begin(), shown.end(), dynamic_cast<KLScheduleRadioButton*>(window->firstResponder()));
    if (focused == shown.end())
        return false;
    const size_t index = size_t(focused - shown.begin());
    // The choice wraps around at both ends. With three shown, left from index 0 gives (0 + 3 - 1)
    // % 3 = 2. Adding the size first keeps the unsigned index from going below zero.
    const size_t next = left ? (index + shown.size() - 1) % shown.size() : (index + 1) % shown.size();
    // Goes through the button's own action, so clickAudioButton selects it, updates the dependent
    // controls and moves the focus just as a mouse click does.
    shown[next]->performClick();
    return true;
}

ns::View* KLEditPMIMgr::audioNextKeyView() const
{
    // Returns the control that follows the row for the current choice. The separator line stands
    // in when no dependent control is visible, so the result is not null once the box is built.
    if (!editCountriesButton_->isHidden())
        return editCountriesButton_.get();
    if (!thirdPartyScrollView_->isHidden())
        return thirdPartyTextView_.get();
    if (!tspButton_->isHidden())
        return tspButton_.get();
    return audioLine_.get();
}

void KLEditPMIMgr::removeAudioButtonsPreferKeyViews()
{
    for (KLScheduleRadioButton* button : audioButtons()) {
        if (!button)
            continue;
        // Neighbours are found through the stored links, not through audioNextKeyView, because by
        // now the visibility has changed and that would name the new neighbour. After a change
        // from telephone to VoIP, the Edit button's old link back to the row is removed this way.
        if (ns::View* previous = ns::preferredPreviousKeyView(button))
            ns::removePreferKeyViews(previous);
        if (ns::View* next = ns::preferredNextKeyView(button))
            ns::removePreferKeyViews(next);
        ns::removePreferKeyViews(button);
    }
}

void KLEditPMIMgr::audioOptionsStateChanged()
{
    if (!audioTitle_)
        return;
    // Old links go first. Without this the control that followed the previous choice would still
    // lead back into the row.
    removeAudioButtonsPreferKeyViews();
    // Tab goes title, chosen choice, then what follows the row: the arrows
    // move among the choices.
    ns::View* next = audioNextKeyView();
    for (KLScheduleRadioButton* button : visibleAudioButtons()) {
        ns::setPreferredPreviousKeyView(button, audioTitle_.get());
        ns::setPreferredNextKeyView(button, next);
        // Every shown choice leads to the title and to the next control, but only the chosen one
        // is entered from them. Tab therefore stops once in the row, whichever button is on.
        if (button->state() == 0)
            continue;
        ns::setPreferredNextKeyView(audioTitle_.get(), button);
        ns::setPreferredPreviousKeyView(next, button);
    }
}

void KLEditPMIMgr::initAudioOptionButtonAccessibility()
{
    // Positions count the shown choices only: with 3rd-party audio hidden, "both" is the third of
    // three. The labels therefore have to be built again after the visibility or a title changes.
    const std::vector<KLScheduleRadioButton*> shown = visibleAudioButtons();
    const std::string title = audioTitle_->stringValue();
    for (size_t index = 0; index < shown.size(); ++index) {
        KLScheduleRadioButton* button = shown[index];
        button->setAccessibilityLabel(ns::str::formatv("%@, %@", title, button->title()));
        button->setAccessibilityRole(ns::AccessibilityRole::RadioButton);
        const std::string role = button->cell() ? button->cell()->accessibilityRoleDescription() : std::string();
        button->setAccessibilityRoleDescription(ns::str::formatv(
            "%@, %@", role, ns::str::formatv(klAudioText(kLNAccessibilityXOfM), int(index + 1), int(shown.size()))));
    }
}

// --- The meeting's audio ---------------------------------------------------------------------------

void KLEditPMIMgr::loadAudioOptionFromItem(KXMeetingItemAdapter* item)
{
    if (!item || !voipButton_)
        return;
    KXUserProfileAdapter* account = klAudioProfile();
    int64_t type = kAudioBoth;
    // Reads the meeting's three "off" flags. 3rd-party audio wins whenever it is on, whatever the
    // other two say. Otherwise telephone without VoIP is telephone, telephone with VoIP is "both",
    // and VoIP without telephone is VoIP. A meeting with everything off falls back to "both".
    if (!item->isSelfTelephonyOff())
        type = kAudio3rdParty;
    else if (!item->isTelephonyOff())
        type = item->isVoipOff() ? kAudioTelephone : kAudioBoth;
    else
        type = item->isVoipOff() ? kAudioBoth : kAudioVoIP;
    // The meeting may name 3rd-party audio that the account no longer has.
    if (type == kAudio3rdParty && !(account && account->has3rdPartyTele()))
        type = kAudioBoth;
    // With both telephone choices hidden, VoIP is the one that can be shown as selected.
    if (telephonyButton_->isHidden() && bothButton_->isHidden() && type != kAudioVoIP && type != kAudio3rdParty)
        type = kAudioVoIP;
    selectAudioButton(type);
    updateBothButtonStateByDisable();
    // The account may have moved the choice away from "both".
    type = currentAudioType();
    // Uses the choice read back from the buttons, since a type of "both" may just have become
    // another one.
    showEditCountriesOption(type);
    // Editing is not offered for this choice, so the list is reset instead of keeping countries
    // from a meeting loaded earlier.
    if (editCountriesWindowController_ && editCountriesButton_->isHidden()) {
        editCountriesWindowController_->initializeItems();
        updateSelectedCountriesDesField();
    } else if (editCountriesWindowController_) {
        ns::Ref<KLAvailableDialinCountryContent> countries = item->getAvailableDialinCountries();
        if (countries && !countries->selectedCountries().empty()) {
            editCountriesWindowController_->updateCountriesContent(countries.get());
            updateSelectedCountriesDesField();
        }
    }
    // Only the stored name of the second account selects the second item. Any other value, an
    // empty one included, selects the first.
    if (isMoreThanOne_ && tspMenu_ && tspMenu_->items().size() > 1)
        selectedTSPAccountChanged(
            tspMenu_->items()[item->getSelectedTspAccount() == kEditPMISecondTspAccount ? 1 : 0].get());
    showTSPAccountOption(type);
    // Set directly instead of through adjustTo3rdPartyModel, so that loading a meeting does not
    // pull the focus into the text.
    thirdPartyScrollView_->setHidden(type != kAudio3rdParty);
    thirdPartyTextView_->setString(account ? account->get3rdPartyTeleInfo() : std::string());
    // Comes last because it sizes the box from the visibility set above.
    adjustAudioOptionsBox();
}

void KLEditPMIMgr::fillAudioOptionIntoItem(KXMeetingItemAdapter* item)
{
    if (!item || !voipButton_)
        return;
    struct Writing {
        KLScheduleRadioButton* choice;
        bool telephonyOff, voipOff, selfTelephonyOff;
    };
    // The reverse of the mapping in loadAudioOptionFromItem: a row written here is read back there
    // as the same choice. A change to one needs the same change in the other.
    const Writing table[] = {
        {telephonyButton_.get(), false, true, true},
        {voipButton_.get(), true, false, true},
        {bothButton_.get(), false, false, true},
        {thirdPartyButton_.get(), true, true, false},
    };
    for (const Writing& row : table) {
        // The first selected choice is written and the loop ends. With none selected, the meeting
        // keeps its flags.
        if (row.choice->state() == 0)
            continue;
        item->turnOffTelephony(row.telephonyOff);
        item->turnOffVoip(row.voipOff);
        item->turnOffSelfTelephony(row.selfTelephonyOff);
        if (row.choice == thirdPartyButton_.get())
            item->setOtherTeleConfInfo(thirdPartyTextView_->string());
        break;
    }
    // What follows belongs to telephone audio. VoIP and 3rd-party audio have just turned it off,
    // so accounts and countries stay as the meeting had them.
    if (item->isTelephonyOff())
        return;
    KXUserProfileAdapter* account = klAudioProfile();
    if (isMoreThanOne_ && !tspButton_->isHidden() && tspMenu_) {
        const std::optional<ns::Array> accounts = account ? account->getTspAccounts() : std::nullopt;
        const auto& items = tspMenu_->items();
        for (size_t index = 0; index < items.size(); ++index) {
            // Finds the chosen account by the button's title, the only place where the choice is
            // kept.
            if (items[index]->title() != tspButton_->title())
                continue;
            // The account list is fetched anew and may be shorter than when the menu was built, so
            // the position is checked against it. A value that is not a string is not written.
            if (accounts && index < accounts->size()) {
                const ns::Value& chosen = accounts->at(index)[kTspAccountIndexKey];
                if (chosen.isString())
                    item->setSelectedTspAccount(chosen.toString());
            }
            break;
        }
        // A meeting with a chosen teleconference account stores no dial-in countries.
        return;
    }
    // A TSP site without an account choice uses the first account.
    if (isTspSite_) {
        item->setSelectedTspAccount(kEditPMIFirstTspAccount);
        return;
    }
    KLAvailableDialinCountryContent* countries =
        editCountriesWindowController_ ? editCountriesWindowController_->countryContent() : nullptr;
    // The countries are written only while their Edit button is shown, that is, when the choice
    // lets the user set them.
    if (!editCountriesButton_->isHidden() && countries)
        item->setAvailableDialinCountries(countries);
}

void KLEditPMIMgr::applyAudioTypeLock()
{
    KXUserProfileAdapter* account = klAudioProfile();
    if (!account || !account->isLockAudioType() || !voipButton_)
        return;
    int64_t type = kAudioTelephone;
    // The order decides when several defaults are on. One whose button is hidden is passed over:
    // if "both" and VoIP are on but "both" is hidden, VoIP is taken.
    const std::pair<bool, KLScheduleRadioButton*> defaults[] = {
        {account->alwaysUseBothAsDefaultAudio(), bothButton_.get()},
        {account->alwaysUseVoIPAsDefaultAudio(), voipButton_.get()},
        {account->alwaysUseTelephonyAsDefaultAudio(), telephonyButton_.get()},
        {account->alwaysUse3rdPartyAsDefaultAudio(), thirdPartyButton_.get()},
    };
    for (const auto& [on, choice] : defaults) {
        if (on && !choice->isHidden()) {
            type = choice->tag();
            break;
        }
    }
    // Replaces the current selection, so loading a meeting's audio after this would undo the
    // administrator's choice. The steps mirror clickAudioButton but leave the focus and the scroll
    // position alone.
    selectAudioButton(type);
    showEditCountriesOption(type);
    thirdPartyScrollView_->setHidden(type != kAudio3rdParty);
    showTSPAccountOption(type);
    adjustAudioOptionsBox();
    checkScheduleButtonStatus();
    audioOptionsStateChanged();
    // Hidden choices are disabled too, so one that is shown later is still locked.
    for (KLScheduleRadioButton* button : audioButtons())
        button->setEnabled(false);
}
