/*
 * Gives the sections of the public-sector import the person and the run they work on. Small
 * accessors read the run's parameters, the candidate row, its compensation and residence queries
 * and the D0 row; none of these is owned. Rates come from one QRY_RICA_CALC query kept in
 * m_aliquote, which is reopened only when the candidate's ITNOID or the financial year changes.
 * Basic pay is summed from the compensation's history in m_appoggio, or else taken from the
 * contract tables, and RitenuteMese reads a retention's sums for the pay month. New section rows
 * are filled from the D0 row and the compensation, and FiltraPersona narrows a section to the
 * person's rows until TogliFiltro or TogliFiltroPerCercare clears the filter.
 */
#include "ZepCDmaImpContesto.h"

#include "ZepULayoutNomi.h"
#include "ZepCDma.h"
#include "ZepUDmaUtil.h"

#include "TovCInfoChecker.h"
#include "TovUCdsUtil.h"
#include "import/WunCFiscImpMultiSelect.h"
#include "WunUUtil.h"
#include "tovCQueryText.h"
#include "tovUCalcoli.h"
#include "wunUCalcoli.h"

#include "DataSet.h"
#include "Field.h"
#include "Format.h"
#include "SqlQuery.h"

using platform::Currency;
using platform::DataSet;
using platform::Value;

// AliquotaAmmPensione returns this rate (24.2, as the header states) when the rate table yields
// zero for retention 2; MsgAliquotaDefault is the check-list line that reports it.
const Currency TZepDmaImpContesto::AliquotaAmmPredefinita = Currency::fromRaw(242000);
const QString TZepDmaImpContesto::MsgAliquotaDefault = QStringLiteral(
    " - Aliquota a carico dell'amministrazione della ritenuta 2 assente: contributo calcolato al 24,20%");

namespace {
const QString Execute = QStringLiteral("EXECUTE");
// These are base names that TDmaUtil::CampoSezione turns into the section's own fiscal-code and
// year-month field names, for NuovaRiga and FiltraPersona.
const QString Codfis = QStringLiteral("CODFIS");
const QString AMese = QStringLiteral("AMESE");
// The items of the basic monthly pay.
const QList<int> VociStipendio{10001, 10002, 10049, 10053, 10055, 10071};
} // namespace

// Only references are stored, so every argument must outlive the context. The two query
// collections are opened later, by ApriAliquote and CalcolaStipendioTabellare.
TZepDmaImpContesto::TZepDmaImpContesto(platform::Database &connessione, const DataSet &parametri,
                                       const DataSet &candidato, const platform::SqlQuery &compenso,
                                       const platform::SqlQuery &residenza, const DataSet &iscritto,
                                       TTovInfoChecker &info)
    : m_connessione(connessione), m_parametri(parametri), m_candidato(candidato), m_compenso(compenso),
      m_residenza(residenza), m_iscritto(iscritto), m_info(info), m_aliquote(&connessione, QStringLiteral("xqcRica")),
      m_appoggio(&connessione, QStringLiteral("xqcAppoggio"))
{
    // The section is fixed for the whole life of the context: V1 when ImportaSuV1 is set,
    // otherwise E0. The other section is kept for callers that handle both.
    const bool v1 = parametri.fieldByName(QStringLiteral("ImportaSuV1")).asBoolean();
    m_sezioneCorrente = v1 ? TDmaUtil::QuadroV1 : TDmaUtil::QuadroE0;
    m_sezioneAltra = v1 ? TDmaUtil::QuadroE0 : TDmaUtil::QuadroV1;
}

// ---------------------------------------------------------------- the run and the person

QString TZepDmaImpContesto::MeseDenuncia() const
{
    // IMESID is padded with zeros to two digits, so month 3 gives "03". This is the exact text
    // FiltraPersona compares with the section's AMESE field.
    return QStringLiteral("%1").arg(m_parametri.fieldByName(QStringLiteral("IMESID")).asInteger(), 2, 10,
                                    QLatin1Char('0'));
}

int TZepDmaImpContesto::AnnoDenuncia() const
{
    return m_parametri.fieldByName(QStringLiteral("ANNO_DENUNCIA")).asInteger();
}

int TZepDmaImpContesto::AnnoPaga()
{
    // The year comes from the global financial year, not from the candidate, so it is the same for
    // every person of a run.
    return wunAnnoFinanziario().Year();
}

