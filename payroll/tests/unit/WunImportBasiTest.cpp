// The import bases of the payroll library on the demo archive (December
// 2024): the wizard's rules (kinds of compensation, current liquidation,
// group, caption, what OK writes), the person choice (candidates, codes,
// filters, orders, search), the loop's own table file and lookups, and the
// employer group every import needs.
#include "PayrollTestSupport.h"
#include "RecordingServices.h"
#include "WunUUtil.h"
#include "import/WunCFiscImpMultiSelect.h"
#include "import/wunCWizard.h"
#include "wunMParams.h"
#include "ArchiveTestSupport.h"
#include "archive/ArchiveScripts.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "SqlQuery.h"
#include "TempDatabase.h"
#include "TovUCdsUtil.h"
#include "tovUDBCdsImportazione.h"
#include "tovUCalcoli.h"
#include "tovUExceptions.h"
#include "tovCQueryText.h"
#include "Format.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace platform;

namespace {

// Each test runs on the demo archive with the financial year 55, 2024, loaded both in the
// library's shared year and in the fixture's own copy.
class ImportOnDemo : public payrolltest::DemoArchiveSuite {
protected:
    void SetUp() override
    {
        DemoArchiveSuite::SetUp();
        wunAnnoFinanziario().Load(55); // 2024
        anno.Load(55);
    }

    RecordingServicesScope services;
    // The temporary folder holds no WunPar.ini at first, so the liquidation parameters start
    // empty.
    QTemporaryDir dir;
    TwunAnnoFinanziario anno;
};

// ---------------------------------------------------------------- wizard

class Frame : public TwunMeseCompenso {
public:
    Frame()
    {
        compenso.setFieldDefs({{"SCOTLDESC", FieldType::String, 60}});
        compenso.createDataSet();
        compenso.appendRecord({QStringLiteral("Stipendio")});
    }
    int MeseId() const override { return 12; }
    int CompensoId() const override { return 1; }
    const DataSet &Compenso() const override { return compenso; }
    void ImpostaFondamentale(int f) override { fondamentale = f; }
    void ImpostaLiquidazione(int id, int mese) override { liquidazione = {id, mese}; }
    DataSet compenso;
    int fondamentale = 0;
    // The id and month of the last liquidation the wizard passed to the frame.
    QPair<int, int> liquidazione;
};

// A wizard whose group field is a plain member the test sets, and which records the group it is
// asked to show.
class Wizard : public TwunWizard {
public:
    using TwunWizard::TwunWizard;
    int gruppo = 1;
    // The last group passed to ImpostaGruppo; 0 until the wizard shows one.
    int mostrato = 0;
    int Gruppo() override { return gruppo; }
    void ImpostaGruppo(int g) override { mostrato = g; }
};

// The wizard's parameter row: month, compensation, fundamental code and group start NULL, and only
// the INAIL flag is set.
void parametri(DataSet &p, bool inail)
{
    p.setFieldDefs({{"IMESID", FieldType::Integer},
                    {"ICOTID", FieldType::Integer},
                    {"ICOTFONDAMENTALE", FieldType::Integer},
                    {"IREGSGRUPPO", FieldType::Integer},
                    {"INAIL_LUL", FieldType::Boolean}});
    p.createDataSet();
    p.appendRecord({Value(), Value(), Value(), Value(), inail});
}

} // namespace

TEST(WunWizard, KindsOfCompensationAndTheirFundamentalCode)
{
    // Kind to fundamental code: 0 gives 1, 1 gives 3, 2 gives 2, and any other kind, such as -1,
    // gives 2.
    const QList<QPair<int, int>> casi{{0, 1}, {1, 3}, {2, 2}, {-1, 2}};
    for (const auto &[tipo, fondamentale] : casi)
        EXPECT_EQ(TwunWizard::FondamentaleDaTipo(tipo), fondamentale) << tipo;
    // Code to kind: 1 gives 0, 3 gives 1, and every other code, 2, 0 or 7, gives 2.
    const QList<QPair<int, int>> inversi{{1, 0}, {3, 1}, {2, 2}, {0, 2}, {7, 2}};
    for (const auto &[fondamentale, tipo] : inversi)
        EXPECT_EQ(TwunWizard::TipoDaFondamentale(fondamentale), tipo) << fondamentale;
}

