/*
 * Resolves paths written with backslashes and in any letter case against the real file system,
 * turns a failed write into words for the user, and names, sweeps and commits the temporary files
 * of a save. findPath walks the cleaned path one part at a time, starting from the root or the
 * current folder, and the two-argument form only joins its inputs and delegates.
 * saveTemporaryTemplate and removeSaveTemporaries share the suffix and the count of random
 * characters kept in the anonymous namespace, so every name built by the first is matched by the
 * second.
 */
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <QStorageInfo>
#include <QStringList>

namespace platform {

QString findPath(const QString &path)
{
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool trailing = slashed.endsWith(QLatin1Char('/'));
    // cleanPath folds "." and "x/.." away and drops a trailing "/", which is why the slash was
    // noted first: "..\etc\wun\" becomes "../etc/wun" with trailing true.
    const QString clean = QDir::cleanPath(slashed);
    if (clean.isEmpty())
        return clean;
    const bool absolute = clean.startsWith(QLatin1Char('/'));
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    // Stays true while every part so far exists or was matched; once a part is missing there is no
    // folder to list, so later parts are appended as written.
    bool searching = true;
    for (const QString &part : parts) {
        QString next = part;
        // "." and ".." are kept as written; after cleanPath only leading ".." parts remain in a
        // relative path.
        if (searching && part != QLatin1String("..") && part != QLatin1String(".")) {
            const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
            // The exact spelling wins when it exists, so the folder is listed only on a miss; when
            // several entries differ only by case, the first in listing order is taken.
            if (!QFileInfo::exists(dir.filePath(part))) {
                searching = false;
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                          | QDir::NoDotAndDotDot);
                for (const QString &entry : entries)
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        next = entry;
                        searching = true;
                        break;
                    }
            }
        }
        // A "/" is added only between parts: neither the root "/" nor an empty relative start
        // needs one. For "/USR/x" with "usr" on disk and no "x", the result is "/usr/x".
        if (!current.isEmpty() && !current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += next;
    }
    if (trailing && !current.endsWith(QLatin1Char('/')))
        current += QLatin1Char('/');
    return current;
}

QString findPath(const QString &base, const QString &relative)
{
    if (base.isEmpty())
        return findPath(relative);
    QString joined = base;
    joined.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    return findPath(joined + relative);
}

QString writeFailureReason(const QString &fileName, const QString &deviceError)
{
    // Less than this is a full disk for every file the programs write.
    constexpr qint64 NearlyFull = 64 * 1024;
    // Climbs to the nearest existing ancestor, stopping at the root where absolutePath returns the
    // folder itself, so QStorageInfo is given a folder that exists.
    QString folder = QFileInfo(fileName).absolutePath();
    for (QString up = QFileInfo(folder).absolutePath(); !QFileInfo::exists(folder) && up != folder;
         up = QFileInfo(folder).absolutePath())
        folder = up;
    const QStorageInfo storage(folder);
    const bool full = deviceError.contains(QLatin1String("No space left"), Qt::CaseInsensitive)
                      || (storage.isValid() && storage.isReady() && storage.bytesAvailable() < NearlyFull);
    if (full)
        return QStringLiteral("spazio su disco esaurito (%1). Liberare spazio e ripetere l'operazione.")
            .arg(QDir::toNativeSeparators(storage.isValid() ? storage.rootPath() : folder));
    return deviceError.isEmpty() ? QStringLiteral("errore di scrittura") : deviceError;
}

QString writeError(const QIODevice &device)
{
    // A write cut short by a full disk leaves a file device without words
    // of its own ("Unknown error"); the system's say it.
    if (const int error = errno; error == ENOSPC)
        return QString::fromLocal8Bit(std::strerror(error));
    return device.errorString();
}

namespace {
const QLatin1String TemporarySuffix(".tmp");
constexpr int TemporaryRandomChars = 6;
} // namespace

QString saveTemporaryTemplate(const QString &target)
{
    const QFileInfo info(target);
    // For "/data/a.txt" this gives "/data/a.txt.XXXXXX.tmp".
    return info.absolutePath() + QLatin1Char('/') + info.fileName() + QLatin1Char('.')
           + QString(TemporaryRandomChars, QLatin1Char('X')) + TemporarySuffix;
}

void removeSaveTemporaries(const QString &target)
{
    const QFileInfo info(target);
    const QString prefix = info.fileName() + QLatin1Char('.');
    // For "a.txt": "a.txt." (6) + 6 + ".tmp" (4) = 16 characters.
    const qsizetype length = prefix.size() + TemporaryRandomChars + TemporarySuffix.size();
    // Accepts only ASCII letters and digits in the six places; it runs after the length and prefix
    // checks, so every at() is in range.
    const auto random = [&](const QString &name) {
        for (qsizetype i = prefix.size(); i < prefix.size() + TemporaryRandomChars; ++i)
            if (const QChar c = name.at(i); !(c.isLetterOrNumber() && c.unicode() < 0x80))
                return false;
        return true;
    };
    QDir folder(info.absolutePath());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.size() == length && name.startsWith(prefix) && name.endsWith(TemporarySuffix) && random(name))
            folder.remove(name);
}

// && stops at a failed flush, so commit() is not reached and the target is left as it was.
bool commitSaveFile(QSaveFile &file)
{
    // Left uncommitted, the file is discarded with the object.
    return file.flush() && file.commit();
}

} // namespace platform
