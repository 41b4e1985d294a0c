// The windows of the declaration tables on a real embedded archive: each
// opened once by its command, its table loaded for the working period,
// posts and deletes written back and found again after reopening, the
// checks and questions, the lookups, the rows marked for deletion, the
// 2022 bonus group, the declarant's groups and insert policy, the
// performing-arts day grid, and the earlier programs' own employee and
// declarant windows with what they give the E-Mens file.
#include "ZepFinestreDenunciaSupport.h"

#include "ZepULayoutNomi.h"
#include "Emens/ZepCFile.h"
#include "ZepCParametri.h"
#include "ZepFDatiDenuncia.h"
#include "ZepFFplsExEnpals.h"
#include "ZepFMittente.h"
#include "ZepRCollaboratore.h"
#include "zepFCollaboratore.h"
#include "zepFDipendente.h"
#include "zepRDipendente.h"
#include "zepRFplsExEnpals.h"
#include "zepRMeseFplsExEnpals.h"
#include "zepRMese.h"
#include "zepRMittente.h"

#include "DBControls.h"
#include "DataSetModel.h"
#include "Field.h"
#include "SearchDialog.h"
#include "TovFCdsSearch.h"

#include <QAction>
#include <QDomDocument>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace dentest;

// Test fixture over FinestreDenunciaTest with helpers shared by the tests below. They open a
// command's window, type into or leave a data-aware box found by the object name "ed" plus the
// field name, set up an earlier-program working period with its declarant row, write the E-Mens
// file into a folder of its own and parse it back, and close a window as its close button does.
class ZepFinestreDenuncia : public FinestreDenunciaTest {
protected:
    // The document window of the command, after running it.
    template <class T>
    T *Apri(TUqAttForm *comando)
    {
        // Execute runs before Instance() is read, so a command run a second time hands back the
        // window it already opened; the first test relies on that.
        comando->Execute();
        auto *w = qobject_cast<T *>(comando->Instance());
        // EXPECT_NE is used rather than ASSERT_NE because gtest's fatal assertions cannot sit in a
        // function that returns a value. A wrong window type therefore still returns null, and the
        // callers ASSERT on the result.
        EXPECT_NE(w, nullptr) << comando->Caption.toStdString();
        return w;
    }
    // Types `testo` key by key, as a user would. Selecting all and pressing Delete first empties
    // the box, so an empty `testo` leaves it blank, which the tests use to clear the fiscal code.
    static void Scrivi(TfrTovBase *frame, const QString &campo, const QString &testo)
    {
        auto *edit = frame->findChild<platform::DBEdit *>(QStringLiteral("ed") + campo);
        // A fatal failure here returns from this helper only; the calling test goes on, and its
        // later expectations report what followed.
        ASSERT_NE(edit, nullptr) << campo.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, testo);
    }
    // Leaves the box with `testo` typed, as the user does.
    static void Lascia(TfrTovBase *frame, const QString &campo, const QString &testo)
    {
        // Unlike Scrivi, the whole text is set in one go and both signals are raised by hand.
        // Whatever the box does on being left then runs without the box ever having focus, and
        // without key handling filtering the characters.
        auto *edit = frame->findChild<platform::DBEdit *>(QStringLiteral("ed") + campo);
        ASSERT_NE(edit, nullptr) << campo.toStdString();
        edit->setText(testo);
        emit edit->textEdited(testo);
        emit edit->editingFinished();
    }
    // The working period December 2008 of zepdb, with its declarant.
    void EMens(const QString &cap = {}, const QString &istat = {})
    {
        // The earlier program is chosen before the period is set, and the declarant row is written
        // straight to the store under 2008 with the same 0 that the other declarant loads use.
        // Passing `cap` or `istat` fills those fields; the defaults leave them blank.
        main.SetProgramma(TZepParametri::ProgrammaEMens());
        Periodo(QStringLiteral("2008"), QStringLiteral("12"));
        DataSet amm;
        store.LoadPeriod(amm, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2008, 0);
        // The row is appended to whatever the load returned, then posted and saved back, so a
        // second call would add a second declarant row.
        amm.append();
        for (const auto &[campo, valore] : QList<QPair<QString, QString>>{{"CFPersonaMittente", Rossi},
                                                                          {"RagSocMittente", "STUDIO ROSSI"},
                                                                          {"CFMittente", "01234567890"},
                                                                          {"SedeINPS", "1300"},
                                                                          {"CFAzienda", "09876543210"},
                                                                          {"RagSocAzienda", "DEMO SPA"},
                                                                          {"CAP", cap},
                                                                          {"ISTAT", istat}})
            amm.setFieldValue(campo, valore);
        amm.post();
        store.SavePeriod(amm, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2008, 0);
    }
    // The E-Mens file of the working period, as "File telematico" writes it.
    QDomDocument FileEMens()
    {
        // Builds the file with the same emens::TZepFile class the program uses, naming it inside
        // this fixture's temporary folder so tests never share a file.
        emens::TZepFile file(store, false);
        // Tables are loaded before generation, so only rows added before this call reach the file;
        // the tests call it last for that reason.
        file.CaricaTabelle();
        file.NomeFile = cartellaFile.filePath(QStringLiteral("EMens2008-12.Xml"));
        file.GeneraDenunceRetributiveMensili();
        QFile f(file.NomeFile);
        // If the file cannot be opened or parsed, the test is marked failed and an empty document
        // comes back. Element lookups on that empty document then give null elements instead of
        // crashing.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QDomDocument dom;
        EXPECT_TRUE(dom.setContent(&f));
        return dom;
    }
    // The text of the first child element named `figlio`. A missing child gives an empty string,
    // since firstChildElement returns a null element whose text() is empty.
    static QString Testo(const QDomElement &padre, const QString &figlio)
    {
        return padre.firstChildElement(figlio).text();
    }
    // One temporary folder per fixture; QTemporaryDir removes it with its contents when the
    // fixture is destroyed.
    QTemporaryDir cartellaFile;

    // Closes the window as its close button does, and lets it go as the
    // message loop would.
    static void Chiudi(TfmUqChildDoc *w)
    {
        // close() goes through the subwindow, as the close button does, so a window with unsaved
        // rows can ask its question and refuse, as one test shows.
        w->SubWindow()->close();
        // The closed window is deleted with deleteLater. Flushing the deferred-delete events
        // removes it now, so MDIChildCount drops at once and the next Apri builds a fresh window
        // instead of finding the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ZepFinestreDenuncia, EachCommandOpensItsWindowOnceOnTheTableOfTheWorkingPeriod)
{
    // One row in each of the three person tables, so that every list window is expected to show
    // exactly one row.
    Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{"CFLavoratore", Rossi}, {"Cognome", "ROSSI"}, {"Qualifica2", "F"}});
    Aggiungi(layouts::TEMC_COLLABORATORI::Tabella, {{"CFCollaboratore", Bianchi}, {"Cognome", "BIANCHI"}});
    Aggiungi(layouts::TEFE_FPLSEXENPALS::Tabella, {{"CFLavoratore", Bianchi}, {"Cognome", "BIANCHI"}});
    DataSet dichiarante;
    // The declarant is stored under 2024. The declarant window is expected to show this single row
    // too, which makes it load the same year.
    store.LoadPeriod(dichiarante, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
    dichiarante.append();
    dichiarante.setFieldValue("CFMittente", "01234567890");
    dichiarante.post();
    store.SavePeriod(dichiarante, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);

    struct Case {
        TUqAttForm *comando;
        QString classe, titolo, tabella;
    } cases[] = {
        {registry.xafDipendenti, "TfmZepDipendente", "Dipendenti", layouts::TEMD_DIPENDENTI::Tabella},
        {registry.xafCollaboratori, "TfmZepCollaboratore", "Collaboratori", layouts::TEMC_COLLABORATORI::Tabella},
        {registry.axfDatiDich, "TfmZepMittente", "Dichiarante", layouts::TAMM_AMMINISTRAZIONE::Tabella},
        {registry.xafFlplsExEnpals, "TfmZepFFplsExEnpals", "Iscritti Fpls ExEnpals",
         layouts::TEFE_FPLSEXENPALS::Tabella},
    };
    // For each command the test checks the window class, title, table name and row count, then
    // runs the command again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classe.toStdString());
        auto *w = Apri<TfmZepDatiDenuncia>(c.comando);
        ASSERT_NE(w, nullptr);
        // className comes from the meta-object of the most-derived class. All four windows are
        // reached as TfmZepDatiDenuncia, so this catches a command wired to the wrong subclass.
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), c.classe);
        EXPECT_EQ(w->windowTitle(), c.titolo);
        EXPECT_EQ(w->Tabella().Nome(), c.tabella);
        EXPECT_EQ(w->Frame()->cdsMain.recordCount(), 1);
        // The second Execute must neither build a new window nor fail. The count of four below
        // confirms that no extra children were opened.
        c.comando->Execute();
        EXPECT_EQ(c.comando->Instance(), w) << "one instance per command";
    }
    EXPECT_EQ(finestra.MDIChildCount(), 4);
    // The message list must be empty: opening and loading the four windows raised no message at
    // all.
    EXPECT_TRUE(Messaggi().isEmpty()) << Messaggi().join(" | ").toStdString();

    // The grid of the employees: its columns and titles.
    auto *dip = qobject_cast<TfmZepDipendente *>(registry.xafDipendenti->Instance());
    // The header titles are read column by column from the grid's model, so both their order and
    // their count are checked.
    platform::DataSetModel *model = dip->frDipendente->grModel;
    QStringList titoli;
    for (int c = 0; c < model->columnCount(); ++c)
        titoli << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titoli, QStringList({"Codice fiscale", "Cognome", "Nome", "Matricola INPS", "Intero/PT"}));
    // The list is sorted by the window's own index constant; the next test's ALFA-first
    // expectation depends on it.
    EXPECT_EQ(dip->frDipendente->cdsMain.indexFieldNames(), TZepDipendente::IndiceFinestra);
    auto *coll = qobject_cast<TfmZepCollaboratore *>(registry.xafCollaboratori->Instance());
    EXPECT_EQ(coll->frCollaboratore->cdsMain.indexFieldNames(), TZepCollaboratore::IndiceFinestra);
}

