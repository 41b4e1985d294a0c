/*
 * Builds the declaration print as a TZepStampa from datasets loaded out of the store.
 * StampaDenuncia creates a report for the program's declaration form and optional own section,
 * then calls Carica, Stampa and Chiudi in that order, closing the datasets on success and on
 * error. Carica loads the declarant, the period file and the period's tables; the reduced form
 * (any form but UniEmens) stops after employees and collaborators, leaving the other datasets
 * closed. Stampa appends blocks in print order, and each section first checks that its dataset is
 * active. The helpers in the anonymous namespace turn fields of a dataset's current row into cell
 * text.
 */
#include "zepCReport.h"

#include "Exceptions.h"
#include "Field.h"
#include "TovUCdsUtil.h"
#include "ZepCFplsExEnpals.h"
#include "ZepCParametri.h"
#include "ZepUMainState.h"
#include "ZepUUtil.h"
#include "tovCGiorniDis.h"
#include "tovUDBCds.h"
#include "ZepULayoutNomi.h"

#include <QDate>
#include <QMap>

#include <algorithm>
#include <utility>

using platform::Currency;
using platform::DataSet;

namespace {

// The text of field `campo` of the current row, handed to ZepTestoSeCampo; used for every cell
// shown as stored rather than as a declaration reads it.
QString testo(const DataSet &ds, const QString &campo)
{
    return ZepTestoSeCampo(ds, campo);
}

// A figure as the declaration `denuncia` declares it (ZepTestoDichiarato);
// empty without the field.
QString dichiarato(const DataSet &ds, const QString &campo, TZepDenuncia denuncia)
{
    return ds.findField(campo) ? ZepTestoDichiarato(ds, campo, denuncia) : QString();
}

// Without the field this gives a default Currency, which this file treats as zero (see `zero` in
// ImportiEMens), so sums and comparisons still work on tables lacking the column.
Currency importoDichiarato(const DataSet &ds, const QString &campo, TZepDenuncia denuncia)
{
    return ds.findField(campo) ? ZepImportoDichiarato(ds, campo, denuncia) : Currency();
}

// The cell of a column with a total: the amount as declared, zero without.
QString sommato(const DataSet &ds, const QString &campo, TZepDenuncia denuncia)
{
    return ZepImporto(importoDichiarato(ds, campo, denuncia));
}

// A count the file always declares, a null one as 0 ("Giorni retribuiti"):
// the print shows the file's "0", not an empty cell.
QString dichiaratoIntero(const DataSet &ds, const QString &campo)
{
    const platform::Field *f = ds.findField(campo);
    // A missing field still gives an empty cell; only a present but null field becomes "0".
    return f ? QString::number(f->isNull() ? 0 : f->asInteger()) : QString();
}

// The UniEmens file declares the theoretical pay in whole euros, as the
// field's integer: the print shows that figure.
QString euroDichiarati(const DataSet &ds, const QString &campo)
{
    const platform::Field *f = ds.findField(campo);
    // A field holding 1850 prints as ZepImporto of Currency::fromInt(1850); a null or missing
    // field gives an empty cell rather than a zero.
    return f && !f->isNull() ? ZepImporto(Currency::fromInt(f->asInteger())) : QString();
}

// The rate of `campo` as ZepAliquotaSeCampo formats it; used for the part-time percentage and the
// collaborators' rate.
QString aliquota(const DataSet &ds, const QString &campo)
{
    return ZepAliquotaSeCampo(ds, campo);
}

// An amount the table keeps in whole euros (the company declaration's
// totals); zero for null.
Currency euroInteri(const DataSet &ds, const QString &campo)
{
    const platform::Field *f = ds.findField(campo);
    // Read with asLargeInt; a missing field and a null one both give zero, so such a row adds
    // nothing to the company totals.
    return f && !f->isNull() ? Currency::fromInt(f->asLargeInt()) : Currency();
}

// "COGNOME NOME".
QString nominativo(const DataSet &ds)
{
    // trimmed() drops the joining space when one part is empty: surname "ROSSI" with an empty name
    // gives "ROSSI", not "ROSSI ".
    return (testo(ds, layouts::TEMD_DIPENDENTI::Cognome) + QLatin1Char(' ') + testo(ds, layouts::TEMD_DIPENDENTI::Nome))
        .trimmed();
}

// A code and its day ("1 (giorno 12)"), or the code alone.
QString conGiorno(const DataSet &ds, const QString &tipo, const QString &giorno)
{
    const QString t = testo(ds, tipo), g = testo(ds, giorno);
    // Type "1" with day "12" gives "1 (giorno 12)"; an empty day leaves just "1".
    return g.isEmpty() ? t : t + QStringLiteral(" (giorno ") + g + QLatin1Char(')');
}

// The figures of an employee row of the UniEmens declaration. The file
// declares the contributed days of a full-time row ("F") and the
// contributed hours of the others, each an integer even when null: the
// print shows that figure, 0 included.
TZepStampaTabella ImportiUniEmens(const DataSet &ds)
{
    // A row is full-time only when the second part of its qualification is exactly "F"; any other
    // value, empty included, counts as not full-time.
    const bool tempoPieno = testo(ds, layouts::TEMD_DIPENDENTI::Qualifica2) == QLatin1String("F");
    // The column the row's form declares goes through dichiaratoIntero (null shows "0"); the other
    // column is shown as stored, so for a full-time row a null day count prints "0" while the
    // hours stay as stored.
    const auto contribuiti = [&](const QString &campo, bool dichiarato) {
        return dichiarato ? dichiaratoIntero(ds, campo) : testo(ds, campo);
    };
    TZepStampaTabella t;
    t.colonne = QStringList{QStringLiteral("Imponibile"),         QStringLiteral("Contributo"),
                            QStringLiteral("Giorni retribuiti"),  QStringLiteral("Settimane utili"),
                            QStringLiteral("Giorni contribuiti"), QStringLiteral("Ore contribuite")};
    // Every one of the six columns is a figure, so all their indexes are listed in destra.
    t.destra = {0, 1, 2, 3, 4, 5};
    // The cells must follow the order of `colonne`; the last two depend on the row's full-time
    // flag.
    t.righe << QStringList{testo(ds, layouts::TEMD_DIPENDENTI::Imponibile),
                           testo(ds, layouts::TEMD_DIPENDENTI::Contributo),
                           dichiaratoIntero(ds, layouts::TEMD_DIPENDENTI::GiorniRetribuiti),
                           testo(ds, layouts::TEMD_DIPENDENTI::SettimaneUtili),
                           contribuiti(layouts::TEMD_DIPENDENTI::GiorniContribuiti, tempoPieno),
                           contribuiti(layouts::TEMD_DIPENDENTI::OreContribuite, !tempoPieno)};
    return t;
}

// The figures of an employee row of the E-Mens declaration `denuncia`, as
// its file declares them: the taxable pay, the days and weeks, and, when the
// file declares them, the pay variations of earlier months (the window's
// group " Variabili retributive"), an amount the row lacks as its zero.
QList<TZepStampaTabella> ImportiEMens(const DataSet &ds, TZepDenuncia denuncia)
{
    // Only the taxable pay is read as the declaration `denuncia` reads it; the days come from
    // dichiaratoIntero and the weeks as stored.
    const auto importo = [&](const QString &campo) { return dichiarato(ds, campo, denuncia); };
    TZepStampaTabella t;
    t.colonne = QStringList{QStringLiteral("Imponibile"), QStringLiteral("Giorni retribuiti"),
                            QStringLiteral("Settimane utili")};
    t.destra = {0, 1, 2};
    t.righe << QStringList{importo(layouts::TEMD_DIPENDENTI::Imponibile),
                           dichiaratoIntero(ds, layouts::TEMD_DIPENDENTI::GiorniRetribuiti),
                           testo(ds, layouts::TEMD_DIPENDENTI::SettimaneUtili)};
    TZepStampaTabella v;
    v.titolo = QStringLiteral("Variabili retributive");
    v.colonne = QStringList{QStringLiteral("Anno"), QStringLiteral("Dal mese"), QStringLiteral("Al mese"),
                            QStringLiteral("Aumento imponibile"), QStringLiteral("Diminuzione imponibile")};
    v.destra = {3, 4};
    const Currency zero;
    // Unless at least one variation is above zero (both missing, zero or negative), only the main
    // table is returned, so no empty "Variabili retributive" table is printed. When just one is
    // positive, the other column still shows its zero through sommato.
    if (importoDichiarato(ds, layouts::TEMD_DIPENDENTI::AumentoImponibile, denuncia) <= zero
        && importoDichiarato(ds, layouts::TEMD_DIPENDENTI::DiminuzioneImponibile, denuncia) <= zero)
        return {t};
    // The year and month range are printed as stored; only the two amounts go through the
    // declaration's reading.
    v.righe << QStringList{testo(ds, layouts::TEMD_DIPENDENTI::Anno), testo(ds, layouts::TEMD_DIPENDENTI::MeseDal),
                           testo(ds, layouts::TEMD_DIPENDENTI::MeseAl),
                           sommato(ds, layouts::TEMD_DIPENDENTI::AumentoImponibile, denuncia),
                           sommato(ds, layouts::TEMD_DIPENDENTI::DiminuzioneImponibile, denuncia)};
    return {t, v};
}
} // namespace

