/*
 * Opens the application's database connection from explicit settings, from a connection file, or
 * from a default local archive, and reports a failed open in a message box. DataModuleCreate
 * installs the owned Database as the global one, and the destructor removes it only if it is still
 * installed. OpenConnection runs the BeforeConnect hook, resolves the settings, then either hands
 * the connection to the schema or opens it. Any std::exception closes the connection and goes to
 * ShowOpenFailure. m_settingsFile records the file actually read, so the message can name it.
 */
#include "UqConnection.h"

#include "Services.h"
#include "UqMessages.h"

#include <QDir>
#include <QFileInfo>

using namespace platform;

TdmUqConnection::TdmUqConnection(QObject *parent) : QObject(parent), m_db(std::make_unique<Database>()) {}

TdmUqConnection::~TdmUqConnection()
{
    // Cleared only while the global still points here, so another connection installed later stays
    // in place.
    if (Database::global() == m_db.get())
        Database::setGlobal(nullptr);
}

QString TdmUqConnection::DefaultConnectionFile()
{
    return mainFolder() + QStringLiteral("etc/wun/Database.ini");
}

void TdmUqConnection::DataModuleCreate()
{
    Database::setGlobal(m_db.get());
}

bool TdmUqConnection::OpenConnection()
{
    try {
        // The hook runs on every call, before the early return for an open connection.
        if (BeforeConnect)
            BeforeConnect();
        if (m_db->isOpen())
            return true;
        ConnectionSettings settings;
        if (m_settings) {
            settings = *m_settings;
        } else {
            const QString file = m_connectionFile.isEmpty() ? DefaultConnectionFile() : m_connectionFile;
            // Reset before choosing, so an open from explicit settings or the default archive
            // leaves no stale file name for ShowOpenFailure to cite.
            m_settingsFile.clear();
            if (ConnectionSettings::isPresent(file)) {
                settings = ConnectionSettings::load(file, mainFolder() + QStringLiteral("bin"));
                m_settingsFile = file;
            } else {
                // No connection file: a local archive under the main folder with otherwise default
                // settings.
                settings = ConnectionSettings();
                settings.database = mainFolder() + QStringLiteral("data/zep.fdb");
            }
        }
        m_db->setSettings(settings);
        // Only the schema-less branch calls open() here.
        if (m_schema) {
            m_schema->createOrUpgrade(*m_db);
        } else {
            m_db->open();
        }
        return true;
    } catch (const std::exception &e) {
        // A partly opened connection is closed, so the next OpenConnection does not return true at
        // the isOpen() check.
        m_db->close();
        ShowOpenFailure(e);
        return false;
    }
}

void TdmUqConnection::ShowOpenFailure(const std::exception &error) const
{
    const QString engine = QString::fromUtf8(error.what());
    // The engine's words when the login is accepted but the user was
    // granted nothing on the archive's tables.
    if (!engine.contains(QLatin1String("no permission for"), Qt::CaseInsensitive)) {
        // A path, server, port, user or password of the connection file the
        // archive refused: the file to correct is named after the reason.
        const auto *database = dynamic_cast<const EDatabaseError *>(&error);
        // The setting to blame is looked up only for a database error and only when a file was
        // read; otherwise the exception is shown as it stands.
        const QString setting = database && !m_settingsFile.isEmpty()
                                    ? Database::openErrorSetting(m_db->settings(), *database)
                                    : QString();
        if (setting.isEmpty()) {
            UqShowException(error);
            return;
        }
        UqShowError(database->message()
                    + QStringLiteral("\n\nControllare %1 nel file di configurazione della connessione \"%2\".")
                          .arg(setting, QDir::toNativeSeparators(QDir::cleanPath(m_settingsFile))));
        return;
    }
    const ConnectionSettings &s = m_db->settings();
    // A remote archive name is shown as given, and a local path with native separators.
    const QString archive = s.isRemote() ? s.database : QDir::toNativeSeparators(s.database);
    // The "who" clause and the User=/Password= hint appear only when a connection file supplied
    // the settings.
    const bool file = !m_settingsFile.isEmpty();
    const QString who = file ? QStringLiteral(" indicato nel file di configurazione della connessione %1")
                                   .arg(QDir::toNativeSeparators(m_settingsFile))
                             : QString();
    UqShowError(
        QStringLiteral("L'utente \"%1\"%2 non ha i permessi per usare l'archivio \"%3\". Indicare %4un "
                       "utente abilitato o chiedere all'amministratore del database di concedergli i "
                       "permessi.\n\n%5")
            .arg(s.user, who, archive, file ? QStringLiteral("nel file (User= e Password=) ") : QString(), engine));
}
