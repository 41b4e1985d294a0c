/*
 * Wraps the Firebird client's object interface: opening or creating an archive, running
 * transactions and prepared statements, checking an archive through the service manager, and
 * turning every engine status into an EDatabaseError with an Italian explanation. Each engine call
 * gets a Status from a per-thread pool, and check() raises the error, its cause read by
 * statusCause and its explanation chosen by statusExplanation. Attachment owns the connection,
 * Transaction needs an attached Attachment, and Statement is prepared inside an active
 * Transaction. A Statement rebuilds its input layout only when the parameters' shapes change, and
 * reads each fetched row into one output buffer. When a SqlTrace is current, it is told of
 * prepares, executions, fetches, blob reads and transaction ends.
 */
#include "FbClient.h"

#include "SqlTrace.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTime>

#include <firebird/Interface.h>
#include <ibase.h>
#include <iberror.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include <pthread.h>

namespace platform::fb {

using Firebird::CheckStatusWrapper;
using Firebird::IMaster;
using Firebird::IMessageMetadata;
using Firebird::IStatus;
using Firebird::IUtil;
using Firebird::IXpbBuilder;

namespace {

// The master interface is fetched once, on the first call, and kept in a function-local static;
// every provider, status and utility object is reached through it.
IMaster *master()
{
    static IMaster *const m = Firebird::fb_get_master_interface();
    return m;
}

// Same single lookup, for the utility interface whose builders make the DPB, TPB and SPB blocks.
IUtil *util()
{
    static IUtil *const u = master()->getUtilInterface();
    return u;
}

// The engine's status objects of a thread, kept for its next calls: each
// call through the client library is itself a call into the engine, so a
// status made and disposed per call would double the calls of a statement.
//
// The main thread's pool is destroyed before the program's static objects,
// so a connection held by a static object still calls the engine after it:
// once the pool is gone, each call makes and disposes its own status.
thread_local bool t_statusPoolGone = false;

// A per-thread free list of statuses. take() hands out the last one given back, or a fresh one
// when the list is empty, so the list only grows by statuses returned through giveStatus.
class StatusPool {
public:
    ~StatusPool()
    {
        // The flag is set before disposing, so any status given back from here on is disposed by
        // giveStatus instead of being appended to the list being destroyed.
        t_statusPoolGone = true;
        for (IStatus *s : m_free)
            s->dispose();
        m_free.clear();
    }
    // The statuses given back are clean: one the engine wrote into is
    // cleared when given back, the others (nearly every call's) as they are.
    IStatus *take()
    {
        // An empty pool asks the master for a new status; the pool never creates statuses in
        // advance.
        if (m_free.isEmpty())
            return master()->getStatus();
        // Last in, first out: a statement's calls keep reusing the same few statuses.
        return m_free.takeLast();
    }
    void give(IStatus *s) { m_free.append(s); }

private:
    QList<IStatus *> m_free;
};

// Being thread_local, each thread has its own pool: no lock is needed, and a status never passes
// from one thread to another.
thread_local StatusPool t_statuses;

// Once this thread's pool is destroyed, each call gets its own status, and giveStatus disposes it
// again.
IStatus *takeStatus()
{
    return t_statusPoolGone ? master()->getStatus() : t_statuses.take();
}

// `written`: the engine put errors or warnings into it.
void giveStatus(IStatus *s, bool written)
{
    if (t_statusPoolGone) {
        s->dispose();
        return;
    }
    // Only a status the engine wrote into is reset, so the next taker starts from a clean state.
    if (written)
        s->init();
    t_statuses.give(s);
}

// One engine call's status: checked after the call, raised as
// EDatabaseError with the engine's text.
//
// Making one also clears errno. The engine retries an interrupted
// file-status call while errno says EINTR without looking at the call's own
// result, so an EINTR left in errno by any earlier system call of this
// thread that a signal interrupted (the message loop's poll, typically)
// makes it retry for ever: a program asked to end by SIGTERM would hang in
// the detach that closes its archive.
class Status {
public:
    // `archive`: the archive the call is made on, named in the explanation
    // of an error of the archive itself.
    explicit Status(const QString *archive = nullptr) : m_status(takeStatus()), m_wrapper(m_status), m_archive(archive)
    {
        errno = 0;
    }
    // isDirty() tells whether the engine wrote anything into the wrapper, and that becomes
    // giveStatus's `written`.
    ~Status() { giveStatus(m_status, m_wrapper.isDirty()); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    // Overloading unary & lets each engine call be written `call(&st, ...)` and still receive the
    // CheckStatusWrapper the interface expects rather than the Status itself.
    CheckStatusWrapper *operator&() { return &m_wrapper; }
    // Only errors count as failure; a status that carries warnings alone leaves failed() false.
    bool failed() const { return (m_wrapper.getState() & IStatus::STATE_ERRORS) != 0; }
    // The message is prefix, explanation, a blank line, then the engine's words. For a deadlock
    // the cause is Conflict, so a prefix "Salvataggio: " yields "Salvataggio: Un'altra postazione
    // sta modificando…" followed by two newlines and the engine's text; the explanation is also
    // kept apart in the error.
    EDatabaseError error(const QString &prefix = {}) const
    {
        const intptr_t *errors = m_wrapper.getErrors();
        QString text = statusText(errors);
        // A fallback so the message never ends with the blank line and nothing after it.
        if (text.isEmpty())
            text = QStringLiteral("errore sconosciuto del database");
        const EDatabaseError::Cause cause = statusCause(errors);
        // The archive's name is only known when the Status was made with one; otherwise the damage
        // and structure texts name no archive.
        const QString explanation = statusExplanation(errors, cause, text, m_archive ? *m_archive : QString());
        return EDatabaseError(prefix + explanation + QStringLiteral("\n\n") + text, cause, statusCodes(errors),
                              statusSqlState(errors), explanation);
    }
    // Raises only on errors; a call that merely warned goes on.
    void check(const QString &prefix = {}) const
    {
        if (failed())
            throw error(prefix);
    }

private:
    IStatus *m_status;
    CheckStatusWrapper m_wrapper;
    const QString *m_archive;
};

// A parameter block (DPB, TPB) built through the engine's own builder.
class Block {
public:
    // Every builder call is checked at once, so a refused tag throws before any later tag is
    // added.
    explicit Block(unsigned kind)
    {
        Status st;
        m_builder = util()->getXpbBuilder(&st, kind, nullptr, 0);
        st.check();
    }
    // The buffer returned by buffer() belongs to the builder and is valid only while this Block
    // lives: callers pass it to the engine within the Block's scope.
    ~Block() { m_builder->dispose(); }
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;

