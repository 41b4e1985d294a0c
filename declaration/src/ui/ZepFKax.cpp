#include "ZepFKax.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

TfmZepKax::TfmZepKax(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fmZepKax"));
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    laMessaggio = new QLabel(QStringLiteral("Allineamento database in corso ..."), this);
    laMessaggio->setObjectName(QStringLiteral("laMessaggio"));
    laMessaggio->setAlignment(Qt::AlignCenter);
    layout->addWidget(laMessaggio);
    resize(320, 80);
}

void TfmZepKax::Mostra()
{
    show();
    raise();
    // Until the window system maps and exposes the window a repaint draws
    // nothing; a window system that never does (none at all) is not waited
    // for longer than a moment.
    const QDeadlineTimer limite(2000);
    while (!(windowHandle() && windowHandle()->isExposed()) && !limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
