// The window bases on the offscreen platform: modal dialogs that never
// block, MDI documents that ask before closing, the frame's actions and the
// wizard's pages.
#include "DesktopServices.h"
#include "Exceptions.h"
#include "RecordingServices.h"
#include "TestPrinters.h"
#include "UqChildDoc.h"
#include "UqDialog.h"
#include "UqFrame.h"
#include "UqMDIMain.h"
#include "UqMultiSelect.h"
#include "UqParams.h"
#include "UqWizard.h"
#include "WindowGeometry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

using namespace platform;

namespace {

// A dialog whose CanClose holds back an Ok result while the edit is empty and counts each refusal.
// It also adds a "Si" button bound to mrYes, so the tests can see both a refused close and a
// custom modal result.
class CheckedDialog : public TfmUqDialog {
public:
    // The controls go into the base's client panel paClient through ClientLayout. AddButton places
    // the Yes button and SetModalResult binds it to mrYes, so clicking it ends the run with that
    // result, as the real-run test checks.
    explicit CheckedDialog(QWidget *parent = nullptr) : TfmUqDialog(parent)
    {
        setWindowTitle("Parametri");
        edValue = new QLineEdit(paClient);
        ClientLayout()->addWidget(edValue);
        buYes = new QPushButton("Si");
        AddButton(buYes);
        SetModalResult(buYes, mrYes);
    }
    QLineEdit *edValue;
    QPushButton *buYes;
    int refusals = 0;

protected:
    // Only an Ok with empty text is held back. Every other result, Cancel and Yes included, is let
    // through, which is why the Yes and Escape runs below close at once.
    bool CanClose(int result) override
    {
        if (result == mrOk && edValue->text().isEmpty()) {
            ++refusals;
            return false;
        }
        return true;
    }
};

// An MDI child that lets a test script each answer to the save question. DataChanged reports the
// pending flag, PostData throws an EUqWarning while failPost is set, and CancelData clears the
// flag; the counters show which of the two ran.
class DataDoc : public TfmUqChildDoc {
public:
    bool pending = false;
    bool failPost = false;
    int posts = 0;
    int cancels = 0;
    bool DataChanged() override { return pending; }
    // The counter goes up before the throw, so a failed post still counts as tried. On failure
    // pending stays true, and the window still reports unsaved data.
    void PostData() override
    {
        ++posts;
        if (failPost)
            throw EUqWarning("Salvare prima di cambiare modello.");
        pending = false;
    }
    void CancelData() override
    {
        ++cancels;
        pending = false;
    }
};

// Three label pages named in order, plus a path "breve" that lists only the first and the last, so
// walking every page can be compared with walking a path. PageChanging vetoes leaving the first
// page while refuseLeavingFirst is set, and PageChanged records each page shown.
class PathWizard : public TfmUqWizard {
public:
    explicit PathWizard(QWidget *parent = nullptr) : TfmUqWizard(parent)
    {
        for (const char *name : {"tsTipoCompenso", "tsMeseComp", "tsGruppo"})
            AddPage(new QLabel(name), name);
        AddPath("breve", {"tsTipoCompenso", "tsGruppo"});
    }
    bool refuseLeavingFirst = false;
    QStringList shown;

protected:
    // Returning false vetoes the move. Only a move away from the first page is refused, and only
    // while the flag is set.
    bool PageChanging(QWidget *from, QWidget *) override
    {
        return !(refuseLeavingFirst && from->objectName() == "tsTipoCompenso");
    }
    // Names build up in display order, starting with the page shown when the wizard opens, so the
    // test can check the whole history of moves.
    void PageChanged(QWidget *page) override { shown << page->objectName(); }
};

} // namespace

