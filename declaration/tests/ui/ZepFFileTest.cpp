// The file window "Generazione file telematico" and the window "Denuncia
// Aziendale" on a real embedded archive: the three pages and their reloads,
// the company page recomputed and skipped when empty, the recovery amount
// kept, "su Prenotazione", the save dialog, the buttons after a creation,
// the cancellation, the amount boxes' keys, and the read-only window.
#include "ZepFileSupport.h"

#include "ZepULayoutNomi.h"
#include "ZepFDenunciaAziendale.h"
#include "ZepFFile.h"
#include "ZepMAttivazioni.h"
#include "ZepRDenunciaAzieldale.h"
#include "ZepUniAvvio.h"

#include "DBControls.h"
#include "DataSetModel.h"
#include "Field.h"
#include "UqMDIMain.h"

#include <QApplication>
#include <QDomDocument>
#include <QFileDialog>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <utility>

using namespace filetest;

namespace {

class FinestraFileTest : public FileTest {
public:
    // The old value is kept before ProgramFiles is pointed at the test folder. qgetenv gives a
    // null array when the variable is unset, and the destructor relies on that.
    FinestraFileTest() : m_programmi(qgetenv("ProgramFiles"))
    {
        qputenv("ProgramFiles", cartella.filePath(QStringLiteral("Programmi")).toUtf8());
    }
    ~FinestraFileTest() override
    {
        // A null array means the variable did not exist before the fixture, so it is removed
        // rather than set to an empty string.
        if (m_programmi.isNull())
            qunsetenv("ProgramFiles");
        else
            qputenv("ProgramFiles", m_programmi);
    }

    // The folder the save dialog opens in.
    QString Denunce() const
    {
        // This follows from the ProgramFiles redirect in the constructor, so the folder lies
        // inside the test's own `cartella` and never on the real machine.
        return cartella.filePath(QStringLiteral("Programmi/INPS/INPS uniEMens individuale/Denunce"));
    }
    // The save dialog answered with the file `nome` of that folder.
    void Salva(const QString &nome)
    {
        // The handler answers only the next modal dialog, so it must be registered before the
        // click that opens it. It checks that the dialog starts in Denunce() with
        // uniEMens2024-03.Xml already proposed, then chooses `nome` and accepts.
        services->onNextDialog([this, nome](QDialog &d) {
            auto &dialogo = dynamic_cast<QFileDialog &>(d);
            EXPECT_EQ(dialogo.directory().absolutePath(), Denunce());
            EXPECT_EQ(dialogo.selectedFiles().value(0), Denunce() + QStringLiteral("/uniEMens2024-03.Xml"));
            // Selecting a full path replaces the proposed name. Returning Accepted lets the window
            // write to that path.
            dialogo.selectFile(Denunce() + QLatin1Char('/') + nome);
            return int(QDialog::Accepted);
        });
    }
    static QString Pagina(const TfmZepFile &w) { return w.ActivePageName(); }
    // The stored company declaration: "Matricola SommaACredito".
    QStringList Aziendale()
    {
        // Reads back what the window saved to the store, not what it shows.
        DataSet ds;
        store.Load(ds, layouts::TEMA_DENAZIENDALE::Tabella);
        // Sorting by Matricola keeps the list order fixed whatever the store's order. An empty
        // amount leaves a trailing space, as in "7654321098 ".
        ds.setIndexFieldNames(QStringLiteral("Matricola"));
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QStringLiteral("Matricola")).asString() + QLatin1Char(' ')
                       + ds.fieldByName(QStringLiteral("SommaACredito")).asString();
        return out;
    }

private:
    QByteArray m_programmi;
};

} // namespace

