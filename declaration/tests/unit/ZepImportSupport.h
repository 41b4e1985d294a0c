/*
 * Builds the private-sector import's test bed and writes each test's persons straight into the
 * payroll tables. ImportTest's constructor makes a temporary database from a template named by
 * persons, year and month. It then installs the layouts, adds qualification 9 with its contract
 * amounts, points the store and the declaration period at the month, and hands a one-row parameter
 * set to the importer. A test writes persons with scriviPersona, whose rows inserisci chains by
 * their keys, then calls importa to pick their compensations among the candidates and run the
 * import. It reads the result back with righe or dipendente, and the destructor releases the year
 * and restores the saved period.
 */
#pragma once
// The private-sector import's tests: the demo archive of March 2024 with the
// declaration tables' layouts, the store of that month, the import's rules
// and parameters, a contract qualification of the tests' own (9: a month is
// 2,000.00 salary and 100.00 second base item) and persons made for each
// case (compensation, history, the month's register with its periods, items
// and INPS withholdings, and a prize liquidated apart).
#include "ZepULayoutNomi.h"
#include "ZepCImpMultiSelect.h"
#include "ZepULayouts.h"
#include "ZepUUtil.h"
#include "archive/ArchiveScripts.h"
#include "DemoArchive.h"
#include "WunUUtil.h"
#include "wunMParams.h"
#include "wunUCalcoliAnno.h"

#include "DataSet.h"
#include "RecordingServices.h"
#include "SqlQuery.h"
#include "TempDatabase.h"
#include "tovCQueryText.h"
#include "tovUDBCds.h"
#include "tovUDBCdsLayouts.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

namespace importtest {

using platform::Currency;
using platform::Value;

// Parses a decimal written with a dot, so euro("9.19") is nine euro nineteen; the tests keep
// amounts as text to avoid binary fractions.
inline Currency euro(const char *testo)
{
    return Currency::fromString(QLatin1String(testo));
}

// A row with a fresh key from its table's generator; answers the key.
inline int inserisci(platform::Database &db, const QString &tabella, const QString &chiave,
                     const QMap<QString, Value> &valori)
{
    platform::SqlQuery q(db);
    // Each table has its own generator named GEN_ plus the table name, so the key is taken first
    // and written explicitly rather than left to the database.
    q.setSql(QStringLiteral("SELECT NEXT VALUE FOR GEN_%1 FROM RDB$DATABASE").arg(tabella));
    q.open();
    const int id = q.value(0).toInt();
    QStringList colonne{chiave};
    for (auto it = valori.cbegin(); it != valori.cend(); ++it)
        colonne << it.key();
    // The second join puts ", :" between names and the template adds the leading colon, so the key
    // IANAID and the value SANACOGNOME give "INSERT INTO T (IANAID, SANACOGNOME) VALUES (:IANAID,
    // :SANACOGNOME)"; the value columns follow QMap's key order, after the key.
    q.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                 .arg(tabella, colonne.join(QStringLiteral(", ")), colonne.join(QStringLiteral(", :"))));
    // Parameters are bound by the same names the column list produced, so a value whose key is not
    // a column makes the statement fail.
    q.bind(chiave, id);
    for (auto it = valori.cbegin(); it != valori.cend(); ++it)
        q.bind(it.key(), it.value());
    q.execSQL();
    return id;
}

struct Periodo {
    QDate dal{2024, 3, 1}, al{2024, 3, 31}; // invalid: no date
    int giorni = 30;
    int servizio = 2400; // minutes a week of 40 contract hours
    bool partTime = false;
};

// A withholding row: INPS retention, taxable, employee and employer share.
struct Ritenuta {
    int ricerca = 3;
    Currency imponibile, dipendente, amministrazione;
};

// 9.19 and 23.81 per cent of the amount, to the cent.
inline Ritenuta inps(int ricerca, const char *imponibile)
{
    const Currency i = euro(imponibile);
    // Rounded to the cent separately: inps(3, "2000") gives employee 183.80 and employer 476.20 on
    // a 2,000.00 taxable.
    return {ricerca, i, i.percent(euro("9.19")).rounded(2), i.percent(euro("23.81")).rounded(2)};
}

