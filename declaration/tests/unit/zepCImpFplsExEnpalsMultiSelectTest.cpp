// The performing-arts (FPLS) import on the demo archive of March 2024,
// whose performing-arts worker is paid under the fund's retention 17.
#include "zepCImpFplsExEnpalsMultiSelect.h"
#include "ZepULayoutNomi.h"
#include "ZepCFplsExEnpals.h"

#include "ZepImportDemoSupport.h"

#include <QFile>

using namespace imptest;
using platform::Currency;

namespace {

class FplsImport : public ImportTest {
protected:
    // Rows already stored are overwritten without a question; tests that want the question switch
    // to ChiediConferma.
    FplsImport()
    {
        imp.SetNotifica(&notifica);
        imp.Imposta(&parametri, &sedi, {});
        imp.FileSediInps = fileSediInps;
        imp.Sovrascrittura = TwunFiscImpMultiSelect::SovrascriviSempre;
        // The compensation that has an ENPALS row and IANFID 55, the demo's one fund worker.
        acom = Valore("SELECT IACOMID FROM TENPA_ENPALS JOIN TACOM_COMPENSI USING (IACOMID) WHERE IANFID = 55").toInt();
        // The fund's rows of the worker's pay items of March.
        fondo = QStringLiteral("SELECT V.IVARRID FROM TVARR_VARRITENUTE V JOIN TREGS_REGISTROSTIP R ON R.IREGSID = "
                               "V.IREGSID WHERE R.IACOMID = %1 AND V.IRICEID = 17 AND V.IVACRID IS NOT NULL")
                    .arg(acom);
    }
    // The stored rows of the period, the dataset on the first.
    int Righe(DataSet &ds)
    {
        // Reads the stored rows of the period again on each call, so a count reflects the latest
        // import.
        Archiviata(ds, layouts::TEFE_FPLSEXENPALS::Tabella);
        ds.first();
        return ds.recordCount();
    }
    Currency Somma(const char *colonna)
    {
        // Sums a column over the fund rows; the written row's amounts are compared against this
        // figure.
        return Valore(QStringLiteral("SELECT SUM(%1) FROM TVARR_VARRITENUTE WHERE IVARRID IN (%2)")
                          .arg(QLatin1String(colonna), fondo))
            .toCurrency();
    }
    void Aggiorna(const QString &tabella, const QString &assegnazioni, bool tutte = true)
    {
        // With tutte false, only the fund row with the lowest IVARRID changes, through SELECT MIN
        // over the fund query. The same id list serves whichever table is updated.
        tdb.db().execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE IVARRID IN (%3)")
                .arg(tabella, assegnazioni, tutte ? fondo : "SELECT MIN(F.IVARRID) FROM (" + fondo + ") F"));
    }
    static Currency Importo(const DataSet &ds, const char *campo) { return ds.fieldByName(campo).asCurrency(); }

    TZepImpFplsExEnpalsMultiSelect imp{store, &tdb.db()};
    int acom = 0;
    // SQL that lists the fund rows' IVARRID, reused as a subquery by Somma and Aggiorna. It is
    // built once acom is known.
    QString fondo;
};

} // namespace

TEST_F(FplsImport, TheFundsWorkerGetsOneRowWithTheFundsAmountsAndContractData)
{
    ASSERT_TRUE(imp.Prepara());
    // The multi-select already holds the candidates after Prepara.
    ASSERT_EQ(imp.xqcMultiSelect.recordCount(), 1) << "only the fund's workers are candidates";
    EXPECT_EQ(imp.Importa().importati, 1);
    EXPECT_EQ(notifica.messaggi, QStringList{"Fine operazione"});
    DataSet r;
    ASSERT_EQ(Righe(r), 1);
    // A positive sum, so the comparisons below cannot pass on two zeros.
    EXPECT_GT(Somma("FVARRIMPONIBILE"), Currency());
    EXPECT_EQ(Importo(r, "Imponibile"), Somma("FVARRIMPONIBILE"));
    EXPECT_EQ(Importo(r, "RetribTeorica"), Somma("FVARRIMPONIBILE"));
    // The contribution is the worker's withholding and the company's withholding added together.
    EXPECT_EQ(Importo(r, "Contributo"), Somma("FVARRRITDIP") + Somma("FVARRRITAMM"));
    // The period, the contract data and the surname, which is the payroll's surname uppercased.
    const QList<QPair<const char *, QString>> testi{
        {"AnnoMeseDenuncia", "2024-03"},
        {"Matricola", "7654321098"},
        {"Qualifica1", "S"},
        {"Qualifica2", "F"},
        {"Qualifica3", "D"},
        {"CodiceComune", "A944"},
        {"RispettoMinimale", "0"},
        {"CodiceContratto", "CPUB"},
        {"TipoLavoratore", "1"},
        {"TipoRapportoLav", "D"},
        {"CodiceQualifica", "010"},
        {"GiorniRetribuiti", "30"},
        {"Cognome", imp.xqcMultiSelect.fieldValue("SANACOGNOME").toString().toUpper()}};
    for (const auto &[campo, atteso] : testi)
        EXPECT_EQ(r.fieldByName(campo).asString(), atteso) << campo;
}

