// Writes cloud-share texts under random file names, default names and own
// JIDs. Whatever they are, a written file lies in a new private folder
// under my own folder of the share root, with a plain name, holding the
// text; a JID that is no plain name writes nothing.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "FuzzBytes.h"
#include "FuzzFiles.h"

#include "rnx/CFileName.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::dataFolder();
    fuzzbytes::FuzzBytes in(data, size);
    const std::string jid = in.byte() & 1 ? in.text() : std::string("ann@xmpp.corvane.example");
    const std::string fileName = in.text();
    const std::string defaultName = in.text();
    const std::string content = in.text();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || jid.empty())
        return 0;
    messenger->setCachedMyUserId(jid);

    const std::string root = Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1);
    const auto path = KLNewCommonAPI::createMyLoclFileForIntegrationShare(fileName, defaultName, content);
    const bool plainJid = KLNewCommonAPI::plainFileName(jid) == jid;
    // An empty name takes the default one, as a refused name does.
    if (!plainJid || content.empty()) {
        check(!path);
    } else if (path) {
        const std::string mine = root + "/" + jid + "/FileIntegration/";
        check(path->compare(0, mine.size(), mine) == 0);
        const std::string rest = path->substr(mine.size());
        const size_t slash = rest.find('/');
        check(slash != std::string::npos && rest.find('/', slash + 1) == std::string::npos);
        const std::string leaf = rest.substr(slash + 1);
        check(!leaf.empty() && leaf.front() != '.' && leaf.find('\\') == std::string::npos);
        struct stat info{};
        check(::lstat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode));
        check(::stat((mine + rest.substr(0, slash)).c_str(), &info) == 0 && (info.st_mode & 07777) == 0700);
        std::ifstream file(*path);
        check(std::string(std::istreambuf_iterator<char>(file), {}) == content);
    }
    if (plainJid) {
        std::error_code ignored;
        std::filesystem::remove_all(root + "/" + jid, ignored);
    }
    messenger->setCachedMyUserId("");
    return 0;
}
