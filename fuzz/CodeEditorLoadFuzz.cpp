// Files loaded into the code editor and path texts dropped on it, of any
// bytes, through the editor view with an editor that, as the component
// does, asks its delegate to check every insertion. The document never
// exceeds the limit and stays whole UTF-8; a file that is not UTF-8 text,
// is empty, or is no regular file changes nothing; an empty name takes
// only a file name's characters; the length error shows exactly when the
// file was above the limit. Input: a flag byte (1: drop the file's path
// rather than load it; 2: drop the raw path text instead of a file; 4:
// a name already set), the file name's length byte, the name, then the
// file's bytes (or the path text). Aborts when a check fails.
#include "FuzzBytes.h"
#include "FuzzFiles.h"

#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/KLFileNameTextField.h"

#include "ns/CodeEditorView.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void loadCheck(bool ok)
{
    if (!ok)
        std::abort();
}

// Keeps the text; an insertion goes to the delegate first, which may
// replace it (the change-insertion message), as the component's check does.
class LoadFuzzEditor : public ns::CodeEditorView {
public:
    using ns::CodeEditorView::CodeEditorView;
    static constexpr unsigned kGetLength = 2006, kChangeInsertion = 2672;

    int64_t getGeneralProperty(unsigned property, int64_t) override
    {
        return property == kGetLength ? int64_t(text_.size()) : 0;
    }
    int64_t setGeneralProperty(unsigned property, int64_t parameter, int64_t) override
    {
        return getGeneralProperty(property, parameter);
    }
    int64_t setReferenceProperty(unsigned property, int64_t parameter, const void* value) override
    {
        if (property == kChangeInsertion && checking_) {
            const char* bytes = static_cast<const char*>(value);
            loadCheck(parameter >= 0 && (parameter == 0 || bytes));
            pending_ = parameter > 0 ? std::string(bytes, size_t(parameter)) : std::string();
        }
        return 0;
    }
    void setColorProperty(unsigned, int64_t, const ns::Color*) override {}
    bool isEditable() const override { return true; }
    void setEditable(bool) override {}
    void setString(std::string_view text) override
    {
        text_.clear();
        pending_ = std::string(text);
        ns::SCNotification check;
        check.nmhdr.code = ns::kCodeEditorModified;
        check.modificationType = ns::kCodeEditorModInsertCheck;
        check.text = pending_.c_str();
        check.length = int64_t(pending_.size());
        checking_ = true;
        notifyDelegate(check);
        checking_ = false;
        text_ = pending_;
        ns::SCNotification inserted;
        inserted.nmhdr.code = ns::kCodeEditorModified;
        inserted.modificationType = ns::kCodeEditorModInsertText;
        inserted.text = text_.c_str();
        inserted.length = int64_t(text_.size());
        notifyDelegate(inserted);
    }
    std::string string() override { return text_; }
    void drop(const std::string& path)
    {
        ns::SCNotification n;
        n.nmhdr.code = ns::kCodeEditorURIDropped;
        n.text = path.c_str();
        n.length = int64_t(path.size());
        notifyDelegate(n);
    }

private:
    std::string text_, pending_;
    bool checking_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, std::min<size_t>(size, 2));
    const uint8_t flags = in.byte();
    const size_t nameLength = in.byte();
    size_t at = std::min<size_t>(size, 2);
    const size_t nameEnd = std::min(size, at + nameLength);
    std::string name(reinterpret_cast<const char*>(data) + at, reinterpret_cast<const char*>(data) + nameEnd);
    const std::string bytes(reinterpret_cast<const char*>(data) + nameEnd, reinterpret_cast<const char*>(data) + size);
    // A file name of the input's characters, without folders or a zero.
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    if (name.empty() || name == "." || name == "..")
        name = "main.c";

    LoadFuzzEditor* editor = nullptr;
    KLCodeEditorView::Sources sources;
    sources.editorClass = [&editor](ns::Rect frame) -> ns::Ref<ns::View> {
        auto made = ns::make<LoadFuzzEditor>(frame);
        editor = made.get();
        return made;
    };
    sources.languages = std::vector<std::string>{"C|c"};
    static ns::Ref<ns::Window> window =
        ns::make<ns::Window>(ns::Rect(0, 0, 560, 455), ns::WindowStyleMask::Borderless);
    auto view = ns::make<KLCodeEditorView>(ns::Rect(0, 0, 560, 455), sources);
    view->initWithFrame(false);
    window->setContentView(view);
    loadCheck(editor);
    editor->setString("old");
    const std::string nameBefore = flags & 4 ? "kept" : "";
    view->fileNameField()->setStringValue(nameBefore);

    const std::string path = fuzzfiles::dataFolder() + "/" + name;
    bool wrote = false;
    if (flags & 2) {
        editor->drop(bytes);
    } else {
        fuzzfiles::writeWholeFile(path, bytes);
        wrote = std::filesystem::is_regular_file(path);
        if (flags & 1)
            editor->drop(path);
        else
            view->setEditorStringByURI(path);
    }

    const std::string now = editor->string();
    loadCheck(int64_t(now.size()) <= KLCodeEditorView::kBytesLimit);
    loadCheck(ns::str::isValidUtf8(now));
    const std::string field = view->fileNameField()->stringValue();
    loadCheck(field.find_first_not_of(KLFileNameTextField::kAllowedCharacters) == std::string::npos);
    if (!nameBefore.empty())
        loadCheck(field == nameBefore);
    if (wrote) {
        const bool loaded = !bytes.empty() && ns::str::isValidUtf8(bytes);
        loadCheck(loaded ? bytes.starts_with(now) && !now.empty() : now == "old");
        const bool above = loaded && int64_t(bytes.size()) > KLCodeEditorView::kBytesLimit;
        loadCheck(view->errorTip()->isHidden() != above);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    view->cleanUp();
    window->setContentView(nullptr);
    return 0;
}