TEST_F(FinestraFileTest, ThePagesInTurnAndTheFileCreatedOnce)
{
    Dipendente(dipendente("BNCMRA85M41F205D", "BIANCHI", "MARIA"));
    // The second employee brings a company number of its own and a contribution, so the company
    // page later has two rows, one of them with a 31512 total.
    Dipendente(con(dipendente("SPSLCU90A01F839P", "ESPOSITO", "LUCA", "7654321098"), {{"Contributo", euro("31512")}}));
    Collaboratore(collaboratore("BRNLGU70A01H501R", "BRUNO", "LUIGI"));
    TfmZepFile w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Generazione file telematico"));
    EXPECT_EQ(Pagina(w), QStringLiteral("tsDipColl"));
    // Two legends on the first page, set apart: the page's own above its
    // list in plain text, the window's in bold below, on every page.
    const auto legende = [&] {
        QStringList out;
        for (const QLabel *l : w.findChildren<QLabel *>())
            if (l->isVisible() && l->text().startsWith(QStringLiteral("D: Dipendenti")))
                out << (l->font().bold() ? QStringLiteral("bold: ") : QString()) + l->text();
        out.sort();
        return out;
    };
    const QString finestra = QStringLiteral(
        "bold: D: Dipendenti (INPS) - C:  Collaboratori (INPS) - E: Ex DMA (INPDAP) - F: Fpls (ex ENPALS)");
    EXPECT_EQ(legende(),
              QStringList(
                  {QStringLiteral("D: Dipendenti (INPS) - C:  Collaboratori (INPS) - E: Ex DMA (INPDAP)"), finestra}));
    // Compares positions in window coordinates: the page's legend sits above the list and the
    // window's legend sits below it.
    EXPECT_LT(w.laLegendaPrenota->mapTo(&w, QPoint()).y(), w.grPrenota->mapTo(&w, QPoint()).y());
    EXPECT_GT(w.laLegenda->mapTo(&w, QPoint()).y(), w.grPrenota->mapTo(&w, QPoint()).y());
    EXPECT_TRUE(w.rbTutti->isChecked());
    EXPECT_FALSE(w.grPrenota->isEnabled());
    // Three rows: the two employees and the collaborator.
    EXPECT_EQ(w.grPrenotaModel->rowCount(), 3);
    EXPECT_EQ(w.grPrenotaModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Codice fiscale"));
    // OK stays disabled until a file has been created.
    EXPECT_FALSE(w.buOk->isEnabled());

    // The company page: recomputed and saved, the INPS recovery box, no
    // INPDAP box.
    w.buNext->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsDenAz"));
    EXPECT_EQ(legende(), QStringList{finestra});
    TfrZepDenunciaAziendale *fr = w.frZepDenunciaAziendale1;
    EXPECT_EQ(fr->grModel->rowCount(), 2);
    EXPECT_EQ(
        fr->grModel->headerData(fr->grModel->columnOf(QStringLiteral("TotaleADebito")), Qt::Horizontal).toString(),
        QStringLiteral("Totale contribuzioni"));
    // The totals in whole euros read as every other amount.
    EXPECT_EQ(fr->grModel->index(1, fr->grModel->columnOf(QStringLiteral("TotaleADebito"))).data().toString(),
              QStringLiteral("31.512"));
    EXPECT_EQ(fr->gbRecupero->title(),
              QStringLiteral(" Recupero bonus di cui all’articolo 13 (DL n. 66/2014) : su INPS"));
    EXPECT_FALSE(w.gbInpdap->isVisibleTo(&w));
    // Both company rows are stored with no recovery before anything is typed.
    EXPECT_EQ(Aziendale(), (QStringList{"1234567890 ", "7654321098 "}));
    EXPECT_FALSE(w.buOk->isEnabled());

    // A recovery typed on the detail page (letters refused) is kept when
    // the page is left.
    fr->cdsMain.first();
    fr->pcMain->setCurrentWidget(fr->tsDetail);
    fr->edSommaACredito->setFocus();
    // The letter 'a' is dropped and the comma is the decimal separator, so the value becomes 80.5.
    QTest::keyClicks(fr->edSommaACredito, QStringLiteral("8a0,5"));
    EXPECT_EQ(fr->edSommaACredito->text(), QStringLiteral("80,5"));
    w.buNext->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsCrea"));
    EXPECT_EQ(legende(), QStringList{finestra});
    // Moving to the next page posted the pending edit to the store.
    EXPECT_EQ(Aziendale(), (QStringList{"1234567890 80.5", "7654321098 "}));

    Salva(QStringLiteral("uniEMens2024-03.Xml"));
    w.buCrea->click();
    EXPECT_EQ(services->messageTexts(), QStringList{"Operazione terminata con successo."});
    EXPECT_TRUE(
        w.meCrea->toPlainText().startsWith(QStringLiteral("Creazione file in corso ...\nImposta dati mittente")));
    EXPECT_TRUE(w.meCrea->toPlainText().endsWith(QStringLiteral("\n\nOperazione terminata con successo.")));
    // After a successful creation only OK and closing remain. Crea and Prior are disabled, so the
    // file cannot be created twice or the pages changed.
    EXPECT_TRUE(w.buOk->isEnabled());
    EXPECT_FALSE(w.buCrea->isEnabled());
    EXPECT_FALSE(w.buPrior->isEnabled());
    QFile scritto(Denunce() + QStringLiteral("/uniEMens2024-03.Xml"));
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    const QByteArray xml = scritto.readAll();
    // The typed 80,5 is written with two decimals. The whole-euro total rounds 80.50 up to 81.
    EXPECT_TRUE(xml.contains("<AltrePartiteACredito><CausaleACredito>L650</CausaleACredito>"
                             "<SommaACredito>80.50</SommaACredito></AltrePartiteACredito>"));
    EXPECT_TRUE(xml.contains("<TotaleACredito>81</TotaleACredito>"));
    EXPECT_TRUE(xml.contains("<PosContributiva Composizione=\"CP\">"));
}

TEST_F(FinestraFileTest, OnlyThePersonsChosenAndGoingBackBringsEverybodyBack)
{
    Dipendente(dipendente("BNCMRA85M41F205D", "BIANCHI", "MARIA"));
    Dipendente(dipendente("SPSLCU90A01F839P", "ESPOSITO", "LUCA"));
    Collaboratore(collaboratore("BRNLGU70A01H501R", "BRUNO", "LUIGI"));
    TfmZepFile w;
    w.show();
    // "su Prenotazione" enables the list so that rows can be chosen.
    w.rbPrenota->click();
    EXPECT_TRUE(w.grPrenota->isEnabled());
    // Rows in "Tipo;Cognome;Nome" order: BRUNO (C), BIANCHI, ESPOSITO (D).
    QItemSelectionModel *selezione = w.grPrenota->selectionModel();
    // Tab passes through the list choosing nobody.
    QTest::keyClick(w.grPrenota, Qt::Key_Tab);
    // Tab moves focus out of the list and selects nothing.
    EXPECT_TRUE(selezione->selectedRows().isEmpty());
    // Row 2 is ESPOSITO in the Tipo;Cognome;Nome order.
    selezione->select(w.grPrenotaModel->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Two clicks pass through the company page to the creation page.
    w.buNext->click();
    w.buNext->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsCrea"));
    // Only the chosen employee is kept, and the unchosen collaborator is dropped.
    EXPECT_EQ(w.File().cdsDip.recordCount(), 1);
    EXPECT_EQ(w.File().cdsDip.fieldByName(QStringLiteral("Cognome")).asString(), QStringLiteral("ESPOSITO"));
    EXPECT_EQ(w.File().cdsColl.recordCount(), 0);
    EXPECT_TRUE(w.File().Prenotazione);

    // Going back reloads every person, so the filter applies only while the creation page is
    // reached.
    w.buPrior->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsDenAz"));
    EXPECT_EQ(w.File().cdsDip.recordCount(), 2);
    EXPECT_EQ(w.File().cdsColl.recordCount(), 1);

    // "Tutti" clears the choice.
    w.buPrior->click();
    // Returning to "Tutti" clears the selection and disables the list again.
    w.rbTutti->click();
    EXPECT_TRUE(selezione->selectedRows().isEmpty());
    EXPECT_FALSE(w.grPrenota->isEnabled());
}

TEST_F(FinestraFileTest, WithoutACompanyDeclarationThePageIsPassedOverBothWays)
{
    // A collaborator alone produces no company row, so the company page has nothing to show.
    Collaboratore(collaboratore("BRNLGU70A01H501R", "BRUNO", "LUIGI"));
    TfmZepFile w;
    w.show();
    w.buNext->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsCrea"));
    // Next is disabled on the last page and Prior on the first, even with the middle page skipped.
    EXPECT_FALSE(w.buNext->isEnabled());
    w.buPrior->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsDipColl"));
    EXPECT_FALSE(w.buPrior->isEnabled());
}

// Public-sector persons without employees: no company declaration, yet the
// page stays for their INPDAP box whenever they take part, and its amount
// reaches the file.
TEST_F(FinestraFileTest, TheInpdapBoxShowsWhenPublicSectorPersonsTakePart)
{
    // The CodiceINPDAP on the declarant and the TD0_ANAG row below make FERRI a public-sector
    // person (type E), listed after the collaborator.
    Dichiarante(con(dichiarante(), {{"CodiceINPDAP", "123"}, {"FormaGiuridica", "2.43"}, {"CodiceComune", "H501"}}));
    Collaboratore(collaboratore("BRNLGU70A01H501R", "BRUNO", "LUIGI"));
    Aggiungi(QStringLiteral("TD0_ANAG"), {{"CF_D0001001_CODFIS", "FRRGNN60A01H501J"},
                                          {"AN_D0001002_COGNOME", "FERRI"},
                                          {"AN_D0001003_NOME", "GIANNI"}});
    TfmZepFile w;
    w.show();
    w.buNext->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsDenAz"));
    EXPECT_TRUE(w.gbInpdap->isVisibleTo(&w));

    // The collaborator alone (rows by Tipo: C, then E): passed over again.
    w.buPrior->click();
    w.rbPrenota->click();
    QItemSelectionModel *selezione = w.grPrenota->selectionModel();
    // Only the collaborator is chosen, so no public-sector person takes part and the page is
    // skipped.
    selezione->select(w.grPrenotaModel->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.buNext->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsCrea"));
    w.buPrior->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsDipColl"));

    // ClearAndSelect replaces the collaborator with FERRI rather than adding him.
    selezione->select(w.grPrenotaModel->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w.buNext->click();
    EXPECT_EQ(Pagina(w), QStringLiteral("tsDenAz"));
    ASSERT_TRUE(w.gbInpdap->isVisibleTo(&w));
    // The amount typed as 12,5 reaches the file as 12.50 with conguaglio type 001.
    QTest::keyClicks(w.edINpdap, QStringLiteral("12,5"));
    w.buNext->click();
    Salva(QStringLiteral("uniEMens2024-03.Xml"));
    w.buCrea->click();
    EXPECT_EQ(services->messageTexts(), QStringList{"Operazione terminata con successo."});
    QFile scritto(Denunce() + QStringLiteral("/uniEMens2024-03.Xml"));
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    const QByteArray xml = scritto.readAll();
    EXPECT_TRUE(xml.contains("<TipologiaConguaglio>001</TipologiaConguaglio>"
                             "<ImportoConguagliato>12.50</ImportoConguagliato>"));
    EXPECT_TRUE(xml.contains("<CFLavoratore>FRRGNN60A01H501J</CFLavoratore>"));
    // The collaborator was not chosen, so the file has no collaborators list.
    EXPECT_FALSE(xml.contains("ListaCollaboratori"));
}

TEST_F(FinestraFileTest, ACancelledSaveDialogIsAnErrorAndTheButtonStays)
{
    Dipendente(dipendente("BNCMRA85M41F205D", "BIANCHI", "MARIA"));
    TfmZepFile w;
    w.show();
    w.buNext->click();
    w.buNext->click();
    // Cancelling the save dialog makes the creation fail with the user-cancel reason.
    services->onNextDialog([](QDialog &) { return int(QDialog::Rejected); });
    w.buCrea->click();
    ASSERT_EQ(services->messages().size(), 1);
    EXPECT_EQ(services->messages().at(0).type, platform::MessageType::Error);
    EXPECT_EQ(services->messages().at(0).text,
              QStringLiteral("Errore nella generazione del file, operazione non conclusasi con successo\n\n\n"
                             "***  Operazione annullata dall'utente."));
    // The log holds only the cancellation line, with no progress text before it.
    EXPECT_EQ(w.meCrea->toPlainText(), QStringLiteral("***  Operazione annullata dall'utente."));
    // Crea stays enabled so the user can try again, and OK stays off because no file exists.
    EXPECT_TRUE(w.buCrea->isEnabled());
    EXPECT_FALSE(w.buOk->isEnabled());
    EXPECT_EQ(services->dialogs().at(0).className, QStringLiteral("QFileDialog"));
}

// No stop control while the file is written: as each line of the log is
// written no other window shows and no button is "Interrompi", nothing the
// user does is asked for, and every person goes into the file.
TEST_F(FinestraFileTest, TheFileIsWrittenWholeWithNoStopControl)
{
    Dipendente(dipendente("BNCMRA85M41F205D", "BIANCHI", "MARIA"));
    Dipendente(dipendente("SPSLCU90A01F839P", "ESPOSITO", "LUCA", "7654321098"));
    Collaboratore(collaboratore("BRNLGU70A01H501R", "BRUNO", "LUIGI"));
    TfmZepFile w;
    w.show();
    w.buNext->click();
    w.buNext->click();
    Salva(QStringLiteral("uniEMens2024-03.Xml"));
    int righe = 0;
    // Every change of the log counts as a written line and runs the checks at that moment, while
    // creation is still in progress.
    QObject::connect(w.meCrea, &QPlainTextEdit::textChanged, &w, [&] {
        ++righe;
        for (const QWidget *t : QApplication::topLevelWidgets())
            EXPECT_FALSE(t != &w && t->isVisible()) << t->metaObject()->className();
        for (const QPushButton *b : w.findChildren<QPushButton *>())
            EXPECT_NE(b->text(), QStringLiteral("Interrompi"));
    });
    // Fails the test if the creation asks for any user input. The handler is cleared right after
    // so it does not reach later code.
    services->onUserInput([] { ADD_FAILURE() << "the user's input asked while the file is written"; });
    w.buCrea->click();
    services->onUserInput(nullptr);
    // More than three log updates shows the checks ran during the writing itself.
    EXPECT_GT(righe, 3);
    EXPECT_EQ(services->messageTexts(), QStringList{"Operazione terminata con successo."});
    QFile scritto(Denunce() + QStringLiteral("/uniEMens2024-03.Xml"));
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    const QByteArray xml = scritto.readAll();
    // All three persons, the collaborator included, are in the written file.
    for (const char *cf : {"BNCMRA85M41F205D", "SPSLCU90A01F839P", "BRNLGU70A01H501R"})
        EXPECT_TRUE(xml.contains(cf)) << cf;
}

TEST_F(FinestraFileTest, AmountBoxesTakeDigitsSeparatorsAndEditingKeys)
{
    TfmZepFile w;
    w.edINpdap->setFocus();
    // Letters, the minus sign, the space and '#' are refused, while both ',' and '.' are kept,
    // which gives "123,45.".
    QTest::keyClicks(w.edINpdap, QStringLiteral("1x2-3,4 5.#"));
    EXPECT_EQ(w.edINpdap->text(), QStringLiteral("123,45."));
    // Backspace removes the '.', giving "123,45". Left and Delete then remove the '5', giving
    // "123,4", and Home with Delete removes the '1', giving "23,4".
    QTest::keyClick(w.edINpdap, Qt::Key_Backspace);
    QTest::keyClick(w.edINpdap, Qt::Key_Left);
    QTest::keyClick(w.edINpdap, Qt::Key_Delete);
    QTest::keyClick(w.edINpdap, Qt::Key_Home);
    QTest::keyClick(w.edINpdap, Qt::Key_Delete);
    EXPECT_EQ(w.edINpdap->text(), QStringLiteral("23,4"));
}

// The command opens the wizard modally; the window "Denuncia Aziendale"
// shows the stored rows and cannot change them.
TEST_F(FinestraFileTest, TheCommandsOpenTheWizardAndTheReadOnlyWindow)
{
    // The guard's destructor undoes the registrations even when an ASSERT leaves the test early.
    TZepUniAvvio::Registra();
    struct Registrazioni {
        ~Registrazioni() { TZepUniAvvio::AnnullaRegistrazioni(); }
    } registrazioni;
    TfmUqMDIMain finestra;
    TdmZepAttivazioni registry;
    // The commands work on the test's store.
    registry.SetStore(&store);
    finestra.show();
    // The wizard must open as a TfmZepFile dialog, and it is rejected at once.
    services->onNextDialog([](QDialog &d) {
        EXPECT_NE(qobject_cast<TfmZepFile *>(&d), nullptr);
        return int(QDialog::Rejected);
    });
    registry.xafFile->Execute();
    ASSERT_EQ(services->dialogs().size(), 1);
    EXPECT_EQ(services->dialogs().at(0).title, QStringLiteral("Generazione file telematico"));

    // Rows are added only after the wizard has been closed, directly into the company table the
    // read-only window shows.
    Aggiungi(layouts::TEMA_DENAZIENDALE::Tabella, {{"Matricola", "1234567890"}, {"NumLavoratori", 3}});
    Aggiungi(layouts::TEMA_DENAZIENDALE::Tabella, {{"Matricola", "0123456789"}, {"NumLavoratori", 1}});
    registry.xafDenunciaAziendale->Execute();
    auto *w = qobject_cast<TfmzepDenunciaAziendale *>(registry.xafDenunciaAziendale->Instance());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Denuncia Aziendale"));
    DataSet &ds = w->frZepDenunciaAziendale1->cdsMain;
    EXPECT_EQ(ds.recordCount(), 2);
    // The first record is 0123456789 even though it was added second, so the window lists the rows
    // by Matricola.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Matricola")).asString(), QStringLiteral("0123456789"));
    EXPECT_TRUE(ds.isReadOnly());
    // Editing a record raises a dataset error, and saving from the window aborts.
    EXPECT_THROW(ds.edit(), platform::EDataSetError);
    EXPECT_THROW(w->PostData(), platform::EAbort);
    // The child windows are closed while the registry and main window are still alive.
    finestra.CloseAllChildren();
}
