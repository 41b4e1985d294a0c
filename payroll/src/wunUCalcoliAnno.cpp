/*
 * Chooses and holds the payroll rules for the working year, and gives each year's answers. A table
 * maps the first year of each rule change to a factory. CreaPerAnno selects the year, destroys the
 * previous rules object and builds the new one, and WunCalcolaAnno returns that one shared
 * instance. TWunCalcolaAnno gives neutral answers (nothing done, zero, false or the input
 * unchanged) and shared helpers for bracket lookup, deductions and estimated income. Each year
 * class overrides only the answers that differ. CreaPerAnno must run before WunCalcolaAnno is
 * used, and Rilascia drops the object.
 */
#include "wunUCalcoliAnno.h"

#include "WunUUtil.h"
#include "wunUCalcoli.h"
#include "wunUCampi.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Format.h"
#include "SqlQuery.h"
#include "tovCQueryText.h"
#include "tovUExceptions.h"
#include "tovUUtil.h"

#include <QDate>

using platform::Currency;
using platform::DataSet;
using platform::SqlQuery;
using platform::Value;

using namespace wuncampi;

namespace {

// Holds the single rules object in a function-local static, so every caller shares the same slot
// whatever order statics are initialised in.
std::unique_ptr<TWunCalcolaAnno> &oggettoCorrente()
{
    static std::unique_ptr<TWunCalcolaAnno> oggetto;
    return oggetto;
}

Currency euro(int valore)
{
    // Builds a whole-euro amount, e.g. euro(640) is 640.00.
    return Currency::fromInt(valore);
}

Currency aliquota(const char *testo)
{
    // Parses a decimal rate from text, so "32.72" compares exactly with stored rates and avoids
    // floating-point error.
    return Currency::fromString(QLatin1String(testo));
}

// A printf-style pattern filled by platform::format with two group numbers; the base
// FiltroGruppiVoci fills it with groups 1 and 2.
const QString kFiltroDueGruppi = QStringLiteral(" AND COMR.ICOMRGRUPPO IN (%d,%d)");

} // namespace

TWunCalcolaAnno::~TWunCalcolaAnno() = default;

// ================================================================ factory

namespace {

// Each table row stores one instantiation as a plain function pointer, so no rules object is built
// until its year is chosen.
template <class Classe>
std::unique_ptr<TWunCalcolaAnno> crea()
{
    return std::make_unique<Classe>();
}

// Every year whose rules changed, from its first year, with its class; a year
// runs on the class of the last row not after it. A new year's rules are one
// row here: the last row is also the last year the program knows
// (TdmWunParams::UltimoAnno), and the test of this table fails when a class
// declared in the header has no row.
struct RegoleAnno {
    // First year the row applies to; the first row uses 0 so any year, including years before
    // 2005, finds a row.
    int dal;
    const char *classe;
    std::unique_ptr<TWunCalcolaAnno> (*crea)();
};

// Rows must stay in ascending order of dal, because regoleDi keeps the last matching row and
// UltimoAnnoRegole reads the last row.
constexpr RegoleAnno kRegoleAnno[] = {
    {0, "TWunCalcolaAnno2004", crea<TWunCalcolaAnno2004>},    {2005, "TWunCalcolaAnno2005", crea<TWunCalcolaAnno2005>},
    {2007, "TWunCalcolaAnno2007", crea<TWunCalcolaAnno2007>}, {2008, "TWunCalcolaAnno2008", crea<TWunCalcolaAnno2008>},
    {2009, "TWunCalcolaAnno2009", crea<TWunCalcolaAnno2009>}, {2010, "TWunCalcolaAnno2010", crea<TWunCalcolaAnno2010>},
    {2014, "TWunCalcolaAnno2014", crea<TWunCalcolaAnno2014>}, {2015, "TWunCalcolaAnno2015", crea<TWunCalcolaAnno2015>},
    {2017, "TWunCalcolaAnno2017", crea<TWunCalcolaAnno2017>}, {2018, "TWunCalcolaAnno2018", crea<TWunCalcolaAnno2018>},
    {2019, "TWunCalcolaAnno2019", crea<TWunCalcolaAnno2019>}, {2020, "TWunCalcolaAnno2020", crea<TWunCalcolaAnno2020>},
    {2021, "TWunCalcolaAnno2021", crea<TWunCalcolaAnno2021>}, {2022, "TWunCalcolaAnno2022", crea<TWunCalcolaAnno2022>},
    {2023, "TWunCalcolaAnno2023", crea<TWunCalcolaAnno2023>}, {2024, "TWunCalcolaAnno2024", crea<TWunCalcolaAnno2024>},
    {2025, "TWunCalcolaAnno2025", crea<TWunCalcolaAnno2025>},
};

// Scans every row and keeps the last one whose dal is not after anno. For example, 2006 stops at
// the 2005 row, 2016 at 2015, 2030 at 2025, and 1999 matches only the 0 row, giving the 2004
// class.
const RegoleAnno &regoleDi(int anno)
{
    const RegoleAnno *trovate = &kRegoleAnno[0];
    for (const RegoleAnno &r : kRegoleAnno)
        if (r.dal <= anno)
            trovate = &r;
    return *trovate;
}

} // namespace

// Selects the year in the shared year state first, then destroys the old object before the factory
// runs, so two rules objects never exist at once and the old destructor finishes before the new
// constructor starts.
void TWunCalcolaAnno::CreaPerAnno(int anno)
{
    TTovCalcolaAnno::SelezionaAnno(anno);
    std::unique_ptr<TWunCalcolaAnno> &corrente = oggettoCorrente();
    corrente.reset();
    corrente = regoleDi(anno).crea();
}

