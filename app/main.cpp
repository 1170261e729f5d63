// zorg-lite: the program entry. Sets the title, makes the windows in their order, closes the main
// window when the system asks the program to end as "Выход" does, and runs the message loop.

#include "common/Platform.h"
#include "common/WorkingFolder.h"
#include "ui/MainWindow.h"
#include "ui/Seams.h"
#include "ui/Translations.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/pages/DataPage.h"
#include "ui/pages/GraphPage.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QPixmapCache>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

const char* const Usage = R"(Usage: zorg-lite [options]

Программа связи с газоанализатором ЗОРГАЛ - К7: the live readings, reports, graphs and service
pages of the exhaust-gas analyser on a serial port.

  --home DIR   keep the settings, state files and sub-folders in DIR (made if missing);
               by default the executable's folder when it is writable, else the user's data folder
  --version    show the version
  --help       show this text

The analyser's port: ZORG_PORTS=1=/dev/ttyUSB0 (on Windows 1=COM3) in the environment, a file
ports.map in the working folder, or the first serial device found (on Windows COMn itself).
Qt's own options (-platform ...) are understood too.
)";

// What a signalled end could not do, for whoever sent the signal.
struct StandardErrorSink : MessageSink {
    void ShowMessage(const QString& text) override
    {
        std::fprintf(stderr, "zorg-lite: %s\n", text.toLocal8Bit().constData());
    }
};

// For tests that run the program as a process (scripts/soak.sh, the kill test): ZORG_AUTOSTART=
// data,graph presses the data recording's " Начать" and the graph's "Запись" once the analyser
// has answered, so that nothing recorded can come from the demonstration. Not in --help.
void AutostartRecording(TForm1& form1, QObject* parent)
{
    const QStringList wanted =
        qEnvironmentVariable("ZORG_AUTOSTART").split(u',', Qt::SkipEmptyParts);
    const bool data = wanted.contains(QLatin1String("data"));
    const bool graph = wanted.contains(QLatin1String("graph"));
    if (!data && !graph) return;
    auto* wait = new QTimer(parent);
    QObject::connect(wait, &QTimer::timeout, parent, [&form1, wait, data, graph] {
        if (!form1.Home().LinkAlive()) return;
        wait->stop();
        wait->deleteLater();
        if (data) form1.findChild<DataPage*>()->BitBtn1ZClick();
        if (graph) form1.findChild<GraphPage*>()->BitBtn7gClick();
    });
    wait->start(100);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("zorg-lite %s\n", TAboutBox::Version);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("zorg-lite"));
    QCoreApplication::setApplicationName(QStringLiteral("zorg-lite"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(TAboutBox::Version));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/about/zorg-lite.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("zorg-lite"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ЗОРГАЛ - К7"));
    InstallQtTranslations(app, QLocale::system());
    // The style keeps the bevels of buttons it has drawn, keyed by the button's palette among
    // other things. A button that changes colour ("Связь" red and green, the pump) gets a new
    // palette each time, so a station that runs for days would fill the cache's 10 MB with
    // bevels never drawn again. One screen's worth is far below 1 MB.
    QPixmapCache::setCacheLimit(1024);

    QString home;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--home") && i + 1 < args.size()) {
            home = args[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            home = a.mid(7);
        } else {
            std::fprintf(stderr, "zorg-lite: unknown option \"%s\"\nTry zorg-lite --help.\n",
                         a.toLocal8Bit().constData());
            return 2;
        }
    }
    const QString programDir = WorkingFolder(QCoreApplication::applicationDirPath(), home);

    SystemSeams seams;
    TForm1 form1(programDir, seams);
    // The dialogs after the main window, in their order.
    form1.PortDialog();
    form1.AboutBox();

    // The system's request to end (SIGTERM, SIGINT; on Windows Ctrl+C and closing the console)
    // ends the program with its state saved, as "Выход" does, but nobody is there to answer a
    // question: nothing is asked, and what could not be saved is said on standard error and in
    // the exit status.
    // The request ends every loop that runs, a message box's too. A message shown at start (a
    // damaged settings file) runs its loop before the program's own: the program's loop must
    // then not start at all.
    std::optional<int> ended;
    Platform::OnEndRequest(&form1, [&form1, &ended] {
        if (ended) return;
        StandardErrorSink errors;
        ended = form1.EndOnSignal(errors) ? 0 : 1;
        QCoreApplication::exit(*ended);
    });

    form1.show();
    if (ended) return *ended;
    AutostartRecording(form1, &app);
    return app.exec();
}
