// The composer's files, pictures and screenshots: the checks that refuse
// folders, huge files and programs (with one banner per drop), inline
// images, the conversion of pictures without a file, and captures through
// the screenshot application or the system's capture tool.
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLIMScreenShotMgr.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLGuardedOpener.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/BitmapImageRep.h"
#include "ns/Color.h"
#include "ns/Date.h"
#include "ns/DateFormatter.h"
#include "ns/FileManager.h"
#include "ns/FileWrapper.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/Log.h"
#include "ns/Notification.h"
#include "ns/NotificationQueue.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/SavePanel.h"
#include "ns/ScreenCaptureTool.h"
#include "ns/String.h"
#include "ns/Task.h"
#include "ns/UTType.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string lastComponent(const std::string& path)
{
    return fs::path(path).filename().string();
}

// The separator goes between names and not before the first: "a" and "b" with ", " give "a, b",
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names, const char* separator)
{
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : separator) + name;
    return out;
}

// The test is on the name alone and ignores case: "Setup.EXE" matches, "exe.txt" does not, and a
// file called just "exe" does.
bool isExeName(const std::string& path)
{
    // The piece after the last "." (the whole name without one).
    const std::string name = lastComponent(path);
    const size_t dot = name.rfind('.');
    return ns::str::lowercase(dot == std::string::npos ? name : name.substr(dot + 1)) == "exe";
}

} // namespace

// --- File checks ---------------------------------------------------------------------------------

bool KLChatsInputContainerViewCtrl::isValidFile(const std::string& path, bool* isDirectory, bool* isBigFile,
                                                bool* isExeFile)
{
    // Each output pointer may be null, and a check nobody asked for stays false. The result
    // therefore covers just the checks asked for: with isExeFile alone, a folder passes.
    bool directory = false;
    bool big = false;
    bool exe = false;
    std::error_code error;
    // The error_code overloads report trouble without throwing. A path that does not exist leaves
    // both answers false.
    if ((isDirectory || isBigFile) && fs::exists(path, error)) {
        directory = fs::is_directory(path, error);
        if (!directory) {
            const uintmax_t size = fs::file_size(path, error);
            // A file of exactly kMaxFileBytes is still accepted, and one whose size cannot be read
            // is not called big.
            big = !error && size > kMaxFileBytes;
        }
    }
    if (isExeFile)
        exe = isExeName(path);
    if (isDirectory)
        *isDirectory = directory;
    if (isBigFile)
        *isBigFile = big;
    if (isExeFile)
        *isExeFile = exe;
    return !directory && !big && !exe;
}

bool KLChatsInputContainerViewCtrl::isValidImagePath(const std::string& path)
{
    // The header alone says whether it is a picture the codecs take; its
    // pixels are decoded when it is shown.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Enough for the headers after a JPEG's metadata segments.
    std::string head(512 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // A file shorter than the buffer is cut to the bytes read, so the codec does not take the zero
    // padding for content.
    head.resize(size_t(in.gcount()));
    ns::ImageHeader header;
    return ns::ImageCodec::readHeader(head, header) && header.type != ns::ImageFileType::Unknown &&
           header.width > 0 && header.height > 0;
}

// Decides whether a picture may stand inside the text. It asks more than isValidImagePath: an
// extension that names an image type, a size within kMaxInlineImageBytes, and no SVG.
bool KLChatsInputContainerViewCtrl::isValidImageType(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !fs::exists(path, error))
        return false;
    const std::string extension = fs::path(path).extension().string();
    // The extension includes its dot, so fewer than two characters means there is none; substr(1)
    // below relies on this.
    if (extension.size() < 2 || !isValidImagePath(path))
        return false;
    const auto type = ns::UTType::typeWithFilenameExtension(extension.substr(1));
    if (!type || !type->conformsTo(ns::UTTypeImage))
        return false;
    const uintmax_t size = fs::file_size(path, error);
    return !error && size <= kMaxInlineImageBytes && ns::str::lowercase(extension) != ".svg";
}

// Splits the paths into accepted ones, in their given order, and refused ones, then shows one
// banner for all the refused. Each refused path lands in a single list, tested as folder, then
// size, then program: an oversized .exe is reported as big.
std::vector<std::string> KLChatsInputContainerViewCtrl::filterInvalidFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> accepted;
    std::vector<std::string> dirs;
    std::vector<std::string> big;
    std::vector<std::string> exe;
    for (const std::string& path : paths) {
        bool isDirectory = false;
        bool isBig = false;
        bool isExe = false;
        if (isValidFile(path, &isDirectory, &isBig, &isExe))
            accepted.push_back(path);
        else if (isDirectory)
            dirs.push_back(lastComponent(path));
        else if (isBig)
            big.push_back(lastComponent(path));
        else
            exe.push_back(lastComponent(path));
    }
    if (!dirs.empty() || !big.empty() || !exe.empty())
        showSendFileFailedNotificationWithDir(dirs, big, exe);
    return accepted;
}

