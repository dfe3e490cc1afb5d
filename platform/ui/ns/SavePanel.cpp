/*
 * Runs the save and open panels: one window, built on first use, is shown as a modal session, a
 * sheet or a modeless window and ends with OK or Cancel. A responder's code goes through answer(),
 * which clicks one of the two buttons; the button handlers call finish(), which ends whichever way
 * of running is in use. running_ gates that path, so an answer arriving after the end does
 * nothing. Folder and selection changes refresh the OK button and the browser before the delegate
 * hears of them. An open panel replaces the typed name with a list of paths and a parallel list of
 * resolved ones.
 */
#include "ns/SavePanel.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/FileManager.h"
#include "ns/GraphicsContext.h"
#include "ns/Log.h"
#include "ns/ModalResponder.h"
#include "ns/ModalSession.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace ns {

namespace {

std::string lowercased(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a byte of a UTF-8 name can be as a plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Lowercased text after the last dot of the last component: "/a/B.TXT" gives "txt" and "a.tar.gz"
// gives "gz". A dot in a folder's name ("/a.b/c") or at the very end ("c.") counts as no
// extension.
std::string extensionOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return {};
    return lowercased(path.substr(dot + 1));
}

// The panel's layout, in points.
constexpr double kPanelWidth = 480;
constexpr double kPanelMargin = 20;
constexpr double kPanelGap = 8;
// The 12 points below the buttons plus their height of 28; layOut() places the buttons with the
// same numbers.
constexpr double kPanelButtonRow = 12 + 28;
constexpr double kPanelBrowserHeight = 180;
constexpr double kPanelBrowserRowHeight = 18;
constexpr double kPanelLineHeight = 17;
constexpr double kPanelNameRowHeight = 22;
// Entries a browser reads from one folder.
constexpr size_t kPanelMaxBrowserEntries = 1000;

// The root already ends in a slash, so it is joined apart: "/" and "a" give "/a", not "//a", which
// would fail the string comparison in isSelected().
std::string panelJoinedPath(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// "/a/b" gives "/a" and "/a" gives "/". A trailing slash is not stripped: "/a/b/" gives "/a/b".
std::string panelParentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

} // namespace

// The panel's window: it knows its panel, so that whoever answers for the
// user (the host's panel steps) can reach the panel from the window.
class SavePanel::PanelWindow : public Panel {
public:
    PanelWindow(SavePanel* owner, const char* kind)
        : Panel(Rect(0, 0, kPanelWidth, 320), WindowStyleMask::Titled), owner_(weakRef(owner))
    {
        setClassName(kind);
    }
    Ref<SavePanel> owner() const { return owner_.lock(); }

private:
    // Weak because the panel holds this window in panel_; a strong reference back would keep both
    // alive for good.
    Weak<SavePanel> owner_;
};

// The list of the folder's entries: folders first, then files, each in
// name order; entries the panel cannot choose are dimmed and the selected
// ones marked.
class SavePanel::Browser : public View {
public:
    using View::View;

