#include "KCommonUI/KLSpeecher.h"

#include "ns/Accessibility.h"
#include "ns/Application.h"
#include "ns/Window.h"

namespace speecher_detail {

std::vector<std::string>& spoken()
{
    static std::vector<std::string> texts;
    return texts;
}

// The announcer speaks on behalf of an element: the main window when there is
// one, so the announcement belongs to what the user is looking at, else the
// application itself.
ns::Object* announcingElement()
{
    ns::Application* app = ns::Application::sharedIfExists();
    if (!app)
        return nullptr;
    if (ns::Window* main = app->mainWindow())
        return main;
    return app;
}

} // namespace speecher_detail


void KLSpeecher::speakString(const std::string& text)
{
    using namespace speecher_detail;
    if (text.empty())
        return;
    spoken().push_back(text);
    ns::accessibilityAnnounce(announcingElement(), text, ns::AccessibilityPriority::High);
}

const std::vector<std::string>& KLSpeecher::spokenStrings()
{
    using namespace speecher_detail;
    return spoken();
}

void KLSpeecher::resetForTesting()
{
    using namespace speecher_detail;
    spoken().clear();
}
