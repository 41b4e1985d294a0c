/*
 * Gives the collaborator window's rules as static members. The check before a post hands the
 * collaborators' fiscal-code field and table to TZepTabellaDenuncia::ControllaPersona, and a new
 * row gets its Elimina flag. The lookup and grid lists are built the first time they are asked
 * for, and after that the same list is returned by reference on every call.
 */
#include "ZepCCollaboratore.h"

#include "Field.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

using platform::DataSet;

const QString TZepCollaboratore::IndiceFrame = QStringLiteral("Cognome;Nome;CFCollaboratore;TipoRapporto;Aliquota");
const QString TZepCollaboratore::IndiceFinestra = QStringLiteral("Cognome;Nome;TipoRapporto");
const QString TZepCollaboratore::SuggerimentoAgevolazione = QStringLiteral("Indicare 04 per ex L.S.U.");

void TZepCollaboratore::PrimaDelPost(DataSet &dataSet)
{
    // The table name is passed besides the field, where the employee check passes the field alone.
    TZepTabellaDenuncia::ControllaPersona(dataSet, layouts::TEMC_COLLABORATORI::CFCollaboratore,
                                          layouts::TEMC_COLLABORATORI::Tabella);
}

void TZepCollaboratore::NuovaRiga(DataSet &dataSet)
{
    dataSet.fieldByName(TZepTabellaDenuncia::CampoElimina).setAsString(QStringLiteral("N"));
}

const QList<TZepRicerca> &TZepCollaboratore::Ricerche()
{
    // Built on the first call only; later calls return this same list.
    static const QList<TZepRicerca> ricerche = {
        {layouts::TEMC_COLLABORATORI::TipoRapporto, QStringLiteral("TTRC_TIPORAPPCOLL.cds")},
        {layouts::TEMC_COLLABORATORI::CodiceAttivita, QStringLiteral("TCAC_CODATTCOLL.cds")},
        {layouts::TEMC_COLLABORATORI::AltraAss, QStringLiteral("TALT_ALTREASS.cds")},
        {layouts::TEMC_COLLABORATORI::CodCalamita, QStringLiteral("TCAL_CALAMITA.cds")},
        {layouts::TEMC_COLLABORATORI::CodCertificazione, QStringLiteral("TCER_CERTIFICAZIONI.cds")},
    };
    return ricerche;
}

const QList<TZepColonna> &TZepCollaboratore::Colonne()
{
    // The surname and name columns take their captions from TZepEtichette::Casella, so a caption
    // changed there changes this grid too; the other three headings are fixed here.
    static const QList<TZepColonna> colonne = {
        {layouts::TEMC_COLLABORATORI::CFCollaboratore, QStringLiteral("Codice fiscale")},
        {layouts::TEMC_COLLABORATORI::Cognome, TZepEtichette::Casella(layouts::TEMC_COLLABORATORI::Cognome)},
        {layouts::TEMC_COLLABORATORI::Nome, TZepEtichette::Casella(layouts::TEMC_COLLABORATORI::Nome)},
        {layouts::TEMC_COLLABORATORI::TipoRapporto, QStringLiteral("Tipo rapporto")},
        {layouts::TEMC_COLLABORATORI::Aliquota, QStringLiteral("Aliquota")},
    };
    return colonne;
}
