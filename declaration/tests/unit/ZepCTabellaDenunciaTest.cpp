// The rules of the declaration tables' windows without a display: the checks
// and defaults of a row, the delete question, the 2022 bonus group, the
// public-administration groups of the declarant, the performing-arts day
// grid, the code tables the lookups name, and the tables kept in a real
// archive (a failing save, persons shared by two tables).
#include "ZepDatiDenunciaSupport.h"

#include "ZepULayoutNomi.h"
#include "ZepCCollaboratore.h"
#include "ZepCDipendente.h"
#include "ZepCFplsExEnpals.h"
#include "ZepCMeseFplsExEnpals.h"
#include "ZepCMittente.h"

#include "DataSetFile.h"
#include "Exceptions.h"
#include "Field.h"

#include <QFileInfo>

using namespace dentest;
using platform::FieldType;

namespace {

// A person row as the employee and performing-arts tables hold it.
void personFields(DataSet &ds)
{
    // The column order matters: the edit cases in the first test append a stored row by position,
    // so its eight values follow this order, from CFLavoratore first to AnnoMeseDenuncia last.
    ds.setFieldDefs({{QStringLiteral("CFLavoratore"), FieldType::String, 16},
                     {QStringLiteral("CFCollaboratore"), FieldType::String, 16},
                     {QStringLiteral("TipoANF"), FieldType::String, 4},
                     {QStringLiteral("NumANF"), FieldType::Integer},
                     {QStringLiteral("ClasseANF"), FieldType::Integer},
                     {QStringLiteral("Elimina"), FieldType::String, 1},
                     {QStringLiteral("RispettoMinimale"), FieldType::String, 1},
                     {QStringLiteral("AnnoMeseDenuncia"), FieldType::String, 7}});
    // createDataSet must come after setFieldDefs, because the tests then append, edit and set
    // values on an open data set built from these columns.
    ds.createDataSet();
}

// Turns a check's outcome into a value that can be compared. A thrown EUqError gives its message,
// and a normal return gives an empty QString, so an expected empty string means the row was
// accepted. Any other exception type is not caught here and fails the test.
QString refusal(const std::function<void()> &check)
{
    try {
        check();
    } catch (const EUqError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(ZepRigaDenuncia, ChecksBeforeThePostOfAnEmployeeOrAPerformingArtsWorker)
{
    // The expected messages come from the class constants, not from literal text, so the cases
    // follow any change of wording. cf is expected when the fiscal code is blank, and anf when the
    // family-unit fields are only partly filled.
    const QString cf = TZepTabellaDenuncia::MsgCodiceFiscale;
    const QString anf = TZepTabellaDenuncia::MsgNucleoFamiliare;
    // Each case either appends a new row (insert) or edits a stored one, then sets the four
    // checked fields. expected holds the refusal message, or stays empty when the row must pass.
    struct Case {
        bool insert;
        const char *codiceFiscale, *tipo;
        int numero, classe;
        QString expected;
    } cases[] = {
        {true, "", "", 0, 0, cf},
        {false, "", "", 0, 0, cf}, // an edit must not blank the registry's key
        {false, "  ", "", 0, 0, cf},
        {true, "RSSMRA80A01H501U", "", 0, 0, {}},
        {true, "RSSMRA80A01H501U", "11", 3, 2, {}},
        {false, "RSSMRA80A01H501U", "11", 0, 2, anf},
        {false, "RSSMRA80A01H501U", "11", 3, 0, anf},
        {false, "RSSMRA80A01H501U", "", 3, 2, anf},
        {false, "RSSMRA80A01H501U", "", 0, 1, anf},
    };
    // Fixes the period to March 2024, which an accepted insert must write as "2024-03" into
    // AnnoMeseDenuncia.
    SetPeriodoDenuncia(QStringLiteral("2024"), QStringLiteral("03"));
    for (const Case &c : cases) {
        // SCOPED_TRACE labels each failure with the case's fields, because every case runs inside
        // one loop of a single test.
        SCOPED_TRACE(QStringLiteral("%1 '%2' %3/%4/%5")
                         .arg(c.insert)
                         .arg(c.codiceFiscale, c.tipo)
                         .arg(c.numero)
                         .arg(c.classe)
                         .toStdString());
        DataSet ds;
        personFields(ds);
        // An edited row starts with the stored code "XXXXXX" and period "2023-12". After an
        // accepted edit that period must survive, which shows the period is stamped on insert
        // only.
        if (!c.insert) {
            ds.appendRecord({Value(QStringLiteral("XXXXXX")), Value(), Value(), Value(0), Value(0), Value(), Value(),
                             Value(QStringLiteral("2023-12"))});
            ds.edit();
        } else {
            ds.append();
        }
        ds.setFieldValue(QStringLiteral("CFLavoratore"), QString::fromLatin1(c.codiceFiscale));
        ds.setFieldValue(QStringLiteral("TipoANF"), QString::fromLatin1(c.tipo));
        ds.setFieldValue(QStringLiteral("NumANF"), c.numero);
        ds.setFieldValue(QStringLiteral("ClasseANF"), c.classe);
        // Traced through the cases, the family-unit triple passes only when all three are empty or
        // zero, or all three are set. Type "11" with number 3 and class 2 passes. Dropping the
        // number, the class or the type, or giving only a class, is refused with anf.
        EXPECT_EQ(refusal([&] { TZepDipendente::PrimaDelPost(ds); }), c.expected);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(ds.fieldValue(QStringLiteral("AnnoMeseDenuncia")).toString(),
                      c.insert ? QStringLiteral("2024-03") : QStringLiteral("2023-12"))
                << "the period is set on insert only";
        }
    }

    // The collaborator: the fiscal code only, no family unit.
    DataSet ds;
    // The collaborator's PrimaDelPost checks CFCollaboratore, not CFLavoratore. It accepts TipoANF
    // "11" without a number or class, which shows there is no family-unit rule for it.
    personFields(ds);
    ds.append();
    ds.setFieldValue(QStringLiteral("TipoANF"), QStringLiteral("11"));
    // Refused first because CFCollaboratore is still blank. Once the code is set, the row passes
    // and gets the "2024-03" period stamped.
    EXPECT_EQ(refusal([&] { TZepCollaboratore::PrimaDelPost(ds); }), cf);
    ds.setFieldValue(QStringLiteral("CFCollaboratore"), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(refusal([&] { TZepCollaboratore::PrimaDelPost(ds); }), QString());
    EXPECT_EQ(ds.fieldValue(QStringLiteral("AnnoMeseDenuncia")).toString(), QStringLiteral("2024-03"));
}

// What the declaration cannot carry is refused before the post, naming the
// field: a fiscal code neither of a person (its control character right,
// letters for digits where the form allows them) nor of 11 digits, and a
// character of no INPS flow in any text of the row, the declarant's too.
TEST(ZepRigaDenuncia, FiscalCodesAndCharactersTheDeclarationCannotCarry)
{
    // Builds the full message the check gives: the field's label prefix followed by the
    // invalid-code text with the offending code inserted.
    const auto codice = [](const char *cf) {
        return QStringLiteral("Campo \"Codice Fiscale\": ")
               + TZepTabellaDenuncia::MsgCodiceFiscaleNonValido.arg(QString::fromLatin1(cf));
    };
    // The same for a refused character in the surname: the character itself plus its code point
    // written as "U+" and at least four hex digits. For example, a tab gives U+0009 and a
    // character beyond the basic plane gives U+1F600.
    const auto carattere = [](const QString &c, const char *codice) {
        return QStringLiteral("Campo \"Cognome\": ")
               + TZepTabellaDenuncia::MsgCarattereNonAmmesso.arg(c, QString::fromLatin1(codice));
    };
    // Accepted here are the apostrophe, hyphen, Ò, È, parentheses, dots and ampersand. Refused are
    // a symbol outside the basic plane, the typographic apostrophe, a tab and Ł. As fiscal codes,
    // a 16-character uppercase code and an 11-digit one pass. Fifteen characters, a different last
    // character, lowercase letters, or ten digits are refused.
    const struct {
        const char *cf;
        QString cognome, expected;
    } cases[] = {
        {"RSSMRA80A01H501U", QStringLiteral("D'ANGELO-NICOLÒ È (S.R.L.) & C."), {}},
        {"RSSMRA85T10A56NH", QStringLiteral("ROSSI"), {}}, // N in place of a 2
        {"01234567890", QStringLiteral("ROSSI"), {}},
        {"RSSMRA80A01H501", QStringLiteral("ROSSI"), codice("RSSMRA80A01H501")},
        {"RSSMRA80A01H501X", QStringLiteral("ROSSI"), codice("RSSMRA80A01H501X")},
        {"rssmra80a01h501u", QStringLiteral("ROSSI"), codice("rssmra80a01h501u")},
        {"0123456789", QStringLiteral("ROSSI"), codice("0123456789")},
        {"RSSMRA80A01H501U", QStringLiteral("ROSSI 😀"), carattere(QStringLiteral("😀"), "U+1F600")},
        {"RSSMRA80A01H501U", QStringLiteral("D’ANGELO"), carattere(QStringLiteral("’"), "U+2019")},
        {"RSSMRA80A01H501U", QStringLiteral("ROSSI\tBIANCHI"), carattere(QStringLiteral("\t"), "U+0009")},
        {"RSSMRA80A01H501U", QStringLiteral("ŁUKASZ"), carattere(QStringLiteral("Ł"), "U+0141")},
        // A surrogate without its pair is no character: read as U+FFFD.
        {"RSSMRA80A01H501U", QStringLiteral("ROSSI") + QChar(0xD83D) + QStringLiteral("X"),
         carattere(QString(QChar::ReplacementCharacter), "U+FFFD")},
    };
    SetPeriodoDenuncia(QStringLiteral("2024"), QStringLiteral("03"));
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromLatin1(c.cf).toStdString() + " " + c.cognome.toStdString());
        DataSet ds;
        ds.setFieldDefs({{QStringLiteral("CFLavoratore"), FieldType::String, 16},
                         {QStringLiteral("Cognome"), FieldType::String, 60},
                         {QStringLiteral("AnnoMeseDenuncia"), FieldType::String, 7}});
        ds.createDataSet();
        ds.append();
        ds.setFieldValue(QStringLiteral("CFLavoratore"), QString::fromLatin1(c.cf));
        ds.setFieldValue(QStringLiteral("Cognome"), c.cognome);
        // ControllaPersona is given the name of the fiscal-code column, so the same check serves
        // any table whatever its code column is called. Cognome is the only text it scans here.
        EXPECT_EQ(refusal([&] { TZepTabellaDenuncia::ControllaPersona(ds, QStringLiteral("CFLavoratore")); }),
                  c.expected);
    }

    // The declarant: its codes may be empty, not wrong.
    DataSet amm;
    // The declarant has five fiscal-code columns. A row with all of them empty passes.
    // "0123456789X" is refused because it is eleven characters but not all digits. The message
    // uses the label "Codice fiscale mittente", not the column name.
    amm.setFieldDefs({{QStringLiteral("CFPersonaMittente"), FieldType::String, 16},
                      {QStringLiteral("CFMittente"), FieldType::String, 16},
                      {QStringLiteral("CFAzienda"), FieldType::String, 16},
                      {QStringLiteral("SS_CFAzienda"), FieldType::String, 16},
                      {QStringLiteral("EA_CFAzienda"), FieldType::String, 16}});
    amm.createDataSet();
    amm.append();
    EXPECT_EQ(refusal([&] { TZepMittente::PrimaDelPost(amm); }), QString());
    amm.setFieldValue(QStringLiteral("CFMittente"), QStringLiteral("0123456789X"));
    EXPECT_EQ(refusal([&] { TZepMittente::PrimaDelPost(amm); }),
              QStringLiteral("Campo \"Codice fiscale mittente\": ")
                  + TZepTabellaDenuncia::MsgCodiceFiscaleNonValido.arg(QStringLiteral("0123456789X")));
}

TEST(ZepRigaDenuncia, NewRowsAndTheDeleteQuestion)
{
    DataSet ds;
    personFields(ds);
    ds.append();
    // NuovaRiga fills defaults into the row being appended. An employee gets Elimina "N" and
    // RispettoMinimale "0".
    TZepDipendente::NuovaRiga(ds);
    EXPECT_EQ(ds.fieldValue(QStringLiteral("Elimina")).toString(), QStringLiteral("N"));
    EXPECT_EQ(ds.fieldValue(QStringLiteral("RispettoMinimale")).toString(), QStringLiteral("0"));
    // cancel drops the first appended row, so the collaborator's defaults are checked on a fresh
    // row. Its RispettoMinimale stays null.
    ds.cancel();
    ds.append();
    TZepCollaboratore::NuovaRiga(ds);
    EXPECT_EQ(ds.fieldValue(QStringLiteral("Elimina")).toString(), QStringLiteral("N"));
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("RispettoMinimale")).isNull());

    // The recording scope answers message boxes in order from this list. Yes lets
    // ConfermaCancellazione return normally. No and Cancel both make it throw EAbort, which stops
    // the delete.
    RecordingServicesScope services;
    services->replyToMessages({platform::Yes, platform::No, platform::Cancel});
    EXPECT_NO_THROW(TZepTabellaDenuncia::ConfermaCancellazione());
    EXPECT_THROW(TZepTabellaDenuncia::ConfermaCancellazione(), platform::EAbort);
    EXPECT_THROW(TZepTabellaDenuncia::ConfermaCancellazione(), platform::EAbort);
    // Only the first request is inspected. It is a warning that offers Yes and No only, even
    // though Cancel is one of the replies fed to it.
    const platform::MessageRequest &asked = services->messages().at(0);
    EXPECT_EQ(asked.text, QStringLiteral("Confermi la cancellazione del modello corrente?"));
    EXPECT_EQ(asked.type, platform::MessageType::Warning);
    EXPECT_EQ(asked.buttons, platform::Yes | platform::No);
}