// The banner carries one type, chosen in this order: folders together with big files, programs,
// folders, big files. Folders "A" and "B" with a big "c.zip" give "A, B,c.zip" as the parameter.
// Three empty lists post nothing.
void KLChatsInputContainerViewCtrl::showSendFileFailedNotificationWithDir(const std::vector<std::string>& dirs,
                                                                         const std::vector<std::string>& bigFiles,
                                                                         const std::vector<std::string>& exeFiles)
{
    int64_t type = 0;
    std::string param;
    if (!dirs.empty() && !bigFiles.empty()) {
        type = kRefusedDirAndBig;
        param = joined(dirs, ", ") + "," + joined(bigFiles, ", ");
    } else if (!exeFiles.empty()) {
        type = kRefusedExe;
        param = joined(exeFiles, ", ");
    } else if (!dirs.empty()) {
        type = kRefusedDir;
        param = joined(dirs, ", ");
    } else if (!bigFiles.empty()) {
        type = kRefusedBig;
        param = joined(bigFiles, ", ");
    } else {
        return;
    }
    calls_.record("showSendFileFailedNotification", {KLChatCallLog::number(type), param});
    // Without coalescing, two refusals in a row give two banners. The modal and event tracking
    // modes let the banner out while a panel is open or a drag is still being tracked.
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        ns::Notification(kIM_ChatSessionNotification, nullptr,
                         ns::Dict{{"sessionID", ns::Value(sessionId_)},
                                  {"param", ns::Value(param)},
                                  {"notifyType", ns::Value(type)},
                                  {"autoHide", ns::Value(true)}}),
        ns::NSPostASAP, ns::NSNotificationNoCoalescing,
        ns::NSDefaultRunLoopMode | ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
}

// --- Sending files -------------------------------------------------------------------------------

void KLChatsInputContainerViewCtrl::sendFileWithPath(const std::string& path)
{
    // The call log gets the file's name without its folders.
    calls_.record("sendFileWithPath", {lastComponent(path)});
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || messenger->isFileTransferDisabled())
        return;
    const std::string extension = ns::str::lowercase(fs::path(path).extension().string());
    // The extension proposes the message type and the header must confirm it in the next step: a
    // "notes.png" that holds text goes on to the plain file path.
    const int32_t imageType = extension == ".gif"                          ? kMessageTypeGIF
                              : extension == ".png"                        ? kMessageTypePNG
                              : extension == ".jpg" || extension == ".jpeg" ? kMessageTypeImage
                                                                            : -1;
    if (imageType >= 0 && isValidImagePath(path)) {
        sendMessageWithType(imageType, path, nullptr);
        return;
    }
    bool isDirectory = false;
    bool isBig = false;
    bool isExe = false;
    if (!isValidFile(path, &isDirectory, &isBig, &isExe)) {
        const std::vector<std::string> name{lastComponent(path)};
        // The name goes into exactly one list, by the same precedence as in filterInvalidFiles, so
        // the banner gives one reason.
        showSendFileFailedNotificationWithDir(isDirectory ? name : std::vector<std::string>{},
                                              !isDirectory && isBig ? name : std::vector<std::string>{},
                                              !isDirectory && !isBig ? name : std::vector<std::string>{});
        return;
    }
    sendMessageWithType(kMessageTypeFile, path, nullptr);
}

// In an open chat a single picture is put into the text for the user to send, while several files
// are sent at once. A new chat first collects the files and tries to hand them over with the text.
void KLChatsInputContainerViewCtrl::sendFiles(const std::vector<std::string>& paths)
{
    calls_.record("sendFiles", {"[" + joined(paths, " ") + "]"});
    const std::vector<std::string> accepted = filterInvalidFiles(paths);
    if (accepted.empty())
        return;
    if (isCreateStyle()) {
        // Added before the handover because handOverFilesForNewChat passes the whole array, so
        // files from an earlier drop go along with these.
        filesArray_.insert(filesArray_.end(), accepted.begin(), accepted.end());
        if (!handOverFilesForNewChat()) {
            // Nobody invited yet: the pictures wait in the text.
            for (const std::string& path : accepted)
                if (isValidImageType(path))
                    inputTextView_->dragImageWithPath(path);
        }
        return;
    }
    for (const std::string& path : accepted) {
        // Of "a.png" and "b.pdf" dropped together, the first goes through sendFileWithPath to
        // become a picture message and the second is sent as a file. A picture that fails the
        // inline test, for instance by its size, is sent as a file too.
        if (isValidImageType(path)) {
            if (accepted.size() == 1)
                inputTextView_->dragImageWithPath(path);
            else
                sendFileWithPath(path);
        } else {
            sendMessageWithType(kMessageTypeFile, path, nullptr);
        }
    }
}

