// The rest of an employee row of the private-sector import: the IVS
// contribution exemption, the six week slots, the day codes of the month,
// paid and contributed days, part-time hours and useful weeks, the minimum
// pay, the family allowance and the one-off bonus of 2022.
#include "ZepCImpMultiSelect.h"

#include "WunUUtil.h"
#include "ZepUUtil.h"
#include "tovCQueryText.h"
#include "tovUExceptions.h"
#include "tovUUtil.h"
#include "wunUCalcNucleoFam.h"
#include "wunUCalcoli.h"
#include "wunUCalcoliAnno.h"
#include "wunUCalcoliFond.h"
#include "zepMDisCalcola.h"

#include "Field.h"
#include "Format.h"
#include "ZepULayoutNomi.h"

#include <QBitArray>
#include <QStringList>
#include <algorithm>

using platform::Currency;
using platform::DataSet;

// Shown as an error by CalcolaSettimaneUtili when the first period has no positive contract hours.
// Its two %s take the surname and then the name from the import row.
const QString TZepImpMultiSelect::MsgSettimaneUtili = QStringLiteral(
    "Impossibile calcolare le settimane utili per %s %s.\r\nControllare \"Orari/Riduzioni\" nella pagina \"Altri "
    "dati\" dello storico:\r\ndeve esistere almeno un periodo part-time e il campo \"Den.\" deve essere impostato .");
// CalcolaEsoneroIvs warns with this, after the person's names, when exemption rows turn up after
// m_esoneroFatto is already set. That call then writes no exemption field.
const QString TZepImpMultiSelect::MsgEsoneroPartTime = QStringLiteral(
    "Calcolo Esonero IVS non possibile in caso di periodo part-time ed orario intero nel mese.\r\nSistemare "
    "manualmente o rieseguire l'import spuntando 'Considera part-time come intero'");

namespace {

// Bound as COMR_ANF_STIPENDIO in QRY_EMENS_ANF. CalcolaAnf computes the allowance only when this
// item is paid in the month.
constexpr int ComrAnfStipendio = 10006;
// Upper bound written to SettimaneUtili: any larger computed count is stored as 600.
constexpr int SettimaneMassime = 600;

platform::Field &campo(DataSet &ds, const QString &nome)
{
    return ds.fieldByName(nome);
}

// Saturday ends a week; the month's last day ends its last one.
QDate fineSettimana(QDate giorno, QDate ultimo)
{
    // Qt numbers Monday 1 to Sunday 7 and Qt::Saturday is 6, so the offset is 0 on a Saturday, 5
    // on a Monday and 6 on a Sunday. Adding 7 keeps it non-negative before the modulo. Example: a
    // month ending on a Wednesday has its last week end on that Wednesday, not on the Saturday
    // after it.
    const QDate sabato = giorno.addDays((Qt::Saturday - giorno.dayOfWeek() + 7) % 7);
    return std::min(sabato, ultimo);
}

} // namespace

// ---------------------------------------------------------------- rules

QList<TZepImpMultiSelect::TSettimana> TZepImpMultiSelect::Settimane(int anno, int mese,
                                                                    const QList<std::pair<QDate, QDate>> &periodi)
{
    // Builds at most six slots, one per week number from that of the 1st to that of the last day.
    // Each slot gets its end date from fineSettimana and starts uncovered; any slot a period
    // touches is then marked covered. Example: a month whose 1st is a Thursday gets a first slot
    // ending on the 3rd, the next on the 10th, and so on up to the last day.
    const QDate primo = TTovDate::FirstDayOfMonth(anno, mese);
    const QDate ultimo = TTovDate::LastDayOfMonth(anno, mese);
    const int w1 = TTovDate::WeekOfYear(primo);
    const int wn = TTovDate::WeekOfYear(ultimo);
    QList<TSettimana> settimane;
    QDate fine = fineSettimana(primo, ultimo);
    // Six is the most slots kept. The loop stops early once the slot's week number reaches the
    // last day's one.
    for (int i = 1; i <= 6; ++i) {
        settimane.append(TSettimana{w1 + i - 1, fine, false});
        if (w1 + i - 1 == wn)
            break;
        // Each next week starts the day after the previous end. Once the end is the month's last
        // day, further ends stay on it.
        fine = fineSettimana(fine.addDays(1), ultimo);
    }
    // Periods are clipped to the month. One lying wholly outside it gives a < da and is skipped.
    for (const auto &[dal, al] : periodi) {
        const QDate da = std::max(dal, primo);
        const QDate a = std::min(al, ultimo);
        if (a < da)
            continue;
        // Week numbers become slot indexes by subtracting w1. The bounds test drops any index the
        // slots do not hold.
        for (int i = TTovDate::WeekOfYear(da) - w1; i <= TTovDate::WeekOfYear(a) - w1; ++i)
            if (i >= 0 && i < settimane.size())
                settimane[i].coperta = true;
    }
    return settimane;
}

