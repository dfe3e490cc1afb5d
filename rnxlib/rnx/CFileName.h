#pragma once
// Rnx::CFileName: a file name (a CStringT<char>) and the special folders of
// the common library. Every folder is rooted in the data directory (env
// CORVANE_DATA_DIR), so nothing a caller passes can place it elsewhere.

#include "rnx/CStringT.h"

namespace Rnx {

class CFileName : public CStringT<char> {
public:
    // Folder numbers answered by GetSpecialDirectory.
    enum SpecialFolder : int {
        kFolderAppData = 4,   // the application's own data
        kFolderUserData = 5,  // the per-user data folder
        kFolderCache = 6,
        kFolderTemp = 7,
    };

    CFileName() = default;
    CFileName(const char* text) : CStringT<char>(text) {}
    CFileName(const CFileName&) = default;
    CFileName(CFileName&&) noexcept = default;
    CFileName& operator=(const CFileName&) = default;
    CFileName& operator=(CFileName&&) noexcept = default;
    ~CFileName() override {}

    // The folder's path, created first when bCreate is non-zero; empty for
    // an unknown folder number or when no data directory can be found.
    static CStringT<char> GetSpecialDirectory(int nFolder, int bCreate);
    // The log folder (created when missing); empty without a data directory.
    static CStringT<char> GetLogParentPath();
};

} // namespace Rnx
