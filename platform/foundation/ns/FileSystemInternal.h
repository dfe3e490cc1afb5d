#pragma once
// File-system helpers shared by the foundation's sources. Internal: include
// it from .cpp files only.

namespace ns::fm_detail {

// Removes name (relative to dirfd, or a path with AT_FDCWD): a file, a link
// (never its target) or a folder with everything in it, never following a
// link on the way down. False with errno set on the first failure.
bool removeAt(int dirfd, const char* name);

} // namespace ns::fm_detail
