/*
 * Records every message, dialog, cursor and wait-form request made through platform::Services and
 * answers them from the scripted queues, each reply or handler used once, in order. Dialogs run
 * only through the process-wide runner, which can take handlers with takeDialogHandler.
 */
#include "RecordingServices.h"

#include "Exceptions.h"

using namespace platform;

QStringList RecordingServices::messageTexts() const
{
    QStringList out;
    for (const MessageRequest &m : m_messages)
        out << m.text;
    return out;
}

// Leaves the cursor depth and the wait form's visibility as they are, so a cursor still pushed
// stays counted.
void RecordingServices::clear()
{
    m_replies.clear();
    m_dialogHandlers.clear();
    m_userInput = nullptr;
    m_messages.clear();
    m_dialogs.clear();
    m_cursorPushes = 0;
    m_waitFormTexts.clear();
    m_shell.clear();
    m_sleeps.clear();
}

// Scripted replies come first, then the default button, then the first set button in the order
// below: No|Cancel with no default answers No.
MessageButton RecordingServices::showMessage(const MessageRequest &request)
{
    m_messages << request;
    if (!m_replies.isEmpty())
        return m_replies.takeFirst();
    if (request.defaultButton != NoButton)
        return request.defaultButton;
    const MessageButtons buttons = request.buttons ? request.buttons : Ok;
    for (MessageButton b : {Yes, No, Ok, Cancel, Abort, Retry, Ignore})
        if (buttons & b)
            return b;
    return Ok;
}

namespace {
RecordingServices::DialogRunner g_dialogRunner = nullptr;
}

void RecordingServices::setDialogRunner(DialogRunner runner)
{
    g_dialogRunner = runner;
}

std::function<int(QDialog &)> RecordingServices::takeDialogHandler()
{
    return m_dialogHandlers.isEmpty() ? std::function<int(QDialog &)>() : m_dialogHandlers.takeFirst();
}

int RecordingServices::execDialog(QDialog &dialog)
{
    if (!g_dialogRunner)
        throw EUqError(QStringLiteral("Finestra di dialogo in un test senza finestre."));
    return g_dialogRunner(*this, dialog);
}

void RecordingServices::pushWaitCursor(WaitCursorShape)
{
    ++m_cursorDepth;
    ++m_cursorPushes;
}

// A pop with nothing pushed is ignored, so the depth never goes below zero; m_cursorPushes keeps
// the total.
void RecordingServices::popWaitCursor()
{
    if (m_cursorDepth > 0)
        --m_cursorDepth;
}

void RecordingServices::showWaitForm(const QString &caption, const QString &text)
{
    Q_UNUSED(caption);
    m_waitFormVisible = true;
    m_waitFormTexts << text;
}

void RecordingServices::hideWaitForm()
{
    m_waitFormVisible = false;
}

RecordingServicesScope::RecordingServicesScope()
{
    auto services = std::make_unique<RecordingServices>();
    m_services = services.get();
    m_services->setMainFolder(m_folder.path());
    m_services->setProgramVersion(QStringLiteral("1.0.0"));
    // install hands back the services it replaces, which the destructor puts back.
    m_previous = Services::install(std::move(services));
}

RecordingServicesScope::~RecordingServicesScope()
{
    Services::install(std::move(m_previous));
}
