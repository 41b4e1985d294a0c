/*
 * Implements TUqTransaction with two flags: m_owned means this object started the transaction, and
 * m_joined means it found one already running. Commit and Rollback of a joined transaction only
 * clear the flag. An owned transaction clears m_owned before the engine call. GenerateID checks
 * the table name, builds the generator name, and reserves `count` ids in one GEN_ID call.
 */
#include "UqTransaction.h"

#include "SqlQuery.h"

#include <QRegularExpression>

using platform::EDatabaseError;

// A null database falls back to requireGlobal().
TUqTransaction::TUqTransaction(platform::Database *database)
    : m_db(database ? database : &platform::Database::requireGlobal())
{
}

TUqTransaction::~TUqTransaction()
{
    // Only an owned, still-active transaction is rolled back; a joined one belongs to its owner.
    if (InTransaction()) {
        try {
            m_db->rollback();
        } catch (...) {
            // Nothing can be reported from a destructor; the engine drops
            // the transaction with the connection in any case.
        }
    }
}

void TUqTransaction::Start()
{
    if (m_owned || m_joined)
        throw EDatabaseError(QStringLiteral("Transazione già avviata."));
    m_db->startTransaction();
    m_owned = true;
}

bool TUqTransaction::StartOrJoin()
{
    return startOrJoin(false);
}

bool TUqTransaction::StartReadOnlyOrJoin()
{
    return startOrJoin(true);
}

bool TUqTransaction::startOrJoin(bool readOnly)
{
    if (m_owned || m_joined)
        throw EDatabaseError(QStringLiteral("Transazione già avviata."));
    // The connection is already in a transaction: join it without starting one.
    if (m_db->inTransaction()) {
        m_joined = true;
        return false;
    }
    if (readOnly)
        m_db->startReadOnlyTransaction();
    else
        m_db->startTransaction();
    m_owned = true;
    return true;
}

void TUqTransaction::Commit()
{
    if (m_joined) {
        m_joined = false;
        return;
    }
    if (!m_owned)
        throw EDatabaseError(QStringLiteral("Nessuna transazione attiva da confermare."));
    // Cleared first, so a commit that throws leaves InTransaction() false and the destructor
    // attempts no rollback.
    m_owned = false;
    m_db->commit();
}

void TUqTransaction::Rollback()
{
    if (m_joined) {
        m_joined = false;
        return;
    }
    if (!m_owned)
        throw EDatabaseError(QStringLiteral("Nessuna transazione attiva da annullare."));
    m_owned = false;
    // Ended already by the connection (a commit that failed, the connection
    // cut): nothing is left to roll back.
    if (!m_db->inTransaction())
        return;
    m_db->rollback();
}

QString GeneratorName(const QString &tableName)
{
    // The name goes into the SQL text as it is, so only a letter followed by letters, digits, '_'
    // or '$' passes.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    const QString table = tableName.trimmed();
    if (!valid.match(table).hasMatch())
        throw EDatabaseError(QStringLiteral("Nome di tabella non valido per il generatore di id: '%1'").arg(tableName));
    const QString name = QStringLiteral("GEN_") + table.toUpper();
    // With the "GEN_" prefix, table names longer than 27 characters fail here.
    if (name.size() > 31)
        throw EDatabaseError(QStringLiteral("Nome del generatore di id troppo lungo: %1").arg(name));
    return name;
}

qint64 GenerateID(const QString &tableName, platform::Database *database, int count)
{
    platform::Database &db = database ? *database : platform::Database::requireGlobal();
    const QString generator = GeneratorName(tableName);
    if (count < 1)
        throw EDatabaseError(QStringLiteral("Numero di id da generare non valido: %1").arg(count));
    platform::SqlQuery q(db);
    q.setSql(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(count));
    try {
        q.open();
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("Impossibile generare un nuovo id per la tabella %1 (generatore %2): %3")
                                 .arg(tableName.toUpper(), generator, e.message()));
    }
    // GEN_ID returns the value after adding count: with the generator at 10 and count 3 it returns
    // 13, so the ids are 11, 12 and 13, and 13 - 3 + 1 = 11.
    return q.value(0).toInt64() - count + 1;
}