int TWunCalcolaAnno::UltimoAnnoRegole()
{
    // Returns the dal of the last row, 2025 here, so adding a row moves this value too.
    return std::end(kRegoleAnno)[-1].dal;
}

QString TWunCalcolaAnno::ClasseDellAnno(int anno)
{
    // Uses the same lookup as CreaPerAnno, so the name returned always matches the class
    // CreaPerAnno would build for that year.
    return QString::fromLatin1(regoleDi(anno).classe);
}

void TWunCalcolaAnno::Rilascia()
{
    oggettoCorrente().reset();
}

// Fails through ZEP_ASSERT with the message when no year was selected or after Rilascia; otherwise
// returns the shared object.
TWunCalcolaAnno &WunCalcolaAnno()
{
    ZEP_ASSERT(oggettoCorrente(),
               QStringLiteral("Regole dell'anno non impostate: scegliere l'anno di lavoro prima del calcolo"));
    return *oggettoCorrente();
}

bool WunCalcolaAnnoPresente()
{
    // Lets callers check for a rules object before calling WunCalcolaAnno.
    return bool(oggettoCorrente());
}

// ================================================================ neutral answers

void TWunCalcolaAnno::CalcolaTaglioCuneo(const DataSet &, Currency &, bool, Currency, Currency &) {}

// The base class answers each year-dependent question as a year without that rule would: bonuses
// and extra deductions are zero, and feature flags are false except VoceAnnoAttiva and
// RegimeDeduzioni, which are true. Year classes override only the answers that differ.
Currency TWunCalcolaAnno::CalcolaBonusIrpef(SqlQuery &, DataSet &, DataSet *, DataSet &, DataSet &, DataSet &,
                                            const DataSet &)
{
    return Currency();
}

Currency TWunCalcolaAnno::DetrazioneAggiuntivaLavDip(int) const
{
    return Currency();
}
void TWunCalcolaAnno::CompilaTaglioCuneoConguaglio(const DataSet &, DataSet &) {}
void TWunCalcolaAnno::InserisciTaglioCuneo(const DataSet &, DataSet &, bool, DataSet &, DataSet &) {}
bool TWunCalcolaAnno::VoceAnnoAttiva() const
{
    return true;
}
bool TWunCalcolaAnno::TaglioCuneoAttivo() const
{
    return false;
}
void TWunCalcolaAnno::CompilaEsoneroIvsUniemens(DataSet &, SqlQuery &, const DataSet &, const QString &, int, Currency)
{
}
bool TWunCalcolaAnno::EsoneroIvsAttivo() const
{
    return false;
}
bool TWunCalcolaAnno::SoggettoEnpalsAnagrafica(SqlQuery &, int)
{
    return false;
}
int TWunCalcolaAnno::GiorniPeriodoBonus() const
{
    return 0;
}

Currency TWunCalcolaAnno::TrattamentoIntegrativoAnnuo(const DataSet &, int, Currency, Currency)
{
    return Currency();
}

int TWunCalcolaAnno::MeseInizioBonus() const
{
    return 0;
}
// Returns the query name unchanged; the 2019 class maps names instead.
QString TWunCalcolaAnno::NomeQueryAnno(const QString &nome) const
{
    return nome;
}
bool TWunCalcolaAnno::Regole2008() const
{
    return false;
}
Currency TWunCalcolaAnno::DetrazioneFamiliariTeorica(DataSet &, DataSet &)
{
    return Currency();
}
void TWunCalcolaAnno::CalcolaConguaglio(const DataSet &, DataSet &, SqlQuery &, DataSet &, DataSet &, DataSet &) {}
bool TWunCalcolaAnno::Regole2009() const
{
    return false;
}
bool TWunCalcolaAnno::Regole2014() const
{
    return false;
}
bool TWunCalcolaAnno::VoceGiaLiquidata(SqlQuery &, int, int, int, int)
{
    return false;
}
bool TWunCalcolaAnno::RegimeDeduzioni() const
{
    return true;
}
void TWunCalcolaAnno::CalcolaDeduzioni(const DataSet &, DataSet &, DataSet *) {}
bool TWunCalcolaAnno::Regole2004() const
{
    return false;
}
// Names the adjustment frame to use; year classes that changed that frame return their own name.
QString TWunCalcolaAnno::NomeFrameConguaglio() const
{
    return QStringLiteral("TfrWunCongBase");
}
QString TWunCalcolaAnno::NomeFormDetrazioniFamiliari() const
{
    return QStringLiteral("TfmwunTdfa");
}
void TWunCalcolaAnno::ImpostaFormDetrazioni(QObject *, bool) {}

Currency TWunCalcolaAnno::CalcolaBonusMese(SqlQuery &query, DataSet &detrazioni, DataSet *conguaglio, DataSet &ritenute,
                                           DataSet &voci, DataSet &liquidazione, const DataSet &persona)
{
    // Rounds whatever the year's CalcolaBonusIrpef returns to two decimals, so overrides of that
    // method do not need to round.
    return TwunCalcola::Arrotonda(2, CalcolaBonusIrpef(query, detrazioni, conguaglio, ritenute, voci, liquidazione,
                                                       persona));
}

void TWunCalcolaAnno::CalcolaDetrazioni(const DataSet &, DataSet &, DataSet *, DataSet &, DataSet *, int) {}
void TWunCalcolaAnno::ChiudiTabelle() {}
void TWunCalcolaAnno::ControllaFigli(const Value &, bool &, QString &) {}

