#pragma once
// Exception classes of the platform and of the framework the programs were
// designed against. Every failure travels as one of these; messages are the
// user's Italian texts and are shown as they stand.
#include <QList>
#include <QString>
#include <exception>

namespace platform {

// Base of every exception the system raises. Carries a QString message;
// what() gives it as UTF-8 for logs and test output.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A value could not be converted (text to number, null to integer, ...).
class EConvertError : public Exception {
    using Exception::Exception;
};

// Arithmetic outside the representable range (Currency overflow, division by zero).
class EOverflowError : public Exception {
    using Exception::Exception;
};

// An index outside a list's range.
class EListError : public Exception {
    using Exception::Exception;
};

// A dataset operation that the dataset's state does not allow, a missing
// field, a damaged dataset file.
class EDataSetError : public Exception {
    using Exception::Exception;
};

// A statement or connection failure reported by the database engine. Its
// message says first, in Italian, what happened and what to do, then the
// engine's own words.
class EDatabaseError : public Exception {
public:
    // What failed, as the engine's error codes tell it.
    enum class Cause {
        // The statement or its data (a value refused by a constraint or a
        // conversion, a missing table): the work of one record or person may
        // fail alone.
        Statement,
        // A value that must be unique is there already (a primary or unique
        // key): written by another connection meanwhile, or a fault of the
        // program; not a record's data as the user typed or imported it.
        Duplicate,
        // The archive's user may not do this (no permission on a table or
        // procedure): the installation's, whatever the record.
        Permission,
        // Another connection changed or holds the row (update conflict,
        // deadlock, a lock wait that timed out): the transaction may be run
        // again from its start.
        Conflict,
        // The archive itself: disk full or another I/O error, the connection
        // lost or shut down. Nothing a record's data can mend; whatever runs
        // must end and say so.
        Archive,
        // The archive is damaged: a page that reads wrong or fails its
        // checksum, an engine consistency check. No record's data causes it,
        // and every later record would meet it: whatever runs must end, and
        // the archive be rebuilt by a backup and restore.
        Damaged,
        // The archive is not of the structure the program's statements were
        // written for: a table, a column or a procedure they name is not
        // there. Whatever runs must end; a backup and restore gives the same
        // structure back, the archive wants the program of its structure.
        Structure
    };
    // `explanation`: what the user is told first, in Italian, when the
    // message begins with it after words of the operation that met it.
    explicit EDatabaseError(QString message, Cause cause = Cause::Statement, QList<qint64> engineCodes = {},
                            QString sqlState = {}, QString explanation = {})
        : Exception(std::move(message)), m_cause(cause), m_engineCodes(std::move(engineCodes)),
          m_sqlState(std::move(sqlState)), m_explanation(std::move(explanation))
    {
    }
    // Another message for the same failure: its cause, the engine's codes
    // and the explanation kept.
    EDatabaseError(QString message, const EDatabaseError &same)
        : Exception(std::move(message)), m_cause(same.m_cause), m_engineCodes(same.m_engineCodes),
          m_sqlState(same.m_sqlState), m_explanation(same.m_explanation)
    {
    }
    Cause cause() const { return m_cause; }
    // The archive failed, is damaged or is not of the program's structure:
    // nothing of a record's data.
    bool archiveFailure() const
    {
        return m_cause == Cause::Archive || m_cause == Cause::Damaged || m_cause == Cause::Structure;
    }
    const QString &explanation() const { return m_explanation; }
    // The engine's error codes (its status vector's, in order) and its
    // SQLSTATE ("42S22"); none for a failure the program raised itself.
    const QList<qint64> &engineCodes() const { return m_engineCodes; }
    const QString &sqlState() const { return m_sqlState; }
    bool hasEngineCode(qint64 code) const { return m_engineCodes.contains(code); }
    // A number beyond what the archive's arithmetic holds (SQLSTATE 22003:
    // an integer or numeric overflow, a value out of range): a value the
    // statement computed or wrote is too large.
    bool numericOverflow() const
    {
        return m_sqlState == QLatin1String("22003") || hasEngineCode(IntegerOverflowCode)
               || hasEngineCode(NumericOutOfRangeCode);
    }
    // The engine's codes of those (isc_exception_integer_overflow,
    // isc_numeric_out_of_range).
    static constexpr qint64 IntegerOverflowCode = 335544779;
    static constexpr qint64 NumericOutOfRangeCode = 335544916;

private:
    Cause m_cause;
    QList<qint64> m_engineCodes;
    QString m_sqlState;
    QString m_explanation;
};

// A file could not be written (its disk full, no permission, its folder
// gone): a fault of the installation, never of the data being written, and
// every later write there would meet it too. Whatever runs ends, saying why;
// the message names the file and the cause.
class EWriteError : public Exception {
    using Exception::Exception;
};

// The silent abort: unwinds the current operation and shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// A programming error detected at run time. Raised by ZEP_ASSERT in every
// build type; never compiled out.
class EAssertionFailed : public Exception {
    using Exception::Exception;
};

// How whatever runs over records or persons (an import's persons, the
// file's persons, a store's saves) reads a failure: one reading for all.
enum class Failure {
    // The data of the record or person at hand (a value refused, a rule
    // broken, a statement that failed on it), or the silent abort: that one
    // fails alone.
    Data,
    // Another connection wrote or holds the same rows meanwhile (an update
    // conflict, a unique value written first): the unit may be run again
    // from its start.
    Concurrent,
    // The archive's user may not do it: no record would succeed.
    Permission,
    // The archive failed, is damaged or is not of the program's structure,
    // or a file of the installation could not be written: whatever runs
    // ends, blaming no record.
    Installation
};
Failure failureOf(const std::exception &error);

[[noreturn]] void raiseAssertion(const QString &message, const char *file, int line);

} // namespace platform

// The framework's exception classes: error, warning, and the exception with
// a severity and a code. ETovWarning derives from EUqWarning.
class EUqError : public platform::Exception {
    using Exception::Exception;
};
class EUqWarning : public platform::Exception {
    using Exception::Exception;
};
class EUqException : public platform::Exception {
public:
    enum class Severity { Information, Warning, Error };
    EUqException(QString message, Severity severity, int code)
        : Exception(std::move(message)), m_severity(severity), m_code(code)
    {
    }
    Severity severity() const { return m_severity; }
    int code() const { return m_code; }

private:
    Severity m_severity;
    int m_code;
};

// Assertion that stays on in release builds: the message is the text the
// caller gives (for instance "Query: " + name).
#define ZEP_ASSERT(cond, message)                                                                                      \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::platform::raiseAssertion((message), __FILE__, __LINE__);                                                 \
    } while (0)
