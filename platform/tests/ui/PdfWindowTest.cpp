// The program's PDF documents in a window of its own (no viewer on the
// machine needed): shown whole within the screen, titled by the document,
// one window a document, closed by Esc, a missing or unreadable file refused
// naming it; a text file the same way where the desktop cannot open it.
#include "DesktopServices.h"
#include "Exceptions.h"
#include "PdfWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace platform;

namespace {

class PdfWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QPdfWriter writer(dir.filePath("Istruzioni.pdf"));
        writer.setTitle(QStringLiteral("Istruzioni uniEMens"));
        QPainter painter(&writer);
        painter.drawText(100, 100, "Istruzioni uniEMens");
        writer.newPage();
        painter.drawText(100, 100, "Pagina 2");
    }
    void TearDown() override { qDeleteAll(finestre()); }

    static QList<PdfWindow *> finestre()
    {
        QList<PdfWindow *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<PdfWindow *>(w))
                out << p;
        return out;
    }
    QString errore(const ShellRequest &request)
    {
        try {
            desktop.openDocument(request);
        } catch (const EUqError &e) {
            return e.message();
        }
        return QString();
    }

    QTemporaryDir dir;
    DesktopServices desktop;
};

} // namespace

TEST_F(PdfWindowTest, APdfOpensWholeInAWindowOfItsOwnWithinTheScreenOnceADocument)
{
    desktop.openDocument({"Istruzioni.pdf", {}, dir.path(), false});
    ASSERT_EQ(finestre().size(), 1);
    PdfWindow *w = finestre().at(0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Istruzioni uniEMens");
    EXPECT_EQ(w->document()->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(w->document()->pageCount(), 2);
    const QRect area = w->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().height() << " > " << area.height();

    // Asked again, the same window comes to the front.
    desktop.openDocument({dir.filePath("Istruzioni.pdf"), {}, {}, false});
    EXPECT_EQ(finestre(), QList<PdfWindow *>({w}));

    // Esc closes it.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finestre().isEmpty());
}

// Where no program opens documents (no xdg-open on the path), a text file is
// shown in a window of the program, closed by Esc; elsewhere the desktop
// opens it.
TEST_F(PdfWindowTest, ATextFileOpensInAWindowOfItsOwnWhereTheDesktopCannotOpenIt)
{
    QFile testo(dir.filePath("controlli.txt"));
    ASSERT_TRUE(testo.open(QIODevice::WriteOnly));
    testo.write("Quadro E0: campo non impostato\r\nQualifica è vuota\r\n");
    testo.close();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()));
    desktop.openDocument({"controlli.txt", {}, dir.path(), false});
    qputenv("PATH", path);
    TextWindow *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *tw = qobject_cast<TextWindow *>(t))
            w = tw;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "controlli.txt");
    EXPECT_EQ(w->text()->toPlainText(), QStringLiteral("Quadro E0: campo non impostato\nQualifica è vuota\n"));
    EXPECT_TRUE(w->text()->isReadOnly());
    const QPointer<TextWindow> aperta(w);
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aperta.isNull());
}

TEST_F(PdfWindowTest, AMissingOrUnreadableDocumentIsRefusedNamingIt)
{
    EXPECT_EQ(errore({"News.pdf", {}, dir.path(), false}),
              QStringLiteral("Impossibile aprire \"%1\": file non trovato.").arg(dir.filePath("News.pdf")));
    QFile danneggiato(dir.filePath("News.pdf"));
    ASSERT_TRUE(danneggiato.open(QIODevice::WriteOnly));
    danneggiato.write("non un PDF");
    danneggiato.close();
    EXPECT_EQ(errore({"News.pdf", {}, dir.path(), false}),
              QStringLiteral("Impossibile aprire \"%1\": il file non è un documento PDF leggibile.")
                  .arg(dir.filePath("News.pdf")));
    EXPECT_TRUE(finestre().isEmpty());
}

// Qt's file dialogs, however small, show the places' names whole.
TEST_F(PdfWindowTest, FileDialogsShowThePlacesWhole)
{
    QFileDialog dialogo(nullptr, QStringLiteral("Salva"), dir.path());
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.resize(320, 240);
    auto *posti = dialogo.findChild<QListView *>(QStringLiteral("sidebar"));
    ASSERT_NE(posti, nullptr);
    ASSERT_GT(posti->model()->rowCount(), 0);
    if (auto *divisore = dialogo.findChild<QSplitter *>())
        divisore->setSizes({20, 300});
    dialogo.show();
    EXPECT_GE(posti->viewport()->width(), posti->sizeHintForColumn(0));
}