// Packs the text and the collected files into the dictionary that sendDataForNewChat reads, so the
// keys "content" and "files" must stay the same in both. The result tells sendFiles whether the
// new chat took the data; filesArray_ is not emptied here.
bool KLChatsInputContainerViewCtrl::handOverFilesForNewChat()
{
    std::vector<ns::Value> files;
    for (const std::string& path : filesArray_)
        files.emplace_back(path);
    // A copy of the text is handed over, so later edits in the composer do not reach it.
    return saveDataToCreateNewChat(ns::Value(ns::Dict{{"content", ns::Value(inputTextView_->textStorage().copy())},
                                                      {"files", ns::Value(std::move(files))}}));
}

// Unlike sendFiles, every picture fit for the text is inserted there, however many there are. The
// rest goes through sendFileWithPath, so a picture too large for the text can still become a
// picture message.
void KLChatsInputContainerViewCtrl::sendFilesFromPaste(const std::vector<std::string>& paths)
{
    calls_.record("sendFilesFromPaste", {"[" + joined(paths, " ") + "]"});
    const std::vector<std::string> accepted = filterInvalidFiles(paths);
    if (accepted.empty())
        return;
    if (isCreateStyle()) {
        // One paste of files per new chat.
        if (isNewChatSending_)
            return;
        // Set before the handover and left set by this method, so a second paste of files stops at
        // the check above.
        isNewChatSending_ = true;
        for (const std::string& path : accepted) {
            const std::string extension = fs::path(path).extension().string();
            const auto type = extension.size() > 1 ? ns::UTType::typeWithFilenameExtension(extension.substr(1))
                                                   : std::nullopt;
            // The tests match isValidImageType except for the size limit: in a new chat a large
            // picture also goes into the text and not into the file list.
            if (type && type->conformsTo(ns::UTTypeImage) && ns::str::lowercase(extension) != ".svg" &&
                isValidImagePath(path))
                inputTextView_->dragImageWithPath(path);
            else
                filesArray_.push_back(path);
        }
        // When the paste held nothing but pictures, they wait in the text and no handover is
        // tried.
        if (!filesArray_.empty())
            handOverFilesForNewChat();
        return;
    }
    for (const std::string& path : accepted) {
        if (isValidImageType(path))
            inputTextView_->dragImageWithPath(path);
        else
            sendFileWithPath(path);
    }
}

// Sends what was prepared while the chat did not exist yet. A plain string is sent as a text
// message. A dictionary may restore the text, send one message and then send its files, in that
// order; other values are ignored.
void KLChatsInputContainerViewCtrl::sendDataForNewChat(const ns::Value& data)
{
    calls_.record("sendDataForNewChat", {data.isString() ? data.stringValue() : data.description()});
    if (data.isString()) {
        sendMessageWithType(kMessageTypeText, data.stringValue(), nullptr);
        return;
    }
    if (!data.isDict())
        return;
    const ns::Dict& info = data.dictValue();
    // The stored content replaces the whole text, from 0 to its current length. Empty content
    // leaves the text as it is.
    if (auto content = ns::valueFor(info, "content").objectAs<ns::AttributedString>();
        content && !content->string().empty())
        inputTextView_->changeTextInRange(ns::Range{0, inputTextView_->length()}, *content);
    const ns::Value& type = ns::valueFor(info, "sendingType");
    const ns::Value& body = ns::valueFor(info, "sendingBody");
    // A prepared message, given by a numeric type and a string body, takes the place of sending
    // the text. Without one, the text is sent if there is any.
    if (type.isNumber() && body.isString())
        sendMessageWithType(int32_t(type.toInt64()), body.stringValue(), nullptr);
    else if (inputTextView_->length() != 0)
        sendMessage();
    // Gathered after the message went out, so the files follow it. Entries that are not strings or
    // are empty are dropped.
    std::vector<std::string> files;
    if (const ns::Value& list = ns::valueFor(info, "files"); list.isArray())
        for (const ns::Value& path : list.arrayValue())
            if (path.isString() && !path.stringValue().empty())
                files.push_back(path.stringValue());
    if (!files.empty())
        sendFiles(files);
}

// --- Converting pictures -------------------------------------------------------------------------