void TWunCalcolaAnno::RipartisciDetrazioni(SqlQuery &, DataSet &detrazioni, int numeroPaghe, const DataSet *,
                                           const DataSet &)
{
    // Throws before dividing, so a zero pay count never reaches the division.
    if (numeroPaghe == 0)
        throw ETovCalcola(TwunCalcola::MsgNumeroPaghe);
    // Posts only when EditDataSet returned true. Dividing FADETIMPLAVDIP by the pay count and
    // rounding to cents turns 1200.00 over 13 pays into 92.31.
    const bool modifica = TTovUtil::EditDataSet(&detrazioni);
    platform::Field &lavoro = detrazioni.fieldByName(QStringLiteral("FADETIMPLAVDIP"));
    lavoro.setAsCurrency(TwunCalcola::Arrotonda(2, lavoro.asCurrency() / numeroPaghe));
    if (modifica)
        detrazioni.post();
}

bool TWunCalcolaAnno::Regole2010() const
{
    return false;
}
QString TWunCalcolaAnno::NomeQueryVersione(const QString &nome) const
{
    return nome;
}

// Reads the rate field for the contribution type: 1 reads FACOMIRAP, 3 reads FACOMINPS and 4 reads
// FACOMINAIL. Any other type starts at zero. The year's extra INPS rate is then added when
// ApplicaInpsAggiuntiva allows it.
Currency TWunCalcolaAnno::AliquotaContributo(const DataSet &persona, int tipo, int mese)
{
    Currency risultato;
    switch (tipo) {
    case 1: risultato = importo(persona, "FACOMIRAP"); break;
    case 3:
        risultato = importo(persona, "FACOMINPS");
        // For type 3, a person subject to ex ENPALS must have no INPS rate and must not be a
        // collaborator; either conflict throws a warning instead of returning a rate.
        if (TTovCalcolaEnpals::SoggettoEnpals(persona) > 0) {
            if (risultato > Currency())
                throw ETovWarning(
                    QStringLiteral("Non è possibile essere soggetti ad ex ENPALS ed INPS contemporaneamente"));
            if (intero(persona, "ITNOID") == TwunCalcola::TNO_COLLABORATORE)
                throw ETovWarning(QStringLiteral("Non è possibile assoggettare ex ENPALS a collaboratori"));
        }
        break;
    case 4: risultato = importo(persona, "FACOMINAIL"); break;
    default: break;
    }
    if (ApplicaInpsAggiuntiva(persona, mese, tipo))
        risultato += AliquotaInpsAggiuntiva();
    return risultato;
}

Currency TWunCalcolaAnno::AliquotaInpsAggiuntiva() const
{
    return Currency();
}
bool TWunCalcolaAnno::ApplicaInpsAggiuntiva(const DataSet &, int, int) const
{
    return false;
}
bool TWunCalcolaAnno::AliquotaCollaboratoreSenzaDisColl(int, Currency) const
{
    return false;
}
void TWunCalcolaAnno::RecuperaInpsCollaboratori(const DataSet &, const DataSet &, DataSet &) {}

// Shows and enables the second control, but changes its value only while its data is in Browse
// state, so a record being edited keeps the user's value. The first control is hidden, disabled
// and cleared.
void TWunCalcolaAnno::MostraControlliInps(int codice, const Value &, IWunCasella &prima, IWunCasella &seconda)
{
    seconda.Mostra(true);
    seconda.Abilita(true);
    if (seconda.StatoDati() == platform::DataSetState::Browse)
        seconda.Imposta(!TTovCalcola::TnoNonStipendio(codice));
    prima.Mostra(false);
    prima.Abilita(false);
    prima.Imposta(false);
}

Currency TWunCalcolaAnno::AdeguaAliquotaInps(int, Currency aliquota) const
{
    return aliquota;
}
int TWunCalcolaAnno::CodiceTipoPredefinito()
{
    // Returns 32 as the default type code; year classes may override it.
    return 32;
}
bool TWunCalcolaAnno::Regole2020() const
{
    return false;
}
int TWunCalcolaAnno::AdeguaNumeroMensilita(int numero) const
{
    return numero;
}
void TWunCalcolaAnno::AdeguaFigliNucleo(int, int &, int &, int &) const {}
bool TWunCalcolaAnno::BonusUnaTantumAttivi() const
{
    return false;
}

Currency TWunCalcolaAnno::CalcolaBonusUnaTantum(SqlQuery &, const DataSet &, DataSet &, DataSet &, DataSet &)
{
    return Currency();
}

Currency TWunCalcolaAnno::ImportoAggiuntivoCCNL(DataSet &, int)
{
    return Currency();
}
Currency TWunCalcolaAnno::ImportoAggiuntivoAnzianita(const DataSet &, SqlQuery &, int, int, int)
{
    return Currency();
}
bool TWunCalcolaAnno::Regole2023() const
{
    return false;
}
bool TWunCalcolaAnno::Regole2024() const
{
    return false;
}
void TWunCalcolaAnno::CalcolaEsoneroLiquidazione(DataSet &, DataSet &, bool, DataSet &, const DataSet &) {}
void TWunCalcolaAnno::InserisciVociEsonero(DataSet &) {}

void TWunCalcolaAnno::FiltroGruppiVoci(QString &testo) const
{
    // Fills the filter with groups 1 and 2; the 2023 class adds group 6.
    testo = platform::format(kFiltroDueGruppi, 1, 2);
}

std::unique_ptr<DataSet> TWunCalcolaAnno::EsoneriIvs(int, int, int)
{
    return nullptr;
}
Currency TWunCalcolaAnno::ImportoUnaTantumDicembre(const DataSet &, const DataSet &, int)
{
    return Currency();
}

// Clears the message even though it refuses, so the caller never sees text left from an earlier
// call.
bool TWunCalcolaAnno::DecontribuzioneMadriAmmessa(const DataSet &, QString &messaggio) const
{
    messaggio.clear();
    return false;
}

// ================================================================ helpers

