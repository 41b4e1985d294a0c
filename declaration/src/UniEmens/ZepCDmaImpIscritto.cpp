/*
 * Finds, writes and clears one person's rows of a monthly declaration across the tables held in
 * TTabelle. These are the D0 personal-data row and the section rows (current section, other
 * section and E1), together with the E0 and V1 paying-entity tables. Trova starts a person and
 * leaves the D0 cursor on its row of the month. CancellaPersona later sets m_riscriviD0, so
 * ImportaD0 rewrites that same row instead of appending a new one. Lavori, CancellaPersona and
 * CorreggiCodiceFiscale match rows by the codes from Codici and the declaration month:
 * RigheDeiCodici narrows the candidates and DellaPersona confirms each one. Verifica and Rilevante
 * query the connection to decide whether the candidate has anything to declare at all.
 */
#include "ZepCDmaImpIscritto.h"

#include "ZepULayoutNomi.h"
#include "ZepCDma.h"
#include "ZepCDmaImpContesto.h"
#include "ZepUDmaUtil.h"

#include "TovCInfoChecker.h"
#include "import/WunCFiscImpMultiSelect.h"
#include "tovCQueryText.h"
#include "tovUExceptions.h"

#include "DataSet.h"
#include "Field.h"
#include "SqlQuery.h"

#include <QDate>

using platform::DataSet;
using platform::Value;

const QString TZepDmaImpIscritto::MsgPosizioneGiuridica = QStringLiteral(
    "Verificare la posizione giuridica nello storico.");
const QString TZepDmaImpIscritto::MsgNessunDatoRilevante = QStringLiteral(
    "Nessun dato rilevante ai fini della denuncia mensile");

namespace {
const QString Execute = QStringLiteral("EXECUTE");
const QString Codfis = QStringLiteral("CODFIS");
const QString AMese = QStringLiteral("AMESE");

// Keeps only the digit characters, in their order: "06 12-34" gives "061234", and text with no
// digits gives an empty string.
QString soloCifre(const QString &testo)
{
    QString cifre;
    for (const QChar c : testo)
        if (c.isDigit())
            cifre += c;
    return cifre;
}

// The row marked as the payroll person's when the table has the field, as
// the import's SegnaPersona does with the candidate it holds.
void segnaPersona(DataSet &d0, const Value &persona)
{
    // A table without the field leaves the row unmarked, and no error is raised.
    if (platform::Field *campo = d0.findField(TwunFiscImpMultiSelect::CampoPersona))
        campo->setValue(persona);
}

// "SE0CODFIS;SE0AMESE": the fields of a section row that name its person
// and month.
QString CampiPersona(const QString &sezione)
{
    return TDmaUtil::CampoSezione(sezione, Codfis) + QLatin1Char(';') + TDmaUtil::CampoSezione(sezione, AMese);
}
} // namespace

// TTabelle is copied, but its members are references, so they still refer to the caller's tables;
// those tables must outlive this object.
TZepDmaImpIscritto::TZepDmaImpIscritto(TZepDmaImpContesto &contesto, const TTabelle &tabelle)
    : m_contesto(contesto), m_tabelle(tabelle)
{
}

bool TZepDmaImpIscritto::Trova(const QString &codiceFiscale, const Value &persona)
{
    // Every new person starts with ImportaD0 appending a D0 row; only CancellaPersona turns
    // rewriting back on.
    m_riscriviD0 = false;
    DataSet &d0 = m_tabelle.d0;
    const QString mese = m_contesto.MeseDenuncia();
    // Locates by fiscal code and declaration month. On success the D0 cursor stays on that row,
    // which ImportaD0, CorreggiCodiceFiscale and SegnaFineServizio later edit.
    if (d0.locate(TZepDma::CampoCodiceFiscale + QStringLiteral(";SD0AMESE"), {codiceFiscale, mese}))
        return true;
    // The person's row under a fiscal code corrected in the payroll since.
    return !persona.isEmpty() && d0.findField(TwunFiscImpMultiSelect::CampoPersona)
           && d0.locate(TwunFiscImpMultiSelect::CampoPersona + QStringLiteral(";SD0AMESE"), {persona, mese});
}