TEST(ZepRigaDenuncia, TheBonusGroupOf2022ByMonth)
{
    // The titles carry a leading and a trailing space and are compared exactly.
    const QString luglio = QStringLiteral(" Bonus art. 31, DL 50 17/5/2022 ");
    const QString autunno = QStringLiteral(" Bonus art. 18, DL 144 23/9/2022 ");
    // July 2022 shows the group with the first title and an editable month. November and December
    // 2022 show the second title and the reference field instead. June and October 2022, and the
    // same months in 2021 or 2023, hide the group and leave its title empty.
    struct Case {
        const char *anno, *mese;
        bool visibile;
        QString titolo;
        bool mese_, riferimento;
    } cases[] = {
        {"2022", "07", true, luglio, true, false},  {"2022", "11", true, autunno, false, true},
        {"2022", "12", true, autunno, false, true}, {"2022", "06", false, {}, false, false},
        {"2022", "10", false, {}, false, false},    {"2023", "07", false, {}, false, false},
        {"2021", "11", false, {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.anno) + "-" + c.mese);
        const TZepDipendente::GruppoBonus g = TZepDipendente::Bonus(QString::fromLatin1(c.anno),
                                                                    QString::fromLatin1(c.mese));
        EXPECT_EQ(g.visibile, c.visibile);
        EXPECT_EQ(g.titolo, c.titolo);
        EXPECT_EQ(g.meseModificabile, c.mese_);
        EXPECT_EQ(g.riferimentoVisibile, c.riferimento);
    }
}

