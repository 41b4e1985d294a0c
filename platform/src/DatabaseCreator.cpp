/*
 * Builds, upgrades and maintains a Firebird archive from numbered DDL scripts. Scripts read by
 * scriptsFromFolder go through addScripts, which keeps m_scripts ordered by series and then by
 * number. upgrade reads the history table through appliedScripts and refuses an archive newer than
 * m_scripts through refuseNewer. It then splits each script not yet run with splitStatements,
 * executes the statements one at a time and inserts a history row for the script. Most maintenance
 * methods attach on their own through the fb client, with options built from ConnectionSettings.
 * repairAfterUncleanClose chains validation, sweep, a raw read of index root pages, the service
 * check and index rebuilds in a fixed order.
 */
#include "DatabaseCreator.h"

#include "SqlQuery.h"
#include "UqTransaction.h"

#include "FbClient.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace platform {

// This name is also used unquoted in SQL text and as the suffix of the primary key constraint that
// upgrade creates, PK_TSCR_SCRIPTDDL.
const QString DatabaseCreator::HistoryTable = QStringLiteral("TSCR_SCRIPTDDL");

namespace {

bool isBlank(const QString &statement)
{
    // Only blanks and comments.
    const QString &s = statement;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        if (s.at(i).isSpace()) {
            ++i;
        } else if (s.mid(i, 2) == QLatin1String("--")) {
            const int j = int(s.indexOf(QLatin1Char('\n'), i));
            // Stops on the newline itself, which the next pass skips as whitespace.
            i = j < 0 ? n : j;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const int j = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = j < 0 ? n : j + 2;
        } else {
            return false;
        }
    }
    return true;
}

// Looks only at the catalogue row for the name, so true means a table of that name exists,
// whatever its columns.
bool historyTableExists(Database &db)
{
    SqlQuery q(db);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"));
    q.bind(QStringLiteral("NAME"), DatabaseCreator::HistoryTable);
    q.open();
    return q.value(0).toInt64() > 0;
}

// A local path is shown with native separators; a remote "host:path" is shown as given.
QString displayName(const Database &db)
{
    const ConnectionSettings &s = db.settings();
    return s.isRemote() ? s.database : QDir::toNativeSeparators(s.database);
}

} // namespace

