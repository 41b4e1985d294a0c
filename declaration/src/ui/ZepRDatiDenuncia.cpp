/*
 * The base of the declaration-table pages: a scrolling detail page inside the detail tab, a
 * TZepDettaglio that each page fills, and the main dataset's events routed to the methods below.
 * After a post or a delete the rows are saved through m_tabella when it is set. Prepara sets the
 * columns and the currency formats, then sizes and names the boxes from those fields.
 */
#include "ZepRDatiDenuncia.h"

#include "ZepCFormeCampi.h"

#include "DataSetModel.h"
#include "Field.h"

#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

using platform::DataSet;
using platform::FieldType;

TfrZepDatiDenuncia::TfrZepDatiDenuncia(QWidget *parent) : TfrTovBase(parent)
{
    sbDettaglio = new QScrollArea(tsDetail);
    sbDettaglio->setObjectName(QStringLiteral("sbDettaglio"));
    // With this the page takes the area's width, and the scroll bars appear only when it does not
    // fit.
    sbDettaglio->setWidgetResizable(true);
    sbDettaglio->setFrameShape(QFrame::NoFrame);
    paDettaglio = new QWidget;
    paDettaglio->setObjectName(QStringLiteral("paDettaglio"));
    sbDettaglio->setWidget(paDettaglio);
    auto *layout = new QVBoxLayout(tsDetail);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sbDettaglio);
    // Parented to the frame, so it is destroyed with it.
    Dettaglio = new TZepDettaglio(this);

    platform::DataSetEvents &events = cdsMain.events();
    events.afterPost = [this](DataSet &ds) { cdsMainAfterPost(ds); };
    events.beforeDelete = [this](DataSet &ds) { cdsMainBeforeDelete(ds); };
    events.afterDelete = [this](DataSet &ds) { cdsMainAfterDelete(ds); };
    events.onNewRecord = [this](DataSet &ds) { cdsMainNewRecord(ds); };
    // Every change reaches dsMainDataChange except the dataset's destruction and a change of one
    // field; a RecordChanged with no field still passes.
    m_observer = cdsMain.addObserver([this](const platform::DataChange &change) {
        if (change.kind != platform::DataChange::Destroyed
            && (change.kind != platform::DataChange::RecordChanged || !change.field))
            dsMainDataChange();
    });
}

TfrZepDatiDenuncia::~TfrZepDatiDenuncia()
{
    // The hooks capture this; they are removed before the rest of the frame goes, so none of them
    // runs on a half-destroyed frame.
    cdsMain.removeObserver(m_observer);
    platform::DataSetEvents &events = cdsMain.events();
    events.afterPost = events.beforeDelete = events.afterDelete = events.onNewRecord = nullptr;
}

void TfrZepDatiDenuncia::Prepara()
{
    TZepTabellaDenuncia::ImpostaColonne(cdsMain, Colonne());
    for (const auto &field : cdsMain.fields())
        if (field->dataType() == FieldType::Currency) {
            // Display groups thousands with two decimals; editing has no grouping, so the typed
            // text stays plain.
            field->setDisplayFormat(QStringLiteral("#,##0.00"));
            field->setEditFormat(QStringLiteral("0.00"));
            field->setOnGetText(&TfrTovBase::NumericFieldGetText);
        }
    // After the columns are set, because the widths read each field's type and size, and the
    // captions read each field's display label.
    Dettaglio->AdattaLarghezze();
    Dettaglio->ImpostaEtichette();
    // The grid is reloaded for the new columns and formats before its columns are sized.
    grModel->reload();
    grFrame->resizeColumnsToContents();
}

void TfrZepDatiDenuncia::cdsMainBeforePost(DataSet &dataSet)
{
    TfrTovBase::cdsMainBeforePost(dataSet);
    // With no table the checks get an empty name.
    TZepFormeCampi::Controlla(dataSet, m_tabella ? m_tabella->Nome() : QString());
}

void TfrZepDatiDenuncia::cdsMainAfterPost(DataSet &dataSet)
{
    // Without a table nothing is saved.
    if (m_tabella)
        m_tabella->Salva(dataSet);
}

void TfrZepDatiDenuncia::cdsMainBeforeDelete(DataSet &)
{
    TZepTabellaDenuncia::ConfermaCancellazione();
}

void TfrZepDatiDenuncia::cdsMainAfterDelete(DataSet &dataSet)
{
    if (m_tabella)
        m_tabella->Salva(dataSet);
}

// Empty here; pages that fill new rows override it.
void TfrZepDatiDenuncia::cdsMainNewRecord(DataSet &) {}