    void tag(unsigned char t)
    {
        Status st;
        m_builder->insertTag(&st, t);
        st.check();
    }
    void integer(unsigned char t, int value)
    {
        Status st;
        m_builder->insertInt(&st, t, value);
        st.check();
    }
    void text(unsigned char t, const QString &value)
    {
        Status st;
        m_builder->insertString(&st, t, value.toUtf8().constData());
        st.check();
    }
    // Callers read length() and buffer() together, after the last tag, so both describe the same
    // finished block.
    unsigned length()
    {
        Status st;
        const unsigned n = m_builder->getBufferLength(&st);
        st.check();
        return n;
    }
    const unsigned char *buffer()
    {
        Status st;
        const unsigned char *b = m_builder->getBuffer(&st);
        st.check();
        return b;
    }

private:
    IXpbBuilder *m_builder = nullptr;
};

// The engine puts handlers of its own in place for SIGTERM and SIGINT at
// its first attachment: on the signal they shut the engine down and leave
// the program running without its archive. The program's own handling (its
// handlers, or the system's default) is kept: taken before an attachment,
// put back after it, the two signals held back meanwhile so that none
// reaches the engine's handler in between (one that came is delivered
// once the program's handlers are back).
class ProgramSignals {
public:
    // The two signals are blocked first and only then are the handlers read, so no signal can
    // arrive between reading the program's handlers and the engine replacing them.
    ProgramSignals()
    {
        sigemptyset(&m_held);
        for (int s : Signals)
            sigaddset(&m_held, s);
        // The thread's previous mask is saved in m_mask, to be put back exactly as it was.
        pthread_sigmask(SIG_BLOCK, &m_held, &m_mask);
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            sigaction(Signals[i], nullptr, &m_before[i]);
    }
    ~ProgramSignals()
    {
        // Handlers are restored before the mask, so a signal held back during the attachment is
        // delivered to the program's handler, never to the engine's.
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            sigaction(Signals[i], &m_before[i], nullptr);
        pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    ProgramSignals(const ProgramSignals &) = delete;
    ProgramSignals &operator=(const ProgramSignals &) = delete;

private:
    // Both arrays of saved actions are sized from this list, and the loops walk it by index.
    static constexpr int Signals[] = {SIGTERM, SIGINT};
    struct sigaction m_before[std::size(Signals)]{};
    sigset_t m_held{}, m_mask{};
};

// The engine's character-set numbers used when building parameter shapes and in bytesPerCharacter.
constexpr unsigned CharsetNone = 0, CharsetOctets = 1, CharsetUnicodeFss = 3, CharsetUtf8 = 4;

// 10^0 up to 10^18, the largest power of ten a qint64 holds; value() indexes it by a column's
// scale.
constexpr qint64 powersOfTen[] = {1,
                                  10,
                                  100,
                                  1000,
                                  10000,
                                  100000,
                                  1000000,
                                  10000000,
                                  100000000,
                                  1000000000,
                                  10000000000,
                                  100000000000,
                                  1000000000000,
                                  10000000000000,
                                  100000000000000,
                                  1000000000000000,
                                  10000000000000000,
                                  100000000000000000,
                                  1000000000000000000};

// Days of the engine's calendar (from 17 November 1858) to a Julian day.
constexpr qint64 EngineEpochJulianDay = 2400001;

// A QDate's Julian day minus the epoch: 17 November 1858 becomes 0, and 18 November 1858 becomes
// 1.
ISC_DATE engineDate(QDate d)
{
    return ISC_DATE(d.toJulianDay() - EngineEpochJulianDay);
}

// Milliseconds since midnight times ISC_TIME_SECONDS_PRECISION/1000; with the engine's
// ten-thousandths of a second, 00:00:01.500 gives 1500 ms and then 15000.
ISC_TIME engineTime(QTime t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * (ISC_TIME_SECONDS_PRECISION / 1000);
}

QDate dateOf(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + EngineEpochJulianDay);
}

QTime timeOf(ISC_TIME t)
{
    // The integer division drops the engine's tenths of a millisecond, so 15007 reads back as 1500
    // ms.
    return QTime::fromMSecsSinceStartOfDay(int(t / (ISC_TIME_SECONDS_PRECISION / 1000)));
}

// The cut of a text kept in a message field: a VARCHAR of at least the
// engine's own length, rounded up so that a run of values of similar length
// keeps one layout.
unsigned varyingLength(unsigned described, qsizetype bytes)
{
    // The smallest power of two from 32 up that holds the bytes, capped at 32765, and never below
    // the described length. Example: described 10, 50 bytes: 32, then 64, result 64. Example:
    // 40000 bytes: 65536 is capped to 32765, and writeInput then refuses the text unless the
    // described length is larger.
    unsigned n = 32;
    while (n < bytes)
        n *= 2;
    return qMax(described, qMin(n, 32765u));
}

bool isText(unsigned type)
{
    // CHAR or VARCHAR; callers pass types with the nullable bit already masked off.
    return type == SQL_TEXT || type == SQL_VARYING;
}

} // namespace

// ---------------------------------------------------------------------------
// errors

QString statusText(const intptr_t *errors)
{
    // Each fb_interpret call writes one message into the buffer and advances p past it, returning
    // zero at the end; the messages are joined with " - ". A null vector gives an empty text.
    QString text;
    if (!errors)
        return text;
    char buffer[1024];
    const ISC_STATUS *p = errors;
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!text.isEmpty())
            text += QStringLiteral(" - ");
        text += QString::fromUtf8(buffer);
    }
    return text;
}

// The one walk of a status vector: its error codes, the arguments skipped.
QList<qint64> statusCodes(const intptr_t *errors)
{
    QList<qint64> codes;
    // The vector is tag, value pairs ending at isc_arg_end. An isc_arg_cstring carries a length
    // and a pointer, so two slots follow its tag; every other tag has one. Only the values after
    // isc_arg_gds are kept, in order.
    for (const intptr_t *p = errors; p && *p != isc_arg_end;) {
        const intptr_t tag = *p++;
        if (tag == isc_arg_gds)
            codes << qint64(*p);
        p += tag == isc_arg_cstring ? 2 : 1;
    }
    return codes;
}

QString statusSqlState(const intptr_t *errors)
{
    // An empty or missing vector has no SQLSTATE, and fb_sqlstate is not asked.
    if (!errors || *errors == isc_arg_end)
        return {};
    // Five characters and a terminator; qstrnlen stops at the first zero, or at five.
    char state[6] = {};
    fb_sqlstate(state, errors);
    return QString::fromLatin1(state, qstrnlen(state, sizeof state - 1));
}

