// The public-sector import's rows of earlier periods (V1) and of the pension
// fund (E1), on the demo archive of March 2024: its ninth person has a
// register of February's ex-DMA period, items of earlier reference periods
// and every fund retention (DemoArchiveDma.h).
#include "ZepImportDemoSupport.h"

#include "ZepULayoutNomi.h"
#include "CaseName.h"
#include "DemoArchiveDma.h"
#include "ZePCImpDmaMultiSelect.h"
#include "ZepCDmaImpContesto.h"
#include "ZepCDma.h"
#include "ZepUDmaUtil.h"
#include "wunUCalcoliAnno.h"

using namespace imptest;
using platform::Currency;

namespace {

using TRiga = QMap<QString, QString>;

// Builds a Currency from a Latin-1 decimal literal, so the expected amounts below pass through the
// same Currency formatting as the stored amounts that Importo reads back.
Currency euro(const char *testo)
{
    return Currency::fromString(QString::fromLatin1(testo));
}

class ZepImpDmaPrecedenti : public ImportTest {
protected:
    ZepImpDmaPrecedenti()
    {
        // The candidate data set needs these field definitions before createDataSet; the record
        // appended below gives its values in this same field order.
        dma.setFieldDefs({{"IMESID", FieldType::Integer},
                          {"ITNOID", FieldType::Integer},
                          {"SOSTITUTO", FieldType::Boolean},
                          {"ImportaSuV1", FieldType::Boolean},
                          {"MESEV1", FieldType::Integer},
                          {"CAUSVAR", FieldType::Integer},
                          {"ANNO_DENUNCIA", FieldType::Integer}});
        dma.createDataSet();
        // The 2024 year calculation tables are made before any import and released in the
        // destructor, so they last exactly as long as the fixture.
        TWunCalcolaAnno::CreaPerAnno(2024);
        // The one candidate is month 3 of 2024, with ANNO_DENUNCIA 2024, SOSTITUTO and ImportaSuV1
        // false and MESEV1 null. Its CAUSVAR 5 is the value the first test expects back in every
        // V1 row.
        dma.appendRecord({3, 1, false, false, Value::null(), 5, 2024});
        // Both queries below prefix FIRST 1 to this same FROM, WHERE and ORDER BY. The
        // compensation id and the tax code therefore come from the first compensation by IANAPERID
        // that has SACOMINQUADRAMENTO set and at least one fund membership.
        const QString persona =
            "FROM TACOM_COMPENSI ACOM JOIN TANAPER_POSIZIONI P ON P.IANAPERID = ACOM.IANAPERID "
            "JOIN TANACAG_MATRICOLE M ON M.IANACAGID = P.IANACAGID JOIN TANA_ANAGRAFICHE ANA ON ANA.IANAID = "
            "M.IANAID WHERE ACOM.SACOMINQUADRAMENTO IS NOT NULL AND EXISTS (SELECT 1 FROM TAFP_ADESIONIFONDO A "
            "WHERE A.IACOMID = ACOM.IACOMID) ORDER BY ACOM.IANAPERID";
        compenso = Valore("SELECT FIRST 1 ACOM.IACOMID " + persona).toInt();
        codiceFiscale = Valore("SELECT FIRST 1 ANA.SANACODFISCALE " + persona).toString();
    }

    // A sum over the person's withholding rows of the month.
    Currency Somma(const QString &campo, const QString &condizione)
    {
        // The condition is spliced in as raw SQL. The LEFT JOIN keeps withholding rows that have
        // no compensation line, but any condition on a COMR column drops them, because a null
        // fails the comparison.
        const Value v = Valore(QStringLiteral("SELECT SUM(VARR.%1) FROM TVARR_VARRITENUTE VARR JOIN "
                                              "TREGS_REGISTROSTIP REGS ON REGS.IREGSID = VARR.IREGSID "
                                              "LEFT JOIN TCOMR_RIGHECOMP COMR ON COMR.ICOMRID = VARR.ICOMRID "
                                              "WHERE REGS.IACOMID = %2 AND REGS.IMESID = 3 AND %3")
                                   .arg(campo)
                                   .arg(compenso)
                                   .arg(condizione));
        // SUM over no rows yields null. It becomes a default Currency, the same value Importo
        // returns for an empty field, so the two compare equal.
        return v.isEmpty() ? Currency() : v.toCurrency();
    }

