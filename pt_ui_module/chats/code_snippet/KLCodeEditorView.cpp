/*
 * Builds and drives the form for writing or editing a code snippet: a file name field, a language
 * field with a filtered drop-down, the embedded editor, a status row and the buttons.
 * initWithFrame picks the sources and builds the controls, setupCodeTypeMenu then loads the
 * language list, and cleanUp takes it all apart again. A language choice flows from the field or
 * the list into setupCodeType, which sets the extension, re-reads the properties and recolours the
 * text. Edits come back from the editor through notification(), which refreshes the create button
 * and holds the text to the byte limit. Messages to the editor pass through small bridge methods
 * that answer 0 when there is no editor. The create button's state follows from the document
 * length and the text in the language field, so whatever changes either must refresh it.
 */
#include "chats/code_snippet/KLCodeEditorView.h"

#include "chats/code_snippet/CodeEditorMessages.h"
#include "chats/code_snippet/KLCodeBackColorView.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"
#include "chats/code_snippet/KLCodeSnippetControls.h"
#include "chats/code_snippet/KLFileNameTextField.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLSheetButtons.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLMoreInfoTextField.h"
#include "KCommonUI/KLTableViewMenu.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KXMaxLengthFormatter.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/Font.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// Texts of the view.
constexpr const char* kCreateWindowTitle = "LN_Code_Snippet_Create_Window_Title_31934";
constexpr const char* kEditWindowTitle = "LN_Code_Snippet_Edit_Window_Title_31934";
constexpr const char* kNamePlaceholder = "LN_Code_Snippet_Code_Optional_Title_31934";
constexpr const char* kUploadFailed = "LN_Code_Snippet_Upload_Failed_31934";
constexpr const char* kCreateTitle = "LN_Code_Snippet_Create_Button_Title_31934";
constexpr const char* kRetryTitle = "LN_Code_Snippet_Create_Button_Try_Title_31934";
constexpr const char* kWrapTitle = "LN_Code_Snippet_Wrap_31934";
constexpr const char* kLengthError = "LN_Code_Snippet_Length_Error_40055";
constexpr const char* kCannotBeEdited = "LN_FileCanNotBeEditedDetail_83826";
constexpr const char* kSaveTitle = "Save";
constexpr const char* kCancelTitle = "Cancel";

// Messages that hand out the component's own pointers: never sent through
// the bridge, answered 1.
constexpr std::array<unsigned, 7> kPointerMessages = {2184, 2185, 2357, 2375, 2520, 2632, 4013};

constexpr uint32_t kPlaceholderColor = 0x747487;

// An entry split at "|", as the list keeps it.
std::vector<std::string> entryParts(const std::string& entry)
{
    // An entry reads "name|extension", so "Python|py" gives {"Python", "py"}, the extension
    // without its dot. Most callers insist on exactly two parts and pass over anything else.
    return ns::str::split(entry, "|");
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return ns::str::caseInsensitiveCompare(a, b) == ns::ComparisonResult::OrderedSame;
}

std::string editorText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::TextField> makeLabel(const std::string& text, ns::Ref<ns::Color> color)
{
    auto label = ns::TextField::labelWithString(text);
    label->setEditable(false);
    label->setBordered(false);
    label->setBezeled(false);
    label->setDrawsBackground(false);
    label->setTextColor(std::move(color));
    return label;
}

// The look the two fields share.
void styleField(KLTextField* field, ns::Ref<ns::Font> font)
{
    field->setBorderWidth(1.5);
    field->setFocusRingType(ns::FocusRingType::None);
    field->setPaddingW(5);
    field->setCornerRadius(3);
    field->setBorderColor(NSColorFromHex(KLCodeEditorView::kFieldBorderColor));
    field->setActiveBorderColor(NSColorFromHex(KLCodeEditorView::kFieldActiveBorderColor));
    field->setFont(std::move(font));
}

} // namespace

KLCodeEditorView::KLCodeEditorView(ns::Rect frame, std::optional<Sources> sources) : KLBaseView(frame)
{
    // The flag records that the caller supplied the sources, even empty ones, so that neither
    // initWithFrame nor setupCodeTypeMenu replaces them with the manager's.
    if (sources) {
        sources_ = std::move(*sources);
        sourcesGiven_ = true;
    }
}

KLCodeEditorView::~KLCodeEditorView()
{
    // The monitor is registered with the application, not with the view, so it would outlive the
    // view if it were not removed here.
    removeMouseMonitor();
}

void KLCodeEditorView::initWithFrame(bool)
{
    // Has to come before buildSubviews, which makes the editor from sources_.editorClass.
    if (!sourcesGiven_)
        sources_ = managerSources();
    iBytesLimit_ = kBytesLimit;
    is_line_number_ = true;
    is_wrap_style_ = true;
    int_statement_lookback_ = kDefaultStatementLookback;
    setBackgroundColor(ns::Color::white());
    setCornerRadius(12);
    // The controls must exist before the observers are added: codeTypeBtn_ is the sender the first
    // observer is limited to.
    buildSubviews();
    auto& center = ns::NotificationCenter::defaultCenter();
    // Only this view's own drop-down button opens its list.
    center.addObserver(this, kKLMoreButtonDidClick, codeTypeBtn_.get(),
                       [this](const ns::Notification&) { onCodeMenuBtnClicked(); });
    // No sender is given, so answers to other edits arrive here too; onCodeSnippetEditUpdated
    // picks out its own by editReqId.
    center.addObserver(this, kIM_NotifyCodeSnippetEditUpdated, nullptr,
                       [this](const ns::Notification& n) { onCodeSnippetEditUpdated(n); });
}