TEST_F(ImportOnDemo, WizardStartsFromTheKindOrTheCollaboratorsOneAndFollowsTheCurrentLiquidation)
{
    TWunParametri liquidazione(dir.path(), &anno);
    DataSet p;
    parametri(p, false);
    Wizard w(&db(), &liquidazione);
    w.Imposta(&p, nullptr);
    // With no INAIL flag the kind stays choosable and Inizia writes fundamental code 1, the code
    // of kind 0.
    w.Inizia();
    EXPECT_TRUE(w.TipoCompensoAbilitato);
    EXPECT_EQ(p.fieldValue("ICOTFONDAMENTALE").toInt(), 1);

    DataSet inail;
    parametri(inail, true);
    Wizard wi(&db(), &liquidazione);
    wi.Imposta(&inail, nullptr);
    wi.Inizia();
    // The INAIL flag fixes the kind at 2 and disables the choice; its code 2 is written to the
    // parameters.
    EXPECT_FALSE(wi.TipoCompensoAbilitato);
    EXPECT_EQ(wi.TipoCompenso, 2);
    EXPECT_EQ(inail.fieldValue("ICOTFONDAMENTALE").toInt(), 2);

    // No "WunPar.ini": no current liquidation shown.
    w.AttivaPagina(TwunWizard::Pagina::TipoCompenso);
    EXPECT_FALSE(w.LiquidazioneCorrenteVisibile);

    // The salary of December, group 1.
    liquidazione.SetId(1);
    liquidazione.SetMese(12);
    liquidazione.SetGruppo(1);
    w.AttivaPagina(TwunWizard::Pagina::TipoCompenso);
    EXPECT_TRUE(w.LiquidazioneCorrenteVisibile);
    EXPECT_EQ(w.DidascaliaCompensoCorrente, "Stipendio");
    EXPECT_EQ(w.TestoMeseGruppo, "Mese di Dicembre - Gruppo 1");

    // Ticking the current liquidation after choosing kind 1 puts the kind back to 0 and code 1;
    // choosing kind 1 again unticks it and writes code 3.
    w.ScegliTipo(1);
    w.ScegliCompensoCorrente(true);
    EXPECT_EQ(w.TipoCompenso, 0) << "the current liquidation's kind";
    EXPECT_TRUE(w.CompensoCorrente);
    EXPECT_EQ(p.fieldValue("ICOTFONDAMENTALE").toInt(), 1);
    w.ScegliTipo(1);
    EXPECT_FALSE(w.CompensoCorrente) << "another kind clears the box";
    EXPECT_EQ(p.fieldValue("ICOTFONDAMENTALE").toInt(), 3);
    EXPECT_TRUE(services->messages().isEmpty());
}

TEST_F(ImportOnDemo, WizardReadingErrorIsAWarningAndTheWizardGoesOn)
{
    TWunParametri liquidazione(dir.path(), &anno);
    liquidazione.SetId(1);
    liquidazione.SetMese(12);
    Wizard w(&db(), &liquidazione);
    // With the database closed the read of the current liquidation fails; it becomes one warning
    // that starts with the reading message and a CRLF, and the wizard keeps going with the
    // liquidation hidden.
    db().close();
    w.LeggiLiquidazioneCorrente();
    db().open();
    ASSERT_EQ(services->messages().size(), 1);
    EXPECT_TRUE(services->messages().first().text.startsWith(TwunWizard::MsgErroreLettura + "\r\n"));
    EXPECT_EQ(services->messages().first().type, MessageType::Warning);
    EXPECT_FALSE(w.LiquidazioneCorrenteVisibile);
}

TEST_F(ImportOnDemo, WizardGroupCaptionAndWhatOkWrites)
{
    TWunParametri liquidazione(dir.path(), &anno);
    DataSet p;
    parametri(p, false);
    Frame frame;
    Wizard w(&db(), &liquidazione);
    w.Caption = "Importa";
    w.Imposta(&p, nullptr);
    w.SetFrame(&frame);
    // With the group check on, PuoChiudere looks at the group before letting the wizard close.
    w.SetControlloGruppo(true);
    w.Inizia();

    // The group shown is the highest one of the December salary of year 55.
    w.MostraGruppo();
    EXPECT_EQ(w.mostrato, scalar("SELECT MAX(IREGSGRUPPO) FROM TREGS_REGISTROSTIP WHERE IANFID = 55 AND IMESID = 12 "
                                 "AND ICOTID = 1")
                              .toInt());
    w.AttivaPagina(TwunWizard::Pagina::MeseComp);
    EXPECT_EQ(frame.fondamentale, 1);

    // Leaving the frame's page twice gives the caption once.
    w.LasciaPagina(TwunWizard::Pagina::MeseComp);
    w.LasciaPagina(TwunWizard::Pagina::MeseComp);
    EXPECT_EQ(w.Caption, "Importa: Stipendio di Dicembre");
    w.CompensoCorrente = true;
    w.DidascaliaCompensoCorrente = "Liquidazione di prova";
    w.LasciaPagina(TwunWizard::Pagina::MeseComp);
    EXPECT_EQ(w.Caption, "Importa: Liquidazione di prova di Dicembre");

    // No group: the wizard stays open with its warning.
    w.gruppo = 0;
    // With group 0 only the call with true refuses, and only that call warns: the two calls leave
    // a single message.
    EXPECT_FALSE(w.PuoChiudere(true));
    EXPECT_TRUE(w.PuoChiudere(false));
    EXPECT_EQ(services->messageTexts(), QStringList({"Gruppo non impostato."}));
    w.gruppo = 2;
    ASSERT_TRUE(w.PuoChiudere(true));

    // Nothing is written before OK; OK writes the parameters and the file.
    EXPECT_FALSE(QFileInfo::exists(liquidazione.FileName()));
    EXPECT_EQ(w.Conferma(), "Importa: Liquidazione di prova di Dicembre");
    EXPECT_EQ(p.fieldValue("IMESID").toInt(), 12);
    EXPECT_EQ(p.fieldValue("ICOTID").toInt(), 1);
    EXPECT_EQ(p.fieldValue("IREGSGRUPPO").toInt(), 2);
    EXPECT_EQ(liquidazione.Mese(), 12);
    EXPECT_EQ(liquidazione.Id(), 1);
    EXPECT_EQ(liquidazione.Gruppo(), 2);
}

