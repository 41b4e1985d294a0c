// The employee rows of the private-sector import (TEMD_DIPENDENTI): the
// pay periods of the month, one row per working-time kind with its amounts,
// contract hours, theoretical pay, hire and termination, and the accessory
// pay on its own company number.
#include "ZepCImpMultiSelect.h"

#include "WunUUtil.h"
#include "ZepUUtil.h"
#include "tovCQueryText.h"
#include "tovUUtil.h"
#include "wunUCalcoli.h"
#include "wunUCalcoliFond.h"

#include "Exceptions.h"
#include "Field.h"
#include "Format.h"
#include "ZepULayoutNomi.h"

#include <QHash>

using platform::Currency;
using platform::DataSet;
using platform::Value;

namespace {

// A period whose part-time flag is null counts as full time. The two filters together therefore
// split every period of the month between the two rows.
const QString FiltroTempoPieno = QStringLiteral("LVAPEPARTTIME = 0 OR LVAPEPARTTIME IS NULL");
const QString FiltroPartTime = QStringLiteral("LVAPEPARTTIME = 1");
// The command kind handed to the query texts every time one is loaded.
const QString Execute = QStringLiteral("EXECUTE");

// The two kinds of accessory pay read from the INPS sums. In the sum slots, kind 4 takes the
// "second" position (see Posizione).
constexpr int TipoAccessori3 = 3;
constexpr int TipoAccessori4 = 4;

int intero(const DataSet &ds, const char *campo)
{
    return ds.fieldByName(QLatin1String(campo)).asInteger();
}

// Whole euros: the amount rounded to units half away from zero, as an
// amount.
Currency euroInteri(Currency importo)
{
    // For example, 1 234,50 becomes 1 235,00, and -2,50 becomes -3,00.
    return Currency::fromInt(TwunCalcola::Arrotonda(0, importo).truncated());
}

} // namespace

TZepImpMultiSelect::Somme &TZepImpMultiSelect::Somme::operator+=(const Somme &altre)
{
    imponibile += altre.imponibile;
    contributo += altre.contributo;
    return *this;
}

// "F" is returned only for the full-time INPS code. The part-time code, and any other code, gives
// "P".
QString TZepImpMultiSelect::Qualifica2(int codice)
{
    return codice == TTovCalcola::RICE_COD_INPS_OI ? QStringLiteral("F") : QStringLiteral("P");
}

// "V" and "M" are the part-time kinds that the weeks step makes out of "P", so all three count as
// part time.
bool TZepImpMultiSelect::PartTime(const QString &qualifica2)
{
    return qualifica2 == QLatin1String("P") || qualifica2 == QLatin1String("V") || qualifica2 == QLatin1String("M");
}

// Months from CodiceContrattoNazionale onward get "CPUB". Earlier months get "EP".
QString TZepImpMultiSelect::CodiceContratto(int anno, int mese)
{
    return datelegge::Mese{anno, mese} >= datelegge::CodiceContrattoNazionale ? QStringLiteral("CPUB")
                                                                              : QStringLiteral("EP");
}

