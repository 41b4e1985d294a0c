/*
 * Shows one column for each day of the declaration month, with the day's number, its weekday and
 * two one-character boxes (worked and coverage), followed by a separator. Prepara rebuilds the
 * columns for the month's count of days. SetGiorni splits the two stored texts into the boxes, and
 * GetGiorni joins the boxes back into texts through Componi. Key presses in the boxes pass through
 * the event filter to TastoGiorno, which accepts only the characters that Carattere allows and
 * puts the dataset into edit first.
 */
#include "zepRMeseFplsExEnpals.h"

#include "ZepUUtil.h"

#include "DataSet.h"
#include "UqMessages.h"

#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

using Riga = TZepMeseFplsExEnpals::Riga;

TfrZepMeseFplsExEnpals::TfrZepMeseFplsExEnpals(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frZepMeseFplsExEnpals"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbIntestazione = new QLabel(TZepMeseFplsExEnpals::Intestazione, this);
    lbIntestazione->setObjectName(QStringLiteral("lbIntestazione"));
    layout->addWidget(lbIntestazione);
    m_colonne = new QWidget(this);
    auto *grid = new QGridLayout(m_colonne);
    grid->setContentsMargins(0, 0, 0, 0);
    // Narrow columns: the 31 days of a month fit a window of a small screen.
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);
    layout->addWidget(m_colonne);
    layout->addStretch(1);
}

void TfrZepMeseFplsExEnpals::Prepara(platform::DataSet &dataSet)
{
    m_dataSet = &dataSet;
    // The previous month's widgets are deleted and the lists emptied, so the lists again hold one
    // entry per day from index 0; a 28-day month then follows a 31-day month cleanly.
    qDeleteAll(m_colonne->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    lb.clear();
    lbw.clear();
    edGG.clear();
    edGGTC.clear();
    auto *grid = static_cast<QGridLayout *>(m_colonne->layout());
    // The weekday names are Italian whatever the system's locale.
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    const int giorni = GiorniMeseDenuncia();
    for (int n = 1; n <= giorni; ++n) {
        const auto etichetta = [&](const QString &name, const QString &text) {
            auto *label = new QLabel(text, m_colonne);
            label->setObjectName(name + QString::number(n));
            label->setAlignment(Qt::AlignCenter);
            return label;
        };
        const auto casella = [&](const QString &name) {
            auto *edit = new QLineEdit(m_colonne);
            edit->setObjectName(name + QString::number(n));
            edit->setMaxLength(1);
            edit->setAlignment(Qt::AlignCenter);
            edit->setFixedWidth(22);
            // Each key pressed in a box goes through eventFilter, and from there to TastoGiorno.
            edit->installEventFilter(this);
            return edit;
        };
        lb << etichetta(QStringLiteral("lb"), QString::number(n));
        lbw << etichetta(QStringLiteral("lbw"),
                         italiano.dayName(DataGiornoMeseDenuncia(n).dayOfWeek(), QLocale::ShortFormat).toUpper());
        // The weekday's three letters as wide as the boxes below them.
        QFont piccolo = lbw.last()->font();
        // Three quarters of the size: an 8-point font becomes 6 points.
        piccolo.setPointSizeF(piccolo.pointSizeF() * 0.75);
        lbw.last()->setFont(piccolo);
        edGG << casella(QStringLiteral("edGG"));
        edGGTC << casella(QStringLiteral("edGGTC"));
        auto *bevel = new QFrame(m_colonne);
        bevel->setObjectName(QStringLiteral("be") + QString::number(n));
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setFixedWidth(3);
        // Day n takes column 2(n-1) and its separator the column after it: day 1 uses columns 0
        // and 1, day 31 uses 60 and 61.
        const int column = 2 * (n - 1);
        grid->addWidget(lb.last(), 0, column);
        grid->addWidget(lbw.last(), 1, column);
        grid->addWidget(edGG.last(), 2, column);
        grid->addWidget(edGGTC.last(), 3, column);
        // The separator spans all four rows of its day.
        grid->addWidget(bevel, 0, column + 1, 4, 1);
    }
}

void TfrZepMeseFplsExEnpals::SetGiorni(const QString &lavorati, const QString &copertura)
{
    // Each text is split into one entry per day, with index 0 for day 1, to match the box lists.
    const QStringList giorniLavorati = TZepMeseFplsExEnpals::Giorni(lavorati, Giorni());
    const QStringList giorniCopertura = TZepMeseFplsExEnpals::Giorni(copertura, Giorni());
    for (int n = 0; n < Giorni(); ++n) {
        edGG[n]->setText(giorniLavorati.at(n));
        edGGTC[n]->setText(giorniCopertura.at(n));
    }
}

TZepMeseFplsExEnpals::Testi TfrZepMeseFplsExEnpals::GetGiorni(int giorniRetribuiti, const QString &iscritto) const
{
    QStringList lavorati, copertura;
    for (int n = 0; n < Giorni(); ++n) {
        lavorati << edGG[n]->text();
        copertura << edGGTC[n]->text();
    }
    return TZepMeseFplsExEnpals::Componi(lavorati, copertura, giorniRetribuiti, iscritto);
}

bool TfrZepMeseFplsExEnpals::TastoGiorno(QLineEdit *edit, Riga riga, QKeyEvent *key)
{
    QChar tasto;
    // Backspace and Delete write a blank, which clears the day.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        tasto = QLatin1Char(' ');
    else if (key->text().size() == 1 && key->text().at(0).isPrint())
        tasto = key->text().at(0);
    else
        return false; // Tab, the arrows, the frame's shortcuts
    const std::optional<QString> carattere = TZepMeseFplsExEnpals::Carattere(riga, tasto);
    // A character Carattere refuses, or a dataset that cannot be changed, still consumes the key,
    // so the box keeps its text.
    if (!carattere || !m_dataSet || !m_dataSet->canModify())
        return true;
    try {
        // The dataset is put into edit before the box changes, so the change is posted through
        // cdsMainBeforePost.
        if (m_dataSet->state() == platform::DataSetState::Browse)
            m_dataSet->edit();
        edit->setText(*carattere);
    } catch (const std::exception &e) {
        // On error the message is shown and the key is still consumed.
        UqShowException(e);
    }
    return true;
}

bool TfrZepMeseFplsExEnpals::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // For a watched object that is not a line edit, the cast gives nullptr, which neither list
        // contains.
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edGG.contains(edit))
            return TastoGiorno(edit, Riga::Lavorato, static_cast<QKeyEvent *>(event));
        if (edGGTC.contains(edit))
            return TastoGiorno(edit, Riga::Copertura, static_cast<QKeyEvent *>(event));
    }
    return QFrame::eventFilter(watched, event);
}