    // Imports the month's candidates, each replaced.
    TwunFiscImpMultiSelect::Esito Importa()
    {
        // Prepara must succeed before Importa. The returned Esito carries the importati and
        // falliti counts that the tests check.
        TZepDmaImpMultiSelect imp(store, &tdb.db());
        imp.Imposta(&dma, &sedi, QString());
        imp.SetNotifica(&notifica);
        imp.Sovrascrittura = TwunFiscImpMultiSelect::SovrascriviSempre;
        imp.Modo = TwunFiscImpMultiSelect::SovrascriviSempre;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. A failed Prepara is recorded and Importa still runs.
        EXPECT_TRUE(imp.Prepara());
        return imp.Importa();
    }
    // The stored rows of the person in a section table, by start date.
    QList<TRiga> Righe(const QString &tabella, const QString &sezione)
    {
        DataSet ds;
        Archiviata(ds, tabella);
        QList<TRiga> righe;
        // This is the column the rows are sorted by. E1 names its start date directly; every other
        // section derives it by mapping the E0 field name onto the section.
        const QString inizio = sezione == "E1" ? QStringLiteral("DT_E1XXX004_DINIZIO")
                                               : TDmaUtil::NomeCampo("DT_E0XXX001_DINIZIO", sezione);
        for (ds.first(); !ds.eof(); ds.next()) {
            // Rows of other people in the same table are skipped by comparing the section's CODFIS
            // field with the chosen tax code.
            if (ds.fieldValue(TDmaUtil::CampoSezione(sezione, "CODFIS")).toString() != codiceFiscale)
                continue;
            TRiga riga;
            for (const QString &campo : ds.fieldNames()) {
                const Value v = ds.fieldValue(campo);
                // Dates are turned into ISO text, such as 2024-02-01, so plain string comparison
                // orders them chronologically and they compare with the literals in the tests.
                riga[campo] = v.type() == platform::ValueType::Date ? v.toDate().toString(Qt::ISODate) : v.toString();
            }
            righe << riga;
        }
        // Sorting is stable and by ISO start date. In the fund test this puts the February row of
        // category 10002 at index 0, ahead of the March row of 10001.
        std::stable_sort(righe.begin(), righe.end(),
                         [&](const TRiga &a, const TRiga &b) { return a[inizio] < b[inizio]; });
        return righe;
    }
    static Currency Importo(const TRiga &riga, const QString &campo)
    {
        const QString testo = riga.value(campo);
        // An empty field gives a default Currency, which matches Somma's result for an empty sum.
        return testo.isEmpty() ? Currency() : Currency::fromString(testo);
    }

    ~ZepImpDmaPrecedenti() override { TWunCalcolaAnno::Rilascia(); }

    DataSet dma;
    // Zero until the constructor's query fills it; every %1 in the tests' SQL is replaced with
    // this id.
    int compenso = 0;
    QString codiceFiscale;
};

} // namespace