// Looks for a row with this person, period, qualification kind and company number, plus the
// compensation when one is given and the dataset has that field. On success, the found row is left
// current so the caller can edit it.
bool TZepImpMultiSelect::TrovaRiga(DataSet &righe, const QString &codiceFiscale, const QString &periodo, int codice,
                                   const QString &matricola, const Value &compenso)
{
    // The order of these names must match the order of the values in each key below.
    QString campi = QStringLiteral("CFLavoratore;AnnoMeseDenuncia;Qualifica2;Matricola");
    // A second job of the person has rows of its own.
    const bool diCompenso = !compenso.isEmpty() && righe.findField(CampoCompenso);
    if (diCompenso)
        campi += QLatin1Char(';') + CampoCompenso;
    // The weeks step turns a part-time "P" into "V" or "M": the row is the
    // person's part-time row whatever its kind.
    const QStringList tipi = codice == TTovCalcola::RICE_COD_INPS_OI
                                 ? QStringList{QStringLiteral("F")}
                                 : QStringList{QStringLiteral("P"), QStringLiteral("V"), QStringLiteral("M")};
    // For part time, "P", "V" and "M" are tried in turn, and the first row found wins. Full time
    // tries only "F".
    for (const QString &tipo : tipi) {
        platform::ValueList chiave{Value(codiceFiscale), Value(periodo), Value(tipo), Value(matricola)};
        if (diCompenso)
            chiave << compenso;
        if (righe.locate(campi, chiave))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- the person

void TZepImpMultiSelect::ImportaDipendente()
{
    // The flags are cleared for each new person. The periods are opened and the INPS sums are read
    // once, before any row is built, because every row reads both.
    m_esoneroFatto = false;
    m_bonusFatto = false;
    ApriPeriodi();
    m_somme = SommeInps::Leggi(Istruzione(QStringLiteral("QRY_EMENS_SOMME_INPS")), xqcMultiSelect);
    // When part time is treated as full time, one row under the full-time code takes both codes'
    // amounts and every period, so no filter is needed. Otherwise each code gets its own row,
    // limited to its own periods.
    if (PtComeIntero()) {
        RigaDipendente(TTovCalcola::RICE_COD_INPS_OI, QString());
    } else {
        RigaDipendente(TTovCalcola::RICE_COD_INPS_OI, FiltroTempoPieno);
        RigaDipendente(TTovCalcola::RICE_COD_INPS_PT, FiltroPartTime);
    }
    // The accessory rows use no periods, so they can be closed here.
    xqcVape.close();
    // Accessories come after the main rows so that TrovaRiga can find a row already posted and add
    // to it.
    RigaAccessori(TTovCalcola::RICE_COD_INPS_OI);
    if (!PtComeIntero())
        RigaAccessori(TTovCalcola::RICE_COD_INPS_PT);
}

void TZepImpMultiSelect::ApriPeriodi()
{
    // The filter and index left over from the previous person are cleared before reopening, or the
    // new periods would be filtered or sorted by stale settings.
    xqcVape.close();
    xqcVape.setFiltered(false);
    xqcVape.setFilter(QString());
    xqcVape.setIndexFieldNames(QString());
    TovQueryText().AssignCommand(QStringLiteral("QRY_EMENS_VAPE"), xqcVape, Execute);
    xqcVape.params().paramByName(QStringLiteral("IMESID")).setValue(Mese());
    xqcVape.params()
        .paramByName(QStringLiteral("IACOMID"))
        .setValue(xqcMultiSelect.fieldValue(QStringLiteral("IACOMID")));
    xqcVape.Open();

    // A period without its start or end takes those of its register when it
    // is the register's only period; otherwise the history is incomplete.
    QHash<int, int> periodiDelRegistro;
    // Counts the periods of each register. The count decides whether the register's own dates may
    // fill a period's gaps.
    for (xqcVape.first(); !xqcVape.eof(); xqcVape.next())
        ++periodiDelRegistro[intero(xqcVape, "IREGSID")];
    for (xqcVape.first(); !xqcVape.eof(); xqcVape.next()) {
        platform::Field &dal = xqcVape.fieldByName(QStringLiteral("DVAPEDAL"));
        platform::Field &al = xqcVape.fieldByName(QStringLiteral("DVAPEAL"));
        // For example, a register with one period lacking its end takes DREGSAL as that end. A
        // register with two periods, one of them lacking its start, gets no fill and fails below.
        if ((dal.isNull() || al.isNull()) && periodiDelRegistro.value(intero(xqcVape, "IREGSID")) == 1) {
            xqcVape.edit();
            if (dal.isNull())
                dal.setValue(xqcVape.fieldValue(QStringLiteral("DREGSDAL")));
            if (al.isNull())
                al.setValue(xqcVape.fieldValue(QStringLiteral("DREGSAL")));
            xqcVape.post();
        }
        // A period still missing a date stops the whole person's import with MsgOrariRiduzioni.
        if (dal.isNull() || al.isNull())
            throw EUqError(MsgOrariRiduzioni);
    }
    // Sorted by start date for the steps that walk the periods.
    xqcVape.setIndexFieldNames(QStringLiteral("DVAPEDAL"));
}

// ---------------------------------------------------------------- one row

void TZepImpMultiSelect::RigaDipendente(int codice, const QString &filtro)
{
    // Reset for each row. SommeFondamentali adds to it the employee share of the salary for each
    // code summed.
    m_ritenutaStipendio = Currency();
    QList<int> codici{codice};
    if (PtComeIntero())
        codici << TTovCalcola::RICE_COD_INPS_PT;
    Somme stipendio, iis;
    for (int c : codici) {
        stipendio += SommeFondamentali(c, TTovCalcola::COMR_STIPENDIO);
        iis += SommeFondamentali(c, TTovCalcola::COMR_CCNL_2);
    }
    // A row is made only when some taxable exists. Contributions without taxable give no row.
    if (stipendio.imponibile.isZero() && iis.imponibile.isZero())
        return;
    if (EMens())
        ControllaTempoIndeterminato();

    NuovaRiga(codice, MatricolaInps());
    // Filtering is switched on only when the codes have separate rows. With part time treated as
    // full time, every period belongs to the one row.
    xqcVape.setFilter(filtro);
    xqcVape.setFiltered(!PtComeIntero() && !filtro.isEmpty());
    // With no periods left after the filter, the row gets no hours, no theoretical pay, and no
    // hire or termination.
    if (!xqcVape.isEmpty()) {
        // The local-file form carries neither contract hours nor theoretical pay.
        // cdsImportBeforePost skips them for the same form.
        if (m_denuncia != TZepDenuncia::EMensLocale) {
            OrarioEPartTime(codice);
            RetribuzioneTeorica();
        }
        AssunzioneCessazione();
    }
    // The row's taxable is the salary plus the second component, summed over every code in
    // `codici`.
    cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::Imponibile).setAsCurrency(stipendio.imponibile + iis.imponibile);
    // An E-Mens row carries no contribution. It is completed and posted here, so none of the steps
    // below run for it.
    if (EMens()) {
        CompletaRigaEMens(codice, iis.imponibile);
        cdsImport.post();
        return;
    }
    cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::Contributo).setAsCurrency(stipendio.contributo + iis.contributo);
    // The rest of the row (ZepCImpDipendentiDati.cpp).
    if (RitenutaStipendio() > Currency())
        CalcolaEsoneroIvs(stipendio.imponibile);
    // Each step fills more fields of the appended row. The row is posted only once, after all of
    // them.
    CalcolaSettimane();
    CalcolaGiorniMese();
    CalcolaGiorni(codice);
    CalcolaOreEMinimale(codice);
    CalcolaAnf();
    CalcolaBonus();
    cdsImport.post();
}