int TZepImpMultiSelect::GiorniCoperti(int anno, int mese, const QList<std::pair<QDate, QDate>> &periodi)
{
    const QDate primo = TTovDate::FirstDayOfMonth(anno, mese);
    const QDate ultimo = TTovDate::LastDayOfMonth(anno, mese);
    // One bit per day number, with index 0 unused, so days shared by overlapping periods count
    // once. Example: periods from the 1st to the 10th and from the 5th to the 15th give 15 days,
    // not 16.
    QBitArray coperti(ultimo.day() + 1);
    for (const auto &[dal, al] : periodi)
        for (QDate d = std::max(dal, primo); d <= std::min(al, ultimo); d = d.addDays(1))
            coperti.setBit(d.day());
    return int(coperti.count(true));
}

QString TZepImpMultiSelect::TipoAnf(const QString &tabella)
{
    QString tipo = tabella;
    // Only the first 'T' is removed. A table code without one comes back unchanged.
    const qsizetype t = tipo.indexOf(QLatin1Char('T'));
    if (t >= 0)
        tipo.remove(t, 1);
    return tipo;
}

QString TZepImpMultiSelect::CausaleEsonero(int voce, Currency percentuale)
{
    // The percentage must equal exactly 3 or 7 to choose the first code of each pair below. Any
    // other value, zero included, takes the second.
    const bool ridotta = percentuale == Currency::fromInt(3) || percentuale == Currency::fromInt(7);
    // The thirteenth-month item has its own pair of codes. Every other item uses L098 or L094.
    if (voce == TTovCalcolaAnno::COMR_ESONERO_IVS_13)
        return ridotta ? QStringLiteral("L100") : QStringLiteral("L095");
    return ridotta ? QStringLiteral("L098") : QStringLiteral("L094");
}

// ---------------------------------------------------------------- the steps

namespace {

// The (filtered) periods of the row as dates.
QList<std::pair<QDate, QDate>> periodiDelRigo(DataSet &vape)
{
    QList<std::pair<QDate, QDate>> periodi;
    // Walks the dataset from its first record and leaves it at eof, so a caller that needs the
    // cursor elsewhere must move it again.
    for (vape.first(); !vape.eof(); vape.next())
        periodi.append({vape.fieldByName(QStringLiteral("DVAPEDAL")).asDate(),
                        vape.fieldByName(QStringLiteral("DVAPEAL")).asDate()});
    return periodi;
}

} // namespace