std::string KLChatsInputContainerViewCtrl::pictureCacheFolder()
{
    // Private to this user: pictures of the screen are nobody else's.
    const std::string folder = ns::FileManager::dataDirectory() + "/Caches/ChatPictures";
    // A folder that already exists is no error here, so this can run before every write.
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return {};
    struct stat info {};
    // lstat does not follow links: a symbolic link in the folder's place is refused, as is a
    // folder owned by another user.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    // Other permissions are tightened to owner only; if that fails, the empty result makes
    // writeCachedFile give up.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}

std::string KLChatsInputContainerViewCtrl::pictureFileName(const std::string& folder, bool isGIF)
{
    // The explicit std::string matters: a bare character pointer would convert to bool and pick
    // this same overload again, calling itself without end.
    return pictureFileName(folder, std::string(isGIF ? "gif" : "jpg"));
}

// Finds a free name but does not create the file. The name counts whole seconds, so a second
// picture within the same second gets "(1)" before the extension and a third gets "(2)".
std::string KLChatsInputContainerViewCtrl::pictureFileName(const std::string& folder, const std::string& extension)
{
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat("yyyy_MM_dd_HHmmss");
    std::string path = folder + "/Screenshot" + formatter->stringFromDate(ns::Date::now()) + "." + extension;
    std::error_code error;
    for (int counter = 1; fs::exists(path, error); ++counter)
        path = folder + "/Screenshot" + formatter->stringFromDate(ns::Date::now()) + "(" +
               std::to_string(counter) + ")." + extension;
    return path;
}

// Returns the encoded bytes, or an empty string when the image has no bitmap form. The detour
// through TIFF turns whatever kind of image came in into one bitmap that the encoders take.
std::string KLChatsInputContainerViewCtrl::encodePicture(const ns::Image& image, bool isGIF)
{
    const std::string tiff = image.TIFFRepresentation();
    if (tiff.empty())
        return {};
    ns::Ref<ns::BitmapImageRep> bitmap = ns::BitmapImageRep::imageRepWithData(tiff);
    if (!bitmap)
        return {};
    // A GIF is encoded once; the size limit below concerns JPEG only.
    if (isGIF)
        return bitmap->representationUsingType(ns::BitmapImageFileType::GIF);
    float factor = 1.0f;
    std::string data = bitmap->representationUsingType(ns::BitmapImageFileType::JPEG, factor);
    // Lowers the JPEG quality by a tenth until the data fits: 1.0, 0.9 and so on down to about
    // 0.1. The bound 0.09 leaves room for float rounding, so the step at 0.1 is still tried and
    // zero is not. A picture too large even then is returned at its smallest tried quality.
    while (data.size() > kMaxConvertedBytes) {
        factor -= 0.1f;
        if (factor <= 0.09f)
            break;
        std::string smaller = bitmap->representationUsingType(ns::BitmapImageFileType::JPEG, factor);
        // A failed step keeps the last good encoding rather than losing the picture.
        if (smaller.empty())
            break;
        data = std::move(smaller);
    }
    return data;
}

std::string KLChatsInputContainerViewCtrl::writeCachedPicture(const ns::Image& image, bool isGIF)
{
    const std::string data = encodePicture(image, isGIF);
    return data.empty() ? std::string() : writeCachedFile(data, isGIF ? "gif" : "jpg");
}

// Writes the bytes under a new name in the private folder and returns the path. An empty path
// means failure: no usable folder, a refused extension or a failed write.
std::string KLChatsInputContainerViewCtrl::writeCachedFile(const std::string& data, const std::string& extension)
{
    const std::string folder = pictureCacheFolder();
    // The extension comes from the name of a file from elsewhere.
    const bool plainExtension = !extension.empty() && extension.size() <= 8 &&
                                std::all_of(extension.begin(), extension.end(),
                                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    if (folder.empty() || !plainExtension)
        return {};
    const std::string path = pictureFileName(folder, extension);
    {
        // The inner block ends the stream's life before the permissions are set, so the file is
        // closed by then.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(data.data(), std::streamsize(data.size()));
        // After a failed write the stream is closed and the partial file removed, so no broken
        // picture stays behind.
        if (!out) {
            out.close();
            std::error_code error;
            fs::remove(path, error);
            return {};
        }
    }
    ::chmod(path.c_str(), 0600);
    return path;
}

// Turns a picture without a file into one and sends it by path. True means the send was accepted;
// a missing image, a failed encoding or write, and a refused send all give false.
bool KLChatsInputContainerViewCtrl::convertImageAndSend(const ns::Ref<ns::Image>& image, bool isGIF, bool isScreenShot)
{
    calls_.record("convertImageAndSend",
                  {image ? "image" : "nil", KLChatCallLog::flag(isGIF), KLChatCallLog::flag(isScreenShot)});
    if (!image)
        return false;
    const std::string path = writeCachedPicture(*image, isGIF);
    if (path.empty())
        return false;
    // The core reads the file while it uploads: it stays until this
    // composer goes, unless the send failed.
    if (!sendMessageWithType(isGIF ? kMessageTypeGIF : kMessageTypeImage, path, nullptr, isScreenShot)) {
        std::error_code error;
        fs::remove(path, error);
        return false;
    }
    // From here on removeCachedPictures is what deletes the file.
    cachedPictures_.push_back(path);
    return true;
}

// Deletes the files that convertImageAndSend kept for uploads, so it must not run while the core
// may still read them. A file already gone is no error, and the cleared list makes a second call
// do nothing.
void KLChatsInputContainerViewCtrl::removeCachedPictures()
{
    for (const std::string& path : cachedPictures_) {
        std::error_code error;
        fs::remove(path, error);
    }
    cachedPictures_.clear();
}

// --- File button ---------------------------------------------------------------------------------

namespace {

// How one file service looks in the menu. The type is matched with the core's number for the
// service and also becomes the item's tag.
struct FileServiceLook {
    int32_t type;
    const char* titleKey;
    const char* image;
    const char* selectedImage;
};

// The types 1 to 4 must agree with the range tested in onFileMenuItemClicked, so a new service
// needs a change in both places. The last row is the local computer, which fileMenuForServices
// adds by itself.
constexpr FileServiceLook kFileServices[] = {
    {1, "LN_Dropbox_68763", "NewUI_Dropbox_Default", "NewUI_Dropbox_Selected"},
    {2, "LN_MicrosoftOneDrive_68763", "NewUI_OneDrive_Default", "NewUI_OneDrive_Selected"},
    {3, "LN_GoogleDrive_68763", "NewUI_GoogleDrive_Default", "NewUI_GoogleDrive_Selected"},
    {4, "LN_Box_68763", "NewUI_Box_Default", "NewUI_Box_Selected"},
    {KLChatsInputContainerViewCtrl::kFileMenuLocalComputer, "LN_YourComputer_68763", "NewIM_LocalComputer_Default",
     "NewIM_LocalComputer_Selected"},
};

// A cloud page from the core opens only as a web or mail address, and
// through the guarded opener.
bool isOpenableServiceAddress(const std::string& url)
{
    const std::string lower = ns::str::lowercase(url);
    return lower.starts_with("https://") || lower.starts_with("http://") || lower.starts_with("mailto:");
}

} // namespace

// With no menu to offer, as in a new chat or without cloud services, the button goes straight to
// the file panel.
void KLChatsInputContainerViewCtrl::file(ns::Object* /*sender*/)
{
    calls_.record("file");
    ns::Menu* menu = fileMenu();
    if (!menu || !fileButton_) {
        onUploadLocalFile();
        return;
    }
    const ns::Rect bounds = fileButton_->bounds();
    // The cast holds because fileMenuForServices creates the menu as a KLHMenu.
    static_cast<KLHMenu*>(menu)->popupAtPosition(ns::Point{0, bounds.origin.y}, fileButton_.get(),
                                                 KLHMenu::kAnchorTopLeft);
}

// Builds an item from the table row of the type. An unknown type, or a missing title or image,
// gives nil, and the caller leaves that service out rather than showing it half drawn.
ns::Ref<KLHMenuItem> KLChatsInputContainerViewCtrl::menuItemWithFileIntegrationType(int32_t type,
                                                                                  const std::string& /*name*/)
{
    for (const FileServiceLook& look : kFileServices) {
        if (look.type != type)
            continue;
        const std::string title = KXBundleHelper::localizedString(look.titleKey);
        ns::Ref<ns::Image> image = ns::Image::named(look.image);
        ns::Ref<ns::Image> selected = ns::Image::named(look.selectedImage);
        if (title.empty() || !image || !selected)
            return nullptr;
        ns::Ref<KLHMenuItem> item = KLHMenuItem::itemWithTitle(title, {}, image);
        item->setAlternateImage(selected);
        item->setTag(type);
        // The item lives in a menu this composer owns, so a strong reference in its handler would
        // keep both alive in a cycle.
        ns::Weak<KLChatsInputContainerViewCtrl> weak = ns::refOf(this);
        item->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onFileMenuItemClicked(sender);
        });
        return item;
    }
    return nullptr;
}