// The lists open on their first row in the window's order, whatever the
// order the rows were stored in.
TEST_F(ZepFinestreDenuncia, EveryDetailPageFitsAWindowOfA1366x768Screen)
{
    // On a 1366 x 768 screen the main window opens at nine tenths of the
    // width (1229 px); less the navigator (about 170 px) the workspace is
    // about 1056 px and a window opens at nine tenths of it: 950 px. Every
    // box and caption of a 31-day month's detail page shows there without
    // scrolling sideways.
    ASSERT_EQ(GiorniMeseDenuncia(), 31);
    // With 31 days, the day grid is at its widest, so this is the worst case for the page width.
    // Each of the four windows is opened in turn and measured on its detail page.
    for (TUqAttForm *comando :
         {registry.xafDipendenti, registry.xafCollaboratori, registry.axfDatiDich, registry.xafFlplsExEnpals}) {
        auto *w = Apri<TfmZepDatiDenuncia>(comando);
        ASSERT_NE(w, nullptr);
        TfrZepDatiDenuncia *fr = w->Frame();
        // showNormal clears any maximised state, so that the 950 × 700 size asked for next is the
        // size the subwindow really takes.
        w->SubWindow()->showNormal();
        w->SubWindow()->resize(950, 700);
        // The detail tab is made current. processEvents then lets the layout run, so the scroll
        // bar range reflects the 950 px width.
        fr->pcMain->setCurrentWidget(fr->tsDetail);
        QCoreApplication::processEvents();
        // A horizontal maximum of 0 means the page fits. On failure, the page's minimum width is
        // printed next to the viewport width, to show how much is missing.
        EXPECT_EQ(fr->sbDettaglio->horizontalScrollBar()->maximum(), 0)
            << comando->Caption.toStdString() << ": the page needs " << fr->paDettaglio->minimumSizeHint().width()
            << " px, the window shows " << fr->sbDettaglio->viewport()->width();
        // Each window is closed before the next command runs, so only one window sits in the
        // workspace while it is measured.
        Chiudi(w);
    }
}

TEST_F(ZepFinestreDenuncia, TheListsOpenOnTheirFirstRow)
{
    // ZETA is stored before ALFA in both tables.
    Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{"CFLavoratore", Rossi}, {"Cognome", "ZETA"}, {"Qualifica2", "F"}});
    Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{"CFLavoratore", Bianchi}, {"Cognome", "ALFA"}, {"Qualifica2", "F"}});
    Aggiungi(layouts::TEMC_COLLABORATORI::Tabella, {{"CFCollaboratore", Rossi}, {"Cognome", "ZETA"}});
    Aggiungi(layouts::TEMC_COLLABORATORI::Tabella, {{"CFCollaboratore", Bianchi}, {"Cognome", "ALFA"}});
    for (TUqAttForm *comando : {registry.xafDipendenti, registry.xafCollaboratori}) {
        SCOPED_TRACE(comando->Caption.toStdString());
        auto *w = Apri<TfmZepDatiDenuncia>(comando);
        ASSERT_NE(w, nullptr);
        // ALFA was stored second, so finding it on row 0 shows that the window's sort, not the
        // storage order, decides the first row.
        EXPECT_EQ(w->Frame()->cdsMain.currentRow(), 0);
        EXPECT_EQ(w->Frame()->cdsMain.fieldValue("Cognome").toString(), "ALFA");
    }
}

