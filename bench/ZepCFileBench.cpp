// The UniEmens file generator (TZepFile::GeneraDenunceMensili) over tables
// already in memory: 10,000 employee rows under five INPS company numbers
// and 1,000 collaborators, as the file window holds them after its pages
// (the company declaration recomputed, everybody chosen), and 1,000
// public-sector persons kept in the archive with their sections; each run
// reads the declarant and the public-sector sections from an embedded
// archive, fills the document and saves it.
// Beside it, the filling alone (the document not saved), the save alone
// (the writer) and the same bytes written by the bare buffer serialiser of
// BareXmlWriter.h (the floor).
// Floor: the same bytes from the same events by a bare buffer serialiser; no writer of those bytes does less.
//
// Then the file window's whole run over the same month kept in the archive
// (saved once by the store): a new TZepFile loads the period's tables, lists
// the persons, recomputes and saves the company declaration and writes the
// file, each page timed on its own (counters load_s, prenota_s, ricalcolo_s,
// file_s); beside it the floor of the load, the store's rows of the period
// read by the raw driver.
//
//     build/bench/bench_ZepCFileBench
#include "BareXmlWriter.h"

#include "ZepCDenunciaAziendale.h"
#include "ZepCFile.h"
#include "ZepCParametri.h"
#include "ZepULayoutNomi.h"
#include "ZepULayouts.h"
#include "ZepUUtil.h"
#include "archive/ArchiveScripts.h"
#include "archive/FiscalCode.h"
#include "tovUDBCds.h"
#include "tovUDBCdsLayouts.h"

#include "DataSet.h"
#include "Database.h"
#include "DatabaseCreator.h"
#include "Field.h"

#include "RawFirebird.h"
#include "RigheDenuncia.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace platform;

