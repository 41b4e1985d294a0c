/*
 * Builds a person's day calendar for the year m_anno from the pay periods (xqcPeriodi), the
 * person's absence and leave periods, and the holiday calendar. It also opens the amounts query on
 * the main dataset. ImpostaDataSet must come first, because Principale asserts on a missing
 * dataset. Each open of xqcPeriodi fills its computed columns through the afterOpen hook. The
 * per-day questions (GiornoFestivo, GiornoNonLavorato, InAssenza, InFerie, PeriodoCodificato) read
 * the current period or reopen a cached query only when its key changes.
 */
#include "tovMDisCalcola.h"

#include "WunUUtil.h"

#include "Database.h"
#include "Exceptions.h"
#include "Field.h"
#include "Format.h"
#include "SqlQuery.h"
#include "tovCQueryText.h"
#include "tovUUtil.h"

#include <QHash>
#include <QScopeGuard>

using platform::DataSet;
using platform::Value;

namespace {

const QString Lavorati = QStringLiteral("LAVORATI");
const QString Assenze = QStringLiteral("ASSENZE");
const QString Maternita = QStringLiteral("MATERNITA");

QDate primoGennaio(int anno)
{
    return QDate(anno, 1, 1);
}
QDate trentunoDicembre(int anno)
{
    return QDate(anno, 12, 31);
}

// The date of a field; invalid for Null.
QDate dataCampo(const DataSet &ds, const QString &campo)
{
    return ds.fieldByName(campo).asDate();
}

// Whether the date lies in one of the periods (start and end fields), the
// first such period made current.
bool inPeriodo(DataSet &periodi, const QString &inizio, const QString &fine, const QDate &giorno)
{
    for (periodi.first(); !periodi.eof(); periodi.next()) {
        // Both ends count: a period from 3 to 5 March holds 3 and 5 March. When nothing matches,
        // the dataset is left at eof.
        if (dataCampo(periodi, inizio) <= giorno && giorno <= dataCampo(periodi, fine))
            return true;
    }
    return false;
}

} // namespace

TdmTovDisCalcola::TdmTovDisCalcola(platform::Database *database)
    : xqcPeriodi(database, QStringLiteral("xqcPeriodi")), xqcAssenzePer(database, QStringLiteral("xqcAssenzePer")),
      xqcFerie(database, QStringLiteral("xqcFerie")), xqcAss(database, QStringLiteral("xqcAss")),
      cdsCalendario(QStringLiteral("cdsCalendario")), m_db(database)
{
    // The query text is loaded once here; the person and year parameters are set on each
    // ApriPeriodiPersona.
    TWunUtil::CaricaQueryCollection(QStringLiteral("QRY_DIS_ASS_PER"), xqcAssenzePer);
    TWunUtil::CaricaQueryCollection(QStringLiteral("QRY_DIS_FERIE"), xqcFerie);
    cdsCalendario.setReadOnly(true);
    xqcAssenzePer.events().afterOpen = [this](DataSet &) { DoAssenzePerAfterOpen(); };
    // The hook runs inside every Open of xqcPeriodi. The computed columns must exist before
    // CompletaPeriodi writes them.
    xqcPeriodi.events().afterOpen = [this](DataSet &periodi) {
        AggiungiCampiCalcolati(periodi);
        CompletaPeriodi();
    };
}

TdmTovDisCalcola::~TdmTovDisCalcola() = default;

platform::Database &TdmTovDisCalcola::Connection() const
{
    // A null database given to the constructor falls back to the global one.
    return m_db ? *m_db : platform::Database::requireGlobal();
}

void TdmTovDisCalcola::ImpostaDataSet(DataSet *principale, DataSet *compenso, DataSet *extra)
{
    m_principale = principale;
    m_compenso = compenso;
    m_extra = extra;
}

DataSet &TdmTovDisCalcola::Principale() const
{
    ZEP_ASSERT(m_principale, QStringLiteral("Calendario dei giorni: dataset principale non impostato"));
    return *m_principale;
}

