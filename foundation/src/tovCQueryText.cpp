/*
 * Holds the run's catalogue of named SQL statements as a read-only dataset and hands its texts to
 * queries, datasets and query collections. LoadQueries or CompileQueries fills the rows. find then
 * looks rows up through a hash of first positions, which is rebuilt lazily whenever the
 * constructor's observer sees a change other than a cursor move. Every statement handed out
 * records its name for LastOperation. LoadQueries must run before CheckProgramMessage, which uses
 * the kept certificate once and then reads the version row.
 */
#include "tovCQueryText.h"

#include "DataSetFile.h"
#include "Exceptions.h"
#include "Format.h"
#include "SqlQuery.h"
#include "Services.h"
#include "TovUCdsUtil.h"
#include "TovUCert.h"
#include "UqMessages.h"
#include "UqQueryCollection.h"
#include "tovUExceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QVariant>

using platform::DataSet;
using platform::Value;

namespace {
const QString FieldQuery = QStringLiteral("Query");
const QString FieldTipo = QStringLiteral("Tipo");
const QString FieldIndice = QStringLiteral("Indice");
const QString FieldSql = QStringLiteral("SQL");
// The kind AssignSQL uses when it is given an empty kind.
const QString KindExecute = QStringLiteral("EXECUTE");
// Joins message lines, and also ends the certificate text that CheckProgramMessage expects to read
// back.
const QString CrLf = QStringLiteral("\r\n");
} // namespace

TTovQueryText::TTovQueryText() : DataSet(QStringLiteral("TovQueryText"))
{
    // The catalogue is read-only for the whole run.
    setReadOnly(true);
    // Any change but a move of the cursor makes the positions stale.
    m_observer = addObserver([this](const platform::DataChange &change) {
        // Each successful indexed find moves the cursor through setRecNo, so cursor moves must not
        // stale the hash; any other change forces buildPositions on the next indexed find.
        if (change.kind != platform::DataChange::CursorMoved)
            m_positionsValid = false;
    });
}

TTovQueryText::~TTovQueryText()
{
    // The observer's lambda captures this, so it is removed before the dataset base is torn down.
    removeObserver(m_observer);
}

TTovQueryText &TovQueryText()
{
    // A function-local static is built on the first call, with initialisation the language makes
    // thread-safe, and is destroyed at program exit.
    static TTovQueryText catalogue;
    return catalogue;
}

// ---------------------------------------------------------------------------
// Loading

void TTovQueryText::LoadQueries(const QString &fileName)
{
    // A catalogue that fails to load keeps no certificate, and is the file
    // the certificate's message names.
    m_catalogueFileName = fileName;
    // If the load below throws, m_certificateFileName stays empty, and CheckProgramMessage takes
    // that as the sign to name m_catalogueFileName instead.
    m_certificate.clear();
    m_certificateFileName.clear();
    platform::DataSetFile::loadFromFile(*this, fileName, platform::DataSetFileFormat::Binary);
    // With the check off, m_certificate stays empty and CheckProgramMessage skips the comparison
    // altogether.
    if (m_checkCertificate) {
        m_certificate = TTovCert::FileCertificate(fileName);
        m_certificateFileName = TTovCds::ChangeFileExt(fileName, QStringLiteral(".unxc"));
    }
}

void TTovQueryText::CompileQueries(const QString &xmlFileName)
{
    // The rows are replaced even when nothing is written below, and the observer marks the
    // positions stale.
    platform::DataSetFile::loadFromFile(*this, xmlFileName, platform::DataSetFileFormat::Xml);

    const QString target = TTovCds::ChangeFileExt(xmlFileName, QStringLiteral(".cds"));
    const QFileInfo info(target);
    // A read-only target (no write permission for its owner) is a released
    // catalogue: it is never overwritten.
    if (!info.exists() || !(info.permissions() & QFileDevice::WriteOwner))
        return;

    platform::DataSetFile::saveToFile(*this, target, platform::DataSetFileFormat::Binary);
    // The certificate is taken from the .cds only after it is written, so it matches the bytes
    // LoadQueries will later read.
    TTovCert::WriteTextFile(TTovCert::FileCertificate(target),
                            TTovCds::ChangeFileExt(xmlFileName, QStringLiteral(".unxc")));
}

QString TTovQueryText::SourceFileName()
{
    return QStringLiteral(ZEP_QUERYTEXT_SOURCE);
}

QString TTovQueryText::CatalogueFileName()
{
    // cleanPath folds the "..": for example, /opt/app/bin plus the suffix becomes
    // /opt/app/etc/wun/wun_QueryText.cds.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../etc/wun/wun_QueryText.cds"));
}

