// The employee rows of the private-sector import, with persons made for each
// case (ZepImportSupport.h).
#include "ZepImportSupport.h"

#include "ZepULayoutNomi.h"
#include "tovUCalcoli.h"

using namespace importtest;
using platform::DataSet;

namespace {

// Adds the employee share and the administration share of every retention row, the total a row's
// Contributo is expected to hold. An empty list gives a zero Currency.
Currency contributo(const QList<Ritenuta> &righe)
{
    Currency c;
    for (const Ritenuta &r : righe)
        c += r.dipendente + r.amministrazione;
    return c;
}

// 1,200 minutes out of 40 hours over 31 days, with a prize of 200.00.
Persona parziale()
{
    // Figures used by two tests: a 1,000.00 salary, 50.00 of IIS and a 200.00 prize, all on
    // retention 13. The history's 1,000.50 rounds to the 1,001 whole euros of the accessory row's
    // theoretical pay.
    Persona p = persona("Parziale", "PRZPRV80A01A944L", {inps(13, "1000")});
    p.periodi = {Periodo{{2024, 3, 1}, {2024, 3, 31}, 31, 1200, true}};
    p.servizioStorico = 1200;
    p.iis = {inps(13, "50")};
    p.premio = inps(13, "200");
    p.storico10001 = euro("1000.50");
    return p;
}

} // namespace

using ZepImpDipendenti = ImportTest;

