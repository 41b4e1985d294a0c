/*
 * A dialog that lists a dataset's records in a grid for picking several, keeping the picks as
 * bookmarks in the order the user made them. SetDataSet binds the dataset to a DataSetModel and
 * SetColumns picks, titles, orders and sizes the visible fields. The grid's selection feeds
 * m_selected through TrackSelection, and when the model resets or loses rows Reselect rebuilds the
 * grid's selection from those bookmarks, with m_reselecting muting TrackSelection meanwhile. The
 * dataset's cursor and the grid's current row follow each other, a header click reorders the
 * dataset and the search box moves the cursor.
 */
#include "UqMultiSelect.h"

#include "DataSetModel.h"
#include "Field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

using platform::Bookmark;
using platform::DataSetModel;

// Whole rows are picked, with Ctrl and Shift extending the selection, nothing is edited, and Tab
// leaves the grid instead of walking its cells.
void platform::setUpMultiSelectGrid(QTableView &grid)
{
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setTabKeyNavigation(false);
    grid.verticalHeader()->hide();
}

TfmUqMultiSelect::TfmUqMultiSelect(QWidget *parent) : TfmUqDialog(parent)
{
    frAxMultiSel = new QFrame(paClient);
    frAxMultiSel->setObjectName(QStringLiteral("frAxMultiSel"));
    auto *layout = new QVBoxLayout(frAxMultiSel);
    layout->setContentsMargins(0, 0, 0, 0);

    paInfo = new QLabel(frAxMultiSel);
    paInfo->setObjectName(QStringLiteral("paInfo"));
    paInfo->setFrameShape(QFrame::Panel);
    paInfo->setFrameShadow(QFrame::Sunken);
    layout->addWidget(paInfo);

    grFrame = new QTableView(frAxMultiSel);
    grFrame->setObjectName(QStringLiteral("grFrame"));
    platform::setUpMultiSelectGrid(*grFrame);
    // The row height is the font's plus 6 pixels: a 16-pixel font gives 22-pixel rows.
    grFrame->verticalHeader()->setDefaultSectionSize(grFrame->fontMetrics().height() + 6);
    m_model = new DataSetModel(nullptr, this);
    grFrame->setModel(m_model);
    layout->addWidget(grFrame, 1);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cerca:"), frAxMultiSel));
    edCerca = new QLineEdit(frAxMultiSel);
    edCerca->setObjectName(QStringLiteral("edCerca"));
    search->addWidget(edCerca, 1);
    layout->addLayout(search);

    laProgress = new QLabel(frAxMultiSel);
    laProgress->setObjectName(QStringLiteral("laProgress"));
    layout->addWidget(laProgress);
    ClientLayout()->addWidget(frAxMultiSel, 1);

    // Every selection change rebuilds m_selected through TrackSelection, except the ones Reselect
    // and ClearSelection make.
    connect(grFrame->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { TrackSelection(); });
    // A reset or removed rows change the row numbers, so the selection is rebuilt from the
    // bookmarks.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { Reselect(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { Reselect(); });
    // Inserted rows leave m_selected as it is; listeners are only told.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { emit SelectionChanged(); });
    // The dataset's cursor shows as the grid's current row; the selection
    // stays as the user made it.
    connect(m_model, &DataSetModel::currentRowChanged, this, [this](int row) {
        // A negative row means no current record; the grid's current index stays where it was.
        if (row < 0)
            return;
        // The column the user was in is kept, column 0 when there is none.
        const int column = qMax(0, grFrame->currentIndex().column());
        grFrame->selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
        grFrame->scrollTo(m_model->index(row, column));
    });
    connect(grFrame->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        // The check ends the round trip: setting the model's row emits currentRowChanged, which
        // sets the grid's current index again.
        if (index.isValid() && index.row() != m_model->currentRow())
            m_model->setCurrentRow(index.row());
    });
    connect(grFrame->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A column with no field behind it does nothing when clicked.
        if (const platform::Field *field = m_model->fieldAt(column))
            OrdinaPerColonna(field->fieldName());
    });
    connect(edCerca, &QLineEdit::textChanged, this, [this](const QString &text) { Cerca(text); });
}

TfmUqMultiSelect::~TfmUqMultiSelect() = default;

void TfmUqMultiSelect::SetDataSet(platform::DataSet *dataSet)
{
    m_dataSet = dataSet;
    // Bookmarks of the old dataset mean nothing in the new one, so they are dropped, and the
    // stored columns are applied again.
    m_selected.clear();
    m_model->setDataSet(dataSet);
    if (!m_columns.isEmpty())
        SetColumns(m_columns);
}