void TZepImpMultiSelect::CalcolaEsoneroIvs(Currency base)
{
    // The statement comes from the cache of Istruzione. It is read into righe and closed before
    // the loop, so the cached statement is free again.
    platform::SqlQuery &esoneri = Istruzione(QStringLiteral("QRY_UNIEMENS_ESONERO_IVS"));
    TWunCalcolaAnno2023::ApriEsoneriUniemens(esoneri, xqcMultiSelect.fieldByName(QStringLiteral("IACOMID")).asInteger(),
                                             Mese(), QString());
    DataSet righe;
    esoneri.fetchInto(righe);
    esoneri.close();
    // A later call that finds exemption rows only warns and writes nothing. The flag is set even
    // when this call finds no rows.
    if (!righe.isEmpty() && m_esoneroFatto) {
        Notifica().Messaggio(Cognome() + QLatin1Char(' ') + Nome() + QStringLiteral("\r\n\r\n") + MsgEsoneroPartTime,
                             platform::MessageType::Warning);
        return;
    }
    m_esoneroFatto = true;
    int precedente = 0;
    // Row order matters. Each item is compared only with the one just before it, and whichever of
    // the ordinary and thirteenth-month rows comes last decides EsoneroIVSBaseRif.
    for (righe.first(); !righe.eof(); righe.next()) {
        const int voce = righe.fieldByName(QStringLiteral("ICOMRID")).asInteger();
        // The mothers' exemption stops the row with a warning exception, so fields from earlier
        // rows stay written and later rows are not reached.
        if (voce == TTovCalcolaAnno::COMR_ESONERO_IVS_MADRI)
            throw ETovWarning(QStringLiteral("Esonero IVS madri non gestito."));
        if (voce == precedente)
            throw ETovCalcola(QStringLiteral("Percentuali diversi di taglio IVS non gestito."));
        precedente = voce;
        const Currency importo = righe.fieldByName(QStringLiteral("FVACRLORDO")).asCurrency();
        const Currency percentuale = righe.fieldByName(QStringLiteral("FVACRPERCESONEROIVS")).asCurrency();
        const bool tredicesima = voce == TTovCalcolaAnno::COMR_ESONERO_IVS_13;
        const QString suffisso = tredicesima ? QStringLiteral("13") : QString();
        // The suffix picks the field pair: EsoneroIVS13CodiceCausale and EsoneroIVS13Importo for
        // the thirteenth month, EsoneroIVSCodiceCausale and EsoneroIVSImporto otherwise.
        campo(cdsImport, QStringLiteral("EsoneroIVS%1CodiceCausale").arg(suffisso))
            .setAsString(CausaleEsonero(voce, percentuale));
        if (tredicesima) {
            // The thirteenth-month base comes from its amount and percentage. The ordinary base
            // takes what is left of base, so the two written bases sum to base.
            const Currency base13 = TWunCalcolaAnno2023::ImponibileDaEsonero(importo, percentuale);
            campo(cdsImport, layouts::TEMD_DIPENDENTI::EsoneroIVS13BaseRif).setAsCurrency(base13);
            campo(cdsImport, layouts::TEMD_DIPENDENTI::EsoneroIVSBaseRif).setAsCurrency(base - base13);
        } else {
            campo(cdsImport, layouts::TEMD_DIPENDENTI::EsoneroIVSBaseRif).setAsCurrency(base);
        }
        campo(cdsImport, QStringLiteral("EsoneroIVS%1Importo").arg(suffisso)).setAsCurrency(importo);
    }
}

void TZepImpMultiSelect::CalcolaSettimane()
{
    // The year comes from the working financial year and the month from MESE_FINALE of the current
    // list row. Slots are written from 1 up to their count.
    const QList<TSettimana> settimane = Settimane(wunAnnoFinanziario().Year(),
                                                  xqcMultiSelect.fieldByName(QStringLiteral("MESE_FINALE")).asInteger(),
                                                  periodiDelRigo(xqcVape));
    for (int i = 0; i < settimane.size(); ++i) {
        const QString n = QString::number(i + 1);
        campo(cdsImport, QStringLiteral("IdSettimana_") + n).setAsInteger(settimane[i].id);
        campo(cdsImport, QStringLiteral("SettFinoA_") + n).setAsDate(settimane[i].finoA);
        // Uncovered slots get no write, so their field keeps whatever the row already held.
        if (settimane[i].coperta)
            campo(cdsImport, QStringLiteral("TipoCopertura_") + n).setAsString(QStringLiteral("X"));
    }
}