Value TZepDmaImpContesto::Candidato(const QString &campo) const
{
    return m_candidato.fieldValue(campo);
}

Value TZepDmaImpContesto::Compenso(const QString &campo) const
{
    return m_compenso.value(campo);
}

Value TZepDmaImpContesto::Residenza(const QString &campo) const
{
    // The result is null when the residence query is closed or past its last row, so a person
    // without a residence record reads null instead of an error.
    return m_residenza.isActive() && !m_residenza.eof() ? m_residenza.value(campo) : Value::null();
}

int TZepDmaImpContesto::MesePaga() const
{
    return m_candidato.fieldByName(QStringLiteral("MESE_FINALE")).asInteger();
}

QString TZepDmaImpContesto::FiltroPosizione() const
{
    // The ITNOID is turned into text before formatting, so ITNOID 3 gives " AND REGS.ITNOID IN
    // (3)".
    return platform::format(QStringLiteral(" AND REGS.ITNOID IN (%s)"),
                            {Value(QString::number(m_candidato.fieldByName(QStringLiteral("ITNOID")).asInteger()))});
}

QString TZepDmaImpContesto::CodiceFiscale() const
{
    return TwunFiscImpMultiSelect::CodiceFiscaleDaScrivere(
        m_compenso.value(QStringLiteral("SANACODFISCALE")).toString());
}

bool TZepDmaImpContesto::LavoroDellaPosizione(const Value &compenso) const
{
    // A row with no job, such as one typed in the windows, always belongs to the run.
    if (compenso.isEmpty())
        return true;
    // The legal position of each job is cached in the mutable m_posizioni, so each job id queries
    // QRY_CED_ACOM at most once per context.
    auto posizione = m_posizioni.constFind(compenso.toInt());
    if (posizione == m_posizioni.constEnd()) {
        platform::SqlQuery acom(m_connessione);
        TovQueryText().AssignSQL(QStringLiteral("QRY_CED_ACOM"), acom);
        acom.bind(QStringLiteral("IACOMID"), compenso);
        acom.open();
        // A job that the payroll no longer has is cached as 0.
        posizione = m_posizioni.insert(compenso.toInt(), acom.eof() ? 0 : acom.value(QStringLiteral("ITNOID")).toInt());
    }
    // Position 0 counts as the run's. Otherwise the job's ITNOID must equal the candidate's: a job
    // on ITNOID 2 for a candidate on ITNOID 1 gives false.
    return posizione.value() == 0 || posizione.value() == Candidato(QStringLiteral("ITNOID")).toInt();
}

// ---------------------------------------------------------------- rates

void TZepDmaImpContesto::ApriAliquote()
{
    const int tno = m_candidato.fieldByName(QStringLiteral("ITNOID")).asInteger();
    const int anno = wunAnnoFinanziario().Id();
    // The open query is reused while both the candidate's ITNOID and the financial year id are
    // unchanged, so consecutive candidates of the same position cost no new query.
    if (m_aliquote.isActive() && m_aliquoteTno == tno && m_aliquoteAnno == anno)
        return;
    m_aliquote.close();
    TovQueryText().AssignCommand(QStringLiteral("QRY_RICA_CALC"), m_aliquote, Execute);
    m_aliquote.params().paramByName(QStringLiteral("ITNOID")).setValue(tno);
    m_aliquote.params().paramByName(QStringLiteral("IANFID")).setValue(anno);
    m_aliquote.Open();
    // The markers are stored only after Open succeeds, so if Open throws, the next call tries
    // again.
    m_aliquoteTno = tno;
    m_aliquoteAnno = anno;
}

Currency TZepDmaImpContesto::AliquotaDip(int ritenuta)
{
    ApriAliquote();
    // locate moves the cursor to the retention's row. A missing retention gives a zero Currency.
    return m_aliquote.locate(QStringLiteral("IRICEID"), ritenuta)
               ? m_aliquote.fieldByName(QStringLiteral("FRICAALIQUOTADIP")).asCurrency()
               : Currency();
}

Currency TZepDmaImpContesto::AliquotaAmm(int ritenuta)
{
    ApriAliquote();
    return m_aliquote.locate(QStringLiteral("IRICEID"), ritenuta)
               ? m_aliquote.fieldByName(QStringLiteral("FRICAALIQUOTAAMM")).asCurrency()
               : Currency();
}