// Seven persons cover full time, a hire, an end, a zero taxable, both kinds in one month, a period
// without dates and part time. All are written, imported in one run and read back by fiscal code.
TEST_F(ZepImpDipendenti, EmployeeRowsOfTheMonthFieldByField)
{
    Persona pieno = persona("Pieno", "PNIPRV80A01A944D", {inps(3, "2000")});
    pieno.iis = {inps(3, "100")};
    pieno.regimePost95 = 0;
    Persona assunto = persona("Assunto", "SSNPRV80A01A944S", {inps(3, "1333.33")});
    assunto.inizio = {2024, 3, 11};
    assunto.periodi = {Periodo{{2024, 3, 11}, {2024, 3, 31}, 20}};
    Persona cessato = persona("Cessato", "CSSPRV80A01A944D", {inps(3, "1000")});
    cessato.fine = {2024, 3, 15};
    cessato.periodi = {Periodo{{2024, 3, 1}, {2024, 3, 15}, 15}};
    const Persona zero = persona("Zero", "ZREPRV80A01A944R", {inps(3, "0")});
    Persona misto = persona("Misto", "MSTPRV80A01A944S", {inps(3, "1000"), inps(13, "500")});
    misto.periodi = {Periodo{{2024, 3, 1}, {2024, 3, 15}, 15}, Periodo{{2024, 3, 16}, {2024, 3, 31}, 16, 1200, true}};
    // A period without dates, its register's only one, is dated by the
    // register: from the 5th.
    Persona senzaDate = persona("Senzadate", "SNZPRV80A01A944Q", {inps(3, "1500")});
    senzaDate.registroDal = {2024, 3, 5};
    senzaDate.periodi = {Periodo{QDate(), QDate()}};
    const Persona pt = parziale();
    QList<int> compensi;
    for (const Persona &p : {pieno, assunto, cessato, zero, misto, senzaDate, pt})
        compensi << scriviPersona(tdb.db(), p);
    // Seven are counted as imported although the zero person ends with no row, and the only
    // message is the end of the operation.
    EXPECT_EQ(importa(compensi).importati, 7);
    EXPECT_EQ(services->messageTexts(), QStringList{TwunFiscImpMultiSelect::MsgFineOperazione});

    // Full time: the defaults, the amounts, the periods' contract hours, the
    // contract's theoretical pay (2,000.00 + 100.00); no hire, no end.
    const QList<Riga> f = dipendente(pieno.codiceFiscale);
    ASSERT_EQ(f.size(), 1);
    // Stored numbers are scaled: 4000 is 40.00 contract hours, and 2,100.00 is the salary plus the
    // IIS. RegimePost95 reads "No" because the person's value was set to 0.
    const Riga attesi{{"AnnoMeseDenuncia", "2024-03"},
                      {"Matricola", "1234567890"},
                      {"Elimina", "N"},
                      {"Cognome", "PIENO"},
                      {"Nome", "PROVA"},
                      {"Cittadinanza", "235"},
                      {"Qualifica1", "2"},
                      {"Qualifica2", "F"},
                      {"Qualifica3", "D"},
                      {"TipoContribuzione", "00"},
                      {"CodiceComune", "A944"},
                      {"CodiceContratto", "CPUB"},
                      {"RegimePost95", "No"},
                      {"TipoLavoratore", "0"},
                      {"NumMensilita", 13000},
                      {"RispettoMinimale", "0"},
                      {"Imponibile", euro("2100")},
                      {"Contributo", contributo(pieno.stipendio + pieno.iis)},
                      {"OrarioContrattuale", 4000},
                      {"RetribTeorica", euro("2100")},
                      {"PercPartTime", Value::null()},
                      {"GiornoAssunzione", Value::null()},
                      {"GiornoCessazione", Value::null()}};
    // Each field is checked on its own, with its name in the failure, so one wrong default does
    // not hide the others.
    for (auto it = attesi.cbegin(); it != attesi.cend(); ++it)
        EXPECT_EQ(f[0].value(it.key()), it.value()) << it.key().toStdString();

    const Riga a = dipendente(assunto.codiceFiscale).value(0);
    // The hire day and type come from the person's start on the 11th, and the end stays null.
    EXPECT_EQ(a.value("GiornoAssunzione"), Value(11));
    EXPECT_EQ(a.value("TipoAssunzione"), Value("1"));
    EXPECT_TRUE(a.value("GiornoCessazione").isNull());
    const Riga c = dipendente(cessato.codiceFiscale).value(0);
    EXPECT_TRUE(c.value("GiornoAssunzione").isNull());
    EXPECT_EQ(c.value("GiornoCessazione"), Value(15));
    EXPECT_EQ(c.value("TipoCessazione"), Value("1C"));
    // 1,050.00 for 15 of 30 days puts the full month at 2,100.00.
    EXPECT_EQ(c.value("RetribTeorica"), Value(euro("1050"))) << "15 days of 30";
    // The register's only period has no dates, so the hire day is taken from the register's start,
    // the 5th.
    EXPECT_EQ(dipendente(senzaDate.codiceFiscale).value(0).value("GiornoAssunzione"), Value(5));
    EXPECT_TRUE(dipendente(zero.codiceFiscale).isEmpty()) << "no taxable, no row";

    // Both kinds in the month: a row each, the part-time one over its periods.
    const QList<Riga> m = dipendente(misto.codiceFiscale);
    // The full-time row comes first, with the 1,000.00 of retention 3. Then comes the part-time
    // row with the 500.00 of retention 13, hired on the 16th where its period starts.
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].value("Qualifica2"), Value("F"));
    EXPECT_EQ(m[0].value("Imponibile"), Value(euro("1000")));
    EXPECT_EQ(m[1].value("Qualifica2"), Value("P"));
    EXPECT_EQ(m[1].value("Imponibile"), Value(euro("500")));
    EXPECT_EQ(m[1].value("GiornoAssunzione"), Value(16));

    // Part time, 31 days of 40 hours with 1,200 minutes; the prize on the
    // main company number lands in the row.
    const QList<Riga> p = dipendente(pt.codiceFiscale);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].value("Qualifica2"), Value("P"));
    EXPECT_EQ(p[0].value("OrarioContrattuale"), Value(4000));
    EXPECT_EQ(p[0].value("PercPartTime"), Value(5000));
    // 1,250.00 is the 1,000.00 salary, the 50.00 IIS and the 200.00 prize, and the contribution
    // sums the shares of all three.
    EXPECT_EQ(p[0].value("Imponibile"), Value(euro("1250")));
    EXPECT_EQ(p[0].value("Contributo"), Value(contributo(pt.stipendio + pt.iis + QList<Ritenuta>{pt.premio})));
    // Half the hours over 31 commercial days: (1,000.00 + 50.00) x 31 / 30.
    EXPECT_EQ(p[0].value("RetribTeorica"), Value(euro("1085")));
}