void KLCodeEditorView::buildSubviews()
{
    tfWndTitle_ = makeCodeSnippetHeading("codeEditorHeading");
    tfWndTitle_->setStringValue(editorText(kCreateWindowTitle));

    tfTextTitle_ = ns::make<KLFileNameTextField>(ns::Rect{});
    tfTextTitle_->setIdentifier("codeEditorFileName");
    tfTextTitle_->setDelegate(this);
    tfTextTitle_->setFormatter(ns::make<KXMaxLengthFormatter>(64));
    // The named font may not be installed, in which case both fields fall back to the system font
    // of the same size.
    ns::Ref<ns::Font> nameFont = ns::Font::named("SFUIText-Medium", 12);
    styleField(tfTextTitle_.get(), nameFont ? nameFont : ns::Font::systemFont(12));
    tfTextTitle_->setPlaceholderAttributedString(ns::AttributedString::create(
        editorText(kNamePlaceholder), ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                                              {ns::ForegroundColorAttributeName,
                                               ns::Value(NSColorFromHex(kPlaceholderColor))}}));

    codeTypeBtn_ = ns::make<KLMoreInfoTextField>(ns::Rect{});
    codeTypeBtn_->setIdentifier("codeEditorLanguage");
    codeTypeBtn_->setDelegate(this);
    styleField(codeTypeBtn_.get(), nameFont ? nameFont : ns::Font::systemFont(12));

    bgColorView_ = ns::make<KLCodeBackColorView>(ns::Rect{0, 0, 100, 100});
    bgColorView_->setIdentifier("codeEditorFrame");

    // The factory may be empty or may return a view of another type. The form is then built
    // without an editor: the length reads as 0 and the create button cannot be enabled by the
    // length and language check.
    if (sources_.editorClass) {
        // The editor sits 2 points inside the 100 x 100 frame view on every side. It is sized by
        // its autoresizing mask rather than by constraints, so this starting inset is what stays
        // when the frame view is stretched; change both rectangles together.
        if (auto made = std::dynamic_pointer_cast<ns::CodeEditorView>(sources_.editorClass(ns::Rect{2, 2, 96, 96}))) {
            editor_ = made;
            editor_->setIdentifier("codeEditor");
            editor_->setDelegate(this);
            editor_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
            bgColorView_->addSubview(editor_);
        }
    }

    progressBar_ = ns::make<ns::ProgressIndicator>(ns::Rect{});
    progressBar_->setIdentifier("codeEditorProgress");
    progressBar_->setIndeterminate(false);
    progressBar_->setMaxValue(100);
    progressBar_->setDoubleValue(0);
    progressBar_->setHidden(true);

    errorTip_ = makeLabel(editorText(kUploadFailed), ns::Color::red());
    errorTip_->setIdentifier("codeEditorError");
    errorTip_->setHidden(true);

    createBtn_ = makeSheetConfirmButton("codeEditorCreate", editorText(kCreateTitle), ns::Rect{});
    createBtn_->setActionHandler([this](ns::Object*) { onCreateBtnClicked(); });
    cancelBtn_ = makeSheetCancelButton("codeEditorCancel", editorText(kCancelTitle), ns::Rect{});
    cancelBtn_->setActionHandler([this](ns::Object*) { onCancelBtnAskFirst(); });

    wrapBtn_ = makeCodeSnippetWrapButton("codeEditorWrap", editorText(kWrapTitle));
    wrapBtn_->setActionHandler([this](ns::Object*) { onWrapBtnClicked(); });

    for (ns::View* sub : std::initializer_list<ns::View*>{tfWndTitle_.get(), tfTextTitle_.get(), codeTypeBtn_.get(),
                                                          bgColorView_.get(), progressBar_.get(), errorTip_.get(),
                                                          createBtn_.get(), cancelBtn_.get(), wrapBtn_.get()}) {
        // Without this, the frame each control was made with would be turned into constraints that
        // conflict with the ones activated below.
        sub->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(ns::protect(sub));
    }

    // These five constraints are kept in members because updateUI and applyStatusRowFrames change
    // their constants later. The first is written from the view's bottom to the frame's bottom, so
    // a larger constant means more room below the editor. At 80, the buttons take 24 + 32 = 56 and
    // leave a gap of 24 above them.
    editorFrameBottom_ = bottomAnchor().constraintEqualToAnchor(bgColorView_->bottomAnchor(), 80);
    progressTop_ = progressBar_->topAnchor().constraintEqualToAnchor(bgColorView_->bottomAnchor(), 8);
    progressHeight_ = progressBar_->heightAnchor().constraintEqualToConstant(20);
    errorTipTop_ = errorTip_->topAnchor().constraintEqualToAnchor(bgColorView_->bottomAnchor(), 8);
    errorTipHeight_ = errorTip_->heightAnchor().constraintEqualToConstant(20);
    // The name field has no width of its own and takes what the rest leaves: in a view 560 wide
    // that is 560 - 32 - 16 - 146 - 32 = 334. The trailing and bottom constraints start from the
    // view's anchor, which keeps their constants positive.
    ns::LayoutConstraint::activateConstraints({
        tfWndTitle_->topAnchor().constraintEqualToAnchor(topAnchor(), 36),
        tfWndTitle_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        trailingAnchor().constraintGreaterThanOrEqualToAnchor(tfWndTitle_->trailingAnchor(), 32),

        tfTextTitle_->topAnchor().constraintEqualToAnchor(tfWndTitle_->bottomAnchor(), 12),
        tfTextTitle_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        tfTextTitle_->heightAnchor().constraintEqualToConstant(40),

        codeTypeBtn_->topAnchor().constraintEqualToAnchor(tfWndTitle_->bottomAnchor(), 12),
        codeTypeBtn_->leadingAnchor().constraintEqualToAnchor(tfTextTitle_->trailingAnchor(), 16),
        trailingAnchor().constraintEqualToAnchor(codeTypeBtn_->trailingAnchor(), 32),
        codeTypeBtn_->widthAnchor().constraintEqualToConstant(146),
        codeTypeBtn_->heightAnchor().constraintEqualToConstant(40),

        bgColorView_->topAnchor().constraintEqualToAnchor(tfTextTitle_->bottomAnchor(), 16),
        bgColorView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        trailingAnchor().constraintEqualToAnchor(bgColorView_->trailingAnchor(), 32),
        editorFrameBottom_,

        progressTop_,
        progressBar_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        trailingAnchor().constraintEqualToAnchor(progressBar_->trailingAnchor(), 32),
        progressHeight_,
        errorTipTop_,
        errorTip_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        trailingAnchor().constraintEqualToAnchor(errorTip_->trailingAnchor(), 32),
        errorTipHeight_,

        trailingAnchor().constraintEqualToAnchor(createBtn_->trailingAnchor(), 32),
        bottomAnchor().constraintEqualToAnchor(createBtn_->bottomAnchor(), 24),
        createBtn_->heightAnchor().constraintEqualToConstant(32),
        createBtn_->widthAnchor().constraintGreaterThanOrEqualToConstant(80),
        createBtn_->leadingAnchor().constraintEqualToAnchor(cancelBtn_->trailingAnchor(), 16),
        bottomAnchor().constraintEqualToAnchor(cancelBtn_->bottomAnchor(), 24),
        cancelBtn_->heightAnchor().constraintEqualToConstant(32),
        cancelBtn_->widthAnchor().constraintGreaterThanOrEqualToConstant(80),

        wrapBtn_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        bottomAnchor().constraintEqualToAnchor(wrapBtn_->bottomAnchor(), 24),
        wrapBtn_->heightAnchor().constraintEqualToConstant(32),
        wrapBtn_->widthAnchor().constraintGreaterThanOrEqualToConstant(70),
    });
}

