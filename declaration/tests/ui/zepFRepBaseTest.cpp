// The print dialogs on a real embedded archive: the choice list in the grid,
// the rows selected and the month chosen printed in the preview, every
// person when no row is selected, a table that cannot be loaded named in
// its message; the CUD summary's persons and sections.
#include "ZepDatiDenunciaSupport.h"
#include "ZepStoreSupport.h"

#include "ZepCParametri.h"
#include "ZepFRiepilogoDatiCUD.h"

#include "zepCStampa.h"
#include "zepFRepColl.h"
#include "zepFRepDip.h"
#include "zepFReport.h"
#include "zepUStampa.h"

#include "Field.h"
#include "TovUCdsUtil.h"

#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTableView>
#include <QTest>

using namespace dentest;

namespace {

// The preview replaced by a record of the prints it was given.
class AnteprimaRegistrata {
public:
    // The constructor keeps the hook that was installed in m_prima before replacing it, so the
    // destructor can put it back. The object must outlive every print it records, because the new
    // hook captures this.
    AnteprimaRegistrata() : m_prima(TfmZepReport::Anteprima)
    {
        // Each print handed to the preview is appended to stampe instead of being shown, in call
        // order. The widget argument is ignored.
        TfmZepReport::Anteprima = [this](const TZepStampa &s, QWidget *) { stampe << s; };
    }
    // Restores the saved hook when the recorder leaves scope, so later tests get the preview they
    // had before.
    ~AnteprimaRegistrata() { TfmZepReport::Anteprima = m_prima; }
    QList<TZepStampa> stampe;

private:
    std::function<void(const TZepStampa &, QWidget *)> m_prima;
};

// Builds one "title: rows" entry for each block that has at least one table, counting the rows of
// its first table only; blocks without tables give no entry. For example, a block titled "ROSSI -
// ROSSIXXX80A01H50" whose first table has one row gives "ROSSI - ROSSIXXX80A01H50: 1".
QStringList titoli(const TZepStampa &s)
{
    QStringList out;
    for (const TZepStampaBlocco &b : s.blocchi)
        if (!b.tabelle.isEmpty())
            out << b.titolo + QStringLiteral(": %1").arg(b.tabelle.at(0).righe.size());
    return out;
}

} // namespace

// No stop control in a print: nothing the user does is asked for while a
// print is made.
class ZepFinestreStampa : public DatiDenunciaTest {
protected:
    // Any request for the user's input during a test in this fixture is reported as a failure,
    // instead of waiting on a prompt.
    ZepFinestreStampa()
    {
        services->onUserInput([] { ADD_FAILURE() << "the user's input asked while a print is made"; });
    }
};

