/*
 * Turns layout descriptions into rows of TCDS_STRUTTURA. ReadFolder reads a folder's manifest row
 * by row, loads each row's empty dataset file, encodes it as the layout's schema and checks the
 * layout. Install checks layouts built by the caller, and InstallFolders and InstallRegistered
 * read folders instead. Each of them ends in writeLayouts, which refuses two layouts with one
 * identity and then inserts, updates or leaves each row. The registered folders form one list for
 * the whole process, kept in the order they were first registered and without repeats.
 */
#include "tovUDBCdsLayouts.h"

#include "tovUDBCds.h"
#include "tovUDBCdsLimits.h"

#include "DataSet.h"
#include "DataSetFile.h"
#include "Exceptions.h"
#include "SqlQuery.h"
#include "UqTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using platform::DataSet;
using platform::DataSetFile;
using platform::FieldType;
using platform::SqlQuery;
using platform::Value;

namespace {

// The widths of TCDS_STRUTTURA's and TFIS_DATIFISCALI's name columns.
constexpr int ProgramWidth = 20;
constexpr int NameWidth = 60;
// Compared with the raw text of the map as given, before SetFieldMap turns it into the form that
// is stored.
constexpr int FieldMapWidth = 1000;
// The longest name any field of the empty dataset may have.
constexpr int FieldNameWidth = 63;

// Program and name match whatever their case, and a NULL year or month counts as 0. A year-level
// layout (month 0), which bindPeriod stores as NULL, is therefore found again by
// COALESCE(ICDSMESE, 0) = 0.
const QString SqlFind = QStringLiteral(
    "SELECT ICDSID, BCDSSCHEMA, LCDSANAGRAFICA, LCDSFMAPREADONLY, SCDSFIELDMAP FROM TCDS_STRUTTURA "
    "WHERE LOWER(SCDSPROGRAMMA) = :PROGRAMMA AND LOWER(SCDSNOME) = :NOME "
    "AND COALESCE(ICDSANNO, 0) = :ANNO AND COALESCE(ICDSMESE, 0) = :MESE");
// ICDSRIGO is always written as 0. The id is bound by the caller from GenerateID.
const QString SqlInsert = QStringLiteral(
    "INSERT INTO TCDS_STRUTTURA (ICDSID, ICDSANNO, ICDSMESE, SCDSPROGRAMMA, SCDSNOME, BCDSSCHEMA, "
    "LCDSANAGRAFICA, LCDSFMAPREADONLY, ICDSRIGO, SCDSFIELDMAP) "
    "VALUES (:ICDSID, :ICDSANNO, :ICDSMESE, :SCDSPROGRAMMA, :SCDSNOME, :BCDSSCHEMA, "
    ":LCDSANAGRAFICA, :LCDSFMAPREADONLY, 0, :SCDSFIELDMAP)");
// Leaves the identity (program, name, year, month) and ICDSRIGO as they are, and rewrites only
// what storedLayout compares.
const QString SqlUpdate = QStringLiteral(
    "UPDATE TCDS_STRUTTURA SET BCDSSCHEMA = :BCDSSCHEMA, LCDSANAGRAFICA = :LCDSANAGRAFICA, "
    "LCDSFMAPREADONLY = :LCDSFMAPREADONLY, SCDSFIELDMAP = :SCDSFIELDMAP WHERE ICDSID = :ICDSID");

QStringList &registeredFolders()
{
    // A function-local static, so the list is built on first use.
    static QStringList folders;
    return folders;
}

// The message carries the layout's Key and its source, such as a manifest path and row, so the bad
// entry can be found.
[[noreturn]] void refuse(const TTovDBCdsLayout &layout, const QString &why)
{
    throw EUqError(QStringLiteral("Struttura %1 (%2) non valida: %3").arg(layout.Key(), layout.source, why));
}

// A value of 0 (or below, which checkLayout refuses anyway) is stored as NULL, the form SqlFind
// reads back as 0.
void bindPeriod(SqlQuery &q, const QString &name, int value)
{
    if (value > 0)
        q.bind(name, value);
    else
        q.setNull(name, FieldType::Integer);
}

// A missing column or a null cell reads as 0. Any value other than 0 or 1 is refused with the
// manifest and its row, e.g. LCDSANAGRAFICA 2 on row 3 gives "..., riga 3: LCDSANAGRAFICA vale 2,
// ammessi 0 e 1".
int flag(const DataSet &manifest, const QString &field, const QString &source, int row)
{
    const platform::Field *f = manifest.findField(field);
    if (!f || f->isNull())
        return 0;
    const int v = f->asInteger();
    if (v != 0 && v != 1)
        throw EUqError(QStringLiteral("%1, riga %2: %3 vale %4, ammessi 0 e 1").arg(source).arg(row).arg(field).arg(v));
    return v;
}

// Check, on the layout's empty dataset as `schema` when the caller has it
// at hand (as read from its file), else as decoded from the layout.
void checkLayout(const TTovDBCdsLayout &layout, const DataSet *schema)
{
    // Lengths are counted in QString units and checked against the widths above before anything is
    // parsed.
    if (layout.program.isEmpty() || layout.name.isEmpty())
        refuse(layout, QStringLiteral("programma e nome sono obbligatori"));
    if (layout.program.size() > ProgramWidth)
        refuse(layout, QStringLiteral("il programma supera %1 caratteri").arg(ProgramWidth));
    if (layout.name.size() > NameWidth)
        refuse(layout, QStringLiteral("il nome supera %1 caratteri").arg(NameWidth));
    if (layout.year < 0)
        refuse(layout, QStringLiteral("anno negativo"));
    if (layout.month < 0 || layout.month > 12)
        refuse(layout, QStringLiteral("mese fuori da 0-12"));
    if (layout.fieldMap.size() > FieldMapWidth)
        refuse(layout, QStringLiteral("la mappa dei campi supera %1 caratteri").arg(FieldMapWidth));

    // Parsing the map here turns any error it raises into a refusal that names the layout.
    TCdsParameters params;
    try {
        params.SetFieldMap(layout.fieldMap, layout.name);
    } catch (const platform::Exception &e) {
        refuse(layout, e.message());
    }

    // The blob is decoded only when the caller has no dataset at hand, as for Check.
    DataSet decoded;
    if (!schema) {
        try {
            DataSetFile::loadFromBlob(decoded, layout.schema, layout.name, platform::DataSetFileFormat::Binary);
        } catch (const platform::Exception &e) {
            refuse(layout, e.message());
        }
    }
    const DataSet &empty = schema ? *schema : decoded;
    if (!empty.isEmpty())
        refuse(layout, QStringLiteral("il dataset vuoto contiene record"));
    const auto requireInteger = [&](const QString &name, const QString &why) {
        const platform::Field *f = empty.findField(name);
        if (!f || f->dataType() != FieldType::Integer)
            refuse(layout, QStringLiteral("manca il campo intero %1 (%2)").arg(name, why));
    };
    requireInteger(TTovDBCds::FieldRigo, QStringLiteral("il numero di riga"));
    // FieldAfi is needed only when the map has entries or the layout owns the registry.
    if (!params.Entries.isEmpty() || layout.registryOwner)
        requireInteger(TTovDBCds::FieldAfi, QStringLiteral("la riga dell'anagrafica"));
    for (const auto &f : empty.fields())
        if (f->fieldName().size() > FieldNameWidth)
            refuse(layout,
                   QStringLiteral("il nome del campo %1 supera %2 caratteri").arg(f->fieldName()).arg(FieldNameWidth));
    // The registry's fields are checked at save, against its columns.
    for (const auto &f : empty.fields())
        if (!params.IsRegistryField(f->fieldName()))
            if (const QString why = TTovDBCdsLimits::LayoutRefusal(*f); !why.isEmpty())
                refuse(layout, why);
    // Every part each map entry names must be a field of the empty dataset.
    for (const TCdsFieldMapEntry &e : std::as_const(params.Entries))
        for (const QString &part : e.parts())
            if (!empty.findField(part))
                refuse(layout,
                       QStringLiteral("la mappa dei campi nomina il campo %1, che il dataset non ha").arg(part));
}

} // namespace