void TdmTovDisCalcola::ApriPeriodi()
{
    // The periods are closed and unfiltered before PreparaPeriodi, so the new query applies.
    // Completion runs inside Open, and the rows are then sorted by IVAPEID.
    xqcPeriodi.close();
    xqcPeriodi.setFiltered(false);
    PreparaPeriodi();
    xqcPeriodi.Open();
    xqcPeriodi.setIndexFieldNames(QStringLiteral("IVAPEID"));
    xqcPeriodi.first();
}

void TdmTovDisCalcola::AggiungiCampiCalcolati(DataSet &periodi)
{
    platform::FieldDefs defs = periodi.fieldDefs();
    for (platform::FieldDef &def : defs)
        def.required = false; // a column of an outer join is required in its table, not here
    int aggiunti = 0;
    // Only the computed columns the query lacks are added, at the end of the definitions. Each row
    // then gets as many zeros, in the same order. If ASSENZE already comes from the query, two
    // columns are added and each row gets two zeros.
    for (const QString &nome : {Lavorati, Assenze, Maternita}) {
        if (!periodi.findField(nome)) {
            defs.append({nome, platform::FieldType::Integer});
            ++aggiunti;
        }
    }
    QList<platform::ValueList> righe = periodi.records();
    for (platform::ValueList &riga : righe)
        for (int i = 0; i < aggiunti; ++i)
            riga.append(Value(0));
    // The rows are reloaded under the wider definitions.
    periodi.loadRecords(defs, righe);
}

// When the pay periods open:
// 1. the absence days of the person's periods (reductions other than the
//    strike in hours) are read by period, in the order they were entered;
// 2. each period without a start (end) date takes its register's when the
//    register has no other period among these;
// 3. a period with both dates gets their calendar days in IVAPEGIORNI;
//    LAVORATI is IVAPEGIORNI, ASSENZE the sum of its absence days and
//    MATERNITA 1 when its first reduction is maternity.
// The changes stay in memory (no change log: nothing is ever written back).
void TdmTovDisCalcola::CompletaPeriodi()
{
    xqcAss.close();
    TWunUtil::CaricaQueryCollection(QStringLiteral("QRY_DIS_PERIODI_ASS"), xqcAss);
    xqcAss.params()
        .paramByName(QStringLiteral("IACOMID"))
        .setValue(Principale().fieldByName(CampoIdCompenso()).value());
    xqcAss.params().paramByName(QStringLiteral("TACO_SCIOP_HH")).setValue(Value(TacoScioperoOre));
    xqcAss.Open();
    struct AssenzePeriodo {
        int giorni = 0;
        bool maternita = false;
    };
    QHash<int, AssenzePeriodo> assenze;
    for (xqcAss.first(); !xqcAss.eof(); xqcAss.next()) {
        const int periodo = xqcAss.fieldByName(QStringLiteral("IVAPEID")).asInteger();
        // Maternity is decided by a period's first absence row only; later rows only add days. For
        // period 7, a maternity row of 3 days then another of 2 days gives 5 days with maternity.
        const bool primo = !assenze.contains(periodo);
        AssenzePeriodo &a = assenze[periodo];
        a.giorni += xqcAss.fieldByName(Assenze).asInteger();
        if (primo)
            a.maternita = xqcAss.fieldByName(QStringLiteral("ITACOID")).asInteger() == TacoMaternita;
    }
    xqcAss.close();

    DataSet &p = xqcPeriodi;
    QHash<int, int> periodiDelRegistro;
    // Periods are counted per register before any edit, so "unico" reflects every row of the
    // query.
    for (p.first(); !p.eof(); p.next())
        ++periodiDelRegistro[p.fieldByName(QStringLiteral("IREGSID")).asInteger()];

    {
        // The change log and the controls come back as they were, on an
        // error too; a failed period's edit is cancelled first.
        const bool log = p.logChanges();
        p.setLogChanges(false);
        const auto logRipristinato = qScopeGuard([&p, log] { p.setLogChanges(log); });
        const platform::ControlsDisabled disabled(p);
        try {
            for (p.first(); !p.eof(); p.next()) {
                p.edit();
                const bool unico = periodiDelRegistro.value(p.fieldByName(QStringLiteral("IREGSID")).asInteger()) == 1;
                platform::Field &dal = p.fieldByName(QStringLiteral("DVAPEDAL"));
                platform::Field &al = p.fieldByName(QStringLiteral("DVAPEAL"));
                if (dal.isNull() && unico)
                    dal.setValue(p.fieldValue(QStringLiteral("DREGSDAL")));
                if (al.isNull() && unico)
                    al.setValue(p.fieldValue(QStringLiteral("DREGSAL")));
                platform::Field &giorni = p.fieldByName(QStringLiteral("IVAPEGIORNI"));
                // The day count is inclusive: 1 to 31 January gives 30 + 1 = 31. If a date stays
                // Null, IVAPEGIORNI keeps its loaded value.
                if (!dal.isNull() && !al.isNull())
                    giorni.setAsInteger(int(dal.asDate().daysTo(al.asDate())) + 1);
                p.fieldByName(Lavorati).setAsInteger(giorni.asInteger());
                const auto a = assenze.constFind(p.fieldByName(QStringLiteral("IVAPEID")).asInteger());
                // A period without absence rows keeps the ASSENZE and MATERNITA values it was
                // loaded with, which are zero when the column was added.
                if (a != assenze.cend()) {
                    p.fieldByName(Assenze).setAsInteger(a->giorni);
                    p.fieldByName(Maternita).setAsInteger(a->maternita ? 1 : 0);
                }
                p.post();
            }
        } catch (...) {
            // The open edit is cancelled before the error goes on. The scope guards then restore
            // the change log and the controls.
            p.cancel();
            throw;
        }
    }
    p.first();
}