TEST_F(ZepFinestreStampa, TheChosenPersonsAndMonthArePrintedEveryPersonWithoutAChoice)
{
    // Two months with two persons each: four rows in TEMD_DIPENDENTI, each person present in both
    // months.
    for (const char *mese : {"01", "02"}) {
        Periodo(QStringLiteral("2024"), QString::fromLatin1(mese));
        // The fiscal code is the surname followed by "XXX80A01H501U", cut to 16 characters. This
        // gives "ROSSIXXX80A01H50" and "BIANCHIXXX80A01H", the truncated codes the expected titles
        // below carry.
        for (const char *cognome : {"ROSSI", "BIANCHI"})
            Aggiungi(QStringLiteral("TEMD_DIPENDENTI"),
                     {{QStringLiteral("CFLavoratore"), Value(QStringLiteral("%1XXX80A01H501U").arg(cognome).left(16))},
                      {QStringLiteral("Cognome"), Value(QString::fromLatin1(cognome))},
                      {QStringLiteral("Matricola"), Value(QStringLiteral("1234567890"))},
                      {QStringLiteral("AnnoMeseDenuncia"), Value(PeriodoDenuncia())}});
    }
    AnteprimaRegistrata anteprima;
    {
        TfmzepRepDip dialogo;
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Scelta dipendenti"));
        dialogo.show();
        // Four stored rows give two rows in the grid, one for each person.
        ASSERT_EQ(dialogo.grScelta->model()->rowCount(), 2);
        EXPECT_EQ(dialogo.grScelta->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("Codice fiscale"));
        // Thirteen entries with "Tutti" at index 0; index 2 is picked below and the print's period
        // comes out as "febbraio 2024".
        EXPECT_EQ(dialogo.cbMese->count(), 13);
        EXPECT_EQ(dialogo.cbMese->itemText(0), QStringLiteral("Tutti"));
        // Tab passes through the list choosing nobody; then the second row
        // (ROSSI, by surname) and "Febbraio".
        QTest::keyClick(dialogo.grScelta, Qt::Key_Tab);
        EXPECT_TRUE(dialogo.grScelta->selectionModel()->selectedRows().isEmpty());
        // Row 1 is ROSSI, since BIANCHI sorts first by surname.
        dialogo.grScelta->selectRow(1);
        dialogo.cbMese->setCurrentIndex(2);
        // Accepting the dialog makes the print, which the recorder catches in place of the
        // preview.
        dialogo.accept();
        EXPECT_EQ(dialogo.result(), int(mrOk));
    }
    {
        // A second dialog accepted with no row selected and the month left as the dialog opens.
        TfmzepRepDip dialogo;
        dialogo.show();
        dialogo.accept();
    }
    // One print for each accepted dialog, in order.
    ASSERT_EQ(anteprima.stampe.size(), 2);
    // The first print has only ROSSI, with one row: February's.
    EXPECT_EQ(titoli(anteprima.stampe.at(0)), QStringList({QStringLiteral("ROSSI - ROSSIXXX80A01H50: 1")}));
    EXPECT_EQ(anteprima.stampe.at(0).periodo, QStringLiteral("febbraio 2024"));
    // With nobody chosen, every person is printed. With the month left as it opens, each person's
    // table carries both months' rows, so the count is 2.
    EXPECT_EQ(titoli(anteprima.stampe.at(1)), QStringList({QStringLiteral("BIANCHI - BIANCHIXXX80A01H: 2"),
                                                           QStringLiteral("ROSSI - ROSSIXXX80A01H50: 2")}));

    // A table that cannot be loaded: its message, an empty list.
    TfmzepRepColl collaboratori;
    // The program is changed after the window is built but before show(), where loading
    // TEMC_COLLABORATORI is expected to fail.
    store.SetProgram(QStringLiteral("nessuno"));
    collaboratori.show();
    ASSERT_FALSE(services->messages().isEmpty());
    // The failure's message names the table that could not be loaded, and the list stays empty.
    EXPECT_TRUE(services->messages().last().text.contains(QStringLiteral("TEMC_COLLABORATORI")));
    EXPECT_EQ(collaboratori.grScelta->model()->rowCount(), 0);
}

// The earlier program's windows print its reduced forms: the E-Mens
// declaration from the command "Denuncia", the E-Mens rows in the list.
TEST_F(ZepFinestreStampa, TheEarlierProgramsWindowsPrintTheirReducedForms)
{
    // Switches to the E-Mens program for period 2008-05. The employee row carries
    // AumentoImponibile 300, whose total is checked at the end.
    main.SetProgramma(TZepParametri::ProgrammaEMens());
    Periodo(QStringLiteral("2008"), QStringLiteral("05"));
    Aggiungi(QStringLiteral("TEMD_DIPENDENTI"),
             {{QStringLiteral("CFLavoratore"), Value(QStringLiteral("RSSMRA80A01H501U"))},
              {QStringLiteral("Cognome"), Value(QStringLiteral("ROSSI"))},
              {QStringLiteral("Matricola"), Value(QStringLiteral("1234567890"))},
              {QStringLiteral("AumentoImponibile"), Value(platform::Currency::fromInt(300))},
              {QStringLiteral("GIORNI"), Value(QStringLiteral("SSSSS"))},
              {QStringLiteral("AnnoMeseDenuncia"), Value(PeriodoDenuncia())}});
    {
        // Writes a two-field period file, year "2008" and month "05", into USR/ZEP/Res. The folder
        // is created first so the save has a place to go.
        platform::DataSet periodo;
        periodo.setFieldDefs({{QStringLiteral("SEAMANNOFIN"), platform::FieldType::String, 4},
                              {QStringLiteral("SEAMMESE"), platform::FieldType::String, 2}});
        periodo.createDataSet();
        periodo.appendRecord({QStringLiteral("2008"), QStringLiteral("05")});
        QDir().mkpath(main.path(QStringLiteral("USR/ZEP/Res")));
        TTovCds::SaveToFile(periodo, main.path(QStringLiteral("USR/ZEP/Res/TEAM_ANNOMESE.cds")));
    }
    AnteprimaRegistrata anteprima;
    TfmZepReport report;
    // Stampa on the report window produces the first recorded print, the declaration. The list
    // dialog below produces the second.
    report.Stampa();
    {
        TfmzepRepDip dialogo;
        dialogo.show();
        dialogo.accept();
    }
    ASSERT_EQ(anteprima.stampe.size(), 2);
    const TZepStampa &denuncia = anteprima.stampe.at(0);
    EXPECT_EQ(denuncia.titolo, QStringLiteral("Denuncia E-Mens"));
    EXPECT_EQ(denuncia.periodo, QStringLiteral("maggio 2008"));
    QStringList blocchi;
    for (const TZepStampaBlocco &b : denuncia.blocchi) {
        blocchi << b.titolo;
        // No block of the reduced declaration has fixed rows; the failure message names the block.
        EXPECT_TRUE(b.righeFisse.isEmpty()) << b.titolo.toStdString();
    }
    EXPECT_TRUE(blocchi.contains(QStringLiteral("ROSSI - RSSMRA80A01H501U")));
    // The company-level block is absent from this form, while the person's block is present.
    EXPECT_FALSE(blocchi.contains(QStringLiteral("Denuncia aziendale")));
    // The rows table is the first table of the second print's last block. Its totals are matched
    // to columns by position, so the "Aumento imp." total is read at that column's index: 300
    // prints as "300,00".
    const TZepStampaTabella &righe = anteprima.stampe.at(1).blocchi.last().tabelle.at(0);
    EXPECT_TRUE(righe.colonne.contains(QStringLiteral("Aumento imp.")));
    EXPECT_EQ(righe.totali.at(righe.colonne.indexOf(QStringLiteral("Aumento imp."))), QStringLiteral("300,00"));
}

