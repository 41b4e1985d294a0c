/*
 * Holds the one installed Services object, the default CoreServices for programs without windows,
 * scope guards for the wait cursor and wait form, and short free functions that forward to the
 * installed object. The object lives in a function-local static unique_ptr: instance() creates a
 * CoreServices on first use, and install() swaps in another and hands back what was held. The main
 * folder and version are stored on the Services object itself, so installing a new one drops
 * values set on the old one. CoreServices writes messages to standard error, refuses dialogs,
 * ignores the wait cursor and form, and opens documents through QProcess.
 */
#include "Services.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

namespace platform {

namespace {

std::unique_ptr<Services> &installed()
{
    // Built on first use, so it does not depend on the order in which translation units are
    // initialized.
    static std::unique_ptr<Services> services;
    return services;
}

// "C:\prog" becomes "C:/prog/"; a folder already ending in "/" gets no second one.
QString withSlash(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

// ---------------------------------------------------------------------------
// Services

Services::~Services() = default;

Services &Services::instance()
{
    auto &s = installed();
    // Also after install(nullptr): the next call creates a fresh CoreServices.
    if (!s)
        s = std::make_unique<CoreServices>();
    return *s;
}

std::unique_ptr<Services> Services::install(std::unique_ptr<Services> services)
{
    auto &s = installed();
    // Null only when nothing had been installed and instance() had not yet created the default.
    std::unique_ptr<Services> previous = std::move(s);
    s = std::move(services);
    return previous;
}

QString Services::mainFolder() const
{
    if (!m_mainFolder.isEmpty())
        return m_mainFolder;
    QDir dir(QCoreApplication::applicationDirPath());
    // "/opt/prog/bin" gives "/opt/prog/"; the match ignores case, so "BIN" counts too.
    if (dir.dirName().compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0)
        dir.cdUp();
    return withSlash(dir.absolutePath());
}

void Services::setMainFolder(const QString &folder)
{
    // An empty folder clears the setting, so mainFolder() goes back to deriving it from the
    // program's location.
    m_mainFolder = folder.isEmpty() ? QString() : withSlash(folder);
}

QString Services::programVersion() const
{
    if (!m_programVersion.isEmpty())
        return m_programVersion;
    return QCoreApplication::applicationVersion();
}

void Services::setProgramVersion(const QString &version)
{
    m_programVersion = version;
}

// ---------------------------------------------------------------------------
// CoreServices

MessageButton CoreServices::showMessage(const MessageRequest &request)
{
    QTextStream err(stderr);
    if (request.caption.isEmpty())
        err << request.text << Qt::endl;
    else
        err << request.caption << ": " << request.text << Qt::endl;
    // type and defaultButton are not used: the answer depends only on the buttons offered.
    return closedBoxAnswer(request.buttons);
}

int CoreServices::execDialog(QDialog &)
{
    // Throws, so no result code of a dialog that never ran reaches the caller.
    throw EUqError(QStringLiteral("Questo programma non ha finestre: impossibile mostrare una finestra di dialogo."));
}

void CoreServices::pushWaitCursor(WaitCursorShape) {}

void CoreServices::popWaitCursor() {}

void CoreServices::showWaitForm(const QString &, const QString &) {}

void CoreServices::hideWaitForm() {}

void CoreServices::processEvents()
{
    // Clicks and keys stay queued until a later pass of the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CoreServices::processUserInput()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CoreServices::sleep(int milliseconds)
{
    // Zero and negative waits return at once; the cast only sees positive values.
    if (milliseconds > 0)
        QThread::msleep(ulong(milliseconds));
}

void CoreServices::openDocument(const ShellRequest &request)
{
    QString file = QDir::fromNativeSeparators(request.file);
    const QString folder = QDir::fromNativeSeparators(request.folder);
    // A relative "doc.pdf" with folder "/home/u" becomes "/home/u/doc.pdf"; an absolute file
    // ignores the folder.
    if (QDir::isRelativePath(file) && !folder.isEmpty())
        file = QDir(folder).filePath(file);
    const QFileInfo info(file);
    if (!info.exists())
        throw EUqError(
            QStringLiteral("Impossibile aprire \"%1\": file non trovato.").arg(QDir::toNativeSeparators(file)));
    const QString workDir = folder.isEmpty() ? info.absolutePath() : folder;

    QString program;
    QStringList arguments;
    // An executable file is run directly with its parameters split as a command line; anything
    // else goes to xdg-open, and the parameters are not passed.
    if (info.isFile() && info.isExecutable()) {
        program = info.absoluteFilePath();
        arguments = QProcess::splitCommand(request.parameters);
    } else {
        program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (program.isEmpty())
            throw EUqError(
                QStringLiteral("Impossibile aprire \"%1\": nessun programma per aprire i documenti (xdg-open).")
                    .arg(QDir::toNativeSeparators(file)));
        arguments << info.absoluteFilePath();
    }

    if (request.wait) {
        QProcess p;
        p.setWorkingDirectory(workDir);
        p.start(program, arguments);
        if (!p.waitForStarted())
            throw EUqError(
                QStringLiteral("Impossibile avviare \"%1\": %2").arg(QDir::toNativeSeparators(file), p.errorString()));
        // No time limit, and the program's exit code is not checked.
        p.waitForFinished(-1);
    } else if (!QProcess::startDetached(program, arguments, workDir)) {
        throw EUqError(QStringLiteral("Impossibile avviare \"%1\".").arg(QDir::toNativeSeparators(file)));
    }
}

// ---------------------------------------------------------------------------
// helpers

MessageButton closedBoxAnswer(MessageButtons buttons)
{
    // Cancel is checked before No: Yes|No|Cancel gives Cancel, Yes|No gives No.
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    return Ok;
}

WaitCursor::WaitCursor(WaitCursorShape shape)
{
    // Each end calls instance() separately, so a pop goes to whatever object is installed when the
    // guard is destroyed.
    Services::instance().pushWaitCursor(shape);
}

WaitCursor::~WaitCursor()
{
    Services::instance().popWaitCursor();
}

// The caption is kept because setText shows the form again with the same caption and new text.
WaitForm::WaitForm(const QString &caption, const QString &text) : m_caption(caption)
{
    Services::instance().showWaitForm(caption, text);
}

WaitForm::~WaitForm()
{
    Services::instance().hideWaitForm();
}

void WaitForm::setText(const QString &text)
{
    Services::instance().showWaitForm(m_caption, text);
}

MessageButton showMessage(const QString &text, const QString &caption, MessageType type, MessageButtons buttons,
                          MessageButton defaultButton)
{
    MessageRequest r;
    r.text = text;
    r.caption = caption;
    r.type = type;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return Services::instance().showMessage(r);
}

QString mainFolder()
{
    return Services::instance().mainFolder();
}

QString programVersion()
{
    return Services::instance().programVersion();
}

} // namespace platform