namespace {

using benchrighe::codiceFiscale;
using benchrighe::collaboratore;
using benchrighe::dipendente;
using benchrighe::imposta;

constexpr int Dipendenti = 10000;
constexpr int Collaboratori = 1000;
constexpr int Pubblici = 1000;

// The public-sector persons of the month, kept in the archive as the
// public-sector import leaves them: one E0 period each, a second for one in
// two, a paying entity for one in four, a correction (V1) with its paying
// entity for one in five, a pension fund (E1) for one in three.
void pubblici(TTovDBCds &store)
{
    DataSet d0;
    store.Load(d0, layouts::TD0_ANAG::Tabella);
    for (int i = 0; i < Pubblici; ++i) {
        d0.append();
        imposta(d0, layouts::TD0_ANAG::CF_D0001001_CODFIS, codiceFiscale("VRDPLA70", "C", i));
        imposta(d0, layouts::TD0_ANAG::AN_D0001002_COGNOME, QStringLiteral("VERDI%1").arg(i));
        imposta(d0, layouts::TD0_ANAG::AN_D0001003_NOME, QStringLiteral("PAOLA"));
        imposta(d0, layouts::TD0_ANAG::SD0ANNOFIN, QStringLiteral("2024"));
        imposta(d0, layouts::TD0_ANAG::SD0AMESE, QStringLiteral("03"));
        imposta(d0, layouts::TD0_ANAG::CB_D0001016_SATFRFONDI, QStringLiteral("1"));
        imposta(d0, layouts::TD0_ANAG::NP_D0001015_FINESER, QStringLiteral("2"));
        imposta(d0, layouts::TD0_ANAG::ISTATO, 0);
        d0.post();
    }
    store.Save(d0, layouts::TD0_ANAG::Tabella);
    DataSet e0, evE0, v1, evV1, e1;
    store.Load(e0, layouts::TE0_RETR::Tabella);
    store.Load(evE0, layouts::TEV_ENTEVERSANTEE0::Tabella);
    store.Load(v1, layouts::TV1_RETR::Tabella);
    store.Load(evV1, layouts::TEV_ENTEVERSANTEV1::Tabella);
    store.Load(e1, layouts::TE1_FONDIPENSIONE::Tabella);
    int ordine = 0;
    const auto periodo = [&](int id, int dal, int al) {
        e0.append();
        imposta(e0, layouts::TE0_RETR::IAFIID, id);
        imposta(e0, layouts::TE0_RETR::ORDINE, ++ordine);
        imposta(e0, layouts::TE0_RETR::DT_E0XXX001_DINIZIO, QDate(2024, 3, dal));
        imposta(e0, layouts::TE0_RETR::DT_E0XXX002_DFINE, QDate(2024, 3, al));
        imposta(e0, layouts::TE0_RETR::NP_E0XXX003_PENS, QStringLiteral("1"));
        imposta(e0, layouts::TE0_RETR::NP_E0XXX004_PREV, QStringLiteral("7"));
        imposta(e0, layouts::TE0_RETR::NP_E0XXX011_IMPIEGO, QStringLiteral("2"));
        imposta(e0, layouts::TE0_RETR::NP_E0XXX015_GGUTILI, al - dal + 1);
        imposta(e0, layouts::TE0_RETR::AN_E0XXX007_COMPARTO, QStringLiteral("01"));
        imposta(e0, layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM, QStringLiteral("02"));
        imposta(e0, layouts::TE0_RETR::AN_E0XXX009_QUALIFICA, QStringLiteral("012345"));
        imposta(e0, layouts::TE0_RETR::VP_E0XXX032_IMPPENS, Currency::fromInt(1800 + id % 700));
        imposta(e0, layouts::TE0_RETR::VP_E0XXX033_CONPENS, Currency::fromString(QStringLiteral("435.60")));
        imposta(e0, layouts::TE0_RETR::VP_E0XXX035_IMPTFS, Currency::fromInt(1700 + id % 700));
        imposta(e0, layouts::TE0_RETR::VP_E0XXX036_CONTFS, Currency::fromString(QStringLiteral("95.20")));
        imposta(e0, layouts::TE0_RETR::VP_E0XXX043_RETRTFR, Currency::fromInt(1900));
        imposta(e0, layouts::TE0_RETR::VP_E0XXX044_UTILETFR, Currency::fromInt(1850));
        imposta(e0, layouts::TE0_RETR::NumMensilita, 13);
        imposta(e0, layouts::TE0_RETR::StipendioTabellare, Currency::fromInt(1500));
        imposta(e0, layouts::TE0_RETR::RetribIndivAnzianita, Currency::fromInt(120));
        e0.post();
    };
    const auto ente = [](DataSet &ev, int id, int ord) {
        ev.append();
        imposta(ev, layouts::TEV_ENTEVERSANTEE0::IAFIID, id);
        imposta(ev, layouts::TEV_ENTEVERSANTEE0::ORDINE, ord);
        imposta(ev, layouts::TEV_ENTEVERSANTEE0::TipoContributo, QStringLiteral("1"));
        imposta(ev, layouts::TEV_ENTEVERSANTEE0::CFAzienda, QStringLiteral("80012345678"));
        imposta(ev, layouts::TEV_ENTEVERSANTEE0::PRGAZIENDA, QStringLiteral("00001"));
        imposta(ev, layouts::TEV_ENTEVERSANTEE0::Imponibile, Currency::fromInt(100));
        imposta(ev, layouts::TEV_ENTEVERSANTEE0::Contributo, Currency::fromString(QStringLiteral("24.20")));
        ev.post();
    };
    int i = 0;
    for (d0.first(); !d0.eof(); d0.next(), ++i) {
        const int id = d0.fieldByName(layouts::TD0_ANAG::IAFIID).asInteger();
        if (i % 2 == 0) {
            periodo(id, 1, 15);
            periodo(id, 16, 31);
        } else {
            periodo(id, 1, 31);
        }
        if (i % 4 == 0)
            ente(evE0, id, ordine);
        if (i % 5 == 0) {
            v1.append();
            imposta(v1, layouts::TV1_RETR::IAFIID, id);
            imposta(v1, layouts::TV1_RETR::ORDINE, ++ordine);
            imposta(v1, layouts::TV1_RETR::NP_V1XXX000_CAUSVAR, QStringLiteral("1"));
            imposta(v1, layouts::TV1_RETR::DT_V1XXX001_DINIZIO, QDate(2023, 11, 1));
            imposta(v1, layouts::TV1_RETR::DT_V1XXX002_DFINE, QDate(2023, 11, 30));
            imposta(v1, layouts::TV1_RETR::NP_V1XXX003_PENS, QStringLiteral("1"));
            imposta(v1, layouts::TV1_RETR::VN_V1XXX032_IMPPENS, Currency::fromInt(200));
            imposta(v1, layouts::TV1_RETR::VN_V1XXX033_CONPENS, Currency::fromString(QStringLiteral("48.40")));
            imposta(v1, layouts::TV1_RETR::StipendioTabellare, Currency::fromInt(0));
            v1.post();
            ente(evV1, id, ordine);
            evV1.edit();
            imposta(evV1, layouts::TEV_ENTEVERSANTEV1::Aliquota, QStringLiteral("A"));
            imposta(evV1, layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione, QStringLiteral("2023-11"));
            evV1.post();
        }
        if (i % 3 == 0) {
            e1.append();
            imposta(e1, layouts::TE1_FONDIPENSIONE::IAFIID, id);
            imposta(e1, layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO, QStringLiteral("2145"));
            imposta(e1, layouts::TE1_FONDIPENSIONE::DT_E1XXX003_DSOTTOSCR, QDate(2020, 1, 10));
            imposta(e1, layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO, QDate(2024, 3, 1));
            imposta(e1, layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE, QDate(2024, 3, 31));
            imposta(e1, layouts::TE1_FONDIPENSIONE::PC_E1XXX006_PERC_LAVORATORE, Currency::fromInt(1));
            imposta(e1, layouts::TE1_FONDIPENSIONE::VP_E1XXX014_CONT_LAVORATORE, Currency::fromInt(18));
            e1.post();
        }
    }
    store.Save(e0, layouts::TE0_RETR::Tabella);
    store.Save(evE0, layouts::TEV_ENTEVERSANTEE0::Tabella);
    store.Save(v1, layouts::TV1_RETR::Tabella);
    store.Save(evV1, layouts::TEV_ENTEVERSANTEV1::Tabella);
    store.Save(e1, layouts::TE1_FONDIPENSIONE::Tabella);
}

// The archive (the declarant of 2024, the public-sector persons), and the
// window's tables in memory.
struct Generatore {
    std::unique_ptr<QTemporaryDir> lock;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    TTovDBCds store;
    DataSet aziendale;
    std::unique_ptr<TZepFile> file;

