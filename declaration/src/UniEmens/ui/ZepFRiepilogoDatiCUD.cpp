/*
 * Shows a dialog listing persons in a multi-select grid and prints the CUD data summary for the
 * rows the user chooses. The first show loads the persons through m_logica and shows only the
 * surname, name and tax-code columns. Stampa turns the selected rows into bookmarks in grid order,
 * passes them to m_logica, loads the sections, builds the print and opens its preview. The
 * destructor detaches the grid model and then closes the logic's datasets.
 */
#include "ZepFRiepilogoDatiCUD.h"

#include "DataSetModel.h"
#include "Field.h"
#include "FormRegistry.h"
#include "Services.h"
#include "UqMessages.h"
#include "ZepCEtichette.h"
#include "ZepRDma.h"
#include "ZepUMainState.h"
#include "zepFReport.h"
#include "ZepULayoutNomi.h"
#include "UqMultiSelect.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

TfmZepRiepilogoDatiCUD::TfmZepRiepilogoDatiCUD(QWidget *owner)
    : TfmUqDialog(owner), m_logica(IZepMainState::Require(owner).Store())
{
    setObjectName(QStringLiteral("fmZepRiepilogoDatiCUD"));
    setWindowTitle(TZepRiepilogoDatiCUD::Titolo);
    resize(560, 420);
    // OK is hidden; Stampa takes its place as the default button.
    buOk->hide();
    buStampa = new QPushButton(QStringLiteral("Stampa"), this);
    buStampa->setObjectName(QStringLiteral("buStampa"));
    buStampa->setDefault(true);
    AddButton(buStampa);
    connect(buStampa, &QPushButton::clicked, this, &TfmZepRiepilogoDatiCUD::buStampaClick);
    grPersone = new QTableView(paClient);
    grPersone->setObjectName(QStringLiteral("grPersone"));
    platform::setUpMultiSelectGrid(*grPersone);
    grPersone->horizontalHeader()->setStretchLastSection(true);
    ClientLayout()->addWidget(grPersone);
    m_model = new platform::DataSetModel(nullptr, this);
    grPersone->setModel(m_model);
    // Rows whose state field is above zero are drawn in red by this delegate.
    grPersone->setItemDelegate(new TQuvRigheBloccate(m_model, this));
}

TfmZepRiepilogoDatiCUD::~TfmZepRiepilogoDatiCUD()
{
    // The model is detached first so it no longer points at cdsElenco while the datasets below are
    // closed.
    m_model->setDataSet(nullptr);
    for (platform::DataSet *ds : {&m_logica.cdsDichiarante, &m_logica.cdsE0, &m_logica.cdsV1, &m_logica.cdsElenco,
                                  &m_logica.cdsDaStampare, &m_logica.cdsAnni})
        ds->close();
}

void TfmZepRiepilogoDatiCUD::showEvent(QShowEvent *event)
{
    TfmUqDialog::showEvent(event);
    // A dialog can be shown more than once; m_caricato limits loading to the first show.
    if (!m_caricato)
        FormShow();
}

void TfmZepRiepilogoDatiCUD::FormShow()
{
    // The flag is set before the load, so a failed load is not tried again on a later show.
    m_caricato = true;
    try {
        // The wait cursor ends when the try block is left, so it is gone before any error message
        // appears.
        platform::WaitCursor attesa;
        m_logica.CaricaPersone();
    } catch (const std::exception &e) {
        UqShowException(e);
        return;
    }
    platform::DataSet &elenco = m_logica.cdsElenco;
    const QList<QPair<QString, QString>> colonne{
        {layouts::TD0_ANAG::AN_D0001002_COGNOME, TZepEtichette::Casella(layouts::TD0_ANAG::AN_D0001002_COGNOME)},
        {layouts::TD0_ANAG::AN_D0001003_NOME, TZepEtichette::Casella(layouts::TD0_ANAG::AN_D0001003_NOME)},
        {layouts::TD0_ANAG::CF_D0001001_CODFIS, QStringLiteral("Codice fiscale")}};
    // Every field is hidden first, so the grid shows only the three listed columns. A column
    // missing from the dataset is simply skipped.
    for (const auto &f : elenco.fields())
        f->setVisible(false);
    for (const auto &[campo, titolo] : colonne)
        if (platform::Field *f = elenco.findField(campo)) {
            f->setVisible(true);
            f->setDisplayLabel(titolo);
        }
    m_model->setDataSet(&elenco);
    m_model->reload();
    grPersone->resizeColumnsToContents();
}

void TfmZepRiepilogoDatiCUD::buStampaClick()
{
    try {
        QList<platform::Bookmark> scelti;
        QModelIndexList righe = grPersone->selectionModel()->selectedRows();
        // selectedRows follows the order in which rows were selected. Sorting puts the bookmarks,
        // and so the print, in grid order.
        std::sort(righe.begin(), righe.end());
        for (const QModelIndex &r : righe)
            scelti << m_model->bookmarkAt(r.row());
        // The print is declared outside the inner block so the wait cursor ends before the preview
        // opens.
        TZepStampa stampa;
        {
            platform::WaitCursor attesa;
            m_logica.Scegli(scelti);
            m_logica.CaricaSezioni();
            stampa = m_logica.Stampa();
        }
        TfmZepReport::Anteprima(stampa, this);
        // The dataset of persons to print is closed once the preview call returns.
        m_logica.cdsDaStampare.close();
    } catch (const std::exception &e) {
        UqShowException(e);
    }
}

void TfmZepRiepilogoDatiCUD::RegisterClass()
{
    platform::FormRegistry::Register(QStringLiteral("TfmZepRiepilogoDatiCUD"),
                                     [](QWidget *owner) -> QWidget * { return new TfmZepRiepilogoDatiCUD(owner); });
}

void TfmZepRiepilogoDatiCUD::UnregisterClass()
{
    // Removes the factory registered under the same name.
    platform::FormRegistry::Unregister(QStringLiteral("TfmZepRiepilogoDatiCUD"));
}