// Answers true as soon as one count is positive, and skips the remaining queries. The
// fundamental-contribution test for the pay month runs first. Then the previdential test runs once
// per withholding (INPDAP, FC, OP), with the pay month as both its first and last month.
bool TZepDmaImpIscritto::Rilevante()
{
    // Some pension, credit or end-of-service pay in the month.
    platform::SqlQuery conteggio(m_contesto.Connessione());
    // Each call reassigns the shared query's SQL with the position filter, binds the candidate's
    // compensation id and the given parameters, and reads only the first column of the first row.
    // An empty result counts as not found. The query is closed before returning, so the next call
    // can reassign it.
    const auto conta = [&](const QString &statement, const QList<std::pair<QString, Value>> &parametri) {
        TovQueryText().AssignSQL(statement, conteggio, 0, Execute, m_contesto.FiltroPosizione());
        conteggio.bind(QStringLiteral("IACOMID"), m_contesto.Candidato(QStringLiteral("IACOMID")));
        for (const auto &[nome, valore] : parametri)
            conteggio.bind(nome, valore);
        conteggio.open();
        const bool trovato = !conteggio.eof() && conteggio.value(0).toInt() > 0;
        conteggio.close();
        return trovato;
    };
    // These counts run on the pay month, not on the declaration month used for the D0 key.
    const int mese = m_contesto.MesePaga();
    if (conta(QStringLiteral("QRY_DMA_FOND_TEST"),
              {{QStringLiteral("IMESID"), mese}, {QStringLiteral("ICOTFONDAMENTALE"), 1}}))
        return true;
    for (int ritenuta : {TZepDmaImpContesto::RICE_INPDAP, TZepDmaImpContesto::RICE_FC, TZepDmaImpContesto::RICE_OP})
        if (conta(QStringLiteral("QRY_CUD_PREVID_TEST"), {{QStringLiteral("MESE_INIZIALE"), mese},
                                                          {QStringLiteral("MESE_FINALE"), mese},
                                                          {QStringLiteral("IRICEID"), ritenuta}}))
            return true;
    return false;
}

// The legal-position check comes first, so such a person gets that message even when nothing
// relevant would be found either. Rilevante's queries run only for the other persons.
void TZepDmaImpIscritto::Verifica()
{
    if (m_contesto.Candidato(QStringLiteral("ITNOID")).toInt() == TNO_VERIFICARE)
        throw ETovWarning(MsgPosizioneGiuridica);
    if (!Rilevante())
        throw ETovWarning(MsgNessunDatoRilevante);
}