// SQLSTATE decides first, then the codes in order. An archive, structure or damage code returns at
// once. A conflict code sets Conflict and overrides any earlier Duplicate or Permission, while
// those two only replace Statement. So isc_no_dup followed by isc_deadlock gives Conflict, and so
// does the reverse order.
EDatabaseError::Cause statusCause(const intptr_t *errors)
{
    auto cause = EDatabaseError::Cause::Statement;
    if (!errors)
        return cause;
    // A table, a column or a procedure the statements name is not there: the
    // program's statements are the archive's own, certified with it, so the
    // archive is not of the structure they were written for. The SQLSTATE
    // tells what the codes may not: an object unknown; and data corrupted.
    const QString state = statusSqlState(errors);
    if (state == QLatin1String("42S02") || state == QLatin1String("42S22"))
        return EDatabaseError::Cause::Structure;
    if (state == QLatin1String("XX001"))
        return EDatabaseError::Cause::Damaged;
    for (const qint64 code : statusCodes(errors)) {
        switch (code) {
        case isc_io_error:
        case isc_io_read_err:
        case isc_io_write_err:
        case isc_sys_request:
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_shutdown:
        case isc_shutinprog:
        case isc_att_shutdown:
        case isc_bad_db_handle: return EDatabaseError::Cause::Archive;
        case isc_dsql_field_err:
        case isc_dsql_relation_err:
        case isc_dsql_procedure_err: return EDatabaseError::Cause::Structure;
        case isc_bug_check:
        case isc_db_corrupt:
        case isc_badpage:
        case isc_bad_checksum:
        case isc_page_type_err: return EDatabaseError::Cause::Damaged;
        case isc_deadlock:
        case isc_lock_conflict:
        case isc_update_conflict:
        // The loop goes on after a conflict code, so a later archive, structure or damage code
        // still decides the cause.
        case isc_lock_timeout: cause = EDatabaseError::Cause::Conflict; break;
        case isc_unique_key_violation:
        case isc_no_dup:
            if (cause == EDatabaseError::Cause::Statement)
                cause = EDatabaseError::Cause::Duplicate;
            break;
        case isc_no_priv:
            if (cause == EDatabaseError::Cause::Statement)
                cause = EDatabaseError::Cause::Permission;
            break;
        default: break;
        }
    }
    return cause;
}

namespace {

// Whether one of the status codes is among `wanted`.
bool anyCode(const QList<qint64> &codes, std::initializer_list<qint64> wanted)
{
    // A linear search of the wanted list for each code; the lists are short.
    return std::any_of(codes.begin(), codes.end(),
                       [&](qint64 code) { return std::find(wanted.begin(), wanted.end(), code) != wanted.end(); });
}

// Whether the engine refused a value the statement writes: a missing or
// invalid one, one too long or out of range, a reference to nothing.
bool refusesData(const QList<qint64> &codes)
{
    // Consulted only for a Statement cause, after the overflow test.
    return anyCode(codes, {isc_not_valid, isc_not_valid_for, isc_check_constraint, isc_foreign_key, isc_arith_except,
                           isc_string_truncation, isc_convert_error, isc_numeric_out_of_range, isc_date_range_exceeded,
                           isc_malformed_string, isc_transliteration_failed});
}

// The connection to the archive ended under the program: the server gone,
// the network cut, the archive or the connection shut down. The client
// library says it in words of its own ("Error reading data from the
// connection."), so the codes tell it.
bool connectionLost(const QList<qint64> &codes)
{
    return anyCode(codes, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                           isc_conn_lost, isc_shutdown, isc_att_shutdown, isc_bad_db_handle});
}

QString archiveName(const QString &archive)
{
    // A leading space and quotes, so "L'archivio%1" reads either as the bare word or as the word
    // followed by the quoted name.
    return archive.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(archive);
}

} // namespace

// The engine text is lowercased and searched for English phrases in a fixed order: disk full, then
// a lost connection (by code or by words), then damage, then a generic read/write text. The first
// match wins.
QString archiveExplanation(const QList<qint64> &codes, const QString &engineText)
{
    const QString t = engineText.toLower();
    auto has = [&](const char *s) { return t.contains(QLatin1String(s)); };
    if (has("no space left on device") || has("disk full") || has("file too large"))
        return QStringLiteral("Spazio su disco esaurito: l'archivio non può essere scritto. Liberare spazio sul "
                              "disco che contiene l'archivio e ripetere l'operazione.");
    if (connectionLost(codes) || has("connection shutdown") || has("database shutdown") || has("connection lost")
        || has("network") || has("net read") || has("net write") || has("invalid database handle"))
        return QStringLiteral("La connessione all'archivio si è interrotta.");
    if (has("consistency check") || has("corrupt") || (has("page") && has("wrong")))
        return QStringLiteral("L'archivio risulta danneggiato: farlo verificare prima di continuare (vedere le "
                              "istruzioni dell'archivio).");
    return QStringLiteral("Errore di lettura o scrittura dell'archivio.");
}

QString damageExplanation(const QString &archive)
{
    return QStringLiteral("L'archivio%1 risulta danneggiato (una sua pagina non si legge come dovrebbe): non dipende "
                          "dai dati trattati, e l'operazione è stata interrotta. Farne una copia e ripristinarlo in un "
                          "nuovo file con gbak (copia di sicurezza e ripristino), come dicono le istruzioni "
                          "dell'archivio, prima di continuare.")
        .arg(archiveName(archive));
}

QString structureExplanation(const QString &archive)
{
    // With no application version set, the parenthesised version is left out of the text.
    const QString versione = QCoreApplication::applicationVersion();
    return QStringLiteral("La struttura dell'archivio%1 non è quella che questa versione del programma%2 si aspetta: "
                          "una tabella o una colonna che il programma usa non vi si trova (il testo che segue la "
                          "nomina). Non dipende dai dati trattati, e l'operazione è stata interrotta. Usare l'archivio "
                          "con la versione del programma che lo ha creato o aggiornato, oppure farlo riportare "
                          "all'assistenza alla struttura di questa versione: una copia di sicurezza ripristinata non "
                          "cambia la struttura.")
        .arg(archiveName(archive), versione.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(versione));
}

// Archive, Damaged and Structure have texts of their own, while Conflict, Duplicate and Permission
// have fixed ones. Only Statement goes on to the tests below.
QString statusExplanation(const intptr_t *errors, EDatabaseError::Cause cause, const QString &text,
                          const QString &archive)
{
    const QList<qint64> codes = statusCodes(errors);
    switch (cause) {
    case EDatabaseError::Cause::Archive: return archiveExplanation(codes, text);
    case EDatabaseError::Cause::Damaged: return damageExplanation(archive);
    case EDatabaseError::Cause::Structure: return structureExplanation(archive);
    case EDatabaseError::Cause::Conflict:
        return QStringLiteral("Un'altra postazione sta modificando, o ha appena modificato, gli stessi dati "
                              "dell'archivio: l'operazione non è stata eseguita. Ripeterla tra poco, quando l'altra "
                              "postazione avrà finito.");
    case EDatabaseError::Cause::Duplicate:
        return QStringLiteral("Un dato che nell'archivio deve essere unico è già presente: l'operazione non è stata "
                              "eseguita. Se un'altra postazione lo ha appena scritto, ripetere l'operazione; se "
                              "l'errore si ripete, controllare che il dato non sia già stato inserito.");
    case EDatabaseError::Cause::Permission:
        return QStringLiteral("L'utente con cui il programma accede all'archivio non ha i permessi per questa "
                              "operazione: l'operazione non è stata eseguita. Chiedere a chi amministra l'archivio di "
                              "concederli, o indicare nel file di connessione un utente che li abbia.");
    case EDatabaseError::Cause::Statement: break;
    }
    // Keeps the literal codes in the header equal to the engine's constants, so numericOverflow
    // agrees with iberror.h.
    static_assert(EDatabaseError::IntegerOverflowCode == isc_exception_integer_overflow
                  && EDatabaseError::NumericOutOfRangeCode == isc_numeric_out_of_range);
    // A temporary error is built only to reuse numericOverflow's test of SQLSTATE and codes.
    if (EDatabaseError(text, cause, codes, statusSqlState(errors)).numericOverflow())
        return QStringLiteral("Un valore dell'operazione supera i limiti dei calcoli dell'archivio: l'operazione non è "
                              "stata eseguita.");
    // isc_numeric_out_of_range is in both lists; testing overflow first gives it the overflow
    // text.
    if (refusesData(codes))
        return QStringLiteral("L'archivio non accetta un dato dell'operazione (mancante, troppo lungo, fuori dai "
                              "limiti, non valido o riferito a dati che non ci sono): l'operazione non è stata "
                              "eseguita. Correggere il dato e ripetere.");
    return QStringLiteral("L'archivio ha rifiutato un'istruzione del programma: l'operazione non è stata eseguita. Se "
                          "l'errore si ripete, segnalarlo all'assistenza con il testo che segue.");
}

