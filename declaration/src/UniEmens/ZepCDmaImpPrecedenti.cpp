/*
 * Builds the V1 section rows for earlier-period pay that the current month settles.
 * ImportaPeriodiPrecedenti reads the earlier registers of the candidate's pay month. For each
 * register it starts a V1 row with its withholding amounts, its basic pay and its part-time share.
 * ImportaVociPrecedenti then adds a row for each reference period of that register's items,
 * rebuilding their withholdings from the items' taxable shares, and subtracts those amounts from
 * the register's own row. RegistraRigaV1 merges any new row into an earlier one with the same
 * dates and cause, tracked in m_righeV1Precedenti, which Inizia empties.
 */
#include "ZepCDmaImpPrecedenti.h"

#include "ZepULayoutNomi.h"
#include "ZepCDmaImpContesto.h"

#include "ZepCDma.h"
#include "ZepUDmaUtil.h"
#include "wunUCalcoliFond.h"

#include "Exceptions.h"
#include "Field.h"
#include "tovCQueryText.h"
#include "tovUCalcoli.h"
#include "tovUUtil.h"

#include <QSet>

using platform::Currency;
using platform::DataSet;
using platform::Value;
using C = TZepDmaImpContesto;

namespace {

// The fields of a section row that an earlier period's row takes out of
// the row of the month it was paid in: its amounts, and with the
// end-of-service taxable its 125 per cent, so that the row keeps the two
// in step.
const QStringList kImportiV1{layouts::TE0_RETR::VP_E0XXX032_IMPPENS,    layouts::TE0_RETR::VP_E0XXX033_CONPENS,
                             layouts::TE0_RETR::VP_E0XXX034_CONECC,     layouts::TE0_RETR::VP_E0XXXA37_IMPTFR,
                             layouts::TE0_RETR::VP_E0XXXA38_CONTFR,     layouts::TE0_RETR::VP_E0XXX039_IMPCREDITO,
                             layouts::TE0_RETR::VP_E0XXX040_CONCREDITO, layouts::TE0_RETR::VP_E0XXX044_UTILETFR};

// SQL fragment that keeps only the registers of one declaration period; it needs DMA_DAL and
// DMA_AL bound.
const QString kCondizioneRegistri = QStringLiteral(" AND REGS.DREGSDMADAL=:DMA_DAL AND REGS.DREGSDMAAL=:DMA_AL ");
// SQL fragment for registers that have no declaration period; it binds no parameters, so callers
// must skip DMA_DAL and DMA_AL with it.
const QString kRegistriDelMese = QStringLiteral(" AND REGS.DREGSDMADAL IS NULL AND REGS.DREGSDMAAL IS NULL");
// SQL fragment that restricts items to one reference period, bound through RIF_DAL and RIF_AL.
const QString kCondizioneRiferimento = QStringLiteral(" AND VACR.DVACRRIFDAL=:RIF_DAL AND VACR.DVACRRIFAL=:RIF_AL ");

// True when a date parameter holds a value. Both register dates must pass this before the register
// condition is used instead of the month's registers.
bool Data(const Value &valore)
{
    return !valore.isEmpty();
}

// Binds the three retention codes handled by the V1 section to the named parameters of any query
// built on these statements.
void BindRitenute(platform::SqlQuery &query)
{
    query.bind(QStringLiteral("RICE_COD_INPDAP"), C::RICE_INPDAP)
        .bind(QStringLiteral("RICE_COD_OP"), C::RICE_OP)
        .bind(QStringLiteral("RICE_COD_FC"), C::RICE_FC);
}

} // namespace

// Every query and dataset of the import runs on the context's connection. The client datasets get
// only a name here and receive their data later.
TZepDmaImpPrecedenti::TZepDmaImpPrecedenti(TZepDmaImpContesto &contesto, DataSet &v1)
    : m_contesto(contesto), m_v1(v1), m_ritenute(contesto.Connessione()), m_periodi(contesto.Connessione()),
      m_riferimenti(contesto.Connessione()), m_varrPrec(&contesto.Connessione(), QStringLiteral("xqcVarrPrec")),
      m_vacrVarrPrec(&contesto.Connessione(), QStringLiteral("xqcVacrVarrPrec")),
      m_vacrPrec(QStringLiteral("cdsVacrPrec")), m_righeGruppo(QStringLiteral("cdsAppo"))
{
}