void KLCodeEditorView::cleanUp()
{
    // Observers and delayed calls go first, so that neither can reach the view while its members
    // are being emptied.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    codeTypeExtension.clear();
    codeLanguage.clear();
    codeFileFullPath.clear();
    rtfFullPath.clear();
    htmlFullPath.clear();
    propertyFullPath.clear();
    zipFullPath.clear();
    sessionId.clear();
    msgId.clear();
    editReqId.clear();
    languageArray_.clear();
    menuEntries_.clear();
    if (codeTypeMenu_) {
        // Closed without the check, which would look the field's text up in the list just emptied
        // and repaint controls that are about to go.
        closeCodeTypeMenu(false);
        codeTypeMenu_->clickHandler = nullptr;
        codeTypeMenu_.reset();
    }
    removeMouseMonitor();
    // The delegate is cut before the reference is dropped: should anything else still hold the
    // editor, it no longer notifies this view.
    if (editor_)
        editor_->setDelegate(nullptr);
    // The null checks let cleanUp run a second time, or on a view whose controls were never built.
    for (ns::View* sub : std::initializer_list<ns::View*>{tfWndTitle_.get(), tfTextTitle_.get(), codeTypeBtn_.get(),
                                                          bgColorView_.get(), progressBar_.get(), errorTip_.get(),
                                                          createBtn_.get(), cancelBtn_.get(), wrapBtn_.get()})
        if (sub)
            sub->removeFromSuperview();
    if (tfTextTitle_)
        tfTextTitle_->setDelegate(nullptr);
    if (codeTypeBtn_)
        codeTypeBtn_->setDelegate(nullptr);
    editor_.reset();
    tfWndTitle_.reset();
    tfTextTitle_.reset();
    codeTypeBtn_.reset();
    bgColorView_.reset();
    progressBar_.reset();
    errorTip_.reset();
    createBtn_.reset();
    cancelBtn_.reset();
    wrapBtn_.reset();
    editorFrameBottom_.reset();
    errorTipTop_.reset();
    errorTipHeight_.reset();
    progressTop_.reset();
    progressHeight_.reset();
    sources_ = Sources{};
    KLBaseView::cleanUp();
}

void KLCodeEditorView::drawRect(ns::Rect)
{
    // Square top corners under the window's own, round bottom ones.
    const ns::Rect b = bounds();
    ns::Color::clear()->setFill();
    ns::BezierPath::fillRect(b);
    auto path = ns::BezierPath::withRoundedRect(b, 4, 4);
    // The strip is 10 high against a corner radius of 4, so it covers both roundings along the
    // edge at y = 0 and leaves the opposite pair round.
    path->appendRect(ns::Rect(0, 0, b.size.width, 10));
    NSColorFromHex(kBackgroundColor)->setFill();
    path->fill();
}

// ---- Languages ------------------------------------------------------------------------

void KLCodeEditorView::setupCodeTypeMenu()
{
    // Without given sources the list is asked of the manager again on each call, not taken from
    // the copy made in initWithFrame.
    const auto languages = sourcesGiven_ ? sources_.languages : managerSources().languages;
    // With no languages the method leaves the list and the current choice as they were.
    if (!languages || languages->empty())
        return;
    languageArray_.clear();
    // Splitting the menu text keeps empty pieces, so a trailing separator would otherwise add a
    // blank language. resetCodeType also relies on the first entry being a real one.
    for (const auto& entry : *languages)
        if (!entry.empty())
            languageArray_.push_back(entry);
    resetCodeType();
}

void KLCodeEditorView::resetCodeType()
{
    if (languageArray_.empty())
        return;
    // The first language is the default, and the pair saved by rememberCodeType replaces it when
    // there is one. The saved pair is not looked up in the list here; if its name is no longer
    // listed, the status update at the end turns the field red and disables the create button.
    std::vector<std::string> parts = entryParts(languageArray_.front());
    if (auto remembered = ns::UserDefaults::standardUserDefaults()->stringArrayForKey(kKELO_IM_CODE_SNIPPET_TYPE_ARRAY))
        parts = *remembered;
    if (parts.size() < 2)
        return;
    // Extension last, name first, the order rememberCodeType stores them in. The recolouring is
    // done at once here, unlike after a choice by the user.
    setupLanguage(parts.back(), false);
    showCodeTypeName(parts.front());
    updateCodeTypeBtnAndCreateBtnStatus();
}