// With MatricolaINPSAcc set to another number, the prize leaves the main row and gets its own row
// on that number. The full-time person's 300.00 prize does the same.
TEST_F(ZepImpDipendenti, AccessoryPayOnItsOwnNumberOrCountedAsFullTime)
{
    const Persona pt = parziale();
    Persona pieno = persona("Pieno", "PNIPRV80A01A944D", {inps(3, "2000")});
    pieno.premio = inps(3, "300");
    pieno.storico10001 = euro("1999.49");
    const QList<int> compensi{scriviPersona(tdb.db(), pt), scriviPersona(tdb.db(), pieno)};
    parametro("MatricolaINPSAcc", "9999999999");
    importa(compensi);

    // A row of its own without periods: contract hours and part-time share
    // of the compensation and its history, theoretical pay of the history's
    // salary in whole euros.
    QList<Riga> p = dipendente(pt.codiceFiscale);
    ASSERT_EQ(p.size(), 2);
    // The main row keeps 1,050.00 (salary and IIS), and the second row holds only the 200.00
    // prize.
    EXPECT_EQ(p[0].value("Imponibile"), Value(euro("1050")));
    // The history's 1,000.50 becomes 1,001 here, and the full-time person's 1,999.49 becomes
    // 1,999, so the pay is rounded to the nearest euro with .50 going up.
    const Riga attesi{{"Matricola", "9999999999"},    {"Qualifica2", "P"},
                      {"Imponibile", euro("200")},    {"Contributo", pt.premio.dipendente + pt.premio.amministrazione},
                      {"OrarioContrattuale", 4000},   {"PercPartTime", 5000},
                      {"RetribTeorica", euro("1001")}};
    for (auto it = attesi.cbegin(); it != attesi.cend(); ++it)
        EXPECT_EQ(p[1].value(it.key()), it.value()) << it.key().toStdString();
    const QList<Riga> f = dipendente(pieno.codiceFiscale);
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[1].value("Qualifica2"), Value("F"));
    EXPECT_TRUE(f[1].value("PercPartTime").isNull());
    EXPECT_EQ(f[1].value("RetribTeorica"), Value(euro("1999")));

    // Part time as full time: one full-time row with every amount.
    parametro("PT_COME_INTERO", true);
    parametro("MatricolaINPSAcc", "1234567890");
    // Only the part-time compensation is imported again, and its two earlier rows give way to one.
    importa({compensi[0]});
    p = dipendente(pt.codiceFiscale);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].value("Qualifica2"), Value("F"));
    EXPECT_EQ(p[0].value("Imponibile"), Value(euro("1250")));
    EXPECT_TRUE(p[0].value("PercPartTime").isNull());
}

// Four persons on contribution type 71, each with no employee share. primo and ultimo go through.
// premio and storico fail with a message each and leave nothing written, and the run carries on
// past them.
TEST_F(ZepImpDipendenti, AFailingPersonIsRolledBackAndReportedTheOthersStay)
{
    // Type "71": a prize with an employee share fails after the person's
    // main row was written; two periods of one register, one undated, fail
    // before anything is written.
    parametro("TipoContribuzione", "71");
    // Retention 3 with a 2,000.00 taxable, a zero employee share and 476.20 for the
    // administration.
    const Ritenuta senzaQuotaDipendente{3, euro("2000"), Currency(), euro("476.20")};
    const Persona primo = persona("Primo", "PRMPRV80A01A944G", {senzaQuotaDipendente});
    Persona premio = persona("Premio", "PRMPRV80A01A945K", {senzaQuotaDipendente});
    premio.premio = inps(3, "200");
    Persona storico = persona("Storico", "STRPRV80A01A944H", {senzaQuotaDipendente});
    // Two periods on one register, one of them without dates, which the import refuses.
    storico.periodi = {Periodo{QDate(), QDate()}, Periodo{}};
    const Persona ultimo = persona("Ultimo", "LTMPRV80A01A944J", {senzaQuotaDipendente});
    const TwunFiscImpMultiSelect::Esito esito = importa(
        {scriviPersona(tdb.db(), primo), scriviPersona(tdb.db(), premio), scriviPersona(tdb.db(), storico),
         scriviPersona(tdb.db(), ultimo)});
    EXPECT_EQ(esito.importati, 2);
    EXPECT_EQ(esito.falliti, 2);
    const QStringList messaggi = services->messageTexts();
    // Three messages: one per failing person in run order, then a third not checked here.
    ASSERT_EQ(messaggi.size(), 3);
    EXPECT_TRUE(messaggi[0].startsWith("Controllare i dati del dipendente:Premio Prova\r\n\r\n"
                                       + TZepImpMultiSelect::MsgTipoContribuzione));
    EXPECT_TRUE(messaggi[1].startsWith("Controllare i dati del dipendente:Storico Prova\r\n\r\n"
                                       + TZepImpMultiSelect::MsgOrariRiduzioni));
    EXPECT_EQ(dipendente(primo.codiceFiscale).size(), 1);
    EXPECT_EQ(dipendente(ultimo.codiceFiscale).size(), 1);
    // premio's main row was written before the prize failed; the rollback removes it both from the
    // archive and from cdsImport.
    EXPECT_TRUE(dipendente(premio.codiceFiscale).isEmpty()) << "its written row is rolled back";
    EXPECT_FALSE(imp.cdsImport.locate("CFLavoratore", premio.codiceFiscale)) << "in memory too";
    EXPECT_TRUE(dipendente(storico.codiceFiscale).isEmpty());
}