TEST_F(ZepFinestreDenuncia, PostsAndDeletesAreWrittenBackAndFoundAgainAfterReopening)
{
    // Starting from an empty table, the test inserts, posts, edits, deletes and then reopens,
    // checking the archive at each step.
    auto *w = Apri<TfmZepDipendente>(registry.xafDipendenti);
    TfrZepDipendente *fr = w->frDipendente;
    fr->acInsert->trigger();
    // Inserting switches to the detail page and fills defaults: Elimina "N" and RispettoMinimale
    // "0".
    EXPECT_EQ(fr->pcMain->currentWidget(), fr->tsDetail);
    EXPECT_EQ(fr->cdsMain.fieldValue("Elimina").toString(), QStringLiteral("N"));
    EXPECT_EQ(fr->cdsMain.fieldValue("RispettoMinimale").toString(), QStringLiteral("0"));

    // Without a fiscal code the row stays in insert.
    fr->acPost->trigger();
    // The post was refused with a single message, and the row stays in insert so the user can
    // complete it.
    EXPECT_EQ(Messaggi(), QStringList{"Codice fiscale obbligatorio"});
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Insert);
    // The code is typed in lower case; the archive is expected to hold it in upper case.
    Scrivi(fr, "CFLavoratore", QStringLiteral("rssmra80a01h501u"));
    Scrivi(fr, "Cognome", QStringLiteral("Rossi"));
    // The amount is typed with a decimal comma. The archive column reads "1234.5", with a point.
    Scrivi(fr, "Imponibile", QStringLiteral("1234,5"));
    fr->acPost->trigger();
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Browse);
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "CFLavoratore"), QStringList{Rossi})
        << "upper case, saved at once";
    // AnnoMeseDenuncia is filled from the working period, not typed; 2024-03 is the period the
    // fixture works in.
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "AnnoMeseDenuncia"), QStringList{"2024-03"});
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "Imponibile"), QStringList{"1234.5"});

    // An edit that blanks the fiscal code is refused too.
    services->clear();
    // Messages were cleared first, so this expectation sees only the message of this refused edit.
    fr->acEdit->trigger();
    Scrivi(fr, "CFLavoratore", QString());
    fr->acPost->trigger();
    EXPECT_EQ(Messaggi(), QStringList{"Codice fiscale obbligatorio"});
    // Cancelling drops the blanked edit, leaving ROSSI as stored, so the insert below starts from
    // one clean row.
    fr->acCancel->trigger();

    fr->acInsert->trigger();
    Scrivi(fr, "CFLavoratore", Bianchi);
    Scrivi(fr, "Cognome", QStringLiteral("BIANCHI"));
    fr->acPost->trigger();
    // Two rows are now stored, read ordered by surname: BIANCHI before ROSSI.
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "Cognome", "Cognome"), QStringList({"BIANCHI", "ROSSI"}));

    // A delete the user does not confirm deletes nothing; a confirmed one
    // is written back.
    ASSERT_TRUE(fr->cdsMain.locate("Cognome", Value(QStringLiteral("ROSSI"))));
    // The replies are queued in order: the first confirmation question gets No and the second gets
    // Yes.
    services->clear();
    services->replyToMessages({platform::No, platform::Yes});
    fr->acDelete->trigger();
    // After the No, both rows are still there.
    EXPECT_EQ(fr->cdsMain.recordCount(), 2);
    fr->acDelete->trigger();
    // Both deletes asked the same question, so the first one was really refused rather than
    // skipped.
    EXPECT_EQ(Messaggi(), QStringList({"Confermi la cancellazione del modello corrente?",
                                       "Confermi la cancellazione del modello corrente?"}));
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "Cognome"), QStringList{"BIANCHI"});

    // After closing, reopening reads the archive again and finds only BIANCHI, which proves the
    // delete was written back.
    Chiudi(w);
    EXPECT_EQ(finestra.MDIChildCount(), 0);
    w = Apri<TfmZepDipendente>(registry.xafDipendenti);
    EXPECT_EQ(w->frDipendente->cdsMain.recordCount(), 1);
    EXPECT_EQ(w->frDipendente->cdsMain.fieldValue("Cognome").toString(), QStringLiteral("BIANCHI"));
}