void KLCodeEditorView::setupCodeType(const std::string& entry)
{
    if (entry.empty())
        return;
    const auto parts = entryParts(entry);
    // A malformed entry is dropped whole, so the name shown and the extension in use cannot come
    // from different entries.
    if (parts.size() != 2)
        return;
    setupLanguage(parts[1], true);
    showCodeTypeName(parts[0]);
    // While a sent snippet is being edited, its language must not become the default for the next
    // new one.
    if (!isSaveMode_)
        rememberCodeType(parts[0], parts[1]);
    // Must follow showCodeTypeName, because validity is judged from the text in the field.
    updateCodeTypeBtnAndCreateBtnStatus();
}

// Selects a language by name for the program rather than for the user: the choice is not
// remembered, and neither the field's colour nor the create button is refreshed. An unknown name
// changes nothing.
void KLCodeEditorView::tryToSetupCodeType(const std::string& name)
{
    if (name.empty())
        return;
    for (const auto& entry : languageArray_) {
        const auto parts = entryParts(entry);
        if (parts.size() == 2 && !parts[0].empty() && sameIgnoringCase(parts[0], name)) {
            setupLanguage(parts[1], false);
            showCodeTypeName(parts[0]);
            return;
        }
    }
}

// Gives back the whole list entry, in the list's own spelling: "python" finds "Python|py". The
// first match wins when names repeat.
std::optional<std::string> KLCodeEditorView::codeTypeFullName(const std::string& name) const
{
    if (name.empty())
        return std::nullopt;
    for (const auto& entry : languageArray_) {
        const auto parts = entryParts(entry);
        if (parts.size() == 2 && sameIgnoringCase(parts[0], name))
            return entry;
    }
    return std::nullopt;
}

// Judges the visible text, not codeTypeExtension. While a name is half typed the field is invalid
// although the extension still belongs to the language chosen before.
bool KLCodeEditorView::isCodeTypeValid() const
{
    const std::string text = codeTypeBtn_ ? codeTypeBtn_->stringValue() : std::string();
    return !text.empty() && codeTypeFullName(text).has_value();
}

// Settles what was typed once the list closes. A full name in any letter case is applied through
// setupCodeType, which also puts the list's spelling in the field; other text stays as typed and
// is marked invalid.
void KLCodeEditorView::checkCodeType()
{
    if (codeTypeBtn_)
        if (auto match = codeTypeFullName(codeTypeBtn_->stringValue()))
            setupCodeType(*match);
    updateCodeTypeBtnAndCreateBtnStatus();
}

void KLCodeEditorView::setupLanguage(const std::string& extension, bool async)
{
    if (extension.empty())
        return;
    const std::string dotted = "." + extension;
    // Two languages may share an extension. Going from one to the other then skips the re-read and
    // the recolouring, and only the name shown by the caller changes.
    if (sameIgnoringCase(dotted, codeTypeExtension))
        return;
    codeTypeExtension = dotted;
    readProperties();
    if (!async) {
        colourise();
        return;
    }
    // Recolouring is left to a later turn of the main loop, so a click in the list can close it
    // before a long document is coloured. The weak reference makes this a no-op if the view has
    // gone by then.
    ns::RunLoop::main().async([weak = weakSelf()] {
        if (auto self = std::static_pointer_cast<KLCodeEditorView>(weak.lock()))
            self->colourise();
    });
}

void KLCodeEditorView::colourise()
{
    // From position 0 to -1, which the component takes as the end of the document, so all of the
    // text is styled again.
    call(SCI_COLOURISE, 0, -1);
}

void KLCodeEditorView::showCodeTypeName(const std::string& name)
{
    if (codeTypeBtn_)
        codeTypeBtn_->setStringValue(name);
}

void KLCodeEditorView::rememberCodeType(const std::string& name, const std::string& extension)
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    // The order matters: resetCodeType reads the first element as the name and the last as the
    // extension.
    defaults->setObject(ns::Value(ns::Array{ns::Value(name), ns::Value(extension)}), kKELO_IM_CODE_SNIPPET_TYPE_ARRAY);
    defaults->synchronize();
}

// Shows the languages whose name contains the filter, or the full list for an empty filter, and
// returns false when nothing matches. It runs again on each change of the field's text, so the
// list window is made once and then refilled.
bool KLCodeEditorView::showCodeTypeMenu(const std::string& filter)
{
    auto protect = ns::protect(this);
    installMouseMonitor();
    if (!codeTypeMenu_) {
        const double width = codeTypeBtn_ ? codeTypeBtn_->frame().size.width : 146;
        codeTypeMenu_ = ns::make<KLTableViewMenu>(ns::Rect(0, 0, width, kMenuHeight));
        codeTypeMenu_->setup();
        // The weak reference keeps the list from holding its owner alive. The row is checked
        // against menuEntries_ because the entries are replaced on every refill.
        codeTypeMenu_->clickHandler = [weak = weakSelf()](long row) {
            auto self = std::static_pointer_cast<KLCodeEditorView>(weak.lock());
            if (self && row >= 0 && size_t(row) < self->menuEntries_.size())
                self->onMenuItemClicked(self->menuEntries_[size_t(row)]);
        };
    }
    std::vector<std::string> entries;
    std::string target;
    if (!filter.empty()) {
        for (const auto& entry : languageArray_) {
            const auto parts = entryParts(entry);
            // Matching anywhere in the name decides what is listed, while only a name that begins
            // with the filter becomes the row to scroll to. With "script", both "JavaScript" and
            // "TypeScript" are listed but neither is a target.
            if (parts.size() != 2 || !ns::str::containsCaseInsensitive(parts[0], filter))
                continue;
            entries.push_back(entry);
            if (target.empty() && ns::str::hasPrefixCaseInsensitive(parts[0], filter))
                target = parts[0];
        }
        if (entries.empty()) {
            // Closing with the check also marks the field red and disables the create button,
            // since text that no name contains cannot equal a name either.
            closeCodeTypeMenu(true);
            return false;
        }
    } else {
        for (const auto& entry : languageArray_)
            if (entryParts(entry).size() == 2)
                entries.push_back(entry);
        // Opened without a filter, the list scrolls to the language the field shows now.
        target = codeTypeBtn_ ? codeTypeBtn_->stringValue() : std::string();
    }
    // Titles and menuEntries_ must stay in the same order and be replaced together: a clicked or
    // selected row is used directly as an index into menuEntries_.
    menuEntries_ = std::move(entries);
    std::vector<std::string> names;
    long targetRow = -1;
    for (const auto& entry : menuEntries_) {
        names.push_back(entryParts(entry)[0]);
        // The row is the index of the name just added, so a target in third place gives 3 - 1 = 2.
        // It stays -1 without a match, and the list is then not scrolled.
        if (targetRow < 0 && !target.empty() && sameIgnoringCase(names.back(), target))
            targetRow = long(names.size()) - 1;
    }
    codeTypeMenu_->setTitles(std::move(names));
    codeTypeMenu_->reloadData();
    if (targetRow >= 0)
        codeTypeMenu_->scrollToRow(targetRow);
    placeCodeTypeMenu();
    return true;
}