// The names are collected and the query is closed before any SET STATISTICS runs, so no cursor is
// open while those statements execute. System indexes (non-zero flag) are skipped, and TRIM drops
// the catalogue's padding.
void DatabaseCreator::updateIndexStatistics(Database &database)
{
    QStringList indici;
    {
        SqlQuery q(database);
        q.setSql(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        q.open();
        for (; !q.eof(); q.next())
            indici << q.value(0).toString();
    }
    // The name is quoted with inner double quotes doubled, e.g. A"B becomes "A""B".
    for (const QString &indice : std::as_const(indici))
        database.execute(QStringLiteral("SET STATISTICS INDEX \"%1\"")
                             .arg(QString(indice).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
}

// The mode is applied by the attach itself through the forcedWrites option, so attaching and
// detaching at once is the whole operation.
void DatabaseCreator::setForcedWrites(const ConnectionSettings &settings, bool on)
{
    const QString name = settings.isRemote() ? settings.database : QDir::toNativeSeparators(settings.database);
    fb::AttachOptions o;
    o.database = settings.database;
    o.user = settings.user;
    o.password = settings.password;
    o.forcedWrites = on ? 1 : 0;
    try {
        fb::Attachment attachment(o);
        attachment.detach();
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(
            QStringLiteral("Impossibile impostare la scrittura del database \"%1\":\n%2").arg(name, e.message()), e);
    }
}

// Negative counts are not errors; only a count above zero is.
bool ValidationReport::hasErrors() const
{
    return std::any_of(std::begin(errors), std::end(errors), [](int n) { return n > 0; });
}

bool ValidationReport::hasWarnings() const
{
    return std::any_of(std::begin(warnings), std::end(warnings), [](int n) { return n > 0; });
}

// All errors come first, then all warnings, each group in Kind order. Entry k of the table below
// names kind k, so it must keep Kinds entries in the enum's order.
QString ValidationReport::text() const
{
    static const char *const where[Kinds] = {"nelle pagine",
                                             "nei record",
                                             "nelle pagine blob",
                                             "nelle pagine dati",
                                             "nelle pagine indice",
                                             "nelle pagine puntatori",
                                             "nelle pagine transazioni",
                                             "nelle pagine di inventario"};
    QStringList parts;
    for (int k = 0; k < Kinds; ++k)
        if (errors[k] > 0)
            parts << QStringLiteral("errori %1: %2").arg(QLatin1String(where[k])).arg(errors[k]);
    for (int k = 0; k < Kinds; ++k)
        if (warnings[k] > 0)
            parts << QStringLiteral("avvisi %1: %2").arg(QLatin1String(where[k])).arg(warnings[k]);
    return parts.join(QStringLiteral("; "));
}

namespace {

// Only the path and the credentials are set; callers add the action (validate, repair, sweep)
// before attaching.
fb::AttachOptions maintenanceOptions(const ConnectionSettings &settings)
{
    fb::AttachOptions o;
    o.database = settings.database;
    o.user = settings.user;
    o.password = settings.password;
    return o;
}

QString nameOf(const ConnectionSettings &settings)
{
    return settings.isRemote() ? settings.database : QDir::toNativeSeparators(settings.database);
}

// The validation, mending what it may (`mend`) or reading only.
ValidationReport validation(const ConnectionSettings &settings, bool mend)
{
    // The validation runs as part of the attach. The info request then returns the counters in the
    // order they are asked for: the first Kinds items are the errors in Kind order, the next Kinds
    // items the warnings.
    fb::AttachOptions o = maintenanceOptions(settings);
    o.validate = true;
    o.repair = mend;
    try {
        fb::Attachment attachment(o);
        const QList<qint64> n = attachment.info(
            {isc_info_page_errors, isc_info_record_errors, isc_info_bpage_errors, isc_info_dpage_errors,
             isc_info_ipage_errors, isc_info_ppage_errors, isc_info_tpage_errors, fb_info_pip_errors,
             fb_info_page_warns, fb_info_record_warns, fb_info_bpage_warns, fb_info_dpage_warns, fb_info_ipage_warns,
             fb_info_ppage_warns, fb_info_tpage_warns, fb_info_pip_warns});
        attachment.detach();
        ValidationReport r;
        // Positional mapping: for k = 4 (IndexPages), n[4] is the index page errors and n[12] the
        // index page warnings. Adding a Kind needs a matching pair of items in the request above.
        for (int k = 0; k < ValidationReport::Kinds; ++k) {
            r.errors[k] = int(n.at(k));
            r.warnings[k] = int(n.at(ValidationReport::Kinds + k));
        }
        return r;
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(
            QStringLiteral("Impossibile verificare il database \"%1\":\n%2").arg(nameOf(settings), e.message()), e);
    }
}

// Uses its own attachment and a transaction with default options. The transaction is committed
// before the detach so the rebuild is kept, and the index name is quoted with inner double quotes
// doubled.
void rebuildIndex(const ConnectionSettings &settings, const QString &index)
{
    try {
        fb::Attachment attachment(maintenanceOptions(settings));
        {
            fb::Transaction transaction(attachment, {});
            attachment.execute(transaction.handle(),
                               QStringLiteral("ALTER INDEX \"%1\" ACTIVE")
                                   .arg(QString(index).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
            transaction.commit();
        }
        attachment.detach();
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("Impossibile ricostruire l'indice %1 del database \"%2\":\n%3")
                                 .arg(index, nameOf(settings), e.message()),
                             e);
    }
}

// Little-endian reads of a page that check their bounds themselves (a page
// that could not be read is empty). Kept out of line: inlined into the
// page walk, the compiler's bounds warning followed the empty page's path
// past its own check.
Q_NEVER_INLINE quint32 u32At(const QByteArray &b, int at)
{
    // Any read that would not fit gives 0. For example, at = 20 on a 22-byte array fails 24 <= 22
    // and returns 0 instead of reading past the end.
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

Q_NEVER_INLINE quint16 u16At(const QByteArray &b, int at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

Q_NEVER_INLINE unsigned char byteAt(const QByteArray &b, int at)
{
    return at >= 0 && at < b.size() ? static_cast<unsigned char>(b.constData()[at]) : 0;
}

// The active indexes of the database's own tables whose root page has a
// sibling. When a root page splits, the engine writes the two halves and a
// new root above them, and then the table's index root page that names the
// new root; a crash between leaves the old root named, with a sibling.
// Reads and the validation follow the sibling and find every key, so
// nothing shows; but the engine's next split of that page takes it for the
// root and puts a new root over it and its new half only, leaving the
// sibling out of the tree ("Index N misses node ..."). Read from the file
// of a local archive no one has open (the engine's pages: index root page
// type 6, its slots of 12 bytes from byte 20, the root page number first
// and the flags last; B-tree page type 7, right and left sibling at bytes
// 16 and 20); an archive on a server is the server's.
QStringList indexesWithSplitRoot(const ConnectionSettings &settings)
{
    // A remote archive's file lives on the server and cannot be read here, so no names are
    // reported for it.
    if (settings.isRemote())
        return {};
    // slot is RDB$INDEX_ID minus one, the entry's position on the table's index root page.
    // rootPage is the number of that index root page (RDB$PAGES type 6), not the B-tree root; the
    // B-tree root is read from the slot.
    struct Index {
        QString name;
        int slot;
        quint32 rootPage;
    };
    QList<Index> indexes;
    int pageSize = 0;
    try {
        fb::Attachment attachment(maintenanceOptions(settings));
        {
            fb::Transaction transaction(attachment, {false, true, 0});
            // The page size turns page numbers into file offsets. It stays 0 when no row comes
            // back, and that makes the file step below raise.
            fb::Statement size(attachment, transaction, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
            size.execute(transaction, {});
            if (size.fetch())
                pageSize = size.value(0).toInt();
            size.closeCursor();
            // Pairs each active user index with the index root page of its table, so indexes of
            // one table share a rootPage.
            fb::Statement q(attachment, transaction,
                            QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), I.RDB$INDEX_ID, P.RDB$PAGE_NUMBER "
                                           "FROM RDB$INDICES I "
                                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
                                           "JOIN RDB$PAGES P ON P.RDB$RELATION_ID = R.RDB$RELATION_ID "
                                           "AND P.RDB$PAGE_TYPE = 6 "
                                           "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                                           "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0"));
            q.execute(transaction, {});
            while (q.fetch())
                indexes.append({q.value(0).toString(), q.value(1).toInt() - 1, quint32(q.value(2).toInt64())});
            // The transaction is committed and the attachment detached before the file is opened
            // and read byte by byte.
            transaction.commit();
        }
        attachment.detach();
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(
            QStringLiteral("Impossibile verificare il database \"%1\":\n%2").arg(nameOf(settings), e.message()),
            e.cause());
    }
    // A zero page size or a file that cannot be opened raises with the Archive cause.
    QFile file(settings.database);
    if (pageSize <= 0 || !file.open(QIODevice::ReadOnly))
        throw EDatabaseError(
            QStringLiteral("Impossibile verificare il database \"%1\":\n%2").arg(nameOf(settings), file.errorString()),
            EDatabaseError::Cause::Archive);
    // Page N starts at N * pageSize, computed in 64 bits: page 300000 of 8192 bytes is at
    // 2457600000, beyond an int. A failed seek gives an empty array, and a short read gives fewer
    // bytes; the size checks below catch both.
    const auto readPage = [&](quint32 number) {
        return file.seek(qint64(number) * pageSize) ? file.read(pageSize) : QByteArray();
    };
    // The layout read below is that of Firebird 3's structure, version 12
    // (the header page's bytes 18 and 19, the top bit a flag).
    const QByteArray header = readPage(0);
    // A short header, or any other structure version, gives no names instead of reading at offsets
    // that might not apply. The mask drops the flag bit.
    if (header.size() != pageSize || (u16At(header, 18) & 0x7fff) != 12)
        return {};
    constexpr unsigned char IndexRoot = 6, BTree = 7;
    constexpr unsigned char InProgress = 4;
    QStringList split;
    // Caches each index root page so that a table with several indexes is read once.
    QHash<quint32, QByteArray> rootPages;
    for (const Index &i : std::as_const(indexes)) {
        if (!rootPages.contains(i.rootPage))
            rootPages.insert(i.rootPage, readPage(i.rootPage));
        const QByteArray &irt = rootPages[i.rootPage];
        // Slot k occupies bytes 20 + 12k up to 32 + 12k; slot 2, for example, spans bytes 44 to
        // 55.
        const int at = 20 + 12 * i.slot;
        // The slot must also fall below the slot count held in bytes 18 and 19 of the page.
        if (irt.size() != pageSize || byteAt(irt, 0) != IndexRoot || i.slot < 0 || i.slot >= u16At(irt, 18)
            || at + 12 > irt.size())
            continue; // not the engine's layout: left to the validation
        const quint32 root = u32At(irt, at);
        // A zero root means no tree, and the in-progress flag in the slot's last byte marks an
        // index under construction. Neither is examined.
        if (root == 0 || (byteAt(irt, at + 11) & InProgress))
            continue;
        const QByteArray page = readPage(root);
        // Reported when the named root is not a B-tree page or has a right or left sibling. A root
        // page that could not be read in full is not reported.
        if (page.size() == pageSize && (byteAt(page, 0) != BTree || u32At(page, 16) != 0 || u32At(page, 20) != 0))
            split << i.name;
    }
    return split;
}

} // namespace

ValidationReport DatabaseCreator::validate(const ConnectionSettings &settings)
{
    return validation(settings, false);
}

// The sweep runs as part of the attach, so attaching and detaching at once is the whole operation.
void DatabaseCreator::sweep(const ConnectionSettings &settings)
{
    fb::AttachOptions o = maintenanceOptions(settings);
    o.sweep = true;
    try {
        fb::Attachment attachment(o);
        attachment.detach();
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(
            QStringLiteral("Impossibile ripulire il database \"%1\":\n%2").arg(nameOf(settings), e.message()), e);
    }
}

// A local database uses the local service manager with its path. For a remote one, filePath() is
// taken as the server-side path, and the prefix before it becomes the host. With "srv:/data/a.fdb"
// and a filePath() of "/data/a.fdb", 15 - 11 - 1 = 3 characters give "srv:service_mgr".
QStringList DatabaseCreator::faultyIndexes(const ConnectionSettings &settings)
{
    fb::ServiceOptions o;
    o.service = QStringLiteral("service_mgr");
    o.database = settings.database;
    if (settings.isRemote()) {
        o.database = settings.filePath();
        o.service = settings.database.left(settings.database.size() - o.database.size() - 1)
                    + QStringLiteral(":service_mgr");
    }
    o.user = settings.user;
    o.password = settings.password;
    QStringList lines;
    try {
        lines = fb::checkTablesAndIndexes(o);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(
            QStringLiteral("Impossibile verificare il database \"%1\":\n%2").arg(nameOf(settings), e.message()), e);
    }
    // "Relation 134 (TFIS_DATIFISCALI)" opens a table, "Index 1
    // (PK_TFIS_DATIFISCALI)" names one of its indexes, and an "Error:" or
    // "Warning:" line speaks of an index by its number in the table.
    static const QRegularExpression relation(QStringLiteral("\\bRelation \\d+ \\(([^)]+)\\)\\s*$"));
    static const QRegularExpression index(QStringLiteral("\\bIndex (\\d+) \\(([^)]+)\\)\\s*$"));
    static const QRegularExpression fault(QStringLiteral("\\b(?:Error|Warning): .*\\bIndex (\\d+)\\b"));
    // Maps an index number, as text, to its name for the current table only. It is cleared at each
    // Relation line because index numbers repeat from table to table.
    QHash<QString, QString> names;
    QStringList faulty;

    for (const QString &line : std::as_const(lines)) {
        if (relation.match(line).hasMatch()) {
            names.clear();
        } else if (const QRegularExpressionMatch m = index.match(line); m.hasMatch()) {
            names.insert(m.captured(1), m.captured(2).trimmed());
        } else if (const QRegularExpressionMatch f = fault.match(line); f.hasMatch()) {
            // A fault that names a number not yet seen under the current relation finds no name
            // and is dropped. Each name is kept once, in the order first seen.
            const QString name = names.value(f.captured(1));
            if (!name.isEmpty() && !faulty.contains(name))
                faulty << name;
        }
    }
    return faulty;
}

// The steps are documented in the header. Note that the split-root scan runs after the sweep and
// the second mending validation.
UncleanCloseRepair DatabaseCreator::repairAfterUncleanClose(const ConnectionSettings &settings)
{
    UncleanCloseRepair r;
    r.found = validation(settings, true);
    sweep(settings);
    const ValidationReport swept = validation(settings, true);
    // A root split the crash cut short shows to no validation: looked for
    // whatever the validation found.
    r.rebuiltIndexes = indexesWithSplitRoot(settings);
    // Returns early with remaining left default-constructed, all zeros, which reads as clean.
    if (swept.clean() && r.rebuiltIndexes.isEmpty())
        return r;
    // The service check runs only when index-page trouble or record errors remain. A swept report
    // with only a pointer-page warning skips it, and then only split roots are rebuilt.
    if (swept.errors[ValidationReport::IndexPages] + swept.warnings[ValidationReport::IndexPages]
            + swept.errors[ValidationReport::Records]
        > 0)
        for (const QString &index : faultyIndexes(settings))
            if (!r.rebuiltIndexes.contains(index))
                r.rebuiltIndexes << index;
    for (const QString &index : std::as_const(r.rebuiltIndexes))
        rebuildIndex(settings, index);
    // Read-only validation of the final state; it runs even when nothing was rebuilt.
    r.remaining = validate(settings);
    return r;
}

// Names must start with digits and an underscore. Numbers go through toInt, so "007_a.sql" and
// "7_b.sql" are both 7 and raise. Only plain files are listed, so subfolders are ignored.
QList<DdlScript> DatabaseCreator::scriptsFromFolder(const QString &folder, const QString &series)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)_.*\\.sql$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<DdlScript> scripts;
    QDir dir(folder);
    if (!dir.exists())
        return scripts;
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const auto m = pattern.match(file);
        if (!m.hasMatch())
            continue;
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            throw EDatabaseError(QStringLiteral("Impossibile leggere lo script del database %1: %2")
                                     .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
        DdlScript s;
        s.series = series;
        s.number = m.captured(1).toInt();
        s.name = file;
        s.text = QString::fromUtf8(f.readAll());
        for (const DdlScript &other : scripts)
            if (other.number == s.number)
                throw EDatabaseError(QStringLiteral("Due script del database con lo stesso numero %1: %2 e %3")
                                         .arg(s.number)
                                         .arg(other.name, s.name));
        scripts << s;
    }
    // The listing is by name, which puts "10_x.sql" before "9_y.sql"; sorting by number restores 9
    // before 10.
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const DdlScript &a, const DdlScript &b) { return a.number < b.number; });
    return scripts;
}

// Goes through addScripts, so duplicates within the initial list raise as well.
DatabaseCreator::DatabaseCreator(QList<DdlScript> scripts)
{
    addScripts(scripts);
}

void DatabaseCreator::addScripts(const QList<DdlScript> &scripts)
{
    // Each script is checked against everything already held, including scripts added earlier in
    // this same call.
    for (const DdlScript &s : scripts) {
        for (const DdlScript &o : std::as_const(m_scripts))
            if (o.series == s.series && o.number == s.number)
                throw EDatabaseError(
                    QStringLiteral("Due script del database con lo stesso numero %1 nella serie %2: %3 e %4")
                        .arg(s.number)
                        .arg(s.series, o.name, s.name));
        m_scripts << s;
    }
    // Series keep the order of their first script; numbers order each series.
    QStringList order;
    // Series are ranked by first appearance. Adding [b1, a2] to a held [a1] gives the order a, b
    // and the result a1, a2, b1.
    for (const DdlScript &s : std::as_const(m_scripts))
        if (!order.contains(s.series))
            order << s.series;
    std::stable_sort(m_scripts.begin(), m_scripts.end(), [&](const DdlScript &a, const DdlScript &b) {
        const auto ia = order.indexOf(a.series), ib = order.indexOf(b.series);
        return ia != ib ? ia < ib : a.number < b.number;
    });
}

int DatabaseCreator::latestNumber(const QString &series) const
{
    // Starting from 0 means an unknown series, or one with only numbers of 0 or below, gives 0.
    int latest = 0;
    for (const DdlScript &s : m_scripts)
        if (s.series == series)
            latest = qMax(latest, s.number);
    return latest;
}

void DatabaseCreator::createDatabaseFile(const ConnectionSettings &settings, int pageSize)
{
    // Built before the emptiness check but used only in messages after it.
    const QString name = settings.isRemote() ? settings.database : QDir::toNativeSeparators(settings.database);
    if (settings.database.isEmpty())
        throw EDatabaseError(QStringLiteral("Nessun database indicato nella configurazione della connessione."));
    // Existence and folder checks apply only to local files; a remote path is left to the server.
    if (!settings.isRemote()) {
        const QFileInfo info(settings.database);
        if (info.exists())
            throw EDatabaseError(
                QStringLiteral("Impossibile creare il database \"%1\": il file esiste già.").arg(name));
        if (!QDir().mkpath(info.absolutePath()))
            throw EDatabaseError(
                QStringLiteral("Impossibile creare il database \"%1\": impossibile creare la cartella %2.")
                    .arg(name, QDir::toNativeSeparators(info.absolutePath())));
    }
    fb::AttachOptions o;
    o.database = settings.database;
    o.user = settings.user;
    o.password = settings.password;
    o.create = true;
    o.pageSize = pageSize;
    // An empty charset in the settings falls back to UTF8.
    o.defaultCharset = settings.charset.isEmpty() ? QStringLiteral("UTF8") : settings.charset;
    // Held in a pointer so that a failed create and a failed detach raise with different messages.
    std::unique_ptr<fb::Attachment> attachment;
    try {
        attachment = std::make_unique<fb::Attachment>(o);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("Impossibile creare il database \"%1\":\n%2").arg(name, e.message()), e);
    }
    try {
        attachment->detach();
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(
            QStringLiteral("Impossibile chiudere il database appena creato \"%1\":\n%2").arg(name, e.message()), e);
    }
}

// A missing remote database is never created here; opening it then reports the engine's error. A
// missing local file gets the default page size.
QStringList DatabaseCreator::createOrUpgrade(Database &database) const
{
    const ConnectionSettings &settings = database.settings();
    if (!settings.isRemote() && !QFileInfo::exists(settings.database))
        createDatabaseFile(settings);
    database.open();
    return upgrade(database);
}

QList<AppliedScript> DatabaseCreator::appliedScripts(Database &database)
{
    // Both reads in one transaction that only reads: this runs at every
    // open, and every transaction that may write rewrites the archive's
    // header page as it starts.
    TUqTransaction transaction(&database);
    transaction.StartReadOnlyOrJoin();
    QList<AppliedScript> out;
    if (historyTableExists(database)) {
        SqlQuery q(database);
        q.setSql(QStringLiteral(
                     "SELECT SSCRSERIE, ISCRNUMERO, SSCRNOME, DSCRESEGUITO FROM %1 ORDER BY SSCRSERIE, ISCRNUMERO")
                     .arg(HistoryTable));
        // Rows come sorted by series and number. A null timestamp becomes an invalid QDateTime.
        for (q.open(); !q.eof(); q.next()) {
            AppliedScript a;
            a.series = q.value(0).toString();
            a.number = q.value(1).toInt();
            a.name = q.value(2).toString();
            a.appliedAt = q.value(3).isNull() ? QDateTime() : q.value(3).toDateTime();
            out << a;
        }
    }
    transaction.Commit();
    return out;
}

void DatabaseCreator::checkNotNewer(Database &database) const
{
    refuseNewer(database, appliedScripts(database));
}

// Only series present in m_scripts are checked. The known flag is needed because latestNumber
// returns 0 for an unknown series, which would otherwise refuse it. For example, applied
// ("payroll", 12) against a latest of 10 raises, while ("other", 99) with no "other" scripts
// passes.
void DatabaseCreator::refuseNewer(const Database &database, const QList<AppliedScript> &applied) const
{
    for (const AppliedScript &a : applied) {
        const int latest = latestNumber(a.series);
        bool known = false;
        for (const DdlScript &s : m_scripts)
            known = known || s.series == a.series;
        if (known && a.number > latest)
            throw EDatabaseError(
                QStringLiteral("L'archivio \"%1\" è stato aggiornato da una versione più recente del programma "
                               "(struttura \"%2\" alla versione %3, questo programma arriva alla %4).\n"
                               "Installare la versione aggiornata del programma per usare questo archivio.")
                    .arg(displayName(database), a.series)
                    .arg(a.number)
                    .arg(latest));
    }
}

QStringList DatabaseCreator::upgrade(Database &database) const
{
    if (!database.isOpen())
        throw EDatabaseError(QStringLiteral("Connessione al database non aperta."));
    if (database.inTransaction())
        throw EDatabaseError(QStringLiteral("Impossibile aggiornare il database durante una transazione."));
    // Read once before any change; done() below matches against this list.
    const QList<AppliedScript> applied = appliedScripts(database);
    refuseNewer(database, applied);

    // An archive that has run a script has the record table.
    if (applied.isEmpty() && !historyTableExists(database))
        database.execute(QStringLiteral("CREATE TABLE %1 ("
                                        "SSCRSERIE VARCHAR(40) NOT NULL, "
                                        "ISCRNUMERO INTEGER NOT NULL, "
                                        "SSCRNOME VARCHAR(200), "
                                        "DSCRESEGUITO TIMESTAMP, "
                                        "CONSTRAINT PK_%1 PRIMARY KEY (SSCRSERIE, ISCRNUMERO))")
                             .arg(HistoryTable));

    // Matches by series and number only, so a renamed or edited file whose number has already run
    // is skipped.
    auto done = [&](const DdlScript &s) {
        return std::any_of(applied.begin(), applied.end(),
                           [&](const AppliedScript &a) { return a.series == s.series && a.number == s.number; });
    };

    QStringList ran;
    for (const DdlScript &script : m_scripts) {
        if (done(script))
            continue;
        const QStringList statements = splitStatements(script.text);
        // The statement number in the message counts from 1. The failing script gets no history
        // row, so the next upgrade starts it again from its first statement.
        for (int i = 0; i < statements.size(); ++i) {
            try {
                database.execute(statements.at(i));
            } catch (const EDatabaseError &e) {
                throw EDatabaseError(
                    QStringLiteral("Aggiornamento del database interrotto: script %1, istruzione %2.\n%3")
                        .arg(script.name)
                        .arg(i + 1)
                        .arg(e.message()));
            }
        }
        // The row is written right after the script's statements and before the next script, so
        // scripts run before a failure stay recorded.
        SqlQuery record(database);
        record.setSql(QStringLiteral("INSERT INTO %1 (SSCRSERIE, ISCRNUMERO, SSCRNOME, DSCRESEGUITO) "
                                     "VALUES (:SERIE, :NUMERO, :NOME, :QUANDO)")
                          .arg(HistoryTable));
        record.bind(QStringLiteral("SERIE"), script.series)
            .bind(QStringLiteral("NUMERO"), script.number)
            .bind(QStringLiteral("NOME"), script.name)
            .bind(QStringLiteral("QUANDO"), QDateTime::currentDateTime());
        record.execSQL();
        ran << script.name;
    }
    return ran;
}

// Walks the text one character at a time, copying quoted text and comments whole so a terminator
// inside them never splits. "SET TERM ^ ;" ends at ";" and switches the terminator to "^". A body
// holding ";" then collects until "^", and "SET TERM ; ^" switches back.
QStringList DatabaseCreator::splitStatements(const QString &script)
{
    QStringList out;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = int(script.size());
    int i = 0;

    // Trims and drops blank or comment-only text. It then handles SET TERM and skips the other
    // listed isql commands, each allowed to follow leading comments.
    auto finish = [&]() {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty() || isBlank(statement))
            return;
        // isql's own commands.
        static const QRegularExpression setTerm(
            QStringLiteral("^(?:(?:--[^\\n]*\\n)|(?:/\\*.*?\\*/)|\\s)*SET\\s+TERM\\s+(\\S+)\\s*$"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression isqlCommand(
            QStringLiteral(
                "^(?:(?:--[^\\n]*\\n)|(?:/\\*.*?\\*/)|\\s)*(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|LIST|STATS|PLAN|TIME|WARNINGS|BAIL)\\b|COMMIT\\b|COMMIT\\s+WORK\\b)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const auto term = setTerm.match(statement);
        if (term.hasMatch()) {
            terminator = term.captured(1);
            return;
        }
        if (isqlCommand.match(statement).hasMatch())
            return;
        out << statement;
    };

    while (i < n) {
        const QChar c = script.at(i);
        // A non-negative result is the index just past the quoted text or comment that starts at
        // i.
        const int skipped = SqlStatement::skipQuotedOrComment(script, i);
        if (skipped >= 0) {
            current += QStringView(script).mid(i, skipped - i);
            i = skipped;
        } else if (QStringView(script).mid(i, terminator.size()) == terminator) {
            i += int(terminator.size());
            finish();
        } else {
            current += c;
            ++i;
        }
    }
    // Takes the last statement even when the text ends without a terminator.
    finish();
    return out;
}

} // namespace platform