void TdmTovDisCalcola::ApriCalendario(int tipoCalendario)
{
    // Calendar type 1 reads type 2, and any other value reads type 4.
    const int tipo = tipoCalendario == 1 ? 2 : 4;
    const ChiaveLettura chiave{{}, m_anno, tipo, true};
    // The calendar is cached per year and type; the person part of the key stays empty.
    if (cdsCalendario.isActive() && chiave == m_chiaveCalendario)
        return;
    // The key is cleared before reading, so a failed read cannot match the next call.
    m_chiaveCalendario = {};
    platform::SqlQuery qquCalendario(Connection());
    TovQueryText().AssignSQL(QStringLiteral("QRY_DIS_FESTE"), qquCalendario);
    qquCalendario.bind(QStringLiteral("DINIZIO"), primoGennaio(m_anno))
        .bind(QStringLiteral("DFINE"), trentunoDicembre(m_anno))
        .bind(QStringLiteral("TIPO"), tipo);
    qquCalendario.open();
    qquCalendario.fetchInto(cdsCalendario);
    m_chiaveCalendario = chiave;
}

bool TdmTovDisCalcola::GiornoFestivo(const DataSet &periodo, const QDate &data)
{
    // A Sunday is a holiday without reading the calendar. Any other day is a holiday when the
    // calendar of the period's IDCTID has a DCALFESTIVO row for that date.
    if (data.dayOfWeek() == Qt::Sunday)
        return true;
    ApriCalendario(periodo.fieldByName(QStringLiteral("IDCTID")).asInteger());
    return !cdsCalendario.lookup(QStringLiteral("DCALFESTIVO"), {Value(data)}, QStringLiteral("DCALFESTIVO")).isEmpty();
}

bool TdmTovDisCalcola::GiornoNonLavorato(const QDate &data)
{
    const DataSet &p = xqcPeriodi;
    // A day is "not worked" only when ITOSID equals TosVerticale, the day is not Sunday, and the
    // period's GIORNOn for weekday n is 0; a Wednesday reads GIORNO3. The current xqcPeriodi row
    // is used, so the caller positions it.
    return p.fieldByName(QStringLiteral("ITOSID")).asInteger() == TosVerticale && data.dayOfWeek() != Qt::Sunday
           && p.fieldByName(QStringLiteral("GIORNO%1").arg(data.dayOfWeek())).asInteger() == 0;
}