void TZepImpMultiSelect::CalcolaGiorniMese()
{
    // Nothing is written unless DenunciaDal(datelegge::GrigliaGiorni) holds, and nothing when the
    // row has no period.
    if (!DenunciaDal(datelegge::GrigliaGiorni))
        return;
    QStringList ids;
    for (xqcVape.first(); !xqcVape.eof(); xqcVape.next())
        ids << QString::number(xqcVape.fieldByName(QStringLiteral("IVAPEID")).asInteger());
    if (ids.isEmpty())
        return;
    // The calendar is created on first use and kept for later rows. Year, dataset and periods are
    // set again on each call.
    if (!m_calendario)
        m_calendario = std::make_unique<TdmZePDisCalcola>(&Connessione());
    TdmZePDisCalcola &calendario = *m_calendario;
    calendario.SetAnno(wunAnnoFinanziario().Year());
    calendario.ImpostaDataSet(&xqcMultiSelect, nullptr, nullptr);
    calendario.SetPeriodi(ids.join(QLatin1Char(',')));
    calendario.ApriPeriodi();
    const int assunzione = campo(cdsImport, layouts::TEMD_DIPENDENTI::GiornoAssunzione).asInteger();
    const int cessazione = campo(cdsImport, layouts::TEMD_DIPENDENTI::GiornoCessazione).asInteger();
    // A hire or termination day of 0 or less falls back to the first or the last day of the
    // declaration month, so the calendar spans the whole month.
    const QDate inizio = DataGiornoMeseDenuncia(assunzione > 0 ? assunzione : 1);
    const QDate fine = DataGiornoMeseDenuncia(cessazione > 0 ? cessazione : GiorniMeseDenuncia());
    // The end date is passed before the start date.
    calendario.ApriPTVerticale(xqcMultiSelect.fieldByName(QStringLiteral("IANACAGID")).asInteger(), fine, inizio);
    campo(cdsImport, layouts::TEMD_DIPENDENTI::GIORNI).setAsString(calendario.CalcolaGiorni());
    platform::Field &qualifica2 = campo(cdsImport, layouts::TEMD_DIPENDENTI::Qualifica2);
    // A generic part-time qualification 'P' becomes 'V' or 'M' according to the calendar's
    // part-time type. Any other type leaves 'P'.
    if (qualifica2.asString() == QLatin1String("P")) {
        const int tipo = calendario.TipoPartTime();
        if (tipo == TdmZePDisCalcola::PartTimeVerticale)
            qualifica2.setAsString(QStringLiteral("V"));
        else if (tipo == TdmZePDisCalcola::PartTimeMisto)
            qualifica2.setAsString(QStringLiteral("M"));
    }
}

void TZepImpMultiSelect::GiorniOreInps(int codice, int &giorni, Currency &ore)
{
    platform::SqlQuery &inps = Istruzione(QStringLiteral("QRY_CUD_INPS_VAIN"));
    // The cached statement gets its SQL assigned again on every call before the four parameters
    // are bound.
    TovQueryText().AssignSQL(QStringLiteral("QRY_CUD_INPS_VAIN"), inps);
    inps.bind(QStringLiteral("IACOMID"), xqcMultiSelect.fieldValue(QStringLiteral("IACOMID")))
        .bind(QStringLiteral("IRICEID"), codice)
        .bind(QStringLiteral("MESE_INIZIALE"), xqcMultiSelect.fieldValue(QStringLiteral("MESE_INIZIALE")))
        .bind(QStringLiteral("MESE_FINALE"), xqcMultiSelect.fieldValue(QStringLiteral("MESE_FINALE")));
    inps.open();
    // Only the first record is read. No record gives 0 days and a default Currency for the hours.
    giorni = inps.eof() ? 0 : inps.value(QStringLiteral("IVAINGIORNI")).toInt();
    ore = inps.eof() ? Currency() : inps.value(QStringLiteral("FVAINORE")).toCurrency();
    inps.close();
}

void TZepImpMultiSelect::CalcolaGiorni(int codice)
{
    int giorni = 0;
    Currency ore;
    GiorniOreInps(codice, giorni, ore);
    // When part-time counts as full-time, the days of the part-time INPS code are added. Its hours
    // overwrite ore, which this method does not use afterwards.
    if (PtComeIntero()) {
        int giorniPt = 0;
        GiorniOreInps(TTovCalcola::RICE_COD_INPS_PT, giorniPt, ore);
        giorni += giorniPt;
    }
    // The E-Mens table has no contributed days.
    if (!EMens())
        campo(cdsImport, layouts::TEMD_DIPENDENTI::GiorniContribuiti).setAsInteger(giorni);
    // A null GIORNIINPS counts as false. Paid days are then the days of the month covered by the
    // row's periods, not the INPS days.
    const platform::Field &giorniInps = Parametro(QStringLiteral("GIORNIINPS"));
    const bool dalleInps = !giorniInps.isNull() && giorniInps.asBoolean();
    campo(cdsImport, layouts::TEMD_DIPENDENTI::GiorniRetribuiti)
        .setAsInteger(dalleInps ? giorni
                                : GiorniCoperti(wunAnnoFinanziario().Year(),
                                                xqcMultiSelect.fieldByName(QStringLiteral("MESE_FINALE")).asInteger(),
                                                periodiDelRigo(xqcVape)));
}