void KLCodeEditorView::placeCodeTypeMenu()
{
    ns::Window* host = window();
    if (!codeTypeMenu_ || !codeTypeBtn_ || !host)
        return;
    // Goes from the field to window and then to screen coordinates, because the list is a window
    // of its own.
    const ns::Rect inWindow = codeTypeBtn_->convertRectToView(codeTypeBtn_->bounds(), nullptr);
    const ns::Rect onScreen = host->convertRectToScreen(inWindow);
    // Screen y grows upwards, so the origin is the field's lower left corner. A field covering y
    // 500 to 540 gets the top of the list at 500, directly beneath it.
    codeTypeMenu_->setFrameTopLeftPoint(ns::Point(onScreen.origin.x, onScreen.origin.y));
    // As a child window the list moves along with its host. The test avoids attaching it again on
    // every keystroke.
    if (codeTypeMenu_->parentWindow() != host)
        host->addChildWindow(codeTypeMenu_, ns::WindowOrderingMode::Above);
    codeTypeMenu_->orderFront();
}

// Pass true when the typed text still has to be settled, as after a click elsewhere or Escape, and
// false when a choice has just been applied or the view is being torn down.
void KLCodeEditorView::closeCodeTypeMenu(bool check)
{
    auto protect = ns::protect(this);
    removeMouseMonitor();
    if (codeTypeMenu_) {
        // Detaching clears the parent, which is how placeCodeTypeMenu knows to attach the list
        // again next time.
        if (ns::Window* parent = codeTypeMenu_->parentWindow())
            parent->removeChildWindow(codeTypeMenu_.get());
        codeTypeMenu_->orderOut();
    }
    if (check)
        checkCodeType();
}

bool KLCodeEditorView::isCodeTypeMenuVisible() const
{
    return codeTypeMenu_ && codeTypeMenu_->isVisible();
}

std::vector<std::string> KLCodeEditorView::shownMenuNames() const
{
    if (!isCodeTypeMenuVisible())
        return {};
    return codeTypeMenu_->titles();
}

void KLCodeEditorView::onMenuItemClicked(const std::string& entry)
{
    auto protect = ns::protect(this);
    // The entry may be a reference into menuEntries_, so nothing may refill that vector before
    // this call has finished. The choice is complete afterwards, which is why the list closes
    // without a check.
    setupCodeType(entry);
    closeCodeTypeMenu(false);
}

void KLCodeEditorView::onCodeMenuBtnClicked()
{
    if (!isCodeTypeMenuVisible())
        showCodeTypeMenu("");
}

void KLCodeEditorView::installMouseMonitor()
{
    if (localMouseEventMonitor_)
        return;
    // The mask has one bit per event type, at the position of the type's number.
    const uint64_t mask = (uint64_t(1) << int(ns::EventType::LeftMouseDown)) |
                          (uint64_t(1) << int(ns::EventType::RightMouseDown)) |
                          (uint64_t(1) << int(ns::EventType::OtherMouseDown));
    localMouseEventMonitor_ =
        ns::Application::shared().addLocalMonitorForEvents(mask, [weak = weakSelf()](ns::Ref<ns::Event> event) {
            auto self = std::static_pointer_cast<KLCodeEditorView>(weak.lock());
            if (!self || !event)
                return event;
            ns::Window* host = self->window();
            // A press inside the list is left to the list, whose click handler needs it still
            // open. A press anywhere else, the language field included, closes it and settles the
            // typed text.
            const bool inList = self->codeTypeMenu_ && event->window() == self->codeTypeMenu_.get();
            // Closing removes this very monitor while its handler is running. After this call the
            // handler must use only its own locals, as it does with event.
            if (!inList && host && host->isVisible())
                self->closeCodeTypeMenu(true);
            // The event is always handed on, so the press that closes the list still reaches what
            // was pressed.
            return event;
        });
}

void KLCodeEditorView::removeMouseMonitor()
{
    if (!localMouseEventMonitor_)
        return;
    ns::Application::shared().removeMonitor(localMouseEventMonitor_.get());
    localMouseEventMonitor_.reset();
}

// ---- Text-field delegate -----------------------------------------------------------------

void KLCodeEditorView::controlTextDidChange(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    if (notification.object() == tfTextTitle_.get())
        fileNameDidChange();
    else if (notification.object() == codeTypeBtn_.get())
        codeTypeTextDidChange();
}

void KLCodeEditorView::fileNameDidChange()
{
    // Typing a name dismisses whatever the status row was showing, an upload error included.
    updateFileSizeExceed16KB(false);
    // A new name counts as a change to a sent snippet, so it can enable the Save button that
    // setSavePoint disabled. For a new snippet the name has no effect on the button.
    if (isSaveMode_)
        enableOrDisableCreateButton();
}

void KLCodeEditorView::codeTypeTextDidChange()
{
    // While typing, black only means that some language still matches: "py" stays black if
    // "Python" is listed, although isCodeTypeValid would refuse it. The exact name is required
    // once the list closes.
    const bool shown = showCodeTypeMenu(codeTypeBtn_->stringValue());
    codeTypeBtn_->setTextColor(shown ? ns::Color::black() : ns::Color::red());
}