// The row is imported, then edited to 1.00 and given a collaborator row with the same code and
// month. The replace setting decides whether a new import keeps both rows or rewrites both.
TEST_F(ZepImpDipendenti, ReplaceChoiceKeepsOrReplacesThePersonsRowsInBothTables)
{
    const Persona pieno = persona("Pieno", "PNIPRV80A01A944D", {inps(3, "2000")});
    const int acom = scriviPersona(tdb.db(), pieno);
    importa({acom});
    // The user changed the row; the person is a collaborator too.
    ASSERT_TRUE(imp.cdsImport.locate("CFLavoratore", pieno.codiceFiscale));
    imp.cdsImport.edit();
    imp.cdsImport.fieldByName("Imponibile").setAsCurrency(euro("1"));
    imp.cdsImport.post();
    imp.cdsColl.appendRecord({Value(), Value(), pieno.codiceFiscale});
    imp.cdsColl.edit();
    imp.cdsColl.fieldByName("AnnoMeseDenuncia").setAsString("2024-03");
    imp.cdsColl.post();
    // Counts the person's rows, reads the first row's taxable and counts the collaborator rows of
    // the code. "1 1 1" is the edited state and "1 2000 0" the freshly imported one.
    auto stato = [&] {
        const QList<Riga> d = dipendente(pieno.codiceFiscale);
        return QStringLiteral("%1 %2 %3")
            .arg(d.size())
            .arg(d.value(0).value("Imponibile").toString())
            .arg(righe(layouts::TEMC_COLLABORATORI::Tabella, "CFCollaboratore", pieno.codiceFiscale).size());
    };
    ASSERT_EQ(stato(), "1 1 1");

    imp.Sovrascrittura = TwunFiscImpMultiSelect::NonSovrascrivere;
    // Not replacing skips the person and leaves both the edit and the collaborator row.
    EXPECT_EQ(importa({acom}).saltati, 1);
    EXPECT_EQ(stato(), "1 1 1");
    imp.Sovrascrittura = TwunFiscImpMultiSelect::SovrascriviSempre;
    // Replacing always brings back the 2,000.00 and drops the collaborator row.
    EXPECT_EQ(importa({acom}).importati, 1);
    EXPECT_EQ(stato(), "1 2000 0");
}

namespace {

// The declared taxable of each row of the code, in order.
QStringList imponibili(const QList<QMap<QString, Value>> &righe)
{
    // Sorted before returning, so the comparison does not rest on the order the rows are read.
    // Each taxable is written with no decimals, as "2000".
    QStringList out;
    for (const auto &r : righe)
        out << r.value("Imponibile").toCurrency().toString(0);
    out.sort();
    return out;
}

} // namespace

