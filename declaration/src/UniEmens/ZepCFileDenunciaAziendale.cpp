// The company declaration of a contribution position.
#include "ZepCFileInterno.h"
#include "ZepULayoutNomi.h"

using namespace zepfile;

// Reads the current row of cdsDenunciaAziendale and fills the position's company declaration from
// it: the share treatment, the worker counts, an optional L650 credit item and the
// pay/contribution balancing block, logging the start, the credit and the end.
void TZepFile::ScriviDenunciaAziendale(IXMLPosContributiva posizione)
{
    const DataSet &az = cdsDenunciaAziendale;
    log(QString());
    log(QStringLiteral("Dati Denuncia Aziendale: inizio"));
    IXMLDenunciaAziendale denuncia = posizione.GetDenunciaAziendale();
    denuncia.SetTrattQuotaLav(az.fieldByName(layouts::TEMA_DENAZIENDALE::TrattQuotaLav).asString());
    denuncia.SetNumLavoratori(az.fieldByName(layouts::TEMA_DENAZIENDALE::NumLavoratori).asInteger());
    denuncia.SetForzaAziendale(az.fieldByName(layouts::TEMA_DENAZIENDALE::ForzaAziendale).asInteger());
    const Field &somma = az.fieldByName(layouts::TEMA_DENAZIENDALE::SommaACredito);
    const Currency sommaACredito = somma.asCurrency();
    // A zero sum writes no AltrePartiteACredito item at all. Any non-zero sum, negative included,
    // adds exactly one L650 item carrying the amount formatted by Importo.
    if (!sommaACredito.isZero()) {
        log(QStringLiteral("-- Dati recupero su INPS: Causale L650, Somma ") + Importo(sommaACredito));
        IXMLAltrePartiteACredito credito = denuncia.GetAltrePartiteACredito().Add();
        credito.SetCausaleACredito(QStringLiteral("L650"));
        credito.SetSommaACredito(Importo(sommaACredito));
    }
    // This integer total and the L650 sum together make the TotaleACredito written below. For
    // example, a total of 150 and a sum of 12.50 give 150 + 13 = 163.
    const int totaleACredito = az.fieldByName(layouts::TEMA_DENAZIENDALE::TotaleACredito).asInteger();
    IXMLDatiQuadraturaRetrContr quadratura = denuncia.GetDatiQuadraturaRetrContr();
    quadratura.SetNumDenIndiv(az.fieldByName(layouts::TEMA_DENAZIENDALE::NumDenIndiv).asInteger());
    quadratura.SetTotaleADebito(QString::number(az.fieldByName(layouts::TEMA_DENAZIENDALE::TotaleADebito).asInteger()));
    // The recovery counts in whole euros, rounded half away from zero.
    quadratura.SetTotaleACredito(QString::number(totaleACredito + sommaACredito.rounded(0).truncated()));
    // The recovery line is logged only for a non-zero total. Its label depends on the declaration
    // month: the month of Bonus200 gives the art. 31 text, and any other month gives the art. 18
    // text.
    if (totaleACredito != 0)
        log((MeseDenuncia.toInt() == datelegge::Bonus200.mese
                 ? QStringLiteral("-- Totale recupero  Bonus art. 31, DL 50 17/5/2022:")
                 : QStringLiteral("-- Totale recupero  Bonus art. 18, DL 144 23/9/2022:"))
            + Importo(Currency::fromInt(totaleACredito)));
    log(QStringLiteral("Dati Denuncia Aziendale: fine"));
}
