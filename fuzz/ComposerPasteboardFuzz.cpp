// Pastes and drops pasteboards of mixed items into the composer's text
// view and the message editor's, as another application could fill them:
// texts, RTF, RTFD and TIFF data (well formed or not), file URLs and legacy
// file names of pictures, SVGs, plain files, a folder and missing files,
// and pasteboards of six files. Whatever the input: nothing crashes; only
// one to five files, every item a file, reach the composer's
// sendFilesFromPaste and sendFiles, as the pasteboard's own paths; every
// file handed on exists and is no folder; every picture put in the text
// has its file; and what the text then holds copies to a readable RTFD.
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsInputTextView.h"

#include "FuzzBytes.h"
#include "FuzzFiles.h"

#include "ns/AttributedString.h"
#include "ns/DraggingDestination.h"
#include "ns/FileWrapper.h"
#include "ns/ImageCodec.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/PixelBuffer.h"
#include "ns/RichText.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The error_code overloads report failure through their result instead of throwing, so a path of
// arbitrary bytes that cannot be examined makes exists() false and counts as no plain file.
bool isPlainFile(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error) && !fs::is_directory(path, error);
}

// The files the items name, made once.
struct Files {
    std::vector<std::string> paths;
    // The encoded 3 by 3 picture, kept in memory so that anItem can also use it as RTFD content
    // and as pasteboard image data.
    std::string png;
};

const Files& files()
{
    // A function-local static, so the folder is filled on the first call only; later inputs in the
    // same process reuse these files.
    static const Files made = [] {
        Files out;
        const std::string folder = fuzzfiles::dataFolder() + "/paste";
        fs::create_directories(folder + "/album");
        out.png = ns::ImageCodec::encodePNG(ns::PixelBuffer(3, 3, ns::Rgba{1, 2, 3, 255}));
        fuzzfiles::writeWholeFile(folder + "/photo.png", out.png);
        // Has a picture's extension but content that does not decode, so a view that trusts the
        // name alone meets it here.
        fuzzfiles::writeWholeFile(folder + "/fake.png", "not a picture");
        fuzzfiles::writeWholeFile(folder + "/logo.svg", "<svg/>");
        fuzzfiles::writeWholeFile(folder + "/notes.txt", "notes");
        // "missing.txt" is listed although nothing writes it, and "album" is a directory: these
        // are the two entries for which isPlainFile is false.
        for (const char* name : {"photo.png", "fake.png", "logo.svg", "notes.txt", "album", "missing.txt"})
            out.paths.push_back(folder + "/" + name);
        return out;
    }();
    return made;
}

// The composer's delegate. Lists of files are stored for checkBatches to judge after the paste or
// drop, while a single file is checked at the moment it is handed over.
class Recorder : public ns::Object, public ns::TextViewDelegate, public KLChatsInputTextViewDelegate {
public:
    // Shares one list with sendFilesFromPaste, so a drop and a paste meet the same check, and a
    // view calling both would show up as two batches.
    void sendFiles(const std::vector<std::string>& paths) override { batches.push_back(paths); }
    void sendFilesFromPaste(const std::vector<std::string>& paths) override { batches.push_back(paths); }
    void sendFileWithPath(const std::string& path) override { check(isPlainFile(path)); }
    std::vector<std::vector<std::string>> batches;
};

class EditorRecorder : public ns::Object, public ns::TextViewDelegate, public KLChatInputBaseTextViewDelegate {
public:
    void dragImageWithPath(const std::string& path) override { check(isPlainFile(path)); }
    void dragFileWithPath(const std::string& path) override { check(isPlainFile(path)); }
};