TEST_F(FplsImport, TheMinimumIsCheckedOnlyWithoutAdditionalContributionOrPayAboveTheCeiling)
{
    struct Caso {
        int minimale;          // LVARRMINIMALEAPPL of the fund's rows
        const char *dettaglio; // the first fund row's detail
        const char *rispetto;
        Currency ctrAgg, eccedenza, solidarieta;
    };
    // The row claims the minimum ("S") only when its fund rows apply it and the first row has
    // neither an additional-contribution taxable nor pay above the ceiling. In the last case the
    // solidarity contribution is 2.50 + 7.25 = 9.75, and the 500 excess is added to the
    // theoretical pay.
    const QList<Caso> casi{{1, "FENPVIMPONIBILECTRAGG = 0", "S", {}, {}, {}},
                           {0, "FENPVIMPONIBILECTRAGG = 0", "0", {}, {}, {}},
                           {1, "FENPVIMPONIBILECTRAGG = 100", "0", Currency::fromInt(100), {}, {}},
                           {1,
                            "FENPVIMPONIBILECTRAGG = 0, FENPVIMPECCMASSSPET = 500, FENPVCONTRECCMASSSPETDIP = 2.5, "
                            "FENPVCONTRECCMASSSPETAMM = 7.25",
                            "0",
                            {},
                            Currency::fromInt(500),
                            Currency::fromString("9.75")}};
    ASSERT_TRUE(imp.Prepara());
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.dettaglio);
        // The flag goes on every fund row and the detail on the first row only. Changes stay from
        // one case to the next, which is why each case sets FENPVIMPONIBILECTRAGG again.
        Aggiorna("TVARR_VARRITENUTE", QStringLiteral("LVARRMINIMALEAPPL = %1").arg(c.minimale));
        Aggiorna("TENPV_ENPALSVARR", QLatin1String(c.dettaglio), false);
        // Prepara is not called again: the same candidate is reimported on each pass, and the row
        // is replaced.
        imp.Importa();
        DataSet r;
        ASSERT_EQ(Righe(r), 1);
        EXPECT_EQ(r.fieldByName("RispettoMinimale").asString(), c.rispetto);
        EXPECT_EQ(Importo(r, "ImponibileCtrAgg"), c.ctrAgg);
        EXPECT_EQ(Importo(r, "ImpEccMassSpet"), c.eccedenza);
        EXPECT_EQ(Importo(r, "ContrSolidarietaSpet"), c.solidarieta);
        // The excess contribution column stays zero in every case; the excess shows up in the
        // solidarity contribution instead.
        EXPECT_EQ(Importo(r, "ContrEccMassSpet"), Currency());
        EXPECT_EQ(Importo(r, "RetribTeorica"), Somma("FVARRIMPONIBILE") + c.eccedenza);
    }
}