TEST(ZepRigaDenuncia, TheDeclarantsPublicAdministrationGroupsAndInsertPolicy)
{
    // Traced through these cases, a code shows the groups when, trimmed, it reads as a nonzero
    // integer: "00123", " 42 " and "-5" pass. Zero written any way fails, and so do empty text and
    // text with letters. An eighteen-digit number still reads as nonzero.
    const QList<QPair<const char *, bool>> cases = {
        {"", false},
        {"0", false},
        {"0000", false},
        {"abc", false},
        {"12A", false},
        {"1", true},
        {"00123", true},
        {" 42 ", true},
        {"-5", true},
        {"123456789012345678", true},
        {"000000000000000000", false},
    };
    for (const auto &[codice, visibili] : cases)
        EXPECT_EQ(TZepMittente::GruppiPubblicaAmministrazione(QString::fromLatin1(codice)), visibili) << codice;

    DataSet ds;
    personFields(ds);
    // InserimentoAmmesso allows an insert while the data set is empty. Once a single record exists
    // it is refused.
    EXPECT_TRUE(TZepMittente::InserimentoAmmesso(ds));
    ds.appendRecord({Value(QStringLiteral("X"))});
    EXPECT_FALSE(TZepMittente::InserimentoAmmesso(ds));
}

TEST(ZepMeseFplsExEnpals, KeysOfTheTwoRows)
{
    using Riga = TZepMeseFplsExEnpals::Riga;
    // key maps each typed character through Carattere for one row. A refused character (no value)
    // becomes "!", a cleared day (empty text) becomes "_", and anything else shows the stored
    // text.
    const auto key = [](Riga riga, char c) {
        const auto r = TZepMeseFplsExEnpals::Carattere(riga, QLatin1Char(c));
        return r ? (r->isEmpty() ? QStringLiteral("_") : *r) : QStringLiteral("!");
    };
    QString lavorato, copertura;
    for (char c : QByteArray(" sSnNxX0129a."))
        lavorato += key(Riga::Lavorato, c), copertura += key(Riga::Copertura, c);
    EXPECT_EQ(lavorato, QStringLiteral("_SS!!!!!!!!!!"));
    EXPECT_EQ(copertura, QStringLiteral("_!!!!XX012!!!"));
}