void TZepDmaImpIscritto::ImportaD0(const TAnagrafica &anagrafica)
{
    DataSet &d0 = m_tabelle.d0;
    // Relies on Trova having left the cursor on the person's row. Nulling every stored field stops
    // values of the earlier run from surviving into the rewritten row.
    if (m_riscriviD0) {
        // The replaced person's row, emptied but for its row number and
        // registry id.
        d0.edit();
        // Calculated fields are left alone; only stored fields are nulled.
        for (const auto &f : d0.fields())
            if (!f->isCalculated() && f->fieldName().compare(TZepDma::CampoIscritto, Qt::CaseInsensitive) != 0
                && f->fieldName().compare(layouts::TD0_ANAG::IFISRIGO, Qt::CaseInsensitive) != 0)
                f->setValue(Value::null());
    } else {
        d0.append();
    }
    // Every field whose name starts with CB_ is set to "0" in both branches, for new and reused
    // rows alike.
    for (const auto &f : d0.fields())
        if (f->fieldName().startsWith(QStringLiteral("CB_")))
            f->setValue(QStringLiteral("0"));
    segnaPersona(d0, anagrafica.persona);
    const auto acom = [this](const char *campo) { return m_contesto.Compenso(QLatin1String(campo)); };
    const auto abt = [this](const char *campo) { return m_contesto.Residenza(QLatin1String(campo)); };
    d0.setFieldValue(layouts::TD0_ANAG::SD0ANNOFIN, QString::number(m_contesto.AnnoDenuncia()));
    // Fiscal code and month are the key that Trova and CancellaLavoroAltrui locate D0 rows by.
    d0.setFieldValue(TZepDma::CampoCodiceFiscale, m_contesto.CodiceFiscale());
    d0.setFieldValue(layouts::TD0_ANAG::SD0AMESE, m_contesto.MeseDenuncia());
    d0.setFieldValue(TZepDma::CampoCognome, anagrafica.cognome.toUpper());
    d0.setFieldValue(TZepDma::CampoNome, anagrafica.nome.toUpper());

    // Sex is read from the registry through the candidate's IANAID. Only the first letter is kept,
    // upper-cased, and anything other than F or M leaves the field empty. Example: "female" gives
    // "F", "x" gives "", and no row at all gives "".
    platform::SqlQuery sesso(m_contesto.Connessione());
    TovQueryText().AssignSQL(QStringLiteral("QRY_ANASEX"), sesso);
    sesso.bind(QStringLiteral("IANAID"), m_contesto.Candidato(QStringLiteral("IANAID")));
    sesso.open();
    const QString iniziale = sesso.eof() ? QString() : sesso.value(0).toString().toUpper().left(1);
    sesso.close();
    d0.setFieldValue(layouts::TD0_ANAG::AN_D0001004_SEX,
                     iniziale == QStringLiteral("F") || iniziale == QStringLiteral("M") ? iniziale : QString());

    d0.setFieldValue(layouts::TD0_ANAG::DT_D0001005_DATANAS, acom("DANANASCITA"));
    const QString comune = acom("COM_NAS_SCOMDESC").toString();
    // The birth place falls back to the STA_NAS description when the municipality's description is
    // empty.
    d0.setFieldValue(QStringLiteral("6A_COMNAS"), comune.isEmpty() ? acom("STA_NAS_SSTADESC").toString() : comune);
    d0.setFieldValue(layouts::TD0_ANAG::AN_D0001006_COPNAS, acom("SSRPCCODCATA"));
    d0.setFieldValue(QStringLiteral("6B_PRONAS"), acom("PRO_NAS_SPROSIGLA"));
    d0.setFieldValue(QStringLiteral("7A_COMRES"), abt("SCOMDESC"));
    d0.setFieldValue(QStringLiteral("7B_PRORES"), abt("SPROSIGLA"));
    d0.setFieldValue(layouts::TD0_ANAG::AN_D0001007_COPRES, abt("SSRPCCODCATA"));
    d0.setFieldValue(layouts::TD0_ANAG::AN_D0001008_INDRES, abt("SABTINDIRIZZO"));
    d0.setFieldValue(layouts::TD0_ANAG::N5_D0001009_CAPRES, abt("SCAPVALUE"));
    d0.setFieldValue(layouts::TD0_ANAG::AN_D0001011_TEL, soloCifre(anagrafica.telefono));
    d0.setFieldValue(layouts::TD0_ANAG::AN_D0001013_EMAIL, anagrafica.email);
    // The start of service belongs to the declaration when it falls in the
    // declaration's own month: its year is the declaration's, also when the
    // pay comes from an earlier year.
    const QDate inizio = acom("DACOMINIRAPP").toDate();
    // The month compared is the run's IMESID parameter, while the year is the declaration's.
    // Example: with declaration year Y and IMESID 3, a start on 10/03/Y is written. A start on
    // 10/03/(Y-1) or on 28/02/Y leaves the field null.
    const int meseDenuncia = m_contesto.Parametri().fieldByName(QStringLiteral("IMESID")).asInteger();
    d0.setFieldValue(layouts::TD0_ANAG::DT_D0001014_DECGIU,
                     inizio.isValid() && inizio.year() == m_contesto.AnnoDenuncia() && inizio.month() == meseDenuncia
                         ? Value(inizio)
                         : Value::null());
    d0.post();
}

