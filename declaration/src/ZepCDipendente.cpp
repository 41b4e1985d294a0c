/*
 * Holds the employee window's rules as static members, with VariabiliRetributive choosing between
 * the UniEmens window and the earlier programs' one. PrimaDelPost and NuovaRiga branch on that
 * choice, and Bonus maps a working period to what the bonus group shows. The lookup lists are
 * built once each and stack: RicercheLavoratore feeds RicercheEMens, which feeds Ricerche.
 */
#include "ZepCDipendente.h"

#include "Exceptions.h"
#include "Field.h"
#include "wunUDateLegge.h"
#include "ZepCEtichette.h"
#include "ZepCFormeCampi.h"
#include "ZepULayoutNomi.h"

using platform::DataSet;

const QString TZepDipendente::IndiceFrame = QStringLiteral("Cognome;Nome;CFLavoratore;Matricola;Qualifica2");
const QString TZepDipendente::IndiceFinestra = QStringLiteral("Cognome;Nome;Matricola");

void TZepDipendente::PrimaDelPost(DataSet &dataSet, TZepDenuncia denuncia)
{
    // Runs for both windows, before the branch, and is given only the fiscal-code field.
    TZepTabellaDenuncia::ControllaPersona(dataSet, layouts::TEMD_DIPENDENTI::CFLavoratore);
    // UniEmens stops after the family-unit check; only the earlier windows reach the whole-euro
    // checks below.
    if (!VariabiliRetributive(denuncia)) {
        TZepTabellaDenuncia::ControllaNucleoFamiliare(dataSet);
        return;
    }
    // Only what was typed in this edit: the import's increase keeps its
    // cents, which the file rounds as it rounds the taxable.
    const TZepFormeCampi::Regola euroInteri{TZepFormeCampi::Forma::EuroInteri};
    for (const QString &nome :
         {layouts::TEMD_DIPENDENTI::AumentoImponibile, layouts::TEMD_DIPENDENTI::DiminuzioneImponibile}) {
        const platform::Field &campo = dataSet.fieldByName(nome);
        // A field this edit did not touch has an unassigned new value and is skipped: an imported
        // 120.50 left alone is posted as it is, while 120.50 typed now is refused.
        if (campo.newValue().isUnassigned())
            continue;
        // The increase is checked first, so when both amounts are wrong only the increase is
        // named; the message is built from the field's caption and the fault's wording.
        if (const QString problema = TZepFormeCampi::Problema(euroInteri, campo); !problema.isEmpty())
            throw EUqError(platform::fieldMessage(TZepFormeCampi::Etichetta(campo), problema));
    }
}

void TZepDipendente::NuovaRiga(DataSet &dataSet, TZepDenuncia denuncia)
{
    dataSet.fieldByName(TZepTabellaDenuncia::CampoElimina).setAsString(QStringLiteral("N"));
    // The default "0" is the value of the first RispettoMinimale item, "Imponibile superiore al
    // minimale"; the earlier windows leave the field as it is.
    if (!VariabiliRetributive(denuncia))
        dataSet.fieldByName(layouts::TEMD_DIPENDENTI::RispettoMinimale).setAsString(QStringLiteral("0"));
}

TZepDipendente::GruppoBonus TZepDipendente::Bonus(const QString &anno, const QString &mese)
{
    GruppoBonus gruppo;
    const datelegge::Mese periodo{anno.toInt(), mese.toInt()};
    // Bonus200 shows the group with an editable month; Bonus150 and BonusFine share one title and
    // show the reference instead. Any other period returns the defaults: a hidden group with no
    // title and both flags off.
    if (periodo == datelegge::Bonus200) {
        gruppo.visibile = true;
        gruppo.titolo = QStringLiteral(" Bonus art. 31, DL 50 17/5/2022 ");
        gruppo.meseModificabile = true;
    } else if (periodo == datelegge::Bonus150 || periodo == datelegge::BonusFine) {
        gruppo.visibile = true;
        gruppo.titolo = QStringLiteral(" Bonus art. 18, DL 144 23/9/2022 ");
        gruppo.riferimentoVisibile = true;
    }
    return gruppo;
}