// ---------------------------------------------------------------- person choice and loop

namespace {

// A loop whose rows go to the base's table file: one row per person, the
// second person failing after its row was written.
class ImportFile : public TwunFiscImpMultiSelect {
public:
    using TwunFiscImpMultiSelect::TwunFiscImpMultiSelect;
    // The IACOMID of the person whose row must fail after being written; 0 means no one.
    int fallisce = 0;
    std::optional<platform::EDatabaseError> errore; // raised for `fallisce` instead of a warning
    int conflitti = 0;                              // the next persons' writes refused as by another connection
    bool periodo = false;                           // the run holds December 2024 of "zep"
    QString filtroAggiunto;
    std::function<void()> passo; // run first by ImportaRiga
    // Left empty so the loop runs without the withholding agent's data.
    void ImportaSostituto() override {}
    // When periodo is set the run takes a hold on December 2024 of "zep" on its own connection,
    // which another connection's hold can block.
    std::unique_ptr<TTovDBCdsImportazione> ImportazionePeriodo() override
    {
        return periodo ? std::make_unique<TTovDBCdsImportazione>(Connessione(), "zep", 2024, 12) : nullptr;
    }
    // The row is appended before any failure, so a test can see whether the failed person's row is
    // dropped from the table file.
    void ImportaRiga() override
    {
        if (passo)
            passo();
        // The table is defined on the first row of a run; closing it between runs makes the next
        // run start empty.
        if (!cdsImport.isActive()) {
            cdsImport.setFieldDefs({{"IACOMID", FieldType::Integer}, {"CF", FieldType::String, 16}});
            cdsImport.createDataSet();
        }
        cdsImport.appendRecord({xqcMultiSelect.fieldValue("IACOMID"), qquAcom.value("SANACODFISCALE")});
        if (xqcMultiSelect.fieldValue("IACOMID").toInt() == fallisce) {
            if (errore)
                throw *errore;
            throw ETovWarning("errore simulato");
        }
        // After the row is written, each remaining conflict raises the archive's concurrent-update
        // error, which the loop treats as a conflict to retry.
        if (conflitti > 0) {
            --conflitti;
            throw platform::EDatabaseError("deadlock\nupdate conflicts with concurrent update",
                                           platform::EDatabaseError::Cause::Conflict);
        }
    }
    // The extra condition is appended with AND after the filter the base built.
    void CompletaFiltro(QString &filtro) override
    {
        if (!filtroAggiunto.isEmpty())
            TTovUtil::AddAnd(filtroAggiunto, filtro);
    }
};

} // namespace

class LoopOnDemo : public ImportOnDemo {
protected:
    // The employer group parameter is set to 1 before Imposta so the loop has an employer; the
    // parameters are the December salary.
    LoopOnDemo()
    {
        params.xpmUquParams->SetParams(TdmWunParams::DwgIdParam, 1, TdmWunParams::ParamsGroup);
        p.setFieldDefs({{"IMESID", FieldType::Integer}, {"ICOTID", FieldType::Integer}});
        p.createDataSet();
        p.appendRecord({12, 1});
        imp.Imposta(&p, nullptr, {});
    }
    TdmWunParams params;
    DataSet p;
    // Declared after params and p, so it is built after them; Imposta runs in the constructor body
    // once all three exist.
    ImportFile imp{&db()};
};