// A person paid for two jobs in the month (a second compensation under her
// enrolment): each job is a row of its own, both imported in the person's
// run (the one selected brings the other), and the person keeps the rows of
// this run's jobs only, never one an earlier run made and this one does not.
TEST_F(ZepImpDipendenti, ASecondJobIsAddedBesideTheFirstAndTheRunsRowsAreThePersons)
{
    const Persona doppia = persona("Doppia", "DPPPRV80A01A944T", {inps(3, "2000")});
    const Persona altra = persona("Altra", "SCNPRV80A01A945G", {inps(3, "1500")});
    const int primo = scriviPersona(tdb.db(), doppia);
    const int secondo = scriviPersona(tdb.db(), altra);
    // Moves the second compensation's position onto the first one's enrolment, so both
    // compensations belong to the doppia person and her fiscal code carries both rows.
    tdb.db().execute(QStringLiteral("UPDATE TANAPER_POSIZIONI SET IANACAGID = (SELECT P.IANACAGID FROM "
                                    "TANAPER_POSIZIONI P JOIN TACOM_COMPENSI C ON C.IANAPERID = P.IANAPERID WHERE "
                                    "C.IACOMID = %1) WHERE IANAPERID = (SELECT IANAPERID FROM TACOM_COMPENSI WHERE "
                                    "IACOMID = %2)")
                         .arg(primo)
                         .arg(secondo));
    // Both jobs give a row each, 1,500.00 and 2,000.00, under one fiscal code.
    EXPECT_EQ(importa({primo, secondo}).importati, 2);
    EXPECT_EQ(imponibili(dipendente(doppia.codiceFiscale)), QStringList({"1500", "2000"}));
    // A collaborator row of the second job, as a run would have made it.
    imp.cdsColl.append();
    imp.cdsColl.fieldByName("CFCollaboratore").setAsString(doppia.codiceFiscale);
    imp.cdsColl.fieldByName("AnnoMeseDenuncia").setAsString("2024-03");
    platform::SqlQuery persona(tdb.db());
    // After the UPDATE this reads the person of the second compensation, which is now doppia's.
    persona.setSql(QStringLiteral("SELECT IANAID FROM TACOM_COMPENSI JOIN TANAPER_POSIZIONI USING (IANAPERID) JOIN "
                                  "TANACAG_MATRICOLE USING (IANACAGID) WHERE IACOMID = %1")
                       .arg(secondo));
    persona.open();
    imp.cdsColl.fieldByName(TwunFiscImpMultiSelect::CampoPersona).setValue(persona.value(0));
    imp.cdsColl.fieldByName(TwunFiscImpMultiSelect::CampoCompenso).setValue(secondo);
    imp.cdsColl.post();
    const auto collaboratore = [&] {
        return righe(layouts::TEMC_COLLABORATORI::Tabella, "CFCollaboratore", doppia.codiceFiscale).size();
    };

    // Selecting only the first compensation still imports both jobs, and the collaborator row,
    // which this run's jobs do not make, is removed.
    const auto esito = importa({primo});
    EXPECT_EQ(esito.importati, 2);
    EXPECT_TRUE(esito.nonImportati.isEmpty()) << esito.nonImportati.join('\n').toStdString();
    EXPECT_EQ(imponibili(dipendente(doppia.codiceFiscale)), QStringList({"1500", "2000"}));
    EXPECT_EQ(collaboratore(), 0) << "an earlier run's row that this run's jobs no longer make";
    imp.Sovrascrittura = TwunFiscImpMultiSelect::NonSovrascrivere;
    // Not replacing skips both jobs, and the two rows stay as they were.
    EXPECT_EQ(importa({primo, secondo}).saltati, 2);
    EXPECT_EQ(imponibili(dipendente(doppia.codiceFiscale)), QStringList({"1500", "2000"}));
}

// Two payroll persons under one fiscal code: neither is imported while the
// payroll holds it twice, each named with the other, and the rows imported
// before stay the first person's; the others are imported as usual.
TEST_F(ZepImpDipendenti, TwoPayrollPersonsWithOneCodeAreNamedAndLeftOutNeitherReplacesTheOther)
{
    const Persona prima = persona("Prima", "NPRPRV80A01A944L", {inps(3, "2000")});
    Persona seconda = persona("Seconda", prima.codiceFiscale, {inps(3, "1500")});
    const Persona terza = persona("Terza", "LTRPRV80A01A944Z", {inps(3, "1000")});
    const int a = scriviPersona(tdb.db(), prima);
    // prima is imported while she is alone; once seconda shares her code, neither is imported and
    // prima's earlier row stays.
    importa({a});
    const int b = scriviPersona(tdb.db(), seconda);
    const int c = scriviPersona(tdb.db(), terza);
    // terza is imported, while prima and seconda are counted as excluded, each reason naming the
    // code and the other person.
    const auto esito = importa({a, b, c});
    EXPECT_EQ(esito.importati, 1);
    EXPECT_EQ(esito.esclusi, 2);
    const QString motivo = TwunFiscImpMultiSelect::MotivoCodiceFiscaleCondiviso;
    EXPECT_EQ(esito.nonImportati, QStringList({"Prima Prova: " + motivo.arg(prima.codiceFiscale, "Seconda Prova"),
                                               "Seconda Prova: " + motivo.arg(prima.codiceFiscale, "Prima Prova")}));
    EXPECT_EQ(imponibili(dipendente(prima.codiceFiscale)), QStringList{"2000"});
    EXPECT_EQ(dipendente(terza.codiceFiscale).size(), 1);
    EXPECT_EQ(services->messageTexts().filter("Seconda Prova").size(), 3) << "each named, and at the end";
}