// Must run before a new candidate's rows, or RegistraRigaV1 could merge them into rows of the
// previous one.
void TZepDmaImpPrecedenti::Inizia()
{
    m_righeV1Precedenti.clear();
}

void TZepDmaImpPrecedenti::NuovaRigaV1(const Value &dal, const Value &al)
{
    // The context opens an appended row in V1 for the given period. The row stays in insert state
    // until RegistraRigaV1 posts it or cancels it.
    m_contesto.NuovaRiga(m_v1, TDmaUtil::QuadroV1, dal, al);
}

void TZepDmaImpPrecedenti::RegistraRigaV1()
{
    DataSet &v1 = m_v1;
    const QString inizio = C::Campo(TDmaUtil::QuadroV1, layouts::TE0_RETR::DT_E0XXX001_DINIZIO);
    const QString fine = C::Campo(TDmaUtil::QuadroV1, layouts::TE0_RETR::DT_E0XXX002_DFINE);
    const QString causa = layouts::TV1_RETR::NP_V1XXX000_CAUSVAR;
    // Two rows are twins when their start, end and variation cause match. The whole list is
    // compared as one value.
    const platform::ValueList chiave{v1.fieldValue(inizio), v1.fieldValue(fine), v1.fieldValue(causa)};
    int gemella = 0;
    // Only rows registered by this object since Inizia are searched, through their order field. A
    // pre-existing V1 row with the same key is never merged.
    for (const int ordine : std::as_const(m_righeV1Precedenti)) {
        const platform::ValueList altra{v1.lookup(TZepDma::CampoOrdine, {ordine}, inizio),
                                        v1.lookup(TZepDma::CampoOrdine, {ordine}, fine),
                                        v1.lookup(TZepDma::CampoOrdine, {ordine}, causa)};
        if (altra == chiave) {
            gemella = ordine;
            break;
        }
    }
    // If there is no twin, the row is posted and its order is remembered, so later rows with the
    // same key fold into it.
    if (gemella == 0) {
        v1.post();
        m_righeV1Precedenti << v1.fieldByName(TZepDma::CampoOrdine).asInteger();
        return;
    }
    // The new row's values, its amounts added to the row of the period and
    // the rest taken where that row has none.
    platform::ValueList valori;
    // The values are read by field index before cancel discards them. The loop below relies on the
    // same index giving the same field in the located row.
    for (const auto &f : v1.fields())
        valori << f->value();
    v1.cancel();
    ZEP_ASSERT(v1.locate(TZepDma::CampoOrdine, gemella),
               QStringLiteral("Riga V1 del periodo non più trovata (ORDINE %1)").arg(gemella));
    QSet<QString> importi;
    for (const QString &campo : kImportiV1)
        importi << C::Campo(TDmaUtil::QuadroV1, campo);
    v1.edit();
    for (int i = 0; i < v1.fieldCount(); ++i) {
        platform::Field &f = *v1.field(i);
        // Calculated fields are skipped, and so are empty new values, which leave the twin
        // untouched. Example: twin IMPPENS 1200 plus new 300 gives 1500.00. A text field already
        // filled in the twin keeps its own value.
        if (f.isCalculated() || valori.at(i).isEmpty())
            continue;
        if (importi.contains(f.fieldName()))
            f.setValue(Value(f.asCurrency() + valori.at(i).toCurrency()));
        else if (f.isNull() || f.asString().isEmpty())
            f.setValue(valori.at(i));
    }
    v1.post();
}

