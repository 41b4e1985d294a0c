// The floor of the programs' start (bench/AvvioBench.cpp), a process of its
// own linked only with Qt Widgets and the SQL layer: a QApplication, a bare
// QMainWindow shown and the archive given as its argument opened, then the
// line the benchmark waits for. It runs until a signal ends it.
//
//     bench_AvvioPavimento ARCHIVE
#include "Database.h"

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
    QMainWindow finestra;
    finestra.resize(800, 600);
    finestra.show();
    platform::ConnectionSettings s = platform::ConnectionSettings::defaults();
    s.database = QString::fromLocal8Bit(argv[1]);
    platform::Database archivio(s);
    archivio.open();
    std::printf("pavimento: archivio aperto, finestra mostrata\n");
    std::fflush(stdout);
    return app.exec();
}