// Starts with the code the rows were found under and adds the context's current code only when it
// differs. No code appears twice: when the two are equal, the list has one entry.
QStringList TZepDmaImpIscritto::Codici(const QString &codicePresente) const
{
    QStringList codici{codicePresente};
    if (m_contesto.CodiceFiscale() != codicePresente)
        codici << m_contesto.CodiceFiscale();
    return codici;
}

// Builds one (field index, code) pair per code on the section's fiscal-code field. rowsMayHold may
// answer rows that do not hold any of the codes, so each row still passes through DellaPersona.
QList<platform::Bookmark> TZepDmaImpIscritto::RigheDeiCodici(const DataSet &ds, const QString &sezione,
                                                             const QStringList &codici)
{
    const int iCf = ds.fieldByName(TDmaUtil::CampoSezione(sezione, Codfis)).index();
    QList<std::pair<int, QString>> chiavi;
    for (const QString &codice : codici)
        chiavi.append({iCf, codice});
    return ds.rowsMayHold(chiavi);
}

// Rejects the row unless its month equals the declaration month and its fiscal code is in codici.
// The compensation is read only when the table has CampoCompenso; otherwise lavoro is null, which
// the callers count as the candidate's own job.
bool TZepDmaImpIscritto::DellaPersona(const DataSet &ds, const QString &sezione, const platform::Bookmark &riga,
                                      const QStringList &codici, Value &lavoro) const
{
    if (ds.rowValue(riga, ds.fieldByName(TDmaUtil::CampoSezione(sezione, AMese)).index()).toString()
            != m_contesto.MeseDenuncia()
        || !codici.contains(
            ds.rowValue(riga, ds.fieldByName(TDmaUtil::CampoSezione(sezione, Codfis)).index()).toString()))
        return false;
    const platform::Field *compenso = ds.findField(TwunFiscImpMultiSelect::CampoCompenso);
    lavoro = compenso ? ds.rowValue(riga, compenso->index()) : Value::null();
    return true;
}

TZepDmaImpIscritto::TLavori TZepDmaImpIscritto::Lavori(const QString &codicePresente) const
{
    TLavori lavori;
    const QStringList codici = Codici(codicePresente);
    const Value compenso = m_contesto.Candidato(QStringLiteral("IACOMID"));
    const QList<std::pair<DataSet *, QString>> sezioni{{&m_tabelle.quadro, m_contesto.SezioneCorrente()},
                                                       {&m_tabelle.altroQuadro, m_contesto.SezioneAltra()},
                                                       {&m_tabelle.e1, TDmaUtil::QuadroE1}};
    for (const auto &[ds, sezione] : sezioni) {
        // A section table that is not open is skipped, so its rows count for nothing.
        if (!ds->isActive())
            continue;
        for (const platform::Bookmark &riga : RigheDeiCodici(*ds, sezione, codici)) {
            Value lavoro;
            if (!DellaPersona(*ds, sezione, riga, codici, lavoro))
                continue;
            // A row with no compensation, or a candidate with none, counts as the candidate's own;
            // otherwise the two ids are compared as integers. Example: with candidate 42, a row
            // holding 42 sets proprio and a row holding 57 sets altro.
            if (lavoro.isEmpty() || compenso.isEmpty() || lavoro.toInt() == compenso.toInt())
                lavori.proprio = true;
            else
                lavori.altro = true;
            // Once proprio is set, posizione is set for every later row too, without asking
            // LavoroDellaPosizione.
            if (lavori.proprio || m_contesto.LavoroDellaPosizione(lavoro))
                lavori.posizione = true;
        }
    }
    return lavori;
}