struct Persona {
    QString cognome, codiceFiscale;
    // A default QDate is invalid, so a person has no end of relationship unless the test sets one.
    QDate inizio{2015, 1, 1}, fine;
    int servizioStorico = 2400;
    int regimePost95 = 1;
    QDate registroDal{2024, 3, 1};
    // One full-month period by default; a test replaces the list to split the month or mark part
    // time.
    QList<Periodo> periodi{Periodo{}};
    QList<Ritenuta> stipendio, iis; // items 10001 and 10002
    Currency storico10001;          // the history's monthly salary
    Ritenuta premio;                // prize of kind 3, when its taxable is not 0
};

// A person with the salary withholdings given and the defaults above.
inline Persona persona(const QString &cognome, const QString &codice, QList<Ritenuta> stipendio)
{
    Persona p;
    p.cognome = cognome;
    p.codiceFiscale = codice;
    p.stipendio = stipendio;
    return p;
}

// Writes the person (named Cognome "Prova"); answers its compensation id.
inline int scriviPersona(platform::Database &db, const Persona &p)
{
    // Rows are chained parent to child: registry, citizenship, matricola under employer 1,
    // position, compensation. Each insert needs the key returned by the one before it.
    const int ana = inserisci(db, "TANA_ANAGRAFICHE", "IANAID",
                              {{"SANACOGNOME", p.cognome}, {"SANANOME", "Prova"}, {"SANACODFISCALE", p.codiceFiscale}});
    db.execute(QStringLiteral("INSERT INTO TANACITT (IANACITTID, IANAID, ISTAID) SELECT NEXT VALUE FOR GEN_TANACITT, "
                              "%1, ISTAID FROM TSTA_STATI WHERE SSTAISTAT = '235'")
                   .arg(ana));
    const int cag = inserisci(db, "TANACAG_MATRICOLE", "IANACAGID", {{"IANAID", ana}, {"IDWGID", 1}});
    const int per = inserisci(db, "TANAPER_POSIZIONI", "IANAPERID", {{"IANACAGID", cag}, {"ICALID", 1}});
    const int acom = inserisci(db, "TACOM_COMPENSI", "IACOMID",
                               {{"IANAPERID", per},
                                {"IANFID", 55},
                                {"ITNOID", 1},
                                {"IQARID", 9},
                                {"IDCTID", 1},
                                {"DACOMINIRAPP", p.inizio},
                                {"DACOMFINERAPP", p.fine},
                                {"IACOMOREPREVISTE", 40},
                                {"IACOMREGIMEPOST95", p.regimePost95}});
    // The history is on month 3 with qualification 9, like the compensation, so it matches the
    // month being imported.
    const int asti =
        inserisci(db, "TASTI_STORICO", "IASTIID",
                  {{"IACOMID", acom}, {"IMESID", 3}, {"IQARID", 9}, {"IASTIORESERVIZIO", p.servizioStorico}});
    inserisci(db, "TASTR_STORICOIMPORTI", "IASTRID",
              {{"IASTIID", asti}, {"ICOMRID", 10001}, {"FASTRIMPORTO", p.storico10001}});
    // Register 1 carries the periods and items; register 2 is written only for a prize, in its own
    // register row.
    auto registro = [&](int cot) {
        return inserisci(db, "TREGS_REGISTROSTIP", "IREGSID",
                         {{"IACOMID", acom},
                          {"IANFID", 55},
                          {"IMESID", 3},
                          {"ICOTID", cot},
                          {"IDWGID", 1},
                          {"ITNOID", 1},
                          {"DREGSDAL", p.registroDal},
                          {"DREGSAL", QDate(2024, 3, 31)},
                          {"LREGSCALCOLATA", 1}});
    };
    // The parent column is a parameter so the same withholding row hangs either from a register
    // (IREGSID) or from a variation (IVARMID).
    auto ritenuta = [&](const QString &padre, int id, int voce, const Ritenuta &r) {
        inserisci(db, "TVARR_VARRITENUTE", "IVARRID",
                  {{padre, id},
                   {"ICOMRID", voce},
                   {"IRICEID", r.ricerca},
                   {"FVARRIMPONIBILEAMM", r.imponibile},
                   {"FVARRPERCIMPAMM", euro("100")},
                   {"FVARRRITDIP", r.dipendente},
                   {"FVARRRITAMM", r.amministrazione}});
    };
    const int regs = registro(1);
    for (const Periodo &v : p.periodi)
        inserisci(db, "TVAPE_PERIODI", "IVAPEID",
                  {{"IREGSID", regs},
                   {"IQARID", 9},
                   {"DVAPEDAL", v.dal},
                   {"DVAPEAL", v.al},
                   {"IVAPEGIORNI", v.giorni},
                   {"IVAPEORESERVIZIO", v.servizio},
                   {"IVAPEOREPREVISTE", 40},
                   {"LVAPEPARTTIME", v.partTime ? 1 : 0}});
    // One item row per item even when it has no withholdings. Its gross is the sum of their
    // taxables: stipendio {inps(3, "2000")} gives 2000, and an empty iis gives a zero-gross row
    // for 10002.
    for (const auto &[voce, righe] : {std::pair{10001, p.stipendio}, std::pair{10002, p.iis}}) {
        Currency lordo;
        for (const Ritenuta &r : righe)
            lordo += r.imponibile;
        inserisci(db, "TVACR_VARCOMPRIGHE", "IVACRID",
                  {{"IREGSID", regs}, {"ICOMRID", voce}, {"FVACRLORDO", lordo}, {"FVACRLORDOINTERO", lordo}});
        for (const Ritenuta &r : righe)
            ritenuta("IREGSID", regs, voce, r);
    }
    // A default Ritenuta has a zero taxable, so persons without a prize get no second register and
    // no variation.
    if (!p.premio.imponibile.isZero()) {
        registro(2);
        ritenuta("IVARMID",
                 inserisci(db, "TVARM_VARIAZIONI", "IVARMID",
                           {{"IACOMID", acom}, {"IANFID", 55}, {"IMESID", 3}, {"ICOTID", 2}, {"IVARMRIRPID", 3}}),
                 10070, p.premio);
    }
    // Tests select persons by this compensation id in importa.
    return acom;
}

