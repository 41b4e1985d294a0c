// The floor of the programs' start (bench/AvvioBench.cpp), a process of its
// own linked only with Qt Widgets and the SQL layer: a QApplication, a bare
// QMainWindow shown and the archive given as its argument opened, then the
// line the benchmark waits for. Ended on SIGTERM as the programs are, the
// archive detached cleanly, so that the next process to attach pays no
// recovery of it.
// Floor: a bare window shown on the same archive, opened and closed cleanly; no program starts on it for less.
//
//     bench_AvvioPavimento ARCHIVE
#include "Database.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s ARCHIVIO\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    platform::TerminationSignals segnali;
    QObject::connect(&segnali, &platform::TerminationSignals::received, &app,
                     [](int numero) { QApplication::exit(platform::TerminationSignals::ExitStatus(numero)); });
    QMainWindow finestra;
    finestra.resize(800, 600);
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