// Lets the keyboard work the list while the focus stays in the field. True means the key was used
// up here; false leaves it to the field, as happens for every key while the list is hidden.
bool KLCodeEditorView::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                          const std::string& selector)
{
    if (!isCodeTypeMenuVisible())
        return false;
    auto protect = ns::protect(this);
    if (selector == "cancelOperation:" &&
        (control == static_cast<ns::Control*>(codeTypeBtn_.get()) ||
         control == static_cast<ns::Control*>(tfTextTitle_.get()))) {
        closeCodeTypeMenu(true);
        return true;
    }
    if (control != static_cast<ns::Control*>(codeTypeBtn_.get()))
        return false;
    if (selector == "insertNewline:") {
        const long row = codeTypeMenu_->selectedRow();
        // With no row selected, Return keeps its ordinary meaning in the field.
        if (row < 0 || size_t(row) >= menuEntries_.size())
            return false;
        onMenuItemClicked(menuEntries_[size_t(row)]);
        return true;
    }
    if (selector == "moveDown:") {
        codeTypeMenu_->moveSelection(1);
        return true;
    }
    if (selector == "moveUp:") {
        codeTypeMenu_->moveSelection(-1);
        return true;
    }
    return false;
}

// ---- Buttons and the status row -------------------------------------------------------------

void KLCodeEditorView::setCodeTypeFieldColor(bool valid)
{
    if (codeTypeBtn_)
        codeTypeBtn_->setTextColor(valid ? ns::Color::black() : ns::Color::red());
}

void KLCodeEditorView::updateCodeTypeBtnAndCreateBtnStatus()
{
    const bool valid = isCodeTypeValid();
    setCodeTypeFieldColor(valid);
    // Status 1 (disabled) for an empty document or an unlisted language, otherwise 0 (enabled).
    updateCreateButtonStatus(lengthDocument() < 1 || !valid ? 1 : 0);
}

// Applies the same rule as updateCodeTypeBtnAndCreateBtnStatus but leaves the language field's
// colour alone, so editing the code does not recolour a name being typed. Returns the document
// length in bytes.
int64_t KLCodeEditorView::enableOrDisableCreateButton()
{
    const int64_t length = lengthDocument();
    updateCreateButtonStatus(length < 1 || !isCodeTypeValid() ? 1 : 0);
    return length;
}

// Status 0 is ready, 1 is nothing to send, and 2 offers another try. Other values change nothing.
// Status 1 leaves the cancel button as it is, so callers that need it enabled do that themselves.
void KLCodeEditorView::updateCreateButtonStatus(int status)
{
    if (!createBtn_)
        return;
    switch (status) {
    case 0:
        setCancelBtnEnabled(true);
        createBtn_->setEnabled(true);
        // Passing the current mode back keeps the mode and restores the normal title, replacing a
        // retry title left by status 2.
        updateCreateBtnToSave(isSaveMode_);
        break;
    case 1:
        createBtn_->setEnabled(false);
        updateCreateBtnToSave(isSaveMode_);
        break;
    case 2:
        setCancelBtnEnabled(true);
        createBtn_->setEnabled(true);
        createBtn_->setTitle(editorText(kRetryTitle));
        break;
    default:
        break;
    }
}

void KLCodeEditorView::updateCreateBtnToSave(bool save)
{
    // The one place here that changes the mode. The mode also decides whether a language choice is
    // remembered and whether a new name refreshes the button.
    isSaveMode_ = save;
    if (createBtn_)
        createBtn_->setTitle(editorText(save ? kSaveTitle : kCreateTitle));
    if (tfWndTitle_)
        tfWndTitle_->setStringValue(editorText(save ? kEditWindowTitle : kCreateWindowTitle));
}

void KLCodeEditorView::setCancelBtnEnabled(bool enabled)
{
    if (!cancelBtn_)
        return;
    cancelBtn_->setEnabled(enabled);
    cancelBtn_->setAlphaValue(enabled ? 1.0 : 0.5);
}

// Shows or hides the length error; the limit itself is iBytesLimit_, tested by the callers.
// Passing false clears the row entirely, whichever message or progress it held.
void KLCodeEditorView::updateFileSizeExceed16KB(bool exceeded)
{
    if (exceeded)
        updateUI(false, true, 1);
    else
        updateUI(false, false, 0);
}

void KLCodeEditorView::updateUI(bool progress, bool error, int errType)
{
    if (!progressBar_ || !errorTip_)
        return;
    auto protect = ns::protect(this);
    // Must be read before the controls are shown or hidden below, because their hidden flags are
    // the only record of whether the row is open.
    const bool wasShown = !progressBar_->isHidden() || !errorTip_->isHidden();
    const bool willShow = progress || error;
    // The window is resized only when the row appears or disappears. Going from progress to an
    // error, or repeating a call, keeps the size, so repeated calls do not make the window creep.
    // Opening takes the editor's bottom constant from 80 to 80 + kStatusRowHeight, and closing
    // brings it back to 80.
    if (wasShown != willShow) {
        const double delta = willShow ? kStatusRowHeight : -kStatusRowHeight;
        if (ns::Window* w = window()) {
            ns::Rect frame = w->frame();
            // The top edge stays where it is (screen y grows upwards).
            frame.origin.y -= delta;
            frame.size.height += delta;
            w->setFrame(frame, true);
        }
        // The editor keeps its height; the row takes the room gained.
        editorFrameBottom_->setConstant(editorFrameBottom_->constant() + delta);
    }
    errorTip_->setHidden(!error);
    progressBar_->setHidden(!progress);
    applyStatusRowFrames(progress, error);
    if (error) {
        // An unlisted type such as 0 keeps the text the label already has.
        switch (errType) {
        case 1: errorTip_->setStringValue(editorText(kLengthError)); break;
        case 2: errorTip_->setStringValue(editorText(kUploadFailed)); break;
        case 3: errorTip_->setStringValue(editorText(kCannotBeEdited)); break;
        default: break;
        }
    }
    if (progress)
        progressBar_->setDoubleValue(50);
}