// ---------------------------------------------------------------------------
// Lookups

namespace {

// A key's part as locate compares it: a null value apart from every text.
void textPart(const Value &v, QString &text, bool &null)
{
    // The separate null flag keeps an empty value from equalling an empty text.
    null = v.isEmpty();
    text = null ? QString() : v.toString();
}

TTovQueryText::PositionKey positionKey(const Value &name, const Value &kind)
{
    TTovQueryText::PositionKey k;
    textPart(name, k.name, k.nameNull);
    textPart(kind, k.kind, k.kindNull);
    return k;
}

// The index is an integer field (see find), compared by value.
TTovQueryText::PositionKey positionKey(const Value &name, const Value &kind, const Value &index)
{
    TTovQueryText::PositionKey k = positionKey(name, kind);
    // withIndex keeps the two key shapes apart in one hash: (name, kind) never equals (name, kind,
    // 0).
    k.withIndex = true;
    k.indexNull = index.isEmpty();
    // A null index is stored as 0 but flagged, so it does not collide with a real index 0.
    k.index = k.indexNull ? 0 : index.toInt();
    return k;
}

} // namespace

void TTovQueryText::buildPositions()
{
    m_positions.clear();
    // query and tipo are dereferenced unchecked; find only calls this after confirming both fields
    // exist.
    const platform::Field *query = findField(FieldQuery);
    const platform::Field *tipo = findField(FieldTipo);
    const platform::Field *indice = findField(FieldIndice);
    const QList<platform::Bookmark> rows = rowBookmarks();
    // Only the earliest row per key is kept, as locate would find it. For example, if rows 3 and 7
    // are both (QRY_A, SELECT), the key maps to 3.
    auto first = [this](const PositionKey &key, int row) {
        if (!m_positions.contains(key))
            m_positions.insert(key, row);
    };
    // i is the zero-based position in bookmark order; find adds 1 for setRecNo.
    for (int i = 0; i < rows.size(); ++i) {
        const Value name = rowValue(rows[i], query->index());
        const Value kind = rowValue(rows[i], tipo->index());
        first(positionKey(name, kind), i);
        // Without an Indice field only (name, kind) keys exist, and find refuses an assigned index
        // before getting here.
        if (indice)
            first(positionKey(name, kind, rowValue(rows[i], indice->index())), i);
    }
    m_positionsValid = true;
}

bool TTovQueryText::find(const QString &name, const QString &kind, const Value &index)
{
    // An inactive catalogue or missing fields count as no row, so callers then assert that the
    // statement is missing.
    if (!isActive() || !findField(FieldQuery) || !findField(FieldTipo))
        return false;
    const platform::Field *indice = findField(FieldIndice);
    if (!index.isUnassigned() && !indice)
        return false;
    // The catalogue is searched hundreds of times a person: by the
    // positions, when its fields are those of the catalogue (texts and an
    // integer index, compared as locate compares them) and its observers are
    // told of its changes; otherwise row by row.
    const bool indexed = !controlsDisabled() && findField(FieldQuery)->dataType() == platform::FieldType::String
                         && findField(FieldTipo)->dataType() == platform::FieldType::String
                         && (!indice || indice->dataType() == platform::FieldType::Integer)
                         && (index.isUnassigned() || index.type() == platform::ValueType::Integer);
    if (indexed) {
        checkBrowseMode();
        if (!m_positionsValid)
            buildPositions();
        // An unassigned index takes the (name, kind) key, which gives the first row of that name
        // and kind whatever its index.
        const auto it = m_positions.constFind(index.isUnassigned() ? positionKey(Value(name), Value(kind))
                                                                   : positionKey(Value(name), Value(kind), index));
        if (it == m_positions.constEnd())
            return false;
        // Stored position 0 is record number 1.
        setRecNo(it.value() + 1);
        return true;
    }
    // This is the row-by-row path, with the same first-match rule as the hash.
    if (index.isUnassigned())
        return locate(FieldQuery + QLatin1Char(';') + FieldTipo, platform::ValueList{name, kind});
    return locate(FieldQuery + QLatin1Char(';') + FieldTipo + QLatin1Char(';') + FieldIndice,
                  platform::ValueList{name, kind, index});
}

bool TTovQueryText::findName(const QString &name)
{
    if (!isActive() || !findField(FieldQuery))
        return false;
    return locate(FieldQuery, Value(name));
}