TEST_F(ZepImpDmaPrecedenti, EarlierPeriodsGetV1RowsTakenOutOfTheRowsTheyWerePaidWith)
{
    // ASSERT, so no table is read after an import that stored nothing.
    ASSERT_GT(Importa().importati, 0);
    const QList<TRiga> v1 = Righe(layouts::TV1_RETR::Tabella, "V1");
    // December: 10007 of the month's register and 10009 of February's, one
    // row for the period (each taken out of the row of its register);
    // January: 10005; February: the register of the earlier period (its
    // arrears, its overtime, less the December item).
    struct Atteso {
        const char *dal, *al, *impPens, *conPens, *impCredito, *conCredito, *impTfr, *utileTfr, *conTfr;
    };
    // In each expected row the pension contribution is 0.33 times the pension taxable (55 → 18.15,
    // 40 → 13.20, 180 → 59.40). The TFR useful amount is 1.25 times the TFR taxable (55 → 68.75,
    // 40 → 50, 120 → 150).
    const QList<Atteso> attesi{
        {"2023-12-01", "2023-12-31", "55", "18.15", "55", "0.20", "55", "68.75", "3.91"},
        {"2024-01-01", "2024-01-31", "40", "13.20", "40", "0.14", "40", "50", "2.84"},
        {"2024-02-01", "2024-02-29", "180", "59.40", "180", "0.63", "120", "150", "8.52"},
    };
    // ASSERT, so the loop below can index both lists with the same i.
    ASSERT_EQ(v1.size(), attesi.size());
    QList<QStringList> trovati, previsti;
    for (int i = 0; i < v1.size(); ++i) {
        const TRiga &r = v1[i];
        trovati << QStringList{r["DT_V1XXX001_DINIZIO"],
                               r["DT_V1XXX002_DFINE"],
                               Importo(r, "VN_V1XXX032_IMPPENS").toString(),
                               Importo(r, "VN_V1XXX033_CONPENS").toString(),
                               Importo(r, "VN_V1XXX039_IMPCREDITO").toString(),
                               Importo(r, "VN_V1XXX040_CONCREDITO").toString(),
                               Importo(r, "VN_V1XXXA37_IMPTFR").toString(),
                               Importo(r, "VN_V1XXX044_UTILETFR").toString(),
                               Importo(r, "VN_V1XXXA38_CONTFR").toString(),
                               r["NP_V1XXX000_CAUSVAR"],
                               r["NP_V1XXX024_CODALI"]};
        const Atteso &a = attesi[i];
        previsti << QStringList{a.dal, a.al};
        // Expected amounts go through euro and toString, so both sides carry the same formatting;
        // for example "50" is compared as the Currency text of 50, not as the literal.
        for (const char *importo : {a.impPens, a.conPens, a.impCredito, a.conCredito, a.impTfr, a.utileTfr, a.conTfr})
            previsti.last() << euro(importo).toString();
        // Every V1 row must carry the candidate's CAUSVAR 5 and a CODALI of 2.
        previsti.last() << "5"
                        << "2";
    }
    // Both lists are sorted, so the check does not depend on storage order. Joining them into one
    // text makes a failure print the whole table at once.
    std::sort(trovati.begin(), trovati.end());
    std::sort(previsti.begin(), previsti.end());
    const auto testo = [](const QList<QStringList> &righe) {
        QStringList t;
        for (const QStringList &r : righe)
            t << r.join(' ');
        return t.join('\n').toStdString();
    };
    EXPECT_EQ(testo(trovati), testo(previsti));

    // The month's E0 rows give up both earlier reference periods; with the
    // V1 rows they declare the month's pension taxable once.
    Currency e0, tutti;
    for (const TRiga &r : Righe(layouts::TE0_RETR::Tabella, "E0"))
        e0 += Importo(r, "VP_E0XXX032_IMPPENS");
    // The month's own taxable: rows with IRICEID 2 and no IVACRID, on registers without an ex-DMA
    // start and with ICOTID 1.
    const Currency delMese = Somma("FVARRIMPONIBILEDIP",
                                   "VARR.IRICEID = 2 AND VARR.IVACRID IS NULL AND REGS.DREGSDMADAL IS NULL "
                                   "AND REGS.ICOTID = 1");
    // The E0 taxable must equal that amount less the two earlier-reference items that
    // DemoArchiveDma defines, since those items are declared in V1 instead.
    EXPECT_EQ(e0, delMese - payroll::DemoArchiveDma::TurnoPrecedente - payroll::DemoArchiveDma::RischioPrecedente);
    for (const TRiga &r : v1)
        tutti += Importo(r, "VN_V1XXX032_IMPPENS");
    // E0 plus every V1 row must equal the sum over all of the person's registers, so no amount is
    // lost or counted twice.
    EXPECT_EQ(e0 + tutti, Somma("FVARRIMPONIBILEDIP", "VARR.IRICEID = 2 AND VARR.IVACRID IS NULL"));
}