// Stampa picks this title for the full form and TitoloStampaEMens for the reduced one.
const QString TZepReport::TitoloStampa = QStringLiteral("Denuncia UniEmens");
const QString TZepReport::TitoloStampaEMens = QStringLiteral("Denuncia E-Mens");

QString TZepReport::DescrMese(const QString &seammese)
{
    // " 3" trims to 3 and reads Mesi().at(2); "0", "13", an empty string or non-digits (toInt
    // gives 0) all fail the range test and give an empty name, so Mesi() is never indexed out of
    // range.
    const int mese = seammese.trimmed().toInt();
    return mese > 0 && mese <= 12 ? TZepParametri::Mesi().at(mese - 1) : QString();
}

QString TZepReport::GiorniCal(const QString &giorni, int giorniMese)
{
    // Only whether `giorni` is empty matters here; the strip itself depends only on giorniMese.
    if (giorni.isEmpty())
        return QString();
    QString out = QStringLiteral("|");
    for (int g = 1; g <= giorniMese; ++g)
        out += QStringLiteral("%1 |").arg(g, 2);
    return out;
}

QString TZepReport::GiorniLav(const QString &giorni, int giorniMese)
{
    if (giorni.isEmpty())
        return QString();
    // The codes the row has, each checked; a day past them reads 'N'.
    TGiorniDis codici(qMin(int(giorni.size()), giorniMese));
    // The day set is sized to the shorter of the code string and the month, so codes past the
    // month's last day are not used.
    codici.SetGiorni(giorni);
    QString out = QStringLiteral("|");
    for (int g = 1; g <= giorniMese; ++g)
        out += QLatin1Char(' ') + QString(codici.GetGiorno(g)) + QStringLiteral(" |");
    return out;
}