// The least a drop needs: a board and a point inside the view, with fixed answers for the rest.
// The board is borrowed, and must be set before a view sees the drag because draggingPasteboard
// dereferences it.
struct Drag : ns::DraggingInfo {
    ns::Pasteboard* board = nullptr;
    ns::Pasteboard& draggingPasteboard() const override { return *board; }
    ns::Point draggingLocation() const override { return {4, 4}; }
    ns::DragOperation draggingSourceOperationMask() const override { return ns::DragOperationCopy; }
    ns::Object* draggingSource() const override { return nullptr; }
    ns::Window* draggingDestinationWindow() const override { return nullptr; }
    int64_t draggingSequenceNumber() const override { return 1; }
    ns::Image* draggedImage() const override { return nullptr; }
    bool animatesToDestination() const override { return false; }
    void setAnimatesToDestination(bool) override {}
    int64_t numberOfValidItemsForDrop() const override { return 0; }
    void setNumberOfValidItemsForDrop(int64_t) override {}
    ns::DragOperation currentOperation() const override { return ns::DragOperationCopy; }
};

ns::Data bytes(const std::string& s)
{
    return ns::Data(s.begin(), s.end());
}

std::string fileURL(const std::string& path)
{
    return "file://" + path;
}

// One item: a few representations of the kinds a paste reads.
ns::PasteboardItem anItem(fuzzbytes::FuzzBytes& in)
{
    ns::PasteboardItem item;
    const Files& made = files();
    for (uint32_t count = in.pick(4); count > 0; --count) {
        // Drawn before the switch, even for kinds that do not use it, so every round reads its
        // input in the same order. Moving it would change what an already saved input means.
        const std::string& path = made.paths[in.pick(uint32_t(made.paths.size()))];
        switch (in.pick(9)) {
        case 0: item.set(ns::PasteboardTypeString, bytes(in.text())); break;
        case 1: item.set(ns::PasteboardTypeRTF, bytes("{\\rtf1 " + in.text() + "}")); break;
        case 2: item.set(ns::PasteboardTypeRTF, bytes(in.text())); break;
        case 3: {
            // The name after \NeXTGraphic has to match the key of the second entry, or the text
            // would refer to a picture the package does not hold.
            ns::RichText::Package package{{"TXT.rtf", bytes("{\\rtf1 {{\\NeXTGraphic photo.png \\width40 \\height40}\xAC}" +
                                                            in.text() + "}")},
                                          {"photo.png", bytes(made.png)}};
            item.set(ns::PasteboardTypeRTFD, in.pick(2) ? ns::RichText::flatten(package) : bytes(in.text()));
            break;
        }
        // The second choice puts PNG bytes under the TIFF type, so the declared type and the real
        // format disagree.
        case 4: item.set(ns::PasteboardTypeTIFF, in.pick(2) ? bytes(in.text()) : bytes(made.png)); break;
        case 5: item.set(ns::PasteboardTypeFileURL, bytes(fileURL(path))); break;
        case 6: item.set(ns::PasteboardTypeFileURL, bytes(in.text())); break;
        case 7: item.set(ns::PasteboardTypeFilenames, bytes(in.pick(2) ? path : in.text())); break;
        default: {
            // Read into a variable first because C++ leaves the evaluation order of function
            // arguments open. With both reads inside the call, the same input could give a
            // different item under another compiler.
            const std::string type = in.text();
            item.set(type, bytes(in.text()));
            break;
        }
        }
    }
    return item;
}

std::vector<ns::PasteboardItem> someItems(fuzzbytes::FuzzBytes& in)
{
    std::vector<ns::PasteboardItem> items;
    if (in.pick(6) == 0) {
        // Six files, as the file viewer gives them.
        const Files& made = files();
        // One more than the five files a batch may have, so if any batch comes from this board,
        // checkBatches fails. The same path may be drawn more than once.
        for (int i = 0; i < 6; ++i) {
            ns::PasteboardItem file;
            file.set(ns::PasteboardTypeFileURL, bytes(fileURL(made.paths[in.pick(uint32_t(made.paths.size()))])));
            items.push_back(std::move(file));
        }
        return items;
    }
    for (uint32_t count = in.pick(8); count > 0; --count)
        items.push_back(anItem(in));
    return items;
}

