/*
 * Builds the detail page of the company-declaration frame: the company data with its
 * contribution-withholding check box, the quadrature totals and the bonus recovery amount. The
 * amount boxes get a key filter that lets through only what an amount needs. Prepara sets number
 * formats on the two totals before the base frame prepares. Ricalcola and Registra run inside a
 * post-allowed scope, and deletes go through the base frame's handler only outside such a scope,
 * so the recompute and explicit saves can change rows that the user cannot.
 */
#include "ZepRDenunciaAzieldale.h"

#include "DBControls.h"
#include "Field.h"
#include "ZepULayoutNomi.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

using platform::DataSet;

namespace {

// Key filter for amount boxes: it passes digits, decimal separators, control keys and shortcuts,
// and drops every other key press.
class FiltroImporto : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events other than key presses get the default handling.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys with no text, such as arrows, and Ctrl or Alt shortcuts like copy and paste, go
        // through unchanged.
        if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QChar c = text.at(0);
        // Other_Control covers backspace, tab and enter, so editing and moving between fields
        // still work.
        if (c.category() == QChar::Other_Control || c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'))
            return false;
        // Letters, spaces and the minus sign are dropped, so a negative amount cannot be typed.
        return true; // swallowed
    }
};

} // namespace

TfrZepDenunciaAziendale::TfrZepDenunciaAziendale(QWidget *parent)
    : TfrZepDatiDenuncia(parent), m_colonne(TZepDenunciaAziendale::Colonne())
{
    setObjectName(QStringLiteral("frZepDenunciaAziendale"));
    TZepDettaglio &d = *Dettaglio;
    auto *page = new QVBoxLayout(paDettaglio);
    QGridLayout *g = TZepDettaglio::Riquadro(page, paDettaglio);
    d.Testo(g, 0, 0, QStringLiteral("Matricola"), layouts::TEMA_DENAZIENDALE::Matricola);
    d.Testo(g, 1, 0, QStringLiteral("Numero lavoratori"), layouts::TEMA_DENAZIENDALE::NumLavoratori);
    d.Testo(g, 2, 0, QStringLiteral("Forza aziendale"), layouts::TEMA_DENAZIENDALE::ForzaAziendale);
    chTrattQuotaLav = new platform::DBCheckBox(QStringLiteral("Trattenute contributive"), g->parentWidget());
    chTrattQuotaLav->setObjectName(QStringLiteral("chTrattQuotaLav"));
    // The check box stores "S" when checked and "N" when unchecked in TrattQuotaLav.
    chTrattQuotaLav->ValueChecked = QStringLiteral("S");
    chTrattQuotaLav->ValueUnchecked = QStringLiteral("N");
    chTrattQuotaLav->SetDataSource(dsMain);
    chTrattQuotaLav->SetDataField(layouts::TEMA_DENAZIENDALE::TrattQuotaLav);
    g->addWidget(chTrattQuotaLav, 3, 1);

    QGridLayout *gq = nullptr;
    gbQuadratura = TZepDettaglio::Gruppo(QStringLiteral(" Dati quadratura "), page, paDettaglio, gq);
    gbQuadratura->setObjectName(QStringLiteral("gbQuadratura"));
    d.Testo(gq, 0, 0, QStringLiteral("Numero denunce individuali"), layouts::TEMA_DENAZIENDALE::NumDenIndiv);
    d.Testo(gq, 1, 0, QStringLiteral("Totale delle contribuzioni"), layouts::TEMA_DENAZIENDALE::TotaleADebito);
    d.Testo(gq, 2, 0, QStringLiteral("Totale dei conguagli"), layouts::TEMA_DENAZIENDALE::TotaleACredito);

    QGridLayout *gr = nullptr;
    gbRecupero = TZepDettaglio::Gruppo(QStringLiteral(" Recupero bonus di cui all’articolo 13 (DL n. 66/2014)"), page,
                                       paDettaglio, gr);
    gbRecupero->setObjectName(QStringLiteral("gbRecupero"));
    // Kept as a member so the window can reach the recovery box's editor.
    edSommaACredito = d.Testo(gr, 0, 0, QStringLiteral("Somma a credito"), layouts::TEMA_DENAZIENDALE::SommaACredito);
    FiltraTastiImporto(edSommaACredito);
    page->addStretch(1);
}

void TfrZepDenunciaAziendale::Prepara()
{
    for (const QString &campo : {layouts::TEMA_DENAZIENDALE::TotaleADebito, layouts::TEMA_DENAZIENDALE::TotaleACredito})
        if (platform::Field *f = cdsMain.findField(campo)) {
            // The totals show as whole numbers with digit grouping and are edited as bare digits.
            f->setDisplayFormat(QStringLiteral("#,##0"));
            f->setEditFormat(QStringLiteral("0"));
        }
    // The formats are set before the base frame prepares the dataset.
    TfrZepDatiDenuncia::Prepara();
}

void TfrZepDenunciaAziendale::Ricalcola(DataSet &dipendenti, DataSet &fpls, DataSet &aziendale)
{
    // The grid and boxes catch up once at the end: row by row they would
    // flicker, and the inserts would turn the frame to its detail page.
    const platform::ControlsDisabled disabled(aziendale);
    // The recompute posts and deletes rows itself. Inside this scope cdsMainBeforeDelete skips the
    // base frame's handler.
    const auto post = PostAllowedScope();
    TZepDenunciaAziendale::Ricalcola(dipendenti, fpls, aziendale);
}

void TfrZepDenunciaAziendale::Registra()
{
    const auto post = PostAllowedScope();
    // Posts the edited row inside the same post-allowed scope the recompute uses.
    cdsMain.post();
}

void TfrZepDenunciaAziendale::cdsMainBeforePost(DataSet &dataSet)
{
    TfrZepDatiDenuncia::cdsMainBeforePost(dataSet);
    // The base frame's checks run first, then the declaration's own rules.
    TZepDenunciaAziendale::PrimaDelPost(dataSet);
}

void TfrZepDenunciaAziendale::cdsMainBeforeDelete(DataSet &dataSet)
{
    // Outside a post-allowed scope a delete goes through the base frame's handler; inside one that
    // handler is skipped.
    if (!PostAllowed())
        TfrZepDatiDenuncia::cdsMainBeforeDelete(dataSet);
}

void TfrZepDenunciaAziendale::FiltraTastiImporto(QWidget *box)
{
    // The filter is parented to the box, so it is deleted together with it.
    box->installEventFilter(new FiltroImporto(box));
}