const QString TTovDBCdsLayouts::ManifestName = QStringLiteral("TCDS_STRUTTURA.xml");

// Only the structure is kept: the content's rows are dropped before encoding. It is encoded in the
// same binary format that checkLayout decodes with loadFromBlob.
void TTovDBCdsLayout::SetSchema(DataSet &dataSet)
{
    platform::DataSetContent content = DataSetFile::contentOf(dataSet);
    content.rows.clear();
    schema = DataSetFile::encode(content, platform::DataSetFileFormat::Binary);
}

// Keeps the given case, e.g. "zep/quadro 2026/12", while duplicates and lookups ignore case.
QString TTovDBCdsLayout::Key() const
{
    return QStringLiteral("%1/%2 %3/%4").arg(program, name).arg(year).arg(month);
}

QList<TTovDBCdsLayout> TTovDBCdsLayouts::ReadFolder(const QString &folder)
{
    const QDir dir(folder);
    const QString manifestPath = dir.filePath(ManifestName);
    // A folder without the manifest is refused outright, not taken as holding no layouts.
    if (!QFileInfo::exists(manifestPath))
        throw EUqError(QStringLiteral("Elenco delle strutture %1 non trovato").arg(manifestPath));
    DataSet manifest;
    DataSetFile::loadFromFile(manifest, manifestPath);
    for (const QString &required :
         {QStringLiteral("SCDSPROGRAMMA"), QStringLiteral("SCDSNOME"), QStringLiteral("SCDSSCHEMA")})
        if (!manifest.findField(required))
            throw EUqError(QStringLiteral("%1: manca il campo %2").arg(manifestPath, required));

    QList<TTovDBCdsLayout> out;
    int row = 0;
    // row counts records from 1, so messages match the manifest's own rows.
    for (manifest.first(); !manifest.eof(); manifest.next()) {
        ++row;
        TTovDBCdsLayout layout;
        layout.source = QStringLiteral("%1, riga %2").arg(manifestPath).arg(row);
        layout.program = manifest.fieldByName(QStringLiteral("SCDSPROGRAMMA")).asString().trimmed();
        layout.name = manifest.fieldByName(QStringLiteral("SCDSNOME")).asString().trimmed();
        // Without the ICDSANNO or ICDSMESE column, the layout keeps its default year or month.
        if (const platform::Field *f = manifest.findField(QStringLiteral("ICDSANNO")))
            layout.year = f->asInteger();
        if (const platform::Field *f = manifest.findField(QStringLiteral("ICDSMESE")))
            layout.month = f->asInteger();
        layout.registryOwner = flag(manifest, QStringLiteral("LCDSANAGRAFICA"), manifestPath, row) == 1;
        layout.fieldMapReadOnly = flag(manifest, QStringLiteral("LCDSFMAPREADONLY"), manifestPath, row) == 1;
        if (const platform::Field *f = manifest.findField(QStringLiteral("SCDSFIELDMAP")))
            layout.fieldMap = f->asString().trimmed();
        const QString schemaFile = manifest.fieldByName(QStringLiteral("SCDSSCHEMA")).asString().trimmed();
        if (schemaFile.isEmpty())
            refuse(layout, QStringLiteral("SCDSSCHEMA non indica il file del dataset vuoto"));
        // The schema file is taken relative to the folder; an absolute path is used as it stands.
        const QString schemaPath = dir.filePath(schemaFile);
        if (!QFileInfo::exists(schemaPath))
            refuse(layout, QStringLiteral("file %1 non trovato").arg(schemaPath));
        DataSet empty;
        DataSetFile::loadFromFile(empty, schemaPath);
        if (!empty.isEmpty())
            refuse(layout, QStringLiteral("il dataset vuoto %1 contiene record").arg(schemaPath));
        layout.SetSchema(empty);
        // The dataset just loaded is passed in, so the schema blob is not decoded again.
        checkLayout(layout, &empty);
        out << layout;
    }
    return out;
}