    // Reads the folder again and rebuilds each row, so it must follow a change of folder,
    // selection or frame. It asks the panel's virtual isSelected(), which lets one browser serve
    // both kinds of panel.
    void reload(const SavePanel& panel)
    {
        for (const auto& row : rows_)
            row->removeFromSuperview();
        rows_.clear();
        names_.clear();
        // The flag is true for a file. false sorts before true, so folders come first, and names
        // within each group sort by byte value ("Z" before "a").
        std::vector<std::pair<bool, std::string>> entries;
        std::error_code ec;
        // The error_code overloads keep a missing or unreadable folder from throwing; the list is
        // then just empty. The limit counts the entries kept, before they are sorted.
        for (auto it = std::filesystem::directory_iterator(panel.directory(), ec);
             !ec && it != std::filesystem::directory_iterator() && entries.size() < kPanelMaxBrowserEntries; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.empty() || name.front() == '.')
                continue;
            entries.emplace_back(!it->is_directory(ec), name);
        }
        std::sort(entries.begin(), entries.end());
        // Rows go from the top down, with y measured from the bottom. At a height of 180 the first
        // row sits at 158 and the ninth at 14; a tenth would be at -4 and gets no row.
        double y = bounds().size.height - 4 - kPanelBrowserRowHeight;
        for (const auto& entry : entries) {
            const bool isFile = entry.first;
            const std::string& name = entry.second;
            names_.push_back(name);
            if (y < 2)
                continue;  // listed, but below the visible rows
            const std::string path = panelJoinedPath(panel.directory(), name);
            auto row = TextField::labelWithString(isFile ? name : name + " \u25B8");
            row->setFrame(Rect(4, y, bounds().size.width - 8, kPanelBrowserRowHeight));
            row->setIdentifier(name);
            if (panel.isSelected(path)) {
                row->setDrawsBackground(true);
                row->setBackgroundColor(Color::selectedTextBackgroundColor());
            }
            // Entries the user cannot choose are dimmed (folders can still be
            // entered).
            const auto* open = dynamic_cast<const OpenPanel*>(&panel);
            // A plain save panel has no kinds to refuse, so there only the file type can dim an
            // entry.
            const bool kindAllowed = !open || (isFile ? open->canChooseFiles() : open->canChooseDirectories());
            const bool typeAllowed =
                !isFile || panel.allowedFileTypes().empty() ||
                std::any_of(panel.allowedFileTypes().begin(), panel.allowedFileTypes().end(),
                            [&name](const std::string& t) { return lowercased(t) == extensionOf(name); });
            if (!kindAllowed || !typeAllowed)
                row->setTextColor(Color::system("disabledControlTextColor"));
            addSubview(row);
            rows_.push_back(row);
            y -= kPanelBrowserRowHeight;
        }
        setNeedsDisplay(true);
    }
    const std::vector<std::string>& names() const { return names_; }

    void drawRect(Rect) override
    {
        GraphicsContext* context = GraphicsContext::current();
        if (!context)
            return;
        Color::textBackgroundColor()->setFill();
        context->fillRect(bounds());
        Color::gridColor()->setStroke();
        context->strokeRect(bounds(), 1);
    }

private:
    std::vector<Ref<TextField>> rows_;
    std::vector<std::string> names_;
};

SavePanel::SavePanel()
    : prompt_("Save"), okButton_(Button::buttonWithTitle("Save")), cancelButton_(Button::buttonWithTitle("Cancel"))
{
    // Return presses OK and Escape presses Cancel.
    okButton_->setKeyEquivalent("\r");
    cancelButton_->setKeyEquivalent("\x1b");
    okButton_->setActionHandler([this](Object*) { finish(ModalResponse::OK); });
    cancelButton_->setActionHandler([this](Object*) { finish(ModalResponse::Cancel); });
    name_ = "Untitled";
    // Inside this constructor hasChoice() is SavePanel's own, even for an open panel. No folder is
    // set yet, so OK starts disabled.
    updateOKButton();
}

SavePanel::~SavePanel()
{
    // The handlers hold a bare this. The buttons are shared objects that a caller may still hold,
    // so the handlers must not outlive the panel.
    okButton_->setActionHandler({});
    cancelButton_->setActionHandler({});
}

// Before the panel runs this only stores the folder; willShow() announces it later. While it runs
// the order matters: directoryDidChange() drops a selection left behind before the browser draws
// its marks, and the delegate comes last.
void SavePanel::setDirectory(std::string path)
{
    if (path == directory_)
        return;
    directory_ = std::move(path);
    updateOKButton();
    if (!running_)
        return;
    // The delegate may release the last outside reference to the panel during the call.
    auto protect = ns::protect(this);
    directoryDidChange();
    if (browser_)
        browser_->reload(*this);
    if (auto delegate = ns::protect(delegate_))
        delegate->panelDidChangeToDirectoryURL(this, directory_);
}

void SavePanel::setMessage(std::string message)
{
    message_ = std::move(message);
    if (panel_)
        layOut();
}