class ImportTest : public ::testing::Test {
protected:
    // The template's name carries persons, year and month, so each combination gets its own
    // prepared archive. The lambda captures by value because the fill runs later.
    static TempDatabase::Template Demo(int persone, int anno, int mese)
    {
        return {payroll::ArchiveScripts::all(), QStringLiteral("ImportTest %1 %2-%3").arg(persone).arg(anno).arg(mese),
                [=](platform::Database &db) {
                    payroll::DemoArchiveOptions o;
                    o.persons = persone;
                    o.fromYear = o.toYear = anno;
                    o.fromMonth = o.toMonth = mese;
                    payroll::DemoArchive::fill(db, o);
                }};
    }
    // The demo's month (March 2024 unless given) with `persone` persons.
    explicit ImportTest(int persone = payroll::DemoArchive::MinPersons, int anno = 2024, int mese = 3)
        : tdb(Demo(persone, anno, mese))
    {
        platform::Database::setGlobal(&tdb.db());
        TTovDBCdsLayouts::InstallFolders(tdb.db(), {CartellaLayoutDenunce()});
        TovQueryText().CompileQueries(TTovQueryText::SourceFileName());
        // Qualification 9 exists only for these tests. Its amounts, 24000 for item 10001 and 1200
        // for 10002, go into every contract table starting on 2024-01-01, twelve times the monthly
        // figures in the header.
        tdb.db().execute("INSERT INTO TQAR_QUALIFICHE (IQARID, IQARNUBRACODE, SQARSDESC) VALUES (9, 9, 'PROVA')");
        tdb.db().execute("INSERT INTO TCCNL_IMPORTI (ICCNLID, ICCNTID, IQARID, ICOMRID, FCCNLIMPORTO) "
                         "SELECT NEXT VALUE FOR GEN_TCCNL_IMPORTI, CCNT.ICCNTID, 9, V.ICOMRID, V.IMPORTO "
                         "FROM TCCNT_TABELLECCNL CCNT CROSS JOIN (SELECT 10001 AS ICOMRID, 24000 AS IMPORTO "
                         "FROM RDB$DATABASE UNION ALL SELECT 10002, 1200 FROM RDB$DATABASE) V "
                         "WHERE CCNT.DCCNTDAL = '2024-01-01'");
        store.SetConnection(&tdb.db());
        store.SetProgram(QStringLiteral("zep"));
        store.SetYear(anno);
        store.SetMonth(mese);
        // The month is padded to two digits, so 3 becomes "03".
        SetPeriodoDenuncia(QString::number(anno), QStringLiteral("%1").arg(mese, 2, 10, QLatin1Char('0')));
        wunAnnoFinanziario().LoadYear(QString::number(anno));
        // Paired with Rilascia in the destructor, so the year's computations do not outlive the
        // test.
        TWunCalcolaAnno::CreaPerAnno(anno);
        params.DataModuleCreate();
        params.xpmUquParams->SetParams(TdmWunParams::DwgIdParam, 1, TdmWunParams::ParamsGroup);

        parametri.setFieldDefs({{"IMESID", platform::FieldType::Integer},
                                {"ICOTFONDAMENTALE", platform::FieldType::Integer},
                                {"SOSTITUTO", platform::FieldType::Boolean},
                                {"GIORNIINPS", platform::FieldType::Boolean},
                                {"MatricolaINPS", platform::FieldType::String, 10},
                                {"MatricolaINPSAcc", platform::FieldType::String, 10},
                                {"ComuneLavoro", platform::FieldType::String, 4},
                                {"PT_COME_INTERO", platform::FieldType::Boolean},
                                {"TipoContribuzione", platform::FieldType::String, 31},
                                {"VarRetributive", platform::FieldType::Boolean}});
        parametri.createDataSet();
        // Values follow the field definitions' order; ICOTFONDAMENTALE is left Null and SOSTITUTO
        // false, which tests change through parametro.
        parametri.appendRecord(
            {mese, Value::null(), false, false, "1234567890", "1234567890", "A944", false, "00", false});
        // No sites are given here; a test that needs the declarant calls Imposta again with its
        // own sites query.
        imp.Imposta(&parametri, nullptr, {});
        imp.Sovrascrittura = TwunFiscImpMultiSelect::SovrascriviSempre;
    }
    ~ImportTest() override
    {
        TWunCalcolaAnno::Rilascia();
        SetPeriodoDenuncia(m_anno, m_mese);
        platform::Database::setGlobal(nullptr);
    }

