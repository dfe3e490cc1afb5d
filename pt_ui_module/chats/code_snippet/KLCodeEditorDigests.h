#pragma once
// The SHA-256 digests of the code editor component and of its property file
// as this build of the module ships them (64 lower-case hexadecimal digits;
// empty when the build had no such file). A copy in the user's plug-in
// folder is used only when its digest is the shipped one.

namespace code_editor_digests {

extern const char* const kComponentSHA256;
extern const char* const kPropertyFileSHA256;

} // namespace code_editor_digests