void TTovDBCdsLayouts::Check(const TTovDBCdsLayout &layout)
{
    // With no dataset at hand, the schema blob is decoded to check it.
    checkLayout(layout, nullptr);
}

namespace {

// Refuses two layouts with one identity.
void refuseDuplicates(const QList<TTovDBCdsLayout> &layouts)
{
    // The identity lowercases program and name as SqlFind does, so "ZEP" and "zep" would share one
    // row and are refused. This runs before anything is written.
    QSet<QString> seen;
    for (const TTovDBCdsLayout &layout : layouts) {
        const QString identity = QStringLiteral("%1|%2|%3|%4")
                                     .arg(layout.program.toLower(), layout.name.toLower())
                                     .arg(layout.year)
                                     .arg(layout.month);
        if (seen.contains(identity))
            refuse(layout, QStringLiteral("struttura descritta due volte"));
        seen.insert(identity);
    }
}

// The map as the store reads it back: its entries joined by ";".
QString storedFieldMap(const TTovDBCdsLayout &layout)
{
    // Normalising through SetFieldMap makes the comparison use the same form that is written. The
    // layout passed Check, so it parses here too.
    TCdsParameters params;
    params.SetFieldMap(layout.fieldMap, layout.name);
    return params.FieldMap.join(QLatin1Char(';'));
}

// What the archive holds of a layout: nothing, the same, or another one
// under its id.
struct Stored {
    bool found = false;
    bool same = false;
    int id = 0;
};

// One prepared query is rebound and closed for each layout, and only its first matching row is
// read. same needs all four stored values equal to the layout's.
Stored storedLayout(SqlQuery &find, const TTovDBCdsLayout &layout, const QString &fieldMap)
{
    find.bind(QStringLiteral("PROGRAMMA"), layout.program.toLower());
    find.bind(QStringLiteral("NOME"), layout.name.toLower());
    find.bind(QStringLiteral("ANNO"), layout.year);
    find.bind(QStringLiteral("MESE"), layout.month);
    find.open();
    Stored stored;
    if (!find.eof()) {
        stored.found = true;
        stored.id = find.value(QStringLiteral("ICDSID")).toInt();
        stored.same = find.value(QStringLiteral("BCDSSCHEMA")).toBytes() == layout.schema
                      && find.value(QStringLiteral("LCDSANAGRAFICA")).toInt() == (layout.registryOwner ? 1 : 0)
                      && find.value(QStringLiteral("LCDSFMAPREADONLY")).toInt() == (layout.fieldMapReadOnly ? 1 : 0)
                      && find.value(QStringLiteral("SCDSFIELDMAP")).toString() == fieldMap;
    }
    find.close();
    return stored;
}

// At every open the layouts are mostly in the archive already: they are
// compared in a transaction that only reads, as a transaction that may write
// rewrites the archive's header page as it starts. True when all are there
// unchanged, with `result` saying so.
bool allStored(platform::Database &database, const QList<TTovDBCdsLayout> &layouts, TTovDBCdsLayouts::Result &result)
{
    // Joins a transaction already open, else starts one that only reads.
    TUqTransaction transaction(&database);
    transaction.StartReadOnlyOrJoin();
    SqlQuery find(database);
    find.setSql(SqlFind);
    for (const TTovDBCdsLayout &layout : layouts) {
        if (!storedLayout(find, layout, storedFieldMap(layout)).same) {
            // The first difference drops the partial list, since writeLayouts builds the result
            // again in the writing transaction.
            result = {};
            return false;
        }
        result.unchanged << layout.Key();
    }
    transaction.Commit();
    return true;
}

// Writes layouts that passed Check (see Install).
TTovDBCdsLayouts::Result writeLayouts(platform::Database &database, const QList<TTovDBCdsLayout> &layouts)
{
    refuseDuplicates(layouts);
    TTovDBCdsLayouts::Result result;
    // The read-only pass runs only outside a transaction. Inside a caller's transaction, the
    // writes join it straight away.
    if (!database.inTransaction() && allStored(database, layouts, result))
        return result;
    TUqTransaction transaction(&database);
    transaction.StartOrJoin();
    SqlQuery find(database), insert(database), update(database);
    find.setSql(SqlFind);
    insert.setSql(SqlInsert);
    update.setSql(SqlUpdate);
    for (const TTovDBCdsLayout &layout : layouts) {
        const QString fieldMap = storedFieldMap(layout);
        const Stored stored = storedLayout(find, layout, fieldMap);
        if (!stored.found) {
            // Each new row takes a fresh id from GenerateID, narrowed to int.
            insert.bind(QStringLiteral("ICDSID"), int(GenerateID(QStringLiteral("TCDS_STRUTTURA"), &database)));
            bindPeriod(insert, QStringLiteral("ICDSANNO"), layout.year);
            bindPeriod(insert, QStringLiteral("ICDSMESE"), layout.month);
            insert.bind(QStringLiteral("SCDSPROGRAMMA"), layout.program);
            insert.bind(QStringLiteral("SCDSNOME"), layout.name);
            insert.bind(QStringLiteral("BCDSSCHEMA"), layout.schema);
            insert.bind(QStringLiteral("LCDSANAGRAFICA"), layout.registryOwner ? 1 : 0);
            insert.bind(QStringLiteral("LCDSFMAPREADONLY"), layout.fieldMapReadOnly ? 1 : 0);
            if (fieldMap.isEmpty())
                insert.setNull(QStringLiteral("SCDSFIELDMAP"), FieldType::String);
            else
                insert.bind(QStringLiteral("SCDSFIELDMAP"), fieldMap);
            insert.execSQL();
            result.inserted << layout.Key();
            continue;
        }
        if (stored.same) {
            result.unchanged << layout.Key();
            continue;
        }
        update.bind(QStringLiteral("BCDSSCHEMA"), layout.schema);
        update.bind(QStringLiteral("LCDSANAGRAFICA"), layout.registryOwner ? 1 : 0);
        update.bind(QStringLiteral("LCDSFMAPREADONLY"), layout.fieldMapReadOnly ? 1 : 0);
        if (fieldMap.isEmpty())
            update.setNull(QStringLiteral("SCDSFIELDMAP"), FieldType::String);
        else
            update.bind(QStringLiteral("SCDSFIELDMAP"), fieldMap);
        update.bind(QStringLiteral("ICDSID"), stored.id);
        update.execSQL();
        result.updated << layout.Key();
    }
    // Inserts and updates are committed together, or left to the joined transaction.
    transaction.Commit();
    return result;
}

} // namespace