QList<DataSet *> TZepDmaImpIscritto::CancellaPersona(const QString &codicePresente)
{
    const QStringList codici = Codici(codicePresente);
    const Value compenso = m_contesto.Candidato(QStringLiteral("IACOMID"));
    // The registry id comes from the D0 row the cursor stands on (the one Trova found); it keys
    // the paying-entity rows deleted below.
    const int iscritto = m_tabelle.d0.fieldByName(TZepDma::CampoIscritto).asInteger();
    // The rows of the jobs the run replaces go, with the ORDINE of each E0
    // and V1 row for its paying entities.
    const auto cancella = [&](DataSet &ds, const QString &sezione) {
        QList<platform::Bookmark> righe;
        QList<int> ordini;
        // ORDINE values are collected only where the table has the field; otherwise the list stays
        // empty.
        const platform::Field *ordine = ds.findField(TZepDma::CampoOrdine);
        for (const platform::Bookmark &riga : RigheDeiCodici(ds, sezione, codici)) {
            Value lavoro;
            // A row goes when it would count as the candidate's own in Lavori, or when its job
            // belongs to the run's legal position.
            if (DellaPersona(ds, sezione, riga, codici, lavoro)
                && (lavoro.isEmpty() || compenso.isEmpty() || lavoro.toInt() == compenso.toInt()
                    || m_contesto.LavoroDellaPosizione(lavoro))) {
                righe << riga;
                if (ordine)
                    ordini << ds.rowValue(riga, ordine->index()).toInt();
            }
        }
        // The rows are gathered during the scan and deleted together once it ends.
        TwunFiscImpMultiSelect::CancellaRighe(ds, righe);
        return ordini;
    };
    const QList<int> ordiniQuadro = cancella(m_tabelle.quadro, m_contesto.SezioneCorrente());
    const QList<int> ordiniAltro = cancella(m_tabelle.altroQuadro, m_contesto.SezioneAltra());
    // The E1 rows are deleted too, but their ORDINE values are not used for paying entities.
    cancella(m_tabelle.e1, TDmaUtil::QuadroE1);
    // The paying entities of the rows deleted go with them: they name their
    // row by the person's registry id and the row's ORDINE, which the new
    // rows may take again. Those of the rows left (another position's) stay.
    const TLavori restano = Lavori(codicePresente);
    QList<int> cancellati;
    if (!restano.proprio && !restano.altro) {
        cancellati = TZepDma::CancellaRigheIscritto(iscritto, {&m_tabelle.versantiE0, &m_tabelle.versantiV1});
    } else {
        // The current section decides which collected list belongs to E0: with E0 current,
        // ordiniQuadro are E0's and ordiniAltro V1's; otherwise the two swap.
        const bool correnteE0 = m_contesto.SezioneCorrente() == TDmaUtil::QuadroE0;
        const QList<int> &ordiniE0 = correnteE0 ? ordiniQuadro : ordiniAltro;
        const QList<int> &ordiniV1 = correnteE0 ? ordiniAltro : ordiniQuadro;
        const QString campi = TZepDma::CampoIscritto + QLatin1Char(';') + TZepDma::CampoOrdine;
        for (const auto &[versanti, ordini] :
             QList<std::pair<DataSet *, QList<int>>>{{&m_tabelle.versantiE0, ordiniE0},
                                                     {&m_tabelle.versantiV1, ordiniV1}}) {
            // n sums the paying-entity rows removed across all ORDINE values of one table, and
            // cancellati receives E0's count first, then V1's.
            int n = 0;
            for (const int o : ordini)
                n += TwunFiscImpMultiSelect::CancellaRighe(*versanti, campi, {Value(iscritto), Value(o)});
            cancellati << n;
        }
    }
    QList<DataSet *> cambiati;
    // QList::value returns 0 for a missing index, so a shorter list reports that table as
    // unchanged.
    if (cancellati.value(0) > 0)
        cambiati << &m_tabelle.versantiE0;
    if (cancellati.value(1) > 0)
        cambiati << &m_tabelle.versantiV1;
    // From here on, ImportaD0 rewrites the D0 row in place instead of appending one.
    m_riscriviD0 = true;
    return cambiati;
}