void TWunCalcolaAnno::ApriTabella(TUqQueryCollection &tabella, const QString &statement)
{
    // Clears the connection before the active check, so even an already open table ends with it
    // cleared. An open table is then kept as it is, without rereading the statement or rebinding
    // the year.
    tabella.SetConnection(nullptr);
    if (tabella.isActive())
        return;
    TovQueryText().AssignCommand(statement, tabella, QStringLiteral("SELECT"));
    // Binds the financial year only when the statement declares IANFID, so statements without that
    // parameter still open.
    if (platform::Param *anno = tabella.params().findParam(QStringLiteral("IANFID")))
        anno->setValue(wunAnnoFinanziario().Id());
    tabella.Open();
}

bool TWunCalcolaAnno::CercaScaglione(DataSet &tabella, const QString &filtro, Currency &detrazione,
                                     const QString &campoDetrazione, const QString &prefisso, Currency reddito)
{
    // The filter and the index on the upper-bound field (prefix + "A") stay set on the table after
    // return, so later callers see the filtered, sorted rows.
    tabella.setFilter(filtro);
    tabella.setFiltered(true);
    const QString superiore = prefisso + QLatin1Char('A');
    tabella.setIndexFieldNames(superiore);
    tabella.first();
    if (tabella.eof())
        return false;
    // Fails when income does not exceed the first bracket's lower bound (prefix + "DA"), so income
    // at or below the lowest bracket gets nothing.
    if (!(tabella.fieldByName(prefisso + QStringLiteral("DA")).asCurrency() < reddito))
        return false;
    // Moves past every bracket whose upper bound is below the income. For example, with brackets
    // 0–8000 and 8000–15000, an income of 10000 skips the first and stops on the second. An income
    // above every upper bound runs off the end and fails.
    while (!tabella.eof() && reddito > tabella.fieldByName(superiore).asCurrency())
        tabella.next();
    if (tabella.eof())
        return false;
    // Adds to detrazione instead of assigning, so several lookups can add up in one variable.
    detrazione += tabella.fieldByName(campoDetrazione).asCurrency();
    return true;
}

Currency TWunCalcolaAnno::CoefficienteDeduzione(const DataSet &tabella, const DataSet &persona, Currency base,
                                                Currency reddito)
{
    const Currency fisso = importo(tabella, "FTDEDIMPORTOFISSO");
    // Throws when the fixed amount is zero, which guards the division below.
    if (fisso.isZero())
        throw ETovCalcola(QStringLiteral(
            "Importo fisso delle deduzioni (FTDEDIMPORTOFISSO) non indicato per l'anno: impossibile calcolare il "
            "coefficiente di deduzione"));
    // The numerator is the fixed amount plus base plus deductible charges, minus income, minus the
    // tax credit.
    const Currency numeratore = fisso + base + importo(persona, "FACOMONERIDEDUC") - reddito
                                - importo(persona, "FACOMCREDITOIMP");
    // Cut, not rounded, to four decimals: integer division truncates.
    return Currency::fromRaw(int64_t((__int128(numeratore.raw()) * Currency::Scale) / fisso.raw()));
}

// A negative coefficient gives zero, and a coefficient of 1 or more gives the whole amount. For
// example, 1000.00 at 0.6666 gives 666.60.
Currency TWunCalcolaAnno::ApplicaCoefficiente(Currency importo, Currency coefficiente)
{
    if (coefficiente < Currency())
        return Currency();
    if (coefficiente < euro(1))
        return TwunCalcola::Arrotonda(2, importo * coefficiente);
    return TwunCalcola::Arrotonda(2, importo);
}

// A full year of 365 days returns both amounts whole. Otherwise, with proporzionale the base and
// the total are each prorated over giorni and 365 and rounded on their own. Without it, base stays
// whole and only FTDEDAGGNOTAXAREA is prorated. base always receives the base part through the
// reference.
Currency TWunCalcolaAnno::NoTaxArea(const DataSet &tabella, int giorni, bool proporzionale, Currency &base)
{
    const Currency basePiena = importo(tabella, "FTDEDBASENOTAXAREA");
    const Currency aggiuntiva = importo(tabella, "FTDEDAGGNOTAXAREA");
    const QString anno = QStringLiteral("Giorni dell'anno");
    if (giorni == 365) {
        base = basePiena;
        return basePiena + aggiuntiva;
    }
    if (proporzionale) {
        base = TwunCalcola::Arrotonda(2, TwunCalcola::Proporzione(basePiena, giorni, 365, anno));
        return TwunCalcola::Arrotonda(2, TwunCalcola::Proporzione(basePiena + aggiuntiva, giorni, 365, anno));
    }
    base = basePiena;
    return basePiena + TwunCalcola::Arrotonda(2, TwunCalcola::Proporzione(aggiuntiva, giorni, 365, anno));
}

void TWunCalcolaAnno::ApriTabellaDeduzioni(TUqQueryCollection &tabella)
{
    ApriTabella(tabella, QStringLiteral("QRY_TDED"));
}

// A stored yearly income (FACOMREDDITOCOMP) wins. Otherwise the IRPEF row's monthly taxable amount
// is multiplied by the pay count, so 1500.00 over 13 pays gives 19500.00. Without an IRPEF row the
// estimate throws.
Currency TWunCalcolaAnno::RedditoAnnuoPresunto(const DataSet &persona, DataSet &ritenute)
{
    const Currency reddito = importo(persona, "FACOMREDDITOCOMP");
    if (!reddito.isZero())
        return reddito;
    if (!ritenute.locate(QStringLiteral("IRICEID"), Value(TwunCalcola::RICE_COD_IRPEF)))
        throw ETovCalcola(
            QStringLiteral("Ritenuta IRPEF (7) non presente nella liquidazione: impossibile stimare il reddito annuo"));
    return TwunCalcola::Arrotonda(2, importo(ritenute, "FVARRIMPONIBILEDIP") * qint64(NumeroPagheReddito(persona)));
}