TTovDBCdsLayouts::Result TTovDBCdsLayouts::Install(platform::Database &database, const QList<TTovDBCdsLayout> &layouts)
{
    for (const TTovDBCdsLayout &layout : layouts)
        Check(layout);
    return writeLayouts(database, layouts);
}

// The folders' layouts are joined into one list, so a name repeated across two folders is refused,
// and an error in any folder raises before anything is written.
TTovDBCdsLayouts::Result TTovDBCdsLayouts::InstallFolders(platform::Database &database, const QStringList &folders)
{
    // ReadFolder checks each layout as it reads it: checking again here
    // would decode every empty dataset twice at each open of the archive.
    QList<TTovDBCdsLayout> layouts;
    for (const QString &folder : folders)
        layouts += ReadFolder(folder);
    return writeLayouts(database, layouts);
}

void TTovDBCdsLayouts::RegisterFolder(const QString &folder)
{
    // Folders are compared as exact strings, so "a/b" and "a/b/" are two folders.
    if (!registeredFolders().contains(folder))
        registeredFolders().append(folder);
}

void TTovDBCdsLayouts::UnregisterFolder(const QString &folder)
{
    registeredFolders().removeAll(folder);
}

QStringList TTovDBCdsLayouts::RegisteredFolders()
{
    return registeredFolders();
}

TTovDBCdsLayouts::Result TTovDBCdsLayouts::InstallRegistered(platform::Database &database)
{
    // With no folder registered, the list is empty and the result says nothing was inserted,
    // updated or left unchanged.
    return InstallFolders(database, registeredFolders());
}