TEST(ZepMeseFplsExEnpals, LoadingAndWritingBackTheDays)
{
    // Day n takes the n-th character, trimmed; short texts leave days empty.
    EXPECT_EQ(TZepMeseFplsExEnpals::Giorni(QStringLiteral("S S"), 5), (QStringList{"S", "", "S", "", ""}));
    // A text longer than the day count is cut: five X with 3 days give three entries.
    EXPECT_EQ(TZepMeseFplsExEnpals::Giorni(QStringLiteral("XXXXX"), 3), (QStringList{"X", "X", "X"}));

    // Splits a text back into one trimmed entry per character, the list form Componi takes, so a
    // space becomes an empty day.
    const auto giorni = [](const QString &testo) {
        QStringList out;
        for (QChar c : testo)
            out << QString(c).trimmed();
        return out;
    };
    // Ten days worked, ten covered, ten paid.
    const QString dieci = QStringLiteral("SSSSS  SSSSS");
    const QString coperti = QStringLiteral("XXXX1  2XXX0");
    // Componi joins the two day lists back into texts. dieci has ten S and coperti ten non-blank
    // codes, so with 10 paid days both texts come back unchanged, spaces included.
    const auto testi = TZepMeseFplsExEnpals::Componi(giorni(dieci), giorni(coperti), 10);
    EXPECT_EQ(testi.lavorati, dieci);
    EXPECT_EQ(testi.copertura, coperti);
    // The refusals keep the rule's text and add the worker and the two counts.
    const QString rossi = QStringLiteral("ROSSI MARIO - CF: RSSMRA80A01H501U");
    // The fourth argument is the worker's label, placed in the message. The counts in the message
    // come from the lists: ten S against the 9 paid days passed in.
    EXPECT_EQ(refusal([&] { TZepMeseFplsExEnpals::Componi(giorni(dieci), giorni(coperti), 9, rossi); }),
              TZepMeseFplsExEnpals::MsgGiorniRetribuiti + QStringLiteral(" (") + rossi
                  + QStringLiteral(": giorni lavorati 10, giorni retribuiti 9)."));
    // Only the totals are compared: a code on a day not worked still counts.
    EXPECT_NO_THROW(TZepMeseFplsExEnpals::Componi(giorni(QStringLiteral("SS ")), giorni(QStringLiteral(" XX")), 2));
    EXPECT_EQ(refusal([&] {
                  // Two worked days against one covered day differ, so the coverage rule refuses
                  // with its own message and both counts.
                  TZepMeseFplsExEnpals::Componi(giorni(QStringLiteral("SS ")), giorni(QStringLiteral("X  ")), 2, rossi);
              }),
              TZepMeseFplsExEnpals::MsgGiorniCoperti + QStringLiteral(" (") + rossi
                  + QStringLiteral(": giorni lavorati 2, giorni coperti 1)."));
    // With nothing worked, nothing covered and 0 paid days, Componi accepts. The three empty days
    // come back as three spaces, so the text's length follows the number of days.
    EXPECT_EQ(TZepMeseFplsExEnpals::Componi(giorni(QStringLiteral("   ")), giorni(QStringLiteral("   ")), 0).lavorati,
              QStringLiteral("   "));
}