QList<DataSet *> TZepDmaImpIscritto::CancellaLavoroAltrui(const QString &codicePresente)
{
    const Value compenso = m_contesto.Candidato(QStringLiteral("IACOMID"));
    // With no candidate compensation there is no job to look for, so nothing is deleted and no
    // table is reported.
    if (compenso.isEmpty())
        return {};
    const QStringList codici = Codici(codicePresente);
    const QString mese = m_contesto.MeseDenuncia();
    const bool correnteE0 = m_contesto.SezioneCorrente() == TDmaUtil::QuadroE0;
    const QString chiaveVersante = TZepDma::CampoIscritto + QLatin1Char(';') + TZepDma::CampoOrdine;
    QStringList altri; // the codes that lost rows
    // Counts of paying-entity rows deleted: index 0 for E0, index 1 for V1.
    QList<int> cancellati{0, 0};
    const auto cancella = [&](DataSet &ds, const QString &sezione, DataSet *versanti, int quale) {
        // A table that is not open, or one without CampoCompenso, is skipped entirely.
        const platform::Field *fCompenso = ds.isActive() ? ds.findField(TwunFiscImpMultiSelect::CampoCompenso)
                                                         : nullptr;
        if (!fCompenso)
            return;
        const int iCf = ds.fieldByName(TDmaUtil::CampoSezione(sezione, Codfis)).index();
        const int iMese = ds.fieldByName(TDmaUtil::CampoSezione(sezione, AMese)).index();
        const platform::Field *fIscritto = ds.findField(TZepDma::CampoIscritto);
        const platform::Field *fOrdine = ds.findField(TZepDma::CampoOrdine);
        QList<platform::Bookmark> righe;
        QList<platform::ValueList> versati;
        // The key converted by ChiaveNumerica only narrows the rows to scan; each row is checked
        // again below.
        const QString chiave = TwunFiscImpMultiSelect::ChiaveNumerica(*fCompenso, compenso);
        for (const platform::Bookmark &riga : ds.rowsMayHold({{fCompenso->index(), chiave}})) {
            const Value lavoro = ds.rowValue(riga, fCompenso->index());
            const QString cf = ds.rowValue(riga, iCf).toString();
            // A row is taken only when it holds the candidate's compensation in the declaration
            // month under a code that is not among this person's. This person's own rows are
            // always kept here.
            if (lavoro.isEmpty() || lavoro.toInt() != compenso.toInt() || ds.rowValue(riga, iMese).toString() != mese
                || codici.contains(cf))
                continue;
            righe << riga;
            if (!altri.contains(cf))
                altri << cf;
            // Each taken row's registry id and ORDINE are saved only when a paying-entity table is
            // given and both fields exist. These keys remove the matching paying-entity rows.
            if (versanti && fIscritto && fOrdine)
                versati << platform::ValueList{ds.rowValue(riga, fIscritto->index()),
                                               ds.rowValue(riga, fOrdine->index())};
        }
        // Section rows are deleted first, then the paying-entity rows by the saved keys, adding to
        // the count of the given index.
        TwunFiscImpMultiSelect::CancellaRighe(ds, righe);
        for (const platform::ValueList &chiave : versati)
            cancellati[quale] += TwunFiscImpMultiSelect::CancellaRighe(*versanti, chiaveVersante, chiave);
    };
    // The current and other tables are mapped to E0 and V1 by which section is current, so each
    // one is paired with its own paying-entity table.
    DataSet &quadroE0 = correnteE0 ? m_tabelle.quadro : m_tabelle.altroQuadro;
    DataSet &quadroV1 = correnteE0 ? m_tabelle.altroQuadro : m_tabelle.quadro;
    cancella(quadroE0, TDmaUtil::QuadroE0, &m_tabelle.versantiE0, 0);
    cancella(quadroV1, TDmaUtil::QuadroV1, &m_tabelle.versantiV1, 1);
    // E1 passes no paying-entity table, so its call never adds to cancellati.
    cancella(m_tabelle.e1, TDmaUtil::QuadroE1, nullptr, 0);
    // A person left with no section row in the month is declared no more.
    const auto haRighe = [&](const DataSet &ds, const QString &sezione, const QString &cf) {
        // A table that is not open counts as holding no rows for the code.
        if (!ds.isActive())
            return false;
        const int iCf = ds.fieldByName(TDmaUtil::CampoSezione(sezione, Codfis)).index();
        const int iMese = ds.fieldByName(TDmaUtil::CampoSezione(sezione, AMese)).index();
        for (const platform::Bookmark &riga : ds.rowsMayHold({{iCf, cf}}))
            if (ds.rowValue(riga, iCf).toString() == cf && ds.rowValue(riga, iMese).toString() == mese)
                return true;
        return false;
    };
    // Checked only after every deletion. A code that lost rows in one section but still has any in
    // another keeps its D0 row.
    for (const QString &cf : altri)
        if (!haRighe(quadroE0, TDmaUtil::QuadroE0, cf) && !haRighe(quadroV1, TDmaUtil::QuadroV1, cf)
            && !haRighe(m_tabelle.e1, TDmaUtil::QuadroE1, cf))
            TwunFiscImpMultiSelect::CancellaRighe(m_tabelle.d0,
                                                  TZepDma::CampoCodiceFiscale + QStringLiteral(";SD0AMESE"),
                                                  {Value(cf), Value(mese)});
    QList<DataSet *> cambiati;
    if (cancellati.value(0) > 0)
        cambiati << &m_tabelle.versantiE0;
    if (cancellati.value(1) > 0)
        cambiati << &m_tabelle.versantiV1;
    return cambiati;
}