TEST_F(LoopOnDemo, CandidatesCarryTheirCodesAndFilterOrderAndSearchAsTheGridAsks)
{
    // A matricola code that is not a number, to check its numeric code comes out NULL.
    db().execute("UPDATE TANACAG_MATRICOLE SET SANACAGCODE = 'A7' WHERE SANACAGCODE = '7'");
    ASSERT_TRUE(imp.Prepara());
    DataSet &elenco = imp.xqcMultiSelect;
    // The candidates are indexed on the compensation id and there is one row for each person paid
    // in the December salary.
    EXPECT_EQ(elenco.indexFieldNames(), "IACOMID");
    const int righe = elenco.recordCount();
    EXPECT_EQ(righe, scalar("SELECT COUNT(DISTINCT IACOMID) FROM TREGS_REGISTROSTIP WHERE IANFID = 55 AND IMESID = 12 "
                            "AND ICOTID = 1")
                         .toInt());
    for (elenco.first(); !elenco.eof(); elenco.next()) {
        const QString codice = elenco.fieldValue("SANACAGCODE").toString();
        if (codice == "A7")
            EXPECT_TRUE(elenco.fieldValue("CODICE").isNull());
        else
            EXPECT_EQ(elenco.fieldValue("CODICE").toInt(), codice.toInt());
        // The name column is the surname, one space and the first name.
        EXPECT_EQ(elenco.fieldValue("SANACOGNOMENOME").toString(),
                  elenco.fieldValue("SANACOGNOME").toString() + " " + elenco.fieldValue("SANANOME").toString());
    }

    // Filters: a category, then "(Tutte)" again, in service, a subclass's condition.
    const QList<QPair<QString, qint64>> tutte{{"ICALNUBRACODE", 0}, {"ITNONUBRACODE", 0}, {"IQARNUBRACODE", 0}};
    QList<QPair<QString, qint64>> categoria = tutte;
    categoria[0].second = 1;
    EXPECT_EQ(imp.ApplicaFiltro(categoria, false).simplified(), "ICALNUBRACODE=1");
    const int prima = elenco.recordCount();
    EXPECT_GT(prima, 0);
    EXPECT_LT(prima, righe);
    EXPECT_EQ(imp.ApplicaFiltro(tutte, false), QString());
    EXPECT_EQ(elenco.recordCount(), righe);
    // The second argument adds the in-service condition ISTABID=1; the subclass's condition comes
    // last, after the category and in-service parts.
    EXPECT_EQ(imp.ApplicaFiltro(tutte, true).simplified(), "ISTABID=1");
    imp.filtroAggiunto = "ITNONUBRACODE=1";
    EXPECT_EQ(imp.ApplicaFiltro(categoria, true).simplified(), "ICALNUBRACODE=1 AND ISTABID=1 AND ITNONUBRACODE=1");
    imp.filtroAggiunto.clear();
    // Resetting the filters gives the full list back for the lookups below.
    imp.ApplicaFiltro(tutte, false);

    // The choice lists open with "(Tutte)" worth 0, ahead of the values from the catalogue query.
    const EnumItems voci = imp.VociFiltro("QRY_CAL_FILTRO");
    ASSERT_GT(voci.size(), 1);
    EXPECT_EQ(voci.first(), (EnumItem{"(Tutte)", 0}));

    // Each column sorts on itself, except the contract type, which then sorts by name.
    for (const auto &[campo, ordine] :
         QList<QPair<QString, QString>>{{"CODICE", "CODICE"},
                                        {"SANACOGNOMENOME", "SANACOGNOMENOME"},
                                        {"ITNONUBRACODE", "ITNONUBRACODE;SANACOGNOMENOME"},
                                        {"SANACAGCODE", "SANACAGCODE"}})
        EXPECT_EQ(TwunAnaMultiSelect::OrdineColonna(campo), ordine);

    // The last row's code is searched from the first row; a hit moves the cursor to it, while a
    // bare "R" finds no name.
    elenco.last();
    const int codice = elenco.fieldValue("CODICE").toInt();
    elenco.first();
    EXPECT_TRUE(imp.CercaValore("CODICE", QString::number(codice)));
    EXPECT_EQ(elenco.fieldValue("CODICE").toInt(), codice);
    EXPECT_FALSE(imp.CercaValore("SANACOGNOMENOME", "R"));
}

TEST_F(LoopOnDemo, AMonthWithoutPayHasNothingToImport)
{
    p.edit();
    p.setFieldValue("IMESID", 3);
    p.post();
    // The services notifier sends the loop's messages to the recorded services, where the warning
    // can be read.
    TwunNotificaServizi servizi;
    imp.SetNotifica(&servizi);
    EXPECT_FALSE(imp.Prepara());
    EXPECT_EQ(services->messageTexts(), QStringList({"Nessuna dato da importare!"}));
    EXPECT_EQ(services->messages().first().type, MessageType::Warning);
}