// Writes one retention's sums into the amount fields of the current V1 row. INPDAP goes to
// pension, FC to credit and OP to end of service. Any other code fails the assertion.
void TZepDmaImpPrecedenti::CompilaImportiV1(int ritenuta, const TSommeRitenuta &somme)
{
    DataSet &v1 = m_v1;
    auto imposta = [&](const char *campo, Currency valore) {
        C::ImpostaImporto(v1, TDmaUtil::QuadroV1, QLatin1String(campo), valore);
    };
    switch (ritenuta) {
    case C::RICE_INPDAP: {
        const Currency imponibile = somme.imponibileDip;
        Currency amministrazione = somme.ritenutaAmm;
        // When the administration's taxable is zero but the employee's is positive, the
        // administration share is computed from the context's pension rate, rounded to 2 decimals.
        // Otherwise the stored administration withholding is used.
        if (imponibile > Currency() && somme.imponibileAmm.isZero())
            amministrazione = TTovCalcola::PercentualeArrotondata(2, imponibile, m_contesto.AliquotaAmmPensione());
        imposta("VP_E0XXX032_IMPPENS", imponibile);
        imposta("VP_E0XXX033_CONPENS", somme.ritenutaDip + amministrazione);
        // The extra contribution is 1 per cent of the taxable, only if the context asks for it.
        // Example: taxable 2500.00 gives 25.00.
        imposta("VP_E0XXX034_CONECC", m_contesto.ContributoAggiuntivo()
                                          ? TTovCalcola::PercentualeArrotondata(2, imponibile, Currency::fromInt(1))
                                          : Currency());
        break;
    }
    case C::RICE_FC:
        imposta("VP_E0XXX039_IMPCREDITO", somme.imponibileDip);
        imposta("VP_E0XXX040_CONCREDITO", somme.ritenutaDip);
        break;
    case C::RICE_OP:
        imposta("VP_E0XXXA37_IMPTFR", somme.imponibileAmm);
        // End-of-service useful amount: 125 per cent of the administration taxable. Example:
        // 800.00 gives 1000.00.
        imposta("VP_E0XXX044_UTILETFR",
                TTovCalcola::PercentualeArrotondata(2, somme.imponibileAmm, Currency::fromInt(125)));
        imposta("VP_E0XXXA38_CONTFR", somme.ritenutaAmm);
        break;
    default: ZEP_ASSERT(false, QStringLiteral("Ritenuta non prevista nei quadri V1: %1").arg(ritenuta));
    }
}

// Fills the current V1 row with the month's withholdings of the registers declared for this
// period, one retention at a time.
void TZepDmaImpPrecedenti::ImportiV1Precedente(const QDate &dal, const QDate &al)
{
    for (int ritenuta : {C::RICE_INPDAP, C::RICE_FC, C::RICE_OP}) {
        TSommeRitenuta somme;
        // When no sums are found for a retention, its fields are still written, with zero amounts.
        // The query is closed either way so the next retention can reopen it.
        if (m_contesto.RitenuteMese(m_ritenute, ritenuta, kCondizioneRegistri,
                                    {{QStringLiteral("DMA_DAL"), Value(dal)}, {QStringLiteral("DMA_AL"), Value(al)}})) {
            somme.imponibileAmm = m_ritenute.value(QStringLiteral("FVARRIMPONIBILEAMM")).toCurrency();
            somme.imponibileDip = m_ritenute.value(QStringLiteral("FVARRIMPONIBILEDIP")).toCurrency();
            somme.ritenutaDip = m_ritenute.value(QStringLiteral("FVARRRITDIP")).toCurrency();
            somme.ritenutaAmm = m_ritenute.value(QStringLiteral("FVARRRITAMM")).toCurrency();
        }
        m_ritenute.close();
        CompilaImportiV1(ritenuta, somme);
    }
}

