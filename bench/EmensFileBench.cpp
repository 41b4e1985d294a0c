// The E-Mens file writers of the earlier programs
// (emens::TZepFile::GeneraDenunceRetributiveMensili) over tables in memory:
// 2,250 employee rows of March 2024 under five INPS company numbers and 250
// collaborators, 2,500 declarations, as the file window holds them after
// its pages (everybody chosen). zepdb (the database form, with the position
// leaves) reads the declarant from an embedded archive, zep (the local-file
// form, without them) from its year folder's file; each run reads the
// declarant, checks every row, fills the document and saves it.
// Apart, the document alone (its filling) and its save alone (the writer).
// Beside each, the same bytes written by the bare buffer serialiser of
// BareXmlWriter.h (the floor), in the same run.
// Floor: the same bytes from the same events by a bare buffer serialiser; no writer of those bytes does less.
//
//     build/bench/bench_EmensFileBench --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include "BareXmlWriter.h"
#include "RigheDenuncia.h"

#include "Emens/ZepCFile.h"
#include "ZepCCdsLocale.h"
#include "ZepCKax.h"
#include "ZepCParametri.h"
#include "ZepULayouts.h"
#include "ZepUUtil.h"
#include "archive/ArchiveScripts.h"
#include "tovUDBCds.h"
#include "tovUDBCdsLayouts.h"
#include "TovUCdsUtil.h"

#include "Database.h"
#include "DatabaseCreator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace platform;

namespace {

constexpr int Dipendenti = 2250;
constexpr int Collaboratori = 250;

// One program's writer, its store and the month's rows in memory.
struct Scrittore {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<ITovDBCds> store;
    std::unique_ptr<emens::TZepFile> file;

    // At exit the client library's per-thread statuses are gone before a
    // static is destroyed: the connection is left to the end of the process.
    ~Scrittore() { (void)db.release(); }

    explicit Scrittore(bool formaLocale)
    {
        SetPeriodoDenuncia(QStringLiteral("2024"), QStringLiteral("03"));
        DataSet amm;
        if (formaLocale) {
            // zep: the year folder's files.
            const QString base = dir.path() + QLatin1Char('/');
            const QString anno = base + QStringLiteral("USR/ZEPDati/ZEP2024/");
            QDir().mkpath(anno);
            TTovCds::LoadFromFile(amm, CartellaLayoutDenunce() + QStringLiteral("/TAMM_AMMINISTRAZIONE.xml"));
            benchrighe::dichiarante(amm);
            TTovCds::SaveToFile(amm, anno + TZepKax::FileDichiarante);
            const auto vuota = [&](const QString &tabella, const QString &nomeFile) {
                DataSet ds;
                TTovCds::LoadFromFile(ds,
                                      CartellaLayoutDenunce() + QLatin1Char('/') + tabella + QStringLiteral(".xml"));
                TTovCds::SaveToFile(ds, anno + nomeFile);
            };
            vuota(layouts::TEMD_DIPENDENTI::Tabella, TZepKax::FileDipendenti);
            vuota(layouts::TEMC_COLLABORATORI::Tabella, TZepKax::FileCollaboratori);
            store = std::make_unique<TZepCdsLocale>(base, QStringLiteral("USR/ZEPDati/ZEP"));
        } else {
            // zepdb: the embedded archive.
            ConnectionSettings s;
            s.database = dir.filePath(QStringLiteral("archivio.fdb"));
            db = std::make_unique<Database>(s);
            DatabaseCreator(payroll::ArchiveScripts::series(payroll::ArchiveScripts::FoundationSeries))
                .createOrUpgrade(*db);
            TTovDBCdsLayouts::InstallFolders(*db, {CartellaLayoutDenunce()});
            auto archivio = std::make_unique<TTovDBCds>();
            archivio->SetConnection(db.get());
            archivio->SetProgram(QStringLiteral("zep"));
            store = std::move(archivio);
        }
        store->SetYear(2024);
        store->SetMonth(3);
        if (!formaLocale) {
            store->LoadPeriod(amm, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
            benchrighe::dichiarante(amm);
            store->SavePeriod(amm, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
        }
        file = std::make_unique<emens::TZepFile>(*store, formaLocale);
        file->NomeFile = dir.filePath(QStringLiteral("EMens2024-03.Xml"));
        // The empty tables of the period, filled in memory.
        file->CaricaTabelle();
        for (int i = 0; i < Dipendenti; ++i)
            benchrighe::dipendente(file->cdsDip, i);
        for (int i = 0; i < Collaboratori; ++i)
            benchrighe::collaboratore(file->cdsColl, i);
    }
};

Scrittore &scrittore(int programma)
{
    static Scrittore zepdb(false), zep(true);
    return programma == 0 ? zepdb : zep;
}

void Etichetta(benchmark::State &state)
{
    state.SetLabel(state.range(0) == 0 ? "zepdb" : "zep");
}

void BM_GeneraDenunceRetributiveMensili(benchmark::State &state)
{
    Scrittore &s = scrittore(int(state.range(0)));
    for (auto _ : state)
        s.file->GeneraDenunceRetributiveMensili();
    const qint64 size = QFileInfo(s.file->NomeFile).size();
    state.SetItemsProcessed(state.iterations() * (Dipendenti + Collaboratori));
    state.counters["file_bytes"] = double(size);
    Etichetta(state);
}

// The document alone, without the save (the rows read, checked and the
// nodes filled), and its save alone: the writer beside its floor.
void BM_CreaDocumento(benchmark::State &state)
{
    Scrittore &s = scrittore(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.file->CreaDocumento());
    Etichetta(state);
}

void BM_SalvaDocumento(benchmark::State &state)
{
    Scrittore &s = scrittore(int(state.range(0)));
    const emens::IXMLDenunceRetributiveMensili documento = s.file->CreaDocumento();
    const QString file = s.dir.filePath(QStringLiteral("salvato.xml"));
    for (auto _ : state)
        documento.GetOwnerDocument().SaveToFile(file);
    Etichetta(state);
}

void BM_BareWriterFloor(benchmark::State &state)
{
    Scrittore &s = scrittore(int(state.range(0)));
    s.file->GeneraDenunceRetributiveMensili();
    const QByteArray generated = benchxml::readAll(s.file->NomeFile);
    benchxml::replayFloor(state, generated, s.dir.filePath(QStringLiteral("floor.xml")));
    state.SetItemsProcessed(state.iterations() * (Dipendenti + Collaboratori));
    Etichetta(state);
}

void Argomenti(benchmark::internal::Benchmark *b)
{
    b->ArgName("programma")->DenseRange(0, 1)->MinTime(2.0)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_GeneraDenunceRetributiveMensili)->Apply(Argomenti);
BENCHMARK(BM_CreaDocumento)->Apply(Argomenti);
BENCHMARK(BM_SalvaDocumento)->Apply(Argomenti);
BENCHMARK(BM_BareWriterFloor)->Apply(Argomenti);
