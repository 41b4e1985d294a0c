/*
 * Tests for the record-editing frame. Each test opens a RecordingServicesScope before building a
 * frame, so message boxes and errors are recorded in services->messages() instead of being shown.
 * The dataset is filled through fill(), which opens the post guard while loading. The tests then
 * drive the frame through its actions, key presses, page switches and grid selection. They check
 * action captions and shortcuts, the position text, the post guard's refusals, which actions are
 * enabled in each state, shortcuts that follow orFrame's visibility, the detail-page relayout and
 * the grid following the dataset.
 */
#include "TovRBase.h"
#include "UqFChildDBDA.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "Exceptions.h"
#include "RecordingServices.h"

#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Defines ID and NOME (20 characters, required, as the failing-post test relies on), creates the
// dataset and loads rows 1..rows as (i, "R<i>"). Each appendRecord posts, so the guard must be
// open or beforePost raises EAbort. With rows = 0 the dataset is open but empty.
void fill(TfrTovBase &frame, int rows)
{
    DataSet &ds = frame.cdsMain;
    ds.addFieldDef(QStringLiteral("ID"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("NOME"), FieldType::String, 20, true);
    ds.createDataSet();
    // Loading by code opens the guard.
    frame.SetPostAllowed(true);
    for (int i = 1; i <= rows; ++i)
        ds.appendRecord({Value(i), Value(QStringLiteral("R%1").arg(i))});
    // The guard is closed again before the test starts, so every test begins in the frame's
    // default state, where posts are refused.
    frame.SetPostAllowed(false);
    ds.first();
}

} // namespace