TEST_F(ZepImpDmaPrecedenti, FundRowsByCategoryWithTheirDatesRatesAndSums)
{
    ASSERT_GT(Importa().importati, 0);
    const QList<TRiga> e1 = Righe(layouts::TE1_FONDIPENSIONE::Tabella, "E1");
    // The fixture's Righe sorts by start date, so e1[0] is February's category 10002 row and e1[1]
    // is March's 10001 row, matching the order of attesi.
    ASSERT_EQ(e1.size(), 2);
    // The subscription date is read straight from the membership table and turned into ISO text,
    // to match the stored DSOTTOSCR.
    const QString adesione =
        Valore(QStringLiteral("SELECT DAFPADESIONE FROM TAFP_ADESIONIFONDO WHERE IACOMID = %1").arg(compenso))
            .toDate()
            .toString(Qt::ISODate);
    // Category 10002 is dated by February's ex-DMA period and its
    // contributions end on the suspension of the 10th; category 10001 by
    // the month's registers, where the suspension falls outside and the
    // cessation of the 20th inside.
    struct Atteso {
        int categoria;
        const char *dal, *al, *fineContribuzioni, *percLavoratore;
        QList<int> tipi;
    };
    const QList<Atteso> attesi{{10002, "2024-02-01", "2024-02-29", "2024-02-10", "1", {10002, 10008, 10009}},
                               {10001, "2024-03-01", "2024-03-31", "2024-03-20", "1.5", {10001, 10005, 10007}}};
    for (int i = 0; i < attesi.size(); ++i) {
        const Atteso &a = attesi[i];
        const TRiga &r = e1[i];
        SCOPED_TRACE(a.categoria);
        // A prefix completed by the IRICEID value in each check: 14 for total pay and the main
        // worker and employer contributions, 15 for the additional worker contribution, and 16 for
        // the FPC quota.
        const QString categoria = QStringLiteral("COMR.ICOSID = %1 AND VARR.IRICEID = ").arg(a.categoria);
        QStringList tipi;
        for (int t : a.tipi)
            tipi << QString::number(t);
        EXPECT_EQ(r["DT_E1XXX004_DINIZIO"].toStdString(), a.dal);
        EXPECT_EQ(r["DT_E1XXX005_DFINE"].toStdString(), a.al);
        EXPECT_EQ(r["DT_E1XXX009_DFINE_CONTRIBUZIONI"].toStdString(), a.fineContribuzioni);
        EXPECT_EQ(r["DT_E1XXX003_DSOTTOSCR"].toStdString(), adesione.toStdString());
        EXPECT_EQ(r["NP_E1XXX001_COD_FONDO"].toStdString(), "ESP");
        EXPECT_EQ(Importo(r, "PC_E1XXX006_PERC_LAVORATORE"), euro(a.percLavoratore));
        EXPECT_EQ(Importo(r, "PC_E1XXX007_PERC_CARICO_DATORE"), euro("1"));
        EXPECT_EQ(Importo(r, "PC_E1XXX008_PERC_TFR"), euro("100"));
        EXPECT_EQ(r["CB_E1XXX013_CONGUAGLIO_FISCALE"].toStdString(), "0");
        // Total pay is summed only over withholding rows whose compensation line is one of the
        // category's listed types.
        EXPECT_EQ(Importo(r, "VP_E1XXX012_TOT_RETRIBUZIONE"),
                  Somma("FVARRIMPONIBILE", categoria + "14 AND VARR.ICOMRID IN (" + tipi.join(',') + ")"));
        EXPECT_EQ(Importo(r, "VP_E1XXX014_CONT_LAVORATORE"), Somma("FVARRRITDIP", categoria + "14"));
        EXPECT_EQ(Importo(r, "VP_E1XXX015_CONT_DATORE"), Somma("FVARRRITAMM", categoria + "14"));
        EXPECT_EQ(Importo(r, "VP_E1XXX016_CONT_AGG_LAVORATORE"), Somma("FVARRRITDIP", categoria + "15"));
        EXPECT_EQ(Importo(r, "VP_E1XXX018_QUOTA_FPC_ISCRITTO"), Somma("FVARRRITDIP", categoria + "16"));
    }
    // The March row must have a positive additional contribution, so its equality check above is
    // not just between two empty sums.
    EXPECT_GT(Importo(e1[1], "VP_E1XXX016_CONT_AGG_LAVORATORE"), Currency());
}

// A change to the person's data, and the message that ends the person.
class ZepImpDmaPersonaFallita : public ZepImpDmaPrecedenti,
                                public ::testing::WithParamInterface<std::pair<const char *, const char *>> {};

TEST_P(ZepImpDmaPersonaFallita, EndsWithItsMessageAndLeavesNoRow)
{
    // The parameter's SQL changes the chosen person's data before the import; its %1 becomes the
    // compensation id.
    tdb.db().execute(QString::fromLatin1(GetParam().first).arg(compenso));
    const TwunFiscImpMultiSelect::Esito esito = Importa();
    EXPECT_EQ(esito.falliti, 1);
    // Exactly one message must contain MsgControllareDati, and it must end with the parameter's
    // text.
    const QStringList errori = notifica.messaggi.filter(TwunFiscImpMultiSelect::MsgControllareDati);
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori.first().endsWith(QString::fromUtf8(GetParam().second))) << errori.first().toStdString();
    // A failed person must leave no row in any of the three section tables.
    for (const auto &[tabella, sezione] :
         QList<std::pair<QString, QString>>{{layouts::TE0_RETR::Tabella, "E0"},
                                            {layouts::TV1_RETR::Tabella, "V1"},
                                            {layouts::TE1_FONDIPENSIONE::Tabella, "E1"}})
        EXPECT_TRUE(Righe(tabella, sezione).isEmpty()) << tabella.toStdString();
}

// Without the fund's data; with an earlier period that ends before it
// starts (an assertion: it ends the person, never the run).
INSTANTIATE_TEST_SUITE_P(
    Casi, ZepImpDmaPersonaFallita,
    ::testing::Values(
        std::pair{"DELETE FROM TAFP_ADESIONIFONDO WHERE IACOMID = %1",
                  "Impossibile trovare le informazioni relative al fondo pensione dei dati retributivi ."},
        std::pair{"UPDATE TREGS_REGISTROSTIP SET DREGSDMADAL = '2024-02-29', DREGSDMAAL = '2024-02-01' "
                  "WHERE IACOMID = %1 AND DREGSDMADAL IS NOT NULL",
                  "Periodo precedente non valido: dal 29/02/2024 al 01/02/2024"}),
    [](const auto &info) { return CaseName::name(info.index, info.param.second); });