void TZepDmaImpPrecedenti::ImportaPeriodiPrecedenti()
{
    struct Periodo {
        QDate dal, al;
        int qualifica = 0, minuti = 0, ore = 0;
    };
    // The earlier registers of the position, candidate and pay month. Each result row gives a
    // declaration period, a qualification, minutes of service and full-time hours.
    TovQueryText().AssignSQL(QStringLiteral("QRY_DMA_FOND_PREC"), m_periodi, 0, QStringLiteral("EXECUTE"),
                             m_contesto.FiltroPosizione());
    m_periodi.bind(QStringLiteral("IACOMID"), m_contesto.Candidato(QStringLiteral("IACOMID")))
        .bind(QStringLiteral("IMESID"), m_contesto.MesePaga());
    BindRitenute(m_periodi);
    QList<Periodo> periodi;
    // All periods are read into a list, and the query is closed before any row is built.
    for (m_periodi.open(); !m_periodi.eof(); m_periodi.next())
        periodi.append({m_periodi.value(QStringLiteral("DREGSDMADAL")).toDate(),
                        m_periodi.value(QStringLiteral("DREGSDMAAL")).toDate(),
                        m_periodi.value(QStringLiteral("IQARID")).toInt(),
                        m_periodi.value(QStringLiteral("IREGSORESERVIZIO")).toInt(),
                        m_periodi.value(QStringLiteral("IREGSSUORE")).toInt()});
    m_periodi.close();

    DataSet &v1 = m_v1;
    for (const Periodo &p : periodi) {
        // Stops on a register whose end date comes before its start. A single-day period, such as
        // dal equal to al, passes.
        ZEP_ASSERT(p.dal.daysTo(p.al) + 1 >= 1,
                   QStringLiteral("Periodo precedente non valido: dal %1 al %2")
                       .arg(p.dal.toString(QStringLiteral("dd/MM/yyyy")), p.al.toString(QStringLiteral("dd/MM/yyyy"))));
        NuovaRigaV1(p.dal, p.al);
        ImportiV1Precedente(p.dal, p.al);
        const Currency stipendio = StipendioPeriodoPrecedente(p.al, p.qualifica);
        // The basic pay is written both as the tabular pay and as the end-of-service pay. Part
        // time below may replace the latter.
        v1.setFieldValue(layouts::TV1_RETR::StipendioTabellare, stipendio);
        const QString retribuzione = C::Campo(TDmaUtil::QuadroV1, layouts::TE0_RETR::VP_E0XXX043_RETRTFR);
        v1.setFieldValue(retribuzione, stipendio);
        // Part time: the service hours of the register against its full time.
        const Currency ore = Currency::fromInt(p.minuti) / 60;
        const Currency oreArrotondate = TwunCalcola::ArrotondaPari(0, ore);
        // Only a register with service hours, a positive full time and rounded hours different
        // from it counts as part time. Example: pay 2000.00, 18 of 36 hours gives 1000.00
        // end-of-service pay and 18 reduced hours.
        if (ore > Currency() && p.ore > 0 && oreArrotondate != Currency::fromInt(p.ore)) {
            v1.setFieldValue(retribuzione, TwunCalcola::Arrotonda(2, (stipendio * ore) / Currency::fromInt(p.ore)));
            v1.setFieldValue(C::Campo(TDmaUtil::QuadroV1, layouts::TE0_RETR::N2_E0XXX059_ORARID), oreArrotondate);
            v1.setFieldValue(layouts::TV1_RETR::OrarioIntero, p.ore);
        }
        // The register's row is posted, or merged, before its items are imported.
        // ImportaVociPrecedenti then finds it as the current V1 row.
        RegistraRigaV1();
        ImportaVociPrecedenti(v1, Value(p.al), Value(p.dal));
    }
}

// For a period in the pay year the context's own calculation is used. For any other year the
// contract tables of that year and month are used.
Currency TZepDmaImpPrecedenti::StipendioPeriodoPrecedente(const QDate &al, int qualifica)
{
    // The person's monthly amounts are those of the pay year's
    // compensation: a period of an earlier year takes its basic pay from
    // that year's contract tables.
    if (al.year() != C::AnnoPaga())
        return C::StipendioDaCCNL(m_contesto.Connessione(), al.year(), al.month(), qualifica);
    return m_contesto.CalcolaStipendioTabellare(al.year(), al.month(), qualifica);
}