// Each of the nine actions must be found under its name, with the caption, tooltip and first
// shortcut given in the constructor. For acPost, shortcut() is Ctrl+Return, the first of its two
// sequences. The acCancel hint keeps its trailing space.
TEST(TfrTovBase, ActionsPagesAndShortcuts)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    struct Row {
        QAction *action;
        const char *name, *caption, *hint;
        QKeySequence key;
    };
    const Row rows[] = {
        {frame.acFirst, "acFirst", "&Primo", "Primo elemento", QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {frame.acPrior, "acPrior", "Pre&cedente", "Elemento precedente", QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {frame.acNext, "acNext", "&Successivo", "Elemento successivo", QKeySequence(Qt::CTRL | Qt::Key_Down)},
        {frame.acLast, "acLast", "&Ultimo", "Ultimo elemento", QKeySequence(Qt::CTRL | Qt::Key_End)},
        {frame.acInsert, "acInsert", "&Inserisci", "Nuovo elemento", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {frame.acDelete, "acDelete", "C&ancella", "Cancella elemento", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {frame.acEdit, "acEdit", "&Modifica", "Modifica elemento", QKeySequence(Qt::Key_F2)},
        {frame.acPost, "acPost", "C&onferma", "Conferma modifiche", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {frame.acCancel, "acCancel", "A&nnulla", "Annulla modifiche ", QKeySequence(Qt::CTRL | Qt::Key_Z)},
    };
    for (const Row &r : rows) {
        // Names the failing action in the gtest output.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(frame.FindAction(QLatin1String(r.name)), r.action);
        EXPECT_EQ(r.action->text(), QLatin1String(r.caption));
        EXPECT_EQ(r.action->toolTip(), QString::fromUtf8(r.hint));
        EXPECT_EQ(r.action->shortcut(), r.key);
    }
    // Defaults set by the constructor: the grid page is current, the automatic switch to detail is
    // on, and the guard is closed.
    EXPECT_EQ(frame.pcMain->tabText(0), "Griglia");
    EXPECT_EQ(frame.pcMain->tabText(1), "Dettaglio");
    EXPECT_EQ(frame.pcMain->currentWidget(), frame.tsGrid);
    EXPECT_TRUE(frame.AutoDetail());
    EXPECT_FALSE(frame.PostAllowed());
}

TEST(TfrTovBase, PositionTexts)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    fill(frame, 0);
    QLineEdit edit;
    frame.ShowRecordPosition(&edit);
    // Empty dataset: isEmpty forces the record number to 0, giving "0 di 0".
    EXPECT_EQ(edit.text(), "0 di 0");
    // With the guard closed, cdsMainBeforePost refuses the appended record and raises EAbort
    // straight to the caller. The dataset is left inserting, hence the cancel.
    EXPECT_THROW(frame.cdsMain.appendRecord({Value(1), Value(QStringLiteral("a"))}), EAbort);
    frame.cdsMain.cancel();
    frame.SetPostAllowed(true);
    frame.cdsMain.appendRecord({Value(1), Value(QStringLiteral("a"))});
    frame.cdsMain.appendRecord({Value(2), Value(QStringLiteral("b"))});
    frame.SetPostAllowed(false);
    frame.cdsMain.last();
    EXPECT_EQ(TfrTovBase::RecordPositionText(frame.cdsMain), "2 di 2");
    frame.cdsMain.first();
    EXPECT_EQ(TfrTovBase::RecordPositionText(frame.cdsMain), "1 di 2");
    // Triggering the action appends, and inserting makes recNo negative, so the text is "Ins.".
    frame.acInsert->trigger();
    frame.ShowRecordPosition(&edit);
    EXPECT_EQ(edit.text(), "Ins.");
}

// The moves are offered only where there is another record to go to: a
// single record offers no "Successivo" that shows it again.
TEST(TfrTovBase, MovesAreOfferedOnlyTowardsAnotherRecord)
{
    RecordingServicesScope services;
    // Enabled flags in the order First, Prior, Next, Last.
    const auto offerti = [](const TfrTovBase &f) {
        return QList<bool>{f.acFirst->isEnabled(), f.acPrior->isEnabled(), f.acNext->isEnabled(),
                           f.acLast->isEnabled()};
    };
    TfrTovBase uno;
    fill(uno, 1);
    // A single record has nowhere else to go, so all four moves stay off, also after the two
    // triggers.
    EXPECT_EQ(offerti(uno), QList<bool>({false, false, false, false}));
    uno.acNext->trigger();
    uno.acLast->trigger();
    EXPECT_EQ(offerti(uno), QList<bool>({false, false, false, false}));
    TfrTovBase due;
    fill(due, 2);
    // Two records on the first: only Next and Last are offered. After Next, on the last record,
    // only First and Prior are.
    EXPECT_EQ(offerti(due), QList<bool>({false, false, true, true}));
    due.acNext->trigger();
    EXPECT_EQ(offerti(due), QList<bool>({true, true, false, false}));
}

TEST(TfrTovBase, MovingWhileEditingIsRefusedAndTheEditStays)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    fill(frame, 3);
    frame.acEdit->trigger();
    ASSERT_EQ(frame.cdsMain.state(), DataSetState::Edit);
    frame.cdsMain.setFieldValue(QStringLiteral("NOME"), Value(QStringLiteral("nuovo")));
    // next() tries to post the edit. The guard refuses with one message, and RunAction drops the
    // EAbort, so the record stays in Edit on record 1.
    frame.acNext->trigger();
    ASSERT_EQ(services->messages().size(), 1);
    EXPECT_EQ(services->messages().at(0).text, "Salvare prima di cambiare modello.");
    // The application's message box: an empty title, no icon, OK.
    EXPECT_EQ(services->messages().at(0).caption, "");
    EXPECT_EQ(services->messages().at(0).type, MessageType::Plain);
    EXPECT_EQ(services->messages().at(0).buttons, Ok);
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Edit);
    EXPECT_EQ(frame.cdsMain.recNo(), 1);
    // A direct post by code is refused the same way and reaches the caller.
    EXPECT_THROW(frame.cdsMain.post(), EAbort);
    EXPECT_EQ(services->messages().size(), 2);

    // The confirm action posts and closes the guard again.
    frame.acPost->trigger();
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Browse);
    EXPECT_EQ(frame.cdsMain.fieldValue(QStringLiteral("NOME")).toString(), "nuovo");
    EXPECT_FALSE(frame.PostAllowed());
    EXPECT_EQ(services->messages().size(), 2);

    // Code that opens the guard itself may post.
    frame.cdsMain.edit();
    frame.SetPostAllowed(true);
    // With the guard open, the implicit post made by next() succeeds and the cursor reaches record
    // 2.
    EXPECT_NO_THROW(frame.cdsMain.next());
    frame.SetPostAllowed(false);
    EXPECT_EQ(frame.cdsMain.recNo(), 2);
}