ns::Menu* KLChatsInputContainerViewCtrl::fileMenu()
{
    if (isCreateStyle())
        return nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Without a messenger the list is empty, which gives no menu.
    return fileMenuForServices(messenger ? messenger->getArrayForFileIntegrationShare() : std::vector<ns::Dict>{});
}

// Builds the menu from the services the core offers: ordered by type, with the local computer
// last. For types 3 and 1 it shows Dropbox, Google Drive and then the computer.
ns::Menu* KLChatsInputContainerViewCtrl::fileMenuForServices(const std::vector<ns::Dict>& services)
{
    if (isCreateStyle() || services.empty())
        return nullptr;
    std::vector<std::pair<int32_t, std::string>> offered;
    for (const ns::Dict& service : services) {
        const auto type = service.find("FileIntegrationType");
        // An entry without a numeric type cannot be matched with the table and is skipped.
        if (type == service.end() || !type->second.isNumber())
            continue;
        // The name is carried along, but the shown title comes from the table.
        const auto name = service.find("FileIntegrationName");
        offered.emplace_back(int32_t(type->second.toInt64()), name == service.end() ? "" : name->second.toString());
    }
    // The stable sort keeps the core's order between entries of the same type.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ns::Ref<ns::MenuItem>> items;
    for (const auto& [type, name] : offered) {
        // A local computer entry from the core is passed over, because it is added below. A list
        // holding nothing else therefore ends without a menu.
        if (type == kFileMenuLocalComputer)
            continue;
        if (ns::Ref<KLHMenuItem> item = menuItemWithFileIntegrationType(type, name))
            items.push_back(item);
    }
    // The computer is offered only beside at least one cloud service; alone it would be a menu
    // with a single choice.
    if (!items.empty())
        if (ns::Ref<KLHMenuItem> local = menuItemWithFileIntegrationType(kFileMenuLocalComputer, {}))
            items.push_back(local);
    if (items.empty())
        return nullptr;
    // The menu object is made once and kept, while its items are replaced on every call, so
    // changed services show the next time it opens.
    if (!fileMenu_) {
        auto menu = ns::make<KLHMenu>();
        menu->setAutoCloseWhenMouseExist(true);
        menu->setCostMouseEventWhenClose(false);
        fileMenu_ = menu;
    }
    static_cast<KLHMenu*>(fileMenu_.get())->setItems(items);
    return fileMenu_.get();
}