void TZepDmaImpPrecedenti::ImportaVociPrecedenti(DataSet &dataSet, const Value &al, const Value &dal)
{
    // Remembers the caller's current row, so it can return there after the reference rows are
    // appended.
    const platform::Bookmark riga = dataSet.isEmpty() ? platform::Bookmark() : dataSet.bookmark();
    const bool registro = Data(dal) && Data(al);
    const QString condizioneRegistri = registro ? kCondizioneRegistri : kRegistriDelMese;
    // One result row per reference period and compensation type, taken from the same registers as
    // the caller's period.
    TovQueryText().AssignSQL(QStringLiteral("QRY_DMA_FOND_PREC_VOCI"), m_riferimenti, 0, QStringLiteral("EXECUTE"),
                             m_contesto.FiltroPosizione() + condizioneRegistri);
    m_riferimenti.bind(QStringLiteral("IACOMID"), m_contesto.Candidato(QStringLiteral("IACOMID")))
        .bind(QStringLiteral("IMESID"), m_contesto.MesePaga());
    BindRitenute(m_riferimenti);
    if (registro)
        m_riferimenti.bind(QStringLiteral("DMA_DAL"), dal).bind(QStringLiteral("DMA_AL"), al);
    struct Riferimento {
        Value dal, al;
        int tipo = 0;
    };
    QList<Riferimento> riferimenti;
    for (m_riferimenti.open(); !m_riferimenti.eof(); m_riferimenti.next())
        riferimenti.append({m_riferimenti.value(QStringLiteral("DVACRRIFDAL")),
                            m_riferimenti.value(QStringLiteral("DVACRRIFAL")),
                            m_riferimenti.value(QStringLiteral("ICOTID")).toInt()});
    m_riferimenti.close();
    // Closed so that only the rows copied by this call's references are subtracted. If there are
    // no references it stays closed and nothing is subtracted.
    m_righeGruppo.close();

    for (const Riferimento &r : riferimenti)
        ImportaVocePrecedente(condizioneRegistri, dal, al, r.dal, r.al, r.tipo);

    // Returns to the register's row, when the dataset still has it.
    if (riga.isValid() && dataSet.bookmarkValid(riga))
        dataSet.gotoBookmark(riga);

    // What V1 declares comes out of the row of the pay it came with.
    if (!m_righeGruppo.isActive() || m_righeGruppo.isEmpty() || dataSet.isEmpty())
        return;
    // The sections share field layouts, so the same list of amounts is used for either dataset.
    // The group rows are always read with V1 names.
    const QString sezione = &dataSet == &m_v1 ? TDmaUtil::QuadroV1 : TDmaUtil::QuadroE0;
    // Only a row of the current candidate, matched by fiscal code, has the group's amounts taken
    // out.
    if (dataSet.fieldValue(TDmaUtil::CampoSezione(sezione, QStringLiteral("CODFIS"))).toString()
        != m_contesto.CodiceFiscale())
        return;
    dataSet.edit();
    // Each copied group row is subtracted in turn. Example: a register row with IMPPENS 3000 and
    // groups of 500 and 200 ends at 2300.
    for (m_righeGruppo.first(); !m_righeGruppo.eof(); m_righeGruppo.next()) {
        for (const QString &campo : kImportiV1) {
            C::ImpostaImporto(dataSet, sezione, campo,
                              C::Importo(dataSet, sezione, campo)
                                  - C::Importo(m_righeGruppo, TDmaUtil::QuadroV1, campo));
        }
    }
    dataSet.post();
}

