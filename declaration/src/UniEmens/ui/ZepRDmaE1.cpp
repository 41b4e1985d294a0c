/*
 * TfrQuvE1 is the frame of section E1, the supplementary pension-fund contributions, built
 * directly on TfrQuvBase with fixed field names and no section mapping. Its constructor lays out
 * one page: a title line with the row number, groups of boxes, two bound check boxes and the code
 * searches. Prepara sets up the dataset and the grid. The dataset events fill new rows through
 * TZepDma::NuovoE1, check before post, ask before delete and show the row position on each data
 * change.
 */
#include "ZepRDmaE1.h"

#include "ZepCDma.h"
#include "ZepFDmaInfo.h"
#include "ZepUDmaUtil.h"

#include "DBControls.h"
#include "DataSetModel.h"
#include "Exceptions.h"
#include "Field.h"
#include "Format.h"
#include "UqMessages.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using platform::DataSet;

namespace {

platform::DBCheckBox *Casella(TfrQuvE1 *frame, QVBoxLayout *colonna, const QString &caption, const QString &campo)
{
    // Stores "1" when checked and "0" when unchecked in `campo` of the frame's main data source.
    // The object name is "ch" followed by the field name.
    auto *check = new platform::DBCheckBox(caption, colonna->parentWidget());
    check->setObjectName(QStringLiteral("ch") + campo);
    check->ValueChecked = QStringLiteral("1");
    check->ValueUnchecked = QStringLiteral("0");
    check->SetDataSource(frame->dsMain);
    check->SetDataField(campo);
    colonna->addWidget(check);
    return check;
}

} // namespace

// Unlike the E0 and V1 frames, there are no tabs: every group sits on one scrolled column of the
// detail panel.
TfrQuvE1::TfrQuvE1(QWidget *parent) : TfrQuvBase(parent)
{
    setObjectName(QStringLiteral("frQuvE1"));
    auto *page = new QVBoxLayout(paDettaglio);
    auto *riga = new QHBoxLayout;
    auto *titolo = TZepDettaglio::Etichetta(
        QStringLiteral("Quadro E1 - Dati relativi alle contribuzioni ai fondi pensione complementare"), paDettaglio);
    QFont font = titolo->font();
    font.setBold(true);
    titolo->setFont(font);
    riga->addWidget(titolo);
    riga->addStretch(1);
    riga->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Rigo"), paDettaglio));
    edRigo = new QLineEdit(paDettaglio);
    edRigo->setObjectName(QStringLiteral("edRigo"));
    edRigo->setReadOnly(true);
    edRigo->setMaximumWidth(90);
    riga->addWidget(edRigo);
    page->addLayout(riga);

    // The default layout puts two boxes on each row, with no group title.
    Campi(page, {TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO),
                 {QStringLiteral("Comparto di investimento"), layouts::TE1_FONDIPENSIONE::AN_E1XXX002_COD_COMPARTO},
                 {QStringLiteral("Data sottoscrizione domanda"), layouts::TE1_FONDIPENSIONE::DT_E1XXX003_DSOTTOSCR},
                 TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO),
                 TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE)});
    // The three percentages share one row under the rate title.
    Campi(page,
          {TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::PC_E1XXX006_PERC_LAVORATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::PC_E1XXX007_PERC_CARICO_DATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::PC_E1XXX008_PERC_TFR)},
          TZepEtichette::Aliquota(), 3);
    // One box per row, in an untitled group.
    Campi(page,
          {TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::DT_E1XXX009_DFINE_CONTRIBUZIONI),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::NP_E1XXX010_MOTIVO_SOSPENSIONE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::NP_E1XXX011_TIPO_CESSAZIONE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX012_TOT_RETRIBUZIONE)},
          {}, 1);
    // The check boxes sit between the groups in the order they are added to the column.
    chConguaglio = Casella(this, page,
                           TZepEtichette::Casella(layouts::TE1_FONDIPENSIONE::CB_E1XXX013_CONGUAGLIO_FISCALE),
                           layouts::TE1_FONDIPENSIONE::CB_E1XXX013_CONGUAGLIO_FISCALE);
    Campi(page,
          {TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX014_CONT_LAVORATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX015_CONT_DATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX016_CONT_AGG_LAVORATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX017_QUOTA_REINT),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX018_QUOTA_FPC_ISCRITTO),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX019_QUOTA_FPC_DATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX020_QUOTA_RET_DEC),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX021_VERSAMENTI_TFR)},
          {}, 1);
    // The omitted-contribution period and its amounts, one box per row, under their own title.
    Campi(page,
          {{QStringLiteral("Data inizio periodo"), layouts::TE1_FONDIPENSIONE::DT_E1XXX022_DINIZIO_CONT_OMESSI},
           {QStringLiteral("Data fine periodo"), layouts::TE1_FONDIPENSIONE::DT_E1XXX023_DFINE_CONT_OMESSI},
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX024_CONT_MV_DATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX025_CONT_MV_LAVORATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX026_IMP_DSLAVORATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX027_QUOTA_SANZ_DATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX028_CONT_IV_DATORE),
           TZepEtichette::ConCampo(layouts::TE1_FONDIPENSIONE::VP_E1XXX029_CONT_IV_LAVORATORE)},
          TZepEtichette::ContributiOmessi(), 1);
    chVersNonDich = Casella(this, page, TZepEtichette::Casella(layouts::TE1_FONDIPENSIONE::ContribVersNonDich),
                            layouts::TE1_FONDIPENSIONE::ContribVersNonDich);
    page->addStretch(1);
    // Comes after every box is built, because these field names must already have their boxes.
    Dettaglio->Ricerche(
        {{layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO, QStringLiteral("TTFP_TIPOFONDOPENSIONE.cds")},
         {layouts::TE1_FONDIPENSIONE::AN_E1XXX002_COD_COMPARTO, QStringLiteral("TFCM_COMPARTOFONDI.cds")},
         {layouts::TE1_FONDIPENSIONE::NP_E1XXX010_MOTIVO_SOSPENSIONE, QStringLiteral("TCTS_TIPOSOSPENSIONE.cds")},
         {layouts::TE1_FONDIPENSIONE::NP_E1XXX011_TIPO_CESSAZIONE, QStringLiteral("TCTC_TIPOCESSAZIONE.cds")}});
}