// Execute builds the dialog, runs the caller's setup on it, then hands it to the services, whose
// scripted handler clicks in place of a user. The first Ok meets the empty edit and is refused
// (refusals becomes 1). The second Ok, after "2024" is typed, closes it with mrOk.
TEST(UqDialog, ExecuteRunsTheDialogThroughTheServicesAndFreesIt)
{
    RecordingServicesScope services;
    // A QPointer goes null when its object is deleted, so it shows that Execute frees the dialog
    // after the run.
    QPointer<CheckedDialog> seen;
    services->onNextDialog([&](QDialog &d) {
        auto &dlg = static_cast<CheckedDialog &>(d);
        seen = &dlg;
        dlg.buOk->click(); // refused: the value is empty
        EXPECT_EQ(dlg.refusals, 1);
        dlg.edValue->setText("2024");
        dlg.buOk->click();
        return dlg.result();
    });
    // The setup lambda clears the edit before the handler runs, so the first Ok in the script sees
    // empty text.
    const int result = TfmUqDialog::Execute<CheckedDialog>(nullptr, [](CheckedDialog &d) { d.edValue->clear(); });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(seen.isNull()) << "the dialog is freed after the run";
    ASSERT_EQ(services->dialogs().size(), 1);
    EXPECT_EQ(services->dialogs().at(0).title, "Parametri");

    // Unscripted: rejected without being shown.
    EXPECT_EQ(TfmUqDialog::Execute<CheckedDialog>(), QDialog::Rejected);
}

// Timers with a zero delay fire only once exec's own loop is running. That is how the clicks reach
// a dialog that is really modal.
TEST(UqDialog, AModalDialogRunForRealIsClosedWithoutBlocking)
{
    // The real services: QDialog::exec with its own event loop, closed by a
    // timer the way a user would click.
    DesktopServices desktop;
    CheckedDialog dlg;
    QTimer::singleShot(0, &dlg, [&] { dlg.buYes->click(); });
    // After ten seconds the guard ends the dialog with mrAbort. A close that failed to end exec
    // would then fail the EXPECT instead of hanging the run.
    QTimer guard; // never needed, but a broken close must not hang the run
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dlg, [&] { dlg.done(mrAbort); });
    guard.start(10000);
    EXPECT_EQ(desktop.execDialog(dlg), mrYes);
    EXPECT_FALSE(dlg.isVisible());

    // The same dialog object is run a second time. Escape is sent from inside the new loop and
    // must end it with mrCancel.
    QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
    EXPECT_EQ(desktop.execDialog(dlg), mrCancel) << "Escape (like the close button) gives Cancel";
    guard.stop();
}

// Each close attempt asks the save question through the recording services, and the reply is
// queued before each close. Cancel keeps the window. Yes with a failing post shows the warning and
// keeps it. No cancels the edits and closes it.
TEST(UqMdi, AChildWithPendingDataAsksBeforeClosing)
{
    RecordingServicesScope services;
    TfmUqMDIMain main;
    main.show();
    EXPECT_EQ(TfmUqMDIMain::MainWindow(), &main);

    auto *doc = new DataDoc;
    doc->setWindowTitle("Dipendenti");
    // AddChild wraps the document in a QMdiSubWindow and returns it. The two QPointers then see
    // whether the wrapper and the document are deleted.
    QPointer<QMdiSubWindow> sub = main.AddChild(doc);
    QPointer<DataDoc> alive = doc;
    EXPECT_EQ(main.MDIChildCount(), 1);
    // It opens usable without maximizing: most of the area, within it.
    const QSize area = main.mdiArea->viewport()->size();
    // Worked bound: in an 800x600 viewport the window must be at least 720x540 (integer division)
    // and at most 800x600.
    EXPECT_GE(sub->width(), area.width() * 9 / 10);
    EXPECT_GE(sub->height(), area.height() * 9 / 10);
    EXPECT_LE(sub->width(), area.width());
    EXPECT_LE(sub->height(), area.height());

    // Pending data, and the user cancels.
    doc->pending = true;
    // A queued reply answers the next message box. Each close below queues the answer to the one
    // question it raises.
    services->replyToMessages({Cancel});
    EXPECT_FALSE(sub->close());
    ASSERT_EQ(services->messages().size(), 1);
    EXPECT_EQ(services->messages().at(0).text, TfmUqChildDoc::SaveQuestion);
    EXPECT_EQ(services->messages().at(0).buttons, Yes | No | Cancel);
    EXPECT_EQ(main.MDIChildCount(), 1) << "Cancel keeps the window";

    // Yes with a post that fails: the error is shown and the window stays.
    doc->failPost = true;
    // The question is asked again and answered Yes. PostData throws, and the exception's text
    // reaches the user as a Warning message, the last one logged.
    services->replyToMessages({Yes});
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(doc->posts, 1);
    EXPECT_EQ(services->messages().last().text, "Salvare prima di cambiare modello.");
    EXPECT_EQ(services->messages().last().type, MessageType::Warning);

    // No: the edits are cancelled and the window closes.
    services->replyToMessages({No});
    EXPECT_TRUE(sub->close());
    // The deletion is deferred. Flushing the DeferredDelete events is what lets the QPointer see
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(main.MDIChildCount(), 0);
}

