/*
 * Builds the company declaration rows from the month's person tables and checks manual inserts
 * into them. The anonymous accumula walks one persons table and adds each person not marked for
 * deletion to per-number totals, keeping the numbers in the order they first appear. Ricalcola
 * runs it over employees and then performing-arts workers, and only after both scans empties the
 * company table and appends one row per number. The two column lists describe the grids; the file
 * list copies the first and retitles two of its entries.
 */
#include "ZepCDenunciaAziendale.h"

#include "Currency.h"
#include "Exceptions.h"
#include "Field.h"
#include "ZepULayoutNomi.h"

#include <QHash>

using platform::Currency;
using platform::DataSet;
using platform::Field;

const QString TZepDenunciaAziendale::Indice = layouts::TEMA_DENAZIENDALE::Matricola;
const QString TZepDenunciaAziendale::MsgMatricolaObbligatoria = QStringLiteral("Matricola obbligatoria");

namespace {

// Per-number running totals. forza is kept in UnitaForzaAziendale so that part-time shares add up
// as integers; Ricalcola rounds the sum up only once, when it writes the row.
struct Totali {
    int lavoratori = 0;
    qint64 forza = 0; // in UnitaForzaAziendale
    Currency debito;
    Currency credito;
};

// An amount field of the table, when it has it.
Currency importo(const Field *field)
{
    // A column the table lacks reads as zero, so the same sums serve both the employees table and
    // the performing-arts table.
    return field ? field->asCurrency() : Currency();
}

// Adds the persons of one table to the totals by company number, in the
// order the numbers first appear.
void accumula(DataSet &persone, QStringList &matricole, QHash<QString, Totali> &totali)
{
    const Field &matricola = persone.fieldByName(layouts::TEMD_DIPENDENTI::Matricola);
    const Field *elimina = persone.findField(TZepTabellaDenuncia::CampoElimina);
    const Field &contributo = persone.fieldByName(layouts::TEMD_DIPENDENTI::Contributo);
    // Optional columns come from findField and are null when missing. The two other
    // performing-arts amounts are read only when ContribAggCorrente exists, and fieldByName then
    // requires that both are present.
    const Field *contribAgg = persone.findField(layouts::TEFE_FPLSEXENPALS::ContribAggCorrente);
    const Field *eccMass = contribAgg ? &persone.fieldByName(layouts::TEFE_FPLSEXENPALS::ContrEccMassSpet) : nullptr;
    const Field *solidarieta = contribAgg ? &persone.fieldByName(layouts::TEFE_FPLSEXENPALS::ContrSolidarietaSpet)
                                          : nullptr;
    const Field *bonus = persone.findField(layouts::TEMD_DIPENDENTI::BonusUTImporto);
    const Field *esonero = persone.findField(layouts::TEMD_DIPENDENTI::EsoneroIVSImporto);
    const Field *esonero13 = persone.findField(layouts::TEMD_DIPENDENTI::EsoneroIVS13Importo);
    const Field *partTime = persone.findField(layouts::TEMD_DIPENDENTI::PercPartTime);
    for (persone.first(); !persone.eof(); persone.next()) {
        const QString m = matricola.asString();
        if (m.isEmpty())
            throw EUqError(TZepDenunciaAziendale::MsgMatricolaObbligatoria);
        auto it = totali.find(m);
        if (it == totali.end()) {
            // The number is recorded before the deletion check. A number whose persons are all
            // marked for deletion therefore still gets a row, with zero counts and zero amounts.
            matricole << m;
            it = totali.insert(m, Totali());
        }
        if (elimina && elimina->asString() == QStringLiteral("S"))
            continue;
        Totali &t = it.value();
        ++t.lavoratori;
        t.debito += contributo.asCurrency() + importo(contribAgg) + importo(eccMass) + importo(solidarieta);
        t.credito += importo(bonus) + importo(esonero) + importo(esonero13);
        const int percentuale = partTime ? partTime->asInteger() : 0;
        // Example: two half-time persons (PercPartTime 5000 each) and one with no percentage add
        // 5000 + 5000 + 10000 = 20000 units.
        t.forza += percentuale > 0 ? percentuale : TZepDenunciaAziendale::UnitaForzaAziendale;
    }
}

int euroInteri(Currency importo)
{
    // Rounds to whole euros and drops the decimals: 1234.49 gives 1234, and 1234.50 gives 1235.
    return int(importo.rounded(0).truncated());
}

} // namespace