TEST_F(FplsImport, AReimportReplacesTheRowNeverAddsToItAndAProfessionalsOwnContributionCounts)
{
    ASSERT_TRUE(imp.Prepara());
    imp.Importa();
    DataSet r;
    Righe(r);
    const Currency prima = Importo(r, "Imponibile");
    // The pay changed: replaced, one row; not replaced when told so.
    Aggiorna("TVARR_VARRITENUTE", "FVARRIMPONIBILE = FVARRIMPONIBILE + 100", false);
    imp.Importa();
    imp.Sovrascrittura = TwunFiscImpMultiSelect::ChiediConferma;
    // Now the import asks before replacing and the answer is no, so the second 100 is not taken.
    notifica.risposte = {false};
    Aggiorna("TVARR_VARRITENUTE", "FVARRIMPONIBILE = FVARRIMPONIBILE + 100", false);
    imp.Importa();
    ASSERT_EQ(Righe(r), 1);
    // The taxable is the first figure plus 100, not plus 200, and there is still a single row.
    EXPECT_EQ(Importo(r, "Imponibile"), prima + Currency::fromInt(100));

    // A professional bearing no withholding: the amount withheld for his
    // own contribution is added to the company's.
    const QString registro = "SELECT IREGSID FROM TVARR_VARRITENUTE WHERE IVARRID IN (" + fondo + ")";
    Aggiorna("TVARR_VARRITENUTE", "FVARRRITDIP = 0");
    tdb.db().execute("INSERT INTO TCOMR_RIGHECOMP (ICOMRID, ICOMRUSERCODE, SCOMRLDESC, ICOMRGRUPPO) "
                     "VALUES (41, 41, 'Contributo del professionista', 1)");
    // A composition row 41 of 123.45 on the first fund register stands for the professional's own
    // contribution.
    tdb.db().execute("INSERT INTO TVACR_VARCOMPRIGHE (IVACRID, IREGSID, ICOMRID, FVACRLORDO) SELECT FIRST 1 990001, "
                     "IREGSID, 41, 123.45 FROM TVARR_VARRITENUTE WHERE IVARRID IN ("
                     + fondo + ")");
    tdb.db().execute("UPDATE TREGS_REGISTROSTIP SET ITNOID = 14 WHERE IREGSID IN (" + registro + ")");
    notifica.risposte = {true};
    imp.Importa();
    ASSERT_EQ(Righe(r), 1);
    // With the worker's share zeroed, the contribution is the company's withholding plus the
    // 123.45.
    EXPECT_EQ(Importo(r, "Contributo"), Somma("FVARRRITAMM") + Currency::fromString("123.45"));

    // No fund taxable left: the replaced row is not made again.
    Aggiorna("TVARR_VARRITENUTE", "FVARRIMPONIBILE = 0");
    // Yes to replacing: the old row is removed and none is written in its place.
    notifica.risposte = {true};
    imp.Importa();
    EXPECT_EQ(Righe(r), 0);
}

// A worker's fiscal code corrected in the payroll: the row of the old code is
// the worker's (its payroll person), replaced, never declared beside the
// new one; "Chiedi conferma" names both codes.
TEST_F(FplsImport, AWorkerWhoseCodeWasCorrectedInThePayrollIsReplacedNotDeclaredTwice)
{
    ASSERT_TRUE(imp.Prepara());
    imp.Importa();
    DataSet r;
    ASSERT_EQ(Righe(r), 1);
    // The code as first written, and the row's person field, which still ties the row to the
    // worker once the code changes.
    const QString vecchio = r.fieldByName("CFLavoratore").asString();
    EXPECT_EQ(r.fieldValue(TwunFiscImpMultiSelect::CampoPersona), imp.xqcMultiSelect.fieldValue("IANAID"));
    // The payroll now carries a different code for the same person.
    const QString nuovo = CorreggiCodiceFiscale(tdb.db(), vecchio);
    imp.Sovrascrittura = TwunFiscImpMultiSelect::ChiediConferma;
    notifica.risposte = {true};
    EXPECT_EQ(imp.Importa().importati, 1);
    // A single question, and it names both the old code and the new one.
    ASSERT_EQ(notifica.domande.size(), 1);
    EXPECT_TRUE(notifica.domande.first().contains(vecchio) && notifica.domande.first().contains(nuovo))
        << notifica.domande.first().toStdString();
    ASSERT_EQ(Righe(r), 1);
    // Still one row, now under the new code.
    EXPECT_EQ(r.fieldByName("CFLavoratore").asString(), nuovo);
}