TEST(UqMdi, EveryChildOpensInsideTheWorkspace)
{
    // Opened one after another, each window lies inside the workspace
    // (none placed beside the ones already open, out of reach), the later
    // ones a step down and right so that the earlier titles stay visible;
    // one that asks for more than the workspace is given the workspace.
    RecordingServicesScope services;
    TfmUqMDIMain main;
    main.resize(1000, 700);
    main.show();
    // The area is in viewport coordinates, the same ones subwindow geometry uses, so contains()
    // compares like with like.
    const QRect area(QPoint(0, 0), main.mdiArea->viewport()->size());
    QList<QMdiSubWindow *> subs;
    for (const QSize wanted : {QSize(300, 200), QSize(2000, 1500), QSize(400, 300), QSize(300, 200), QSize(300, 200)}) {
        auto *doc = new DataDoc;
        // The minimum is capped at half the area, so no window demands more than fits. The second
        // size, 2000x1500, is larger than the area and must be cut to it.
        doc->setMinimumSize(wanted.boundedTo(area.size() / 2));
        doc->resize(wanted);
        doc->setWindowTitle(QStringLiteral("Finestra %1").arg(subs.size() + 1));
        subs << main.AddChild(doc);
        EXPECT_TRUE(area.contains(subs.last()->geometry()))
            << "window " << subs.size() << " at " << subs.last()->x() << "," << subs.last()->y() << " size "
            << subs.last()->width() << "x" << subs.last()->height() << " in " << area.width() << "x" << area.height();
    }
    // Windows at indices 0, 2 and 3 have ordinary sizes. The third must sit lower than the first,
    // and the fourth must not take the third's exact position.
    EXPECT_GT(subs.at(2)->y(), subs.at(0)->y()) << "a later window steps down from the first";
    EXPECT_NE(subs.at(3)->pos(), subs.at(2)->pos()) << "and does not cover the one before it exactly";
}

// Closing the main window closes each child in turn. The quiet child closes without a question.
// The busy one asks, and Cancel refuses the whole close after the quiet one is already gone. A
// later Yes posts the busy child's data and lets everything close.
TEST(UqMdi, ClosingTheMainWindowAsksEveryChildAndAnyRefusalKeepsItOpen)
{
    RecordingServicesScope services;
    TfmUqMDIMain main;
    main.show();
    auto *quiet = new DataDoc;
    auto *busy = new DataDoc;
    busy->pending = true;
    main.AddChild(quiet);
    main.AddChild(busy);
    // One reply is enough, since only the child with pending data asks a question.
    services->replyToMessages({Cancel});
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.MDIChildCount(), 1) << "the child without pending data closed";

    services->replyToMessages({Yes});
    EXPECT_TRUE(main.close());
    EXPECT_EQ(main.MDIChildCount(), 0);
}

// Status panels are addressed by index, and a panel never set reads back as empty text rather than
// failing. FormShow runs on the first show only; showing again after a hide does not call it.
TEST(UqMdi, StatusPanelsAndFirstShowHook)
{
    struct Main : TfmUqMDIMain {
        int shows = 0;
        void FormShow() override { ++shows; }
    } main;
    main.SetStatusText(0, "Periodo: 2024-03");
    EXPECT_EQ(main.StatusText(0), "Periodo: 2024-03");
    EXPECT_EQ(main.StatusText(9), "");
    main.show();
    main.hide();
    main.show();
    EXPECT_EQ(main.shows, 1);
    EXPECT_FALSE(main.acReportMan->isVisible());
}

