// Offers the editor's view class by name while the library is in the
// process (it is linked not to be unloaded: the engine's Qt application
// must outlive every dlclose).
#include "EngineCodeEditorView.h"

namespace {

struct Registration {
    Registration()
    {
        ns::registerViewClass(CORVANE_CODE_EDITOR_VIEW_CLASS,
                              [](ns::Rect frame) -> ns::Ref<ns::View> {
                                  return ns::make<code_editor::EngineCodeEditorView>(frame);
                              });
    }
    ~Registration() { ns::unregisterViewClass(CORVANE_CODE_EDITOR_VIEW_CLASS); }
};

const Registration registration;

} // namespace