// Bad input is refused with a message naming the field as the window shows
// it, and nothing of it is saved: a number with letters, a text longer than
// its field, a date that does not exist when the box is left; a fiscal code,
// a character or an amount INPS would refuse when the row is posted.
TEST_F(ZepFinestreDenuncia, BadInputIsRefusedNamingTheField)
{
    // Works like the fixture's Lascia, but without looking for the box first.
    const auto lascia = [](TfrTovBase *frame, const QString &campo, const QString &testo) {
        auto *edit = frame->findChild<platform::DBEdit *>(QStringLiteral("ed") + campo);
        edit->setText(testo);
        emit edit->textEdited(testo);
        emit edit->editingFinished();
    };
    auto *w = Apri<TfmZepDipendente>(registry.xafDipendenti);
    TfrZepDipendente *fr = w->frDipendente;
    fr->acInsert->trigger();
    // The box turns the text to upper case before the check, as the message quoting "12A,5X"
    // shows.
    lascia(fr, "Imponibile", QStringLiteral("12a,5x"));
    lascia(fr, "Cognome", QString(300, QLatin1Char('A')));
    // Both refusals happen on leaving the box, in the order the boxes were left: a non-number,
    // then 300 characters against a 60-character field.
    EXPECT_EQ(Messaggi(),
              (QStringList{"Campo \"Imponibile\": \"12A,5X\" non è un numero (cifre e, per i decimali, una virgola)",
                           "Campo \"Cognome\": il testo ha 300 caratteri, il campo ne contiene al massimo 60"}));
    // A refused value is not written into the row, so both fields stay null.
    EXPECT_TRUE(fr->cdsMain.fieldByName("Imponibile").isNull());
    EXPECT_TRUE(fr->cdsMain.fieldByName("Cognome").isNull());

    services->clear();
    // A 15-character fiscal code is accepted on leaving and refused only on the post that follows.
    lascia(fr, "CFLavoratore", QStringLiteral("RSSMRA80A01H501"));
    fr->acPost->trigger();
    lascia(fr, "CFLavoratore", Rossi);
    // The emoji is refused on the second post. The message gives the character and its code point,
    // U+1F600.
    lascia(fr, "Nome", QStringLiteral("MARIO 😀"));
    fr->acPost->trigger();
    EXPECT_EQ(Messaggi(),
              (QStringList{"Campo \"Codice fiscale\": "
                               + TZepTabellaDenuncia::MsgCodiceFiscaleNonValido.arg("RSSMRA80A01H501"),
                           "Campo \"Nome\": " + TZepTabellaDenuncia::MsgCarattereNonAmmesso.arg("😀", "U+1F600")}));
    // After both refusals, the row is still in insert and nothing has reached the archive.
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Insert);
    EXPECT_TRUE(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "CFLavoratore").isEmpty());
    fr->acCancel->trigger();

    services->clear();
    auto *c = Apri<TfmZepCollaboratore>(registry.xafCollaboratori);
    c->frCollaboratore->acInsert->trigger();
    // An impossible date is refused as soon as the box is left; the message shows the expected
    // gg/mm/aaaa form.
    lascia(c->frCollaboratore, "Dal", QStringLiteral("31/02/2024"));
    EXPECT_EQ(Messaggi(), QStringList{"Campo \"Dal\": \"31/02/2024\" non è una data valida (gg/mm/aaaa)"});
    // A collaborator's taxable is declared in whole euros: cents are refused
    // on the post, never rounded.
    services->clear();
    // The amount 2470,55 comes back in the message as 2.470,55, with a thousands point, and the
    // post stores nothing.
    lascia(c->frCollaboratore, "CFCollaboratore", Rossi);
    lascia(c->frCollaboratore, "Imponibile", QStringLiteral("2470,55"));
    c->frCollaboratore->acPost->trigger();
    EXPECT_EQ(Messaggi(),
              QStringList{"Campo \"Imponibile\": l'importo 2.470,55 va indicato in euro interi, senza centesimi"});
    EXPECT_TRUE(Colonna(layouts::TEMC_COLLABORATORI::Tabella, "CFCollaboratore").isEmpty());
    c->frCollaboratore->acCancel->trigger();

    // A field of a fixed form: the declarant's CAP of letters is refused
    // when the row is posted, and not saved.
    services->clear();
    // The declarant window opens on an empty form for 2024, which is shown in insert by the later
    // declarant test.
    TfrZepMittente *m = Apri<TfmZepMittente>(registry.axfDatiDich)->frMittente;
    lascia(m, "CFMittente", QStringLiteral("01234567890"));
    lascia(m, "CAP", QStringLiteral("ABCDE"));
    m->acPost->trigger();
    // The caption joins the group title and the field label, "Altri dati sede di lavoro - CAP".
    // The earlier program's declarant test, which has no groups, gets plain "CAP".
    EXPECT_EQ(Messaggi(),
              QStringList{"Campo \"Altri dati sede di lavoro - CAP\": \"ABCDE\" non è un CAP: servono 5 cifre"});
    EXPECT_EQ(m->cdsMain.state(), platform::DataSetState::Insert);
    // The archive is read directly, bypassing the window, to prove that the refused post wrote
    // nothing.
    DataSet dichiarante;
    store.LoadPeriod(dichiarante, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
    EXPECT_TRUE(dichiarante.isEmpty());
    // With five digits, the same post succeeds and the CAP reaches the archive.
    lascia(m, "CAP", QStringLiteral("40121"));
    m->acPost->trigger();
    store.LoadPeriod(dichiarante, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
    EXPECT_EQ(dichiarante.fieldValue("CAP").toString(), QStringLiteral("40121"));
}

TEST_F(ZepFinestreDenuncia, AFailedSaveIsShownAndTheRowStaysUnsavedUntilTheNextSave)
{
    auto *w = Apri<TfmZepCollaboratore>(registry.xafCollaboratori);
    TfrTovBase *fr = w->frCollaboratore;
    // The constraint makes the archive refuse any row whose SFISVALUE is '99'. Typing "99" as
    // TipoRapporto is expected to trip it, so the failed-save path can be exercised on a real
    // write.
    tdb.db().execute(
        QStringLiteral("ALTER TABLE TFIS_DATIFISCALI ADD CONSTRAINT CK_TEST_RIFIUTO CHECK (SFISVALUE <> '99')"));
    fr->acInsert->trigger();
    Scrivi(fr, "CFCollaboratore", Rossi);
    Scrivi(fr, "TipoRapporto", QStringLiteral("99"));
    fr->acPost->trigger();
    // The database error is shown as one message that names the constraint.
    ASSERT_EQ(Messaggi().size(), 1);
    EXPECT_TRUE(Messaggi().at(0).contains("CK_TEST_RIFIUTO")) << Messaggi().at(0).toStdString();
    // The row stays in the window and counts as one unsaved change, while the archive has no
    // collaborator.
    EXPECT_EQ(fr->cdsMain.recordCount(), 1);
    EXPECT_EQ(fr->cdsMain.changeCount(), 1) << "kept as not saved";
    EXPECT_TRUE(Colonna(layouts::TEMC_COLLABORATORI::Tabella, "CFCollaboratore").isEmpty());

    // Closing tries again; refused again, the user keeps the window (No).
    services->clear();
    // Ok answers the repeated database error. No answers MsgChiudereSenzaSalvare, so the window
    // stays open with its change still pending.
    services->replyToMessages({platform::Ok, platform::No});
    w->SubWindow()->close();
    EXPECT_EQ(finestra.MDIChildCount(), 1);
    ASSERT_EQ(Messaggi().size(), 2);
    EXPECT_TRUE(Messaggi().at(0).contains("CK_TEST_RIFIUTO"));
    EXPECT_EQ(Messaggi().at(1), TZepTabellaDenuncia::MsgChiudereSenzaSalvare);
    EXPECT_EQ(fr->cdsMain.changeCount(), 1);

    // The next post writes it too.
    tdb.db().execute(QStringLiteral("ALTER TABLE TFIS_DATIFISCALI DROP CONSTRAINT CK_TEST_RIFIUTO"));
    // With the constraint gone, posting a second row also writes the pending ROSSI row. The change
    // count drops to 0, and both codes are stored in insertion order.
    fr->acInsert->trigger();
    Scrivi(fr, "CFCollaboratore", Bianchi);
    fr->acPost->trigger();
    EXPECT_EQ(fr->cdsMain.changeCount(), 0);
    EXPECT_EQ(Colonna(layouts::TEMC_COLLABORATORI::Tabella, "CFCollaboratore"), QStringList({Rossi, Bianchi}));
}

TEST_F(ZepFinestreDenuncia, RowsMarkedForDeletionAreRed)
{
    // The row marked for deletion is expected on grid row 0, and the good one on row 1.
    Aggiungi(layouts::TEMC_COLLABORATORI::Tabella,
             {{"CFCollaboratore", Rossi}, {"Cognome", "ANNULLATO"}, {"Elimina", "S"}});
    Aggiungi(layouts::TEMC_COLLABORATORI::Tabella,
             {{"CFCollaboratore", Bianchi}, {"Cognome", "BUONO"}, {"Elimina", "N"}});
    auto *w = Apri<TfmZepCollaboratore>(registry.xafCollaboratori);
    QTableView *grid = w->frCollaboratore->grFrame;
    w->frCollaboratore->cdsMain.last(); // the red row is not the current one
    QCoreApplication::processEvents();
    // The viewport is grabbed once after events are processed, so the image shows the painted
    // grid.
    const QImage image = grid->viewport()->grab().toImage();
    const auto color = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        // One pixel, 2 px inside the right edge of column 1 at mid-height, stands for the cell's
        // background.
        return QColor(image.pixel(cell.right() - 2, cell.center().y()));
    };
    EXPECT_EQ(color(0), QColor(Qt::red));
    EXPECT_NE(color(1), QColor(Qt::red));
}