TEST(UqMdi, TheMainWindowsParameterManagerIsTheProgramsOne)
{
    // params is declared outside the block so that it outlives main. ProgramManager reports it
    // only while that main window exists, and null once the window is destroyed.
    TUqParamManager params;
    {
        TfmUqMDIMain main;
        EXPECT_EQ(TUqParamManager::ProgramManager(), nullptr);
        main.ParamManager = &params;
        EXPECT_EQ(TUqParamManager::ProgramManager(), &params);
    }
    EXPECT_EQ(TUqParamManager::ProgramManager(), nullptr) << "no main window, no program's parameters";
}

// AddAction appends to the xoaCustom toolbar in call order, with AddSeparator placing a separator
// between actions. Shortcuts fire while focus is on an edit inside the frame. A changed shortcut
// works once RefreshActionLists has been called.
TEST(UqFrame, ActionsGoOnTheToolBarInOrderAndTheirShortcutsWorkInsideTheFrame)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *frame = new TfrUqBase(&window);
    layout->addWidget(frame);
    auto *edit = new QLineEdit(frame->paClient);
    frame->ClientLayout()->addWidget(edit);

    int posted = 0;
    // AddImage returns an int that AddAction takes for the action's image. Here the icon is empty
    // and only that value is passed on.
    const int image = frame->AddImage(QIcon());
    QAction *first = frame->AddAction("acFirst", "&Primo", "Primo elemento", QKeySequence(Qt::CTRL | Qt::Key_Home),
                                      image);
    frame->AddSeparator();
    QAction *post = frame->AddAction("acPost", "C&onferma", "Conferma modifiche",
                                     QKeySequence(Qt::CTRL | Qt::Key_Return));
    QObject::connect(post, &QAction::triggered, [&] { ++posted; });

    const QList<QAction *> bar = frame->xoaCustom->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar.at(0), first);
    EXPECT_TRUE(bar.at(1)->isSeparator());
    EXPECT_EQ(bar.at(2), post);
    EXPECT_EQ(frame->FindAction("acPost"), post);
    EXPECT_EQ(frame->FindAction("acNone"), nullptr);
    EXPECT_EQ(post->toolTip(), "Conferma modifiche");

    window.show();
    // Shortcuts reach only an active window, so the test waits for activation before sending keys.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the edit, yet the action's Ctrl+Return shortcut fires and posted becomes 1.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(posted, 1);

    // The new F9 shortcut is used only after RefreshActionLists, and it brings posted to 2.
    post->setShortcut(QKeySequence(Qt::Key_F9));
    frame->RefreshActionLists();
    QTest::keyClick(edit, Qt::Key_F9);
    EXPECT_EQ(posted, 2);
}

// On the first page Prior is disabled; on the last page Next is disabled and Ok enabled. SetPath
// restarts on the path's first page and steps only through the pages it lists.
TEST(UqWizard, PagesFollowThePathAndTheButtonsFollowThePage)
{
    PathWizard wiz;
    EXPECT_EQ(wiz.ActivePageName(), "tsTipoCompenso");
    EXPECT_FALSE(wiz.buPrior->isEnabled());
    EXPECT_TRUE(wiz.buNext->isEnabled());
    EXPECT_FALSE(wiz.buOk->isEnabled());

    wiz.buNext->click();
    EXPECT_EQ(wiz.ActivePageName(), "tsMeseComp");
    wiz.buNext->click();
    EXPECT_EQ(wiz.ActivePageName(), "tsGruppo");
    EXPECT_FALSE(wiz.buNext->isEnabled());
    EXPECT_TRUE(wiz.buOk->isEnabled());
    // There is no page past the last one, so ChangePage reports false instead of moving.
    EXPECT_FALSE(wiz.ChangePage(+1));

    // Choosing a path goes back to its first page, which adds that page to shown again.
    wiz.SetPath("breve");
    EXPECT_EQ(wiz.ActivePageName(), "tsTipoCompenso");
    wiz.buNext->click();
    EXPECT_EQ(wiz.ActivePageName(), "tsGruppo") << "the short path skips the month page";
    wiz.buPrior->click();
    EXPECT_EQ(wiz.pcWizard->currentWidget(), wiz.Page("tsTipoCompenso"));

    // With the veto set, ChangePage returns false, the page stays, and nothing is added to shown.
    wiz.refuseLeavingFirst = true;
    EXPECT_FALSE(wiz.ChangePage(+1));
    EXPECT_EQ(wiz.ActivePageName(), "tsTipoCompenso");
    // Trace: the opening page, two Nexts, the SetPath reset, Next to the last page of the short
    // path, and Prior back. That makes six pages shown; the vetoed move adds none.
    EXPECT_EQ(wiz.shown, (QStringList{"tsTipoCompenso", "tsMeseComp", "tsGruppo", "tsTipoCompenso", "tsGruppo",
                                      "tsTipoCompenso"}));

    // An unknown path name, or a path listing a page never added, throws EUqError.
    EXPECT_THROW(wiz.SetPath("nessuno"), EUqError);
    EXPECT_THROW(wiz.AddPath("rotto", {"tsNessuna"}), EUqError);
}