void TZepImpMultiSelect::CalcolaOreEMinimale(int codice)
{
    const bool partTime = codice == TTovCalcola::RICE_COD_INPS_PT;
    // Only the part-time code writes contributed hours and useful weeks. For any other code,
    // OreContribuite is read below as the row already holds it.
    if (partTime) {
        int giorni = 0;
        Currency ore;
        GiorniOreInps(codice, giorni, ore);
        campo(cdsImport, layouts::TEMD_DIPENDENTI::OreContribuite)
            .setAsInteger(int(TwunCalcola::ArrotondaPari(0, ore * 100).truncated()));
        CalcolaSettimaneUtili(ore);
    }

    const Currency giornaliero = TwunCalcolaFond::MinimaleInps(Istruzione(QStringLiteral("QRY_RICA_MIN_INPS")),
                                                               cdsCompenso);
    Currency minimo;
    const int oreContribuite = campo(cdsImport, layouts::TEMD_DIPENDENTI::OreContribuite).asInteger();
    const int orario = campo(cdsImport, layouts::TEMD_DIPENDENTI::OrarioContrattuale).asInteger();
    const int giorniContribuiti = campo(cdsImport, layouts::TEMD_DIPENDENTI::GiorniContribuiti).asInteger();
    // The part-time minimum needs both hour counts positive, and the full-time one needs
    // contributed days. When neither branch runs, minimo keeps its default value.
    if (partTime && oreContribuite > 0 && orario > 0) {
        // Both in hundredths of an hour: the hourly minimum is six days'
        // minimum over the weekly contract hours, to the cent.
        const Currency orarioMinimo = TwunCalcola::Arrotonda(
            2, TwunCalcola::Proporzione(TwunCalcola::Arrotonda(2, giornaliero), 600, orario, MsgOrariRiduzioni));
        // Contributed hundredths over 100 turn the hourly minimum into the minimum for the hours
        // worked in the month.
        minimo = TwunCalcola::Proporzione(orarioMinimo, oreContribuite, 100, MsgOrariRiduzioni);
    } else if (!partTime && giorniContribuiti > 0) {
        minimo = TwunCalcolaFond::MinimaleGiornaliero(giorniContribuiti, giornaliero);
    }
    const Currency imponibile =
        TwunCalcola::Arrotonda(0, campo(cdsImport, layouts::TEMD_DIPENDENTI::Imponibile).asCurrency());
    // There is one unit of tolerance: the flag is set only when the minimum exceeds the taxable
    // amount, rounded to whole units, by more than one. The flag is never cleared here.
    if (minimo > imponibile + Currency::fromInt(1))
        campo(cdsImport, layouts::TEMD_DIPENDENTI::RispettoMinimale).setAsString(QStringLiteral("S"));
}

void TZepImpMultiSelect::CalcolaSettimaneUtili(Currency ore)
{
    // The divisor is tested first: a period without contract hours leaves
    // the useful weeks out, with a message, and the row goes on.
    xqcVape.first();
    // Only the first period's contract hours are used. An empty period set counts as 0 and takes
    // the message branch.
    const int previste = xqcVape.eof() ? 0 : xqcVape.fieldByName(QStringLiteral("IVAPEOREPREVISTE")).asInteger();
    if (previste > 0) {
        // ArrotondaPari takes previste as divisor of the hundredths of hours and rounds to a whole
        // number of weeks.
        const qint64 settimane = TwunCalcola::ArrotondaPari(0, ore * 100, previste).truncated();
        campo(cdsImport, layouts::TEMD_DIPENDENTI::SettimaneUtili)
            .setAsInteger(int(std::min<qint64>(settimane, SettimaneMassime)));
    } else {
        Notifica().Messaggio(platform::format(MsgSettimaneUtili,
                                              campo(cdsImport, layouts::TEMD_DIPENDENTI::Cognome).asString(),
                                              campo(cdsImport, layouts::TEMD_DIPENDENTI::Nome).asString()),
                             platform::MessageType::Error);
    }
}

