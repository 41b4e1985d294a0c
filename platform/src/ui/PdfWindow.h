#pragma once
// The program's documents shown in windows of its own, so that they open
// where no desktop program for them is installed: a PDF document (Qt's PDF
// module), which DesktopServices opens so every time, and a text file,
// which it opens so where the desktop has no program to open documents
// (no xdg-open). One window a file; Esc closes it.
#include <QString>
#include <QWidget>

class QPdfDocument;
class QPdfView;
class QPlainTextEdit;

namespace platform {

class PdfWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the document `file` in a window owned by the program's main
    // window (it closes with it), or raises the window that shows it
    // already. The window is titled by the document's own title ("Novità
    // di zepUni"), by the file's name when the document has none. A file
    // that cannot be read raises EUqError naming it.
    static PdfWindow *open(const QString &file);

    const QString &file() const { return m_file; }
    QPdfDocument *document() const { return m_document; }
    QPdfView *view() const { return m_view; }

private:
    PdfWindow(const QString &file, QWidget *owner);

    QString m_file;
    QPdfDocument *m_document;
    QPdfView *m_view;
};

class TextWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the text file `file` (UTF-8), read-only, in a window titled by
    // the file's name, as PdfWindow::open does; a file that cannot be read
    // raises EUqError naming it.
    static TextWindow *open(const QString &file);

    const QString &file() const { return m_file; }
    QPlainTextEdit *text() const { return m_text; }

private:
    TextWindow(const QString &file, QWidget *owner);

    QString m_file;
    QPlainTextEdit *m_text;
};

} // namespace platform
