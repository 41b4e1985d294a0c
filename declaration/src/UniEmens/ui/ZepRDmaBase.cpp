/*
 * Helpers that build the tabbed, scrolled detail pages of the section frames. Pagina adds a tab
 * holding a scroll area and returns the column of its content, Titolo adds a bold heading to that
 * column, and Campi lays captioned boxes on a grid through Dettaglio. AbilitaEdit switches one
 * edit between an editable and a read-only look.
 */
#include "ZepRDmaBase.h"

#include "DBControls.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

TfrQuvBase::TfrQuvBase(QWidget *parent) : TfrZepDatiDenuncia(parent) {}

QVBoxLayout *TfrQuvBase::Pagina(QTabWidget *pagine, const QString &titolo, const QString &nome)
{
    auto *area = new QScrollArea;
    area->setObjectName(nome);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto *contenuto = new QWidget;
    area->setWidget(contenuto);
    pagine->addTab(area, titolo);
    // Built on the content widget, the layout becomes that widget's layout, so whatever the caller
    // adds to the column scrolls with the page.
    return new QVBoxLayout(contenuto);
}

void TfrQuvBase::Titolo(QVBoxLayout *colonna, const QString &testo)
{
    auto *label = new QLabel(testo);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    colonna->addWidget(label);
}

void TfrQuvBase::Campi(QVBoxLayout *colonna, const QList<TQuvCampo> &campi, const QString &titolo, int perRiga)
{
    QGridLayout *grid = nullptr;
    // An empty title gives an untitled box from Riquadro; otherwise Gruppo is handed `grid` to
    // set, and the loop below relies on it being set.
    if (titolo.isEmpty())
        grid = TZepDettaglio::Riquadro(colonna, colonna->parentWidget());
    else
        TZepDettaglio::Gruppo(titolo, colonna, colonna->parentWidget(), grid);
    for (int i = 0; i < campi.size(); ++i) {
        // This `colonna` hides the parameter. Each field takes two grid columns, caption then box;
        // with perRiga 2 and i = 3 this gives row 1, column 2.
        const int riga = i / perRiga, colonna = (i % perRiga) * 2;
        Dettaglio->Testo(grid, riga, colonna, campi[i].first, campi[i].second);
        // A long caption goes on two lines rather than widen its column
        // beyond a window of a small screen.
        if (campi[i].first.size() > DidascaliaLunga)
            if (auto *etichetta = qobject_cast<QLabel *>(grid->itemAtPosition(riga, colonna)->widget()))
                etichetta->setWordWrap(true);
    }
    // The stretch goes on the first column past the last box (column 4 for perRiga 2), keeping the
    // boxes packed to the left.
    grid->setColumnStretch(perRiga * 2, 1);
}

void TfrQuvBase::AbilitaEdit(platform::DBEdit *edit, bool abilitato)
{
    edit->SetAlwaysReadOnly(!abilitato);
    edit->setFocusPolicy(abilitato ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = edit->palette();
    // The colour comes from the application palette rather than the edit's own, so enabling the
    // edit again restores the normal window colour.
    palette.setColor(QPalette::Base, QApplication::palette().color(abilitato ? QPalette::Base : QPalette::Button));
    edit->setPalette(palette);
}