    void parametro(const QString &nome, const Value &valore)
    {
        parametri.edit();
        parametri.fieldByName(nome).setValue(valore);
        parametri.post();
    }

    // Imports the persons of these compensations, in this order.
    TwunFiscImpMultiSelect::Esito importa(const QList<int> &compensi)
    {
        // Prepara fills xqcMultiSelect with the month's candidates, which the loop then searches
        // by IACOMID.
        EXPECT_TRUE(imp.Prepara());
        QList<platform::Bookmark> scelti;
        for (int acom : compensi) {
            EXPECT_TRUE(imp.xqcMultiSelect.locate(QStringLiteral("IACOMID"), Value(acom))) << acom;
            // Bookmarks are collected in the order of the list, so persons are imported in the
            // order the test passes them.
            scelti << imp.xqcMultiSelect.bookmark();
        }
        return imp.Importa(scelti);
    }

    // The stored rows of the table whose field holds the value, in order.
    using Riga = QMap<QString, Value>;
    QList<Riga> righe(const QString &tabella, const QString &campo, const QString &valore)
    {
        platform::DataSet ds;
        store.Load(ds, tabella);
        QList<Riga> out;
        for (ds.first(); !ds.eof(); ds.next()) {
            // Values are compared as strings, so AnnoMeseDenuncia is matched as "2024-03" and
            // codes must match exactly, blanks included.
            if (ds.fieldByName(campo).asString() != valore)
                continue;
            Riga r;
            for (const auto &f : ds.fields())
                r.insert(f->fieldName(), f->value());
            out << r;
        }
        return out;
    }
    QList<Riga> dipendente(const QString &codiceFiscale)
    {
        return righe(layouts::TEMD_DIPENDENTI::Tabella, QStringLiteral("CFLavoratore"), codiceFiscale);
    }

    // Default member initializers run before the constructor body, so these hold the declaration
    // period in force before SetPeriodoDenuncia changes it.
    QString m_anno = AnnoDenuncia, m_mese = MeseDenuncia;
    RecordingServicesScope services;
    TempDatabase tdb;
    TTovDBCds store;
    TdmWunParams params;
    platform::DataSet parametri;
    // Declared after store and tdb, so both already exist when the importer is built from them.
    TZepImpMultiSelect imp{store, &tdb.db()};
};

} // namespace importtest