int TWunCalcolaAnno::NumeroPagheReddito(const DataSet &persona)
{
    const int paghe = intero(persona, "IACOMNUMPAGHE");
    const int tipo = intero(persona, "ITNOID");
    // Turns 12 pays into 13 except for types 8, 17 and collaborators; any other count is returned
    // as stored.
    if (paghe == 12 && tipo != 8 && tipo != TwunCalcola::TNO_COLLABORATORE && tipo != 17)
        return 13;
    return paghe;
}

// Collaborators take TwunCalcola::NumeroPaghe. Others take the stored pay count when it is
// nonzero, and otherwise 9 for type 8 and 12 for every other type.
int TWunCalcolaAnno::NumeroMensilita(const DataSet &persona)
{
    const int tipo = intero(persona, "ITNOID");
    if (tipo == TwunCalcola::TNO_COLLABORATORE)
        return TwunCalcola::NumeroPaghe(persona);
    const int paghe = intero(persona, "IACOMNUMPAGHE");
    if (paghe != 0)
        return paghe;
    return tipo == 8 ? 9 : 12;
}

// ================================================================ the years

bool TWunCalcolaAnno2004::RegimeDetrazioni() const
{
    return true;
}
bool TWunCalcolaAnno2004::Regole2004() const
{
    return true;
}

bool TWunCalcolaAnno2005::RegimeDetrazioni() const
{
    return false;
}
QString TWunCalcolaAnno2005::NomeFrameConguaglio() const
{
    return QStringLiteral("TfrWunCong2005");
}

// ---- 2007 ----

TWunCalcolaAnno2007::TWunCalcolaAnno2007() = default;
TWunCalcolaAnno2007::~TWunCalcolaAnno2007() = default;

bool TWunCalcolaAnno2007::RegimeDetrazioni() const
{
    return true;
}
bool TWunCalcolaAnno2007::RegimeDeduzioni() const
{
    return false;
}
QString TWunCalcolaAnno2007::NomeFrameConguaglio() const
{
    return QStringLiteral("TfrWunCong2007");
}
QString TWunCalcolaAnno2007::NomeFormDetrazioniFamiliari() const
{
    return QStringLiteral("TfmwunTdfa2007");
}

// Closes the three tables the class owns; later years extend this by calling their parent first.
void TWunCalcolaAnno2007::ChiudiTabelle()
{
    m_tdla.close();
    m_tdco.close();
    m_tdfa.close();
}

bool TWunCalcolaAnno2008::Regole2008() const
{
    return true;
}

// ---- 2009 ----

TWunCalcolaAnno2009::TWunCalcolaAnno2009() = default;
TWunCalcolaAnno2009::~TWunCalcolaAnno2009() = default;

bool TWunCalcolaAnno2009::Regole2009() const
{
    return true;
}

// Reuses the caller's query: closes it, loads the statement and binds all four keys. It reports
// whether any row exists and closes the query again, so the caller gets it back closed either way.
bool TWunCalcolaAnno2009::VoceGiaLiquidata(SqlQuery &query, int voce, int acomId, int cotId, int mese)
{
    query.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_REGS_VACR_BY_ICOMRID"), query);
    query.bind(QStringLiteral("ICOMRID"), voce)
        .bind(QStringLiteral("IACOMID"), acomId)
        .bind(QStringLiteral("ICOTID"), cotId)
        .bind(QStringLiteral("IMESID"), mese);
    query.open();
    const bool trovata = !query.eof();
    query.close();
    return trovata;
}

QString TWunCalcolaAnno2009::NomeFrameConguaglio() const
{
    return QStringLiteral("TfrWunCong2009");
}

void TWunCalcolaAnno2009::ChiudiTabelle()
{
    // Closes the parent's tables before the one this class adds.
    TWunCalcolaAnno2008::ChiudiTabelle();
    m_tdca.close();
}

// Overrides the inherited true, so the Regole2009 flag holds only for the 2009 class and not for
// the years after it.
bool TWunCalcolaAnno2010::Regole2009() const
{
    return false;
}
bool TWunCalcolaAnno2010::Regole2010() const
{
    return true;
}

// ---- 2014: the income bonus ----

bool TWunCalcolaAnno2014::Regole2014() const
{
    return true;
}
QString TWunCalcolaAnno2014::NomeFrameConguaglio() const
{
    return QStringLiteral("TfrWunCong2014");
}

int TWunCalcolaAnno2014::MensilitaGiaPagate(SqlQuery &query, const DataSet &persona, const DataSet &liquidazione)
{
    // Counts pays already made through TwunCalcola::PaghePagate; the 2020 class returns 0 instead.
    return TwunCalcola::PaghePagate(query, persona, liquidazione);
}

bool TWunCalcolaAnno2014::BonusNonSpettanteNelMese(const DataSet &liquidazione) const
{
    // The bonus is withheld for months 1 to 5 and due from month 6.
    return intero(liquidazione, "IMESID") < 6;
}

Currency TWunCalcolaAnno2014::ImportoBonusAnnuo() const
{
    // Bonus amount and income thresholds for the class; 2015 raises the amount to 960 and 2018
    // raises both thresholds.
    return euro(640);
}
Currency TWunCalcolaAnno2014::SogliaPienaBonus() const
{
    return euro(24000);
}
Currency TWunCalcolaAnno2014::SogliaMassimaBonus() const
{
    return euro(26000);
}

// Removes the month limit set by the 2014 class, so every month qualifies.
bool TWunCalcolaAnno2015::BonusNonSpettanteNelMese(const DataSet &) const
{
    return false;
}
Currency TWunCalcolaAnno2015::ImportoBonusAnnuo() const
{
    return euro(960);
}

