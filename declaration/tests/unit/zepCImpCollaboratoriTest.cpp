// The collaborator and declarant writers of the private-sector import on the
// demo archive of March 2024, whose collaborator has activity code 13 and
// the INPS rows of the separate management.
#include "zepCImpCollaboratori.h"
#include "ZepULayoutNomi.h"
#include "zepCImpSostituto.h"
#include "ZepCCollaboratore.h"

#include "ZepImportDemoSupport.h"
#include "zepCFiscImpMultiSelect.h"

#include "Exceptions.h"

using namespace imptest;
using platform::Currency;

namespace {

// What the private-sector import does with the writers: the declarant
// before the persons, a person's collaborator rows in its transaction.
class ImportazioneCollaboratori : public TZepFiscImpMultiSelect {
public:
    using TZepFiscImpMultiSelect::TZepFiscImpMultiSelect;
    DataSet cdsColl;
    QString fileSediInps;

    // Builds a new declarant writer on each call, over the store, the declarant dataset, the sites
    // and the offices file, and runs it at once.
    void ImportaSostituto() override { TZepImpSostituto({Store(), cdsSostituto, Sedi()}, fileSediInps).Importa(); }
    void ImportaRiga() override
    {
        CaricaTabella(layouts::TEMC_COLLABORATORI::Tabella, &cdsColl);
        // Every post of a collaborator row saves the dataset to the store. This is how the run's
        // rows reach the archive that the tests read back through Archiviata.
        cdsColl.events().afterPost = [this](DataSet &ds) { Store().Save(ds, layouts::TEMC_COLLABORATORI::Tabella); };
        // The table is reloaded from the store for each person, and the writer then adds that
        // person's rows to it.
        TZepImpCollaboratori(*this, cdsColl).Importa();
    }
    QList<DataSet *> TabelleInMemoria() override { return {&cdsImport, &cdsColl}; }
};

class Collaboratori : public ImportTest {
protected:
    // Points the import at the fixture's notification, parameters, sites and INPS offices file. It
    // then finds the demo collaborator's compensation (ITNOID 11, IANFID 55) and its activity
    // code, which are the values the :ACOM and :COAT placeholders of Esegui stand for.
    Collaboratori()
    {
        imp.SetNotifica(&notifica);
        imp.Imposta(&parametri, &sedi, {});
        imp.fileSediInps = fileSediInps;
        acom = Valore("SELECT IACOMID FROM TACOM_COMPENSI WHERE ITNOID = 11 AND IANFID = 55").toInt();
        coat = Valore(QStringLiteral("SELECT ICOATID FROM TACOM_COMPENSI WHERE IACOMID = %1").arg(acom)).toInt();
    }
    // The writer on the collaborator outside the loop: the rows it added,
    // the table on the last.
    int Scrivi()
    {
        // Only the first call prepares the run, places the multi-select on the collaborator and
        // loads the table. Later calls keep the loaded rows and the position, so a test can change
        // the archive between writes and still count only what the latest write added.
        if (!imp.cdsColl.isActive()) {
            EXPECT_TRUE(imp.Prepara());
            EXPECT_TRUE(imp.xqcMultiSelect.locate("IACOMID", Value(acom)));
            imp.CaricaTabella(layouts::TEMC_COLLABORATORI::Tabella, &imp.cdsColl);
        }
        // Called before every write, after whatever statements the test ran against the archive.
        imp.ApriAnagrafica();
        // The count before the write. Because rows of earlier calls stay in the table, the
        // difference is what this write added, for example 0 for a relationship the writer leaves
        // out.
        const int prima = imp.cdsColl.recordCount();
        TZepImpCollaboratori(imp, imp.cdsColl).Importa();
        // Leaves the cursor on the last row, so that Campo reads the row just written.
        imp.cdsColl.last();
        return imp.cdsColl.recordCount() - prima;
    }
    QString Campo(const char *campo) const { return imp.cdsColl.fieldByName(campo).asString(); }
    // The collaborator's INPS total of March.
    void Totale(const QString &assegnazioni)
    {
        // Changes only the rows of retention 3 that have no IVACRID, on the registers of the
        // collaborator's compensation. Esegui fills in :ACOM.
        Esegui(QStringLiteral("UPDATE TVARR_VARRITENUTE SET %1 WHERE IRICEID = 3 AND IVACRID IS NULL AND "
                              "IREGSID IN (SELECT IREGSID FROM TREGS_REGISTROSTIP WHERE IACOMID = :ACOM)")
                   .arg(assegnazioni));
    }
    // A statement on the collaborator: :ACOM and :COAT stand for its
    // compensation and activity code.
    void Esegui(QString sql)
    {
        // QString::replace changes every occurrence, so a statement may use each placeholder more
        // than once.
        tdb.db().execute(sql.replace(":ACOM", QString::number(acom)).replace(":COAT", QString::number(coat)));
    }