TEST(ZepTabelleCodici, EveryLookupNamesACompiledTableWhoseFirstVisibleColumnIsTheCode)
{
    // Lookups from all four windows are merged into a set of table names, which drops tables named
    // by more than one lookup. The count 23 pins that set.
    QList<TZepRicerca> ricerche = TZepDipendente::Ricerche() + TZepCollaboratore::Ricerche() + TZepMittente::Ricerche()
                                  + TZepFplsExEnpals::Ricerche();
    QSet<QString> tabelle;
    for (const TZepRicerca &r : ricerche)
        tabelle.insert(r.tabella);
    EXPECT_EQ(tabelle.size(), 23);
    for (const QString &tabella : tabelle) {
        SCOPED_TRACE(tabella.toStdString());
        // Each table must exist as a file under the build folder and load with DataSetFile.
        const QString file = cartellaBuild() + QStringLiteral("USR/UniEmens/Res/Tabelle/") + tabella;
        ASSERT_TRUE(QFileInfo::exists(file));
        DataSet ds;
        platform::DataSetFile::loadFromFile(ds, file);
        const platform::Field *first = nullptr;
        // The loop keeps scanning after a match. The !first guard makes the earliest visible
        // field, in field order, the one compared with "Codice".
        for (const auto &f : ds.fields())
            if (f->isVisible() && !first)
                first = f.get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->fieldName(), QStringLiteral("Codice"));
        EXPECT_NE(ds.findField(QStringLiteral("DESCRIZIONE")), nullptr) << "the import wizards read it by that name";
    }
    // The import takes the INPS office of the employer's province.
    DataSet sedi;
    platform::DataSetFile::loadFromFile(sedi,
                                        cartellaBuild() + QStringLiteral("USR/UniEmens/Res/Tabelle/TSIN_SEDIINPS.cds"));
    EXPECT_NE(sedi.findField(QStringLiteral("PROVINCIA")), nullptr);
}