TEST(TfrTovBase, FailingPostClosesTheGuard)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    fill(frame, 1);
    // Appends a record whose NOME is left empty.
    frame.acInsertExecute();
    frame.cdsMain.setFieldValue(QStringLiteral("ID"), Value(9)); // NOME is required and empty
    // Called directly, the required-field error propagates. The scope returned by PostAllowedScope
    // still restores the guard to false, and the record stays in Insert.
    EXPECT_ANY_THROW(frame.acPostExecute());
    EXPECT_FALSE(frame.PostAllowed());
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Insert);
    // Through the action the error goes to the user.
    frame.acPost->trigger();
    EXPECT_EQ(services->messages().size(), 1);
    EXPECT_FALSE(frame.PostAllowed());
}

TEST(TfrTovBase, InsertAppendsAtTheEndAndShowsTheDetailPage)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    fill(frame, 3);
    // The cursor is on record 2, yet the insert below adds the record after record 3, as the
    // last() check shows.
    frame.cdsMain.setRecNo(2);
    frame.acInsert->trigger();
    // Entering Insert changes the state, and dsMainStateChange moves to the visible detail page.
    EXPECT_EQ(frame.pcMain->currentWidget(), frame.tsDetail);
    frame.cdsMain.setFieldValue(QStringLiteral("ID"), Value(4));
    frame.cdsMain.setFieldValue(QStringLiteral("NOME"), Value(QStringLiteral("R4")));
    frame.acPost->trigger();
    frame.cdsMain.last();
    EXPECT_EQ(frame.cdsMain.fieldValue(QStringLiteral("ID")).toInt(), 4);
    EXPECT_EQ(frame.cdsMain.recordCount(), 4);

    // Without the automatic switch the page stays.
    frame.pcMain->setCurrentWidget(frame.tsGrid);
    // With the switch off, dsMainStateChange returns at once and the grid page stays current.
    frame.SetAutoDetail(false);
    frame.acEdit->trigger();
    EXPECT_EQ(frame.pcMain->currentWidget(), frame.tsGrid);
    frame.acCancel->trigger();
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Browse);
}