    ImportazioneCollaboratori imp{store, &tdb.db()};
    int acom = 0;
    int coat = 0;
};

} // namespace

TEST_F(Collaboratori, EveryActivityCodeGivesItsRelationshipTypeAndActivity)
{
    // Each case gives the activity code, ITNOID, expected relationship type and expected activity.
    // Under ITNOID 11, codes 1, 3, 4, 5, 27 and 28 give a type of their own and no activity, while
    // the others give type 11 with an activity. Under 15, codes 1 and 28 keep their type and 13
    // and 99 give 09. "013", with its leading zero, gives 05, as the demo's own 13 does.
    const QList<std::tuple<const char *, int, const char *, const char *>> casi{
        {"1", 11, "01", ""},    {"3", 11, "02", ""},    {"4", 11, "03", ""},     {"5", 11, "05", ""},
        {"27", 11, "04", ""},   {"28", 11, "07", ""},   {"1", 15, "01", ""},     {"28", 15, "07", ""},
        {"13", 15, "09", ""},   {"99", 15, "09", ""},   {"6", 11, "11", "09"},   {"25", 11, "11", "09"},
        {"7", 11, "11", "10"},  {"8", 11, "11", "11"},  {"9", 11, "11", "12"},   {"10", 11, "11", "13"},
        {"11", 11, "11", "03"}, {"12", 11, "11", "04"}, {"013", 11, "11", "05"}, {"14", 11, "11", "06"},
        {"15", 11, "11", "01"}, {"16", 11, "11", "02"}, {"18", 11, "11", "02"},  {"20", 11, "11", "14"},
        {"21", 11, "11", "15"}, {"22", 11, "11", "16"}, {"23", 11, "11", "08"},  {"24", 11, "11", "07"},
        {"2", 11, "11", "17"},  {"17", 11, "11", "17"}, {"19", 11, "11", "17"},  {"99", 11, "11", "17"}};
    // The archive is changed in place on each pass and Scrivi keeps the table between passes, so
    // each case must add exactly one row of its own.
    for (const auto &[codice, tno, tipo, attivita] : casi) {
        SCOPED_TRACE(std::string(codice) + " / " + std::to_string(tno));
        Esegui(QStringLiteral("UPDATE TCOAT_CODATTIVITA SET SCOATCODICE = '%1' WHERE ICOATID = :COAT")
                   .arg(QLatin1String(codice)));
        Esegui(QStringLiteral("UPDATE TREGS_REGISTROSTIP SET ITNOID = %1 WHERE IACOMID = :ACOM").arg(tno));
        // Exactly one row, so the fields read below belong to this pass, because Scrivi leaves the
        // cursor on the last row.
        ASSERT_EQ(Scrivi(), 1);
        EXPECT_EQ(Campo("TipoRapporto"), tipo);
        EXPECT_EQ(Campo("CodiceAttivita"), attivita);
    }
    // Not a collaboration: no row.
    Esegui("UPDATE TREGS_REGISTROSTIP SET ITNOID = 1 WHERE IACOMID = :ACOM");
    // ITNOID 1 is not a collaboration, and the table gains no row.
    EXPECT_EQ(Scrivi(), 0);
}