// ---- 2017: the collaborators' additional INPS rate ----

QString TWunCalcolaAnno2017::NomeQueryVersione(const QString &nome) const
{
    // Appends "_2017" to a query name, e.g. QRY_X becomes QRY_X_2017.
    return nome + QStringLiteral("_2017");
}

Currency TWunCalcolaAnno2017::AliquotaInpsAggiuntiva() const
{
    return aliquota("0.51");
}

bool TWunCalcolaAnno2017::ApplicaInpsAggiuntiva(const DataSet &persona, int mese, int tipo) const
{
    // Applies the extra rate only when every condition holds: the rate is positive, the type is 3
    // and the month is after 6. The person must also have LACOMINPSAGG set, an INPS rate of
    // exactly 32.72 and collaborator type. Failing any one leaves the base rate.
    return AliquotaInpsAggiuntiva() > Currency() && tipo == 3 && mese > 6 && intero(persona, "LACOMINPSAGG") == 1
           && importo(persona, "FACOMINPS") == aliquota("32.72")
           && intero(persona, "ITNOID") == TwunCalcola::TNO_COLLABORATORE;
}

bool TWunCalcolaAnno2017::AliquotaCollaboratoreSenzaDisColl(int tipoRapporto, Currency aliquotaInps) const
{
    return aliquotaInps == aliquota("32.72") && tipoRapporto == TwunCalcola::TNO_COLLABORATORE;
}

bool TWunCalcolaAnno2017::InpsAggiuntivaNelMese(int mese) const
{
    // The extra INPS applies only after month 6 here, only before month 8 in the 2018 class and
    // never from the 2019 class on.
    return mese > 6;
}

Currency TWunCalcolaAnno2018::AliquotaInpsAggiuntiva() const
{
    // Removes the extra rate, returns false for it and makes the collaborators' INPS recovery do
    // nothing, undoing all three 2017 overrides.
    return Currency();
}
bool TWunCalcolaAnno2018::ApplicaInpsAggiuntiva(const DataSet &, int, int) const
{
    return false;
}
void TWunCalcolaAnno2018::RecuperaInpsCollaboratori(const DataSet &, const DataSet &, DataSet &) {}

Currency TWunCalcolaAnno2018::AdeguaAliquotaInps(int tipoRapporto, Currency aliquotaInps) const
{
    // Only a collaborator at exactly 33.72 is raised, to 34.23; any other type or rate passes
    // through unchanged. The 2022 class raises the same case to 35.03.
    if (tipoRapporto == TwunCalcola::TNO_COLLABORATORE && aliquotaInps == aliquota("33.72"))
        return aliquota("34.23");
    return aliquotaInps;
}

Currency TWunCalcolaAnno2018::SogliaPienaBonus() const
{
    return euro(24600);
}
Currency TWunCalcolaAnno2018::SogliaMassimaBonus() const
{
    return euro(26600);
}
bool TWunCalcolaAnno2018::InpsAggiuntivaNelMese(int mese) const
{
    return mese < 8;
}

QString TWunCalcolaAnno2019::NomeQueryAnno(const QString &nome) const
{
    // Maps only QRY_CNT_AMM; every other name throws a warning instead of falling back to the name
    // unchanged.
    if (nome == QStringLiteral("QRY_CNT_AMM"))
        return QStringLiteral("QRY_CNT_AMM_VER");
    throw ETovWarning(QStringLiteral("Query non trovata:") + nome);
}

bool TWunCalcolaAnno2019::InpsAggiuntivaNelMese(int) const
{
    return false;
}

// ---- 2020: the integrative payment ----

int TWunCalcolaAnno2020::GiorniPeriodoBonus() const
{
    // Counts both ends, from the first day of the start month to the year's last day: for month 7
    // the dates are 183 days apart, giving 184.
    return int(QDate(2020, MeseInizioBonus(), 1).daysTo(QDate(2020, 12, 31))) + 1;
}

int TWunCalcolaAnno2020::MeseInizioBonus() const
{
    return 7;
}
QString TWunCalcolaAnno2020::NomeFrameConguaglio() const
{
    return QStringLiteral("TfrWunCong2020");
}
bool TWunCalcolaAnno2020::Regole2020() const
{
    return true;
}
int TWunCalcolaAnno2020::MensilitaGiaPagate(SqlQuery &, const DataSet &, const DataSet &)
{
    // Returns zero pays already made, in place of the inherited query.
    return 0;
}

Currency TWunCalcolaAnno2020::QuotaUlterioreDetrazione() const
{
    return euro(120);
}
Currency TWunCalcolaAnno2020::ImportoTrattamentoIntegrativo() const
{
    return euro(600);
}
Currency TWunCalcolaAnno2020::SogliaTrattamentoIntegrativo() const
{
    return euro(28000);
}


int TWunCalcolaAnno2021::GiorniPeriodoBonus() const
{
    // The bonus period becomes the whole year, 365 days.
    return 365;
}
// Clears the flag inherited from the 2020 class, so it marks that class alone.
bool TWunCalcolaAnno2021::Regole2020() const
{
    return false;
}
Currency TWunCalcolaAnno2021::QuotaUlterioreDetrazione() const
{
    return euro(240);
}
Currency TWunCalcolaAnno2021::ImportoTrattamentoIntegrativo() const
{
    return euro(1200);
}
Currency TWunCalcolaAnno2021::SogliaRedditoTrattamento() const
{
    // The income limit for the payment is the payment threshold itself.
    return SogliaTrattamentoIntegrativo();
}

// ---- 2022 ----

