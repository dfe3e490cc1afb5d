#pragma once
// KLCodeEditMgr: the code-snippet editor's manager: whether the editor
// component can be used on this machine. Main thread only.
//
// Least form: the editor component is not loaded yet, so the editor is
// never enabled (the composer's code button stays hidden).

class KLCodeEditMgr {
public:
    // Least form: answers NO until the editor component can be loaded.
    static bool isCodeEditorEnabled() { return false; }
};