TEST(TfrTovBase, NumericTextHidesZero)
{
    RecordingServicesScope services;
    DataSet ds;
    ds.addFieldDef(QStringLiteral("N"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("F"), FieldType::Float);
    ds.createDataSet();
    ds.appendRecord({Value(0), Value(1234.5)});
    Field &n = ds.fieldByName(QStringLiteral("N"));
    Field &f = ds.fieldByName(QStringLiteral("F"));
    // The static hook goes in as the fields' get-text handler. The expected strings use a comma
    // for decimals and a dot for thousands.
    n.setOnGetText(&TfrTovBase::NumericFieldGetText);
    f.setOnGetText(&TfrTovBase::NumericFieldGetText);
    // A zero integer gives empty text in both display and edit form.
    EXPECT_EQ(n.displayText(), "");
    EXPECT_EQ(n.editText(), "");
    EXPECT_EQ(f.displayText(), "1234,5");
    f.setDisplayFormat(QStringLiteral("#,##0.00"));
    f.setEditFormat(QStringLiteral("0.00"));
    EXPECT_EQ(f.displayText(), "1.234,50");
    EXPECT_EQ(f.editText(), "1234,50");
    ds.edit();
    n.setValue(Value(-2));
    // Only zero is hidden: a negative value is shown.
    EXPECT_EQ(n.displayText(), "-2");
    ds.cancel();
}

TEST(TfrTovBase, TheFrameSourceIsFoundByTheDataWindow)
{
    RecordingServicesScope services;
    TfmUqChildDBDA window;
    // The frame is a child of the data window, whose DataChanged and PostData act on the frame's
    // editing dataset.
    auto *frame = new TfrTovBase(&window);
    fill(*frame, 2);
    frame->cdsMain.edit();
    ASSERT_TRUE(window.DataChanged());
    // PostData meets the same guard: closed, it raises EAbort. Opened by the caller, the save goes
    // through and leaves nothing changed.
    EXPECT_THROW(window.PostData(), EAbort) << "the guard refuses when not opened";
    frame->SetPostAllowed(true);
    window.PostData();
    frame->SetPostAllowed(false);
    EXPECT_FALSE(window.DataChanged());
}

namespace {

// The first shortcut of each action in constructor order: index 6 is acEdit (F2).
QList<QKeySequence> shortcutsOf(const TfrTovBase &frame)
{
    return {frame.acFirst->shortcut(), frame.acPrior->shortcut(),  frame.acNext->shortcut(),
            frame.acLast->shortcut(),  frame.acInsert->shortcut(), frame.acDelete->shortcut(),
            frame.acEdit->shortcut(),  frame.acPost->shortcut(),   frame.acCancel->shortcut()};
}

// Shows the frame as an active window so that its shortcuts answer keys.
void showActive(QWidget &frame)
{
    // Shortcuts only answer key events in the active window. The ASSERT leaves only this helper,
    // not the calling test.
    frame.resize(500, 400);
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    // Watches w through an event filter. Returning false lets every event still reach the widget.
    explicit LayoutRequests(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

} // namespace

TEST(TfrTovBase, ShortcutsOnlyWhileTheControlBarIsShown)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    // The constructor's UpdateShortcuts already gave the keys, because orFrame is not explicitly
    // hidden.
    EXPECT_TRUE(frame.ShortcutsAssigned());
    const QList<QKeySequence> keys = shortcutsOf(frame);
    EXPECT_EQ(keys.at(6), QKeySequence(Qt::Key_F2));

    // Hiding sends HideToParent, which the frame's event filter turns into UpdateShortcuts,
    // clearing every action's keys.
    frame.orFrame->hide();
    EXPECT_FALSE(frame.ShortcutsAssigned());
    for (const QKeySequence &key : shortcutsOf(frame))
        EXPECT_TRUE(key.isEmpty());
    // The actions stay, only the keys go.
    EXPECT_EQ(frame.FindAction("acPost"), frame.acPost);

    frame.orFrame->show();
    EXPECT_TRUE(frame.ShortcutsAssigned());
    // Showing again restores exactly the keys taken away.
    EXPECT_EQ(shortcutsOf(frame), keys);
}

TEST(TfrTovBase, KeysEditAndPostWhileTheBarIsShownOnly)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    fill(frame, 2);
    showActive(frame);
    // The grid has focus, so the key goes through the window's shortcut handling.
    frame.grFrame->setFocus();

    // F2 without Ctrl starts editing; Ctrl+Enter posts through the guard.
    QTest::keyClick(frame.grFrame, Qt::Key_F2);
    ASSERT_EQ(frame.cdsMain.state(), DataSetState::Edit);
    frame.cdsMain.setFieldValue("NOME", Value(QStringLiteral("tastiera")));
    // Entering Edit switches to the detail page and can move focus away from the grid, so the key
    // goes to whichever widget now holds focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Browse);
    EXPECT_EQ(frame.cdsMain.fieldValue("NOME").toString(), "tastiera");
    EXPECT_TRUE(services->messages().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End reaches acLast: record 2 of 2.
    EXPECT_EQ(frame.cdsMain.recNo(), 2);

    frame.orFrame->hide();
    frame.grFrame->setFocus();
    // With the bar hidden, F2 has no action, and the dataset stays in Browse.
    QTest::keyClick(frame.grFrame, Qt::Key_F2);
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Browse);
}

TEST(TfrTovBase, TheFramesKeysWinOverATextBoxOfTheDetailPage)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    fill(frame, 3);
    auto *edit = new QLineEdit(frame.tsDetail);
    showActive(frame);
    frame.cdsMain.first();
    frame.acEdit->trigger();
    ASSERT_EQ(frame.cdsMain.state(), DataSetState::Edit);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    // Ctrl+Z cancels the record's edit instead of undoing the text box.
    QTest::keyClicks(edit, QStringLiteral("abc"));
    // Ctrl+Z triggers acCancel, which is enabled while editing, so the edit ends instead of the
    // text being undone.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Browse);

    // Ctrl+End moves to the last record instead of the end of the text.
    edit->setFocus();
    // A fresh edit focus, then Ctrl+End reaches acLast: record 3.
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(frame.cdsMain.recNo(), 3);

    // With the action disabled (nothing being edited) the box keeps its
    // own Ctrl+Z.
    edit->setText(QString());
    QTest::keyClicks(edit, QStringLiteral("xy"));
    // In Browse acCancel is disabled, so Ctrl+Z stays with the box and undoes the typed "xy",
    // leaving the text set to empty.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Browse);
}

