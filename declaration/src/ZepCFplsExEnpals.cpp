/*
 * Builds two fixed lists for the performing-arts worker table: its lookups and the items of its
 * minimum-pay group. Each function fills a function-local static on its first call. Every later
 * call returns a reference to that same list, so callers share one copy that never changes.
 */
#include "ZepCFplsExEnpals.h"

#include "ZepCDipendente.h"
#include "ZepULayoutNomi.h"


const QList<TZepRicerca> &TZepFplsExEnpals::Ricerche()
{
    // The worker lookups shared with the employee window come first. The four codes this table has
    // of its own follow, each paired with the lookup file that lists its values.
    static const QList<TZepRicerca> ricerche =
        TZepDipendente::RicercheLavoratore()
        + QList<TZepRicerca>{
            {layouts::TEFE_FPLSEXENPALS::TipoLavoratore, QStringLiteral("TENTL_TIPO_LAVORATORE_ENPALS.cds")},
            {layouts::TEFE_FPLSEXENPALS::CodiceContratto, QStringLiteral("TENCC_CODICE_CONTRATTO_ENPALS.cds")},
            {layouts::TEFE_FPLSEXENPALS::TipoRapportoLav, QStringLiteral("TENTR_TIPO_RAPPORTO_ENPALS.cds")},
            {layouts::TEFE_FPLSEXENPALS::CodiceQualifica, QStringLiteral("TENCQ_CODICE_QUALIFICA_ENPALS.cds")},
        };
    return ricerche;
}

const QList<QPair<QString, QString>> &TZepFplsExEnpals::RispettoMinimale()
{
    // Each pair is the caption shown and the value stored. "0" is kept for pay above the minimum,
    // while "N" and "S" tell apart the two cases below it.
    static const QList<QPair<QString, QString>> voci = {
        {QStringLiteral("Retribuzione superiore al minimale"), QStringLiteral("0")},
        {QStringLiteral("Retribuzione inferiore al minimale che non deve essere adeguata"), QStringLiteral("N")},
        {QStringLiteral("Retribuzione inferiore al minimale che deve essere adeguata"), QStringLiteral("S")},
    };
    return voci;
}