TEST_F(ZepFinestreDenuncia, LookupsWriteTheCodeOfTheChosenRowAndACancelledOneChangesNothing)
{
    // The employee starts with Qualifica1 "1", so both the chosen value "2" and an unchanged "1"
    // can be told apart.
    Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{"CFLavoratore", Rossi}, {"Cognome", "ROSSI"}, {"Qualifica1", "1"}});
    auto *w = Apri<TfmZepDipendente>(registry.xafDipendenti);
    TfrZepDipendente *fr = w->frDipendente;
    auto *edit = fr->findChild<platform::DBEdit *>("edQualifica1");
    ASSERT_NE(edit, nullptr);

    // The dialog handler picks the row with code 2 and closes the search with mrOk.
    services->onNextDialog([](QDialog &d) {
        auto &search = static_cast<TfmTovRicerca &>(d);
        EXPECT_TRUE(search.cdsSearch.locate("Codice", Value(QStringLiteral("2"))));
        return int(mrOk);
    });
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F8);
    // The chosen code is written into the field, and the row goes into edit, waiting for a post.
    EXPECT_EQ(fr->cdsMain.fieldValue("Qualifica1").toString(), QStringLiteral("2"));
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Edit);
    // Cancelling returns the row to "1" in browse, which is the starting point for the cancelled
    // search below.
    fr->acCancel->trigger();

    services->onNextDialog([](QDialog &) { return int(mrCancel); });
    // The box's button opens the same search as F8 does.
    emit edit->ButtonClick();
    EXPECT_EQ(fr->cdsMain.fieldValue("Qualifica1").toString(), QStringLiteral("1"));
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Browse) << "a cancelled search changes nothing";
    // Two searches were shown, the F8 one and the button one, and both used TfmTovRicerca.
    ASSERT_EQ(services->dialogs().size(), 2);
    EXPECT_EQ(services->dialogs().at(0).className, QStringLiteral("TfmTovRicerca"));

    // Citizenship: the archive's states.
    tdb.db().execute(
        QStringLiteral("INSERT INTO TSTA_STATI (ISTAID, SSTAISTAT, SSTALDESC) VALUES (1, '000', 'ITALIA')"));
    // Three states are added; the third has no ISTAT code.
    tdb.db().execute(
        QStringLiteral("INSERT INTO TSTA_STATI (ISTAID, SSTAISTAT, SSTALDESC) VALUES (2, '215', 'FRANCIA')"));
    tdb.db().execute(
        QStringLiteral("INSERT INTO TSTA_STATI (ISTAID, SSTAISTAT, SSTALDESC) VALUES (3, NULL, 'NESSUNO')"));
    services->onNextDialog([](QDialog &d) {
        auto &search = static_cast<platform::SearchDialog &>(d);
        // Only two rows are offered, so a state without an ISTAT code is left out of the search.
        EXPECT_EQ(search.Data().recordCount(), 2);
        EXPECT_TRUE(search.Data().locate("SSTALDESC", Value(QStringLiteral("FRANCIA"))));
        return int(QDialog::Accepted);
    });
    auto *cittadinanza = fr->findChild<platform::DBEdit *>("edCittadinanza");
    cittadinanza->setFocus();
    QTest::keyClick(cittadinanza, Qt::Key_F8);
    // The field receives the chosen state's ISTAT code, 215, not its description.
    EXPECT_EQ(fr->cdsMain.fieldValue("Cittadinanza").toString(), QStringLiteral("215"));
}

TEST_F(ZepFinestreDenuncia, TheBonusGroupShowsIn2022ByMonth)
{
    // Each case is one period: whether the bonus group shows, whether its month box is editable,
    // and whether the reference-base label and box show.
    struct Case {
        const char *anno, *mese;
        bool visibile, meseModificabile, riferimento;
    } cases[] = {{"2022", "07", true, true, false},
                 {"2022", "11", true, false, true},
                 {"2023", "07", false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.anno) + "-" + c.mese);
        // Each case moves the period and adds an employee there, so the window opened next has a
        // row in that period.
        Periodo(QString::fromLatin1(c.anno), QString::fromLatin1(c.mese));
        Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{"CFLavoratore", Rossi}});
        auto *w = Apri<TfmZepDipendente>(registry.xafDipendenti);
        TfrZepDipendente *fr = w->frDipendente;
        EXPECT_EQ(!fr->gbBonus->isHidden(), c.visibile);
        if (c.visibile) {
            // The group title comes from TZepDipendente::Bonus for the current year and month, so
            // the title text lives in one place.
            EXPECT_EQ(fr->gbBonus->title(), TZepDipendente::Bonus(AnnoDenuncia, MeseDenuncia).titolo);
            EXPECT_EQ(!fr->edBonusUTMese->isReadOnly(), c.meseModificabile);
            EXPECT_EQ(!fr->lbBonusUTBaseRif->isHidden(), c.riferimento);
            EXPECT_EQ(!fr->edBonusUTBaseRif->isHidden(), c.riferimento);
            // The label text is checked even in the case where it is hidden.
            EXPECT_EQ(fr->lbBonusUTBaseRif->text(), QStringLiteral("Riferimento base"));
        }
        // The window is closed, so the next case builds a new one for its own period.
        Chiudi(w);
    }
}

