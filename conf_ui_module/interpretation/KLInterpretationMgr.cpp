/*
 * Answers interpretation questions by asking the core's interpretation object on each call and
 * caching nothing, and keeps one management window. The static queries need no instance and fall
 * back to false, null or no list when the core object is missing. The window is built at the first
 * show, reused by later ones and dropped by cleanUp, which the destructor also runs.
 */
#include "interpretation/KLInterpretationMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "interpretation/KLInterpretLanguage.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxInterpretationMgr.h"
#include "ns/Window.h"

namespace {

constexpr double kMgrWindowWidth = 560;
constexpr double kMgrWindowHeight = 400;

} // namespace

KLInterpretationMgr::~KLInterpretationMgr()
{
    // In a destructor the call resolves to this class's cleanUp, even for a derived object.
    cleanUp();
}

bool KLInterpretationMgr::isInterpretationEnabled()
{
    IRnxInterpretationMgr* object = KLConfHelper::getInterpretationObj();
    // Only an answer of exactly 1 counts; another non-zero value reads as false.
    return object && object->IsInterpretationEnabled() == 1;
}

bool KLInterpretationMgr::isInterpretationStarted()
{
    IRnxInterpretationMgr* object = KLConfHelper::getInterpretationObj();
    return object && object->IsInterpretationStarted() == 1;
}

std::optional<std::vector<ns::Ref<KLInterpretLanguage>>> KLInterpretationMgr::getAvailableInterpreteLansList()
{
    IRnxInterpretationMgr* object = KLConfHelper::getInterpretationObj();
    // No core object gives nullopt, while a core without languages gives an empty list; callers
    // can tell the two apart.
    if (!object)
        return std::nullopt;
    std::vector<uint32_t> ids;
    object->GetAvailableLanguageList(ids);
    std::vector<ns::Ref<KLInterpretLanguage>> languages;
    languages.reserve(ids.size());
    for (uint32_t id : ids)
        languages.push_back(KLInterpretLanguage::interpretLanguage(id));
    return languages;
}

ns::Ref<KLInterpretLanguage> KLInterpretationMgr::getParticipantActiveLan()
{
    IRnxInterpretationMgr* object = KLConfHelper::getInterpretationObj();
    if (!object)
        return nullptr;
    // With the core object present the result is non-null, even when no language is chosen: it
    // then carries the id for none.
    return KLInterpretLanguage::interpretLanguage(object->GetParticipantActiveLanguage());
}

void KLInterpretationMgr::setParticipantActiveLan(const KLInterpretLanguage* language)
{
    IRnxInterpretationMgr* object = KLConfHelper::getInterpretationObj();
    if (!object || !language)
        return;
    object->SetParticipantActiveLanguage(language->languageId());
}

void KLInterpretationMgr::showInterpretationMgrWindow()
{
    auto protect = ns::protect(this);
    // Least form: the interpreters' rows and the start, update and stop
    // buttons come with the management window; until then it is its titled
    // frame in the mode of the moment.
    if (!interpreterMgrWindow_) {
        interpreterMgrWindow_ = ns::make<ns::Window>(ns::Rect(0, 0, kMgrWindowWidth, kMgrWindowHeight),
                                                     ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
        // The Ref keeps the window after the user closes it, so a later show brings back the same
        // one, where the user left it.
        interpreterMgrWindow_->setReleasedWhenClosed(false);
        interpreterMgrWindow_->setTitle(KXBundleHelper::localizedString(kMgrWindowTitle));
        interpreterMgrWindow_->center();
    }
    // Refreshed at each show, not only at creation; it does not follow a start or stop that
    // happens while the window is open.
    mgrWindowStarted_ = isInterpretationStarted();
    interpreterMgrWindow_->makeKeyAndOrderFront();
}

void KLInterpretationMgr::cleanUp()
{
    // Moving the Ref out makes a second cleanUp harmless and lets the next show build a new
    // window.
    if (auto window = std::move(interpreterMgrWindow_))
        window->close();
}
