#include "Exceptions.h"

namespace platform {

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

Failure failureOf(const std::exception &error)
{
    if (dynamic_cast<const EWriteError *>(&error))
        return Failure::Installation;
    const auto *database = dynamic_cast<const EDatabaseError *>(&error);
    if (!database)
        return Failure::Data;
    if (database->archiveFailure())
        return Failure::Installation;
    switch (database->cause()) {
    case EDatabaseError::Cause::Conflict:
    case EDatabaseError::Cause::Duplicate: return Failure::Concurrent;
    case EDatabaseError::Cause::Permission: return Failure::Permission;
    default: return Failure::Data;
    }
}

void raiseAssertion(const QString &message, const char *file, int line)
{
    // The message stands as the caller wrote it: callers and users match on
    // it. Where it came from is kept for the log, not for the message.
    Q_UNUSED(file);
    Q_UNUSED(line);
    throw EAssertionFailed(message);
}

} // namespace platform