TEST_F(LoopOnDemo, TheTableFileLosesTheRowsOfAFailedPersonAndThePersonsDataAreRead)
{
    ASSERT_TRUE(imp.Prepara());
    imp.NomeFileTabella = dir.filePath("TABELLA.cds");
    DataSet &elenco = imp.xqcMultiSelect;
    elenco.first();
    // The first two candidates are passed in list order; the second one fails after writing its
    // row.
    const int primo = elenco.fieldValue("IACOMID").toInt();
    elenco.next();
    imp.fallisce = elenco.fieldValue("IACOMID").toInt();
    QList<Bookmark> due{elenco.bookmark()};
    elenco.first();
    due.prepend(elenco.bookmark());

    // One imported and one failed: both the table file and the in-memory table keep only the first
    // person's row.
    const TwunFiscImpMultiSelect::Esito esito = imp.Importa(due);
    EXPECT_EQ(esito.importati, 1);
    EXPECT_EQ(esito.falliti, 1);
    DataSet file;
    TTovCds::LoadFromFile(file, imp.NomeFileTabella);
    ASSERT_EQ(file.recordCount(), 1);
    file.first();
    EXPECT_EQ(file.fieldValue("IACOMID").toInt(), primo);
    EXPECT_EQ(imp.cdsImport.recordCount(), 1);
    // A warning is the person's own message: no database operation added.
    EXPECT_TRUE(services->messageTexts().at(0).endsWith("\r\n\r\nerrore simulato"))
        << services->messageTexts().join("|").toStdString();

    // The person's compensation, residence and contacts.
    elenco.first();
    // The person data are opened on the current candidate, the first one, and checked against its
    // personal record, phone and e-mail.
    imp.ApriAnagrafica();
    const int ana = elenco.fieldValue("IANAID").toInt();
    EXPECT_EQ(imp.qquAcom.value("SANACODFISCALE"),
              scalar(QStringLiteral("SELECT SANACODFISCALE FROM TANA_ANAGRAFICHE WHERE IANAID = %1").arg(ana)));
    EXPECT_FALSE(imp.qquAnaAbt.eof());
    EXPECT_EQ(imp.Telefono(),
              scalar(QStringLiteral("SELECT STELTELEFONO FROM TTEL_TELEFONI WHERE IANAID = %1").arg(ana)).toString());
    EXPECT_EQ(imp.Email(),
              scalar(QStringLiteral("SELECT SEMLEMAIL FROM TEML_EMAIL WHERE IANAID = %1").arg(ana)).toString());
}

TEST_F(LoopOnDemo, APersonRefusedByAConcurrentWriteIsImportedAgainUpToTheLastAttempt)
{
    ASSERT_TRUE(imp.Prepara());
    imp.NomeFileTabella = dir.filePath("TABELLA.cds");
    imp.xqcMultiSelect.first();
    const QList<Bookmark> uno{imp.xqcMultiSelect.bookmark()};
    // With one conflict fewer than the attempts allowed, the last attempt succeeds; with as many
    // conflicts as attempts, the person fails and one conflict message is shown.
    for (const int conflitti :
         {TwunFiscImpMultiSelect::TentativiConflitto - 1, TwunFiscImpMultiSelect::TentativiConflitto}) {
        SCOPED_TRACE(conflitti);
        const bool riesce = conflitti < TwunFiscImpMultiSelect::TentativiConflitto;
        services->clear();
        // Closing the table makes each run define it anew, so the row count below belongs to that
        // run alone.
        imp.cdsImport.close();
        imp.conflitti = conflitti;
        const TwunFiscImpMultiSelect::Esito esito = imp.Importa(uno);
        EXPECT_EQ(esito.importati, riesce ? 1 : 0);
        EXPECT_EQ(esito.falliti, riesce ? 0 : 1);
        // Each attempt starts from the tables as they were: one row at most.
        EXPECT_EQ(imp.cdsImport.isActive() ? imp.cdsImport.recordCount() : 0, riesce ? 1 : 0);
        EXPECT_EQ(services->messageTexts().filter("update conflicts").size(), riesce ? 0 : 1);
    }
}

namespace {

// What the loop shows, kept; `rinuncia` answers whether to give up waiting
// for another workstation.
class Notifica : public IwunNotificaImport {
public:
    QStringList messaggi, avanzamenti;
    std::function<bool()> rinuncia;
    void Messaggio(const QString &testo, MessageType, const QString &) override { messaggi << testo; }
    bool Domanda(const QString &) override { return false; }
    void Avanzamento(const QString &testo, int, int) override { avanzamenti << testo; }
    bool RinunciaAttesa() override { return rinuncia && rinuncia(); }
};

// An error of the archive met by the first of three persons: whether it is
// that person's data.
struct ErroreDellArchivio {
    const char *nome;
    EDatabaseError::Cause causa;
    bool datiDellaPersona;
};

// Only a refused statement is the person's own data; a duplicate key, a lasting conflict or a
// missing permission is a fault of the archive.
const ErroreDellArchivio ErroriDellArchivio[] = {
    {"DatoRifiutato", EDatabaseError::Cause::Statement, true},
    {"ChiaveDuplicata", EDatabaseError::Cause::Duplicate, false},
    {"ConflittoCheDura", EDatabaseError::Cause::Conflict, false},
    {"PermessoNegato", EDatabaseError::Cause::Permission, false},
};

class LoopArchiveErrors : public LoopOnDemo, public ::testing::WithParamInterface<ErroreDellArchivio> {};

} // namespace