// The largest number of bytes one character takes in the character set: 4 for UTF8, 3 for
// UNICODE_FSS, 1 for every other.
int bytesPerCharacter(unsigned charset)
{
    switch (charset) {
    case CharsetUtf8: return 4;
    case CharsetUnicodeFss: return 3;
    default: return 1;
    }
}

// ---------------------------------------------------------------------------
// owners

namespace {

// The engine's own end of `object` (`end(object, status)`); released when
// the engine refuses it.
template <class T, class End>
bool endOrRelease(T *object, End end)
{
    // Returns true when the engine ended the object. When it refused, the interface is released
    // instead and false is returned.
    Status st;
    end(object, &st);
    if (!st.failed())
        return true;
    object->release();
    return false;
}

// Ends a connection at once: the engine is asked to cut it (active
// transactions are rolled back on its side), then it is detached.
void abandonConnection(Firebird::IAttachment *attachment)
{
    {
        // The cancel's own status is discarded: the detach or release below follows whatever it
        // reports.
        Status st;
        attachment->cancelOperation(&st, fb_cancel_abort);
    }
    // Released without a detach, the engine frees what the connection still
    // holds, its transactions rolled back.
    endOrRelease(attachment, [](auto *a, auto *st) { a->detach(st); });
}

} // namespace

// A plain detach first. Only if the engine refuses it is the connection cancelled and then
// detached or released. The result says whether the first detach succeeded.
bool endObject(Firebird::IAttachment *attachment)
{
    Status st;
    attachment->detach(&st);
    if (!st.failed())
        return true;
    abandonConnection(attachment);
    return false;
}

bool endObject(Firebird::ITransaction *transaction)
{
    return endOrRelease(transaction, [](auto *t, auto *st) { t->rollback(st); });
}

bool endObject(Firebird::IStatement *statement)
{
    return endOrRelease(statement, [](auto *s, auto *st) { s->free(st); });
}

// A cursor whose transaction the engine has already ended cannot be closed:
// its interface is released, which is all that is left of it.
bool endObject(Firebird::IResultSet *cursor)
{
    return endOrRelease(cursor, [](auto *c, auto *st) { c->close(st); });
}

// A blob being written is dropped with what it holds; one being read is
// closed.
bool endObject(Firebird::IBlob *blob)
{
    return endOrRelease(blob, [](auto *b, auto *st) { b->cancel(st); });
}

// Metadata has no engine-side end, so releasing the interface is all there is, and it always
// succeeds.
bool endObject(Firebird::IMessageMetadata *metadata)
{
    metadata->release();
    return true;
}

bool endObject(Firebird::IMetadataBuilder *builder)
{
    builder->release();
    return true;
}

// ---------------------------------------------------------------------------
// Attachment

Attachment::Attachment(const AttachOptions &o) : m_archive(QDir::toNativeSeparators(o.database))
{
    // Each option goes into the DPB only when set. A negative forcedWrites leaves the archive's
    // own setting, and validate without repair adds isc_dpb_no_update, so the check only reports.
    Block dpb(IXpbBuilder::DPB);
    dpb.text(isc_dpb_user_name, o.user);
    if (!o.password.isEmpty())
        dpb.text(isc_dpb_password, o.password);
    if (!o.role.isEmpty())
        dpb.text(isc_dpb_sql_role_name, o.role);
    if (!o.charset.isEmpty())
        dpb.text(isc_dpb_lc_ctype, o.charset);
    if (o.forcedWrites >= 0)
        dpb.integer(isc_dpb_force_write, o.forcedWrites);
    if (o.sweep)
        dpb.integer(isc_dpb_sweep, isc_dpb_records);
    if (o.validate)
        dpb.integer(isc_dpb_verify,
                    isc_dpb_pages | isc_dpb_records | isc_dpb_indices | (o.repair ? 0 : isc_dpb_no_update));
    // Page size, default character set and dialect 3 only matter when the archive is created.
    if (o.create) {
        if (o.pageSize > 0)
            dpb.integer(isc_dpb_page_size, o.pageSize);
        if (!o.defaultCharset.isEmpty())
            dpb.text(isc_dpb_set_db_charset, o.defaultCharset);
        dpb.integer(isc_dpb_sql_dialect, SQL_DIALECT_V6);
    }
    // The file name in the local 8-bit encoding, which is what the engine opens.
    const QByteArray name = QFile::encodeName(o.database);
    Firebird::IProvider *provider = master()->getDispatcher();
    // Given m_archive, so the damage and structure explanations name this archive.
    Status st(&m_archive);
    Firebird::IAttachment *attached = nullptr;
    {
        // Signals are held only for the attach or create call itself.
        const ProgramSignals programma;
        attached = o.create ? provider->createDatabase(&st, name.constData(), dpb.length(), dpb.buffer())
                            : provider->attachDatabase(&st, name.constData(), dpb.length(), dpb.buffer());
    }
    // The provider is released before the check, so a failed attachment does not keep it.
    provider->release();
    st.check();
    // Stored only after the check: when the attachment fails, the constructor throws and nothing
    // is owned.
    m_attachment.reset(attached);
}

Attachment::~Attachment() = default;

// Does nothing when not attached. A refused detach is copied into an error first, then the
// connection is abandoned, and that first error is what gets thrown. Either way the Attachment
// ends up empty.
void Attachment::detach()
{
    if (!m_attachment)
        return;
    Status st(&m_archive);
    m_attachment->detach(&st);
    if (!st.failed()) {
        // The detach has already ended the connection, so the owner gives it up instead of ending
        // it again.
        m_attachment.forget();
        return;
    }
    const EDatabaseError error = st.error();
    abandon();
    throw error;
}

void Attachment::abandon()
{
    // No-op when already empty.
    if (m_attachment)
        abandonConnection(m_attachment.forget());
}

// An immediate statement with no parameters and no output. The trace is told before the call, so a
// statement that fails is traced too.
void Attachment::execute(Firebird::ITransaction *transaction, const QString &sql)
{
    if (!m_attachment)
        throw EDatabaseError(QStringLiteral("Connessione al database non aperta."));
    const QByteArray text = sql.toUtf8();
    Status st(&m_archive);
    if (SqlTrace *trace = SqlTrace::current())
        trace->executedImmediate(transaction, sql);
    m_attachment->execute(&st, transaction, unsigned(text.size()), text.constData(), SQL_DIALECT_V6, nullptr, nullptr,
                          nullptr, nullptr);
    st.check();
}