TEST_F(ZepFinestreDenuncia, TheDeclarantIsOneRowNeverDeletedWithItsPublicAdministrationGroups)
{
    // A year without declarant: an empty form on which the user types one.
    auto *w = Apri<TfmZepMittente>(registry.axfDatiDich);
    // With no declarant stored, the tab bar is hidden and the detail page is shown straight away.
    // Both public-administration groups start hidden.
    TfrZepMittente *fr = w->frMittente;
    EXPECT_TRUE(fr->pcMain->tabBar()->isHidden());
    EXPECT_EQ(fr->pcMain->currentWidget(), fr->tsDetail);
    EXPECT_TRUE(fr->gbEnte->isHidden());
    EXPECT_TRUE(fr->gbSedeServizio->isHidden());
    Scrivi(fr, "CFMittente", QStringLiteral("01234567890"));
    // Typing the fiscal code alone puts the empty form into insert.
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Insert);
    fr->acPost->trigger();
    EXPECT_EQ(fr->cdsMain.recordCount(), 1);

    // One row: insert and delete do nothing and say nothing.
    services->clear();
    // With the one row in place, both insert and delete leave it as it is. The empty message list
    // shows that neither action asked or warned.
    fr->acInsert->trigger();
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Browse);
    fr->acDelete->trigger();
    EXPECT_EQ(fr->cdsMain.recordCount(), 1);
    EXPECT_TRUE(Messaggi().isEmpty());

    for (const auto &[codice, visibili] :
         QList<QPair<QString, bool>>{{"00123", true}, {"0000", false}, {"X1", false}, {"7", true}}) {
        // Each code is typed without a post; both groups show or hide after each one, in step with
        // each other.
        Scrivi(fr, "CodiceINPDAP", codice);
        EXPECT_EQ(!fr->gbEnte->isHidden(), visibili) << codice.toStdString();
        EXPECT_EQ(!fr->gbSedeServizio->isHidden(), visibili) << codice.toStdString();
    }
    // Only the last code typed, "7", is posted; the archive holds one declarant row carrying it.
    fr->acPost->trigger();
    DataSet stored;
    store.LoadPeriod(stored, layouts::TAMM_AMMINISTRAZIONE::Tabella, 2024, 0);
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.fieldValue("CFMittente").toString(), QStringLiteral("01234567890"));
    EXPECT_EQ(stored.fieldValue("CodiceINPDAP").toString(), QStringLiteral("7"));
}

TEST_F(ZepFinestreDenuncia, ThePerformingArtsDayGridChecksAndWritesItsTwoRows)
{
    // February 2024 has 29 days, so the grid has 29 columns.
    Periodo(QStringLiteral("2024"), QStringLiteral("02"));
    // Stored day strings hold one character per day: "S S" marks days 1 and 3 as worked, and "X 1"
    // gives those two days their coverage codes.
    Aggiungi(layouts::TEFE_FPLSEXENPALS::Tabella, {{"CFLavoratore", Rossi},
                                                   {"Cognome", "ROSSI"},
                                                   {"Nome", "MARIO"},
                                                   {"GiorniRetribuiti", 2},
                                                   {"GiorniLavorati", "S S"},
                                                   {"GiorniTipoCopertura", "X 1"}});
    auto *w = Apri<TfmZepFFplsExEnpals>(registry.xafFlplsExEnpals);
    TfrZepFplsExEnpals *fr = w->frFplsExEnpals;
    TfrZepMeseFplsExEnpals *grid = fr->frMese;
    ASSERT_EQ(grid->Giorni(), 29);
    // The first day label is the weekday of the 1st.
    EXPECT_EQ(grid->lbw.at(0)->text(), QStringLiteral("GIO")) << "1 February 2024 was a Thursday";
    // Index 2 of each row is day 3, so the boxes are zero-based.
    EXPECT_EQ(grid->edGG.at(2)->text(), QStringLiteral("S"));
    EXPECT_EQ(grid->edGGTC.at(2)->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->lbIntestazione->text(), TZepMeseFplsExEnpals::Intestazione);
    // The family unit is on the page, so that a partial one can be mended.
    for (const char *campo : {"edTipoANF", "edNumANF", "edClasseANF"})
        EXPECT_TRUE(fr->findChild<QWidget *>(campo)->isVisibleTo(fr->paDettaglio)) << campo;

    // Day 2 worked: 'x' is refused in the worked row, 's' becomes "S".
    QTest::keyClick(grid->edGG.at(1), Qt::Key_X);
    // A refused key changes nothing, not even the dataset state.
    EXPECT_EQ(grid->edGG.at(1)->text(), QString());
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Browse);
    QTest::keyClick(grid->edGG.at(1), Qt::Key_S);
    EXPECT_EQ(grid->edGG.at(1)->text(), QStringLiteral("S"));
    // An accepted key is stored upper case and puts the row into edit.
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Edit);
    QTest::keyClick(grid->edGGTC.at(1), Qt::Key_S);
    // "s" is not accepted as a coverage code, so day 2's coverage stays blank.
    EXPECT_EQ(grid->edGGTC.at(1)->text(), QString());
    fr->acPost->trigger();
    const QString rossi = QStringLiteral("ROSSI MARIO - CF: ") + Rossi;
    // Now 3 days are worked (days 1, 2 and 3) and 2 are covered (day 2's coverage is blank), so
    // the post is refused and names the worker.
    EXPECT_EQ(Messaggi(), QStringList{TZepMeseFplsExEnpals::MsgGiorniCoperti + QStringLiteral(" (") + rossi
                                      + QStringLiteral(": giorni lavorati 3, giorni coperti 2).")});
    // With day 2 covered by "2", the coverage check passes. The stored GiorniRetribuiti of 2 is
    // still below the 3 worked days, so the next check refuses the post.
    QTest::keyClick(grid->edGGTC.at(1), Qt::Key_2);
    fr->acPost->trigger();
    EXPECT_EQ(Messaggi().last(), TZepMeseFplsExEnpals::MsgGiorniRetribuiti + QStringLiteral(" (") + rossi
                                     + QStringLiteral(": giorni lavorati 3, giorni retribuiti 2)."));
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Edit);
    // Raising GiorniRetribuiti to 3 makes all the counts agree, and the post goes through.
    Scrivi(fr, "GiorniRetribuiti", QStringLiteral("3"));
    fr->acPost->trigger();
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Browse);
    // Both stored strings are padded with spaces to the month's 29 days: 3 + 26.
    EXPECT_EQ(Colonna(layouts::TEFE_FPLSEXENPALS::Tabella, "GiorniLavorati"),
              QStringList{"SSS" + QString(26, QLatin1Char(' '))});
    EXPECT_EQ(Colonna(layouts::TEFE_FPLSEXENPALS::Tabella, "GiorniTipoCopertura"),
              QStringList{"X21" + QString(26, QLatin1Char(' '))});
    // Backspace blanks a day.
    QTest::keyClick(grid->edGG.at(0), Qt::Key_Backspace);
    // Backspace blanks the day in the grid only. Cancelling shows the stored "S" again.
    EXPECT_EQ(grid->edGG.at(0)->text(), QString());
    fr->acCancel->trigger();
    EXPECT_EQ(grid->edGG.at(0)->text(), QStringLiteral("S")) << "the grid shows the row again";
}

