// The floor of the programs' start (bench/AvvioBench.cpp), a process of its
// own linked only with Qt Widgets and the SQL layer: a QApplication, a bare
// QMainWindow with one line of text in its status bar shown and the archive
// given as its argument opened, then the line the benchmark waits for. The
// line of text is the least a window that shows any caption does: it loads
// the font database, which every program's window needs for its menus and
// status bar and a window with no text never loads; with --senza-testo the
// window has none, for comparison. Ended on SIGTERM as the programs are,
// the archive detached cleanly, so that the next process to attach pays no
// recovery of it.
// Floor: a window with one line of text shown on the same archive, opened and closed cleanly; no start costs less.
//
//     bench_AvvioPavimento ARCHIVE [--senza-testo]
#include "Database.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include <cstdio>

int main(int argc, char **argv)
{
    const bool senzaTesto = argc == 3 && qstrcmp(argv[2], "--senza-testo") == 0;
    if (argc != 2 && !senzaTesto) {
        std::fprintf(stderr, "uso: %s ARCHIVIO [--senza-testo]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    platform::TerminationSignals segnali;
    QObject::connect(&segnali, &platform::TerminationSignals::received, &app,
                     [](int numero) { QApplication::exit(platform::TerminationSignals::ExitStatus(numero)); });
    QMainWindow finestra;
    finestra.resize(800, 600);
    if (!senzaTesto)
        finestra.statusBar()->showMessage(QStringLiteral("Pronto"));
    finestra.show();
    platform::ConnectionSettings s = platform::ConnectionSettings::defaults();
    s.database = QString::fromLocal8Bit(argv[1]);
    platform::Database archivio(s);
    archivio.open();
    // The client library puts its own handlers in with the engine.
    segnali.Install();
    std::printf("pavimento: archivio aperto, finestra mostrata\n");
    std::fflush(stdout);
    const int esito = app.exec();
    archivio.close();
    return esito;
}