// A code INPS would refuse leaves out its person alone, named with the
// reason and counted among those not imported; a payroll column wider than
// the declaration's never cuts one into another; a valid code typed in
// lower case is declared in upper case.
TEST_F(ZepImpDipendenti, AFiscalCodeINPSWouldRefuseLeavesOutItsPersonAloneWithTheReason)
{
    // Widening the column lets a 17-character code reach the import, which must exclude it rather
    // than cut it to 16 characters.
    tdb.db().execute("ALTER TABLE TANA_ANAGRAFICHE ALTER SANACODFISCALE TYPE VARCHAR(20)");
    const QString valido = "VLDPRV80A01A944W";
    const QString minuscolo = "MNSPRV80A01A944L";
    const QString lungo = "LNGPRV80A01A944A";
    struct Caso {
        const char *cognome;
        QString codice;
        bool importato;
    };
    // Only the first two codes are valid, and the lower-case one is raised to upper case. The
    // short one, the one with a sign, the one with a leading space, the Controllo one and the
    // 17-character one are each excluded with a reason naming the code as typed.
    const QList<Caso> casi{
        {"Valido", valido, true},
        {"Minuscolo", minuscolo.toLower(), true},
        {"Corto", QStringLiteral("CRTPRV80A01A944"), false},
        {"Segno", QStringLiteral("SGN<RV80A01A944G"), false},
        {"Spazio", QStringLiteral(" SPZPRV80A01A944S"), false},
        {"Controllo", QStringLiteral("CNTPRV80A01A944B"), false},
        {"Lungo", lungo + "X", false},
    };
    QList<int> compensi;
    QStringList attesi;
    for (const Caso &caso : casi) {
        compensi << scriviPersona(tdb.db(), persona(caso.cognome, caso.codice, {inps(3, "1000")}));
        // The expected reasons are built in case order, the order nonImportati is compared in.
        if (!caso.importato)
            attesi << QStringLiteral("%1 Prova: ").arg(caso.cognome)
                          + TwunFiscImpMultiSelect::MotivoCodiceFiscaleNonValido.arg(caso.codice);
    }
    const auto esito = importa(compensi);
    EXPECT_EQ(esito.importati, 2);
    // Five are excluded, one per invalid code, and the valid ones still go through.
    EXPECT_EQ(esito.esclusi, casi.size() - 2);
    EXPECT_EQ(esito.nonImportati, attesi);
    EXPECT_EQ(dipendente(valido).size(), 1);
    // The lower-case code is found under its upper-case form.
    EXPECT_EQ(dipendente(minuscolo).size(), 1);
    EXPECT_TRUE(dipendente(lungo).isEmpty()) << "never cut to 16 characters";
    platform::DataSet tabella;
    store.Load(tabella, layouts::TEMD_DIPENDENTI::Tabella);
    // Exactly two rows in the employees' table: no excluded person left a row.
    EXPECT_EQ(tabella.recordCount(), 2);
}

// TrovaRiga finds the person's row of the month for a retention and company number. Given rows F
// on 1, V on 1 and M on 2, retention 3 on number 1 finds F, and retention 13 finds V on 1 and M on
// 2. Retention 3 on number 2, or 13 on number 3, finds nothing.
TEST(ZepImpMultiSelect, TheAccessoryRowIsThePersonsPartTimeRowWhateverItsKind)
{
    DataSet righe;
    righe.setFieldDefs({{"CFLavoratore", platform::FieldType::String, 16},
                        {"AnnoMeseDenuncia", platform::FieldType::String, 7},
                        {"Qualifica2", platform::FieldType::String, 1},
                        {"Matricola", platform::FieldType::String, 10}});
    righe.createDataSet();
    // Each two-letter tag holds the kind and the company number of one row.
    for (const char *tipo : {"F1", "V1", "M2"})
        righe.appendRecord({"CF", "2024-03", QString(QLatin1Char(tipo[0])), QString(QLatin1Char(tipo[1]))});
    // Retention, company number, the kind found ("" none).
    for (const auto &[codice, matricola, trovata] :
         {std::tuple{3, "1", "F"}, std::tuple{13, "1", "V"}, std::tuple{13, "2", "M"}, std::tuple{3, "2", ""},
          std::tuple{13, "3", ""}}) {
        // The cursor goes back to the first row before each search, since a found row leaves it
        // where it stopped.
        righe.first();
        const bool esito = TZepImpMultiSelect::TrovaRiga(righe, "CF", "2024-03", codice, matricola);
        // After a hit the kind read is compared; an empty string stands for no row found.
        EXPECT_EQ(esito ? righe.fieldByName("Qualifica2").asString() : QString(), trovata) << codice << matricola;
    }
}

// The person's INPS sums read at once give, part by part, what the
// statement of each part gave on its own: the taxable of the catalogue's
// per-part statements and the withholdings summed the same way, for every
// compensation of a demo quarter, over one month and over three. Some
// liquidations are made accessory pay of tax kind 4, one of a relationship
// type that is not pay and one not calculated, so that every part and every
// condition has rows.
struct ParteInps {
    // Whether the part is accessory pay, the retention code, and the part's key: the compensation
    // row key for fundamental pay, the tax kind for accessories.
    bool accessori;
    int codice, chiave;
};