QString TZepReport::GiorniFpls(const QString &codici, int giorniMese)
{
    // A string of blanks only counts as no codes, yet the string itself is not trimmed, so a blank
    // inside it keeps its day.
    if (codici.trimmed().isEmpty())
        return QString();
    QString out = QStringLiteral("|");
    for (int g = 1; g <= giorniMese; ++g)
        out += QLatin1Char(' ') + (g <= codici.size() ? codici.at(g - 1) : QLatin1Char(' ')) + QStringLiteral(" |");
    return out;
}

// Defined out of line so the interface's destructor is virtual and deleting a section through
// m_sezione runs the derived destructor.
IZepSezioneDenuncia::~IZepSezioneDenuncia() = default;

// The store is held by reference and must outlive the report; the section, when given, is owned by
// the report from here on.
TZepReport::TZepReport(ITovDBCds &store, TZepDenuncia denuncia, std::unique_ptr<IZepSezioneDenuncia> sezione)
    : m_store(store), m_denuncia(denuncia), m_sezione(std::move(sezione))
{
}

TZepReport::~TZepReport() = default;

TZepStampa TZepReport::StampaDenuncia(IZepMainState &stato)
{
    const TZepProgramma &programma = stato.Programma();
    // SezioneDenuncia is checked before it is called, so a program without one gets a report with
    // no own section.
    TZepReport report(stato.Store(), programma.Denuncia,
                      programma.SezioneDenuncia ? programma.SezioneDenuncia() : nullptr);
    // Stampa reads the open datasets, so the print is built before Chiudi; on any exception the
    // datasets are still closed and the exception is rethrown unchanged.
    try {
        report.Carica(TZepParametri(stato).FilePeriodo());
        TZepStampa stampa = report.Stampa();
        report.Chiudi();
        return stampa;
    } catch (...) {
        report.Chiudi();
        throw;
    }
}