// The accessory pay of kinds 3 and 4 goes on the accessory company number. It is added to a row
// already there for that person, period, kind and number, or else to a new one.
void TZepImpMultiSelect::RigaAccessori(int codice)
{
    QList<int> codici{codice};
    if (PtComeIntero())
        codici << TTovCalcola::RICE_COD_INPS_PT;
    Somme tipo3, tipo4;
    for (int c : codici) {
        tipo3 += SommeAccessori(c, TipoAccessori3);
        tipo4 += SommeAccessori(c, TipoAccessori4);
    }
    if (tipo3.imponibile.isZero() && tipo4.imponibile.isZero())
        return;

    const QString matricola = MatricolaInpsAccessori();
    // When the accessory number differs from the main row's number, no row matches and a separate
    // row is appended.
    if (TrovaRiga(cdsImport, CodiceFiscale(), PeriodoDenuncia(), codice, matricola, CompensoPaghe()))
        cdsImport.edit();
    else
        NuovaRiga(codice, matricola);
    platform::Field &imponibile = cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::Imponibile);
    // Adds to whatever the found row already holds. On a new row the field starts empty, so the
    // sum is just the accessories.
    imponibile.setAsCurrency(imponibile.asCurrency() + tipo3.imponibile + tipo4.imponibile);
    if (EMens()) {
        // In E-Mens, only the kind-4 amount goes to the previous year's taxable. The kind-3 amount
        // stays only in the taxable above.
        AumentaImponibileAnnoPrecedente(tipo4.imponibile);
    } else {
        platform::Field &contributo = cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::Contributo);
        contributo.setAsCurrency(contributo.asCurrency() + tipo3.contributo + tipo4.contributo);
    }
    cdsImport.post();
}

