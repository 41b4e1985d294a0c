/*
 * Holds the working period as two global texts and derives dates, day counts and comparisons from
 * them. Any part that is not a number counts as 0. An unset period therefore makes the date
 * helpers throw EUqError, while DenunciaDal compares it as year 0, month 0.
 */
#include "ZepUUtil.h"

#include "Exceptions.h"

QString AnnoDenuncia;
QString MeseDenuncia;

namespace {
// The text as a number; 0 when it is not one.
int numeroOZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// The first day of the working month; EUqError when none is set.
QDate primoGiornoMeseDenuncia()
{
    // A year or month of 0 gives an invalid date. For example "" with "03" gives QDate(0,3,1), and
    // "2024" with "13" is invalid too. Both throw, and year() < 1 also rejects negative years.
    const QDate first(numeroOZero(AnnoDenuncia), numeroOZero(MeseDenuncia), 1);
    if (!first.isValid() || first.year() < 1)
        throw EUqError(QStringLiteral("Periodo di denuncia non impostato o non valido: \"%1\"").arg(PeriodoDenuncia()));
    return first;
}
} // namespace

void SetPeriodoDenuncia(const QString &anno, const QString &mese)
{
    AnnoDenuncia = anno;
    MeseDenuncia = mese;
}

QString PeriodoDenuncia()
{
    return ComponiPeriodo(AnnoDenuncia, MeseDenuncia);
}

QString ComponiPeriodo(const QString &anno, const QString &mese)
{
    return anno + QLatin1Char('-') + mese;
}

QString PeriodoDaData(const QDate &data)
{
    return data.toString(QStringLiteral("yyyy-MM"));
}

bool PeriodoValido(const QString &testo)
{
    if (testo.size() != 7)
        return false;
    // "2024-03" gives 2024 and 3; the character between them is not read.
    const int anno = numeroOZero(testo.left(4));
    const int mese = numeroOZero(testo.mid(5, 2));
    return anno >= 1 && mese >= 1 && mese <= 12;
}

int GiorniMeseDenuncia()
{
    return primoGiornoMeseDenuncia().daysInMonth();
}

QDate DataGiornoMeseDenuncia(int giorno)
{
    const QDate first = primoGiornoMeseDenuncia();
    // With "2024-02", day 29 gives 2024-02-29, while day 30 or day 0 throws.
    if (giorno < 1 || giorno > first.daysInMonth())
        throw EUqError(QStringLiteral("Il mese %1 non ha il giorno %2").arg(PeriodoDenuncia()).arg(giorno));
    return first.addDays(giorno - 1);
}

bool PeriodoDal(const QString &periodo, const datelegge::Mese &data)
{
    // Year and month are read at the same positions as in PeriodoValido, so an unreadable part
    // compares as 0.
    return datelegge::Mese{numeroOZero(periodo.left(4)), numeroOZero(periodo.mid(5, 2))} >= data;
}

bool DenunciaDal(const datelegge::Mese &data)
{
    return datelegge::Mese{numeroOZero(AnnoDenuncia), numeroOZero(MeseDenuncia)} >= data;
}