// Parameterised over the eight parts. The demo database is built once for the suite and shared by
// every parameter.
class ZepImpSommeInps : public ::testing::TestWithParam<ParteInps> {
protected:
    static void SetUpTestSuite()
    {
        // A 60-person demo for October to December 2024 with a fixed seed, so every run compares
        // the same rows.
        const auto demo = [](platform::Database &db) {
            payroll::DemoArchiveOptions o;
            o.persons = 60;
            o.seed = 11;
            o.fromYear = o.toYear = 2024;
            o.fromMonth = 10;
            o.toMonth = 12;
            payroll::DemoArchive::fill(db, o);
        };
        s_db = new TempDatabase(TempDatabase::Template{payroll::ArchiveScripts::all(), "ZepImpSommeInps", demo});
        TovQueryText().CompileQueries(TTovQueryText::SourceFileName());
        // Every third variation becomes accessory pay of tax kind 4. One register with an
        // accessory retention-3 taxable gets relationship type 10, and one register with an
        // employee withholding on retention 3 is marked not calculated.
        for (const char *modifica :
             {"UPDATE TVARM_VARIAZIONI SET IVARMRIRPID = 4 WHERE MOD(IVARMID, 3) = 0",
              "UPDATE TREGS_REGISTROSTIP SET ITNOID = 10 WHERE IREGSID = (SELECT MIN(REGS.IREGSID) FROM "
              "TREGS_REGISTROSTIP REGS JOIN TVARM_VARIAZIONI VARM ON VARM.IACOMID = REGS.IACOMID AND VARM.IMESID = "
              "REGS.IMESID AND VARM.ICOTID = REGS.ICOTID JOIN TVARR_VARRITENUTE VARR ON VARR.IVARMID = VARM.IVARMID "
              "AND VARR.ICOMRID IS NOT NULL AND VARR.IRICEID = 3 AND VARR.FVARRIMPONIBILEAMM > 0)",
              "UPDATE TREGS_REGISTROSTIP SET LREGSCALCOLATA = 0 WHERE IREGSID = (SELECT MAX(VARR.IREGSID) FROM "
              "TVARR_VARRITENUTE VARR WHERE VARR.IRICEID = 3 AND VARR.FVARRRITDIP > 0)"}) {
            platform::SqlQuery q(s_db->db());
            q.setSql(QLatin1String(modifica));
            q.execSQL();
        }
    }
    // Deletes the shared database after the last parameter and clears the pointer.
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    static TempDatabase *s_db;
};
TempDatabase *ZepImpSommeInps::s_db = nullptr;