Currency TZepDmaImpContesto::AliquotaAmmPensione()
{
    const Currency aliquota = AliquotaAmm(RICE_INPDAP);
    // A zero rate counts as missing, whether the row is absent or holds 0. Each such call adds the
    // check-list line again.
    if (!aliquota.isZero())
        return aliquota;
    m_info.AddMessage(MsgAliquotaDefault);
    return AliquotaAmmPredefinita;
}

bool TZepDmaImpContesto::ContributoAggiuntivo() const
{
    // The additional contribution applies only when the code is 2 or more; codes 0 and 1 mean it
    // does not.
    return m_compenso.value(QStringLiteral("IACOMSCAINPDAP")).toInt() > 1;
}

// ---------------------------------------------------------------- pay

Currency TZepDmaImpContesto::CalcolaStipendioTabellare(int anno, int mese, int qualifica)
{
    Currency stipendio;
    // The history is used only for the compensation's own qualification; any other qualification
    // goes straight to the contract tables.
    if (qualifica == m_compenso.value(QStringLiteral("IQARID")).toInt()) {
        m_appoggio.close();
        TwunCalcola::ApriAstrMese(m_appoggio, m_candidato.fieldByName(QStringLiteral("IACOMID")).asInteger(),
                                  COS_STIPENDIO, mese);
        // FASTRIMPORTO is summed over the month's basic-pay rows whose item is in VociStipendio.
        // m_appoggio is closed before and after, so it is free for the next call.
        for (m_appoggio.first(); !m_appoggio.eof(); m_appoggio.next())
            if (VociStipendio.contains(m_appoggio.fieldByName(QStringLiteral("ICOMRID")).asInteger()))
                stipendio += m_appoggio.fieldByName(QStringLiteral("FASTRIMPORTO")).asCurrency();
        m_appoggio.close();
    }
    // A zero sum falls back to the contract tables, whether it comes from no history rows or from
    // another qualification.
    if (stipendio.isZero())
        stipendio = StipendioDaCCNL(m_connessione, anno, mese, qualifica);
    return stipendio;
}

Currency TZepDmaImpContesto::StipendioDaCCNL(platform::Database &connessione, int anno, int mese, int qualifica)
{
    // The contract tables of the pay's own month and year.
    WunCCNL().TabellaCCNLMese(mese, anno);
    // The method uses its own collection, so this static method never disturbs a context's
    // m_appoggio.
    TUqQueryCollection importi(&connessione, QStringLiteral("xqcAppoggio"));
    TovQueryText().AssignCommand(QStringLiteral("QRY_TFR_IMPORTI"), importi, Execute);
    platform::Params &p = importi.params();
    // These are the tables selected by TabellaCCNLMese just above, for the pay's month and year.
    p.paramByName(QStringLiteral("ICCNTID")).setValue(WunCCNL().TabellaCCNL());
    p.paramByName(QStringLiteral("ICCNVID")).setValue(WunCCNL().TabellaCCNV());
    p.paramByName(QStringLiteral("COMR_STIPENDIO")).setValue(10001);
    p.paramByName(QStringLiteral("COMR_IIS")).setValue(10002);
    importi.Open();
    // Gives one item's amount for the qualification, or zero when the tables lack that item.
    const auto voce = [&importi, qualifica](int item) {
        return importi.locate(QStringLiteral("IQARID;ICOMRID"), {qualifica, item})
                   ? importi.fieldByName(QStringLiteral("FCCNLIMPORTO")).asCurrency()
                   : Currency();
    };
    // Items 10001 and 10002 are each divided by 12 and rounded to two decimals separately, so
    // 24000.00 gives 2000.00. The other three items are added unchanged.
    Currency stipendio = TwunCalcola::Arrotonda(2, voce(10001) / 12) + TwunCalcola::Arrotonda(2, voce(10002) / 12)
                         + voce(10049) + voce(10053) + voce(10055);
    // Item 10071 is added, through TTovCalcola::ImportoCcnl10071, only when the qualification has
    // a row for it.
    if (importi.locate(QStringLiteral("IQARID;ICOMRID"), {qualifica, 10071}))
        stipendio += TTovCalcola::ImportoCcnl10071(importi, qualifica, false);
    return stipendio;
}