void SavePanel::setAccessoryView(Ref<View> view)
{
    // The old view is taken out only if it is still in this panel; the caller may have put it in
    // another window since.
    if (accessory_ && accessory_->superview() && panel_ && accessory_->superview() == panel_->contentView())
        accessory_->removeFromSuperview();
    accessory_ = std::move(view);
    if (panel_)
        layOut();
}

std::vector<std::string> SavePanel::browserEntries() const
{
    return browser_ ? browser_->names() : std::vector<std::string>();
}

SavePanel* SavePanel::panelOfWindow(const Window* window)
{
    auto* panelWindow = dynamic_cast<const PanelWindow*>(window);
    auto owner = panelWindow ? panelWindow->owner() : nullptr;
    return owner && owner->running_ ? owner.get() : nullptr;
}

// Compares with the name as typed, before URL() adds an extension.
bool SavePanel::isSelected(const std::string& path) const
{
    return !name_.empty() && path == panelJoinedPath(directory_, name_);
}

void SavePanel::selectionDidChange()
{
    auto protect = ns::protect(this);
    updateOKButton();
    if (browser_)
        browser_->reload(*this);
    // Selections made while setting the panel up refresh the button and browser but are not
    // reported.
    if (!running_)
        return;
    if (auto delegate = ns::protect(delegate_))
        delegate->panelSelectionDidChange(this);
}

void SavePanel::setPrompt(std::string prompt)
{
    prompt_ = std::move(prompt);
    okButton_->setTitle(prompt_);
}

// The caller holds a veto, not an override: enabling lifts the veto, but OK still needs a valid
// choice.
void SavePanel::enableOKButton(bool enabled)
{
    okDisabledByCaller_ = !enabled;
    updateOKButton();
}