// Appends the row and leaves it in insert state. The caller fills the amounts and posts it.
void TZepImpMultiSelect::NuovaRiga(int codice, const QString &matricola)
{
    // The E-Mens table has no citizenship, pension regime or minimum pay.
    const bool uniEmens = !EMens();
    // For E-Mens these stay empty or false and are never written, because that table lacks the
    // fields.
    const QString cittadinanza = uniEmens ? Cittadinanza() : QString();
    const bool post95 = uniEmens && RegimePost95() == 1;
    cdsImport.append();
    auto imposta = [this](const QString &campo, const Value &valore) { cdsImport.fieldByName(campo).setValue(valore); };
    imposta(layouts::TEMD_DIPENDENTI::AnnoMeseDenuncia, PeriodoDenuncia());
    imposta(layouts::TEMD_DIPENDENTI::Matricola, matricola);
    imposta(layouts::TEMD_DIPENDENTI::CFLavoratore, CodiceFiscale());
    SegnaPersona(cdsImport);
    imposta(layouts::TEMD_DIPENDENTI::Elimina, QStringLiteral("N"));
    imposta(layouts::TEMD_DIPENDENTI::Cognome, Cognome().toUpper());
    imposta(layouts::TEMD_DIPENDENTI::Nome, Nome().toUpper());
    if (uniEmens)
        imposta(layouts::TEMD_DIPENDENTI::Cittadinanza, cittadinanza);
    imposta(layouts::TEMD_DIPENDENTI::Qualifica1, QStringLiteral("2"));
    imposta(layouts::TEMD_DIPENDENTI::Qualifica2, Qualifica2(codice));
    imposta(layouts::TEMD_DIPENDENTI::Qualifica3, QStringLiteral("D"));
    imposta(layouts::TEMD_DIPENDENTI::TipoContribuzione, TipoContribuzione());
    imposta(layouts::TEMD_DIPENDENTI::CodiceComune, ComuneLavoro());
    // The contract code follows the declaration month for UniEmens. E-Mens always uses
    // CodiceContrattoEMens.
    imposta(layouts::TEMD_DIPENDENTI::CodiceContratto,
            uniEmens ? CodiceContratto(AnnoDenuncia.toInt(), Mese()) : CodiceContrattoEMens);
    if (uniEmens)
        imposta(layouts::TEMD_DIPENDENTI::RegimePost95, post95 ? QStringLiteral("Sì") : QStringLiteral("No"));
    imposta(layouts::TEMD_DIPENDENTI::TipoLavoratore, QStringLiteral("0"));
    imposta(layouts::TEMD_DIPENDENTI::NumMensilita, 13000);
    if (uniEmens)
        imposta(layouts::TEMD_DIPENDENTI::RispettoMinimale, QStringLiteral("0"));
}

// ---------------------------------------------------------------- amounts

void TZepImpMultiSelect::ControllaTipoContribuzione(Currency ritenutaDipendente) const
{
    // A contribution type without withholdings cannot go together with a positive employee
    // withholding. Such a pair stops the import with MsgTipoContribuzione.
    if (TipoContribuzione().trimmed() == TipoContribuzioneSenzaRitenute && ritenutaDipendente > Currency())
        throw EUqError(MsgTipoContribuzione);
}

// Maps a set of sums to one of eight slots. Accessories add 4, the part-time code adds 2, and the
// second component or kind 4 adds 1. For example, part-time kind-4 accessories land in 4+2+1 = 7,
// and full-time salary lands in 0. Any other code counts as full time, and any other key counts as
// first.
int TZepImpMultiSelect::SommeInps::Posizione(bool accessori, int codice, int chiave)
{
    const bool partTime = codice == TTovCalcola::RICE_COD_INPS_PT;
    const bool seconda = accessori ? chiave == TipoAccessori4 : chiave == TTovCalcola::COMR_CCNL_2;
    return (accessori ? 4 : 0) + (partTime ? 2 : 0) + (seconda ? 1 : 0);
}

