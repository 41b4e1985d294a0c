#include "PdfWindow.h"

#include "Exceptions.h"
#include "WindowGeometry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace platform {

namespace {

QString motivo(QPdfDocument::Error errore)
{
    switch (errore) {
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("file non trovato");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("il file non è un documento PDF leggibile");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("il documento è protetto");
    default: return QStringLiteral("documento illeggibile");
    }
}

// The window the document belongs to: the top of the active window's
// owners (the main window, not a dialog that closes before it).
QWidget *proprietario()
{
    QWidget *w = QApplication::activeWindow();
    while (w && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}

// The window of the class that shows `path` already, brought to the front.
template <class Window>
Window *giaAperta(const QString &path)
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<Window *>(t); w && w->file() == path) {
            w->showNormal();
            w->raise();
            w->activateWindow();
            return w;
        }
    return nullptr;
}

// Esc, which the document's view leaves to its window, closes the window.
class EscChiude : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            static_cast<QWidget *>(watched)->close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A document's window: deleted when closed, closed by Esc, its content
// filling it.
void preparaFinestra(QWidget &w, const QString &nome, QWidget *contenuto)
{
    w.setObjectName(nome);
    w.setAttribute(Qt::WA_DeleteOnClose);
    w.installEventFilter(new EscChiude(&w));
    auto *layout = new QVBoxLayout(&w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(contenuto);
}

// At a readable width, the whole height the screen gives.
void mostra(QWidget &w)
{
    fitToScreen(w, QSize(900, 100000));
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace

PdfWindow::PdfWindow(const QString &file, QWidget *owner) : QWidget(owner, Qt::Window), m_file(file)
{
    m_document = new QPdfDocument(this);
    m_view = new QPdfView(this);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    preparaFinestra(*this, QStringLiteral("PdfWindow"), m_view);
}

PdfWindow *PdfWindow::open(const QString &file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    if (PdfWindow *w = giaAperta<PdfWindow>(path))
        return w;
    auto *w = new PdfWindow(path, proprietario());
    if (const QPdfDocument::Error errore = w->m_document->load(path); errore != QPdfDocument::Error::None) {
        delete w;
        throw EUqError(
            QStringLiteral("Impossibile aprire \"%1\": %2.").arg(QDir::toNativeSeparators(path), motivo(errore)));
    }
    const QString titolo = w->m_document->metaData(QPdfDocument::MetaDataField::Title).toString().trimmed();
    w->setWindowTitle(titolo.isEmpty() ? QFileInfo(path).fileName() : titolo);
    mostra(*w);
    return w;
}

TextWindow::TextWindow(const QString &file, QWidget *owner) : QWidget(owner, Qt::Window), m_file(file)
{
    setWindowTitle(QFileInfo(file).fileName());
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    preparaFinestra(*this, QStringLiteral("TextWindow"), m_text);
}

TextWindow *TextWindow::open(const QString &file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw EUqError(QStringLiteral("Impossibile aprire \"%1\": %2.")
                           .arg(QDir::toNativeSeparators(path),
                                in.exists() ? in.errorString() : QStringLiteral("file non trovato")));
    const QString testo = QString::fromUtf8(in.readAll());
    TextWindow *w = giaAperta<TextWindow>(path);
    if (!w) {
        // Opened from a modal dialog (the check list), it belongs to it:
        // owned by the main window it would wait, unreadable, for the
        // dialog to close.
        QWidget *modale = QApplication::activeModalWidget();
        w = new TextWindow(path, modale ? modale : proprietario());
        mostra(*w);
    }
    w->m_text->setPlainText(testo);
    return w;
}

} // namespace platform
