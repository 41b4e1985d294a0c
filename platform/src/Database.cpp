/*
 * Reads and checks the connection file, opens a Firebird connection through the fb:: wrappers, and
 * turns the engine's failures into messages for the user. For a local archive, each open and close
 * is counted per process in g_openArchives. A marker file beside the archive is written with the
 * first connection and removed with the last, and a marker found at a first open has the archive
 * mended before use. The connection holds at most one transaction in m_transaction, and statements
 * with no transaction get a short one of their own. Prepared statements are handed out by
 * acquire() and taken back by release(), which keeps them in an idle list for reuse.
 */
#include "Database.h"

#include "DatabaseCreator.h"
#include "FbClient.h"
#include "IniFile.h"
#include "SqlPrepared.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <optional>

#include <ibase.h>
#include <iberror.h>

#include <algorithm>

namespace platform {

namespace {

// Set only by setGlobal() and cleared by the destructor of the object it points to, so it never
// outlives that connection.
Database *g_global = nullptr;

// The local archives this process has open, with the number of its
// connections to each: the marker beside an archive is written with the
// first and removed with the last.
QHash<QString, int> g_openArchives;

// The marker sits beside the archive under the same name plus a suffix: "C:/data/zep.fdb" gives
// "C:/data/zep.fdb.aperto". It uses settings.database as it stands, which open() only reaches
// after load() has made a local path absolute.
QString markerPath(const ConnectionSettings &settings)
{
    return settings.database + QStringLiteral(".aperto");
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

// "host:/path" or "host/port:/path": a colon after a host name of at least
// two characters, before any slash. A one-letter prefix is a drive letter.
bool splitRemote(const QString &database, QString *host, QString *path)
{
    // "server:/db/zep.fdb" gives host "server" and path "/db/zep.fdb", and "srv/3050:/db/zep.fdb"
    // gives host "srv/3050". "C:/data/zep.fdb" does not match, because the part before the colon
    // needs two characters.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9_.\\-]{2,}(/[0-9A-Za-z_]+)?):(.+)$"));
    const auto m = re.match(database);
    if (!m.hasMatch())
        return false;
    // Either output may be null when the caller wants only the yes or no.
    if (host)
        *host = m.captured(1);
    if (path)
        *path = m.captured(3);
    return true;
}

// A damaged connection file: refused with the file's name and the reason.
[[noreturn]] void damaged(const QString &fileName, const QString &reason)
{
    // Always throws, so callers use it as the last step of a refused check.
    throw EDatabaseError(QStringLiteral("File di configurazione della connessione non valido: %1\n%2\n"
                                        "Nessun archivio è stato aperto: correggere o sostituire il file.")
                             .arg(QDir::toNativeSeparators(fileName), reason));
}

// Every line of the file is blank, a comment, a section or "key=value", in
// UTF-8 text without control characters, and the section [Database] comes
// once.
void checkWhole(const QString &fileName, const QByteArray &bytes)
{
    // The whole file is decoded at once, so hasError() covers every byte of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        damaged(fileName, QStringLiteral("il contenuto non è testo (UTF-8)."));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int database = 0; // the line of the section [Database]
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // A CRLF file is read like an LF one: the "\r" left by the split is dropped before the
        // control-character check would refuse it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Tab is the only control character accepted, so a stray "\r" inside a line is refused
        // with its 1-based line number.
        for (const QChar c : std::as_const(line))
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                damaged(fileName, QStringLiteral("riga %1: carattere di controllo non ammesso.").arg(i + 1));
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        // A line starting with "[" must end with "]", and any other line must hold "=":
        // "[Database" and a bare "Database" are both refused.
        if (t.startsWith(QLatin1Char('[')) ? !t.endsWith(QLatin1Char(']')) : !t.contains(QLatin1Char('=')))
            damaged(fileName, QStringLiteral("riga %1 non leggibile: \"%2\".").arg(i + 1).arg(t.left(60)));
        // The name inside the brackets is trimmed and compared without case, so "[ database ]"
        // counts as the section.
        if (t.startsWith(QLatin1Char('['))
            && t.mid(1, t.size() - 2).trimmed().compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0) {
            // database holds a 1-based line number, so 0 means the section has not been seen yet.
            if (database > 0)
                damaged(fileName, QStringLiteral("la sezione [Database] compare due volte (righe %1 e %2): il file "
                                                 "deve indicare un solo archivio.")
                                      .arg(database)
                                      .arg(i + 1));
            database = i + 1;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// ConnectionSettings

const QStringList ConnectionSettings::KnownCharsets = {QStringLiteral("UTF8"), QStringLiteral("UNICODE_FSS"),
                                                       QStringLiteral("NONE")};

ConnectionSettings ConnectionSettings::defaults()
{
    ConnectionSettings s;
    // cleanPath folds the "..": a program in "/opt/app/bin" gives "/opt/app/data/zep.fdb".
    s.database = QDir::cleanPath(programFolder() + QStringLiteral("/../data/zep.fdb"));
    return s;
}

ConnectionSettings ConnectionSettings::load(const QString &fileName, const QString &folder)
{
    // Kept ready because both a failed open and a failed IniFile parse end in this same message.
    const QString unreadable = QStringLiteral(
                                   "File di configurazione della connessione non trovato o non leggibile: %1")
                                   .arg(QDir::toNativeSeparators(fileName));
    // exists() follows the link, so a link to nothing is a symlink that does not exist. It is
    // reported as damaged, naming its target, rather than as unreadable.
    if (const QFileInfo link(fileName); link.isSymLink() && !link.exists())
        damaged(fileName, QStringLiteral("è un collegamento a \"%1\", che non esiste.")
                              .arg(QDir::toNativeSeparators(link.symLinkTarget())));
    QFile file(fileName);
    // isFile() turns a folder at this name into the unreadable error instead of an attempt to read
    // it.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw EDatabaseError(unreadable);
    // The raw bytes are checked first, so IniFile only ever parses text that has passed the line
    // rules.
    checkWhole(fileName, file.readAll());
    file.close();
    // Held in an optional so the IniFile can be built inside the try and still be used after it.
    std::optional<IniFile> ini;
    try {
        ini.emplace(fileName);
    } catch (const Exception &) {
        throw EDatabaseError(unreadable);
    }
    const QString section = QStringLiteral("Database");
    const QStringList keys = {QStringLiteral("Database"), QStringLiteral("User"), QStringLiteral("Password"),
                              QStringLiteral("Role"), QStringLiteral("CharSet")};
    bool hasSection = false;
    QHash<QString, int> seen; // each key's line
    for (const IniFile::Entry &e : ini->entries()) {
        if (e.section.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        hasSection = true;
        if (!keys.contains(e.key, Qt::CaseInsensitive))
            damaged(fileName, QStringLiteral("riga %1: chiave \"%2\" sconosciuta nella sezione [%3] (ammesse: %4).")
                                  .arg(e.line)
                                  .arg(e.key, section, keys.join(QStringLiteral(", "))));
        if (const int first = seen.value(e.key.toLower()); first > 0)
            damaged(fileName, QStringLiteral("la chiave \"%1\" compare due volte nella sezione [%2] (righe %3 e %4).")
                                  .arg(e.key, section)
                                  .arg(first)
                                  .arg(e.line));
        seen.insert(e.key.toLower(), e.line);
    }
    const std::optional<QString> database = ini->value(section, QStringLiteral("Database"));
    // hasSection is only set by an entry, so an empty [Database] section is refused like a missing
    // one, and so is "Database=" with no value.
    if (!hasSection || !database || database->isEmpty())
        damaged(fileName,
                QStringLiteral("manca la sezione [Database] con la chiave Database=, che indica l'archivio."));

    // Starts from the defaults so that every optional key left out keeps its default, while the
    // archive's name always comes from the file.
    ConnectionSettings s = defaults();
    s.database = *database;
    s.user = ini->value(section, QStringLiteral("User")).value_or(s.user);
    s.password = ini->value(section, QStringLiteral("Password")).value_or(s.password);
    s.role = ini->value(section, QStringLiteral("Role")).value_or(s.role);
    s.charset = ini->value(section, QStringLiteral("CharSet")).value_or(s.charset);
    // An empty CharSet= passes; any other value must be one of KnownCharsets, compared without
    // case.
    if (!s.charset.isEmpty() && !KnownCharsets.contains(s.charset, Qt::CaseInsensitive))
        damaged(fileName, QStringLiteral("set di caratteri \"%1\" sconosciuto (ammessi: %2).")
                              .arg(s.charset, KnownCharsets.join(QStringLiteral(", "))));

    // A remote name goes to the server untouched. A local one gets "/" for "\" and, when relative,
    // the given folder: "..\data\zep.fdb" with "/opt/app/bin" gives "/opt/app/data/zep.fdb".
    if (!s.isRemote()) {
        QString path = s.database;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (QDir::isRelativePath(path))
            path = QDir(folder.isEmpty() ? programFolder() : folder).filePath(path);
        s.database = QDir::cleanPath(path);
    }
    return s;
}

bool ConnectionSettings::isPresent(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A link to nothing makes exists() false; isSymLink() still reports it, so load() gets to
    // refuse it rather than the defaults being taken.
    return info.exists() || info.isSymLink();
}

// Sets the five keys in the file, keeping whatever else it holds.
void ConnectionSettings::save(const QString &fileName) const
{
    try {
        // IniFile is opened on the existing file, so setValue changes only these five keys and
        // save() writes the rest back. Its Exception is raised again as EDatabaseError.
        IniFile ini(fileName);
        const QString section = QStringLiteral("Database");
        ini.setValue(section, QStringLiteral("Database"), database);
        ini.setValue(section, QStringLiteral("User"), user);
        ini.setValue(section, QStringLiteral("Password"), password);
        ini.setValue(section, QStringLiteral("Role"), role);
        ini.setValue(section, QStringLiteral("CharSet"), charset);
        ini.save();
    } catch (const Exception &e) {
        throw EDatabaseError(e.message());
    }
}

bool ConnectionSettings::isRemote() const
{
    return splitRemote(database, nullptr, nullptr);
}

QString ConnectionSettings::filePath() const
{
    QString path;
    // "srv/3050:/db/zep.fdb" gives "/db/zep.fdb"; a local name is returned as it is.
    if (splitRemote(database, nullptr, &path))
        return path;
    return database;
}


// ---------------------------------------------------------------------------
// Database

Database::Database(ConnectionSettings settings) : m_settings(std::move(settings)) {}

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; close() has cut the connection all
        // the same, and a rollback at close loses nothing a commit kept.
    }
    // Only the global connection itself clears the pointer; destroying any other Database leaves
    // it alone.
    if (g_global == this)
        g_global = nullptr;
}

void Database::setSettings(const ConnectionSettings &settings)
{
    // markClosed() and the marker's name are worked out from m_settings, so changing the path
    // while open would miss the count and leave the marker behind.
    if (isOpen())
        throw EDatabaseError(QStringLiteral("Impossibile cambiare i parametri di una connessione aperta."));
    m_settings = settings;
}

QString Database::openErrorMessage(const ConnectionSettings &settings, const QString &engineText)
{
    const QString name = settings.isRemote() ? settings.database : QDir::toNativeSeparators(settings.database);
    const QString head = QStringLiteral("Impossibile aprire il database \"%1\": ").arg(name);
    // The engine's text is matched in lower case, group by group, and the first group that matches
    // wins. "I/O error ... No such file or directory" gives "il file non esiste"; text that
    // matches nothing is shown whole after the heading.
    const QString t = engineText.toLower();
    auto has = [&](const char *s) { return t.contains(QLatin1String(s)); };

    if (has("no such file") || has("file not found"))
        return head + QStringLiteral("il file non esiste.");
    if (has("already opened with engine instance") || has("\"lock\" operation") || has("database is in use")
        || has("lock time-out") || has("resource temporarily unavailable") || has("object in use"))
        return head + QStringLiteral("il file è in uso da un altro programma. Chiudere l'altro programma e riprovare.");
    if (has("not a valid database") || has("file size is less than expected") || has("unsupported on-disk structure")
        || has("wrong ods") || has("is a directory") || has("bad checksum") || has("database file appears corrupt"))
        return head + QStringLiteral("il file non è un database valido.");
    if (has("no permission") || has("permission denied"))
        return head + QStringLiteral("accesso al file non consentito (permessi insufficienti).");
    if (has("your user name and password are not defined") || has("login") || has("password"))
        return head + QStringLiteral("utente o password non validi.");
    if (has("unable to complete network request") || has("connection refused") || has("failed to establish"))
        return head + QStringLiteral("il server del database non risponde.");
    return head + QStringLiteral("\n") + engineText;
}

QString Database::openErrorSetting(const ConnectionSettings &settings, const EDatabaseError &error)
{
    // Unlike openErrorMessage(), this looks at the engine's error codes, not its words, and checks
    // login first, then network, then the path.
    const auto has = [&](std::initializer_list<qint64> codes) {
        return std::any_of(codes.begin(), codes.end(), [&](qint64 c) { return error.hasEngineCode(c); });
    };
    if (has({isc_login, isc_login_error}))
        return QStringLiteral("l'utente e la password (User= e Password=)");
    if (has({isc_network_error, isc_net_connect_err, isc_net_lookup_err, isc_net_connect_listen_err, isc_unavailable}))
        return QStringLiteral("il server e la porta dell'archivio (Database=)");
    // A local file the engine cannot attach as an archive (SQLSTATE 08001:
    // too short, not one) is another file than the archive.
    if (has({isc_io_open_err, isc_bad_db_format, isc_wrong_ods})
        || (!settings.isRemote()
            && (!QFileInfo::exists(settings.database) || error.sqlState() == QLatin1String("08001"))))
        return QStringLiteral("il percorso dell'archivio (Database=)");
    // Empty means no key of the connection file is to blame.
    return {};
}

void Database::open()
{
    // Calling it on an open connection does nothing, so neither the attach nor the count is
    // repeated.
    if (isOpen())
        return;
    if (m_settings.database.isEmpty())
        throw EDatabaseError(QStringLiteral("Nessun database indicato nella configurazione della connessione."));
    if (!m_settings.isRemote()) {
        // The engine's own words for a missing file speak of an I/O error;
        // the user is better told plainly.
        QFileInfo info(m_settings.database);
        if (!info.exists())
            throw EDatabaseError(openErrorMessage(m_settings, QStringLiteral("No such file")));
    }
    // Only a local archive is counted and marked; a remote one has no file beside it to write.
    attach();
    if (!m_settings.isRemote())
        markOpen();
}

void Database::attach()
{
    fb::AttachOptions o;
    o.database = m_settings.database;
    o.user = m_settings.user;
    o.password = m_settings.password;
    o.role = m_settings.role;
    o.charset = m_settings.charset;
    try {
        m_attachment = std::make_unique<fb::Attachment>(o);
    } catch (const EDatabaseError &e) {
        // Reset so isOpen() stays false after a failed attach; the engine's error is passed on as
        // the second argument of the new one.
        m_attachment.reset();
        throw EDatabaseError(openErrorMessage(m_settings, e.message()), e);
    }
}

void Database::markOpen()
{
    // The count is keyed by the absolute clean path, so "data/../data/zep.fdb" and "data/zep.fdb"
    // share one count and one marker.
    const QString path = QDir::cleanPath(QFileInfo(m_settings.database).absoluteFilePath());
    int &connections = g_openArchives[path];
    // Post-increment: only the first connection sees 0 and goes on to the marker; later ones just
    // add to the count.
    if (connections++ > 0)
        return;
    // The marker of an archive that was not closed: the program that had
    // it open ended in the middle of its work (killed, or the machine
    // stopped). What its transactions wrote is void, but their record
    // versions stay in the file, and the engine's careful writes may have
    // left a pointer page, an index page or the page inventory out of step
    // with what was written after it: the archive is mended now, before
    // anyone works on it. The mending needs the archive to itself: the
    // connection just made (which told, if the file could not be opened,
    // why) makes way for it meanwhile.
    QFile marker(markerPath(m_settings));
    if (marker.exists()) {
        const QString name = QDir::toNativeSeparators(m_settings.database);
        UncleanCloseRepair repair;
        try {
            // Reattached only when the check finds nothing left, so on any other outcome
            // m_attachment stays empty and the connection closed.
            m_attachment->detach();
            m_attachment.reset();
            repair = DatabaseCreator::repairAfterUncleanClose(m_settings);
            if (!repair.remaining.hasErrors())
                attach();
        } catch (const EDatabaseError &e) {
            // The count is dropped so the next open starts over. close() then frees whatever of
            // the connection a failed detach left, and returns at once when m_attachment is
            // already empty.
            g_openArchives.remove(path);
            close();
            throw EDatabaseError(QStringLiteral("L'archivio \"%1\" non è stato chiuso dall'ultimo programma che lo "
                                                "ha usato, e non è stato possibile ripararlo:\n%2")
                                     .arg(name, e.message()),
                                 e);
        }
        // Damage the mending cannot reach: working on would build on it.
        if (repair.remaining.hasErrors()) {
            // The marker is left in place, so the next open of this archive tries the repair
            // again.
            g_openArchives.remove(path);
            throw EDatabaseError(
                QStringLiteral("L'archivio \"%1\" non è stato chiuso dall'ultimo programma che lo ha usato, e dopo "
                               "la riparazione la verifica vi trova ancora errori (%2).\n"
                               "Farne una copia e ripristinarlo in un nuovo file con gbak (copia di sicurezza e "
                               "ripristino): l'archivio non è stato aperto.")
                    .arg(name, repair.remaining.text()),
                EDatabaseError::Cause::Archive);
        }
    }
    // Beside the archive, so that a crash of this program is known at the
    // next open; a folder where it cannot be written (a read-only copy)
    // loses only that.
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        marker.write(QStringLiteral("Archivio aperto da %1 (processo %2) il %3.\n")
                         .arg(QCoreApplication::applicationName())
                         .arg(QCoreApplication::applicationPid())
                         .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
                         .toUtf8());
        marker.close();
    }
}

void Database::markClosed()
{
    const QString path = QDir::cleanPath(QFileInfo(m_settings.database).absoluteFilePath());
    // No entry means nothing was counted for this path, for example after a failed mending removed
    // it, so there is nothing to remove.
    auto it = g_openArchives.find(path);
    if (it == g_openArchives.end())
        return;
    // Each close takes one from the count; only the last removes the entry and the marker file.
    if (--it.value() > 0)
        return;
    g_openArchives.erase(it);
    QFile::remove(markerPath(m_settings));
}

void Database::close()
{
    if (!m_attachment)
        return;
    // Results and statements first, then the transaction: the engine
    // detaches only a connection that holds nothing.
    for (const std::weak_ptr<Prepared> &w : m_prepared)
        if (const std::shared_ptr<Prepared> p = w.lock())
            p->dispose();
    m_prepared.clear();
    dropIdleStatements();
    // Moved out first, so the connection holds no transaction afterwards whatever rollback() does.
    std::unique_ptr<fb::Transaction> transaction = std::move(m_transaction);
    bool stuck = false;
    if (transaction) {
        try {
            transaction->rollback();
        } catch (const EDatabaseError &) {
            stuck = true;
        }
        transaction.reset();
    }
    // Also moved out, so isOpen() is false after close() even when detach() throws.
    std::unique_ptr<fb::Attachment> attachment = std::move(m_attachment);
    if (stuck) {
        // When the rollback failed, the connection is cut instead of detached and markClosed() is
        // not called, so the marker stays and the next open mends the archive.
        attachment->abandon();
        return;
    }
    attachment->detach();
    if (!m_settings.isRemote())
        markClosed();
}

bool Database::isOpen() const
{
    // Both must hold: the object exists and the engine still reports it attached.
    return m_attachment && m_attachment->attached();
}

bool Database::inTransaction() const
{
    return m_transaction && m_transaction->active();
}

void Database::ensureOpen(const char *operation) const
{
    if (!isOpen())
        throw EDatabaseError(QStringLiteral("Connessione al database non aperta (%1).").arg(QLatin1String(operation)));
}

void Database::setLockTimeout(int seconds)
{
    // Negative values are clamped to 0, meaning no wait for a held row.
    m_lockTimeout = qMax(0, seconds);
}

void Database::startTransaction()
{
    beginTransaction(false);
}

void Database::startReadOnlyTransaction()
{
    beginTransaction(true);
}

void Database::beginTransaction(bool readOnly)
{
    ensureOpen("avvio transazione");
    // A second start is refused rather than nested, so m_transaction is only ever replaced once it
    // has ended.
    if (inTransaction())
        throw EDatabaseError(QStringLiteral("Una transazione è già attiva sulla connessione."));
    fb::TransactionOptions o;
    o.readOnly = readOnly;
    o.lockTimeoutSeconds = m_lockTimeout;
    try {
        m_transaction = std::make_unique<fb::Transaction>(*m_attachment, o);
    } catch (const EDatabaseError &e) {
        // Reset so that a failed start leaves inTransaction() false.
        m_transaction.reset();
        throw EDatabaseError(QStringLiteral("Impossibile avviare la transazione: %1").arg(e.message()), e);
    }
}

void Database::endingTransaction(const fb::Transaction &transaction)
{
    // Only statements still owned by some user are told; expired entries are skipped.
    for (const std::weak_ptr<Prepared> &w : m_prepared)
        if (const std::shared_ptr<Prepared> p = w.lock())
            p->statement.transactionEnding(transaction);
}

// Frees statements, results and the transaction without asking the engine to end anything.
// markClosed() is not called, so a local archive keeps its marker.
void Database::abandon()
{
    for (const std::weak_ptr<Prepared> &w : m_prepared)
        if (const std::shared_ptr<Prepared> p = w.lock())
            p->dispose();
    m_prepared.clear();
    dropIdleStatements();
    m_transaction.reset();
    if (m_attachment)
        m_attachment->abandon();
    m_attachment.reset();
}

void Database::commit()
{
    ensureOpen("commit");
    if (!inTransaction())
        throw EDatabaseError(QStringLiteral("Nessuna transazione attiva da confermare."));
    // Taken off the connection before committing, so whether the commit succeeds or fails no
    // transaction is left on it. Results read in it are closed first by endingTransaction().
    std::unique_ptr<fb::Transaction> transaction = std::move(m_transaction);
    endingTransaction(*transaction);
    try {
        transaction->commit();
    } catch (const EDatabaseError &e) {
        // The commit's transaction is rolled back by now; one the engine
        // would not roll back is freed only with the connection.
        if (transaction->stuck())
            abandon();
        throw EDatabaseError(QStringLiteral("Impossibile confermare la transazione: %1").arg(e.message()), e);
    }
}

void Database::commitRetaining()
{
    ensureOpen("commit");
    if (!inTransaction())
        throw EDatabaseError(QStringLiteral("Nessuna transazione attiva da confermare."));
    try {
        // The transaction stays in m_transaction and its statements are not told, since it goes on
        // after the commit.
        m_transaction->commitRetaining();
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("Impossibile confermare la transazione: %1").arg(e.message()), e);
    }
}

void Database::rollback()
{
    ensureOpen("rollback");
    if (!inTransaction())
        throw EDatabaseError(QStringLiteral("Nessuna transazione attiva da annullare."));
    std::unique_ptr<fb::Transaction> transaction = std::move(m_transaction);
    endingTransaction(*transaction);
    try {
        // Unlike commit(), any failure here cuts the connection, as the transaction can no longer
        // be ended.
        transaction->rollback();
    } catch (const EDatabaseError &e) {
        abandon();
        throw EDatabaseError(QStringLiteral("Impossibile annullare la transazione: %1").arg(e.message()), e);
    }
}

// The caller owns the result; it never becomes m_transaction, so inTransaction() stays false while
// it runs.
std::unique_ptr<fb::Transaction> Database::startOwnTransaction()
{
    ensureOpen("avvio transazione");
    fb::TransactionOptions o;
    o.readCommitted = true;
    o.lockTimeoutSeconds = m_lockTimeout;
    return std::make_unique<fb::Transaction>(*m_attachment, o);
}

void Database::execute(const QString &sql)
{
    ensureOpen("esecuzione");
    // A DDL statement cannot change what a prepared statement still
    // describes; the idle ones are simply prepared again when next needed.
    dropIdleStatements();
    // Without the connection's transaction, the statement commits on its own only when it
    // succeeds. Every failure has the trimmed SQL text appended to the engine's message.
    try {
        if (m_transaction) {
            m_attachment->execute(m_transaction->handle(), sql);
        } else {
            std::unique_ptr<fb::Transaction> own = startOwnTransaction();
            m_attachment->execute(own->handle(), sql);
            own->commit();
        }
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(e.message() + QStringLiteral("\n") + sql.trimmed(), e);
    }
}

std::shared_ptr<Database::Prepared> Database::acquire(const QString &sql)
{
    ensureOpen("preparazione");
    // For a text with idle copies, the iterator at the back (the most recently given back) is
    // taken and removed from both the text's vector and m_idleOrder.
    auto it = m_idle.find(sql);
    if (it != m_idle.end()) {
        const IdleList::iterator at = it->back();
        it->pop_back();
        if (it->empty())
            m_idle.erase(it);
        std::shared_ptr<Prepared> p = std::move(*at);
        m_idleOrder.erase(at);
        return p;
    }
    std::shared_ptr<Prepared> p;
    // A new statement is prepared in the connection's transaction when there is one, or else in a
    // read-only read-committed one committed straight after.
    if (m_transaction) {
        p = std::make_shared<Prepared>(*m_attachment, *m_transaction, sql);
    } else {
        // The engine looks up what the statement names within a
        // transaction; a read-only one does for preparing.
        fb::TransactionOptions o;
        o.readCommitted = true;
        o.readOnly = true;
        fb::Transaction t(*m_attachment, o);
        p = std::make_shared<Prepared>(*m_attachment, t, sql);
        t.commit();
    }
    // Forget the statements gone since the last preparation now and then.
    if (m_prepared.size() >= 64 && m_prepared.size() % 64 == 0)
        std::erase_if(m_prepared, [](const std::weak_ptr<Prepared> &w) { return w.expired(); });
    m_prepared.push_back(p);
    return p;
}

void Database::release(std::shared_ptr<Prepared> statement)
{
    // Nothing is kept for a statement already disposed, a closed connection, or a DDL statement;
    // any other has its cursor closed.
    if (!statement || statement->statement.disposed() || !isOpen() || statement->statement.isDdl())
        return;
    statement->statement.closeCursor();
    // A statement flagged own is not kept idle.
    if (statement->own)
        return;
    // m_idleOrder holds the newest at the front, so its back is the oldest. In that text's vector,
    // newest last, the oldest is the first entry. With 400 kept, the next release frees it.
    if (m_idleOrder.size() >= size_t(MaxIdleStatements)) {
        // The statement idle longest is the first of its text's.
        const auto oldest = m_idle.find(m_idleOrder.back()->statement.sql());
        oldest->erase(oldest->begin());
        if (oldest->empty())
            m_idle.erase(oldest);
        m_idleOrder.pop_back();
    }
    // The reference stays valid after the move, because the Prepared object itself lives on inside
    // m_idleOrder.
    const QString &sql = statement->statement.sql();
    m_idleOrder.push_front(std::move(statement));
    // The newest copy of a text goes at the back of its vector, where acquire() looks first.
    m_idle[sql].push_back(m_idleOrder.begin());
}

void Database::dropIdleStatements()
{
    // Statements in users' hands are not touched: they stay in m_prepared and are dropped by
    // release() only if disposed or DDL.
    m_idle.clear();
    m_idleOrder.clear();
}

Database *Database::global()
{
    return g_global;
}

void Database::setGlobal(Database *database)
{
    g_global = database;
}

Database &Database::requireGlobal()
{
    // Refuses rather than returning null, for callers that cannot work without a connection.
    if (!g_global)
        throw EDatabaseError(QStringLiteral("Connessione al database non consentita"));
    return *g_global;
}

QString Database::archiveFailureMessage(const EDatabaseError &error)
{
    // The engine's errors carry the cause already, after any prefix of the
    // operation that met them: it is put first.
    QString cause = error.explanation();
    if (cause.isEmpty()) {
        switch (error.cause()) {
        case EDatabaseError::Cause::Damaged: cause = fb::damageExplanation(); break;
        case EDatabaseError::Cause::Structure: cause = fb::structureExplanation(); break;
        default: cause = fb::archiveExplanation(error.engineCodes(), error.message()); break;
        }
    }
    QString rest = error.message();
    // The cause is cut from the message where it appears followed by a blank line, so it is not
    // repeated: message "X\n\nengine text" with cause "X" gives "X\n\nengine text".
    rest.remove(cause + QStringLiteral("\n\n"));
    return cause + QStringLiteral("\n\n") + rest;
}

QString Database::failureMessage(const std::exception &error)
{
    // Archive failures get the cause-first message; other errors of the program give their own
    // message, and any other exception its what() text read as UTF-8.
    if (const auto *database = dynamic_cast<const EDatabaseError *>(&error); database && database->archiveFailure())
        return archiveFailureMessage(*database);
    if (const auto *ours = dynamic_cast<const Exception *>(&error))
        return ours->message();
    return QString::fromUtf8(error.what());
}

} // namespace platform