bool TWunCalcolaAnno2022::SoggettoEnpalsAnagrafica(SqlQuery &query, int acomId)
{
    // Reads the person's record through the caller's query. A missing record returns false, as
    // does an ex ENPALS check that is not positive.
    query.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_ANAFISC"), query, 0, QStringLiteral("SELECT"));
    query.bind(QStringLiteral("IACOMID"), acomId);
    query.open();
    DataSet riga;
    query.fetchInto(riga);
    riga.first();
    return !riga.eof() && TTovCalcolaEnpals::SoggettoEnpals(riga) > 0;
}

Currency TWunCalcolaAnno2022::AdeguaAliquotaInps(int tipoRapporto, Currency aliquotaInps) const
{
    if (tipoRapporto == TwunCalcola::TNO_COLLABORATORE && aliquotaInps == aliquota("33.72"))
        return aliquota("35.03");
    return aliquotaInps;
}

int TWunCalcolaAnno2022::AdeguaNumeroMensilita(int numero) const
{
    // Raises any count below 12 to 12 and keeps larger ones, so 9 becomes 12 and 14 stays 14. The
    // 2023 class goes back to the count unchanged.
    return std::max(numero, 12);
}

void TWunCalcolaAnno2022::AdeguaFigliNucleo(int mese, int &figli1, int &figli2, int &figli3) const
{
    // From March 2022 the single allowance replaces the family one.
    if (mese >= 3)
        figli1 = figli2 = figli3 = 0;
}

bool TWunCalcolaAnno2022::BonusUnaTantumAttivi() const
{
    return true;
}
Currency TWunCalcolaAnno2022::QuotaUlterioreDetrazione() const
{
    return Currency();
}
Currency TWunCalcolaAnno2022::SogliaTrattamentoIntegrativo() const
{
    return Currency();
}
// The income limit becomes the full-payment threshold of 15000, since SogliaTrattamentoIntegrativo
// now returns zero.
Currency TWunCalcolaAnno2022::SogliaRedditoTrattamento() const
{
    return SogliaPienaTrattamento();
}
Currency TWunCalcolaAnno2022::SogliaPienaTrattamento() const
{
    return euro(15000);
}
Currency TWunCalcolaAnno2022::SogliaMassimaTrattamento() const
{
    return euro(28000);
}

// ---- 2022: the one-off bonuses ----

const QList<int> TWunCalcolaAnno2022::VociImponibileBonus150{10001, 10002, 10003, 10004, 10016, 10018,
                                                             10025, 10049, 10053, 10055, 10070, 10071};
const QString TWunCalcolaAnno2022::MsgBonus150NonLiquidato = QStringLiteral(
    "Impossibile liquidare il Bonus 150 Euro.\r\nLa retribuzione del mese di novembre 2022 non è stata "
    "liquidata o non ha base imponibile.");
const QString TWunCalcolaAnno2022::MsgBonus150Soglia = QStringLiteral(
    "La retribuzione imponibile del mese di novembre 2022 supera 1.538 euro");

Currency TWunCalcolaAnno2022::CalcolaBonusUnaTantum(SqlQuery &query, const DataSet &persona, DataSet &righeCorrenti,
                                                    DataSet &liquidazione, DataSet &voci)
{
    // Grants at most one bonus per call. In month 7 it grants 200 if the person's flag is set and
    // the item is not already paid. In months 11 and 12 it grants 150 on the same conditions plus
    // the taxable-amount checks. Any other case returns zero.
    const int mese = intero(liquidazione, "IMESID");
    const int cot = intero(liquidazione, "ICOTID");
    const int acom = intero(persona, "IACOMID");
    if (mese == 7 && intero(persona, "LACOMBONUS2002022") == 1
        && !VoceBonusPresente(query, VoceBonus200, acom, cot, mese)) {
        InserisciVoceBonus(query, voci, VoceBonus200, euro(200), liquidazione);
        return euro(200);
    }
    if ((mese == 11 || mese == 12) && intero(persona, "LACOMBONUS1502022") == 1
        && !VoceBonusPresente(query, VoceBonus150, acom, cot, mese)) {
        // In November this liquidation's own rows are not stored yet: they
        // join the other liquidations of the month.
        const Currency imponibile = mese == 12 ? ImponibileBonus150(acom, 0)
                                               : ImponibileBonus150(acom, cot) + SommaImponibileBonus150(righeCorrenti);
        // A zero or negative taxable amount throws, and so does one above 1538. Both checks happen
        // before any row is inserted.
        if (imponibile <= Currency())
            throw ETovCalcola(MsgBonus150NonLiquidato);
        if (imponibile > euro(1538))
            throw ETovCalcola(MsgBonus150Soglia);
        InserisciVoceBonus(query, voci, VoceBonus150, euro(150), liquidazione);
        return euro(150);
    }
    return Currency();
}

bool TWunCalcolaAnno2022::VoceBonusPresente(SqlQuery &query, int voce, int acomId, int cotId, int mese)
{
    return VoceGiaLiquidata(query, voce, acomId, cotId, mese);
}

void TWunCalcolaAnno2022::InserisciVoceBonus(SqlQuery &query, DataSet &voci, int voce, Currency importo,
                                             DataSet &liquidazione)
{
    // Asserts the item is not already among the rows, so a repeat call cannot add the bonus twice.
    ZEP_ASSERT(!voci.locate(QStringLiteral("ICOMRID"), Value(voce)),
               QStringLiteral("Voce %1 già presente nella liquidazione").arg(voce));
    TwunCalcola::InserisciVoce(query, voce, importo, Currency(), voci);
    // Zeroes the new row's taxable amount when that field exists, so the bonus row carries no
    // taxable base.
    if (platform::Field *imponibile = voci.findField(QStringLiteral("FVACRIMPONIBILE"))) {
        voci.edit();
        imponibile->setAsCurrency(Currency());
        voci.post();
    }
    // Adds the bonus to the gross total (FREGSTOTALELORDO), posting only when EditDataSet returned
    // true.
    const bool modifica = TTovUtil::EditDataSet(&liquidazione);
    platform::Field &lordo = liquidazione.fieldByName(QStringLiteral("FREGSTOTALELORDO"));
    lordo.setAsCurrency(lordo.asCurrency() + importo);
    if (modifica)
        liquidazione.post();
}