void TdmTovDisCalcola::ApriPeriodiPersona(TUqQueryCollection &periodi, ChiaveLettura &chiave)
{
    const Value persona = Principale().fieldByName(QStringLiteral("IANACAGID")).value();
    // An empty person id is kept as a Null value in the key. The query is reopened only when the
    // person or year changes or the dataset is closed.
    const ChiaveLettura nuova{persona.isEmpty() ? Value() : persona, m_anno, 0, true};
    if (periodi.isActive() && chiave == nuova)
        return;
    // The key is reset before reopening, so a failed Open is retried on the next call.
    chiave = {};
    periodi.close();
    periodi.params().paramByName(QStringLiteral("DINIZIO")).setValue(primoGennaio(m_anno));
    periodi.params().paramByName(QStringLiteral("DFINE")).setValue(trentunoDicembre(m_anno));
    periodi.params().paramByName(QStringLiteral("IANACAGID")).setValue(persona);
    periodi.Open();
    chiave = nuova;
}

bool TdmTovDisCalcola::InAssenza(const QDate &data, QString &codice)
{
    ApriPeriodiPersona(xqcAssenzePer, m_chiaveAssenze);
    const bool trovata = inPeriodo(xqcAssenzePer, QStringLiteral("DASPDATAINIZIO"), QStringLiteral("DASPDATAFINE"),
                                   data);
    // The code comes from the first period that holds the date, left current by inPeriodo. It is
    // empty when no period holds the date.
    codice = trovata ? xqcAssenzePer.fieldByName(QStringLiteral("STAGCODASSDIS")).asString() : QString();
    return trovata;
}

bool TdmTovDisCalcola::InFerie(const QDate &data)
{
    ApriPeriodiPersona(xqcFerie, m_chiaveFerie);
    return inPeriodo(xqcFerie, QStringLiteral("DFEPDATAINIZIO"), QStringLiteral("DFEPDATAFINE"), data);
}

bool TdmTovDisCalcola::PeriodoCodificato(QString &codice) const
{
    const DataSet &p = xqcPeriodi;
    // A period is coded when it has a STAGCOD or when all its days are absences, for example 30
    // absent days out of LAVORATI 30.
    const bool codificato = !p.fieldByName(QStringLiteral("STAGCOD")).isNull()
                            || p.fieldByName(Assenze).asInteger() == p.fieldByName(Lavorati).asInteger();
    codice = codificato ? p.fieldByName(QStringLiteral("STAGCODASSDIS")).asString() : QString();
    return codificato;
}

QDate TdmTovDisCalcola::DataInizioRapporto() const
{
    ZEP_ASSERT(m_compenso, QStringLiteral("Calendario dei giorni: dataset del compenso non impostato"));
    // A Null start date gives an invalid date.
    return dataCampo(*m_compenso, QStringLiteral("DACOMINIRAPP"));
}

QDate TdmTovDisCalcola::DataFineRapporto() const
{
    ZEP_ASSERT(m_compenso, QStringLiteral("Calendario dei giorni: dataset del compenso non impostato"));
    return dataCampo(*m_compenso, QStringLiteral("DACOMFINERAPP"));
}

void TdmTovDisCalcola::ApriImporti()
{
    DataSet &principale = Principale();
    // The category comes from the extra dataset when one is set. Zero means no category filter.
    const int categoria = m_extra ? m_extra->fieldByName(QStringLiteral("ICALID")).asInteger() : 0;
    principale.close();
    TovQueryText().AssignCommand(QStringLiteral("QRY_DIS_IMP"), principale, QStringLiteral("SELECT"));
    // Category 12 inserts " AND (ANAPER.ICALID=12)" into the SQL text; a category of 0 or less
    // inserts nothing.
    const QString filtro = categoria > 0 ? platform::format(QStringLiteral(" AND (ANAPER.ICALID=%d)"), categoria)
                                         : QString();
    TTovQueryText::FormatSQL(principale, {Value(filtro)});
    // The year is passed as its financial-year id.
    principale.params().paramByName(QStringLiteral("IANFID")).setValue(TtovAnnoFinanziario::YearToId(m_anno));
    principale.params().paramByName(QStringLiteral("IDWGID")).setValue(TWunUtil::DwgIdCorrente());
    platform::SqlQuery::openDataSet(Connection(), principale);
}