void TZepReport::Carica(const QString &filePeriodo)
{
    // The declarant is the record of period month 0 of the store's year, not of the working month.
    m_store.LoadPeriod(cdsDichiarante, layouts::TAMM_AMMINISTRAZIONE::Tabella, m_store.Year(), 0);
    DataSet periodo;
    TTovCds::LoadFromFile(periodo, filePeriodo);
    // The last record of the period file supplies year and month; an empty file leaves both empty,
    // and with them the month name and the print's period line.
    periodo.last();
    SEAMANNOFIN = periodo.isEmpty() ? QString() : testo(periodo, QStringLiteral("SEAMANNOFIN"));
    SEAMMESE = periodo.isEmpty() ? QString() : testo(periodo, QStringLiteral("SEAMMESE"));
    DESCRMESE = DescrMese(SEAMMESE);
    m_store.Load(cdsDipendenti, layouts::TEMD_DIPENDENTI::Tabella);
    // Rows sorted by company number and then fiscal code, so within each number the employees
    // print in fiscal-code order.
    cdsDipendenti.setIndexFieldNames(QStringLiteral("Matricola;CFLavoratore"));
    m_store.Load(cdsCollaboratori, layouts::TEMC_COLLABORATORI::Tabella);
    cdsCollaboratori.setIndexFieldNames(layouts::TEMC_COLLABORATORI::CFCollaboratore);
    // The reduced form stops here: the FPLS, company-declaration and section tables stay closed,
    // and the sections that test isActive print nothing for them.
    if (Ridotta())
        return;
    m_store.Load(cdsFplsExEnpals, layouts::TEFE_FPLSEXENPALS::Tabella);
    cdsFplsExEnpals.setIndexFieldNames(QStringLiteral("Matricola;CFLavoratore"));
    m_store.Load(cdsDenAziendale, layouts::TEMA_DENAZIENDALE::Tabella);
    // The own section loads last, after every table of the period.
    if (m_sezione)
        m_sezione->Carica(m_store);
}

void TZepReport::Chiudi()
{
    // Closes all five datasets, including those the reduced form never opened.
    for (DataSet *ds : {&cdsDichiarante, &cdsDipendenti, &cdsFplsExEnpals, &cdsCollaboratori, &cdsDenAziendale})
        ds->close();
    if (m_sezione)
        m_sezione->Chiudi();
}

TZepStampa TZepReport::Stampa()
{
    TZepStampa stampa;
    stampa.titolo = Ridotta() ? TitoloStampaEMens : TitoloStampa;
    // The office line shows the company's name, or the sender's when the company's is empty;
    // without a declarant record it stays empty.
    if (cdsDichiarante.isActive() && !cdsDichiarante.isEmpty()) {
        cdsDichiarante.first();
        stampa.ufficio = testo(cdsDichiarante, layouts::TAMM_AMMINISTRAZIONE::RagSocAzienda);
        if (stampa.ufficio.isEmpty())
            stampa.ufficio = testo(cdsDichiarante, layouts::TAMM_AMMINISTRAZIONE::RagSocMittente);
    }
    // Month name, then year; trimmed so a missing month or year leaves no stray space.
    stampa.periodo = (DESCRMESE + QLatin1Char(' ') + SEAMANNOFIN).trimmed();
    SezioneDichiarante(stampa);
    // The first section follows the declarant on the first page.
    const qsizetype primaSezione = stampa.blocchi.size();
    SezioneDipendenti(stampa);
    SezioneCollaboratori(stampa);
    SezioneDenunciaAziendale(stampa);
    if (m_sezione)
        m_sezione->Blocchi(stampa);
    // Skipped when nothing followed the declarant, so the index is never out of range.
    if (primaSezione < stampa.blocchi.size())
        stampa.blocchi[primaSezione].nuovaPagina = false;
    return stampa;
}

void TZepReport::SezioneDichiarante(TZepStampa &stampa)
{
    TZepStampaBlocco b;
    b.titolo = QStringLiteral("Dichiarante");
    DataSet &ds = cdsDichiarante;
    // An inactive or empty dataset gives the block a note in place of fields.
    if (ds.isActive() && !ds.isEmpty()) {
        ds.first();
        QList<QPair<QString, QString>> campi{
            {QStringLiteral("Ragione sociale mittente:"), layouts::TAMM_AMMINISTRAZIONE::RagSocMittente},
            {QStringLiteral("C.F. mittente:"), layouts::TAMM_AMMINISTRAZIONE::CFMittente},
            {QStringLiteral("C.F. persona mittente:"), layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente},
            {QStringLiteral("Sede INPS:"), layouts::TAMM_AMMINISTRAZIONE::SedeINPS},
            {QStringLiteral("Ragione sociale azienda:"), layouts::TAMM_AMMINISTRAZIONE::RagSocAzienda},
            {QStringLiteral("C.F. azienda:"), layouts::TAMM_AMMINISTRAZIONE::CFAzienda},
            {QStringLiteral("Comune:"), layouts::TAMM_AMMINISTRAZIONE::Comune},
            {QStringLiteral("Provincia:"), layouts::TAMM_AMMINISTRAZIONE::Provincia},
            {QStringLiteral("CAP:"), layouts::TAMM_AMMINISTRAZIONE::CAP},
            {QStringLiteral("Codice ISTAT:"), layouts::TAMM_AMMINISTRAZIONE::ISTAT},
        };
        // The town and province are the public administrations' data.
        if (Ridotta())
            campi.removeIf([](const auto &c) {
                // The filter compares the layout constants with the literals "Comune" and
                // "Provincia", so it only removes those pairs while the constants hold exactly
                // those field names.
                return c.second == QLatin1String("Comune") || c.second == QLatin1String("Provincia");
            });
        // Fields print in the list's order, each label paired with the current record's text.
        for (const auto &[etichetta, campo] : campi)
            b.campi << qMakePair(etichetta, testo(ds, campo));
    } else {
        b.nota = QStringLiteral("Dichiarante dell'anno non inserito.");
    }
    stampa.blocchi << b;
}