void KLCodeEditorView::applyStatusRowFrames(bool progress, bool error)
{
    if (error) {
        errorTipTop_->setConstant(20);
        errorTipHeight_->setConstant(25);
    }
    if (progress) {
        progressTop_->setConstant(15);
        progressHeight_->setConstant(20);
    }
}

void KLCodeEditorView::onWrapBtnClicked()
{
    if (wrapBtn_)
        setWrap(wrapBtn_->state() != 0);
}

void KLCodeEditorView::setWrap(bool on)
{
    // Mode 1 wraps at words and 0 turns wrapping off. is_wrap_style_ has the last word: when it is
    // false, switching wrap on still sends 0.
    call(SCI_SETWRAPMODE, on ? (is_wrap_style_ ? 1 : 0) : 0, 0);
}

bool KLCodeEditorView::isEditorEditable() const
{
    // Without an editor the answer is true, the state a fresh form would be in.
    return !editor_ || editor_->isEditable();
}

void KLCodeEditorView::setEditorEditable(bool editable)
{
    if (!editor_)
        return;
    editor_->setEditable(editable);
    // A read-only editor also drops the component's own focus state, so it does not go on behaving
    // as the place for typing.
    if (!editable)
        call(SCI_SETFOCUS, 0, 0);
}

// ---- Document ----------------------------------------------------------------------------

void KLCodeEditorView::setCodeFileTitle(const std::string& title)
{
    // An empty title is ignored rather than clearing the field; reset() is what clears it.
    if (!title.empty() && tfTextTitle_)
        tfTextTitle_->setStringValue(title);
}

void KLCodeEditorView::setEditorString(const std::string& text)
{
    if (editor_)
        editor_->setString(text);
}

void KLCodeEditorView::setEditorStringByURI(const std::string& path)
{
    namespace fs = std::filesystem;
    if (path.empty() || !editor_)
        return;
    // Taking an error code keeps a missing or unreadable path from throwing; it is simply refused.
    std::error_code ec;
    // Only a regular file: a folder is refused, and a device or a pipe
    // would never end.
    if (!fs::is_regular_file(fs::path(path), ec) || ec)
        return;
    const fs::path file(path);
    const std::string name = file.filename().string();
    if (name.empty())
        return;
    // Binary mode keeps the bytes exactly as they are on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string contents = bytes.str();
    // The checks come before any change, so an empty file, a failed read or text that is not UTF-8
    // leaves the current document and name untouched.
    if (contents.empty() || in.bad() || !ns::str::isValidUtf8(contents))
        return;
    auto protect = ns::protect(this);
    setEditorString(contents);
    // A name already typed is kept. Otherwise "main.cpp" suggests "main", passed through the
    // field's own filter. The file's extension does not select a language.
    if (tfTextTitle_ && tfTextTitle_->stringValue().empty())
        tfTextTitle_->setStringValue(KLFileNameTextField::filteredName(file.stem().string()));
    // Bytes, as the editor counts its length against the limit.
    if (iBytesLimit_ > 0 && int64_t(contents.size()) > iBytesLimit_)
        updateFileSizeExceed16KB(true);
}

// Empties the form for another snippet. The chosen language, the save mode and editReqId are kept,
// so a caller that needs those changed must do it separately.
void KLCodeEditorView::reset()
{
    sessionId.clear();
    msgId.clear();
    if (tfTextTitle_)
        tfTextTitle_->setStringValue("");
    setEditorString("");
    updateCreateButtonStatus(1);
    setCancelBtnEnabled(true);
}

void KLCodeEditorView::setSavePoint()
{
    // Marks the present text as unchanged. The create button stays disabled until an edit, a
    // language choice or, in save mode, a new name refreshes it.
    updateCreateButtonStatus(1);
    setCancelBtnEnabled(true);
    call(SCI_SETSAVEPOINT, 0, 0);
}

bool KLCodeEditorView::isModified()
{
    return call(SCI_GETMODIFY, 0, 0) != 0;
}

int64_t KLCodeEditorView::lengthDocument()
{
    return call(SCI_GETLENGTH, 0, 0);
}

void KLCodeEditorView::onCancelBtnClicked()
{
    // The editor window has its own way of closing; in any other host the window is just ordered
    // out.
    if (auto* editorWindow = dynamic_cast<KLCodeEditorWnd*>(window()))
        editorWindow->closeWindow();
    else if (ns::Window* w = window())
        w->orderOut();
}

void KLCodeEditorView::onCodeSnippetEditUpdated(const ns::Notification& notification)
{
    const ns::Dict& info = notification.userInfo();
    auto field = [&info](const char* key) {
        auto it = info.find(key);
        return it == info.end() ? ns::Value() : it->second;
    };
    const std::string reqId = field("editReqId").toString();
    // Only the answer to this view's own pending request counts. An empty id on either side never
    // matches, so an unrelated notification cannot close the form.
    if (editReqId.empty() || reqId.empty() || reqId != editReqId)
        return;
    // The answer has arrived, so the pending timeout is cancelled before it can report a failure
    // on top of the result.
    ns::cancelPerforms(this, kEditAnswerTimeoutName);
    const int64_t result = field("result").toInt64();
    if (result == 0)
        onCancelBtnClicked();
    else
        onUploadFailed(result == 491 ? 3 : 0);
}

// ---- Editor notifications -------------------------------------------------------------------