bool TZepDmaImpContesto::RitenuteMese(platform::SqlQuery &query, int ritenuta, const QString &condizione,
                                      const TParametri &parametri) const
{
    // The query is closed before AssignSQL gives it new text: the caller's condition, then the
    // fundamental-only clause, then the legal-position filter.
    query.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_DMA_PREVID_RIT_FOND"), query, 0, Execute,
                             condizione + QStringLiteral(" AND COT.ICOTFONDAMENTALE=") + QStringLiteral("1")
                                 + FiltroPosizione());
    query.bind(QStringLiteral("IACOMID"), Candidato(QStringLiteral("IACOMID")));
    query.bind(QStringLiteral("IRICEID"), ritenuta);
    // Both ends of the range are the candidate's pay month, so only that month's withholdings are
    // read.
    query.bind(QStringLiteral("MESE_INIZIALE"), MesePaga());
    query.bind(QStringLiteral("MESE_FINALE"), MesePaga());
    // The caller's values are bound last, for the parameters that condizione names.
    for (const auto &[nome, valore] : parametri)
        query.bind(nome, valore);
    query.open();
    return !query.eof();
}

// ---------------------------------------------------------------- section rows

void TZepDmaImpContesto::NuovaRiga(DataSet &dataSet, const QString &sezione, const Value &dal, const Value &al) const
{
    // ORDINE is taken before append, while the new row does not yet exist in the dataset.
    const int ordine = TTovCds::NextKey(dataSet, TZepDma::CampoOrdine);
    dataSet.append();
    // The fiscal code, year and month are copied from the D0 row, which must already be positioned
    // on the person.
    dataSet.setFieldValue(TDmaUtil::CampoSezione(sezione, Codfis), m_iscritto.fieldValue(TZepDma::CampoCodiceFiscale));
    dataSet.setFieldValue(TDmaUtil::CampoSezione(sezione, QStringLiteral("ANNOFIN")),
                          m_iscritto.fieldValue(layouts::TD0_ANAG::SD0ANNOFIN));
    dataSet.setFieldValue(TDmaUtil::CampoSezione(sezione, AMese), m_iscritto.fieldValue(layouts::TD0_ANAG::SD0AMESE));
    dataSet.setFieldValue(TZepDma::CampoOrdine, ordine);
    // Every check-box field, recognised by its CB_ prefix, starts at "0".
    for (const auto &f : dataSet.fields())
        if (f->fieldName().startsWith(QStringLiteral("CB_")))
            f->setValue(QStringLiteral("0"));
    const auto imposta = [&](const char *campo, const Value &valore) {
        dataSet.setFieldValue(Campo(sezione, QLatin1String(campo)), valore);
    };
    imposta("NP_E0XXX003_PENS", QStringLiteral("1"));
    imposta("NP_E0XXX004_PREV", QStringLiteral("7"));
    imposta("NP_E0XXX005_CREDITO", QStringLiteral("9"));
    // The employment code is "1" for ITNOID 1 and "13" for any other position.
    imposta("NP_E0XXX011_IMPIEGO",
            m_compenso.value(QStringLiteral("ITNOID")).toInt() == 1 ? QStringLiteral("1") : QStringLiteral("13"));
    imposta("NP_E0XXX012_SERVIZIO", QStringLiteral("4"));
    const QString inquadramento = m_compenso.value(QStringLiteral("SACOMINQUADRAMENTO")).toString();
    // SACOMINQUADRAMENTO is split by position: "0102ABCDEF" gives sector "01", sub-sector "02" and
    // qualification "ABCDEF". A shorter text gives shorter or empty parts.
    imposta("AN_E0XXX007_COMPARTO", inquadramento.mid(0, 2));
    imposta("AN_E0XXX008_SOTTOCOM", inquadramento.mid(2, 2));
    imposta("AN_E0XXX009_QUALIFICA", inquadramento.mid(4, 6));
    // V1 rows also get the run's variation cause and the CODALI value "2".
    if (sezione == TDmaUtil::QuadroV1) {
        dataSet.setFieldValue(layouts::TV1_RETR::NP_V1XXX000_CAUSVAR,
                              m_parametri.fieldByName(QStringLiteral("CAUSVAR")).asString());
        dataSet.setFieldValue(layouts::TV1_RETR::NP_V1XXX024_CODALI, QStringLiteral("2"));
    }
    // The dates are set last. The row is left in insert state for the caller to complete and post.
    imposta("DT_E0XXX001_DINIZIO", dal);
    imposta("DT_E0XXX002_DFINE", al);
}