// The workers of a company number, or of the whole print, and their
// figures as the declaration declares them.
struct TZepReport::TotaliLavoratori {
    int lavoratori = 0;
    Currency imponibile, contributo;

    // Counts and both amounts add up, so a number's totals and the overall totals are sums of
    // per-worker entries.
    void Aggiungi(const TotaliLavoratori &altri)
    {
        lavoratori += altri.lavoratori;
        imponibile = imponibile + altri.imponibile;
        contributo = contributo + altri.contributo;
    }
};

void TZepReport::SezioneDipendenti(TZepStampa &stampa)
{
    // With the employees' table closed there is no employee section at all, not even the overall
    // total.
    if (!cdsDipendenti.isActive())
        return;
    // The performing-arts workers are declared under their company number
    // beside its employees: the number's totals and the company
    // declaration count them both. Each number begins a page.
    TotaliLavoratori tutti;
    // Each number from either table, once; a number found only among the FPLS workers gets no
    // employee heading, so its FPLS heading takes the page break instead.
    for (const QString &matricola : Matricole()) {
        TotaliLavoratori totali;
        const bool dipendenti = DipendentiMatricola(stampa, matricola, totali);
        IscrittiFplsMatricola(stampa, matricola, !dipendenti, totali);
        TZepStampaBlocco t;
        t.titolo = QStringLiteral("Totali matricola ") + matricola;
        Totali(t, totali);
        stampa.blocchi << t;
        // The overall total is the sum of every number's totals, employees and FPLS workers
        // together.
        tutti.Aggiungi(totali);
    }
    TZepStampaBlocco totale;
    totale.titolo = QStringLiteral("Totale dipendenti");
    Totali(totale, tutti);
    stampa.blocchi << totale;
}

QStringList TZepReport::Matricole()
{
    QStringList matricole;
    // Walks every active table to its end, leaving the cursors at eof; the later scans start again
    // with first().
    for (DataSet *d : {&cdsDipendenti, &cdsFplsExEnpals})
        if (d->isActive())
            for (d->first(); !d->eof(); d->next())
                matricole << testo(*d, layouts::TEMD_DIPENDENTI::Matricola);
    matricole.removeDuplicates();
    // Plain string order, so "10" sorts before "9".
    std::sort(matricole.begin(), matricole.end());
    return matricole;
}

void TZepReport::Totali(TZepStampaBlocco &blocco, const TotaliLavoratori &totali) const
{
    // Every block gets the worker count and the taxable pay.
    blocco.campi << qMakePair(QStringLiteral("Lavoratori:"), QString::number(totali.lavoratori))
                 << qMakePair(QStringLiteral("Imponibile:"), ZepImporto(totali.imponibile));
    // The E-Mens declaration has no contribution.
    if (!Ridotta())
        blocco.campi << qMakePair(QStringLiteral("Contributo:"), ZepImporto(totali.contributo));
}

void TZepReport::Somma(const DataSet &d, TotaliLavoratori &totali) const
{
    // Taxable pay as the declaration reads it; the contribution as ZepImportoCampo reads it when
    // the column exists, else zero.
    const Currency imponibile = ZepImportoDichiarato(d, layouts::TEMD_DIPENDENTI::Imponibile, m_denuncia);
    const Currency contributo = d.findField(layouts::TEMD_DIPENDENTI::Contributo)
                                    ? ZepImportoCampo(d, layouts::TEMD_DIPENDENTI::Contributo)
                                    : Currency();
    // {1, ...} counts this row as one worker.
    totali.Aggiungi({1, imponibile, contributo});
}

