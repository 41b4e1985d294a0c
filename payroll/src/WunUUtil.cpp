/*
 * Loads named SQL texts from TovQueryText into queries and data sets, runs small one-row lookups,
 * resolves folders relative to the program folder, and keeps per-year values in an ini file, all
 * behind a set of lazily built shared objects. Each lookup helper closes the query, assigns SQL by
 * name, binds parameters, opens it, reads the first row and closes it again, so callers can pass
 * one query object to several helpers in turn. The folder helpers build on CartellaProgramma,
 * which SetCartellaProgramma can override. TWunParametri names its ini section after the year of
 * its TtovAnnoFinanziario, and DescrizioneLiquidazione checks the stored keys with two queries.
 * The shared objects live in one function-local static, so parametri always refers to the same
 * annoFinanziario that wunAnnoFinanziario returns.
 */
#include "WunUUtil.h"

#include "Paths.h"

#include "wunMParams.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "Format.h"
#include "IniFile.h"
#include "SqlQuery.h"
#include "UqQueryCollection.h"
#include "tovCQueryText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using platform::Value;

namespace {

// Empty means no override; CartellaProgramma then falls back to the application directory.
QString s_programFolder;

const QString Execute = QStringLiteral("EXECUTE");

QString folderUnderProgram(const QString &relative)
{
    // A '/' is appended when findPath's result lacks one, so callers can append file names
    // directly.
    QString folder = platform::findPath(TWunUtil::CartellaProgramma() + QLatin1Char('/') + relative);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

// ---------------------------------------------------------------------------
// TWunUtil

bool TWunUtil::AggiornamentoEffettuato(platform::SqlQuery &query, int annoId)
{
    // Closing first lets a query left open by an earlier call be reused safely with new SQL.
    query.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_NAF_EFFETTUATO"), query);
    query.bind(QStringLiteral("IANFID"), annoId);
    query.open();
    // Done only when a row exists and its TOTALE is positive; no row counts as not done.
    const bool done = !query.eof() && query.value(QStringLiteral("TOTALE")).toInt() > 0;
    query.close();
    return done;
}

int TWunUtil::CompensoDaAnagraficaAnno(platform::SqlQuery &query, int anagraficaId, int anno)
{
    // The calendar year is turned into its id through YearToId before the id-based lookup.
    return CompensoDaAnagrafica(query, anagraficaId, TtovAnnoFinanziario::YearToId(anno));
}

int TWunUtil::CompensoDaAnagrafica(platform::SqlQuery &query, int anagraficaId, int annoId)
{
    query.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_ACOM_FROM_ANAPER"), query);
    query.bind(QStringLiteral("IANAPERID"), anagraficaId).bind(QStringLiteral("IANFID"), annoId);
    query.open();
    int id = 0;
    if (!query.eof()) {
        const Value v = query.value(QStringLiteral("IACOMID"));
        // No row and an empty IACOMID both give 0, so 0 means no compenso found.
        id = v.isEmpty() ? 0 : v.toInt();
    }
    query.close();
    return id;
}

void TWunUtil::FormattaQuery(platform::DataSet &collection, const platform::ValueList &args)
{
    TTovQueryText::FormatSQL(collection, args);
}

QString TWunUtil::TestoQuery(const QString &name, const QString &kind)
{
    return TovQueryText().GetSQL(name, kind);
}

void TWunUtil::CaricaQueryCollection(const QString &name, TUqQueryCollection &collection)
{
    TovQueryText().AssignQueryCollection(name, collection);
}

int TWunUtil::DwgIdCorrente()
{
    // When dmWunParams is not set, nullptr is passed on to DwgId.
    return TTovUtil::DwgId(dmWunParams ? dmWunParams->xpmUquParams : nullptr);
}

void TWunUtil::ApriQuery(const QString &name, platform::SqlQuery &query, int index, const QString &kind)
{
    // An empty kind falls back to "EXECUTE", the same kind FiltroEsegui uses.
    TovQueryText().AssignSQL(name, query, index, kind.isEmpty() ? Execute : kind);
}

void TWunUtil::CaricaQuery(const QString &name, platform::DataSet &dataSet, const QString &kind)
{
    TovQueryText().AssignCommand(name, dataSet, kind);
}

void TWunUtil::AggiornaSePerParametro(TUqQueryCollection &collection, const QString &name, int value, bool force)
{
    TTovDataSet::RefreshByParam(collection, name, force, value);
}

void TWunUtil::TuttiIRecord(const QList<TUqQueryCollection *> &collections)
{
    // Null entries in the list are skipped.
    for (TUqQueryCollection *c : collections)
        if (c)
            c->PacketRecords = -1;
}

QString TWunUtil::NormalizzaNumero(const QString &text)
{
    bool ok = false;
    // Text is trimmed and parsed in base 10, so " 007 " becomes "7", while "12a", "" or a number
    // beyond int range gives an empty string.
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? QString::number(n) : QString();
}

QString TWunUtil::CartellaEtc()
{
    return folderUnderProgram(QStringLiteral("../etc/wun"));
}

QString TWunUtil::CartellaUsr()
{
    return folderUnderProgram(QStringLiteral("../usr/wun"));
}

QString TWunUtil::CartellaProgramma()
{
    return s_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s_programFolder;
}

void TWunUtil::SetCartellaProgramma(const QString &folder)
{
    QString f = folder;
    // Backslashes become slashes before cleanPath, so "C:\app\bin\" is stored as "C:/app/bin"; an
    // empty folder clears the override.
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    s_programFolder = f.isEmpty() ? QString() : QDir::cleanPath(f);
}

QString TWunUtil::CercaPercorso(const QString &path)
{
    return platform::findPath(path);
}

QString TWunUtil::DescrizioneMese(int meseId, platform::SqlQuery &query)
{
    query.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_MES"), query);
    query.bind(QStringLiteral("IMESID"), meseId);
    query.open();
    // No matching month row yields an empty description.
    const QString name = query.eof() ? QString() : query.value(QStringLiteral("SMESLDESC")).toString();
    query.close();
    return name;
}

// The query is left open on the result for compensoId; the caller reads and closes it, as
// DescrizioneLiquidazione does.
void TWunUtil::ApriCompenso(int compensoId, platform::SqlQuery &query)
{
    query.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_COT_COS"), query);
    query.bind(QStringLiteral("ICOTID"), compensoId);
    query.open();
}

void TWunUtil::CodiceDaCodiceAnagrafico(platform::DataSet &dataSet)
{
    // Indexes on IACOMID when that field exists, otherwise on IANAID.
    dataSet.setIndexFieldNames(dataSet.findField(QStringLiteral("IACOMID")) ? QStringLiteral("IACOMID")
                                                                            : QStringLiteral("IANAID"));
    platform::Field &code = dataSet.fieldByName(QStringLiteral("SANACAGCODE"));
    platform::Field &target = dataSet.fieldByName(QStringLiteral("CODICE"));
    const platform::ControlsDisabled disabled(dataSet);
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        // Null or non-numeric codes give 0, and only positive values are written, so a code of "
        // 0042" sets CODICE to 42 while "0", "-5" or "abc" leave CODICE unchanged.
        const QString normal = code.isNull() ? QString() : NormalizzaNumero(code.asString());
        const int value = normal.isEmpty() ? 0 : normal.toInt();
        if (value > 0) {
            dataSet.edit();
            target.setValue(Value(value));
            dataSet.post();
        }
    }
}

// ---------------------------------------------------------------------------
// TWunProgetto

void TWunProgetto::Filtro(const QString &kind, QString &text) const
{
    // A positive m_id filters by that id; otherwise the filter uses the working financial year,
    // passing its end date before its start date to format.
    if (m_id > 0) {
        text = platform::format(TovQueryText().GetSQL(QStringLiteral("QRY_VPRO_CONTA"), kind), m_id);
    } else {
        const TtovAnnoFinanziario &anno = wunAnnoFinanziario();
        text = platform::format(TovQueryText().GetSQL(QStringLiteral("QRY_VPRO_COMP"), kind), anno.EndDateText(),
                                anno.StartDateText());
    }
}

QString TWunProgetto::FiltroEsegui() const
{
    QString text;
    Filtro(Execute, text);
    return text;
}

// ---------------------------------------------------------------------------
// TwunAnnoFinanziario

void TwunAnnoFinanziario::Load(int id)
{
    // dmWunParams is taken only when no params were set, so an earlier explicit SetParams is kept.
    if (!Params() && dmWunParams)
        SetParams(dmWunParams);
    TtovAnnoFinanziario::Load(id);
}

// ---------------------------------------------------------------------------
// TWunParametri

const QString TWunParametri::NomeFile = QStringLiteral("WunPar.ini");

namespace {
const QString SectionPrefix = QStringLiteral("LIQ_CORRENTE");
const QString KeyGruppo = QStringLiteral("GRUPPO");
const QString KeyId = QStringLiteral("ID");
const QString KeyMese = QStringLiteral("MESE");
} // namespace

TWunParametri::TWunParametri(const QString &cartella, const TtovAnnoFinanziario *anno) : m_anno(anno)
{
    // An empty cartella means the CartellaUsr folder; a trailing slash is then ensured before the
    // file name is added.
    QString folder = cartella.isEmpty() ? TWunUtil::CartellaUsr() : TWunUtil::CercaPercorso(cartella);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_fileName = TWunUtil::CercaPercorso(folder + NomeFile);
    if (!QFileInfo::exists(m_fileName))
        QDir().mkpath(folder); // a folder that cannot be made shows up at the first write
}

const TtovAnnoFinanziario &TWunParametri::anno() const
{
    // Without a year given at construction, the shared wunAnnoFinanziario is used.
    return m_anno ? *m_anno : wunAnnoFinanziario();
}

QString TWunParametri::Sezione() const
{
    const QString year = anno().YearText();
    // The section is the prefix followed by the year text; with no year loaded the section is
    // empty.
    return year.isEmpty() ? QString() : SectionPrefix + year;
}

int TWunParametri::readKey(const QString &key) const
{
    const QString section = Sezione();
    // Reads treat a missing year like a missing key and return 0, whereas writeKey asserts a year
    // is loaded.
    if (section.isEmpty())
        return 0;
    return platform::IniFile(m_fileName).intValue(section, key, 0);
}

void TWunParametri::writeKey(const QString &key, int value)
{
    const QString section = Sezione();
    ZEP_ASSERT(!section.isEmpty(), QStringLiteral("%1: anno finanziario di lavoro non caricato").arg(NomeFile));
    platform::IniFile::write(m_fileName, section, key, QString::number(value));
}

int TWunParametri::Gruppo() const
{
    return readKey(KeyGruppo);
}
int TWunParametri::Id() const
{
    return readKey(KeyId);
}
int TWunParametri::Mese() const
{
    return readKey(KeyMese);
}
void TWunParametri::SetGruppo(int value)
{
    writeKey(KeyGruppo, value);
}
void TWunParametri::SetId(int value)
{
    writeKey(KeyId, value);
}
void TWunParametri::SetMese(int value)
{
    writeKey(KeyMese, value);
}

QString TWunParametri::DescrizioneLiquidazione(platform::SqlQuery &query, bool gruppoRichiesto,
                                               const QSet<int> &tipiAmmessi)
{
    const int id = Id();
    const int mese = Mese();
    // Id must be positive and the month in 1..12; otherwise the result is empty and Fondamentale
    // keeps its previous value.
    if (id < 1 || mese < 1 || mese > 12)
        return QString();

    TWunUtil::ApriCompenso(id, query);
    if (query.eof()) {
        // A liquidation the archive does not know is no current liquidation.
        query.close();
        // Fondamentale is reset here and overwritten at the next read, but the early return above
        // leaves it untouched.
        Fondamentale = 0;
        return QString();
    }
    const QString caption = query.value(QStringLiteral("SCOTLDESC")).toString();
    const Value kind = query.value(QStringLiteral("ICOTFONDAMENTALE"));
    Fondamentale = kind.isEmpty() ? 0 : kind.toInt();
    query.close();
    // A type outside 0..7 or not in tipiAmmessi gives no description, though Fondamentale keeps
    // the value just read.
    if (Fondamentale < 0 || Fondamentale > 7 || !tipiAmmessi.contains(Fondamentale))
        return QString();

    const int gruppo = Gruppo();
    query.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_REGS_GRUPPO_TEST"), query);
    query.bind(QStringLiteral("IANFID"), anno().Id())
        .bind(QStringLiteral("IMESID"), mese)
        .bind(QStringLiteral("ICOTID"), id)
        .bind(QStringLiteral("IREGSGRUPPO"), gruppo);
    query.open();
    const Value found = query.eof() ? Value::null() : query.value(QStringLiteral("IREGSGRUPPO"));
    query.close();
    // When gruppoRichiesto, a row with a non-zero IREGSGRUPPO is needed; otherwise the caption is
    // returned whatever the group query found.
    if (gruppoRichiesto && (found.isEmpty() || found.toInt() == 0))
        return QString();
    return caption;
}

// ---------------------------------------------------------------------------
// The singletons

namespace {

// Members are built in declaration order, so annoFinanziario exists before parametri stores its
// address.
struct WunSingletons {
    TwunAnnoFinanziario annoFinanziario;
    TtovAnnoScolastico annoScolastico;
    TWunProgetto progetto;
    TWunParametri parametri{QString(), &annoFinanziario};
};

// Set on the first call of singletons(), letting wunScollegaParametri act without constructing the
// objects.
WunSingletons *s_made = nullptr;

WunSingletons &singletons()
{
    // Constructed once, on the first call of any accessor below, which builds all four objects
    // together.
    static WunSingletons s;
    s_made = &s;
    return s;
}

} // namespace

// Detaches params from whichever of the two year objects holds it; progetto and parametri are not
// touched, and nothing happens before the singletons exist.
void wunScollegaParametri(const ITovParams *params)
{
    if (!s_made)
        return;
    if (s_made->annoFinanziario.Params() == params)
        s_made->annoFinanziario.SetParams(nullptr);
    if (s_made->annoScolastico.Params() == params)
        s_made->annoScolastico.SetParams(nullptr);
}

TwunAnnoFinanziario &wunAnnoFinanziario()
{
    return singletons().annoFinanziario;
}
TtovAnnoScolastico &wunAnnoScolastico()
{
    return singletons().annoScolastico;
}
TWunProgetto &WunProgetto()
{
    return singletons().progetto;
}
TWunParametri &WunParametri()
{
    return singletons().parametri;
}
