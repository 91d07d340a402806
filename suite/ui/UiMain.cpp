// api_ui_init: the Qt application, the framework's words, the init callback and the event loop.
#include "ui/ApplicationC.h"
#include "ui/UiFileDialogs.h"
#include "ui/UiWords.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <memory>

int api_ui_init(int argc, char** argv) {
    ApplicationC* app = ApplicationC::Instance();
    if (!app) {
        std::fprintf(stderr, "api_ui_init: no application object\n");
        return 1;
    }
    for (const std::string& error : app->ParseOptions(argc, argv))
        std::fprintf(stderr, "%s: %s\n", argc > 0 && argv ? argv[0] : app->name().c_str(), error.c_str());

    // Qt keeps a reference to the count for the application's life.
    static int qtArgc;
    std::unique_ptr<QApplication> own;
    if (!QCoreApplication::instance()) {
        // Without a display Qt's default platform cannot start and ends the program: the program then runs
        // headless. A platform the user chose is kept (and "-platform" wins over the environment anyway).
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qtArgc = argc;
        own = std::make_unique<QApplication>(qtArgc, argv);
        // Qt takes its own options out of argv.
        argc = qtArgc;
    }
    // Qt took the user's locale for the C library; numbers in scripts, files and messages keep ".".
    std::setlocale(LC_NUMERIC, "C");
    // One name for the program's files: its settings (QSettings: <config>/<name>/<name>.conf beside the
    // program's other settings) and its window class.
    QCoreApplication::setOrganizationName(QString::fromStdString(app->name()));
    QCoreApplication::setApplicationName(QString::fromStdString(app->name()));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    api_cancel_file_dialogs_without_screen();
    QObject guard;
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, &guard,
                     [app] { app->NotifyLastWindowClosed(); });

    if (!ui_register_words()) {
        std::fprintf(stderr, "api_ui_init: the framework's ZSL words could not be registered\n");
        return 1;
    }
    if (app->initCallback() && !app->initCallback()(argc, argv)) return 1;
    return QCoreApplication::exec();
}
