#pragma once
// The working period: the declaration month every command works on, held as
// two texts ("2024", "03") that only the dialog "Parametri" sets, and the
// helpers the imports, windows, prints and the file generator use.
// Periods are stored as text "AAAA-MM"; the dates of the law
// (wunUDateLegge.h) are compared with the working period as numbers.
#include "wunUDateLegge.h"

#include <QDate>
#include <QString>

// The financial year, four digits; empty until the dialog is first closed.
extern QString AnnoDenuncia;
// The month, two digits "01" to "12".
extern QString MeseDenuncia;

// Sets both texts (the dialog "Parametri"; tests).
void SetPeriodoDenuncia(const QString &anno, const QString &mese);

// AnnoDenuncia + "-" + MeseDenuncia.
QString PeriodoDenuncia();
// year + "-" + month.
QString ComponiPeriodo(const QString &anno, const QString &mese);
// The date as "yyyy-mm".
QString PeriodoDaData(const QDate &data);
// Exactly 7 characters, characters 1-4 a number of at least 1, characters
// 6-7 a number from 1 to 12; the fifth may be anything, and a part that is
// not a number counts as 0.
bool PeriodoValido(const QString &testo);
// Number of days of the working month. EUqError when no working period is
// set (the program sets one before any command runs).
int GiorniMeseDenuncia();
// The date of a day of the working month; EUqError for a day the month
// does not have or when no working period is set.
QDate DataGiornoMeseDenuncia(int giorno);
// The period "AAAA-MM" is the month of the date or later (year and month
// as numbers, 0 when not a number).
bool PeriodoDal(const QString &periodo, const datelegge::Mese &data);
// The working period is the month of the date or later (AnnoDenuncia and
// MeseDenuncia as numbers, 0 when not a number).
bool DenunciaDal(const datelegge::Mese &data);