// Always reads month 11 whatever the current month, binding the salary code and both INPS
// withholding codes. It uses its own query, so the caller's query is left untouched.
Currency TWunCalcolaAnno2022::ImponibileBonus150(int acomId, int cotId)
{
    SqlQuery query;
    TovQueryText().AssignSQL(QStringLiteral("QRY_REGS_VARR_BONUS_150_IMP"), query);
    query.bind(QStringLiteral("IACOMID"), acomId)
        .bind(QStringLiteral("IMESID"), 11)
        .bind(QStringLiteral("COS_STIPENDIO"), TTovCalcola::COMR_STIPENDIO)
        .bind(QStringLiteral("ICOTID"), cotId)
        .bind(QStringLiteral("RICE_COD_INPS_OI"), TTovCalcola::RICE_COD_INPS_OI)
        .bind(QStringLiteral("RICE_COD_INPS_PT"), TTovCalcola::RICE_COD_INPS_PT);
    query.open();
    DataSet righe;
    query.fetchInto(righe);
    return SommaImponibileBonus150(righe);
}

Currency TWunCalcolaAnno2022::SommaImponibileBonus150(DataSet &r)
{
    Currency somma;
    // Adds only positive taxable amounts from listed items under either INPS code, then rounds the
    // sum with Arrotonda to zero decimals before the threshold check.
    for (r.first(); !r.eof(); r.next()) {
        const int rice = intero(r, "IRICEID");
        const Currency imponibile = importo(r, "FVARRIMPONIBILEAMM");
        if (VociImponibileBonus150.contains(intero(r, "ICOMRID"))
            && (rice == TTovCalcola::RICE_COD_INPS_OI || rice == TTovCalcola::RICE_COD_INPS_PT)
            && imponibile > Currency())
            somma += imponibile;
    }
    return TwunCalcola::Arrotonda(0, somma);
}

// ---- 2023: the IVS exemption ----

bool TWunCalcolaAnno2023::EsoneroIvsAttivo() const
{
    return true;
}
bool TWunCalcolaAnno2023::Regole2023() const
{
    return true;
}
int TWunCalcolaAnno2023::AdeguaNumeroMensilita(int numero) const
{
    return numero;
}

void TWunCalcolaAnno2023::AdeguaFigliNucleo(int, int &figli1, int &figli2, int &figli3) const
{
    // The family counts become zero in every month, not only from month 3 as in the 2022 class.
    figli1 = figli2 = figli3 = 0;
}

// Turns off the one-off bonuses and makes their calculation return zero, overriding the 2022
// class.
bool TWunCalcolaAnno2023::BonusUnaTantumAttivi() const
{
    return false;
}

Currency TWunCalcolaAnno2023::CalcolaBonusUnaTantum(SqlQuery &, const DataSet &, DataSet &, DataSet &, DataSet &)
{
    return Currency();
}

void TWunCalcolaAnno2023::FiltroGruppiVoci(QString &testo) const
{
    // Group 6 holds the exemption items.
    testo = platform::format(QStringLiteral(" AND COMR.ICOMRGRUPPO IN (%d,%d,%d)"), 1, 2, 6);
}

std::unique_ptr<DataSet> TWunCalcolaAnno2023::EsoneriIvs(int mese, int cotId, int gruppo)
{
    // Passes the current financial year's Id with the caller's month, contract and group to the
    // shared year calculation.
    return TovCalcolaAnno().EsoneriIvs(mese, cotId, gruppo, wunAnnoFinanziario().Id());
}

bool TWunCalcolaAnno2023::EsoneroTredicesima() const
{
    return true;
}

// ---- 2024 ----

Currency TWunCalcolaAnno2024::DetrazioneAggiuntivaLavDip(int giorni) const
{
    // Returns nothing for zero or negative days and the full 75.00 for 365 days or more. Other day
    // counts get 75.00 prorated over 365 and rounded to cents.
    const Currency annua = euro(75);
    if (giorni <= 0)
        return Currency();
    if (giorni > 364)
        return annua;
    return TwunCalcola::Arrotonda(2, TwunCalcola::Proporzione(annua, giorni, 365, QString()));
}

bool TWunCalcolaAnno2024::Regole2024() const
{
    return true;
}
bool TWunCalcolaAnno2024::EsoneroTredicesima() const
{
    return false;
}

// ---- 2025: the tax-wedge cut ----

TWunCalcolaAnno2025::TWunCalcolaAnno2025() = default;
TWunCalcolaAnno2025::~TWunCalcolaAnno2025() = default;

bool TWunCalcolaAnno2025::TaglioCuneoAttivo() const
{
    return true;
}
QString TWunCalcolaAnno2025::NomeFrameConguaglio() const
{
    return QStringLiteral("TfrWunCong2025");
}

void TWunCalcolaAnno2025::FiltroGruppiVoci(QString &testo) const
{
    // Calls the base TWunCalcolaAnno version directly, so this year filters groups 1 and 2 again
    // and drops group 6, which the 2023 class added.
    TWunCalcolaAnno::FiltroGruppiVoci(testo);
}

void TWunCalcolaAnno2025::ChiudiTabelle()
{
    // Closes every inherited table through the 2024 class before the one this class adds.
    TWunCalcolaAnno2024::ChiudiTabelle();
    m_tdcu.close();
}