// Asks for the items followed by isc_info_end. The answer is read as item byte, two-byte
// little-endian length, then up to eight little-endian value bytes. Example: a reply of item, 4,
// 0, then 00 10 00 00 gives 4096. Values keep the order of `items`, and an item with no reply
// stays 0.
QList<qint64> Attachment::info(const QList<unsigned char> &items)
{
    if (!m_attachment)
        throw EDatabaseError(QStringLiteral("Connessione al database non aperta."));
    QByteArray asked;
    for (unsigned char item : items)
        asked.append(char(item));
    asked.append(char(isc_info_end));
    unsigned char answer[1024] = {};
    Status st(&m_archive);
    m_attachment->getInfo(&st, unsigned(asked.size()), reinterpret_cast<const unsigned char *>(asked.constData()),
                          sizeof answer, answer);
    st.check();
    QList<qint64> values(items.size(), 0);
    // The walk stops three bytes before the end, so an item byte and its two length bytes always
    // fit.
    for (const unsigned char *p = answer; p < answer + sizeof answer - 3 && *p != isc_info_end;) {
        const unsigned char item = *p++;
        const int length = p[0] | (p[1] << 8);
        p += 2;
        // A value that runs past the buffer ends the walk; values read so far are kept.
        if (p + length > answer + sizeof answer)
            break;
        qint64 value = 0;
        for (int i = 0; i < length && i < 8; ++i)
            value |= qint64(p[i]) << (8 * i);
        p += length;
        // A reply item that was not asked for is skipped; with a duplicate item, only its first
        // slot is filled.
        const qsizetype at = items.indexOf(item);
        if (at >= 0)
            values[at] = value;
    }
    return values;
}

// ---------------------------------------------------------------------------
// The service manager

QStringList checkTablesAndIndexes(const ServiceOptions &o)
{
    // Attaches to the service manager, starts a validation of the archive, then reads its report
    // line by line until the engine stops answering with lines.
    const QByteArray service = o.service.toUtf8();
    Block attach(IXpbBuilder::SPB_ATTACH);
    attach.text(isc_spb_user_name, o.user);
    if (!o.password.isEmpty())
        attach.text(isc_spb_password, o.password);
    Block start(IXpbBuilder::SPB_START);
    start.tag(isc_action_svc_validate);
    start.text(isc_spb_dbname, o.database);

    Firebird::IProvider *provider = master()->getDispatcher();
    Firebird::IService *manager = nullptr;
    {
        Status st;
        {
            const ProgramSignals programma;
            manager = provider->attachServiceManager(&st, service.constData(), attach.length(), attach.buffer());
        }
        provider->release();
        st.check();
    }
    QStringList lines;
    try {
        Status st;
        manager->start(&st, start.length(), start.buffer());
        st.check();
        const unsigned char asked[] = {isc_info_svc_line};
        // A line is at most a few hundred bytes; the engine takes a buffer
        // of at most 64 kB less one.
        std::vector<unsigned char> answer(16 * 1024);
        // Each query returns at most one line: the isc_info_svc_line tag, two length bytes, then
        // the text.
        for (;;) {
            Status q;
            manager->query(&q, 0, nullptr, sizeof asked, asked, unsigned(answer.size()), answer.data());
            q.check();
            // A reply without the line tag ends the report.
            if (answer[0] != isc_info_svc_line)
                break;
            const int length = answer[1] | (answer[2] << 8);
            // A zero length means the report is over; a length larger than the buffer is not read
            // either.
            if (length <= 0 || length > int(answer.size()) - 3)
                break;
            // The text begins after the tag and the two length bytes.
            lines << QString::fromUtf8(reinterpret_cast<const char *>(answer.data()) + 3, length).trimmed();
        }
    } catch (...) {
        // The detach's own status is ignored, so the exception that is rethrown is the original
        // one.
        Status st;
        manager->detach(&st);
        throw;
    }
    // The check is complete; a manager that will not detach is released
    // by the engine with the connection's end.
    Status st;
    // The detach's result is not checked; the lines already read are returned.
    manager->detach(&st);
    return lines;
}

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Attachment &attachment, const TransactionOptions &o) : m_attachment(&attachment)
{
    // Read or write mode; with read committed and rec_version, a read takes the latest committed
    // version instead of waiting on an uncommitted one; otherwise concurrency, a snapshot taken at
    // start.
    if (!attachment.attached())
        throw EDatabaseError(QStringLiteral("Connessione al database non aperta."));
    Block tpb(IXpbBuilder::TPB);
    tpb.tag(o.readOnly ? isc_tpb_read : isc_tpb_write);
    if (o.readCommitted) {
        tpb.tag(isc_tpb_read_committed);
        tpb.tag(isc_tpb_rec_version);
    } else {
        tpb.tag(isc_tpb_concurrency);
    }
    // A positive timeout waits that many seconds for a lock. Otherwise nowait applies, and a
    // conflicting row fails at once, read by statusCause as Conflict.
    if (o.lockTimeoutSeconds > 0) {
        tpb.tag(isc_tpb_wait);
        tpb.integer(isc_tpb_lock_timeout, o.lockTimeoutSeconds);
    } else {
        tpb.tag(isc_tpb_nowait);
    }
    Status st(&m_attachment->archive());
    Firebird::ITransaction *started = attachment.handle()->startTransaction(&st, tpb.length(), tpb.buffer());
    st.check();
    // Owned only after the start succeeded; a failed start throws with nothing to end.
    m_transaction.reset(started);
    if (SqlTrace *trace = SqlTrace::current())
        trace->started(started, o.readCommitted, o.readOnly, o.lockTimeoutSeconds);
}

namespace {

void traceEnd(Firebird::ITransaction *transaction, bool committed)
{
    if (SqlTrace *trace = SqlTrace::current())
        trace->ended(transaction, committed);
}

} // namespace

// A transaction still active is traced as not committed, then ended, which rolls it back or
// releases it.
Transaction::~Transaction()
{
    if (!m_transaction)
        return;
    traceEnd(m_transaction.get(), false);
    m_transaction.end();
}

void Transaction::commit()
{
    if (!m_transaction)
        throw EDatabaseError(QStringLiteral("Nessuna transazione attiva da confermare."));
    Status st(&m_attachment->archive());
    traceEnd(m_transaction.get(), true);
    m_transaction->commit(&st);
    if (!st.failed()) {
        m_transaction.forget();
        return;
    }
    const EDatabaseError error = st.error();
    // A commit that failed leaves the transaction active in the engine, its
    // locks held: it is rolled back here, whatever the caller does next.
    if (!m_transaction.end())
        m_stuck = true;
    throw error;
}

// The work is committed while the transaction stays open under the same handle, so it is neither
// forgotten nor traced as ended.
void Transaction::commitRetaining()
{
    if (!m_transaction)
        throw EDatabaseError(QStringLiteral("Nessuna transazione attiva da confermare."));
    Status st(&m_attachment->archive());
    m_transaction->commitRetaining(&st);
    st.check();
}