TEST_F(ZepFinestreStampa, TheCudSummaryListsThePublicSectorPersonsOnceAndPrintsTheirSections)
{
    using platform::FieldType;
    // Installs layouts for three tables in the test database before rows are added to them.
    // TV1_RETR gets its layout but no rows.
    TTovDBCdsLayouts::Install(
        tdb.db(),
        {layoutDiProva(QStringLiteral("TD0_ANAG"), {{QStringLiteral("iFisRigo"), FieldType::Integer},
                                                    {QStringLiteral("CF_D0001001_CODFIS"), FieldType::String, 16},
                                                    {QStringLiteral("AN_D0001002_COGNOME"), FieldType::String, 30},
                                                    {QStringLiteral("AN_D0001003_NOME"), FieldType::String, 30},
                                                    {QStringLiteral("SD0AMESE"), FieldType::String, 2},
                                                    {QStringLiteral("ISTATO"), FieldType::Integer}}),
         layoutDiProva(QStringLiteral("TE0_RETR"), {{QStringLiteral("iFisRigo"), FieldType::Integer},
                                                    {QStringLiteral("SE0CODFIS"), FieldType::String, 16},
                                                    {QStringLiteral("DT_E0XXX001_DINIZIO"), FieldType::Date},
                                                    {QStringLiteral("DT_E0XXX002_DFINE"), FieldType::Date},
                                                    {QStringLiteral("VP_E0XXX032_IMPPENS"), FieldType::Currency}}),
         layoutDiProva(QStringLiteral("TV1_RETR"), {{QStringLiteral("iFisRigo"), FieldType::Integer},
                                                    {QStringLiteral("SV1CODFIS"), FieldType::String, 16},
                                                    {QStringLiteral("DT_V1XXX001_DINIZIO"), FieldType::Date},
                                                    {QStringLiteral("DT_V1XXX002_DFINE"), FieldType::Date}})});
    // VERDI as the public-sector import writes her (no ISTATO: open),
    // BIANCHI printed or sent (ISTATO 1).
    for (const char *mese : {"01", "02"}) {
        Periodo(QStringLiteral("2024"), QString::fromLatin1(mese));
        // Each month adds VERDI with no ISTATO and BIANCHI with ISTATO 1, both keyed by SD0AMESE.
        Aggiungi(QStringLiteral("TD0_ANAG"),
                 {{QStringLiteral("CF_D0001001_CODFIS"), Value(QStringLiteral("VRDNNA80A41H501X"))},
                  {QStringLiteral("AN_D0001002_COGNOME"), Value(QStringLiteral("VERDI"))},
                  {QStringLiteral("SD0AMESE"), Value(QString::fromLatin1(mese))}});
        Aggiungi(QStringLiteral("TD0_ANAG"),
                 {{QStringLiteral("CF_D0001001_CODFIS"), Value(QStringLiteral("BNCBRN70A01H501Y"))},
                  {QStringLiteral("AN_D0001002_COGNOME"), Value(QStringLiteral("BIANCHI"))},
                  {QStringLiteral("SD0AMESE"), Value(QString::fromLatin1(mese))},
                  {QStringLiteral("ISTATO"), Value(1)}});
        // Adds a TE0_RETR row for VERDI only. mese[1] - '0' turns "01" into 1 and "02" into 2,
        // giving periods from the 1st to the 28th of that month, each with 1000 of IMPPENS.
        Aggiungi(QStringLiteral("TE0_RETR"),
                 {{QStringLiteral("SE0CODFIS"), Value(QStringLiteral("VRDNNA80A41H501X"))},
                  {QStringLiteral("DT_E0XXX001_DINIZIO"), Value(QDate(2024, mese[1] - '0', 1))},
                  {QStringLiteral("DT_E0XXX002_DFINE"), Value(QDate(2024, mese[1] - '0', 28))},
                  {QStringLiteral("VP_E0XXX032_IMPPENS"), Value(platform::Currency::fromInt(1000))}});
    }
    AnteprimaRegistrata anteprima;
    TfmZepRiepilogoDatiCUD dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Stampa riepilogativa dati del CUD"));
    dialogo.show();
    QAbstractItemModel *elenco = dialogo.grPersone->model();
    // Two rows for four TD0_ANAG rows: each person is listed once.
    ASSERT_EQ(elenco->rowCount(), 2);
    // The grid painted: the locked person's row in red, the open one's not.
    const QImage griglia = dialogo.grPersone->viewport()->grab().toImage();
    // Grabs the painted viewport and scans every pixel of the row's cells for a strongly red one
    // (red above 180, green and blue below 90). Each cell rectangle is clipped to the image so
    // cells outside the viewport are not read.
    const auto rossa = [&](int riga) {
        for (int c = 0; c < elenco->columnCount(); ++c) {
            const QRect r = dialogo.grPersone->visualRect(elenco->index(riga, c)) & griglia.rect();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (const QColor p = griglia.pixelColor(x, y); p.red() > 180 && p.green() < 90 && p.blue() < 90)
                        return true;
        }
        return false;
    };
    // Finds the "Cognome" column by its header text. If no header matches, the index ends at
    // columnCount.
    int cognome = 0;
    while (cognome < elenco->columnCount()
           && elenco->headerData(cognome, Qt::Horizontal).toString() != QLatin1String("Cognome"))
        ++cognome;
    EXPECT_EQ(elenco->index(0, cognome).data().toString() + QLatin1Char(' ')
                  + elenco->index(1, cognome).data().toString(),
              QStringLiteral("BIANCHI VERDI"));
    // Row 0 is BIANCHI, the row with ISTATO 1, painted red; VERDI's row is not.
    EXPECT_TRUE(rossa(0));
    EXPECT_FALSE(rossa(1));
    // Only VERDI is printed, with her two monthly rows. The last total is 2 × 1000, formatted as
    // "2.000,00".
    dialogo.buStampa->click();
    ASSERT_EQ(anteprima.stampe.size(), 1);
    const TZepStampa &s = anteprima.stampe.first();
    ASSERT_EQ(titoli(s), QStringList({QStringLiteral("VERDI - VRDNNA80A41H501X - Anno di riferimento 2024: 2")}));
    EXPECT_EQ(s.blocchi.last().tabelle.at(0).totali.last(), QStringLiteral("2.000,00"));
}