void KLChatsInputContainerViewCtrl::onFileMenuItemClicked(ns::Object* sender)
{
    auto* item = dynamic_cast<KLHMenuItem*>(sender);
    if (!item)
        return;
    // The tag is the service type set in menuItemWithFileIntegrationType; other tags do nothing.
    const int64_t tag = item->tag();
    if (tag >= 1 && tag <= 4)
        onUploadIntegrationFileWithType(int32_t(tag));
    else if (tag == kFileMenuLocalComputer)
        onUploadLocalFile();
}

// Asks the core for the service's page for this session and opens it in the guarded opener. False
// means there was no address, its scheme was refused, or the opener said no.
bool KLChatsInputContainerViewCtrl::onUploadIntegrationFileWithType(int32_t type)
{
    calls_.record("onUploadIntegrationFileWithType", {std::to_string(type)});
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::optional<std::string> url =
        messenger ? messenger->getOpenUrlForFileIntegratonShare(sessionId_, type) : std::nullopt;
    if (!url || url->empty() || !isOpenableServiceAddress(*url))
        return false;
    KLGuardedOpener opener;
    return opener.openURL(*url, false);
}

void KLChatsInputContainerViewCtrl::panelSelectionDidChange(ns::SavePanel* panel)
{
    auto* open = dynamic_cast<ns::OpenPanel*>(panel);
    if (!open)
        return;
    const size_t chosen = open->URLs().size();
    // Called while the user selects, since onUploadLocalFile makes this composer the panel's
    // delegate. OK works from one file up to and including kMaxFilesPerChoice.
    open->enableOKButton(chosen >= 1 && chosen <= kMaxFilesPerChoice);
}

// Opens the file panel as a sheet and returns; the chosen files reach sendFiles later, from the
// handler.
void KLChatsInputContainerViewCtrl::onUploadLocalFile()
{
    calls_.record("onUploadLocalFile");
    auto panel = ns::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(true);
    // Without a HOME in the environment the panel keeps its own starting folder.
    if (const char* home = std::getenv("HOME"); home && *home)
        panel->setDirectory((fs::path(home) / "Pictures").string());
    panel->setDelegate(this);
    ns::Weak<KLChatsInputContainerViewCtrl> weak = ns::refOf(this);
    // The handler holds the panel strongly, so it lives until the answer, but the composer weakly,
    // so the composer may go first.
    panel->beginSheetModalForWindow(isViewLoaded() ? view()->window() : nullptr, [weak, panel](int64_t response) {
        // The delegate is dropped before any early return, so the panel keeps no tie to the
        // composer whatever the answer was.
        panel->setDelegate(nullptr);
        auto self = weak.lock();
        // The composer may have been released or cleaned up while the sheet was open; its files
        // are then not sent.
        if (!self || !self->inputTextView_ || response != ns::ModalResponse::OK)
            return;
        std::vector<std::string> paths = panel->URLs();
        if (!paths.empty())
            self->sendFiles(paths);
    });
}

// --- Screenshots ---------------------------------------------------------------------------------

void KLChatsInputContainerViewCtrl::screenshot(ns::Object* sender)
{
    calls_.record("screenshot");
    // A capture starts only for the capture button itself; nil or another sender is ignored.
    if (sender && sender == static_cast<ns::Object*>(captureButton_.get()))
        onScreenShot();
}

ns::Menu* KLChatsInputContainerViewCtrl::screenShotMenu() const
{
    // Null until screenshotMenu has built the menu for the first time.
    return shotMenu_.get();
}