TZepStampaBlocco TZepReport::TestaLavoratore(const DataSet &d) const
{
    // The UniEmens file declares an empty type as "00".
    QString tipoContribuzione = testo(d, layouts::TEMD_DIPENDENTI::TipoContribuzione);
    // Only the full form turns an empty type into "00"; the reduced form leaves it empty.
    if (!Ridotta() && tipoContribuzione.isEmpty())
        tipoContribuzione = QStringLiteral("00");
    TZepStampaBlocco b;
    // Heading "COGNOME NOME - fiscal code".
    b.titolo = nominativo(d) + QStringLiteral(" - ") + testo(d, layouts::TEMD_DIPENDENTI::CFLavoratore);
    // The three qualification parts are joined with no separator.
    b.campi << qMakePair(QStringLiteral("Qualifica:"), testo(d, layouts::TEMD_DIPENDENTI::Qualifica1)
                                                           + testo(d, layouts::TEMD_DIPENDENTI::Qualifica2)
                                                           + testo(d, layouts::TEMD_DIPENDENTI::Qualifica3))
            << qMakePair(QStringLiteral("Tipo contribuzione:"), tipoContribuzione)
            << qMakePair(QStringLiteral("Comune:"), testo(d, layouts::TEMD_DIPENDENTI::CodiceComune))
            << qMakePair(QStringLiteral("Contratto:"), testo(d, layouts::TEMD_DIPENDENTI::CodiceContratto))
            << qMakePair(QStringLiteral("Assunzione:"), conGiorno(d, layouts::TEMD_DIPENDENTI::TipoAssunzione,
                                                                  layouts::TEMD_DIPENDENTI::GiornoAssunzione))
            << qMakePair(QStringLiteral("Cessazione:"), conGiorno(d, layouts::TEMD_DIPENDENTI::TipoCessazione,
                                                                  layouts::TEMD_DIPENDENTI::GiornoCessazione));
    return b;
}

bool TZepReport::DipendentiMatricola(TZepStampa &stampa, const QString &matricola, TotaliLavoratori &totali)
{
    DataSet &ds = cdsDipendenti;
    const QString sezione = QStringLiteral("Dipendenti - matricola INPS ") + matricola;
    const int giorniMese = GiorniMeseDenuncia();
    // The weeks the file declares, where the table has them.
    const bool settimane = ds.findField(QStringLiteral("IdSettimana_1")) != nullptr;
    bool nessuno = true;
    // Each number rescans the whole table from the first row and keeps only its own rows.
    for (ds.first(); !ds.eof(); ds.next()) {
        if (testo(ds, layouts::TEMD_DIPENDENTI::Matricola) != matricola)
            continue;
        // The heading over the first employee: a number of performing-arts
        // workers only has none.
        if (std::exchange(nessuno, false)) {
            TZepStampaBlocco intestazione;
            intestazione.titolo = sezione;
            intestazione.nuovaPagina = true;
            stampa.blocchi << intestazione;
        }
        TZepStampaBlocco b = TestaLavoratore(ds);
        b.sezione = sezione;
        // The local-file form's file declares neither.
        if (m_denuncia != TZepDenuncia::EMensLocale)
            b.campi << qMakePair(QStringLiteral("Part time:"), aliquota(ds, layouts::TEMD_DIPENDENTI::PercPartTime))
                    << qMakePair(QStringLiteral("Retribuzione teorica:"),
                                 Ridotta() ? dichiarato(ds, layouts::TEMD_DIPENDENTI::RetribTeorica, m_denuncia)
                                           : euroDichiarati(ds, layouts::TEMD_DIPENDENTI::RetribTeorica));
        if (settimane)
            b.campi << qMakePair(QStringLiteral("Settimane:"), ZepSettimaneDichiarate(ds));
        if (Ridotta())
            b.tabelle << ImportiEMens(ds, m_denuncia);
        else
            b.tabelle << ImportiUniEmens(ds);
        // Only the full form, and only when the GIORNI column exists, has day codes; otherwise the
        // string stays empty and GiorniCal returns empty, so no strips print.
        const QString giorni = !Ridotta() && ds.findField(layouts::TEMD_DIPENDENTI::GIORNI)
                                   ? ds.fieldByName(layouts::TEMD_DIPENDENTI::GIORNI).asString()
                                   : QString();
        const QString cal = GiorniCal(giorni, giorniMese);
        // The header strip and the code strip are always added together.
        if (!cal.isEmpty())
            b.righeFisse << cal << GiorniLav(giorni, giorniMese);
        stampa.blocchi << b;
        // Every matching row adds to the number's totals, once its block is appended.
        Somma(ds, totali);
    }
    // True when at least one employee matched, which keeps the FPLS heading from also breaking the
    // page.
    return !nessuno;
}