TEST_F(ZepFinestreDenuncia, Before2011TheDayGridIsHiddenAndItsTextsAreLeftAsStored)
{
    Periodo(QStringLiteral("2010"), QStringLiteral("05"));
    // The stored values are deliberately inconsistent (5 days paid, 1 worked) and far shorter than
    // the month.
    Aggiungi(layouts::TEFE_FPLSEXENPALS::Tabella,
             {{"CFLavoratore", Rossi}, {"GiorniRetribuiti", 5}, {"GiorniLavorati", "S"}, {"GiorniTipoCopertura", "X"}});
    auto *w = Apri<TfmZepFFplsExEnpals>(registry.xafFlplsExEnpals);
    TfrZepFplsExEnpals *fr = w->frFplsExEnpals;
    EXPECT_TRUE(fr->frMese->isHidden());
    // GrigliaGiorni is false for 2010, and the hidden grid goes with it.
    EXPECT_FALSE(fr->GrigliaGiorni());
    fr->acEdit->trigger();
    Scrivi(fr, "Cognome", QStringLiteral("ROSSI"));
    fr->acPost->trigger();
    // The post raises no message, so the day checks do not run before 2011.
    EXPECT_TRUE(Messaggi().isEmpty()) << Messaggi().join(" | ").toStdString();
    // Both strings come back exactly as stored, without padding to 31 days.
    EXPECT_EQ(Colonna(layouts::TEFE_FPLSEXENPALS::Tabella, "GiorniLavorati"), QStringList{"S"});
    EXPECT_EQ(Colonna(layouts::TEFE_FPLSEXENPALS::Tabella, "GiorniTipoCopertura"), QStringList{"X"});
}

TEST_F(ZepFinestreDenuncia, TheEmployeesMonthGridWritesTheDayCodesFrom2011AndNeverBefore)
{
    // GIORNI "SSN" covers days 1 to 3 of a 31-day month.
    Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{"CFLavoratore", Rossi}, {"GIORNI", "SSN"}});
    auto *w = Apri<TfmZepDipendente>(registry.xafDipendenti);
    TfrZepDipendente *fr = w->frDipendente;
    ASSERT_TRUE(fr->GrigliaGiorni());
    EXPECT_FALSE(fr->frMese->isHidden());
    EXPECT_EQ(fr->frMese->Giorni(), 31);
    // CasellaGiorno counts from 1: box 3 shows the third character, "N".
    EXPECT_EQ(fr->frMese->CasellaGiorno(3)->text(), QStringLiteral("N"));
    // A key in day 4's box puts the row into edit.
    QTest::keyClick(fr->frMese->CasellaGiorno(4), Qt::Key_S);
    EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Edit);
    fr->acPost->trigger();
    // After the post, the string is padded to 31 days: "SSNS" plus 27 spaces.
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "GIORNI"),
              QStringList{"SSNS" + QString(27, QLatin1Char(' '))});
    Chiudi(w);

    // Before 2011 the grid is hidden and the stored codes stay as they are.
    Periodo(QStringLiteral("2010"), QStringLiteral("05"));
    // A 2010 row with the same codes, edited through another field and posted.
    Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{"CFLavoratore", Rossi}, {"GIORNI", "SSN"}});
    w = Apri<TfmZepDipendente>(registry.xafDipendenti);
    fr = w->frDipendente;
    EXPECT_FALSE(fr->GrigliaGiorni());
    EXPECT_TRUE(fr->frMese->isHidden());
    fr->acEdit->trigger();
    Scrivi(fr, "Cognome", QStringLiteral("ROSSI"));
    fr->acPost->trigger();
    EXPECT_TRUE(Messaggi().isEmpty()) << Messaggi().join(" | ").toStdString();
    // Only the surname changed; GIORNI keeps its three characters, unpadded.
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "Cognome"), QStringList{"ROSSI"});
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "GIORNI"), QStringList{"SSN"});
}

TEST_F(ZepFinestreDenuncia, TheEarlierProgramsEmployeesHaveTheirVariationsOfEarlierYearsInTheFile)
{
    EMens();
    // A row as the import writes it: an increase with cents, and a family
    // unit half given, which E-Mens does not carry and nothing checks.
    Aggiungi(layouts::TEMD_DIPENDENTI::Tabella, {{"AnnoMeseDenuncia", "2008-12"},
                                                 {"CFLavoratore", Rossi},
                                                 {"Cognome", "ROSSI"},
                                                 {"Nome", "MARIO"},
                                                 {"Matricola", "1234567890"},
                                                 {"Qualifica1", "2"},
                                                 {"Qualifica2", "F"},
                                                 {"Qualifica3", "D"},
                                                 {"TipoContribuzione", "00"},
                                                 {"CodiceContratto", "EP"},
                                                 {"Elimina", "N"},
                                                 {"Imponibile", platform::Currency::fromInt(1500)},
                                                 {"Anno", 2007},
                                                 {"AumentoImponibile", platform::Currency::fromString("120.50")},
                                                 {"TipoANF", "11"}});
    // The earlier program's window groups the variations of earlier years and leaves out the
    // current program's later fields.
    auto *w = Apri<TfmZepDipendente>(registry.xafDipendenti);
    TfrZepDipendente *fr = w->frDipendente;
    ASSERT_NE(fr->gbVariabiliRetributive, nullptr);
    // The title text keeps its leading space.
    EXPECT_EQ(fr->gbVariabiliRetributive->title(), QStringLiteral(" Variabili retributive"));
    for (const auto &[campo, etichetta] :
         QList<QPair<QString, QString>>{{"Anno", "Anno"},
                                        {"MeseDal", "Dal mese"},
                                        {"MeseAl", "Al mese"},
                                        {"AumentoImponibile", "Aumento imponibile"},
                                        {"DiminuzioneImponibile", "Diminuzione imponibile"}}) {
        auto *edit = fr->findChild<platform::DBEdit *>(QStringLiteral("ed") + campo);
        ASSERT_NE(edit, nullptr) << campo.toStdString();
        // Each variation box sits directly in the group, and its caption is the group name
        // followed by the label, the form that messages quote.
        EXPECT_EQ(edit->parentWidget(), fr->gbVariabiliRetributive);
        EXPECT_EQ(edit->Caption(), QStringLiteral("Variabili retributive - ") + etichetta);
    }
    for (const char *campo : {"Cittadinanza", "TipoLavStat", "Contributo", "GiorniContribuiti", "OreContribuite",
                              "TipoANF", "NumANF", "ClasseANF", "UnitaOperativa", "BonusUTImporto", "BonusUTMese",
                              "BonusUTBaseRif", "EsoneroIVSImporto", "EsoneroIVSCodiceCausale", "EsoneroIVSBaseRif",
                              "EsoneroIVS13Importo", "EsoneroIVS13CodiceCausale", "EsoneroIVS13BaseRif"})
        EXPECT_EQ(fr->findChild<platform::DBEdit *>(QStringLiteral("ed") + campo), nullptr) << campo;
    // These members stay null in the earlier program's window.
    EXPECT_EQ(fr->rgRispettoMinimale, nullptr);
    EXPECT_EQ(fr->cbRegimePost95, nullptr);
    EXPECT_EQ(fr->frMese, nullptr);
    EXPECT_EQ(fr->gbBonus, nullptr);
    EXPECT_EQ(fr->gbEsoneroIVS, nullptr);

    // Bad input is refused naming the caption; the row stays in edit.
    const struct {
        // Each entry leaves one box. An entry with a message is posted and must be refused; an
        // entry without one fixes the value and is left unposted, so the next entry's post carries
        // it along.
        const char *campo, *testo, *messaggio;
    } rifiuti[] = {
        {"MeseDal", "13",
         "Campo \"Variabili retributive - Dal mese\": \"13\" non è un mese: servono le cifre di un mese da 01 a 12"},
        {"MeseDal", "3", nullptr},
        {"Anno", "207", "Campo \"Variabili retributive - Anno\": \"207\" non è un anno: servono 4 cifre"},
        {"Anno", "2007", nullptr},
        {"DiminuzioneImponibile", "10,50",
         "Campo \"Variabili retributive - Diminuzione imponibile\": l'importo 10,50 va indicato in euro interi, "
         "senza centesimi"},
        {"DiminuzioneImponibile", "150", nullptr},
    };
    for (const auto &r : rifiuti) {
        // Messages are cleared per entry, so each refusal is checked alone.
        services->clear();
        Lascia(fr, QString::fromLatin1(r.campo), QString::fromLatin1(r.testo));
        if (!r.messaggio)
            continue;
        fr->acPost->trigger();
        EXPECT_EQ(Messaggi(), QStringList{QString::fromUtf8(r.messaggio)});
        // Leaving a box on the stored row put it into edit, and a refused post keeps it there.
        EXPECT_EQ(fr->cdsMain.state(), platform::DataSetState::Edit);
    }
    // By now the row has MeseDal 3, Anno 2007 and Diminuzione 150; with MeseAl 5 added, the post
    // raises nothing.
    Lascia(fr, "MeseAl", "5");
    fr->acPost->trigger();
    EXPECT_TRUE(Messaggi().isEmpty()) << Messaggi().join('\n').toStdString();
    EXPECT_EQ(Colonna(layouts::TEMD_DIPENDENTI::Tabella, "DiminuzioneImponibile"), QStringList{"150"});

    // A new row: Elimina "N" and nothing else.
    fr->acInsert->trigger();
    // A new row here gets only Elimina "N". RispettoMinimale stays null, unlike the "0" default of
    // the current program's window.
    EXPECT_EQ(fr->cdsMain.fieldByName("Elimina").asString(), QStringLiteral("N"));
    EXPECT_TRUE(fr->cdsMain.fieldByName("RispettoMinimale").isNull());
    fr->acCancel->trigger();

    // Only the first VarRetributive element of the file is checked.
    const QDomElement v = FileEMens().elementsByTagName(QStringLiteral("VarRetributive")).item(0).toElement();
    ASSERT_FALSE(v.isNull());
    EXPECT_EQ(v.attribute(QStringLiteral("Anno")), QStringLiteral("2007"));
    EXPECT_EQ(Testo(v, "MeseDal"), QStringLiteral("3"));
    EXPECT_EQ(Testo(v, "MeseAl"), QStringLiteral("5"));
    // The stored increase of 120.50 comes out as 121 in the file: whole euros, although the window
    // never checked it.
    EXPECT_EQ(Testo(v, "AumentoImponibile"), QStringLiteral("121"));
    EXPECT_EQ(Testo(v, "DiminuzioneImponibile"), QStringLiteral("150"));
}

