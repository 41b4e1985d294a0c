/*
 * Handles the day grid in three steps. Carattere filters each typed character by row. Giorni
 * splits a stored text into day boxes for display. Componi joins the edited boxes back into the
 * two stored texts and refuses them when the counts disagree.
 */
#include "ZepCMeseFplsExEnpals.h"

#include "Exceptions.h"
#include "ZepULayoutNomi.h"

const QString TZepMeseFplsExEnpals::Intestazione = QStringLiteral(
    "Lavorato (S=Lavorato; vuoto=non lavorato)   Copertura (X=Totalmente  retribuito;  1=Tot. non retr.; 2= parz. "
    "retr.; 0=nessuna copertura)");
const QString TZepMeseFplsExEnpals::MsgGiorniCoperti = QStringLiteral("Giorni lavorati e coperti devono coincidere");
const QString TZepMeseFplsExEnpals::MsgGiorniRetribuiti = QStringLiteral(
    "La somma dei giorni lavorati deve coincidere con i giorni retribuiti");
const QString TZepMeseFplsExEnpals::CampoLavorati = layouts::TEFE_FPLSEXENPALS::GiorniLavorati;
const QString TZepMeseFplsExEnpals::CampoCopertura = layouts::TEFE_FPLSEXENPALS::GiorniTipoCopertura;

std::optional<QString> TZepMeseFplsExEnpals::Carattere(Riga riga, QChar tasto)
{
    // A blank is accepted in either row and empties the box; it is checked before upper-casing, so
    // it never reaches the allowed sets.
    if (tasto == QLatin1Char(' '))
        return QString();
    const QChar c = tasto.toUpper();
    // Example: "x" becomes "X" in the coverage row and "s" becomes "S" in the worked row, while
    // "3", or "S" in the coverage row, is refused.
    const QString ammessi = riga == Riga::Lavorato ? QStringLiteral("S") : QStringLiteral("012X");
    if (ammessi.contains(c))
        return QString(c);
    return std::nullopt;
}

QStringList TZepMeseFplsExEnpals::Giorni(const QString &testo, int giorni)
{
    QStringList caselle;
    for (int n = 0; n < giorni; ++n)
        caselle << (n < testo.size() ? QString(testo.at(n)).trimmed() : QString());
    return caselle;
}

TZepMeseFplsExEnpals::Testi TZepMeseFplsExEnpals::Componi(const QStringList &lavorati, const QStringList &copertura,
                                                          int giorniRetribuiti, const QString &iscritto)
{
    const auto componi = [](const QStringList &caselle, int &pieni) {
        // The text is as long as the box list, with a space where a box is empty or only spaces;
        // only the first character of a box is kept, and pieni counts the filled boxes.
        QString testo(caselle.size(), QLatin1Char(' '));
        pieni = 0;
        for (int n = 0; n < caselle.size(); ++n)
            if (const QString c = caselle.at(n).trimmed(); !c.isEmpty()) {
                testo[n] = c.at(0);
                ++pieni;
            }
        return testo;
    };
    int numLavorati = 0, numCoperti = 0;
    Testi testi{componi(lavorati, numLavorati), componi(copertura, numCoperti)};
    const auto rifiuto = [&](const QString &regola, const QString &altri, int numAltri) {
        const QString conteggi = QStringLiteral("giorni lavorati %1, %2 %3").arg(numLavorati).arg(altri).arg(numAltri);
        return EUqError(regola + QStringLiteral(" (")
                        + (iscritto.isEmpty() ? conteggi : iscritto + QStringLiteral(": ") + conteggi)
                        + QStringLiteral(")."));
    };
    // Coverage is checked first, so when both rules fail only MsgGiorniCoperti is raised. Example:
    // 20 worked and 19 covered gives "(giorni lavorati 20, giorni coperti 19)".
    if (numCoperti != numLavorati)
        throw rifiuto(MsgGiorniCoperti, QStringLiteral("giorni coperti"), numCoperti);
    if (giorniRetribuiti != numLavorati)
        throw rifiuto(MsgGiorniRetribuiti, QStringLiteral("giorni retribuiti"), giorniRetribuiti);
    return testi;
}