TZepImpMultiSelect::SommeInps TZepImpMultiSelect::SommeInps::Leggi(platform::SqlQuery &query, const DataSet &candidato)
{
    static const QString Nome = QStringLiteral("QRY_EMENS_SOMME_INPS");
    // The query text is completed with the SQL that leaves out non-salary items before the
    // parameters are bound.
    query.setSql(platform::format(TovQueryText().GetSQL(Nome, Execute), TTovCalcola::TnoNonStipendioSql()));
    query.bind(QStringLiteral("IACOMID"), candidato.fieldValue(QStringLiteral("IACOMID")))
        .bind(QStringLiteral("MESE_INIZIALE"), candidato.fieldValue(QStringLiteral("MESE_INIZIALE")))
        .bind(QStringLiteral("MESE_FINALE"), candidato.fieldValue(QStringLiteral("MESE_FINALE")))
        .bind(QStringLiteral("RICE_COD_INPS_OI"), TTovCalcola::RICE_COD_INPS_OI)
        .bind(QStringLiteral("RICE_COD_INPS_PT"), TTovCalcola::RICE_COD_INPS_PT)
        .bind(QStringLiteral("COMR_STIPENDIO"), TTovCalcola::COMR_STIPENDIO)
        .bind(QStringLiteral("COMR_IIS"), TTovCalcola::COMR_CCNL_2)
        .bind(QStringLiteral("RIRP_SEPARATA_3"), TipoAccessori3)
        .bind(QStringLiteral("RIRP_SEPARATA_4"), TipoAccessori4);
    SommeInps somme;
    for (query.open(); !query.eof(); query.next()) {
        // The columns are: accessory flag, INPS code, component or kind, then taxable, employee
        // share and administration share. A later row for the same slot overwrites the earlier
        // one. Slots with no row keep their default amounts.
        Importi &parte =
            somme.m_parti[Posizione(query.value(0).toInt() != 0, query.value(1).toInt(), query.value(2).toInt())];
        parte.imponibile = query.value(3).toCurrency();
        parte.dipendente = query.value(4).toCurrency();
        parte.amministrazione = query.value(5).toCurrency();
    }
    query.close();
    return somme;
}

const TZepImpMultiSelect::SommeInps::Importi &TZepImpMultiSelect::SommeInps::Fondamentali(int codice,
                                                                                          int componente) const
{
    return m_parti[Posizione(false, codice, componente)];
}

const TZepImpMultiSelect::SommeInps::Importi &TZepImpMultiSelect::SommeInps::Accessori(int codice, int tipo) const
{
    return m_parti[Posizione(true, codice, tipo)];
}

// Turns one slot into the row's amounts. For non-E-Mens, it checks the contribution type against
// the employee share before adding the two shares together.
TZepImpMultiSelect::Somme TZepImpMultiSelect::SommeDi(const SommeInps::Importi &importi) const
{
    Somme s;
    s.imponibile = importi.imponibile;
    // The E-Mens declaration carries the taxable only.
    if (EMens())
        return s;
    ControllaTipoContribuzione(importi.dipendente);
    s.contributo = importi.dipendente + importi.amministrazione;
    return s;
}

TZepImpMultiSelect::Somme TZepImpMultiSelect::SommeFondamentali(int codice, int componente)
{
    const SommeInps::Importi &importi = m_somme.Fondamentali(codice, componente);
    const Somme s = SommeDi(importi);
    // Only the salary component's employee share is accumulated. With part time treated as full
    // time, it adds up across both codes of the row.
    if (!EMens() && componente == TTovCalcola::COMR_STIPENDIO)
        m_ritenutaStipendio += importi.dipendente;
    return s;
}

TZepImpMultiSelect::Somme TZepImpMultiSelect::SommeAccessori(int codice, int tipo)
{
    return SommeDi(m_somme.Accessori(codice, tipo));
}

// ---------------------------------------------------------------- from the periods