void TZepReport::IscrittiFplsMatricola(TZepStampa &stampa, const QString &matricola, bool nuovaPagina,
                                       TotaliLavoratori &totali)
{
    DataSet &fpls = cdsFplsExEnpals;
    // Closed in the reduced form; the number's totals are then the employees' alone.
    if (!fpls.isActive())
        return;
    const QString sezione = QStringLiteral("Iscritti FPLS - matricola INPS ") + matricola;
    const int giorniMese = GiorniMeseDenuncia();
    bool nessuno = true;
    for (fpls.first(); !fpls.eof(); fpls.next()) {
        if (testo(fpls, layouts::TEFE_FPLSEXENPALS::Matricola) != matricola)
            continue;
        // A heading only above the first worker of the number, breaking the page only when the
        // number has no employees.
        if (std::exchange(nessuno, false)) {
            TZepStampaBlocco intestazione;
            intestazione.titolo = sezione;
            intestazione.nuovaPagina = nuovaPagina;
            stampa.blocchi << intestazione;
        }
        TZepStampaBlocco b = TestaLavoratore(fpls);
        b.sezione = sezione;
        b.campi << qMakePair(QStringLiteral("Tipo lavoratore:"),
                             testo(fpls, layouts::TEFE_FPLSEXENPALS::TipoLavoratore))
                << qMakePair(QStringLiteral("Retribuzione teorica:"),
                             euroDichiarati(fpls, layouts::TEFE_FPLSEXENPALS::RetribTeorica));
        TZepStampaTabella t;
        t.colonne = QStringList{QStringLiteral("Imponibile"), QStringLiteral("Contributo"),
                                QStringLiteral("Giorni retribuiti"), QStringLiteral("Giorni contribuiti")};
        t.destra = {0, 1, 2, 3};
        // Both day counts go through dichiaratoIntero, so a null count prints "0".
        t.righe << QStringList{testo(fpls, layouts::TEFE_FPLSEXENPALS::Imponibile),
                               testo(fpls, layouts::TEFE_FPLSEXENPALS::Contributo),
                               dichiaratoIntero(fpls, layouts::TEFE_FPLSEXENPALS::GiorniRetribuiti),
                               dichiaratoIntero(fpls, layouts::TEFE_FPLSEXENPALS::GiorniContribuiti)};
        b.tabelle << t;
        // The days the file declares (`Giorno`): worked, and their
        // coverage, a character a day (not trimmed: a blank is a day).
        const auto codici = [&](const QString &campo) {
            const platform::Field *f = fpls.findField(campo);
            return GiorniFpls(f ? f->asString() : QString(), giorniMese);
        };
        const QString lavorati = codici(layouts::TEFE_FPLSEXENPALS::GiorniLavorati);
        // The header strip is built from the worked-days strip, which is not empty here, so the
        // header is too.
        if (!lavorati.isEmpty())
            b.righeFisse << GiorniCal(lavorati, giorniMese) << lavorati;
        // The coverage strip only prints under a worked-days strip, never alone.
        if (const QString copertura = codici(layouts::TEFE_FPLSEXENPALS::GiorniTipoCopertura);
            !lavorati.isEmpty() && !copertura.isEmpty())
            b.righeFisse << copertura;
        stampa.blocchi << b;
        // The totals count each FPLS worker of the number as well.
        Somma(fpls, totali);
    }
}

TZepStampaTabella TZepReport::TabellaCollaboratori()
{
    TZepStampaTabella t;
    t.colonne = QStringList{QStringLiteral("Codice fiscale"),
                            QStringLiteral("Cognome e nome"),
                            QStringLiteral("Rapporto"),
                            QStringLiteral("Attività"),
                            QStringLiteral("Dal"),
                            QStringLiteral("Al"),
                            QStringLiteral("Aliquota"),
                            QStringLiteral("Imponibile"),
                            QStringLiteral("Agevolazione"),
                            QStringLiteral("Tipo agev.")};
    // Rate, taxable pay and relief (columns 6 to 8) sit on the right.
    t.destra = {6, 7, 8};
    // Ten columns: a smaller text, and a name on one line.
    t.punti = 7;
    // Column 1 is the name column.
    t.suUnaRiga = {1};
    return t;
}