// Builds the menu with its one check box on first use, then sets the box from the stored setting
// before each popup.
void KLChatsInputContainerViewCtrl::screenshotMenu(ns::Object* /*sender*/)
{
    calls_.record("screenshotMenu");
    if (!captureRightButton_)
        return;
    if (!shotMenu_) {
        auto menu = ns::make<KLHMenu>();
        menu->setAutoCloseWhenMouseExist(true);
        menu->setCostMouseEventWhenClose(false);
        auto box = ns::make<KLCheckButton>();
        box->setIdentifier("composerHideChatWindowCheckBox");
        const std::string title = KXBundleHelper::localizedString(kHideChatWindowKey);
        box->setTitle(title);
        box->setFont(ns::Font::systemFont(13));
        box->setAttributedTitle(ns::make<ns::AttributedString>(
            title, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                            {ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromHex(0x232333))}}));
        box->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
        box->sizeToFit();
        // Weak for the same reason as in the file menu: this composer owns the menu that holds the
        // box.
        ns::Weak<KLChatsInputContainerViewCtrl> weak = ns::refOf(this);
        box->setActionHandler([weak](ns::Object* clicked) {
            if (auto self = weak.lock())
                self->onHideChatWndMenuClicked(clicked);
        });
        const ns::Rect boxFrame = box->frame();
        auto holder = ns::make<ns::View>(ns::Rect{0, 0, boxFrame.size.width + 20, 26});
        auto inner = ns::make<ns::View>(ns::Rect{0, 0, boxFrame.size.width + 20, 26});
        // Ten points are left on either side, hence the 20 added to the width. A box 18 high is
        // placed at ceil((26 - 18) / 2) = 4 in the row of 26.
        box->setFrameOrigin(ns::Point{10, std::ceil((26 - boxFrame.size.height) / 2)});
        inner->addSubview(box);
        holder->addSubview(inner);
        ns::Ref<KLHMenuItem> item = KLHMenuItem::itemWithView(holder);
        item->setTag(kHideChatWindowItemTag);
        menu->setItems({item});
        shotMenu_ = menu;
    }
    // The box shows the stored choice.
    if (ns::MenuItem* item = shotMenu_->itemWithTag(kHideChatWindowItemTag)) {
        // Walks the nesting built above, holder then inner then box, so a change to that layout
        // must be made here too. If a level is missing, the box is simply not updated.
        ns::View* holder = item->view();
        ns::View* inner = holder && !holder->subviews().empty() ? holder->subviews().front().get() : nullptr;
        auto* box = inner && !inner->subviews().empty() ? dynamic_cast<KLCheckButton*>(inner->subviews().front().get())
                                                        : nullptr;
        if (box)
            box->setState(ns::UserDefaults::standardUserDefaults()->boolForKey(kCaptureWithoutChatWindow) ? 1 : 0);
    }
    const ns::Rect bounds = captureRightButton_->bounds();
    static_cast<KLHMenu*>(shotMenu_.get())
        ->popupAtPosition(ns::Point{0, bounds.origin.y + bounds.size.height}, captureRightButton_.get(),
                          KLHMenu::kAnchorTopLeft);
}

// Stores the new choice, which onScreenShot reads at the next capture, and closes the menu a
// little later so that the changed box can be seen.
void KLChatsInputContainerViewCtrl::onHideChatWndMenuClicked(ns::Object* sender)
{
    auto* box = dynamic_cast<ns::Button*>(sender);
    if (!box)
        return;
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(box->state() != 0, kCaptureWithoutChatWindow);
    defaults->synchronize();
    // A pending close is cancelled first: after two quick clicks the menu closes once,
    // kCloseShotMenuDelay after the second.
    ns::cancelPerforms(this, "closeScreenShotMenu");
    ns::Weak<KLChatsInputContainerViewCtrl> weak = ns::refOf(this);
    ns::perform(this, "closeScreenShotMenu", kCloseShotMenuDelay, [weak]() {
        if (auto self = weak.lock())
            self->closeScreenShotMenu();
    });
}

void KLChatsInputContainerViewCtrl::closeScreenShotMenu()
{
    if (shotMenu_)
        static_cast<KLHMenu*>(shotMenu_.get())->close();
}

void KLChatsInputContainerViewCtrl::onScreenShot()
{
    calls_.record("onScreenShot");
    startScreenshot(ns::UserDefaults::standardUserDefaults()->boolForKey(kCaptureWithoutChatWindow));
}

// Tries the screenshot application first and falls back to the system's tool when the application
// is absent or does not start. The window is hidden before either, so that it is not in the
// picture.
void KLChatsInputContainerViewCtrl::startScreenshot(bool hideWindow)
{
    calls_.record("startScreenshot", {KLChatCallLog::flag(hideWindow)});
    // One capture at a time: the system tool is still choosing.
    if (systemCaptureTask_ || !inputTextView_)
        return;
    ns::Window* window = isViewLoaded() ? view()->window() : nullptr;
    if (hideWindow && window)
        window->orderOut();
    KLPTMainWindowMgr* mainWindows = KLPTMainWindowMgr::sharedMgr();
    KLIMScreenShotMgr* shots = mainWindows ? mainWindows->screenshotMgr() : nullptr;
    // The session id tells whose capture it is. When the application took it, the picture comes
    // back through screenShotReceivedWithInfo, which also shows the window again.
    if (shots && shots->startCaptureWithIdentifier(sessionId_))
        return;
    screenshotWithSystemApp(hideWindow);
}