void TZepDmaImpIscritto::CorreggiCodiceFiscale(const QString &vecchio, const Value &persona)
{
    const QString cf = m_contesto.CodiceFiscale();
    const QString mese = m_contesto.MeseDenuncia();
    const auto correggi = [&](DataSet &ds, const QString &sezione) {
        const QString campoCf = TDmaUtil::CampoSezione(sezione, Codfis);
        // Each located row is re-keyed to the current code, so the next locate finds the next row
        // still under the old one. The loop ends when none remains.
        while (ds.locate(CampiPersona(sezione), {vecchio, mese})) {
            ds.edit();
            ds.setFieldValue(campoCf, cf);
            ds.post();
        }
    };
    correggi(m_tabelle.quadro, m_contesto.SezioneCorrente());
    correggi(m_tabelle.altroQuadro, m_contesto.SezioneAltra());
    correggi(m_tabelle.e1, TDmaUtil::QuadroE1);
    DataSet &d0 = m_tabelle.d0;
    // Edits the D0 row the cursor stands on, setting the current code and the payroll-person mark.
    d0.edit();
    d0.setFieldValue(TZepDma::CampoCodiceFiscale, cf);
    segnaPersona(d0, persona);
    d0.post();
}

void TZepDmaImpIscritto::SegnaFineServizio(bool fineServizio)
{
    DataSet &d0 = m_tabelle.d0;
    // Only ever sets the marker, never clears it; a field that already holds a value is left
    // unchanged.
    if (!fineServizio || !d0.fieldByName(layouts::TD0_ANAG::NP_D0001015_FINESER).asString().isEmpty())
        return;
    d0.edit();
    d0.setFieldValue(layouts::TD0_ANAG::NP_D0001015_FINESER, QStringLiteral("1"));
    d0.post();
}