const QList<TZepRicerca> &TZepDipendente::RicercheLavoratore()
{
    static const QList<TZepRicerca> ricerche = {
        {layouts::TEMD_DIPENDENTI::Qualifica1, QStringLiteral("TQAS_QUALASSICUR.cds")},
        {layouts::TEMD_DIPENDENTI::Qualifica2, QStringLiteral("TQOR_QUALORARIO.cds")},
        {layouts::TEMD_DIPENDENTI::Qualifica3, QStringLiteral("TQCO_QUALCONTRAT.cds")},
        {layouts::TEMD_DIPENDENTI::TipoContribuzione, QStringLiteral("TTRP_TIPORAPPORT.cds")},
        {layouts::TEMD_DIPENDENTI::TipoAssunzione, QStringLiteral("TTAS_SSUNZIONE.cds")},
        {layouts::TEMD_DIPENDENTI::TipoCessazione, QStringLiteral("TTCE_CESSAZIONE.cds")},
        {layouts::TEMD_DIPENDENTI::TipoANF, QStringLiteral("TANF_ASSNUCFAM.cds")},
    };
    return ricerche;
}

const QList<TZepRicerca> &TZepDipendente::RicercheEMens()
{
    // Taken from RicercheLavoratore without TipoANF, then TipoLavoratore, then six coverage
    // fields, 13 lookups in all: the six kept in their order, TipoLavoratore seventh, and
    // TipoCopertura_1 to TipoCopertura_6 last, all six on one lookup file.
    static const QList<TZepRicerca> ricerche = [] {
        QList<TZepRicerca> r;
        for (const TZepRicerca &ricerca : RicercheLavoratore())
            if (ricerca.campo != layouts::TEMD_DIPENDENTI::TipoANF)
                r.append(ricerca);
        r.append({layouts::TEMD_DIPENDENTI::TipoLavoratore, QStringLiteral("TTIP_TIPORETRPAR.cds")});
        for (int i = 1; i <= 6; ++i)
            r.append({QStringLiteral("TipoCopertura_%1").arg(i), QStringLiteral("TTSE_TIPOSETTIMANA.cds")});
        return r;
    }();
    return ricerche;
}

// Calling RicercheEMens inside this static's initializer builds that list first if it is not built
// yet. The result is its 13 lookups followed by four more, 17 in all; TipoANF, left out of
// RicercheEMens, comes back once, as the fourteenth.
const QList<TZepRicerca> &TZepDipendente::Ricerche()
{
    // The earlier programs' and those of the fields only zepUni shows.
    static const QList<TZepRicerca> ricerche =
        RicercheEMens()
        + QList<TZepRicerca>{{layouts::TEMD_DIPENDENTI::TipoANF, QStringLiteral("TANF_ASSNUCFAM.cds")},
                             {layouts::TEMD_DIPENDENTI::TipoLavStat, QStringLiteral("TTLS_TIPOLAVSTAT.cds")},
                             {layouts::TEMD_DIPENDENTI::EsoneroIVSCodiceCausale,
                              QStringLiteral("TIAC_INFOAGGCAUSCONTR.cds")},
                             {layouts::TEMD_DIPENDENTI::EsoneroIVS13CodiceCausale,
                              QStringLiteral("TIAC_INFOAGGCAUSCONTR.cds")}};
    return ricerche;
}

const QList<TZepColonna> &TZepDipendente::Colonne()
{
    static const QList<TZepColonna> colonne = {
        {layouts::TEMD_DIPENDENTI::CFLavoratore, QStringLiteral("Codice fiscale")},
        {layouts::TEMD_DIPENDENTI::Cognome, TZepEtichette::Casella(layouts::TEMD_DIPENDENTI::Cognome)},
        {layouts::TEMD_DIPENDENTI::Nome, TZepEtichette::Casella(layouts::TEMD_DIPENDENTI::Nome)},
        {layouts::TEMD_DIPENDENTI::Matricola, TZepEtichette::Casella(layouts::TEMD_DIPENDENTI::Matricola)},
        {layouts::TEMD_DIPENDENTI::Qualifica2, QStringLiteral("Intero/PT")},
    };
    return colonne;
}

const QList<QPair<QString, QString>> &TZepDipendente::RispettoMinimale()
{
    static const QList<QPair<QString, QString>> voci = {
        {QStringLiteral("Imponibile superiore al minimale"), QStringLiteral("0")},
        {QStringLiteral("Imponibile inferiore al minimale che non deve essere adeguato"), QStringLiteral("N")},
        {QStringLiteral("Imponibile inferiore al minimale che deve essere adeguato"), QStringLiteral("S")},
    };
    return voci;
}

const QStringList &TZepDipendente::RegimePost95()
{
    static const QStringList voci = {QString(), QStringLiteral("Sì"), QStringLiteral("No")};
    return voci;
}