// The script clicks Next twice to reach the last page, the only one where Ok is enabled, so the
// run ends with mrOk.
TEST(UqWizard, RunModallyTheWizardGivesOkOnlyFromTheLastPage)
{
    RecordingServicesScope services;
    services->onNextDialog([](QDialog &d) {
        auto &wiz = static_cast<PathWizard &>(d);
        wiz.buNext->click();
        wiz.buNext->click();
        wiz.buOk->click();
        return wiz.result();
    });
    EXPECT_EQ(TfmUqDialog::Execute<PathWizard>(), mrOk);
}

// A dialog opens wide enough for its title; one whose title fits keeps the
// size it was given.
TEST(UqDialog, OpensWideEnoughForItsTitle)
{
    TfmUqDialog lungo;
    lungo.setWindowTitle(QStringLiteral("Importa dati per UniEMens iscritti Fpls (Ex Enpals)"));
    TfmUqDialog corto;
    corto.setWindowTitle(QStringLiteral("Parametri"));
    corto.resize(300, 200);
    lungo.show();
    corto.show();
    // titleWidth is the width the title needs. The next line shows it exceeds the size hint, so
    // the title alone explains the dialog's width.
    EXPECT_GE(lungo.width(), platform::titleWidth(lungo));
    EXPECT_GT(platform::titleWidth(lungo), lungo.sizeHint().width()) << "the title is what widens it";
    EXPECT_EQ(corto.size(), QSize(300, 200));
}

// A list where nothing chosen stands for every row: the keyboard passes
// through it choosing nothing; Space chooses the row it is on.
TEST(UqMultiSelect, TabIntoAndOutOfTheListChoosesNothing)
{
    RecordingServicesScope services;
    DataSet ds;
    ds.setFieldDefs({{"NOME", FieldType::String, 20}});
    ds.createDataSet();
    for (const char *nome : {"MARIANI LUCA", "ROSSI ANNA", "VITALE FEDERICA"})
        ds.appendRecord({Value(nome)});
    TfmUqMultiSelect f;
    f.SetDataSet(&ds);
    f.SetColumns({{"NOME", "Nome", 120}});
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.edCerca->setFocus();
    // Backtab from the search edit must land on the grid. The passes through the grid start from
    // there.
    QTest::keyClick(f.edCerca, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), f.grFrame);
    // Tab and Backtab move focus out of the grid without choosing the row the cursor is on.
    QTest::keyClick(f.grFrame, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.grFrame);
    f.grFrame->setFocus();
    QTest::keyClick(f.grFrame, Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), f.grFrame);
    // After the passes, neither the form's count nor the view's selection model holds any row.
    EXPECT_EQ(f.SelectedCount(), 0);
    EXPECT_TRUE(f.grFrame->selectionModel()->selectedRows().isEmpty());
    f.grFrame->setFocus();
    // Space on the grid chooses its current row, giving a count of one.
    QTest::keyClick(f.grFrame, Qt::Key_Space);
    EXPECT_EQ(f.SelectedCount(), 1);
}