TEST_F(ZepFinestreDenuncia, TheEarlierProgramsDeclarantHasNoPublicSectorGroupsAndKeepsCapAndIstat)
{
    // The declarant is saved with CAP and ISTAT blank.
    EMens();
    TfrZepMittente *fr = Apri<TfmZepMittente>(registry.axfDatiDich)->frMittente;
    EXPECT_EQ(fr->gbSedeLavoro, nullptr);
    EXPECT_EQ(fr->gbSedeServizio, nullptr);
    EXPECT_EQ(fr->gbEnte, nullptr);
    EXPECT_EQ(fr->edCodiceINPDAP, nullptr);
    for (const char *campo :
         {"CodiceComune", "Comune", "Provincia", "FormaGiuridica", "CodiceINPDAP", "SS_CodiceINPDAP", "SS_CFAzienda",
          "SS_RagSocAzienda", "EA_FormaGiuridica", "EA_CodiceINPDAP", "EA_ISTAT", "EA_CFAzienda", "EA_RagSocAzienda"})
        EXPECT_EQ(fr->findChild<platform::DBEdit *>(QStringLiteral("ed") + campo), nullptr) << campo;
    // The earlier program's declarant window has no group boxes at all, and its group members stay
    // null.
    EXPECT_TRUE(fr->findChildren<QGroupBox *>().isEmpty());
    auto *istat = fr->findChild<platform::DBEdit *>(QStringLiteral("edISTAT"));
    ASSERT_NE(istat, nullptr);
    // Button() is tested before isVisible so that a box without a button fails the test instead of
    // crashing it.
    EXPECT_TRUE(istat->Button() && istat->Button()->isVisible()) << "the ISTAT/Ateco code keeps its lookup";

    Lascia(fr, "CAP", "ABCDE");
    fr->acPost->trigger();
    // Without a group, the caption in the message is plain "CAP".
    EXPECT_EQ(Messaggi(), QStringList{"Campo \"CAP\": \"ABCDE\" non è un CAP: servono 5 cifre"});
    Lascia(fr, "CAP", "40121");
    Lascia(fr, "ISTAT", "62010");
    // This post stores the CAP and ISTAT typed into the declarant window.
    fr->acPost->trigger();

    // A collaborator's file takes them.
    Aggiungi(layouts::TEMC_COLLABORATORI::Tabella, {{"AnnoMeseDenuncia", "2008-12"},
                                                    {"CFCollaboratore", Bianchi},
                                                    {"Cognome", "BIANCHI"},
                                                    {"Nome", "LUIGI"},
                                                    {"TipoRapporto", "1C"},
                                                    {"Elimina", "N"},
                                                    {"Imponibile", platform::Currency::fromInt(1000)},
                                                    {"Aliquota", 1800},
                                                    {"Dal", QDate(2008, 1, 1)},
                                                    {"Al", QDate(2008, 12, 31)}});
    // The CAP and ISTAT given to the declarant are written into the collaborators' list of the
    // file, which holds the single collaborator added.
    const QDomElement lista = FileEMens().elementsByTagName(QStringLiteral("ListaCollaboratori")).item(0).toElement();
    EXPECT_EQ(Testo(lista, "CAP"), QStringLiteral("40121"));
    EXPECT_EQ(Testo(lista, "ISTAT"), QStringLiteral("62010"));
    EXPECT_EQ(lista.elementsByTagName(QStringLiteral("Collaboratore")).size(), 1);
}