// ---- the tables in a real archive ----

using ZepTabellaDenunciaArchivio = DatiDenunciaTest;

TEST_F(ZepTabellaDenunciaArchivio, AFailedSaveShowsTheArchivesReasonAndKeepsTheRowsForTheNextSave)
{
    // The table is bound to the archive store and the employee layout. Carica fills ds with its
    // columns and rows, and Salva writes ds's pending changes back.
    TZepTabellaDenuncia tabella(store, layouts::TEMD_DIPENDENTI::Tabella);
    DataSet ds;
    tabella.Carica(ds);
    ds.append();
    ds.setFieldValue(QStringLiteral("CFLavoratore"), QStringLiteral("RSSMRA80A01H501U"));
    ds.setFieldValue(QStringLiteral("Cognome"), QStringLiteral("ROSSI"));
    ds.setFieldValue(QStringLiteral("CodiceContratto"), QStringLiteral("KO"));
    ds.post();
    // The test relies on Salva writing the row's value "KO" into SFISVALUE of TFIS_DATIFISCALI.
    // The added constraint then makes the archive refuse it.
    tdb.db().execute(
        QStringLiteral("ALTER TABLE TFIS_DATIFISCALI ADD CONSTRAINT CK_TEST_KO CHECK (SFISVALUE <> 'KO')"));
    // The failure must reach the caller as EDatabaseError carrying the archive's message, which
    // names the constraint. FAIL catches a save that does not throw.
    try {
        tabella.Salva(ds);
        FAIL() << "the archive refuses the row";
    } catch (const platform::EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CK_TEST_KO"))) << e.message().toStdString();
    }
    // After the failure ds still counts its one change and no surname is stored, so the same data
    // set can be saved again unchanged.
    EXPECT_EQ(ds.changeCount(), 1) << "nothing is taken as saved";
    EXPECT_TRUE(Colonna(layouts::TEMD_DIPENDENTI::Tabella, QStringLiteral("Cognome")).isEmpty());

    tdb.db().execute(QStringLiteral("ALTER TABLE TFIS_DATIFISCALI DROP CONSTRAINT CK_TEST_KO"));
    // With the constraint dropped, the second save of the same ds stores the row and clears its
    // change count.
    tabella.Salva(ds);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, QStringLiteral("Cognome")),
              QStringList{QStringLiteral("ROSSI")});
}