// Runs the system's capture tool and returns while the user still chooses. The picture travels
// through the general pasteboard, whose former content is lost.
void KLChatsInputContainerViewCtrl::screenshotWithSystemApp(bool windowHidden)
{
    calls_.record("screenshotWithSystemApp", {KLChatCallLog::flag(windowHidden)});
    if (systemCaptureTask_)
        return;
    // Emptied first, so that a cancelled capture leaves no picture there and an older one is not
    // inserted by mistake.
    ns::Pasteboard::general().clearContents();
    auto task = ns::make<ns::Task>();
    task->setExecutablePath(ns::ScreenCaptureTool::kPath);
    // "-i" lets the user choose the area or window, and "-c" puts the result on the pasteboard
    // instead of in a file.
    task->setArguments({"-i", "-c"});
    // Not waited for in place: the run loop would run everything else
    // inside this call. The end comes back through the handler instead.
    ns::Weak<KLChatsInputContainerViewCtrl> weak = ns::refOf(this);
    task->setTerminationHandler([weak, windowHidden](ns::Task*) {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared before the checks below, because a task that is still set blocks the next
        // capture.
        self->systemCaptureTask_ = nullptr;
        // Cleaned up meanwhile: the composer takes nothing more.
        if (!self->inputTextView_ || !self->owner_)
            return;
        // The main window comes forward first and the composer's window after it, which leaves the
        // composer's window in front with the focus.
        if (windowHidden) {
            self->setPTWindowHidden(false);
            if (ns::Window* window = self->isViewLoaded() ? self->view()->window() : nullptr)
                window->makeKeyAndOrderFront();
        }
        // A cancelled capture gives no image, and insertScreenshotImage then does nothing.
        self->insertScreenshotImage(ns::Pasteboard::general().readImage());
    });
    ns::Error error;
    // A tool that did not start will not call the handler, so the windows are brought back here.
    // systemCaptureTask_ is still null, which leaves the way free for another try.
    if (!task->launch(&error)) {
        ns::Log::write(ns::LogSeverity::Info, "chats", "the capture tool did not start: " + error.description());
        if (windowHidden) {
            setPTWindowHidden(false);
            if (ns::Window* window = isViewLoaded() ? view()->window() : nullptr)
                window->makeKeyAndOrderFront();
        }
        return;
    }
    // Set only after a successful launch; it marks the capture as running for the checks in
    // startScreenshot and here, and lets cancelSystemCapture stop it.
    systemCaptureTask_ = task;
}

void KLChatsInputContainerViewCtrl::cancelSystemCapture()
{
    if (!systemCaptureTask_)
        return;
    // The handler is this module's code: it must not outlive the composer.
    systemCaptureTask_->setTerminationHandler({});
    // Ended after its handler was taken away, so that stopping the tool does not call back into
    // the composer.
    systemCaptureTask_->terminate();
    systemCaptureTask_ = nullptr;
}

// Puts the picture into the text in place of the first selected range, or at the cursor when
// nothing is selected. True means it is in the text; nothing is sent yet.
bool KLChatsInputContainerViewCtrl::insertScreenshotImage(const ns::Ref<ns::Image>& image)
{
    if (!image || !inputTextView_)
        return false;
    const std::vector<ns::Range> selection = inputTextView_->selectedRanges();
    // A selection that starts beyond the text's end no longer fits the text, so nothing is
    // inserted.
    if (selection.empty() || selection.front().location > inputTextView_->length())
        return false;
    auto cell = ns::make<KLChatsScreenCaptureImageCell>();
    cell->setImage(image);
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    attachment->setImage(image);
    // The text view may refuse the change, and then neither the scroll position nor the focus
    // moves.
    if (!inputTextView_->changeTextInRange(selection.front(), *ns::AttributedString::withAttachment(attachment)))
        return false;
    calls_.record("insertScreenshotImage");
    const ns::Rect bounds = inputTextView_->bounds();
    // Brings the lowest 20 points of the text into view: with a height of 300, the strip from 280
    // to 300.
    inputTextView_->scrollRectToVisible(ns::Rect{0, bounds.size.height - 20, bounds.size.width, 20});
    if (ns::Window* window = inputTextView_->window())
        window->makeFirstResponder(inputTextView_.get());
    return true;
}

// Takes the result from the screenshot application. The window is shown again before the result is
// examined, so a window hidden for the capture also returns when there is no picture.
void KLChatsInputContainerViewCtrl::screenShotReceivedWithInfo(const ns::Value& info)
{
    calls_.record("screenShotReceivedWithInfo");
    if (!inputTextView_ || !owner_)
        return;
    if (ns::Window* window = isViewLoaded() ? view()->window() : nullptr; window && !window->isVisible())
        window->makeKeyAndOrderFront();
    if (!info.isDict())
        return;
    const ns::Dict& item = info.dictValue();
    // Any state other than received ends here, with the window back and the text unchanged.
    if (ns::valueFor(item, "itemState").toInt64() != KLIMScreenShotMgr::kItemStateReceived)
        return;
    insertScreenshotImage(ns::valueFor(item, "image").objectAs<ns::Image>());
}

// Hides or shows the main window, which need not be the one this composer is in. A minimised
// window is left as it is, and showing does not give it the focus.
void KLChatsInputContainerViewCtrl::setPTWindowHidden(bool hidden)
{
    KLPTMainWindowMgr* mainWindows = KLPTMainWindowMgr::sharedMgr();
    ns::Window* window = mainWindows ? mainWindows->masterWindow() : nullptr;
    if (!window || window->isMiniaturized())
        return;
    if (hidden)
        window->orderOut();
    else
        window->orderFront();
}
