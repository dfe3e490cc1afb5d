#include "EngineRuntime.h"

#include "ns/Log.h"
#include "ns/RunLoop.h"

#include <QApplication>
#include <QEventLoop>

#include <chrono>
#include <clocale>
#include <string>

namespace code_editor {

namespace {

void logEngineMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Qt's warnings are about its own set-up (no runtime folder in the
    // environment, say); only its errors concern the editor.
    auto severity = type == QtCriticalMsg || type == QtFatalMsg ? ns::LogSeverity::Error : ns::LogSeverity::Debug;
    ns::Log::write(severity, "CodeEditor", "engine: " + message.toStdString());
}

} // namespace

void ensureEngineRuntime()
{
    if (QCoreApplication::instance())
        return;
    auto start = std::chrono::steady_clock::now();
    qInstallMessageHandler(logEngineMessage);
    // The platform is chosen by argument, so the environment, and with it
    // any child process, is left as it was.
    static int argc = 3;
    static char name[] = "corvane";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // Qt sets the C locale from the environment when it starts; the rest of
    // the process formats and parses numbers in the locale it had.
    std::string locale = std::setlocale(LC_ALL, nullptr);
    // Lives as long as the process: the engine's widgets may outlive any
    // owner we could give it, and Qt does not start a second one.
    new QApplication(argc, argv);
    std::setlocale(LC_ALL, locale.c_str());
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ns::Log::write(ns::LogSeverity::Info, "CodeEditor", "engine started in " + std::to_string(int(ms)) + " ms");
}

void pumpEngineEvents()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

ns::Ref<ns::Object> pumpEngineFromMainRunLoop(std::function<void()> after)
{
    return ns::RunLoop::main().addObserver(ns::RunLoopActivity::EndOfPass,
                                           [after = std::move(after)](ns::RunLoopActivity) {
                                               pumpEngineEvents();
                                               if (after)
                                                   after();
                                           });
}

} // namespace code_editor