// The person is named only when the fault is that person's data, and then
// the others are imported; any other fault of the archive says what
// happened, blames nobody and ends the run (the next persons would meet it
// too).
TEST_P(LoopArchiveErrors, NameThePersonOnlyWhenTheFaultIsItsData)
{
    const ErroreDellArchivio &caso = GetParam();
    ASSERT_TRUE(imp.Prepara());
    imp.NomeFileTabella = dir.filePath("TABELLA.cds");
    DataSet &elenco = imp.xqcMultiSelect;
    QList<Bookmark> tre;
    // The first three candidates, or fewer if the list is shorter; the first of them raises the
    // archive error.
    for (elenco.first(); !elenco.eof() && tre.size() < 3; elenco.next())
        tre << elenco.bookmark();
    elenco.gotoBookmark(tre.first());
    imp.fallisce = elenco.fieldValue("IACOMID").toInt();
    const QString cognome = elenco.fieldValue("SANACOGNOME").toString().trimmed();
    imp.errore = EDatabaseError("Spiegazione in italiano.\n\nengine's words", caso.causa);
    Notifica notifica;
    imp.SetNotifica(&notifica);

    const TwunFiscImpMultiSelect::Esito esito = imp.Importa(tre);
    ASSERT_FALSE(notifica.messaggi.isEmpty());
    const QString &testo = notifica.messaggi.first();
    EXPECT_EQ(esito.falliti, 1);
    // A fault in the data names the person by surname after the fixed prefix and lets the other
    // two through; any other cause ends the run at the first person, imports none and shows the
    // archive's text, a blank line and the interruption message.
    if (caso.datiDellaPersona) {
        EXPECT_TRUE(testo.startsWith(TwunFiscImpMultiSelect::MsgControllareDati + cognome)) << testo.toStdString();
        EXPECT_EQ(esito.importati, 2);
        EXPECT_FALSE(esito.interrotto);
    } else {
        EXPECT_EQ(testo, "Spiegazione in italiano.\n\nengine's words\r\n\r\n" + TwunFiscImpMultiSelect::MsgInterrotta);
        EXPECT_EQ(esito.importati, 0);
        EXPECT_TRUE(esito.interrotto);
    }
}

INSTANTIATE_TEST_SUITE_P(Persona, LoopArchiveErrors, ::testing::ValuesIn(ErroriDellArchivio),
                         [](const ::testing::TestParamInfo<ErroreDellArchivio> &info) { return info.param.nome; });

// An archive not of the program's structure (a column a statement names
// gone), met before the person loop (the candidates' list) or in it (the
// compensation): no person's data. One message names the archive and says
// it is not the structure this version expects, without the backup and
// restore of a damaged archive; in the loop the run ends at the first
// person.
TEST_F(LoopOnDemo, AnArchiveOfAnotherStructureIsNamedAndEndsTheRunBlamingNoPerson)
{
    // Every message of this kind starts with the archive's path in native form and the statement
    // that its structure is not the one this version expects.
    const QString struttura = "La struttura dell'archivio \"" + QDir::toNativeSeparators(db().settings().database)
                              + "\" non è quella che questa versione del programma";
    const struct {
        const char *tabella, *colonna;
        bool nelCiclo;
    } casi[] = {{"TANA_ANAGRAFICHE", "SANANOME", false}, {"TACOM_COMPENSI", "LACOMANTICIPOIVC", true}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.colonna);
        // Closing the list makes the next Prepara build it again on the renamed column.
        imp.xqcMultiSelect.close();
        if (caso.nelCiclo) {
            ASSERT_TRUE(imp.Prepara());
        }
        imp.NomeFileTabella = dir.filePath("TABELLA.cds");
        const QString tabella = caso.tabella, colonna = caso.colonna;
        // The column is renamed on construction and back in the destructor, so the archive is
        // restored even when an assertion ends the case early.
        struct Rinomina {
            QString tabella, da, a;
            Rinomina(QString t, QString d, QString x) : tabella(t), da(d), a(x) { esegui(da, a); }
            ~Rinomina() { esegui(a, da); }
            void esegui(const QString &x, const QString &y)
            {
                db().execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(tabella, x, y));
            }
        } rinomina(tabella, colonna, colonna + "X");
        Notifica notifica;
        imp.SetNotifica(&notifica);
        QString testo;
        if (caso.nelCiclo) {
            const TwunFiscImpMultiSelect::Esito esito = imp.Importa();
            EXPECT_TRUE(esito.interrotto);
            EXPECT_EQ(esito.importati, 0);
            // The run ends at the first person: one progress message, then the interruption and
            // the end-of-operation messages.
            EXPECT_EQ(notifica.avanzamenti.size(), 1);
            ASSERT_EQ(notifica.messaggi.size(), 2) << notifica.messaggi.join("\n---\n").toStdString();
            testo = notifica.messaggi.first();
            EXPECT_TRUE(testo.endsWith(TwunFiscImpMultiSelect::MsgInterrotta)) << testo.toStdString();
            EXPECT_EQ(notifica.messaggi.last(), TwunFiscImpMultiSelect::MsgFineOperazione);
        } else {
            try {
                imp.Prepara();
                FAIL() << "the list names a column that is not there";
            } catch (const platform::EDatabaseError &e) {
                testo = e.message();
            }
        }
        EXPECT_TRUE(testo.startsWith(struttura)) << testo.toStdString();
        // The message names the missing column and does not suggest a backup and restore.
        EXPECT_TRUE(testo.contains(colonna) && !testo.contains("gbak")) << testo.toStdString();
    }
}