// The worker's job moved under another payroll person and back: its row
// stands under the one person it is paid under. A row of a second job of
// the worker no longer paid (an earlier run's) goes with the re-import; a
// re-import with nothing changed gives the same row.
TEST_F(FplsImport, AJobThatChangesHandsOrStopsIsDeclaredOnceUnderItsPerson)
{
    ASSERT_TRUE(imp.Prepara());
    imp.Importa();
    DataSet r;
    ASSERT_EQ(Righe(r), 1);
    const QString suo = r.fieldByName("CFLavoratore").asString();
    const int lavoro = r.fieldByName("IACOMID").asInteger();
    // Every stored row as code, job and taxable, read from the store on each call.
    const auto righe = [&] {
        QStringList out;
        for (Righe(r); !r.eof(); r.next())
            out << r.fieldByName("CFLavoratore").asString() + " " + r.fieldByName("IACOMID").asString() + " "
                       + r.fieldByName("Imponibile").asString();
        return out;
    };
    const QStringList prima = righe();
    // A row of another job of the worker, no longer paid.
    Righe(r);
    platform::ValueList valori;
    // Copies the worker's row for a job 100000 higher, standing for a job no longer paid.
    // FieldRigo is cleared so the copy is stored as a new row.
    for (const auto &campo : r.fields())
        valori << (campo->fieldName() == "IACOMID"              ? Value(lavoro + 100000)
                   : campo->fieldName() == TTovDBCds::FieldRigo ? Value()
                                                                : campo->value());
    r.appendRecord(valori);
    store.Save(r, layouts::TEFE_FPLSEXENPALS::Tabella);
    ASSERT_EQ(righe().size(), 2);
    // The re-import drops the stopped job's row and leaves the list as it was at first.
    imp.Importa();
    EXPECT_EQ(righe(), prima) << "the stopped job's row";
    // A second run with nothing changed gives the same list.
    imp.Importa();
    EXPECT_EQ(righe(), prima) << "nothing changed";

    const QString matricola = QStringLiteral("SELECT IANACAGID FROM TANAPER_POSIZIONI WHERE IANAPERID = (SELECT "
                                             "IANAPERID FROM TACOM_COMPENSI WHERE IACOMID = %1)");
    const int proprio = Valore(matricola.arg(lavoro)).toInt();
    // Another IANACAGID of workgroup 1 whose person has a 16-character fiscal code, to move the
    // job under.
    const Value altro = Valore(QStringLiteral("SELECT MIN(C.IANACAGID) FROM TANACAG_MATRICOLE C JOIN TANA_ANAGRAFICHE "
                                              "A ON A.IANAID = C.IANAID WHERE C.IANACAGID <> %1 AND C.IDWGID = 1 AND "
                                              "CHAR_LENGTH(TRIM(A.SANACODFISCALE)) = 16")
                                   .arg(proprio));
    const auto sposta = [&](const Value &cag) {
        tdb.db().execute(QStringLiteral("UPDATE TANAPER_POSIZIONI SET IANACAGID = %1 WHERE IANAPERID = (SELECT "
                                        "IANAPERID FROM TACOM_COMPENSI WHERE IACOMID = %2)")
                             .arg(cag.toInt())
                             .arg(lavoro));
    };
    sposta(altro);
    // Prepara again so the candidates are read anew after the move.
    ASSERT_TRUE(imp.Prepara());
    imp.Importa();
    const QStringList spostata = righe();
    // After the move there is one row, and it is no longer under the worker's code.
    ASSERT_EQ(spostata.size(), 1) << spostata.join('\n').toStdString() << notifica.messaggi.join('\n').toStdString();
    EXPECT_FALSE(spostata.first().startsWith(suo)) << notifica.messaggi.join('\n').toStdString();
    sposta(proprio);
    ASSERT_TRUE(imp.Prepara());
    imp.Importa();
    // Moved back, the rows match the first list again.
    EXPECT_EQ(righe(), prima) << "moved back";
}

TEST_F(FplsImport, AFailingDeclarantEndsTheRunBeforeAnyPersonAndKeepsNothingOfItself)
{
    // With this parameter on, the declarant is written before the persons.
    Parametro("SOSTITUTO", true);
    ASSERT_TRUE(imp.Prepara());
    // Without the offices file the declarant writer fails.
    QFile::remove(fileSediInps);
    EXPECT_THROW(imp.Importa(), std::exception);
    DataSet ds;
    // Neither the person's row nor the declarant is stored.
    EXPECT_EQ(Righe(ds), 0);
    Archiviata(ds, layouts::TAMM_AMMINISTRAZIONE::Tabella);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_FALSE(imp.cdsSostituto.isActive()) << "read again by the next run";

    ScriviSediInps({{"1300", "BO"}});
    // With the file back, the next run succeeds without another Prepara and writes the declarant.
    EXPECT_EQ(imp.Importa().importati, 1);
    Archiviata(ds, layouts::TAMM_AMMINISTRAZIONE::Tabella);
    EXPECT_EQ(ds.recordCount(), 1);
}
