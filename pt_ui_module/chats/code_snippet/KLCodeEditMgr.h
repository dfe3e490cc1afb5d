#pragma once
// KLCodeEditMgr: the code-snippet editor's manager: whether the snippet
// feature may be used (the account's options), whatever editor component
// is installed. Main thread only.

class KLCodeEditMgr {
public:
    // The messenger allows code snippets and shows contents, and chat is
    // not disabled.
    static bool isCodeEditorEnabled();
};