TEST_F(Collaboratori, WithoutTheCollaboratorsWithholdingTheRowCarriesARelief)
{
    // The demo as it stands: the collaborator's own withholding is present, so the row carries no
    // relief.
    ASSERT_EQ(Scrivi(), 1);
    EXPECT_EQ(Campo("CodiceAttivita"), "05");
    // With no relief the amount is null rather than zero, and the type is empty.
    EXPECT_TRUE(imp.cdsColl.fieldByName("ImpAgevolazione").isNull());
    EXPECT_EQ(Campo("TipoAgevolazione"), "");
    // Three fields are compared in one string, starting with the period of the declaration.
    EXPECT_EQ(Campo("AnnoMeseDenuncia") + Campo("Elimina") + Campo("CodiceComune"), "2024-03NA944");
    // The start date is the compensation's start of the relationship, read back from the archive.
    EXPECT_EQ(imp.cdsColl.fieldByName("Dal").asDate(),
              Valore(QStringLiteral("SELECT DACOMINIRAPP FROM TACOM_COMPENSI WHERE IACOMID = %1").arg(acom)).toDate());
    // The whole contribution on the company: the due amount is the rate on
    // the taxable to cents, the relief a third of it in whole euros.
    for (const auto &[imponibile, aliquota, agevolazione] :
         QList<std::tuple<const char *, const char *, int>>{{"1000", "33.72", 112}, {"1000", "34.65", 116}}) {
        // Zeroing FVARRRITDIP puts the whole contribution on the company. Worked: 1000 at 33.72
        // gives 337.20 due, whose third 112.40 is written as 112; at 34.65 it gives 346.50, whose
        // third 115.50 is written as 116.
        Totale(QStringLiteral("FVARRIMPONIBILE = %1, FVARRALIQUOTAAMM = %2, FVARRRITDIP = 0")
                   .arg(QLatin1String(imponibile), QLatin1String(aliquota)));
        ASSERT_EQ(Scrivi(), 1);
        // With the relief the activity becomes 19 and the relief type 04, while the relationship
        // type stays 11.
        EXPECT_EQ(Campo("TipoRapporto") + "/" + Campo("CodiceAttivita") + "/" + Campo("TipoAgevolazione"), "11/19/04");
        EXPECT_EQ(imp.cdsColl.fieldByName("ImpAgevolazione").asCurrency(), Currency::fromInt(agevolazione));
    }
}

TEST_F(Collaboratori, TaxableInWholeEurosRateInHundredthsHalvesToEvenTheOtherCoverAsThreeDigits)
{
    // Each case gives IACOMCOPASS, taxable and rate, then the expected euros, hundredths and
    // AltraAss. 1234.50 gives 1235 and 1234.49 gives 1234. 33.725 is 3372.5 hundredths, halved to
    // the even 3372, and 33.735 is 3373.5, halved to 3374. 12 is written as 012 and 0 as empty;
    // with a zero rate even 5 gives empty.
    const QList<std::tuple<int, const char *, const char *, int, int, const char *>> casi{
        {5, "1234.50", "33.725", 1235, 3372, "005"},
        {0, "1234.49", "33.735", 1234, 3374, ""},
        {12, "99.5", "24", 100, 2400, "012"},
        {5, "100", "0", 100, 0, ""}};
    for (const auto &[copass, imponibile, aliquota, euro, centesimi, altraAss] : casi) {
        SCOPED_TRACE(imponibile);
        // The compensation's IACOMCOPASS is what AltraAss is written from, as the cases show.
        Esegui(QStringLiteral("UPDATE TACOM_COMPENSI SET IACOMCOPASS = %1 WHERE IACOMID = :ACOM").arg(copass));
        Totale(QStringLiteral("FVARRIMPONIBILE = %1, FVARRALIQUOTAAMM = %2")
                   .arg(QLatin1String(imponibile), QLatin1String(aliquota)));
        ASSERT_EQ(Scrivi(), 1);
        EXPECT_EQ(imp.cdsColl.fieldByName("Imponibile").asCurrency(), Currency::fromInt(euro));
        EXPECT_EQ(imp.cdsColl.fieldByName("Aliquota").asInteger(), centesimi);
        EXPECT_EQ(Campo("AltraAss"), altraAss);
    }
}

TEST_F(Collaboratori, AMissingActivityCodeRollsThePersonBackWithItsMessage)
{
    // A code that is not a number and a zero code are both refused by the writer.
    for (const char *codice : {"'AB'", "'0'"}) {
        Esegui(QStringLiteral("UPDATE TCOAT_CODATTIVITA SET SCOATCODICE = %1 WHERE ICOATID = :COAT")
                   .arg(QLatin1String(codice)));
        notifica.messaggi.clear();
        // The full run rather than Scrivi, so the failure goes through the person's transaction
        // and its messages.
        ASSERT_TRUE(imp.Prepara());
        EXPECT_EQ(imp.Importa().falliti, 1);
        ASSERT_EQ(notifica.messaggi.size(), 2);
        EXPECT_TRUE(notifica.messaggi.first().startsWith("Controllare i dati del dipendente:"));
        // The first message names the person and includes the writer's own text about the activity
        // code.
        EXPECT_TRUE(notifica.messaggi.first().contains(TZepImpCollaboratori::MsgCodiceAttivita));
        DataSet ds;
        Archiviata(ds, layouts::TEMC_COLLABORATORI::Tabella);
        // The collaborator table of the period stays empty, because the person's work was rolled
        // back.
        EXPECT_TRUE(ds.isEmpty());
    }
}