void TZepImpMultiSelect::CalcolaAnf()
{
    const int mese = xqcMultiSelect.fieldByName(QStringLiteral("MESE_FINALE")).asInteger();
    const int acom = xqcMultiSelect.fieldByName(QStringLiteral("IACOMID")).asInteger();
    platform::SqlQuery &anf = Istruzione(QStringLiteral("QRY_EMENS_ANF"));
    TovQueryText().AssignSQL(QStringLiteral("QRY_EMENS_ANF"), anf);
    anf.bind(QStringLiteral("IACOMID"), acom)
        .bind(QStringLiteral("COMR_ANF_STIPENDIO"), ComrAnfStipendio)
        .bind(QStringLiteral("IMESID"), mese);
    anf.open();
    // Only whether a row comes back matters. Without the salary allowance item paid in the month,
    // nothing is written.
    const bool pagato = !anf.eof();
    anf.close();
    if (!pagato)
        return;
    TwunCalcNucleoFam::TRisultato r;
    TwunCalcNucleoFam::CalcolaAssegno(wunAnnoFinanziario().Year(), mese, r, acom);
    // A zero or negative computed allowance also leaves the three ANF fields unwritten.
    if (r.importo <= Currency())
        return;
    campo(cdsImport, layouts::TEMD_DIPENDENTI::TipoANF).setAsString(TipoAnf(r.tabella));
    campo(cdsImport, layouts::TEMD_DIPENDENTI::NumANF).setAsInteger(r.nucleo);
    campo(cdsImport, layouts::TEMD_DIPENDENTI::ClasseANF).setAsInteger(r.classe);
}

void TZepImpMultiSelect::CalcolaBonus()
{
    // Runs once per importer. The flag is set before the month check, so even a month without a
    // bonus ends later calls.
    if (m_bonusFatto)
        return;
    m_bonusFatto = true;
    int voce = 0;
    // By the month alone: only the pay of 2022 holds the bonus items.
    const int mese = MeseDenuncia.toInt();
    // The month compared here is MeseDenuncia, while the query below binds Mese().
    if (mese == datelegge::Bonus200.mese)
        voce = TWunCalcolaAnno2022::VoceBonus200;
    else if (mese == datelegge::Bonus150.mese || mese == datelegge::BonusFine.mese)
        voce = TWunCalcolaAnno2022::VoceBonus150;
    else
        return;
    const int acom = xqcMultiSelect.fieldByName(QStringLiteral("IACOMID")).asInteger();
    platform::SqlQuery &bonus = Istruzione(QStringLiteral("QRY_EMENS_VACR_BONUS"));
    TovQueryText().AssignSQL(QStringLiteral("QRY_EMENS_VACR_BONUS"), bonus);
    bonus.bind(QStringLiteral("IMESID"), Mese())
        .bind(QStringLiteral("IACOMID"), acom)
        .bind(QStringLiteral("ICOMRID"), voce);
    bonus.open();
    // No record, or a non-positive amount, leaves every bonus field unwritten.
    const Currency importo = bonus.eof() ? Currency() : bonus.value(QStringLiteral("FVACRLORDO")).toCurrency();
    bonus.close();
    if (importo <= Currency())
        return;
    campo(cdsImport, layouts::TEMD_DIPENDENTI::BonusUTImporto).setAsCurrency(importo);
    // The 200 bonus records the declaration month. The other one records month 11 and also its
    // reference base.
    if (voce == TWunCalcolaAnno2022::VoceBonus200) {
        campo(cdsImport, layouts::TEMD_DIPENDENTI::BonusUTMese).setAsInteger(Mese());
    } else {
        campo(cdsImport, layouts::TEMD_DIPENDENTI::BonusUTMese).setAsInteger(11);
        // A class operation: whatever the working year's rule object is.
        campo(cdsImport, layouts::TEMD_DIPENDENTI::BonusUTBaseRif)
            .setAsCurrency(TWunCalcolaAnno2022::ImponibileBonus150(acom, 0));
    }
}