// What reached the composer came as one batch of the pasteboard's files.
void checkBatches(const Recorder& recorder, const ns::Pasteboard& board)
{
    check(recorder.batches.size() <= 1);
    if (recorder.batches.empty())
        return;
    const std::vector<std::string>& batch = recorder.batches.front();
    // Comparing with the item count catches mixed boards: with two files and one text there are
    // three items, so a batch of the two files fails.
    check(!batch.empty() && batch.size() <= 5 && batch.size() == board.items().size());
    // Vector equality also covers order and duplicates, not just which files were sent.
    check(batch == board.readFilePaths());
}

void checkText(const ns::TextView& view)
{
    const ns::AttributedString& text = view.textStorage();
    text.enumerateAttribute(ns::AttachmentAttributeName, ns::Range{0, text.length()},
                            [&](const ns::Value& value, ns::Range, bool&) {
                                auto attachment = value.objectAs<ns::TextAttachment>();
                                // Attachments without a wrapper or with an empty path are passed
                                // over, since they name no file to look for.
                                if (attachment && attachment->fileWrapper() && !attachment->fileWrapper()->path().empty())
                                    check(isPlainFile(attachment->fileWrapper()->path()));
                            });
}

void checkCopy(ns::TextView& view)
{
    // The general pasteboard is shared by both views. Clearing it first keeps the composer's
    // copied RTFD from being taken for the editor's when the editor is empty.
    ns::Pasteboard::general().clearContents();
    // This replaces the view's selection, so the function belongs after the checks on the view's
    // content.
    view.setSelectedRange(ns::Range{0, view.length()});
    view.copy();
    const auto flat = ns::Pasteboard::general().dataForType(ns::PasteboardTypeRTFD);
    // Nothing selected copies nothing.
    check(flat.has_value() == (view.length() != 0));
    if (!flat)
        return;
    const auto package = ns::RichText::unflatten(*flat);
    check(package.has_value());
    check(ns::RichText::fromRTFD(*package) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // Declared before the drag that points to it, and given to both views in turn, so composer and
    // editor are tried with the same items.
    ns::Pasteboard board("fuzz paste");
    board.writeItems(someItems(in));
    const bool asDrop = in.pick(2) == 1;

    auto composer = ns::make<KLChatsInputTextView>(ns::Rect{0, 0, 300, 60});
    auto recorder = ns::make<Recorder>();
    composer->setDelegate(recorder.get());
    Drag drag;
    drag.board = &board;
    if (asDrop) {
        composer->updateDraggingItemsForDrag(&drag);
        composer->prepareForDragOperation(drag);
        // Called whatever prepareForDragOperation answers, so the drop code also runs for drags
        // the view would have refused.
        composer->performDragOperation(drag);
    } else {
        const bool taken = composer->privatePaste(&board);
        // Declined only for one rich item or nothing to take.
        if (!taken)
            check(board.items().size() == 1 || composer->length() == 0);
    }
    checkBatches(*recorder, board);
    checkText(*composer);
    checkCopy(*composer);

    auto editor = ns::make<KLChatInputTextView>(ns::Rect{0, 0, 300, 60});
    auto editorRecorder = ns::make<EditorRecorder>();
    editor->setDelegate(editorRecorder.get());
    if (asDrop) {
        editor->prepareForDragOperation(drag);
        editor->performDragOperation(drag);
    } else {
        // The answer is not used here; the editor is judged by its delegate's calls, its text and
        // its copy.
        editor->privatePaste(&board);
    }
    checkText(*editor);
    checkCopy(*editor);

    // The delegates were passed as raw pointers, and locals are destroyed in reverse order, so
    // each recorder goes before its view. Detaching them first leaves no view with a pointer to a
    // destroyed recorder.
    composer->setDelegate(nullptr);
    editor->setDelegate(nullptr);
    // Delayed calls still queued for the views are dropped, so none is left to run during a later
    // input.
    ns::cancelPerforms(composer.get());
    ns::cancelPerforms(editor.get());
    ns::Pasteboard::general().clearContents();
    return 0;
}