TEST_F(Collaboratori, TheDeclarantTakesTheMainSitesDataBeforeThePersons)
{
    // The text is uppercased, and every character outside A-Z (accented letters, digits,
    // punctuation) becomes one blank, so the length is kept. "Società" gives "SOCIET " and " 2 - "
    // gives five blanks.
    EXPECT_EQ(TZepImpSostituto::RagioneSociale("Società Èlite 2 - Straße"), "SOCIET   LITE     STRA E");
    // With this parameter on, the run writes the declarant as well as the persons.
    Parametro("SOSTITUTO", true);
    tdb.db().execute("UPDATE TSED_SEDI SET SSEDNOMLDESC = 'ACME S.R.L. & C.'");
    sedi.Requery();
    // A declarant already there keeps what the import does not write.
    DataSet d;
    Archiviata(d, layouts::TAMM_AMMINISTRAZIONE::Tabella);
    // A declarant row for 2024, period 0, holding only CodiceINPDAP, which the import has no value
    // for and must keep.
    d.append();
    d.setFieldValue("CodiceINPDAP", "INPDAP1");
    d.post();
    store.SavePeriod(d, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
    ASSERT_TRUE(imp.Prepara());
    EXPECT_EQ(imp.Importa().importati, 1);

    Archiviata(d, layouts::TAMM_AMMINISTRAZIONE::Tabella);
    ASSERT_EQ(d.recordCount(), 1);
    // Sender and company both take the site's fiscal code, and both names go through
    // RagioneSociale.
    const QString cf = sedi.fieldValue("SSEDNOMCODICEFISC").toString();
    for (const auto &[campo, atteso] :
         QList<QPair<const char *, QString>>{{"CFMittente", cf},
                                             {"CFAzienda", cf},
                                             {"RagSocMittente", "ACME S R L    C "},
                                             {"RagSocAzienda", "ACME S R L    C "},
                                             {"CAP", sedi.fieldValue("SCAPVALUE").toString()},
                                             {"SedeINPS", "1300"},
                                             {"ISTAT", sedi.fieldValue("SPACOCODATECO2007").toString()},
                                             {"CodiceINPDAP", "INPDAP1"}})
        EXPECT_EQ(d.fieldByName(campo).asString(), atteso) << campo;
    Archiviata(d, layouts::TEMC_COLLABORATORI::Tabella);
    // The person's row is written in the same run, after the declarant.
    EXPECT_EQ(d.recordCount(), 1);

    // A province the offices' table lacks: the office the row holds stays
    // (the user's, a second import must not blank it), a new row gets none.
    // Without an ATECO 2007 code the older one.
    ScriviSediInps({{"7000", "RM"}});
    // No ATECO 2007 code, so the older SPACOCODATECO is the one expected in ISTAT.
    tdb.db().execute("UPDATE TPACO_PARAMCOMP SET SPACOCODATECO2007 = '', SPACOCODATECO = '900400'");
    sedi.Requery();
    imp.Importa();
    Archiviata(d, layouts::TAMM_AMMINISTRAZIONE::Tabella);
    // The row already held an office, and a province missing from the file does not blank it.
    EXPECT_EQ(d.fieldByName("SedeINPS").asString(), "1300");
    EXPECT_EQ(d.fieldByName("ISTAT").asString(), "900400");
    // Removes the declarant row from the store so that the next run has to create it.
    d.deleteRecord();
    store.SavePeriod(d, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
    imp.cdsSostituto.close(); // read again, as a new run does
    imp.Importa();
    Archiviata(d, layouts::TAMM_AMMINISTRAZIONE::Tabella);
    ASSERT_EQ(d.recordCount(), 1);
    // A newly created row finds no office for the province, so SedeINPS is empty while the CAP
    // still comes from the site.
    EXPECT_EQ(d.fieldByName("SedeINPS").asString(), "");
    EXPECT_EQ(d.fieldByName("CAP").asString(), sedi.fieldValue("SCAPVALUE").toString());

    // Without a site the run ends before any person.
    sedi.close();
    // A workgroup with no site, and no fiscal data at all: the declarant writer has nothing to
    // read.
    sedi.params().paramByName("IDWGID").setValue(999);
    sedi.Open();
    tdb.db().execute("DELETE FROM TFIS_DATIFISCALI");
    try {
        imp.Importa();
        ADD_FAILURE() << "the run went on";
    } catch (const EUqError &e) {
        // The run stops with the declarant writer's own message.
        EXPECT_EQ(e.message(), TZepImpSostituto::MsgSedeMancante);
    }
    Archiviata(d, layouts::TEMC_COLLABORATORI::Tabella);
    EXPECT_TRUE(d.isEmpty());
}