QString TTovQueryText::currentSql() const
{
    const platform::Field *sql = findField(FieldSql);
    // With no SQL field the text is empty, and the callers' assertions treat that as a missing
    // statement.
    return sql ? sql->asString() : QString();
}

void TTovQueryText::checkAssigned(const QString &name, const QString &statement)
{
    // If the assertion stops the call, m_lastOperation still names the previous statement.
    ZEP_ASSERT(!statement.isEmpty(), QStringLiteral("Query: ") + name);
    m_lastOperation = name;
}

void TTovQueryText::AssignSQL(const QString &name, platform::SqlQuery &query, int index, const QString &kind,
                              const QString &appended)
{
    // Only AssignSQL upper-cases the name; AssignCommand and GetSQL pass it as given to a
    // case-sensitive lookup.
    const QString upperName = name.toUpper();
    const QString effectiveKind = kind.isEmpty() ? KindExecute : kind;
    // The text is given once: the same text as before keeps the prepared
    // statement (a statement run for every row of a loop).
    const QString testo = find(upperName, effectiveKind, Value(index)) ? currentSql() : QString();
    // An empty text stays empty instead of becoming just `appended`, so the assertion still fires.
    query.setSql(testo.isEmpty() ? QString() : testo + appended);
    checkAssigned(upperName, query.sql());
}

void TTovQueryText::AssignCommand(const QString &name, DataSet &dataSet, const QString &kind)
{
    // Cleared first so a missing statement leaves no stale command text behind for checkAssigned
    // to accept.
    dataSet.setCommandText(QString());
    if (find(name, kind, Value())) {
        dataSet.setCommandText(currentSql());
        ParseParams(dataSet);
    }
    checkAssigned(name, dataSet.commandText());
}

QString TTovQueryText::GetSQL(const QString &name, const QString &kind)
{
    const QString sql = find(name, kind, Value()) ? currentSql() : QString();
    // GetSQL asserts on its own, with the "Query : " form of the message.
    ZEP_ASSERT(!sql.isEmpty(), QStringLiteral("Query : ") + name);
    m_lastOperation = name;
    return sql;
}

// ---------------------------------------------------------------------------
// Parameters and formatted statements

void TTovQueryText::ParseParams(DataSet &dataSet)
{
    dataSet.params() = platform::Params::fromCommandText(dataSet.commandText());
}

void TTovQueryText::FormatSQL(DataSet &dataSet, const platform::ValueList &args)
{
    // All arguments are checked before any formatting, so one refused argument leaves the command
    // text unchanged.
    for (const Value &arg : args) {
        switch (arg.type()) {
        case platform::ValueType::Integer:
        case platform::ValueType::LargeInt: break;
        case platform::ValueType::Text: {
            const QString text = arg.toString();
            // For example, "ID IN (1,2)" passes, while "NOME='X'" or "1; DROP" are refused.
            const bool unsafe = text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('"'))
                                || text.contains(QLatin1Char(';')) || text.contains(QLatin1String("--"))
                                || text.contains(QLatin1String("/*")) || text.contains(QLatin1String("*/"));
            ZEP_ASSERT(!unsafe, QStringLiteral("FormatSQL: frammento non ammesso: ") + text);
            break;
        }
        // Any other type, such as a date or an amount, is refused here.
        default:
            ZEP_ASSERT(false, QStringLiteral("FormatSQL: argomento non ammesso (%1), usare un parametro")
                                  .arg(arg.debugText()));
        }
    }
    dataSet.setCommandText(platform::format(dataSet.commandText(), args));
    // Formatting may add or remove ":NAME" markers, so the parameters are rebuilt afterwards.
    ParseParams(dataSet);
}

QString TTovQueryText::LastOperation(const std::exception &error) const
{
    if (dynamic_cast<const ETovWarning *>(&error) || dynamic_cast<const platform::EAssertionFailed *>(&error)
        || m_lastOperation.isEmpty())
        return QString();
    return CrLf + QStringLiteral("Ultima operazione DB: ") + m_lastOperation;
}

// ---------------------------------------------------------------------------
// Certificate and version