// Taxables of a billion times the usual: the sum of a person's INPS
// taxables ("Importa"'s QRY_EMENS_SOMME_INPS, an amount by its rate)
// overflows the archive's arithmetic. The person is named with the amounts
// out of range, in Italian, and the others are imported.
TEST_F(LoopOnDemo, AnAmountBeyondTheArchivesArithmeticIsNamedWithItsPerson)
{
    ASSERT_TRUE(imp.Prepara());
    imp.NomeFileTabella = dir.filePath("TABELLA.cds");
    // Multiplies every employer taxable by a billion and divides it back on destruction, so the
    // demo archive is put back even on failure.
    struct Miliardi {
        Miliardi()
        {
            db().execute("UPDATE TVARR_VARRITENUTE SET FVARRIMPONIBILEAMM = FVARRIMPONIBILEAMM * 1000000000");
        }
        ~Miliardi()
        {
            db().execute("UPDATE TVARR_VARRITENUTE SET FVARRIMPONIBILEAMM = FVARRIMPONIBILEAMM / 1000000000");
        }
    } miliardi;
    // Before each row the INPS sum query runs for the current person, with December as both first
    // and last month; opening it is what makes the archive compute the product that overflows.
    imp.passo = [&] {
        platform::SqlQuery &q = imp.qquAppoggio;
        q.close();
        q.setSql(platform::format(TovQueryText().GetSQL("QRY_EMENS_SOMME_INPS", "EXECUTE"),
                                  TTovCalcola::TnoNonStipendioSql()));
        q.bind("IACOMID", imp.xqcMultiSelect.fieldValue("IACOMID"))
            .bind("MESE_INIZIALE", 12)
            .bind("MESE_FINALE", 12)
            .bind("RICE_COD_INPS_OI", TTovCalcola::RICE_COD_INPS_OI)
            .bind("RICE_COD_INPS_PT", TTovCalcola::RICE_COD_INPS_PT)
            .bind("COMR_STIPENDIO", TTovCalcola::COMR_STIPENDIO)
            .bind("COMR_IIS", TTovCalcola::COMR_CCNL_2)
            .bind("RIRP_SEPARATA_3", 3)
            .bind("RIRP_SEPARATA_4", 4);
        q.open();
        q.close();
    };
    Notifica notifica;
    imp.SetNotifica(&notifica);

    const TwunFiscImpMultiSelect::Esito esito = imp.Importa();
    EXPECT_FALSE(esito.interrotto);
    ASSERT_GT(esito.falliti, 0);
    EXPECT_GT(esito.importati, 0) << "the persons without INPS taxables";
    const QStringList errori = notifica.messaggi.filter(TwunFiscImpMultiSelect::MsgControllareDati);
    // Each failed person has exactly one message; the person's name is the first line after the
    // prefix, and the rest must name the columns and the statement that overflowed.
    ASSERT_EQ(errori.size(), esito.falliti);
    for (const QString &testo : errori) {
        const QString persona = testo.section("\r\n", 0, 0).mid(TwunFiscImpMultiSelect::MsgControllareDati.size());
        EXPECT_TRUE(testo.contains("Un importo di " + persona
                                   + " è troppo grande per i calcoli dell'archivio (FVARRIMPONIBILEAMM moltiplicato "
                                     "per FVARRPERCIMPAMM, nell'operazione QRY_EMENS_SOMME_INPS)"))
            << testo.toStdString();
        EXPECT_FALSE(testo.contains("assistenza")) << testo.toStdString();
    }
}

