#include "ns/SavePanel.h"

#include "ns/Application.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/ModalResponder.h"
#include "ns/ModalSession.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <cctype>

namespace ns {

namespace {

std::string lowercased(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string extensionOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return {};
    return lowercased(path.substr(dot + 1));
}

} // namespace

SavePanel::SavePanel()
    : prompt_("Save"), okButton_(Button::buttonWithTitle("Save")), cancelButton_(Button::buttonWithTitle("Cancel"))
{
    okButton_->setKeyEquivalent("\r");
    cancelButton_->setKeyEquivalent("\x1b");
    okButton_->setActionHandler([this](Object*) { finish(ModalResponse::OK); });
    cancelButton_->setActionHandler([this](Object*) { finish(ModalResponse::Cancel); });
    name_ = "Untitled";
    updateOKButton();
}

SavePanel::~SavePanel()
{
    okButton_->setActionHandler({});
    cancelButton_->setActionHandler({});
}

void SavePanel::setPrompt(std::string prompt)
{
    prompt_ = std::move(prompt);
    okButton_->setTitle(prompt_);
}

void SavePanel::enableOKButton(bool enabled)
{
    okDisabledByCaller_ = !enabled;
    updateOKButton();
}

bool SavePanel::isValidFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void SavePanel::setNameFieldStringValue(std::string name)
{
    name_ = std::move(name);
    updateOKButton();
}

std::string SavePanel::URL() const
{
    if (directory_.empty() || directory_[0] != '/' || !isValidFileName(name_))
        return {};
    std::string name = name_;
    // A save panel with allowed types adds the first one's extension.
    if (!allowedFileTypes_.empty()) {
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

Window* SavePanel::window()
{
    if (!panel_) {
        panel_ = make<Panel>(Rect(0, 0, 480, 320), WindowStyleMask::Titled);
        okButton_->setFrame(Rect(380, 12, 88, 28));
        cancelButton_->setFrame(Rect(284, 12, 88, 28));
        panel_->contentView()->addSubview(okButton_);
        panel_->contentView()->addSubview(cancelButton_);
    }
    panel_->setTitle(title_);
    return panel_.get();
}

ModalRequest SavePanel::makeRequest(bool sheet)
{
    ModalRequest request;
    request.kind = sheet ? ModalKind::Sheet : ModalKind::Panel;
    request.window = window();
    request.savePanel = this;
    request.buttons = {cancelButton_->title(), okButton_->title()};
    request.defaultResponse = okButton_->isEnabled() ? ModalResponse::OK : ModalResponse::Cancel;
    return request;
}

void SavePanel::answer(int64_t code)
{
    if (!running_)
        return;
    updateOKButton();
    if (code == ModalResponder::kDefaultButton)
        code = ModalResponse::OK;
    // OK stands only for a choice the panel can confirm.
    if (code == ModalResponse::OK && okButton_->isEnabled()) {
        okButton_->performClick(okButton_.get());
        return;
    }
    cancelButton_->performClick(cancelButton_.get());
}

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
    window()->center();
    auto& app = Application::shared();
    session_ = app.beginModalSessionForWindow(panel_.get());
    session_->setRequest(makeRequest(false));
    Weak<SavePanel> weak = protect;
    session_->setAnswerHandler([weak](int64_t code) {
        if (auto panel = weak.lock())
            panel->answer(code);
    });
    running_ = true;
    const int64_t code = session_->runUntilStopped();
    running_ = false;
    app.endModalSession(session_.get());
    session_.reset();
    panel_->orderOut();
    return code == ModalResponse::OK ? code : ModalResponse::Cancel;
}

void SavePanel::beginSheetModalForWindow(Window* parent, std::function<void(int64_t)> completionHandler)
{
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
    running_ = true;
    sheetParent_ = weakRef(parent);
    parent->beginSheet(refOf(window()), [keep = protect, handler = std::move(completionHandler)](int64_t code) {
        keep->running_ = false;
        keep->sheetParent_.reset();
        if (handler)
            handler(code == ModalResponse::OK ? code : ModalResponse::Cancel);
    });
    ModalRequest request = makeRequest(true);
    request.parentWindow = parent;
    Weak<SavePanel> weak = protect;
    ModalResponder::askWhenSheetShows(panel_, std::move(request), [weak](int64_t code) {
        if (auto panel = weak.lock())
            panel->answer(code);
    });
}

void SavePanel::begin(std::function<void(int64_t)> completionHandler)
{
    if (running_)
        return;
    auto protect = ns::protect(this);
    updateOKButton();
    running_ = true;
    modelessHandler_ = std::move(completionHandler);
    window()->makeKeyAndOrderFront();
    ModalRequest request = makeRequest(false);
    Weak<SavePanel> weak = protect;
    // Asked at the next pass, as the panel shows.
    RunLoop::main().async([weak, request]() mutable {
        auto panel = weak.lock();
        if (!panel || !panel->running_)
            return;
        request.defaultResponse = panel->okButton_->isEnabled() ? ModalResponse::OK : ModalResponse::Cancel;
        if (auto code = ModalResponder::ask(request))
            panel->answer(*code);
    });
}

// --- OpenPanel ------------------------------------------------------------------------------

OpenPanel::OpenPanel()
{
    setPrompt("Open");
    setNameFieldStringValue("");
}

bool OpenPanel::selectPaths(const std::vector<std::string>& paths)
{
    selection_.clear();
    bool ok = !paths.empty() && (allowsMultipleSelection_ || paths.size() == 1);
    for (const auto& path : paths) {
        bool isDirectory = false;
        if (!ok || path.empty() || path[0] != '/' || path.find('\0') != std::string::npos ||
            !FileManager::defaultManager().fileExists(path, &isDirectory)) {
            ok = false;
            break;
        }
        if (isDirectory ? !canChooseDirectories_ : !canChooseFiles_) {
            ok = false;
            break;
        }
        if (!isDirectory && !allowedFileTypes().empty()) {
            auto ext = extensionOf(path);
            if (std::none_of(allowedFileTypes().begin(), allowedFileTypes().end(),
                             [&ext](const std::string& t) { return lowercased(t) == ext; })) {
                ok = false;
                break;
            }
        }
    }
    if (ok)
        selection_ = paths;
    updateOKButton();
    return ok;
}

} // namespace ns