void TZepReport::SezioneCollaboratori(TZepStampa &stampa)
{
    DataSet &ds = cdsCollaboratori;
    // No heading without rows.
    if (!ds.isActive() || ds.isEmpty())
        return;
    TZepStampaBlocco b;
    b.titolo = QStringLiteral("Collaboratori");
    b.nuovaPagina = true;
    TZepStampaTabella t = TabellaCollaboratori();
    Currency totale, agevolazioni;
    // The totals sum the same declared amounts the cells print through sommato.
    for (ds.first(); !ds.eof(); ds.next()) {
        t.righe << QStringList{testo(ds, layouts::TEMC_COLLABORATORI::CFCollaboratore),
                               nominativo(ds),
                               testo(ds, layouts::TEMC_COLLABORATORI::TipoRapporto),
                               testo(ds, layouts::TEMC_COLLABORATORI::CodiceAttivita),
                               testo(ds, layouts::TEMC_COLLABORATORI::Dal),
                               testo(ds, layouts::TEMC_COLLABORATORI::Al),
                               aliquota(ds, layouts::TEMC_COLLABORATORI::Aliquota),
                               sommato(ds, layouts::TEMC_COLLABORATORI::Imponibile, m_denuncia),
                               sommato(ds, layouts::TEMC_COLLABORATORI::ImpAgevolazione, m_denuncia),
                               testo(ds, layouts::TEMC_COLLABORATORI::TipoAgevolazione)};
        totale = totale + importoDichiarato(ds, layouts::TEMC_COLLABORATORI::Imponibile, m_denuncia);
        agevolazioni = agevolazioni + importoDichiarato(ds, layouts::TEMC_COLLABORATORI::ImpAgevolazione, m_denuncia);
    }
    // Ten cells to match the columns: the label, the row count (3 rows give "3 collaboratori"),
    // then the two sums under columns 7 and 8.
    t.totali = QStringList{QStringLiteral("Totale"),
                           QStringLiteral("%1 collaboratori").arg(t.righe.size()),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           ZepImporto(totale),
                           ZepImporto(agevolazioni),
                           QString()};
    b.tabelle << t;
    stampa.blocchi << b;
}

void TZepReport::SezioneDenunciaAziendale(TZepStampa &stampa)
{
    DataSet &ds = cdsDenAziendale;
    // Closed in the reduced form, so that form prints no company-declaration block; an open but
    // empty table still prints the block, with a note.
    if (!ds.isActive())
        return;
    TZepStampaBlocco b;
    b.titolo = QStringLiteral("Denuncia aziendale");
    TZepStampaTabella t;
    t.colonne = QStringList{QStringLiteral("Matricola"),       QStringLiteral("Lavoratori"),
                            QStringLiteral("Denunce ind."),    QStringLiteral("Forza aziendale"),
                            QStringLiteral("Totale a debito"), QStringLiteral("Totale a credito"),
                            QStringLiteral("Somma a credito")};
    t.destra = {1, 2, 3, 4, 5, 6};
    Currency debito, credito, somma;
    for (ds.first(); !ds.eof(); ds.next()) {
        // Debit and credit are kept in whole euros; the credit sum is read through
        // ZepImportoCampo.
        const Currency d = euroInteri(ds, layouts::TEMA_DENAZIENDALE::TotaleADebito);
        const Currency c = euroInteri(ds, layouts::TEMA_DENAZIENDALE::TotaleACredito);
        const Currency s = ZepImportoCampo(ds, layouts::TEMA_DENAZIENDALE::SommaACredito);
        t.righe << QStringList{testo(ds, layouts::TEMA_DENAZIENDALE::Matricola),
                               testo(ds, layouts::TEMA_DENAZIENDALE::NumLavoratori),
                               testo(ds, layouts::TEMA_DENAZIENDALE::NumDenIndiv),
                               testo(ds, layouts::TEMA_DENAZIENDALE::ForzaAziendale),
                               ZepImporto(d),
                               ZepImporto(c),
                               ZepImporto(s)};
        debito = debito + d;
        credito = credito + c;
        somma = somma + s;
    }
    // No rows: the block carries a note in place of the table.
    if (t.righe.isEmpty()) {
        b.nota = QStringLiteral("Nessuna denuncia aziendale per il mese.");
    } else {
        // Seven cells to match the columns, the three sums under the last three.
        t.totali = QStringList{QStringLiteral("Totale"), QString(),           QString(),        QString(),
                               ZepImporto(debito),       ZepImporto(credito), ZepImporto(somma)};
        b.tabelle << t;
    }
    stampa.blocchi << b;
}