// Uses the real Qt print preview rather than the recorder.
TEST(ZepAnteprima, QtsPrintPreviewShowsThePagesOfAPrint)
{
    TZepStampa stampa;
    stampa.titolo = QStringLiteral("Prova");
    // Forty blocks, each with a title and one field, so the print runs to more than one page.
    for (int i = 0; i < 40; ++i) {
        TZepStampaBlocco b;
        b.titolo = QStringLiteral("Blocco %1").arg(i);
        b.campi << qMakePair(QStringLiteral("Campo:"), QStringLiteral("valore"));
        stampa.blocchi << b;
    }
    // Stays -1 if no preview widget is found, and then the final equality fails.
    int pagine = -1;
    // AnteprimaQt blocks in the modal dialog. A zero-delay timer runs once that dialog's event
    // loop is running, reads the page count and rejects the dialog so the call returns. An ASSERT
    // inside the lambda leaves only the lambda.
    QTimer::singleShot(0, [&] {
        auto *anteprima = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(anteprima);
        if (auto *vista = anteprima->findChild<QPrintPreviewWidget *>())
            pagine = vista->pageCount();
        anteprima->reject();
    });
    TfmZepReport::AnteprimaQt(stampa, nullptr);
    // The preview's pages are the PDF's.
    QTemporaryDir cartella;
    // Pdf returns the number of pages it wrote. The preview must show the same count, and there
    // must be more than one page.
    const int pdf = TZepStampaRender::Pdf(stampa, cartella.filePath(QStringLiteral("prova.pdf")));
    EXPECT_GT(pdf, 1);
    EXPECT_EQ(pagine, pdf);
}