TEST_F(ZepTabellaDenunciaArchivio, DeletingAnEmployeeKeepsTheNameOfTheSamePersonAsACollaborator)
{
    const QString cf = QStringLiteral("RSSMRA80A01H501U");
    // Aggiungi writes rows directly into the archive, giving the employee and the collaborator
    // tables the same fiscal code, surname and name.
    Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{QStringLiteral("CFLavoratore"), cf},
                                                 {QStringLiteral("Cognome"), QStringLiteral("ROSSI")},
                                                 {QStringLiteral("Nome"), QStringLiteral("MARIO")},
                                                 {QStringLiteral("Matricola"), QStringLiteral("1234567890")},
                                                 {QStringLiteral("Qualifica2"), QStringLiteral("F")}});
    Aggiungi(layouts::TEMC_COLLABORATORI::Tabella, {{QStringLiteral("CFCollaboratore"), cf},
                                                    {QStringLiteral("Cognome"), QStringLiteral("ROSSI")},
                                                    {QStringLiteral("Nome"), QStringLiteral("MARIO")},
                                                    {QStringLiteral("TipoRapporto"), QStringLiteral("11")}});

    TZepTabellaDenuncia dipendenti(store, layouts::TEMD_DIPENDENTI::Tabella);
    DataSet ds;
    dipendenti.Carica(ds);
    ASSERT_EQ(ds.recordCount(), 1);
    // The employee is deleted through Carica and Salva. The checks that follow require the
    // employee table to end up empty while the collaborator keeps its surname, name and fiscal
    // code.
    ds.deleteRecord();
    dipendenti.Salva(ds);

    EXPECT_TRUE(Colonna(layouts::TEMD_DIPENDENTI::Tabella, QStringLiteral("Cognome")).isEmpty());
    EXPECT_EQ(Colonna(layouts::TEMC_COLLABORATORI::Tabella, QStringLiteral("Cognome")),
              QStringList{QStringLiteral("ROSSI")});
    EXPECT_EQ(Colonna(layouts::TEMC_COLLABORATORI::Tabella, QStringLiteral("Nome")),
              QStringList{QStringLiteral("MARIO")});
    EXPECT_EQ(Colonna(layouts::TEMC_COLLABORATORI::Tabella, QStringLiteral("CFCollaboratore")), QStringList{cf});
}

TEST_F(ZepTabellaDenunciaArchivio, TheDeclarantIsKeptForTheYear)
{
    // The true argument is what sets this table apart. A row saved once loads back in January,
    // March and December 2024, but not in March 2025.
    TZepTabellaDenuncia dichiarante(store, layouts::TAMM_AMMINISTRAZIONE::Tabella, true);
    DataSet ds;
    dichiarante.Carica(ds);
    ds.append();
    ds.setFieldValue(QStringLiteral("CFMittente"), QStringLiteral("01234567890"));
    ds.post();
    dichiarante.Salva(ds);
    for (const char *mese : {"01", "03", "12"}) {
        // Periodo changes the fixture's period. Each load uses a fresh data set, so no row carries
        // over from an earlier load.
        Periodo(QStringLiteral("2024"), QString::fromLatin1(mese));
        DataSet again;
        dichiarante.Carica(again);
        ASSERT_EQ(again.recordCount(), 1) << mese;
        EXPECT_EQ(again.fieldValue(QStringLiteral("CFMittente")).toString(), QStringLiteral("01234567890"));
    }
    Periodo(QStringLiteral("2025"), QStringLiteral("03"));
    DataSet other;
    dichiarante.Carica(other);
    EXPECT_TRUE(other.isEmpty());
}