TEST(TfrTovBase, ActionsFollowTheStateAndThePosition)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    auto enabled = [&] {
        QString flags;
        for (QAction *a : {frame.acFirst, frame.acPrior, frame.acNext, frame.acLast, frame.acInsert, frame.acDelete,
                           frame.acEdit, frame.acPost, frame.acCancel})
            flags += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    };
    //                         F P N L I D E O C
    EXPECT_EQ(enabled(), QString("000000000")) << "closed dataset";
    fill(frame, 0);
    // Empty but open: only Insert.
    EXPECT_EQ(enabled(), QString("000010000")) << "empty: only insert";
    frame.SetPostAllowed(true);
    frame.cdsMain.appendRecord({Value(1), Value(QStringLiteral("a"))});
    frame.cdsMain.appendRecord({Value(2), Value(QStringLiteral("b"))});
    frame.cdsMain.appendRecord({Value(3), Value(QStringLiteral("c"))});
    frame.SetPostAllowed(false);
    frame.acFirst->trigger();
    // On the first of three records, Next and Last are offered, along with Insert, Delete and
    // Edit.
    EXPECT_EQ(enabled(), QString("001111100")) << "at the first record";
    frame.acNext->trigger();
    EXPECT_EQ(enabled(), QString("111111100")) << "in the middle";
    frame.acLast->trigger();
    EXPECT_EQ(enabled(), QString("110011100")) << "at the last record";
    frame.acEdit->trigger();
    // Editing turns Edit off and Post and Cancel on. The moves still follow the position, and
    // Insert and Delete stay on.
    EXPECT_EQ(enabled(), QString("110011011")) << "editing";
    frame.acCancel->trigger();
    frame.acInsert->trigger();
    // Only Edit, Post and Cancel are checked while inserting.
    EXPECT_EQ(enabled().mid(6), QString("011")) << "inserting";
    frame.acCancel->trigger();

    frame.cdsMain.setReadOnly(true);
    frame.acFirst->trigger();
    // Read-only on the first record: only Next and Last remain.
    EXPECT_EQ(enabled(), QString("001100000")) << "read-only: moves only";
}

