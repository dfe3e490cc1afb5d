#pragma once
// Process-wide facts the common library answers: where the data directory
// is, the version shown to users and the avatar (vCard) file names.

#include "rnx/CStringT.h"

#include <string>

namespace Rnx {

// The root of every file the library writes: the platform's data folder
// (ns::FileManager::dataDirectory), read anew on each call, so tests may
// switch it.
std::string GetDataDirectory();

// The version shown to users; empty until the host sets it.
CStringT<char> GetDisplayVersion();
void SetDisplayVersion(const char* version);

// The avatar file for a picture path or address of a signed-in account:
// a file in the per-user data folder whose name is derived from the login
// type and a hash of the path, so the path can never pick the folder.
// Answers 1 with the full file name, or 0 with an empty name when the path
// is empty or there is no data directory. nFlags is accepted and unused.
int KLGetVCardFileName(int nLoginType, const CStringT<char>& path, int nFlags, CStringT<char>& fileName);

} // namespace Rnx