QString TTovQueryText::CheckProgramMessage(const QString &title, const TovProgramInfo &program)
{
    // 1. Certificate: the kept certificate is used once.
    bool certificateOk = true;
    if (m_checkCertificate) {
        QString stored;
        try {
            stored = TTovCert::ReadTextFile(m_certificateFileName);
        } catch (const platform::Exception &) {
            stored.clear(); // an unreadable certificate file is a wrong one
        }
        // The certificate file holds the certificate followed by CR LF, so the kept value gets one
        // added before comparing.
        certificateOk = stored == m_certificate + CrLf;
        // It is used once: a second call, without LoadQueries running again, compares against an
        // empty certificate and fails.
        m_certificate.clear();
    }
    if (!certificateOk) {
        QString message = QStringLiteral("Certificato query non trovato od errato.");
        if (!title.isEmpty())
            message += platform::format(QStringLiteral(" Aggiornare il programma \"%s\""), title);
        // The file to put right, after the message: the certificate beside
        // the catalogue loaded, or the catalogue that could not be loaded.
        if (!m_certificateFileName.isEmpty())
            message += CrLf + QStringLiteral("File del certificato: ")
                       + QDir::toNativeSeparators(m_certificateFileName);
        else
            message += CrLf + QStringLiteral("Catalogo delle query non caricato: ")
                       + QDir::toNativeSeparators(m_catalogueFileName.isEmpty() ? CatalogueFileName()
                                                                                : m_catalogueFileName);
        return message;
    }

    // 2. Minimum version from the row "VER_" + program file name.
    const QString row = QStringLiteral("VER_") + program.fileName.toUpper();
    QString minimum;
    bool versionOk = false;
    // With no version row, versionOk stays false and the message shows an empty minimum.
    if (findName(row)) {
        const platform::Field *tipo = findField(FieldTipo);
        minimum = tipo ? tipo->asString() : QString();
        versionOk = VersionAtLeast(program.version, minimum);
    }
    if (versionOk)
        return QString();

    if (m_versionMessage == TovVersionMessage::Zep)
        return platform::format(QStringLiteral(
                                    "Versione query (%s) non congruente col programma (%s).%sAGGIORNARE IL PROGRAMMA."),
                                minimum, program.version, CrLf + CrLf);
    return platform::format(QStringLiteral("AGGIORNARE IL PROGRAMMA \"%s\".%sVersione minima richiesta: %s."),
                            program.applicationTitle, CrLf, minimum);
}

bool TTovQueryText::VersionAtLeast(const QString &version, const QString &minimum)
{
    // Identical texts pass even when they are not numeric.
    if (version == minimum)
        return true;
    const QStringList v = version.split(QLatin1Char('.'));
    const QStringList m = minimum.split(QLatin1Char('.'));
    // Examples: "22.0.8" against "22.0.10" decides at the third part, 8 < 10, so false; "22.1"
    // against "22.1.0" has no third part in the version, so false.
    for (int part = 0; part < 3; ++part) {
        if (part >= v.size() || part >= m.size())
            return false;
        bool okV = false, okM = false;
        const int a = v[part].toInt(&okV);
        const int b = m[part].toInt(&okM);
        if (!okV || !okM)
            return false;
        if (a != b)
            return a > b;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Query collections and the running program's check

void TTovQueryText::AssignQueryCollection(const QString &name, TUqQueryCollection &collection)
{
    // The SELECT goes through AssignCommand, which also rebuilds the collection's parameters and
    // records the name.
    AssignCommand(name, collection, QStringLiteral("SELECT"));
    const struct {
        QString kind;
        QStringList *list;
    } lists[] = {
        {QStringLiteral("INSERT"), &collection.InsertSQL},
        {QStringLiteral("UPDATE"), &collection.UpdateSQL},
        {QStringLiteral("DELETE"), &collection.DeleteSQL},
    };
    // Each list is emptied, then filled from index 0 up to the first gap: indices 0, 1 and 3 give
    // two statements.
    for (const auto &l : lists) {
        l.list->clear();
        for (int index = 0; find(name, l.kind, Value(index)); ++index)
            l.list->append(currentSql());
    }
    checkAssigned(name, collection.commandText());
}

bool TTovQueryText::CheckProgram(const QString &title)
{
    TovProgramInfo program;
    program.fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    program.version = platform::programVersion();
    // The title a window program shows (the GUI application's display name,
    // which defaults to the application name), read as a property of the
    // application object: this module links no GUI library.
    const QCoreApplication *app = QCoreApplication::instance();
    // No application object, or an application without that property, gives an invalid QVariant
    // and falls back to the application name.
    const QVariant displayName = app ? app->property("applicationDisplayName") : QVariant();
    program.applicationTitle = displayName.isValid() ? displayName.toString() : QCoreApplication::applicationName();
    const QString message = CheckProgramMessage(title, program);
    if (message.isEmpty())
        return true;
    // The failure is shown here, so callers only see false.
    UqShowError(message);
    return false;
}