// Builds one V1 row for a reference period and compensation type. The register condition and dates
// are those chosen by ImportaVociPrecedenti.
void TZepDmaImpPrecedenti::ImportaVocePrecedente(const QString &condizioneRegistri, const Value &dalRegistro,
                                                 const Value &alRegistro, const Value &dal, const Value &al,
                                                 int tipoCompenso)
{
    DataSet &v1 = m_v1;
    NuovaRigaV1(dal, al);

    // The items of the reference period with their withholding rows, of
    // the registers the caller names only.
    m_vacrVarrPrec.close();
    m_vacrVarrPrec.setFiltered(false);
    m_vacrVarrPrec.setFilter(QString());
    TovQueryText().AssignCommand(QStringLiteral("QRY_DMA_VACR_VARR_VOCI_PREC"), m_vacrVarrPrec,
                                 QStringLiteral("EXECUTE"));
    TTovQueryText::FormatSQL(m_vacrVarrPrec, {condizioneRegistri, kCondizioneRiferimento});
    platform::Params &parametri = m_vacrVarrPrec.params();
    parametri.paramByName(QStringLiteral("IACOMID")).setValue(m_contesto.Candidato(QStringLiteral("IACOMID")));
    parametri.paramByName(QStringLiteral("IMESID")).setValue(m_contesto.MesePaga());
    parametri.paramByName(QStringLiteral("ICOTID")).setValue(tipoCompenso);
    parametri.paramByName(QStringLiteral("RICE_COD_INPDAP")).setValue(C::RICE_INPDAP);
    parametri.paramByName(QStringLiteral("RICE_COD_FC")).setValue(C::RICE_FC);
    parametri.paramByName(QStringLiteral("RICE_COD_OP")).setValue(C::RICE_OP);
    parametri.paramByName(QStringLiteral("RIF_DAL")).setValue(dal);
    parametri.paramByName(QStringLiteral("RIF_AL")).setValue(al);
    // The register dates are set only with kCondizioneRegistri. With kRegistriDelMese those
    // parameters do not exist in the text.
    if (Data(dalRegistro) && Data(alRegistro)) {
        parametri.paramByName(QStringLiteral("DMA_DAL")).setValue(dalRegistro);
        parametri.paramByName(QStringLiteral("DMA_AL")).setValue(alRegistro);
    }
    m_vacrVarrPrec.Open();
    m_vacrPrec.close();
    // A client copy, filtered to INPDAP rows, lists the distinct items in the order they are first
    // met. That list drives the taxable sums for every retention.
    m_vacrPrec.assignData(m_vacrVarrPrec);
    m_vacrPrec.setFilter(QStringLiteral("IRICEID=%1").arg(C::RICE_INPDAP));
    m_vacrPrec.setFiltered(true);
    QList<int> voci;
    for (m_vacrPrec.first(); !m_vacrPrec.eof(); m_vacrPrec.next()) {
        const int voce = m_vacrPrec.fieldValue(QStringLiteral("ICOMRID")).toInt();
        if (!voci.contains(voce))
            voci.append(voce);
    }

    // The withholding rows rebuilt on the items' taxable shares: one row
    // per retention, its withholdings computed on the whole.
    m_varrPrec.setFiltered(false);
    m_varrPrec.setFilter(QString());
    // Reopens the retention rows from scratch, with no prior content. The loop then adds one empty
    // row for each distinct retention code found among the items.
    TwunCalcolaFond::ApriRitenuteFondamentali(m_varrPrec, -1);
    QSet<int> ritenute;
    for (m_vacrVarrPrec.first(); !m_vacrVarrPrec.eof(); m_vacrVarrPrec.next()) {
        const int ritenuta = m_vacrVarrPrec.fieldValue(QStringLiteral("IRICEID")).toInt();
        if (ritenute.contains(ritenuta))
            continue;
        ritenute.insert(ritenuta);
        m_varrPrec.append();
        for (const char *campo :
             {"IRICEID", "ITVCOIDDIP", "ITVCOIDAMM", "ITVCOCODDIP", "ITVCOCODAMM", "LRICEFISSA", "IRICEDECIMALIIMP"})
            m_varrPrec.setFieldValue(QLatin1String(campo), m_vacrVarrPrec.fieldValue(QLatin1String(campo)));
        for (const char *campo :
             {"FVARRIMPONIBILE", "FVARRIMPONIBILEDIP", "FVARRIMPONIBILEAMM", "FVARRALIQUOTADIP", "FVARRALIQUOTAAMM",
              "FVARRPERCIMPDIP", "FVARRPERCIMPAMM", "FVARRRITDIP", "FVARRRITAMM"})
            m_varrPrec.setFieldValue(QLatin1String(campo), Currency());
        m_varrPrec.post();
    }
    // The items' taxable shares are summed into the retention rows, rounded, and the withholdings
    // recomputed from the whole.
    TwunCalcolaFond::SommaImponibiliRitenute(m_vacrVarrPrec, voci, true, m_varrPrec);
    TwunCalcolaFond::ArrotondaImponibili(m_varrPrec);
    TwunCalcolaFond::RicalcolaRitenuteContributi(m_varrPrec, 0, Currency(), 0, Currency());

    for (int ritenuta : {C::RICE_INPDAP, C::RICE_FC, C::RICE_OP}) {
        m_varrPrec.setFilter(QStringLiteral("IRICEID=%1").arg(ritenuta));
        m_varrPrec.setFiltered(true);
        TSommeRitenuta somme;
        // Sums every retention row with this code, so the V1 amounts come from the recomputed
        // totals.
        for (m_varrPrec.first(); !m_varrPrec.eof(); m_varrPrec.next()) {
            somme.imponibileAmm += m_varrPrec.fieldByName(QStringLiteral("FVARRIMPONIBILEAMM")).asCurrency();
            somme.imponibileDip += m_varrPrec.fieldByName(QStringLiteral("FVARRIMPONIBILEDIP")).asCurrency();
            somme.ritenutaDip += m_varrPrec.fieldByName(QStringLiteral("FVARRRITDIP")).asCurrency();
            somme.ritenutaAmm += m_varrPrec.fieldByName(QStringLiteral("FVARRRITAMM")).asCurrency();
        }
        CompilaImportiV1(ritenuta, somme);
    }
    m_varrPrec.setFiltered(false);
    m_varrPrec.close();
    m_vacrVarrPrec.close();

    // What this group declares, to be taken out of its own row.
    C::CopiaRiga(v1, m_righeGruppo);
    RegistraRigaV1();
}