// Another workstation importing the month: the run says who holds it and
// waits, showing it, then imports once the other is done; or, given up
// while waiting, imports nothing.
TEST_F(LoopOnDemo, AMonthAnotherWorkstationImportsIsWaitedForOrGivenUp)
{
    ASSERT_TRUE(imp.Prepara());
    imp.NomeFileTabella = dir.filePath("TABELLA.cds");
    imp.periodo = true;
    imp.xqcMultiSelect.first();
    const QList<Bookmark> uno{imp.xqcMultiSelect.bookmark()};
    // A second connection on the same archive plays the other workstation.
    Database altra(db().settings());
    altra.open();
    for (const bool attende : {false, true}) {
        SCOPED_TRACE(attende);
        // The other workstation's hold on December 2024; taking it must succeed before the run
        // tries its own.
        auto altrove = std::make_unique<TTovDBCdsImportazione>(altra, "zep", 2024, 12);
        ASSERT_TRUE(altrove->Prendi());
        Notifica notifica;
        // The first run gives up at the first ask; the second releases the other hold at the ask
        // and goes on waiting, so its own hold can be taken.
        notifica.rinuncia = [&] {
            if (!attende)
                return true;
            altrove.reset(); // the other workstation is done
            return false;
        };
        imp.SetNotifica(&notifica);
        const TwunFiscImpMultiSelect::Esito esito = imp.Importa(uno);
        ASSERT_FALSE(notifica.messaggi.isEmpty());
        EXPECT_TRUE(notifica.messaggi.first().startsWith(
            "Un'altra postazione sta importando il mese 12/2024 in questo archivio: "
            + TTovDBCdsImportazione::Postazione()))
            << notifica.messaggi.first().toStdString();
        ASSERT_FALSE(notifica.avanzamenti.isEmpty());
        EXPECT_TRUE(notifica.avanzamenti.first().startsWith(
            "In attesa che l'altra postazione finisca di importare il mese 12/2024"));
        // Only the run that waited imports and writes the table file; the one given up ends with
        // the hold's not-run message.
        EXPECT_EQ(esito.importati, attende ? 1 : 0);
        EXPECT_EQ(esito.interrotto, !attende);
        EXPECT_EQ(QFileInfo::exists(imp.NomeFileTabella), attende) << "nothing written by a run given up";
        if (!attende) {
            EXPECT_EQ(notifica.messaggi.last(), altrove->MsgNonEseguita());
        }
    }
}

// ---------------------------------------------------------------- employer group

TEST_F(LoopOnDemo, TheEmployerGroupOfAnImportIsTheOnlyOneTheOneKeptOrTheUsersChoice)
{
    TUqParamManager &pm = *params.xpmUquParams;
    int chiesto = 0;
    qint64 risposta = 0;
    // Counts the times the user is asked, checks two groups are offered and answers with risposta.
    const TdmWunParams::SceltaGruppo scegli = [&](const EnumItems &gruppi, qint64) {
        ++chiesto;
        EXPECT_EQ(gruppi.size(), 2);
        return risposta;
    };
    // One group in the archive: taken without asking.
    pm.SetParams(TdmWunParams::DwgIdParam, Value());
    EXPECT_EQ(params.GruppoPerImportazione(scegli), 1);
    EXPECT_EQ(pm.GetParamsInt(TdmWunParams::DwgIdParam), 1);
    EXPECT_EQ(pm.Group(TdmWunParams::DwgIdParam), TdmWunParams::ParamsGroup);

    db().execute("INSERT INTO TDWG_DATORI (IDWGID, SDWGRAGSOC, SDWGCODFISCALE) VALUES (2, 'SECONDO', '00000000002')");
    // Several: the group kept is used; a stale one or none asks.
    EXPECT_EQ(params.GruppoPerImportazione(scegli), 1);
    EXPECT_EQ(chiesto, 0);
    pm.SetParams(TdmWunParams::DwgIdParam, 99);
    risposta = 2;
    EXPECT_EQ(params.GruppoPerImportazione(scegli), 2);
    EXPECT_EQ(pm.GetParamsInt(TdmWunParams::DwgIdParam), 2);
    pm.SetParams(TdmWunParams::DwgIdParam, Value());
    risposta = 0;
    // An answer of 0 returns 0 and removes the kept parameter.
    EXPECT_EQ(params.GruppoPerImportazione(scegli), 0);
    EXPECT_FALSE(pm.HasParam(TdmWunParams::DwgIdParam));
    EXPECT_EQ(chiesto, 2);
    // The second employer and the group parameter are put back for the tests that follow.
    db().execute("DELETE FROM TDWG_DATORI WHERE IDWGID = 2");
    pm.SetParams(TdmWunParams::DwgIdParam, 1, TdmWunParams::ParamsGroup);
}

TEST(WunEmployerGroup, AnArchiveWithoutEmployersRefusesTheImport)
{
    RecordingServicesScope services;
    // An archive built from all the scripts, without the demo data, has no employers.
    auto tdb = archivetest::archiveDatabase(payroll::ArchiveScripts::all());
    // The parameters module needs a global database and the catalogue; the global is cleared at
    // the end so no later test sees this archive.
    Database::setGlobal(&tdb->db());
    payrolltest::loadCatalogueSource();
    TdmWunParams params;
    EXPECT_THROW(params.GruppoPerImportazione([](const EnumItems &, qint64) { return qint64(1); }), EUqWarning);
    Database::setGlobal(nullptr);
}
