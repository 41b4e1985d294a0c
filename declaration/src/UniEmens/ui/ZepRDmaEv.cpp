/*
 * Builds the detail panel for the paying-entity rows of a declaration, in one of two shapes chosen
 * by the constructor flag: without it the five shared fields, with it also the payment month (with
 * a picker button) and the rate. Colonne makes the same choice for the grid columns. The dataset
 * hooks tie rows to the current section: an insert is checked before it begins, and a post runs
 * the base checks, then the entity checks, then the fixed-form checks. A delete must be confirmed.
 * Filtra narrows the rows with the filter TZepDma::FiltroVersanti builds from IscrittoCorrente and
 * m_ordine.
 */
#include "ZepRDmaEv.h"

#include "ZepCDma.h"
#include "ZepCFormeCampi.h"
#include "ZepFAnnoMese.h"
#include "ZepUUtil.h"

#include "DBControls.h"
#include "Exceptions.h"
#include "Field.h"
#include "UqMessages.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

#include <QGridLayout>
#include <QVBoxLayout>

using platform::DataSet;

TfrZepEv::TfrZepEv(bool v1, QWidget *parent) : TfrZepDatiDenuncia(parent), m_v1(v1)
{
    setObjectName(v1 ? QStringLiteral("frZepEvV1") : QStringLiteral("frZepEvE0"));
    TZepDettaglio &d = *Dettaglio;
    auto *page = new QVBoxLayout(paDettaglio);
    QGridLayout *g = TZepDettaglio::Riquadro(page, paDettaglio);
    d.Testo(g, 0, 0, QStringLiteral("Tipo contribuzione"), layouts::TEV_ENTEVERSANTEE0::TipoContributo);
    d.Testo(g, 1, 0, QStringLiteral("Cod. Fisc. Amm. Versante"), layouts::TEV_ENTEVERSANTEE0::CFAzienda);
    d.Testo(g, 1, 2, QStringLiteral("Cod. INPDAP Amm."), layouts::TEV_ENTEVERSANTEE0::PRGAZIENDA);
    d.Testo(g, 2, 0, TZepEtichette::Casella(layouts::TEV_ENTEVERSANTEE0::Imponibile),
            layouts::TEV_ENTEVERSANTEE0::Imponibile);
    d.Testo(g, 2, 2, TZepEtichette::Casella(layouts::TEV_ENTEVERSANTEE0::Contributo),
            layouts::TEV_ENTEVERSANTEE0::Contributo);
    // The lookup list starts with the contribution type. The V1 shape appends the rate's lookup,
    // and Ricerche gets both in one call only after every field exists.
    QList<TZepRicerca> ricerche = {
        {layouts::TEV_ENTEVERSANTEE0::TipoContributo, QStringLiteral("TTCO_TIPOCONTRIB.cds")}};
    if (v1) {
        platform::DBEdit *mese = d.Testo(g, 3, 0,
                                         TZepEtichette::Casella(layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione),
                                         layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione);
        mese->SetButtonVisible(true);
        // An EAbort from the picker ends the click silently; any other std::exception is shown to
        // the user rather than leaving the slot.
        connect(mese, &platform::DBEdit::ButtonClick, this, [this] {
            try {
                ScegliAnnoMese();
            } catch (const platform::EAbort &) {
            } catch (const std::exception &e) {
                UqShowException(e);
            }
        });
        d.Testo(g, 3, 2, QStringLiteral("Aliquota"), layouts::TEV_ENTEVERSANTEV1::Aliquota);
        ricerche << TZepRicerca{layouts::TEV_ENTEVERSANTEV1::Aliquota, QStringLiteral("TCAS_CASSACOMPET.cds")};
    }
    page->addStretch(1);
    d.Ricerche(ricerche);
    // A row needs its section row: refused before it is begun.
    cdsMain.events().beforeInsert = [this](DataSet &) { TZepDma::ControllaNuovoVersante(m_ordine); };
}

TfrZepEv::~TfrZepEv()
{
    // The insert hook captures this, so it is removed before the panel goes away.
    cdsMain.events().beforeInsert = nullptr;
}

QList<TZepColonna> TfrZepEv::Colonne() const
{
    QList<TZepColonna> colonne = {{layouts::TEV_ENTEVERSANTEE0::TipoContributo, QStringLiteral("Tipo contribuzione")},
                                  {layouts::TEV_ENTEVERSANTEE0::CFAzienda, QStringLiteral("Cod. Fisc. Amm. Versante")},
                                  {layouts::TEV_ENTEVERSANTEE0::PRGAZIENDA, QStringLiteral("Cod. INPDAP Amm.")},
                                  {layouts::TEV_ENTEVERSANTEE0::Imponibile,
                                   TZepEtichette::Casella(layouts::TEV_ENTEVERSANTEE0::Imponibile)},
                                  {layouts::TEV_ENTEVERSANTEE0::Contributo,
                                   TZepEtichette::Casella(layouts::TEV_ENTEVERSANTEE0::Contributo)}};
    // Same order as the detail fields, so the two V1 columns always come last.
    if (m_v1)
        colonne << TZepColonna{layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione,
                               TZepEtichette::Casella(layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione)}
                << TZepColonna{layouts::TEV_ENTEVERSANTEV1::Aliquota, QStringLiteral("Aliquota")};
    return colonne;
}

void TfrZepEv::Filtra()
{
    // A closed dataset is left as it is.
    if (!cdsMain.isActive())
        return;
    // Filtering is switched off while the expression changes and on again after, so the new
    // expression is the one in force.
    cdsMain.setFiltered(false);
    cdsMain.setFilter(TZepDma::FiltroVersanti(TZepDma::IscrittoCorrente(), m_ordine));
    cdsMain.setFiltered(true);
}

void TfrZepEv::cdsMainBeforePost(DataSet &dataSet)
{
    // The paying entity's own checks come before the fixed forms, so that a
    // payment month it refuses is told with its own message.
    TfrTovBase::cdsMainBeforePost(dataSet);
    TZepDma::ControllaVersante(dataSet, m_v1, m_ordine);
    TZepFormeCampi::Controlla(dataSet);
}

void TfrZepEv::cdsMainBeforeDelete(DataSet &)
{
    // Any answer other than Yes raises EAbort, which cancels the delete and leaves the row in
    // place.
    if (UqMessageBox(TZepDma::MsgCancellaVersante, QString(), platform::Yes | platform::No,
                     platform::MessageType::Warning)
        != platform::Yes)
        throw platform::EAbort();
}

void TfrZepEv::ScegliAnnoMese()
{
    platform::Field &campo = cdsMain.fieldByName(layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione);
    QString periodo = campo.asString();
    // An empty or invalid stored period is replaced by the default derived from the section start,
    // or from a null QDate when InizioQuadro is not set.
    if (!PeriodoValido(periodo))
        periodo = TZepDma::AnnoMeseErogazionePredefinito(InizioQuadro ? InizioQuadro() : QDate());
    // Cancelling the picker leaves the field unchanged.
    if (!TfmZepAnnoMese::Execute(periodo))
        return;
    // A browsing row is put into edit only if the dataset is writable and has a row. Otherwise,
    // unless it is already editing, the chosen period is dropped.
    if (cdsMain.state() == platform::DataSetState::Browse && !cdsMain.isReadOnly() && !cdsMain.isEmpty())
        cdsMain.edit();
    if (cdsMain.isEditing())
        campo.setAsString(periodo);
}