TEST(TfrTovBase, ShowingTheDetailPageLaysOutPageControlsThatFillTheirParent)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    // A page control of a subclass on the detail page, smaller than its
    // parent, is left alone.
    auto *inner = new QTabWidget(frame.tsDetail);
    inner->addTab(new QWidget, "Dati");
    // Far smaller than its parent page, so RefreshPageControls skips it.
    inner->setGeometry(0, 0, 50, 20);
    frame.resize(500, 400);
    frame.show();
    QCoreApplication::processEvents();
    QTabBar *bar = frame.pcMain->tabBar();
    const int minimum = bar->minimumHeight();
    const int height = bar->height();

    // Switching pages lays them out by itself: settle on the detail page,
    // then count what the detail-shown handler alone asks for.
    frame.pcMain->setCurrentWidget(frame.tsDetail);
    QCoreApplication::processEvents();

    LayoutRequests outer(frame.pcMain);
    LayoutRequests small(inner);
    frame.tsDetailShow();
    QCoreApplication::processEvents();
    // pcMain fills its parent, so the nudge to its tab bar asks it for a new layout, while inner
    // receives no request.
    EXPECT_GE(outer.count, 1);
    EXPECT_EQ(small.count, 0);
    // The nudge leaves the tab height as it was.
    EXPECT_EQ(bar->minimumHeight(), minimum);
    EXPECT_EQ(bar->height(), height);
}

TEST(TfrTovBase, TheGridShowsTheRecordTheFrameIsOn)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    fill(frame, 3);
    showActive(frame);
    auto gridRow = [&] { return frame.grFrame->currentIndex().row(); };

    // The actions move the grid with the dataset.
    frame.acLast->trigger();
    // The row follows cdsMain through the model's currentRowChanged and SyncGrid.
    EXPECT_EQ(gridRow(), 2);
    frame.acFirst->trigger();
    EXPECT_EQ(gridRow(), 0);
    // Also when the rows are laid out again (a new order).
    frame.acLast->trigger();
    // A new order resets the model, and SyncGrid puts the grid back on the record, still at row 2.
    frame.cdsMain.setIndexFieldNames(QStringLiteral("ID"));
    EXPECT_EQ(gridRow(), 2);
    frame.acFirst->trigger();

    // A row clicked while editing is refused: the grid goes back to the
    // record being edited, so that what is shown is what the actions act on.
    frame.acEdit->trigger();
    frame.pcMain->setCurrentWidget(frame.tsGrid);
    // The grid's row change tries to move the dataset. The post guard refuses with one message,
    // and SyncGrid returns the grid to row 0, the record being edited.
    frame.grFrame->setCurrentIndex(frame.grModel->index(2, 0));
    ASSERT_EQ(services->messages().size(), 1);
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Edit);
    EXPECT_EQ(frame.cdsMain.recNo(), 1);
    EXPECT_EQ(gridRow(), 0);
    frame.acCancel->trigger();
    // Deletes the shown record (ID 1), leaving IDs 2 and 3.
    frame.acDelete->trigger();
    EXPECT_EQ(frame.cdsMain.recordCount(), 2);
    frame.cdsMain.first();
    EXPECT_EQ(frame.cdsMain.fieldValue(QStringLiteral("ID")).toInt(), 2);
}

TEST(TfrTovBase, CtrlWithTheKeypadsEnterPostsToo)
{
    RecordingServicesScope services;
    TfrTovBase frame;
    fill(frame, 2);
    showActive(frame);
    frame.grFrame->setFocus();
    frame.acEdit->trigger();
    frame.cdsMain.setFieldValue("NOME", Value(QStringLiteral("tastierino")));
    // Ctrl with the keypad's Enter matches acPost's second sequence, Ctrl+Enter, and posts without
    // a message.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(frame.cdsMain.state(), DataSetState::Browse);
    EXPECT_EQ(frame.cdsMain.fieldValue("NOME").toString(), "tastierino");
    EXPECT_TRUE(services->messages().isEmpty());
    // It goes and comes back with the bar, like the main key.
    frame.orFrame->hide();
    EXPECT_TRUE(frame.acPost->shortcuts().isEmpty());
    frame.orFrame->show();
    // Both sequences come back with the bar.
    EXPECT_EQ(frame.acPost->shortcuts().size(), 2);
}
