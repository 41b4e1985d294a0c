/*
 * Holds the declarant table's fixed lookups and field lists as function-local statics, built on
 * first call. It also holds the window's checks: whether the INPDAP code shows the
 * public-administration groups, and the check of a row before it is posted, delegated to
 * TZepTabellaDenuncia::ControllaRiga with the fiscal-code fields.
 */
#include "ZepCMittente.h"

#include "ZepULayoutNomi.h"

#include <QRegularExpression>

bool TZepMittente::GruppiPubblicaAmministrazione(const QString &codiceInpdap)
{
    // Any number of digits: a code longer than a machine integer is still a
    // number, and is not 0 when one of its digits is not.
    static const QRegularExpression numero(QStringLiteral("^[+-]?\\d+$"));
    const QString testo = codiceInpdap.trimmed();
    // Examples: " 0042 " matches the pattern and has a 4, so it is true; "000" and "-0" are false;
    // "12a" fails the pattern and is false, as is an empty text.
    return numero.match(testo).hasMatch() && testo.contains(QRegularExpression(QStringLiteral("[1-9]")));
}

const QList<TZepRicerca> &TZepMittente::Ricerche()
{
    // Each lookup pairs a field of the row with the table file its values come from; the declaring
    // company's fields and their EA_ counterparts share one table file.
    static const QList<TZepRicerca> ricerche = {
        {layouts::TAMM_AMMINISTRAZIONE::SedeINPS, QStringLiteral("TSIN_SEDIINPS.cds")},
        {layouts::TAMM_AMMINISTRAZIONE::FormaGiuridica, QStringLiteral("TFOR_FORMAGIUR.cds")},
        {layouts::TAMM_AMMINISTRAZIONE::ISTAT, QStringLiteral("TAT8_CODATECO.cds")},
        {layouts::TAMM_AMMINISTRAZIONE::EA_FormaGiuridica, QStringLiteral("TFOR_FORMAGIUR.cds")},
        {layouts::TAMM_AMMINISTRAZIONE::EA_ISTAT, QStringLiteral("TAT8_CODATECO.cds")},
    };
    return ricerche;
}

const QList<TZepRicerca> &TZepMittente::RicercheEMens()
{
    static const QList<TZepRicerca> ricerche = {
        {layouts::TAMM_AMMINISTRAZIONE::SedeINPS, QStringLiteral("TSIN_SEDIINPS.cds")},
        {layouts::TAMM_AMMINISTRAZIONE::ISTAT, QStringLiteral("TAT8_CODATECO.cds")},
    };
    return ricerche;
}

const QStringList &TZepMittente::CampiCodiceFiscale()
{
    static const QStringList campi = {layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente,
                                      layouts::TAMM_AMMINISTRAZIONE::CFMittente,
                                      layouts::TAMM_AMMINISTRAZIONE::CFAzienda,
                                      layouts::TAMM_AMMINISTRAZIONE::SS_CFAzienda,
                                      layouts::TAMM_AMMINISTRAZIONE::EA_CFAzienda};
    return campi;
}

void TZepMittente::PrimaDelPost(const platform::DataSet &dataSet)
{
    TZepTabellaDenuncia::ControllaRiga(dataSet, CampiCodiceFiscale());
}