// The trace is told before the rollback. On failure the error is kept, the handle dropped, and the
// transaction marked stuck before throwing.
void Transaction::rollback()
{
    if (!m_transaction)
        throw EDatabaseError(QStringLiteral("Nessuna transazione attiva da annullare."));
    traceEnd(m_transaction.get(), false);
    Status st(&m_attachment->archive());
    m_transaction->rollback(&st);
    if (!st.failed()) {
        m_transaction.forget();
        return;
    }
    const EDatabaseError error = st.error();
    m_transaction.drop();
    m_stuck = true;
    throw error;
}

// ---------------------------------------------------------------------------
// Statement

Statement::Statement(Attachment &attachment, Transaction &transaction, const QString &sql)
    : m_attachment(&attachment), m_sql(sql)
{
    // A statement is prepared within a transaction, so both the connection and an active
    // transaction are required.
    if (!attachment.attached() || !transaction.active())
        throw EDatabaseError(QStringLiteral("Connessione al database non aperta."));
    const QByteArray text = sql.toUtf8();
    Status st(&m_attachment->archive());
    // PREPARE_PREFETCH_METADATA brings the type, flags and metadata with the prepare, so the
    // questions below need no further round trips.
    Firebird::IStatement *prepared = attachment.handle()->prepare(&st, transaction.handle(), unsigned(text.size()),
                                                                  text.constData(), SQL_DIALECT_V6,
                                                                  Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    m_statement.reset(prepared);
    try {
        const unsigned type = m_statement->getType(&st);
        st.check();
        m_ddl = type == isc_info_sql_stmt_ddl;
        // An INSERT of a VALUES list (no SELECT in it) writes one row or
        // fails: its count needs no question to the engine after each run.
        static const QRegularExpression select(QStringLiteral("\\bSELECT\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        // The regular expression looks at the whole text, so an INSERT with the word SELECT
        // anywhere in it is counted by asking the engine.
        m_singleInsert = type == isc_info_sql_stmt_insert && !select.match(sql).hasMatch();
        const unsigned flags = m_statement->getFlags(&st);
        st.check();
        // Statements with a cursor run through openCursor and are read by fetch(); the others run
        // through execute.
        m_hasCursor = (flags & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;

        // The input as the engine described it; buildInput builds its own layout from this one's
        // builder.
        m_described.reset(m_statement->getInputMetadata(&st));
        st.check();
        m_parameterCount = int(m_described->getCount(&st));
        st.check();
        for (int i = 0; i < m_parameterCount; ++i) {
            Shape s;
            // `& ~1u` strips the nullable bit so shapes compare by plain type; buildInput sets the
            // bit back.
            s.type = m_described->getType(&st, unsigned(i)) & ~1u;
            s.subType = m_described->getSubType(&st, unsigned(i));
            s.scale = m_described->getScale(&st, unsigned(i));
            s.length = m_described->getLength(&st, unsigned(i));
            s.charset = m_described->getCharSet(&st, unsigned(i));
            st.check();
            m_describedShapes << s;
        }

        m_output.reset(m_statement->getOutputMetadata(&st));
        st.check();
        const unsigned count = m_output->getCount(&st);
        st.check();
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo c;
            c.alias = QString::fromUtf8(m_output->getAlias(&st, i));
            c.type = m_output->getType(&st, i) & ~1u;
            c.subType = m_output->getSubType(&st, i);
            c.scale = m_output->getScale(&st, i);
            c.length = m_output->getLength(&st, i);
            c.charset = m_output->getCharSet(&st, i);
            c.nullable = m_output->isNullable(&st, i);
            m_outputOffsets << m_output->getOffset(&st, i);
            m_outputNullOffsets << m_output->getNullOffset(&st, i);
            st.check();
            m_columns << c;
        }
        const unsigned length = m_output->getMessageLength(&st);
        st.check();
        // One buffer for the output row, sized once, written by execute or fetch and read by
        // isNull and value.
        m_outputBuffer = QByteArray(int(length), '\0');
        // Without columns the output metadata is ended, so execute passes no output message to the
        // engine.
        if (count == 0)
            m_output.end();
    } catch (...) {
        // A constructor that throws runs no destructor, so whatever was made so far is freed here.
        dispose();
        throw;
    }
    if (SqlTrace *trace = SqlTrace::current())
        trace->prepared(this, transaction.handle(), sql);
}

Statement::~Statement()
{
    dispose();
}

void Statement::dispose()
{
    // The cursor is closed first and the statement freed last, so nothing made from the statement
    // outlives it.
    closeCursor();
    m_executedIn = nullptr;
    for (Owned<IMessageMetadata> *m : {&m_input, &m_described, &m_output})
        m->end();
    if (m_statement) {
        if (SqlTrace *trace = SqlTrace::current())
            trace->freed(this);
        m_statement.end();
    }
}

void Statement::transactionEnding(const Transaction &transaction)
{
    // Only a statement last run in this transaction has a cursor or blob ids tied to it; other
    // transactions ending leave it alone.
    if (m_executedIn == &transaction) {
        closeCursor();
        m_executedIn = nullptr;
    }
}

void Statement::closeCursor()
{
    if (!m_cursor)
        return;
    if (SqlTrace *trace = SqlTrace::current())
        trace->cursorClosed(this);
    m_cursor.end();
}

namespace {

// The UTF-8 of `text` into `out`, in the buffer `out` kept from the
// parameter's last value: a statement run in a loop converts its texts
// without a new buffer each time.
void utf8Into(const QString &text, QByteArray &out)
{
    // requiredSpace gives the worst case, and the buffer is then cut to the bytes actually
    // written; the QByteArray's capacity stays for the next value.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    out.resize(utf8.requiredSpace(text.size()));
    char *end = utf8.appendToBuffer(out.data(), text);
    out.truncate(end - out.constData());
}

} // namespace

// Chooses each parameter's shape from its value's type rather than the described one. When every
// shape equals the last run's, the metadata and buffer are reused; otherwise a new layout is built
// from the described one and the offsets reread.
void Statement::buildInput(const QList<const Param *> &parameters)
{
    QList<Shape> &shapes = m_nextShapes;
    shapes.clear();
    m_texts.resize(m_parameterCount);
    for (int i = 0; i < m_parameterCount; ++i) {
        const Shape &d = m_describedShapes.at(i);
        const Value &v = parameters.at(i)->value();
        Shape s;
        switch (v.type()) {
        case ValueType::Unassigned:
        // A null keeps the described shape, so setting a parameter to null needs no new layout.
        case ValueType::Null: s = d; break;
        case ValueType::Integer:
            s.type = SQL_LONG;
            s.length = sizeof(ISC_LONG);
            break;
        case ValueType::LargeInt:
            s.type = SQL_INT64;
            s.length = sizeof(ISC_INT64);
            break;
        case ValueType::Float:
            s.type = SQL_DOUBLE;
            s.length = sizeof(double);
            break;
        case ValueType::Currency:
            s.type = SQL_INT64;
            // Currency goes as a scaled 64-bit integer with four decimals: 12.34 has raw 123400.
            s.scale = -4;
            s.length = sizeof(ISC_INT64);
            break;
        case ValueType::Text:
        case ValueType::Bytes:
            if (d.type == SQL_BLOB) {
                s = d;
                // A blob parameter's content is kept whole and written into a new blob by
                // writeInput.
                m_texts[i] = v.type() == ValueType::Bytes ? v.toBytes() : v.toString().toUtf8();
            } else {
                const bool bytes = v.type() == ValueType::Bytes;
                if (const QString *text = v.textIf())
                    utf8Into(*text, m_texts[i]);
                else
                    m_texts[i] = v.toBytes();
                const qsizetype size = m_texts[i].size();
                s.type = SQL_VARYING;
                // Example: a VARCHAR column described as 160 bytes and a 10-byte value gives
                // max(160, 32) = 160. The same value for a non-text parameter gives 32.
                s.length = varyingLength(isText(d.type) ? d.length : 0, size);
                // Bytes go as OCTETS; text keeps a text column's character set, and otherwise is
                // sent as UTF8.
                s.charset = bytes ? CharsetOctets : (isText(d.type) ? d.charset : CharsetUtf8);
            }
            break;
        case ValueType::Date:
            s.type = SQL_TYPE_DATE;
            s.length = sizeof(ISC_DATE);
            break;
        case ValueType::DateTime:
            s.type = SQL_TIMESTAMP;
            s.length = sizeof(ISC_TIMESTAMP);
            break;
        case ValueType::Time:
            s.type = SQL_TYPE_TIME;
            s.length = sizeof(ISC_TIME);
            break;
        case ValueType::Boolean:
            s.type = SQL_BOOLEAN;
            s.length = 1;
            break;
        }
        shapes << s;
    }
    if (m_input && shapes == m_shapes)
        return;

    Status st(&m_attachment->archive());
    Owned<Firebird::IMetadataBuilder> builder(m_described->getBuilder(&st));
    st.check();
    for (int i = 0; i < m_parameterCount; ++i) {
        const Shape &s = shapes.at(i);
        const unsigned n = unsigned(i);
        // `| 1u` makes each parameter nullable, so writeInput's null indicator is honoured.
        builder->setType(&st, n, s.type | 1u);
        builder->setSubType(&st, n, s.subType);
        builder->setLength(&st, n, s.length);
        builder->setScale(&st, n, s.scale);
        builder->setCharSet(&st, n, s.charset);
        st.check();
    }
    IMessageMetadata *metadata = builder->getMetadata(&st);
    // The builder is ended before the check, so a failed getMetadata leaves it freed too.
    builder.end();
    st.check();
    m_input.reset(metadata);
    m_shapes = shapes;
    m_inputOffsets.clear();
    m_inputNullOffsets.clear();
    for (int i = 0; i < m_parameterCount; ++i) {
        m_inputOffsets << m_input->getOffset(&st, unsigned(i));
        m_inputNullOffsets << m_input->getNullOffset(&st, unsigned(i));
    }
    const unsigned length = m_input->getMessageLength(&st);
    st.check();
    // A fresh, zero-filled buffer is made only when the layout changed.
    m_inputBuffer = QByteArray(int(length), '\0');
}

// Each value is copied to its offset in the buffer as its shape's type, with the null indicator at
// -1 for null or unassigned and 0 otherwise. VARCHAR values are written as a two-byte length and
// then the bytes; a blob is created in the transaction and written in 32 KiB segments, and its id
// goes into the buffer.
void Statement::writeInput(Transaction &transaction, const QList<const Param *> &parameters)
{
    char *buffer = m_inputBuffer.data();
    for (int i = 0; i < m_parameterCount; ++i) {
        const Shape &s = m_shapes.at(i);
        const Value &v = parameters.at(i)->value();
        char *p = buffer + m_inputOffsets.at(i);
        auto *null = reinterpret_cast<short *>(buffer + m_inputNullOffsets.at(i));
        if (v.isNull() || v.type() == ValueType::Unassigned) {
            *null = -1;
            continue;
        }
        *null = 0;
        switch (s.type) {
        case SQL_LONG: {
            const ISC_LONG x = v.toInt();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_INT64: {
            const ISC_INT64 x = v.type() == ValueType::Currency ? v.toCurrency().raw() : v.toInt64();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_VARYING: {
            const QByteArray &bytes = m_texts.at(i);
            // Only a text longer than the shape's capped length is refused here, before anything
            // is copied.
            if (bytes.size() > qsizetype(s.length))
                throw EDatabaseError(
                    QStringLiteral("Testo troppo lungo per un parametro dell'istruzione SQL (%1 byte, al più %2).")
                        .arg(bytes.size())
                        .arg(s.length));
            const auto n = static_cast<unsigned short>(bytes.size());
            std::memcpy(p, &n, sizeof n);
            std::memcpy(p + sizeof n, bytes.constData(), size_t(bytes.size()));
            break;
        }
        case SQL_BLOB: {
            const QByteArray &bytes = m_texts.at(i);
            ISC_QUAD id{};
            Status st(&m_attachment->archive());
            Owned<Firebird::IBlob> blob(m_attachment->handle()->createBlob(&st, transaction.handle(), &id, 0, nullptr));
            st.check();
            constexpr qsizetype Segment = 32768;
            // Writing stops at the first failed segment, and the check right after raises it.
            for (qsizetype at = 0; at < bytes.size() && !st.failed(); at += Segment)
                blob->putSegment(&st, unsigned(qMin(Segment, bytes.size() - at)), bytes.constData() + at);
            st.check();
            blob->close(&st);
            st.check();
            // The blob is closed, so the owner gives it up instead of cancelling it.
            blob.forget();
            std::memcpy(p, &id, sizeof id);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE x = engineDate(v.toDate());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date = engineDate(dt.date());
            x.timestamp_time = engineTime(dt.time());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME x = engineTime(v.toTime());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN: *reinterpret_cast<unsigned char *>(p) = v.toBool() ? 1 : 0; break;
        default: throw EDatabaseError(QStringLiteral("Tipo di parametro non gestito (%1).").arg(s.type));
        }
    }
}

void Statement::execute(Transaction &transaction, const QList<const Param *> &parameters)
{
    // Order: parameter count, then the cursor is closed, then the inputs are built and written,
    // then tracing, then the run. m_executedIn is cleared first, so a failing run leaves no
    // transaction recorded.
    if (!m_statement)
        throw EDatabaseError(QStringLiteral("Istruzione SQL non più valida: la connessione è stata chiusa."));
    if (parameters.size() != m_parameterCount)
        throw EDatabaseError(QStringLiteral("Numero di parametri errato per l'istruzione SQL (%1 invece di %2).")
                                 .arg(parameters.size())
                                 .arg(m_parameterCount));
    closeCursor();
    m_executedIn = nullptr;
    IMessageMetadata *input = nullptr;
    void *inputBuffer = nullptr;
    // Without parameters the engine receives no input metadata and no buffer.
    if (m_parameterCount > 0) {
        buildInput(parameters);
        writeInput(transaction, parameters);
        input = m_input.get();
        inputBuffer = m_inputBuffer.data();
    }
    if (SqlTrace *trace = SqlTrace::current()) {
        QList<SqlTraceField> fields;
        fields.reserve(m_shapes.size());
        for (const Shape &s : std::as_const(m_shapes))
            fields.append({s.type, s.subType, s.scale, s.length, s.charset});
        // The trace receives the filled input buffer along with the field shapes.
        trace->executed(this, transaction.handle(), m_hasCursor, input ? fields : QList<SqlTraceField>{},
                        input ? m_inputBuffer : QByteArray());
    }
    Status st(&m_attachment->archive());
    if (m_hasCursor) {
        Firebird::IResultSet *cursor = m_statement->openCursor(&st, transaction.handle(), input, inputBuffer,
                                                               m_output.get(), 0);
        st.check();
        m_cursor.reset(cursor);
    } else {
        // A statement without a cursor writes its single output row, if any, straight into the
        // output buffer.
        m_statement->execute(&st, transaction.handle(), input, inputBuffer, m_output.get(),
                             m_output ? m_outputBuffer.data() : nullptr);
        st.check();
    }
    // Recorded only after success; value() needs it to read blobs.
    m_executedIn = &transaction;
}

// Each fetch overwrites the output buffer with the next row. At the end the cursor is closed, so
// later calls return false with no engine call.
bool Statement::fetch()
{
    if (!m_cursor)
        return false;
    Status st(&m_attachment->archive());
    const int result = m_cursor->fetchNext(&st, m_outputBuffer.data());
    st.check();
    if (SqlTrace *trace = SqlTrace::current())
        trace->fetched(this, result == IStatus::RESULT_OK);
    if (result == IStatus::RESULT_OK)
        return true;
    closeCursor();
    return false;
}

// -1 for a freed statement or when the engine will not tell, and 1 for a single-row INSERT without
// asking.
qint64 Statement::affectedRows()
{
    if (!m_statement)
        return -1;
    if (m_singleInsert)
        return 1;
    Status st(&m_attachment->archive());
    const ISC_UINT64 n = m_statement->getAffectedRecords(&st);
    if (st.failed())
        return -1;
    return qint64(n);
}

bool Statement::isNull(int column) const
{
    // The engine's null indicator: any nonzero value means null.
    return *reinterpret_cast<const short *>(m_outputBuffer.constData() + m_outputNullOffsets.at(column)) != 0;
}

Value Statement::value(int column) const
{
    if (isNull(column))
        return Value::null();
    const ColumnInfo &c = m_columns.at(column);
    const char *p = m_outputBuffer.constData() + m_outputOffsets.at(column);
    // Scale 0 gives an int, or a qint64 for INT64. A scale from -1 to -4 becomes Currency: NUMERIC
    // 1234 at scale -2 times 10^2 gives raw 123400, that is 12.34. Smaller scales become a double,
    // so 123456 at scale -6 reads 0.123456; a positive scale multiplies.
    auto scaled = [&](qint64 x) -> Value {
        if (c.scale == 0)
            return c.type == SQL_INT64 ? Value(qint64(x)) : Value(int(x));
        if (c.scale < 0 && c.scale >= -4) {
            // The index 4 + scale picks the factor that brings the value to four decimals: scale
            // -2 gives index 2, which is 100.
            const qint64 factor = powersOfTen[4 + c.scale];
            // Refused before multiplying, so a value too large for Currency's raw form throws
            // instead of wrapping.
            if (x > std::numeric_limits<qint64>::max() / factor || x < std::numeric_limits<qint64>::min() / factor)
                throw EDatabaseError(
                    QStringLiteral("Importo fuori dall'intervallo gestito nella colonna %1.").arg(c.alias));
            return Value(Currency::fromRaw(x * factor));
        }
        if (c.scale < 0)
            return Value(double(x) / double(powersOfTen[qMin(-c.scale, 18)]));
        return Value(double(x) * double(powersOfTen[qMin(c.scale, 18)]));
    };
    switch (c.type) {
    case SQL_TEXT: {
        // CHAR is padded with spaces to its length; every trailing space is dropped, including
        // spaces that were part of the value.
        qsizetype end = c.length;
        while (end > 0 && p[end - 1] == ' ')
            --end;
        return Value(QString::fromUtf8(p, end));
    }
    case SQL_VARYING: {
        unsigned short n = 0;
        std::memcpy(&n, p, sizeof n);
        // VARCHAR is a two-byte length followed by that many bytes.
        return Value(QString::fromUtf8(p + sizeof n, n));
    }
    case SQL_SHORT: {
        short x = 0;
        std::memcpy(&x, p, sizeof x);
        return scaled(x);
    }
    case SQL_LONG: {
        ISC_LONG x = 0;
        std::memcpy(&x, p, sizeof x);
        return scaled(x);
    }
    case SQL_INT64: {
        ISC_INT64 x = 0;
        std::memcpy(&x, p, sizeof x);
        return scaled(x);
    }
    case SQL_FLOAT: {
        float x = 0;
        std::memcpy(&x, p, sizeof x);
        return Value(double(x));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x = 0;
        std::memcpy(&x, p, sizeof x);
        return Value(x);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x = 0;
        std::memcpy(&x, p, sizeof x);
        return Value(dateOf(x));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x = 0;
        std::memcpy(&x, p, sizeof x);
        return Value(timeOf(x));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x{};
        std::memcpy(&x, p, sizeof x);
        return Value(QDateTime(dateOf(x.timestamp_date), timeOf(x.timestamp_time)));
    }
    case SQL_BOOLEAN: return Value(*reinterpret_cast<const unsigned char *>(p) != 0);
    case SQL_NULL: return Value::null();
    case SQL_BLOB: {
        // A blob is read through the transaction that ran the statement, which must still be
        // active.
        if (!m_executedIn || !m_executedIn->active())
            throw EDatabaseError(QStringLiteral("Nessuna riga corrente nel risultato della query."));
        ISC_QUAD id{};
        std::memcpy(&id, p, sizeof id);
        if (SqlTrace *trace = SqlTrace::current())
            trace->blobRead(this, column);
        Status st(&m_attachment->archive());
        Owned<Firebird::IBlob> blob(m_attachment->handle()->openBlob(&st, m_executedIn->handle(), &id, 0, nullptr));
        st.check();
        QByteArray bytes;
        char segment[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof segment, segment, &got);
            // Reading stops on failure or when the result is neither a full nor a partial segment,
            // that is, when there is no more data.
            if (st.failed() || (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT))
                break;
            bytes.append(segment, got);
        }
        st.check();
        blob->close(&st);
        // A close the engine refused leaves the blob to its owner.
        if (!st.failed())
            blob.forget();
        // A text sub-type becomes a UTF-8 QString; any other sub-type comes back as bytes.
        if (c.subType == isc_blob_text)
            return Value(QString::fromUtf8(bytes));
        return Value(bytes);
    }
    default: break;
    }
    throw EDatabaseError(QStringLiteral("Tipo di colonna non gestito (%1) nella colonna %2.").arg(c.type).arg(c.alias));
}

} // namespace platform::fb