void TZepDenunciaAziendale::PrimaDelPost(DataSet &dataSet)
{
    if (dataSet.state() == platform::DataSetState::Insert
        && dataSet.fieldByName(layouts::TEMA_DENAZIENDALE::Matricola).asString().isEmpty())
        throw EUqError(MsgMatricolaObbligatoria);
}

void TZepDenunciaAziendale::Ricalcola(DataSet &dipendenti, DataSet &fpls, DataSet &aziendale)
{
    QStringList matricole;
    QHash<QString, Totali> totali;
    accumula(dipendenti, matricole, totali);
    accumula(fpls, matricole, totali);

    // Deletes the current row until the table is empty. Any after-delete event runs once for each
    // row.
    aziendale.first();
    while (!aziendale.isEmpty())
        aziendale.deleteRecord();
    for (const QString &m : std::as_const(matricole)) {
        const Totali &t = totali.value(m);
        aziendale.append();
        aziendale.fieldByName(layouts::TEMA_DENAZIENDALE::Matricola).setAsString(m);
        aziendale.fieldByName(layouts::TEMA_DENAZIENDALE::TrattQuotaLav).setAsString(QStringLiteral("S"));
        aziendale.fieldByName(layouts::TEMA_DENAZIENDALE::NumLavoratori).setAsInteger(t.lavoratori);
        // The shares are summed whole, then rounded up to whole workers.
        aziendale.fieldByName(layouts::TEMA_DENAZIENDALE::ForzaAziendale)
            .setAsInteger(int((t.forza + UnitaForzaAziendale - 1) / UnitaForzaAziendale));
        aziendale.fieldByName(layouts::TEMA_DENAZIENDALE::NumDenIndiv).setAsInteger(t.lavoratori);
        aziendale.fieldByName(layouts::TEMA_DENAZIENDALE::TotaleADebito).setAsInteger(euroInteri(t.debito));
        aziendale.fieldByName(layouts::TEMA_DENAZIENDALE::TotaleACredito).setAsInteger(euroInteri(t.credito));
        aziendale.post();
    }
    // The cursor is left on the first new row.
    aziendale.first();
}

const QList<TZepColonna> &TZepDenunciaAziendale::Colonne()
{
    // Built once on first use. The order of the entries matters, because ColonneFile retitles them
    // by position.
    static const QList<TZepColonna> colonne = {
        {layouts::TEMA_DENAZIENDALE::Matricola, QStringLiteral("Matricola")},
        {layouts::TEMA_DENAZIENDALE::TrattQuotaLav, QStringLiteral("Trattenute contributive")},
        {layouts::TEMA_DENAZIENDALE::NumLavoratori, QStringLiteral("Numero lavoratori")},
        {layouts::TEMA_DENAZIENDALE::ForzaAziendale, QStringLiteral("Forza aziendale")},
        {layouts::TEMA_DENAZIENDALE::NumDenIndiv, QStringLiteral("Numero denunce individuali")},
        {layouts::TEMA_DENAZIENDALE::TotaleADebito, QStringLiteral("Totale delle contribuzioni")},
        {layouts::TEMA_DENAZIENDALE::TotaleACredito, QStringLiteral("Totale dei conguagli")},
    };
    return colonne;
}

const QList<TZepColonna> &TZepDenunciaAziendale::ColonneFile()
{
    static const QList<TZepColonna> colonne = [] {
        // Positions 5 and 6 are the debit and credit totals. Reordering Colonne would give the
        // file grid the wrong titles.
        QList<TZepColonna> c = Colonne();
        c[5].titolo = QStringLiteral("Totale contribuzioni");
        c[6].titolo = QStringLiteral("Totale conguagli");
        return c;
    }();
    return colonne;
}