void TfmUqMultiSelect::SetColumns(const QList<Column> &columns)
{
    m_columns = columns;
    // The list is stored first, so a dataset that is not active gets it at the next SetDataSet.
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    // Every field is hidden and then only the listed ones are shown; names the dataset does not
    // have are skipped.
    for (const auto &field : m_dataSet->fields())
        field->setVisible(false);
    for (const Column &c : columns) {
        if (platform::Field *field = m_dataSet->findField(c.field)) {
            field->setVisible(true);
            field->setDisplayLabel(c.title);
        }
    }
    // The model is reloaded so that its columns follow the new visibility before the header's
    // positions are read.
    m_model->reload();
    QHeaderView *header = grFrame->horizontalHeader();
    for (int i = 0; i < columns.size(); ++i) {
        const int logical = m_model->columnOf(columns.at(i).field);
        if (logical < 0)
            continue;
        // The column goes to visual place i, so the grid shows the columns in the list's order.
        header->moveSection(header->visualIndex(logical), i);
        // The width asked, or the title's when that is wider.
        if (columns.at(i).width > 0)
            header->resizeSection(logical, qMax(columns.at(i).width, header->sectionSizeHint(logical)));
    }
}

void TfmUqMultiSelect::ClearSelection()
{
    m_selected.clear();
    // The flag keeps TrackSelection from rebuilding the list during the clear; one signal follows
    // it.
    m_reselecting = true;
    grFrame->selectionModel()->clearSelection();
    m_reselecting = false;
    emit SelectionChanged();
}

void TfmUqMultiSelect::SelectRow(int row)
{
    // The whole row is added to the selection without clearing the rest; TrackSelection then
    // appends its bookmark last.
    grFrame->selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfmUqMultiSelect::TrackSelection()
{
    if (m_reselecting)
        return;
    // For example, with A then C picked, selecting B above them keeps A and C and appends B,
    // giving A, C, B.
    QSet<int> rows;
    for (const QModelIndex &index : grFrame->selectionModel()->selectedRows())
        rows.insert(index.row());
    // Rows that left the selection go; new ones come last, in grid order.
    QSet<quint64> kept;
    QList<Bookmark> selected;
    for (const Bookmark &b : m_selected) {
        for (int row : rows) {
            if (m_model->bookmarkAt(row) == b) {
                selected << b;
                kept.insert(b.id);
                break;
            }
        }
    }
    QList<int> added(rows.cbegin(), rows.cend());
    std::sort(added.begin(), added.end());
    for (int row : added) {
        const Bookmark b = m_model->bookmarkAt(row);
        // Invalid bookmarks and ones already kept are skipped, so each record appears once.
        if (b.isValid() && !kept.contains(b.id))
            selected << b;
    }
    m_selected = selected;
    emit SelectionChanged();
}

void TfmUqMultiSelect::Reselect()
{
    // After a new order (or rows gone) the grid's selection is made again
    // from the rows kept, in their order; rows no longer there drop out.
    QList<Bookmark> kept;
    QItemSelection selection;
    for (const Bookmark &b : m_selected) {
        // Every row is scanned for each bookmark, and the first match wins.
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->bookmarkAt(row) == b) {
                kept << b;
                // The range covers all columns, so the row shows selected as a SelectRows pick
                // does.
                selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
                break;
            }
        }
    }
    m_selected = kept;
    m_reselecting = true;
    // ClearAndSelect replaces the grid's whole selection in one step.
    grFrame->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_reselecting = false;
    emit SelectionChanged();
}

void TfmUqMultiSelect::OrdinaPerColonna(const QString &field)
{
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    // OrdineColonna, when set, turns the field into the order to apply; otherwise the field's name
    // alone is used.
    m_dataSet->setIndexFieldNames(OrdineColonna ? OrdineColonna(field) : field);
}

QString TfmUqMultiSelect::CurrentField() const
{
    const QModelIndex current = grFrame->currentIndex();
    const platform::Field *field = m_model->fieldAt(current.isValid() ? current.column() : -1);
    // With no field under the current column, the first listed column's field is used; the result
    // is empty when neither exists.
    if (!field && !m_columns.isEmpty())
        return m_columns.first().field;
    return field ? field->fieldName() : QString();
}

void TfmUqMultiSelect::Cerca(const QString &text)
{
    if (!m_dataSet || !m_dataSet->isActive() || text.isEmpty())
        return;
    const QString field = CurrentField();
    if (field.isEmpty())
        return;
    // OnSearchValue, when set, may take the search over; returning true ends it here.
    if (OnSearchValue && OnSearchValue(field, text))
        return;
    // The first row whose text begins with the typed one, found in the
    // grid's rows (the cursor does not walk the list).
    const int column = m_model->columnOf(field);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // The match ignores case: typing "ros" finds "Rossi".
        if (m_model->data(m_model->index(row, column)).toString().startsWith(text, Qt::CaseInsensitive)) {
            // Only the current row moves, through the model; the selection stays as it was.
            m_model->setCurrentRow(row);
            return;
        }
    }
}