void TfrQuvE1::Prepara()
{
    // Configured in the same order as the E0 and V1 frames: section setup, grid columns, BCD
    // formatting, widths and labels, then the grid reload.
    TZepDma::PreparaQuadro(cdsMain, TDmaUtil::QuadroE1);
    TZepTabellaDenuncia::ImpostaColonne(cdsMain,
                                        {{layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO,
                                          TZepEtichette::Casella(layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO)},
                                         {layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO,
                                          TZepEtichette::Casella(layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO)},
                                         {layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE,
                                          TZepEtichette::Casella(layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE)}});
    for (const auto &field : cdsMain.fields())
        if (field->dataType() == platform::FieldType::BCD)
            field->setOnGetText(&TfrTovBase::NumericFieldGetText);
    Dettaglio->AdattaLarghezze();
    Dettaglio->ImpostaEtichette();
    grModel->reload();
    // Each column as wide as its title and values.
    grFrame->resizeColumnsToContents();
    // Fills the row number for the current row.
    dsMainDataChange();
}

void TfrQuvE1::cdsMainNewRecord(DataSet &dataSet)
{
    // TZepDma::NuovoE1 fills each new row.
    TZepDma::NuovoE1(dataSet);
}

void TfrQuvE1::cdsMainBeforePost(DataSet &dataSet)
{
    TfrQuvBase::cdsMainBeforePost(dataSet);
    if (!TfmZepDmaInfo::Corrente().ControllaEChiedi({&dataSet}))
        throw platform::EAbort();
    // E1 keeps no order number, so 0 is passed where the E0 and V1 frames pass the order of the
    // new row.
    TZepDma::ControllaQuadro(dataSet, TDmaUtil::QuadroE1, 0);
}

void TfrQuvE1::cdsMainBeforeDelete(DataSet &)
{
    // Any answer other than Yes cancels the delete through EAbort. The dataset itself is not read.
    if (UqMessageBox(platform::format(TZepDma::MsgCancellaQuadro, TDmaUtil::QuadroE1), QString(),
                     platform::Yes | platform::No, platform::MessageType::Warning)
        != platform::Yes)
        throw platform::EAbort();
}

void TfrQuvE1::dsMainDataChange()
{
    // Only the row position is shown here; this frame has no contract box and no nested paying
    // entities.
    edRigo->setText(cdsMain.isActive() ? RecordPositionText(cdsMain) : QString());
}