// Checks each compensation selected, first for November alone and then for October to December.
// The sums read in one pass by SommeInps::Leggi must equal, part by part, the per-part statement's
// taxable and the withholdings summed by the query below.
TEST_P(ZepImpSommeInps, EachPartEqualsItsOwnStatement)
{
    const ParteInps parte = GetParam();
    platform::Database &db = s_db->db();
    // The withholdings of one part as the per-part statements summed them.
    const QString ritenute =
        parte.accessori ? "SELECT SUM(VARR.FVARRRITDIP), SUM(VARR.FVARRRITAMM) FROM TREGS_REGISTROSTIP REGS "
                          "JOIN TVARM_VARIAZIONI VARM ON VARM.IACOMID = REGS.IACOMID AND VARM.IMESID = "
                          "REGS.IMESID AND VARM.ICOTID = REGS.ICOTID JOIN TVARR_VARRITENUTE VARR ON "
                          "VARR.IVARMID = VARM.IVARMID AND VARR.ICOMRID IS NOT NULL WHERE REGS.IACOMID = "
                          ":IACOMID AND REGS.IMESID BETWEEN :MESE_INIZIALE AND :MESE_FINALE AND "
                          "REGS.LREGSCALCOLATA = 1 AND VARR.IRICEID = :IRICEID AND VARM.IVARMRIRPID = :CHIAVE"
                        : "SELECT SUM(VARR.FVARRRITDIP), SUM(VARR.FVARRRITAMM) FROM TREGS_REGISTROSTIP REGS "
                          "JOIN TVARR_VARRITENUTE VARR ON VARR.IREGSID = REGS.IREGSID AND VARR.IVARMID IS NULL "
                          "JOIN TCOMR_RIGHECOMP COMR ON COMR.ICOMRID = VARR.ICOMRID JOIN TCOT_TIPICOMPENSO COT "
                          "ON COT.ICOTID = REGS.ICOTID WHERE REGS.IACOMID = :IACOMID AND REGS.IMESID BETWEEN "
                          ":MESE_INIZIALE AND :MESE_FINALE AND REGS.LREGSCALCOLATA = 1 AND "
                          "COT.ICOTFONDAMENTALE = 1 AND VARR.IRICEID = :IRICEID AND COMR.ICOSID = :CHIAVE";
    // Relationship types that are not pay are left out for accessories only, both in the expected
    // taxable and in the withholdings.
    const QString nonPaga = QStringLiteral(" AND NOT REGS.ITNOID IN (%1)").arg(TTovCalcola::TnoNonStipendioSql());
    DataSet candidato;
    candidato.setFieldDefs({{"IACOMID", platform::FieldType::Integer},
                            {"MESE_INIZIALE", platform::FieldType::Integer},
                            {"MESE_FINALE", platform::FieldType::Integer}});
    candidato.createDataSet();
    platform::SqlQuery compensi(db), insieme(db), perParte(db), attese(db);
    compensi.setSql("SELECT IACOMID FROM TACOM_COMPENSI WHERE IANFID = 55 ORDER BY IACOMID");
    int conImporti = 0, confronti = 0;
    for (compensi.open(); !compensi.eof(); compensi.next()) {
        for (const auto &[dal, al] : {std::pair{11, 11}, std::pair{10, 12}}) {
            // The candidate holds one compensation and one month range at a time.
            candidato.emptyDataSet();
            candidato.appendRecord({compensi.value(0), dal, al});
            const TZepImpMultiSelect::SommeInps somme = TZepImpMultiSelect::SommeInps::Leggi(insieme, candidato);
            const auto &importi = parte.accessori ? somme.Accessori(parte.codice, parte.chiave)
                                                  : somme.Fondamentali(parte.codice, parte.chiave);
            const Currency imponibile = parte.accessori
                                            ? TTovCalcola::ImponibileInpsAccessori(parte.codice, parte.chiave, perParte,
                                                                                   candidato, nonPaga)
                                            : TTovCalcola::ImponibileInpsFondamentali(parte.codice, parte.chiave,
                                                                                      perParte, candidato, {});
            attese.setSql(ritenute + (parte.accessori ? nonPaga : QString()));
            attese.bind("IACOMID", compensi.value(0))
                .bind("MESE_INIZIALE", dal)
                .bind("MESE_FINALE", al)
                .bind("IRICEID", parte.codice)
                .bind("CHIAVE", parte.chiave);
            attese.open();
            SCOPED_TRACE(QStringLiteral("IACOMID %1, months %2-%3")
                             .arg(compensi.value(0).toInt())
                             .arg(dal)
                             .arg(al)
                             .toStdString());
            EXPECT_EQ(importi.imponibile, imponibile);
            // SUM over no rows is null, read here as zero.
            EXPECT_EQ(importi.dipendente, attese.value(0).isNull() ? Currency() : attese.value(0).toCurrency());
            EXPECT_EQ(importi.amministrazione, attese.value(1).isNull() ? Currency() : attese.value(1).toCurrency());
            // Closed so the next setSql and binds start from a fresh query.
            attese.close();
            // Counts the comparisons with a non-zero taxable, so a part the demo never fills fails
            // the check below instead of passing on zeros.
            conImporti += !imponibile.isZero();
            ++confronti;
        }
    }
    // Each compensation yields two comparisons, so more than 100 means the selection was not
    // nearly empty.
    EXPECT_GT(confronti, 100);
    EXPECT_GT(conImporti, 0) << "the demo has no rows of this part";
}

// The eight parts: retentions 3 and 13, each with fundamental keys 10001 and 10002 and accessory
// tax kinds 3 and 4.
INSTANTIATE_TEST_SUITE_P(Parti, ZepImpSommeInps,
                         ::testing::Values(ParteInps{false, 3, 10001}, ParteInps{false, 3, 10002},
                                           ParteInps{false, 13, 10001}, ParteInps{false, 13, 10002},
                                           ParteInps{true, 3, 3}, ParteInps{true, 3, 4}, ParteInps{true, 13, 3},
                                           ParteInps{true, 13, 4}),
                         [](const ::testing::TestParamInfo<ParteInps> &info) {
                             // Names each instance, as Fondamentali_3_10001 or Accessori_13_4, so
                             // a failure points to its part.
                             return std::string(info.param.accessori ? "Accessori" : "Fondamentali") + "_"
                                    + std::to_string(info.param.codice) + "_" + std::to_string(info.param.chiave);
                         });