    // At exit the client library's per-thread statuses are gone before a
    // static is destroyed: the connection is left to the end of the process
    // rather than closed through them; the folder still goes.
    ~Generatore() { (void)db.release(); }

    Generatore()
    {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            lock = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zep-bench-lock-XXXXXX");
            qputenv("FIREBIRD_LOCK", QFile::encodeName(lock->path()));
        }
        ConnectionSettings s;
        s.database = dir.filePath(QStringLiteral("archivio.fdb"));
        db = std::make_unique<Database>(s);
        DatabaseCreator(payroll::ArchiveScripts::series(payroll::ArchiveScripts::FoundationSeries))
            .createOrUpgrade(*db);
        TTovDBCdsLayouts::InstallFolders(*db, {CartellaLayoutDenunce()});
        store.SetConnection(db.get());
        store.SetProgram(QStringLiteral("zep"));
        store.SetYear(2024);
        store.SetMonth(3);
        SetPeriodoDenuncia(QStringLiteral("2024"), QStringLiteral("03"));

        DataSet dichiarante;
        store.LoadPeriod(dichiarante, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
        benchrighe::dichiarante(dichiarante);
        store.SavePeriod(dichiarante, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
        pubblici(store);

        file = std::make_unique<TZepFile>(store, aziendale);
        file->CFSoftwarehouse = QStringLiteral("09876543210");
        file->NomeFile = dir.filePath(QStringLiteral("uniEMens2024-03.Xml"));
        // The empty tables of the period, filled in memory.
        file->CaricaTabelle();
        DataSet &dip = file->cdsDip;
        {
            const platform::ControlsDisabled disabled(dip);
            for (int i = 0; i < Dipendenti; ++i)
                dipendente(dip, i);
        }
        DataSet &coll = file->cdsColl;
        for (int i = 0; i < Collaboratori; ++i)
            collaboratore(coll, i);
        TZepDenunciaAziendale::Ricalcola(dip, file->cdsFplsExEnpals, aziendale);
    }
};

Generatore &generatore()
{
    static Generatore g;
    return g;
}

void BM_GeneraDenunceMensili(benchmark::State &state)
{
    Generatore &g = generatore();
    for (auto _ : state)
        g.file->GeneraDenunceMensili();
    const qint64 size = QFileInfo(g.file->NomeFile).size();
    state.SetItemsProcessed(state.iterations() * (Dipendenti + Collaboratori + Pubblici));
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_bytes"] = double(size);
}

// The document alone, without the save: what the filling costs.
void BM_CreaDocumento(benchmark::State &state)
{
    Generatore &g = generatore();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.file->CreaDocumento());
    state.SetItemsProcessed(state.iterations() * (Dipendenti + Collaboratori + Pubblici));
}

// The save alone of the document filled once: the writer beside its floor.
void BM_SalvaDocumento(benchmark::State &state)
{
    Generatore &g = generatore();
    const uniemens::IXMLDenunceMensili documento = g.file->CreaDocumento();
    const QString file = g.dir.filePath(QStringLiteral("salvato.xml"));
    for (auto _ : state)
        documento.GetOwnerDocument().SaveToFile(file);
}

void BM_BareWriterFloor(benchmark::State &state)
{
    Generatore &g = generatore();
    g.file->GeneraDenunceMensili();
    const QByteArray generated = benchxml::readAll(g.file->NomeFile);
    benchxml::replayFloor(state, generated, g.dir.filePath(QStringLiteral("floor.xml")));
    state.SetBytesProcessed(state.iterations() * generated.size());
}

// The month saved in the archive, as the import and the windows leave it.
Generatore &archiviato()
{
    static Generatore &g = []() -> Generatore & {
        Generatore &g = generatore();
        g.store.Save(g.file->cdsDip, layouts::TEMD_DIPENDENTI::Tabella);
        g.store.Save(g.file->cdsColl, layouts::TEMC_COLLABORATORI::Tabella);
        return g;
    }();
    return g;
}

void BM_FinestraIntera(benchmark::State &state)
{
    Generatore &g = archiviato();
    double carica = 0, prenota = 0, ricalcolo = 0, genera = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        DataSet aziendale;
        TZepFile file(g.store, aziendale);
        file.CFSoftwarehouse = g.file->CFSoftwarehouse;
        t.start();
        file.CaricaTabelle();
        carica += t.nsecsElapsed() / 1e9;
        t.start();
        file.PreparaPrenota();
        prenota += t.nsecsElapsed() / 1e9;
        t.start();
        file.RicalcolaDenunciaAziendale();
        ricalcolo += t.nsecsElapsed() / 1e9;
        t.start();
        file.Prenotazione = false;
        file.EliminaNonSelezionati({});
        file.NomeFile = g.dir.filePath(QStringLiteral("finestra.xml"));
        file.GeneraDenunceMensili();
        genera += t.nsecsElapsed() / 1e9;
        if (file.cdsDip.recordCount() != Dipendenti || file.cdsColl.recordCount() != Collaboratori
            || file.cdsDMA.recordCount() != Pubblici) {
            state.SkipWithError("the tables read back are not the ones saved");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["load_s"] = carica / n;
    state.counters["prenota_s"] = prenota / n;
    state.counters["ricalcolo_s"] = ricalcolo / n;
    state.counters["file_s"] = genera / n;
    state.SetItemsProcessed(state.iterations() * (Dipendenti + Collaboratori + Pubblici));
}

// The floor of the load: every stored value of the period fetched by the
// client library's own API, converted to nothing.
void BM_CaricaRawDriverFloor(benchmark::State &state)
{
    Generatore &g = archiviato();
    rawfb::Raw raw(g.db->settings().database);
    qint64 righe = 0;
    for (auto _ : state) {
        Firebird::ITransaction *t = raw.start();
        rawfb::Raw::Statement st =
            raw.prepare(t, QStringLiteral("SELECT fis.iFisRigo, fis.iAfiID, fis.sFisFieldName, fis.sFisValue, "
                                          "fis.iFisValue, fis.fFisValue, fis.dFisValue FROM tfis_datifiscali fis"));
        righe = raw.select(t, st, [](const char *row) { benchmark::DoNotOptimize(row); });
        raw.free(st);
        raw.commit(t);
    }
    state.counters["rows"] = double(righe);
}

} // namespace

BENCHMARK(BM_FinestraIntera)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaricaRawDriverFloor)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneraDenunceMensili)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaDocumento)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvaDocumento)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWriterFloor)->MinTime(3.0)->Unit(benchmark::kMillisecond);