void TZepImpMultiSelect::OrarioEPartTime(int codice)
{
    // Walks the periods left by the row's filter. It builds the day-weighted contract hours and,
    // for part time, the day-weighted share of service.
    const bool partTime = codice == TTovCalcola::RICE_COD_INPS_PT;
    int giorni = 0;
    qint64 ore = 0;
    Currency quota;
    for (xqcVape.first(); !xqcVape.eof(); xqcVape.next()) {
        const int giorniPeriodo = intero(xqcVape, "IVAPEGIORNI");
        const int previste = intero(xqcVape, "IVAPEOREPREVISTE");
        giorni += giorniPeriodo;
        // For example, 10 days at 36 hours and 20 days at 18 hours give 360 + 360 = 720 over 30
        // days. That stores 720 × 100 / 30 = 2400, meaning 24.00 hours.
        ore += qint64(previste) * giorniPeriodo;
        if (!partTime)
            continue;
        // A part-time period with no contract hours would divide by zero, so it stops the import.
        if (previste == 0)
            throw EUqError(MsgOrariRiduzioni);
        // Service minutes over contract minutes, weighted by the days, kept
        // with four decimals.
        quota += TwunCalcola::Proporzione(Currency::fromInt(intero(xqcVape, "IVAPEORESERVIZIO")), giorniPeriodo,
                                          qint64(previste) * 60, MsgOrariRiduzioni);
    }
    // With no days, neither field is set. cdsImportBeforePost then fills the hours from the
    // contract.
    if (giorni <= 0)
        return;
    // For example, one 30-day period with 1080 service minutes and 36 contract hours gives a share
    // of 1080 × 30 / 2160 = 15,0000. Its raw value 150000 divided by 30 is 5000, which means
    // 50.00%.
    cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::OrarioContrattuale).setAsInteger(int(ore * 100 / giorni));
    // Hundredths of a per cent: share x 10000 / days, truncated; the share's
    // scaled integer already carries the factor 10000.
    if (partTime && quota > Currency())
        cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::PercPartTime).setAsInteger(int(quota.raw() / giorni));
}

void TZepImpMultiSelect::RetribuzioneTeorica()
{
    // The register and seniority are those of the first period in start-date order.
    xqcVape.first();
    xqcvacr.close();
    TovQueryText().AssignCommand(QStringLiteral("QRY_EMENS_VACR"), xqcvacr, Execute);
    TWunUtil::FormattaQuery(xqcvacr, {Value(CondizioneVociTeoriche(m_denuncia))});
    xqcvacr.params().paramByName(QStringLiteral("IREGSID")).setValue(xqcVape.fieldValue(QStringLiteral("IREGSID")));
    xqcvacr.Open();

    // The collective-agreement table of the month is loaded before its current amounts are read
    // into xqcCCNL for the seniority.
    WunCCNL().TabellaCCNLMese(Mese());
    WunCCNL().ImportiCorrenti(Istruzione(QStringLiteral("QRY_CCNL_COMR")),
                              xqcVape.fieldValue(QStringLiteral("ANZIANITA")), xqcCCNL);

    TwunCalcolaFond::TTabelle tabelle;
    tabelle.ccnl = &xqcCCNL;
    const Currency teorica = TwunCalcolaFond::RetribuzioneTeorica(xqcVape, xqcvacr, &cdsCompenso, tabelle);
    // Stored in whole euros, half away from zero.
    cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::RetribTeorica).setAsCurrency(euroInteri(teorica));
    xqcvacr.close();
    xqcCCNL.close();
}