void KLCodeEditorView::notification(ns::SCNotification* record)
{
    if (!record)
        return;
    // Handling a notice can run code outside the view, such as a window resize, so the view is
    // kept alive until the switch is done.
    auto protect = ns::protect(this);
    switch (record->nmhdr.code) {
    case ns::kCodeEditorCharAdded:
        charAdded(record->ch);
        break;
    case ns::kCodeEditorModified:
        // The line number margin depends on the number of lines, so it is measured again only when
        // that number changed.
        if (record->linesAdded != 0)
            setLineNumberWidth();
        enableOrDisableCreateButton();
        // The same notification code serves both the check before an insertion and the report
        // after a change; applyBytesLimit tells them apart by the modification flags.
        applyBytesLimit(*record);
        break;
    case ns::kCodeEditorURIDropped:
        if (record->text)
            setEditorStringByURI(std::string(record->text));
        break;
    case ns::kCodeEditorZoom:
        // Zooming changes the width of the digits, and with it the margin they need.
        setLineNumberWidth();
        break;
    case ns::kCodeEditorFocusIn:
        if (bgColorView_)
            bgColorView_->setIsFocused(true);
        break;
    case ns::kCodeEditorFocusOut:
        if (bgColorView_)
            bgColorView_->setIsFocused(false);
        break;
    default:
        break;
    }
}

// Returns the longest length within the budget that does not split a UTF-8 character. For the
// bytes 61 C3 A9 ("aé") and a budget of 2, the byte at 2 is a continuation, so the budget drops to
// 1; the byte there starts a character, and the result is 1.
size_t KLCodeEditorView::utf8PrefixLength(std::string_view text, size_t budget)
{
    // Also keeps the loop below from reading past the end, since it looks at the byte just after
    // the cut.
    if (budget >= text.size())
        return text.size();
    // A cut before a continuation byte would split a character.
    while (budget > 0 && (static_cast<unsigned char>(text[budget]) & 0xC0) == 0x80)
        --budget;
    return budget;
}

// Works in two stages. Before an insertion the text can still be replaced, so one that is too long
// is cut there; after a change the method only decides whether the error may go. A limit of 0 or
// less turns it off.
void KLCodeEditorView::applyBytesLimit(const ns::SCNotification& record)
{
    if (iBytesLimit_ <= 0)
        return;
    const int64_t length = lengthDocument();
    if (record.modificationType & ns::kCodeEditorModInsertCheck) {
        cutInsertionLength_.reset();
        // With a limit of 100, a length of 95 and 10 new bytes, at most 5 are kept. If the fifth
        // would split a character only 4 go in, and the length to expect afterwards is 99. An
        // insertion that reaches exactly 100 fits and shows no error.
        if (length < iBytesLimit_ && length + record.length > iBytesLimit_) {
            std::string_view text = record.text ? std::string_view(record.text) : std::string_view();
            // The view is limited to the reported length, and a negative length counts as 0.
            text = text.substr(0, size_t(std::max<int64_t>(0, std::min<int64_t>(record.length, int64_t(text.size())))));
            const std::string kept(text.substr(0, utf8PrefixLength(text, size_t(iBytesLimit_ - length))));
            callString(SCI_CHANGEINSERTION, int64_t(kept.size()), kept.c_str());
            // The cut may end a few bytes short of the limit; its own
            // insertion must not take the error away again.
            cutInsertionLength_ = length + int64_t(kept.size());
            updateFileSizeExceed16KB(true);
        } else if (length >= iBytesLimit_) {
            // At or over the limit nothing more goes in: the insertion is replaced by an empty
            // one.
            callString(SCI_CHANGEINSERTION, 0, "");
            updateFileSizeExceed16KB(true);
        } else {
            updateFileSizeExceed16KB(false);
        }
        return;
    }
    // Recognises the report of the shortened insertion by the length it was expected to produce.
    // In the example above 99 is below 100, and without this test the error would vanish as soon
    // as it was shown.
    const bool cutLanded = cutInsertionLength_ && (record.modificationType & ns::kCodeEditorModInsertText) &&
                           length == *cutInsertionLength_;
    // Good for one report only, so a later change that happens to end at the same length is judged
    // normally.
    cutInsertionLength_.reset();
    // Deleting text until it is below the limit clears the error; at exactly the limit it stays.
    if (!cutLanded && length < iBytesLimit_)
        updateFileSizeExceed16KB(false);
}

// ---- Editor message bridge ------------------------------------------------------------------

int64_t KLCodeEditorView::call(unsigned message, int64_t wParam, int64_t lParam)
{
    // Checked before the editor is, so these messages answer 1 even when there is none.
    if (std::find(kPointerMessages.begin(), kPointerMessages.end(), message) != kPointerMessages.end())
        return 1;
    if (!editor_)
        return 0;
    // Sending a message can bring a notification back into this view, and cleanUp may then reset
    // editor_. The local reference keeps the editor alive until the status has been read.
    auto keep = editor_;
    const int64_t result = keep->setGeneralProperty(message, wParam, lParam);
    const int64_t status = keep->getGeneralProperty(SCI_GETSTATUS, 0);
    // The component reports errors as 1 to 999 and warnings from 1000 up. An error takes the place
    // of the result, so a small positive answer may be either; a warning leaves the result alone.
    return status >= 1 && status <= 999 ? status : result;
}

// Goes straight to the editor, without the pointer message filter and the status check of call().
// The same holds for the other forwarding methods below.
int64_t KLCodeEditorView::getGeneralProperty(unsigned message, int64_t wParam)
{
    return editor_ ? editor_->getGeneralProperty(message, wParam) : 0;
}

int64_t KLCodeEditorView::setGeneralProperty(unsigned message, int64_t parameter, int64_t value)
{
    return editor_ ? editor_->setGeneralProperty(message, parameter, value) : 0;
}

int64_t KLCodeEditorView::setColorProperty(unsigned message, int64_t parameter, const ns::Color* value)
{
    if (editor_)
        editor_->setColorProperty(message, parameter, value);
    // The editor's colour setter yields no result that is passed on, so the answer is 0 with or
    // without an editor.
    return 0;
}

int64_t KLCodeEditorView::callString(unsigned message, int64_t parameter, const void* value)
{
    // The pointer is handed on as it is, so the caller must keep the data valid for the whole
    // call, as applyBytesLimit does with its local string.
    return editor_ ? editor_->setReferenceProperty(message, parameter, value) : 0;
}

int64_t KLCodeEditorView::callReturnPointer(unsigned message, int64_t wParam, const void* lParam)
{
    return editor_ ? editor_->setReferenceProperty(message, wParam, lParam) : 0;
}
