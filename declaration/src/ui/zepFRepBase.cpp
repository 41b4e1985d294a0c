/*
 * A print dialog over a TzepRepBase: a month list and a multi-select grid of the rows to print.
 * The first show runs Carica and then shows cdsScelta in the grid. On OK, the selected rows become
 * bookmarks, the month index is copied into the logic, and Scegli and Stampa are run in turn. A
 * preview of the print then opens. The destructor detaches the model and then closes the logic's
 * four datasets.
 */
#include "zepFRepBase.h"

#include "DataSetModel.h"
#include "Field.h"
#include "Services.h"
#include "UqMessages.h"
#include "zepCRepBase.h"
#include "zepCStampa.h"
#include "zepFReport.h"
#include "ZepULayoutNomi.h"
#include "UqMultiSelect.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

TfmzepRepBase::TfmzepRepBase(QWidget *owner, std::unique_ptr<TzepRepBase> logica, const QString &titolo)
    : TfmUqDialog(owner), m_logica(std::move(logica))
{
    setWindowTitle(titolo);
    resize(560, 420);
    auto *form = new QFormLayout;
    cbMese = new QComboBox(paClient);
    cbMese->setObjectName(QStringLiteral("cbMese"));
    cbMese->addItems(TzepRepBase::MesiFiltro());
    form->addRow(QStringLiteral("Mese:"), cbMese);
    ClientLayout()->addLayout(form);
    grScelta = new QTableView(paClient);
    grScelta->setObjectName(QStringLiteral("grScelta"));
    platform::setUpMultiSelectGrid(*grScelta);
    grScelta->horizontalHeader()->setStretchLastSection(true);
    ClientLayout()->addWidget(grScelta);
    // The model starts with no dataset; FormShow attaches cdsScelta only after a successful load.
    m_model = new platform::DataSetModel(nullptr, this);
    grScelta->setModel(m_model);
}

TfmzepRepBase::~TfmzepRepBase()
{
    // Detached first, so the grid's model no longer points at cdsScelta when it is closed below.
    m_model->setDataSet(nullptr);
    for (platform::DataSet *ds :
         {&m_logica->cdsDettagli, &m_logica->cdsScelta, &m_logica->cdsDaStampare, &m_logica->cdsDichiarante})
        ds->close();
}

void TfmzepRepBase::showEvent(QShowEvent *event)
{
    TfmUqDialog::showEvent(event);
    // m_caricato is set at the start of FormShow, so a failed load is not tried again on a later
    // show.
    if (!m_caricato)
        FormShow();
}

void TfmzepRepBase::FormShow()
{
    m_caricato = true;
    try {
        platform::WaitCursor attesa;
        m_logica->Carica();
    } catch (const std::exception &e) {
        UqShowException(e);
        // After a failed load the grid keeps a model without a dataset and shows no rows.
        return;
    }
    platform::DataSet &scelta = m_logica->cdsScelta;
    scelta.fieldByName(QStringLiteral("Codice_Fiscale")).setDisplayLabel(QStringLiteral("Codice fiscale"));
    scelta.fieldByName(layouts::TEMD_DIPENDENTI::AnnoMeseDenuncia).setVisible(false);
    // The Matricola column is hidden when the detail dataset has no such field.
    if (!m_logica->cdsDettagli.findField(layouts::TEMD_DIPENDENTI::Matricola))
        scelta.fieldByName(layouts::TEMD_DIPENDENTI::Matricola).setVisible(false);
    m_model->setDataSet(&scelta);
    m_model->reload();
    grScelta->resizeColumnsToContents();
}

bool TfmzepRepBase::CanClose(int result)
{
    // Any result other than OK closes the dialog without printing.
    if (result != mrOk)
        return true;
    try {
        QList<platform::Bookmark> scelti;
        QModelIndexList righe = grScelta->selectionModel()->selectedRows();
        // selectedRows comes in the order the rows were picked; sorting by index puts the
        // bookmarks in grid order, for example rows 5, 2, 9 become 2, 5, 9.
        std::sort(righe.begin(), righe.end());
        for (const QModelIndex &r : righe)
            scelti << m_model->bookmarkAt(r.row());
        // currentIndex is -1 when the list has no choice; clamping turns that into 0, the first of
        // MesiFiltro.
        m_logica->Mese = std::max(0, cbMese->currentIndex());
        TZepStampa stampa;
        {
            platform::WaitCursor attesa;
            m_logica->Scegli(scelti);
            stampa = m_logica->Stampa();
        }
        TfmZepReport::Anteprima(stampa, this);
    } catch (const std::exception &e) {
        UqShowException(e);
        // Returning false keeps the dialog open after an error, so the user can change the choice
        // and try again.
        return false;
    }
    return true;
}