// Takes the earliest start and the latest end over the row's periods.
void TZepImpMultiSelect::AssunzioneCessazione()
{
    QDate primo, ultimo;
    for (xqcVape.first(); !xqcVape.eof(); xqcVape.next()) {
        const QDate dal = xqcVape.fieldByName(QStringLiteral("DVAPEDAL")).asDate();
        const QDate al = xqcVape.fieldByName(QStringLiteral("DVAPEAL")).asDate();
        if (!primo.isValid() || dal < primo)
            primo = dal;
        if (!ultimo.isValid() || al > ultimo)
            ultimo = al;
    }
    const int anno = wunAnnoFinanziario().Year();
    const int mese = xqcMultiSelect.fieldByName(QStringLiteral("MESE_FINALE")).asInteger();
    // Hiring is recorded when the earliest start falls after the first day of the final month, or
    // equals the relation's start. For example, a first period from the 10th sets day 10 with type
    // "1".
    if (primo > TTovDate::FirstDayOfMonth(anno, mese)
        || primo == cdsCompenso.fieldByName(QStringLiteral("DACOMINIRAPP")).asDate()) {
        cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::GiornoAssunzione).setAsInteger(primo.day());
        cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::TipoAssunzione).setAsString(QStringLiteral("1"));
    }
    // Termination mirrors hiring: an end before the month's last day, or equal to the relation's
    // end, sets that day with type "1C".
    if (ultimo < TTovDate::LastDayOfMonth(anno, mese)
        || ultimo == cdsCompenso.fieldByName(QStringLiteral("DACOMFINERAPP")).asDate()) {
        cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::GiornoCessazione).setAsInteger(ultimo.day());
        cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::TipoCessazione).setAsString(QStringLiteral("1C"));
    }
}

// ---------------------------------------------------------------- before post

void TZepImpMultiSelect::cdsImportBeforePost()
{
    // The local-file form's rows carry neither contract hours nor
    // theoretical pay.
    if (m_denuncia == TZepDenuncia::EMensLocale)
        return;
    platform::Field &orario = cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::OrarioContrattuale);
    // Only a row still without hours gets them here, from the month's contract. When no contract
    // row is found, 0 is stored.
    if (orario.asInteger() == 0) {
        platform::SqlQuery &contratto = Istruzione(QStringLiteral("QRY_EMENS_ANA_ORARIO"));
        TovQueryText().AssignSQL(QStringLiteral("QRY_EMENS_ANA_ORARIO"), contratto);
        contratto.bind(QStringLiteral("IACOMID"), xqcMultiSelect.fieldValue(QStringLiteral("IACOMID")))
            .bind(QStringLiteral("IMESID"), Mese());
        contratto.open();
        const qint64 previste = contratto.eof() ? 0 : contratto.value(QStringLiteral("IACOMOREPREVISTE")).toInt();
        const qint64 servizio = contratto.eof() ? 0 : contratto.value(QStringLiteral("IASTIORESERVIZIO")).toInt();
        contratto.close();
        orario.setAsInteger(int(previste * 100));
        // Uses the same scale as OrarioEPartTime. For example, 1080 service minutes against 36
        // hours give 1080 × 10000 / 2160 = 5000.
        if (PartTime(cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::Qualifica2).asString()) && previste > 0)
            cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::PercPartTime)
                .setAsInteger(int(servizio * 10000 / (previste * 60)));
    }
    platform::Field &teorica = cdsImport.fieldByName(layouts::TEMD_DIPENDENTI::RetribTeorica);
    // Only a row still without theoretical pay gets one here. It is the month's salary items,
    // minus those not due, filtered by the same condition as RetribuzioneTeorica, then summed.
    if (teorica.asCurrency().isZero()) {
        TwunCalcola::ApriAstrMese(xqcAppoggio, xqcMultiSelect.fieldByName(QStringLiteral("IACOMID")).asInteger(),
                                  TTovCalcola::COMR_STIPENDIO, Mese());
        TwunCalcolaFond::EliminaVociNonSpettanti(xqcAppoggio, cdsCompenso);
        xqcAppoggio.setFilter(CondizioneVociTeoriche(m_denuncia));
        xqcAppoggio.setFiltered(true);
        Currency somma;
        for (xqcAppoggio.first(); !xqcAppoggio.eof(); xqcAppoggio.next())
            somma += xqcAppoggio.fieldByName(QStringLiteral("FASTRIMPORTO")).asCurrency();
        xqcAppoggio.close();
        // The filter is cleared so the next use of xqcAppoggio starts unfiltered.
        xqcAppoggio.setFiltered(false);
        xqcAppoggio.setFilter(QString());
        teorica.setAsCurrency(euroInteri(somma));
    }
}