QString TZepDmaImpContesto::Campo(const QString &sezione, const QString &campoE0)
{
    return TDmaUtil::NomeCampo(campoE0, sezione);
}

Currency TZepDmaImpContesto::Importo(const DataSet &dataSet, const QString &sezione, const QString &campoE0)
{
    return dataSet.fieldByName(Campo(sezione, campoE0)).asCurrency();
}

void TZepDmaImpContesto::ImpostaImporto(DataSet &dataSet, const QString &sezione, const QString &campoE0,
                                        Currency valore)
{
    dataSet.setFieldValue(Campo(sezione, campoE0), Value(valore));
}

void TZepDmaImpContesto::CopiaRiga(const DataSet &dataSet, DataSet &copia)
{
    // On first use, a closed copy is created with the source's field definitions. Later calls
    // append to that same table.
    if (!copia.isActive()) {
        copia.setFieldDefs(dataSet.fieldDefs());
        copia.createDataSet();
    }
    copia.append();
    // Calculated fields are skipped, and fields missing from the copy are ignored. Each copied row
    // is posted at once.
    for (const auto &f : dataSet.fields())
        if (!f->isCalculated())
            if (platform::Field *g = copia.findField(f->fieldName()))
                g->setValue(f->value());
    copia.post();
}

bool TZepDmaImpContesto::FiltraPersona(DataSet &dataSet, const QString &sezione) const
{
    // The fiscal code and the month are computed once and captured by value in the filter below.
    const QString cf = CodiceFiscale();
    const QString mese = MeseDenuncia();
    // A record filter, not a filter text: the values never pass through a
    // parser. The fields are found by name once, not at every record of the
    // table.
    const int campoCf = dataSet.fieldByName(TDmaUtil::CampoSezione(sezione, Codfis)).index();
    const int campoMese = dataSet.fieldByName(TDmaUtil::CampoSezione(sezione, AMese)).index();
    // The rows of the candidate's job: another job's of the same person are
    // neither completed nor added to.
    const platform::Field *campo = dataSet.findField(TwunFiscImpMultiSelect::CampoCompenso);
    // The index is -1 when the section has no job field; the filter then ignores the job.
    const int campoCompenso = campo ? campo->index() : -1;
    const Value compenso = Candidato(QStringLiteral("IACOMID"));
    // The person's rows through the section's index of texts, taken before
    // the filter: the view is not made by a visit of every row of a section
    // that holds every person imported so far.
    const QList<platform::Bookmark> righe = dataSet.rowsMayHold({{campoCf, cf}});
    // The handler captures only copies, so it stays valid after this method returns. It stays
    // installed until TogliFiltro or TogliFiltroPerCercare clears it.
    dataSet.events().onFilterRecord = [=](DataSet &d) {
        // The fiscal code and the month must both match exactly as text.
        if (d.field(campoCf)->asString() != cf || d.field(campoMese)->asString() != mese)
            return false;
        if (campoCompenso < 0 || compenso.isEmpty())
            return true;
        const Value lavoro = d.field(campoCompenso)->value();
        // A row with no job, or with the candidate's job, is shown. A row of job 12 is hidden from
        // a candidate whose job is 15.
        return lavoro.isEmpty() || lavoro.toInt() == compenso.toInt();
    };
    // Only the bookmarks found above are tested by the handler. The answer below reflects the
    // filtered view.
    dataSet.setFilteredAmong(righe);
    return !dataSet.isEmpty();
}

void TZepDmaImpContesto::TogliFiltro(DataSet &dataSet)
{
    dataSet.setFiltered(false);
    dataSet.events().onFilterRecord = {};
    // Without an order the records are already in their natural one: the
    // view is not made again over the whole section for nothing.
    if (!dataSet.indexFieldNames().isEmpty())
        dataSet.setIndexFieldNames(QString());
}

void TZepDmaImpContesto::TogliFiltroPerCercare(DataSet &dataSet)
{
    // The record filter goes first: the view is then made again letting
    // every record through unasked, in the natural order, and the whole
    // section is never sorted in the order being removed.
    dataSet.events().onFilterRecord = {};
    if (!dataSet.indexFieldNames().isEmpty())
        dataSet.setIndexFieldNames(QString());
    dataSet.setFiltered(false);
}