bool SavePanel::isValidFileName(const std::string& name)
{
    // Without a slash or a dot name, the joined path stays directly inside the folder. A NUL would
    // cut the path short in system calls that take C strings.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void SavePanel::setNameFieldStringValue(std::string name)
{
    if (name == name_)
        return;
    name_ = std::move(name);
    // There is no field before window() has built it, or in an open panel. layOut() copies name_
    // into it later.
    if (nameField_)
        nameField_->setStringValue(name_);
    selectionDidChange();
}

std::string SavePanel::URL() const
{
    if (directory_.empty() || directory_[0] != '/' || !isValidFileName(name_))
        return {};
    std::string name = name_;
    // A save panel with allowed types adds the first one's extension.
    if (!allowedFileTypes_.empty()) {
        // With the single type "txt", "a" becomes "a.txt", "a.md" becomes "a.md.txt" and "a.TXT"
        // stays as it is. The type is added in the case the caller gave it.
        auto ext = extensionOf(name);
        bool allowed = std::any_of(allowedFileTypes_.begin(), allowedFileTypes_.end(),
                                   [&ext](const std::string& t) { return lowercased(t) == ext; });
        if (!allowed)
            name += "." + allowedFileTypes_.front();
    }
    return directory_ == "/" ? "/" + name : directory_ + "/" + name;
}

bool SavePanel::hasChoice() const
{
    return !URL().empty();
}

void SavePanel::updateOKButton()
{
    okButton_->setEnabled(!okDisabledByCaller_ && hasChoice());
}

// Builds the views once, but sets the title and lays out on each call. A title set while the panel
// is up therefore shows only after the next call.
Window* SavePanel::window()
{
    if (!panel_) {
        panel_ = make<PanelWindow>(this, panelClassName());
        messageField_ = TextField::labelWithString("");
        messageField_->setIdentifier("message");
        browser_ = make<Browser>(Rect(0, 0, kPanelWidth - 2 * kPanelMargin, kPanelBrowserHeight));
        browser_->setIdentifier("browser");
        View* content = panel_->contentView();
        for (View* view : {static_cast<View*>(messageField_.get()), static_cast<View*>(browser_.get()),
                           static_cast<View*>(okButton_.get()), static_cast<View*>(cancelButton_.get())})
            content->addSubview(refOf(view));
        // Only a save panel names its file.
        if (!dynamic_cast<OpenPanel*>(this)) {
            nameLabel_ = TextField::labelWithString("Save As:");
            nameField_ = TextField::textFieldWithString(name_);
            nameField_->setIdentifier("name");
            content->addSubview(nameLabel_);
            content->addSubview(nameField_);
        }
    }
    panel_->setTitle(title_);
    layOut();
    return panel_.get();
}

// Stacks the parts from the bottom up, y being the lower edge of the next one. A save panel
// without message or accessory goes 48 (browser), 236 (name row), 266, and gets a content height
// of 278. Needs the window built.
void SavePanel::layOut()
{
    const Size accessorySize = accessory_ ? accessory_->frame().size : Size{};
    // An accessory 500 points wide makes the panel 540 wide, leaving a margin on both sides.
    const double width = std::max(kPanelWidth, accessorySize.width + 2 * kPanelMargin);
    double y = kPanelButtonRow + kPanelGap;
    if (accessory_) {
        if (accessory_->superview() != panel_->contentView()) {
            accessory_->removeFromSuperview();
            panel_->contentView()->addSubview(accessory_);
        }
        // Rounded down so that the accessory starts on a whole point.
        accessory_->setFrameOrigin({std::floor((width - accessorySize.width) / 2), y});
        y += accessorySize.height + kPanelGap;
    }
    browser_->setFrame(Rect(kPanelMargin, y, width - 2 * kPanelMargin, kPanelBrowserHeight));
    y += kPanelBrowserHeight + kPanelGap;
    if (nameField_) {
        nameLabel_->setFrame(Rect(kPanelMargin, y + 2, 70, kPanelLineHeight));
        nameField_->setStringValue(name_);
        nameField_->setFrame(Rect(kPanelMargin + 76, y, width - 2 * kPanelMargin - 76, kPanelNameRowHeight));
        y += kPanelNameRowHeight + kPanelGap;
    }
    messageField_->setStringValue(message_);
    messageField_->setHidden(message_.empty());
    if (!message_.empty()) {
        messageField_->setFrame(Rect(kPanelMargin, y, width - 2 * kPanelMargin, kPanelLineHeight));
        y += kPanelLineHeight + kPanelGap;
    }
    okButton_->setFrame(Rect(width - kPanelMargin - 88, 12, 88, 28));
    cancelButton_->setFrame(Rect(width - kPanelMargin - 184, 12, 88, 28));
    // The gap added after the last part is swapped for the top margin.
    panel_->setContentSize(Size(width, y + kPanelMargin - kPanelGap));
    // Rows are placed from the browser's bounds, so this comes after its frame is set.
    browser_->reload(*this);
}

// Callers set running_ first, since selectionDidChange() tells the delegate only while the panel
// runs. A selection made before the folder was changed is dropped here, ahead of the folder's
// announcement.
void SavePanel::willShow()
{
    auto protect = ns::protect(this);
    window();
    if (directory_.empty())
        return;
    directoryDidChange();
    if (auto delegate = ns::protect(delegate_))
        delegate->panelDidChangeToDirectoryURL(this, directory_);
}

ModalRequest SavePanel::makeRequest(bool sheet)
{
    ModalRequest request;
    request.kind = sheet ? ModalKind::Sheet : ModalKind::Panel;
    request.window = window();
    request.savePanel = this;
    request.buttons = {cancelButton_->title(), okButton_->title()};
    // A snapshot of the button's state at this moment; answer() checks the button again when the
    // code arrives.
    request.defaultResponse = okButton_->isEnabled() ? ModalResponse::OK : ModalResponse::Cancel;
    return request;
}

void SavePanel::answer(int64_t code)
{
    if (!running_)
        return;
    // okButton() is public, so its state may have been set from outside; it is worked out afresh
    // before it decides.
    updateOKButton();
    if (code == ModalResponder::kDefaultButton)
        code = ModalResponse::OK;
    // OK stands only for a choice the panel can confirm.
    if (code == ModalResponse::OK && okButton_->isEnabled()) {
        // Clicking the button takes an answer down the same path as a user's click: action
        // handler, then finish().
        okButton_->performClick(okButton_.get());
        return;
    }
    cancelButton_->performClick(cancelButton_.get());
}

// The sheet and the session only get told to stop here; running_ is cleared by the sheet's
// completion or by runModal() once its loop returns. The modeless case has nobody else to clean
// up, so it does so itself.
void SavePanel::finish(int64_t code)
{
    if (!running_)
        return;
    if (auto parent = sheetParent_.lock()) {
        parent->endSheet(panel_.get(), code);
        return;
    }
    if (session_) {
        session_->stopWithCode(code);
        return;
    }
    running_ = false;
    panel_->orderOut();
    // Moved to a local, with running_ already false, so that the handler can call begin() again
    // and store a new one while it is still executing.
    if (auto handler = std::move(modelessHandler_))
        handler(code);
}

int64_t SavePanel::runModal()
{
    if (running_) {
        Log::write(LogSeverity::Error, "SavePanel", "runModal of a panel that is already running");
        return ModalResponse::Abort;
    }
    auto protect = ns::protect(this);
    updateOKButton();
    // window() also creates panel_, which the lines below use directly.
    window()->center();
    auto& app = Application::shared();
    session_ = app.beginModalSessionForWindow(panel_.get());
    session_->setRequest(makeRequest(false));
    // The panel owns the session and the session keeps this handler, so a strong reference would
    // form a cycle.
    Weak<SavePanel> weak = protect;
    session_->setAnswerHandler([weak](int64_t code) {
        if (auto panel = weak.lock())
            panel->answer(code);
    });
    running_ = true;
    willShow();
    const int64_t code = session_->runUntilStopped();
    running_ = false;
    app.endModalSession(session_.get());
    session_.reset();
    panel_->orderOut();
    // Codes other than OK, such as one from a session stopped elsewhere, reach the caller as
    // Cancel.
    return code == ModalResponse::OK ? code : ModalResponse::Cancel;
}

void SavePanel::beginSheetModalForWindow(Window* parent, std::function<void(int64_t)> completionHandler)
{
    // With no window to attach to, the panel runs modally and the handler is called before this
    // returns.
    if (!parent) {
        const int64_t code = runModal();
        if (completionHandler)
            completionHandler(code);
        return;
    }
    if (running_)
        return;
    auto protect = ns::protect(this);
    updateOKButton();
    // Both are set before the sheet begins, so that finish() already finds the parent and ends the
    // sheet.
    running_ = true;
    sheetParent_ = weakRef(parent);
    // The captured reference keeps the panel alive while the sheet is up. State is reset before
    // the handler runs, so the handler may show the panel again.
    parent->beginSheet(refOf(window()), [keep = protect, handler = std::move(completionHandler)](int64_t code) {
        keep->running_ = false;
        keep->sheetParent_.reset();
        if (handler)
            handler(code == ModalResponse::OK ? code : ModalResponse::Cancel);
    });
    willShow();
    // Made after willShow(), which may drop the selection and so change the default answer.
    ModalRequest request = makeRequest(true);
    request.parentWindow = parent;
    Weak<SavePanel> weak = protect;
    ModalResponder::askWhenSheetShows(panel_, std::move(request), [weak](int64_t code) {
        if (auto panel = weak.lock())
            panel->answer(code);
    });
}

// Only weak references to the panel are captured here, so the caller must hold it until the answer
// comes.
void SavePanel::begin(std::function<void(int64_t)> completionHandler)
{
    if (running_)
        return;
    auto protect = ns::protect(this);
    updateOKButton();
    running_ = true;
    modelessHandler_ = std::move(completionHandler);
    window()->makeKeyAndOrderFront();
    willShow();
    ModalRequest request = makeRequest(false);
    Weak<SavePanel> weak = protect;
    // Asked at the next pass, as the panel shows.
    RunLoop::main().async([weak, request]() mutable {
        // By the next pass the panel may be gone or already answered; then nobody is asked.
        auto panel = weak.lock();
        if (!panel || !panel->running_)
            return;
        // The caller may have changed the name, folder or selection since begin(), so the default
        // is worked out again.
        request.defaultResponse = panel->okButton_->isEnabled() ? ModalResponse::OK : ModalResponse::Cancel;
        // No code means no answer was given; the panel stays up until a button is clicked.
        if (auto code = ModalResponder::ask(request))
            panel->answer(*code);
    });
}

// --- OpenPanel ------------------------------------------------------------------------------

OpenPanel::OpenPanel()
{
    setPrompt("Open");
    // Clears the "Untitled" set by the base constructor. The change also refreshes the OK button,
    // now through this class's hasChoice().
    setNameFieldStringValue("");
}

// All or nothing: the paths are checked into a local list first, and a single bad one clears the
// earlier selection too.
bool OpenPanel::selectPaths(const std::vector<std::string>& paths)
{
    const std::vector<std::string> previous = selection_;
    bool ok = !paths.empty() && (allowsMultipleSelection_ || paths.size() == 1);
    std::vector<std::string> resolved;
    for (const auto& path : paths) {
        bool isDirectory = false;
        // One folder's entries, as a browser shows them.
        if (!ok || path.empty() || path[0] != '/' || path.find('\0') != std::string::npos ||
            panelParentFolder(path) != panelParentFolder(paths.front()) ||
            !FileManager::defaultManager().fileExists(path, &isDirectory)) {
            ok = false;
            break;
        }
        // An alias is judged by what it leads to (fileExists followed it already).
        std::string target = path;
        std::error_code linkError;
        // Only a link in the last component is resolved; a plain file under a linked folder keeps
        // its path. The type check below then uses the target's name, so "a.txt" leading to
        // "b.png" counts as "png".
        if (resolvesAliases_ && std::filesystem::is_symlink(path, linkError)) {
            target = std::filesystem::canonical(path, linkError).string();
            if (linkError) {
                ok = false;
                break;
            }
        }
        resolved.push_back(target);
        if (isDirectory ? !canChooseDirectories_ : !canChooseFiles_) {
            ok = false;
            break;
        }
        if (!isDirectory && !allowedFileTypes().empty()) {
            auto ext = extensionOf(target);
            if (std::none_of(allowedFileTypes().begin(), allowedFileTypes().end(),
                             [&ext](const std::string& t) { return lowercased(t) == ext; })) {
                ok = false;
                break;
            }
        }
    }
    auto protect = ns::protect(this);
    // Emptied before the folder moves, so directoryDidChange() finds nothing to drop and the
    // delegate hears of the folder first, then once of the new selection.
    selection_.clear();
    if (ok) {
        setDirectory(panelParentFolder(paths.front()));
        selection_ = paths;
        resolved_ = std::move(resolved);
    } else {
        resolved_.clear();
    }
    // Selecting the same paths again is not reported as a change.
    if (selection_ != previous)
        selectionDidChange();
    else
        updateOKButton();
    return ok;
}

// Compares the paths as selected, not their targets, because the browser lists a link under its
// own name.
bool OpenPanel::isSelected(const std::string& path) const
{
    return std::find(selection_.begin(), selection_.end(), path) != selection_.end();
}

// Keeps the two lists in step, index for index. selectPaths() takes paths from one folder only, so
// in effect the whole selection stays or goes.
void OpenPanel::directoryDidChange()
{
    const size_t before = selection_.size();
    std::vector<std::string> kept;
    std::vector<std::string> keptResolved;
    for (size_t i = 0; i < selection_.size(); ++i) {
        if (panelParentFolder(selection_[i]) != directory())
            continue;
        kept.push_back(selection_[i]);
        if (i < resolved_.size())
            keptResolved.push_back(resolved_[i]);
    }
    selection_ = std::move(kept);
    resolved_ = std::move(keptResolved);
    if (selection_.size() != before)
        selectionDidChange();
}

} // namespace ns