TEST_F(ZepImpDmaPrecedenti, ARegisterOfAnEarlierYearTakesThatYearsContractPay)
{
    // February's register moved to December 2023; the person's monthly
    // amounts of December are those of 2024's compensation, never of 2023.
    tdb.db().execute(QStringLiteral("UPDATE TREGS_REGISTROSTIP SET DREGSDMADAL = '2023-12-01', DREGSDMAAL = "
                                    "'2023-12-31' WHERE IACOMID = %1 AND DREGSDMADAL IS NOT NULL")
                         .arg(compenso));
    // Adds a month-12 history row for the compensation, copying its IQARID.
    tdb.db().execute(QStringLiteral("INSERT INTO TASTI_STORICO (IASTIID, IACOMID, IMESID, IQARID) SELECT "
                                    "GEN_ID(GEN_TASTI_STORICO, 1), IACOMID, 12, IQARID FROM TACOM_COMPENSI "
                                    "WHERE IACOMID = %1")
                         .arg(compenso));
    tdb.db().execute(QStringLiteral("INSERT INTO TASTR_STORICOIMPORTI (IASTRID, IASTIID, ICOMRID, FASTRIMPORTO) "
                                    "SELECT GEN_ID(GEN_TASTR_STORICOIMPORTI, 1), IASTIID, 10001, 9999 FROM "
                                    "TASTI_STORICO WHERE IACOMID = %1 AND IMESID = 12")
                         .arg(compenso));
    // The compensation's IQARID is passed to StipendioDaCCNL to compute the expected 2023 pay.
    const int qualifica =
        Valore(QStringLiteral("SELECT IQARID FROM TACOM_COMPENSI WHERE IACOMID = %1").arg(compenso)).toInt();
    ASSERT_GT(Importa().importati, 0);
    QStringList stipendi;
    for (const TRiga &r : Righe(layouts::TV1_RETR::Tabella, "V1"))
        if (r["DT_V1XXX001_DINIZIO"].startsWith("2023") && !r["StipendioTabellare"].isEmpty())
            stipendi << r["DT_V1XXX001_DINIZIO"] + " " + Importo(r, "StipendioTabellare").toString();
    const Currency del2023 = TZepDmaImpContesto::StipendioDaCCNL(tdb.db(), 2023, 12, qualifica);
    // A positive value, so the equality below cannot hold between two empty amounts.
    EXPECT_GT(del2023, Currency());
    EXPECT_EQ(stipendi.join(',').toStdString(), ("2023-12-01 " + del2023.toString()).toStdString());
}

TEST_F(ZepImpDmaPrecedenti, TheSpecialAllowancesFundRowOfTheMonthAloneIsDatedByItsRegisters)
{
    // Without the register of an earlier period, no fund row of category
    // 10002 has an ex-DMA period: the row takes its registers' own dates
    // rather than none.
    tdb.db().execute(QStringLiteral("DELETE FROM TVARR_VARRITENUTE WHERE IREGSID IN (SELECT IREGSID FROM "
                                    "TREGS_REGISTROSTIP WHERE IACOMID = %1 AND DREGSDMADAL IS NOT NULL)")
                         .arg(compenso));
    tdb.db().execute(QStringLiteral("DELETE FROM TVACR_VARCOMPRIGHE WHERE IREGSID IN (SELECT IREGSID FROM "
                                    "TREGS_REGISTROSTIP WHERE IACOMID = %1 AND DREGSDMADAL IS NOT NULL)")
                         .arg(compenso));
    tdb.db().execute(
        QStringLiteral("DELETE FROM TREGS_REGISTROSTIP WHERE IACOMID = %1 AND DREGSDMADAL IS NOT NULL").arg(compenso));
    ASSERT_GT(Importa().importati, 0);
    QStringList periodi;
    for (const TRiga &r : Righe(layouts::TE1_FONDIPENSIONE::Tabella, "E1"))
        periodi << r["DT_E1XXX004_DINIZIO"] + " " + r["DT_E1XXX005_DFINE"];
    // Both fund rows now take March's dates from the month's registers, since no register carries
    // an ex-DMA period anymore.
    EXPECT_EQ(periodi.join(',').toStdString(), "2024-03-01 2024-03-31,2024-03-01 2024-03-31");
}
