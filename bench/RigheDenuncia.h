/*
 * Builds the benchmark's rows in a platform::DataSet, one record per call: each helper appends a
 * record, fills fields by name through imposta and posts it, so the dataset passed in must already
 * carry the field names the layouts give. dipendente and collaboratore take their values from the
 * index i through remainders, so a run of rows differs in amounts, codes and which optional fields
 * are set. dichiarante fills one fixed row. The fiscal codes come from codiceFiscale, which lays
 * out fifteen characters and appends the control character payroll::FiscalCode computes for them.
 */
#pragma once
// The rows of March 2024 that the declaration files' benchmarks write: an
// employee and a collaborator as the file window holds them, with fiscal
// codes of the right form.
#include "ZepULayoutNomi.h"
#include "archive/FiscalCode.h"

#include "Currency.h"
#include "DataSet.h"
#include "Field.h"

#include <QDate>
#include <QString>

namespace benchrighe {

using platform::Currency;
using platform::DataSet;
using platform::Value;

// The i-th of a run of well-formed fiscal codes (up to 28,000): `testa` is
// the surname, name and birth year ("RSSMRA80"), `mese` the month letter.
inline QString codiceFiscale(const char *testa, const char *mese, int i)
{
    // The two-digit group is 1 + i / 1000 and the three-digit group is i % 1000. For i = 1234 with
    // "RSSMRA80" and "A" this gives "RSSMRA80A02H234", which is 15 characters. From i = 99,000 the
    // first group takes three digits, and the string grows past fifteen.
    const QString primi15 =
        QString::fromLatin1(testa) + QString::fromLatin1(mese)
        + QStringLiteral("%1H%2").arg(1 + i / 1000, 2, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0'));
    // The control character is computed over exactly the fifteen characters built above and
    // appended, giving a sixteen-character code.
    return primi15 + payroll::FiscalCode::controlCharacter(primi15);
}

// Each value costs a lookup of the field by name, so every row pays one lookup per field set.
inline void imposta(DataSet &ds, const QString &campo, const Value &valore)
{
    ds.fieldByName(campo).setValue(valore);
}

// An employee of March 2024: one in four part time, one in seven hired and
// one in eleven terminated in the month, one in three with the family
// allowance, one in five with an exemption; five weeks and 31 day codes.
inline void dipendente(DataSet &ds, int i)
{
    // append opens a new record; every imposta up to post() writes into it, and post() at the end
    // stores it.
    ds.append();
    imposta(ds, layouts::TEMD_DIPENDENTI::CFLavoratore, codiceFiscale("RSSMRA80", "A", i));
    imposta(ds, layouts::TEMD_DIPENDENTI::Cognome, QStringLiteral("ROSSI%1").arg(i));
    imposta(ds, layouts::TEMD_DIPENDENTI::Nome, QStringLiteral("MARIO"));
    // Only i % 5 varies here, so five distinct numbers repeat: i = 7 gives "1234567802".
    imposta(ds, layouts::TEMD_DIPENDENTI::Matricola, QStringLiteral("12345678%1").arg(i % 5, 2, 10, QLatin1Char('0')));
    imposta(ds, layouts::TEMD_DIPENDENTI::Qualifica1, QStringLiteral("1"));
    imposta(ds, layouts::TEMD_DIPENDENTI::Qualifica2, i % 4 == 0 ? QStringLiteral("P") : QStringLiteral("F"));
    imposta(ds, layouts::TEMD_DIPENDENTI::Qualifica3, QStringLiteral("D"));
    imposta(ds, layouts::TEMD_DIPENDENTI::TipoContribuzione, QStringLiteral("00"));
    imposta(ds, layouts::TEMD_DIPENDENTI::CodiceComune, QStringLiteral("H501"));
    imposta(ds, layouts::TEMD_DIPENDENTI::CodiceContratto, QStringLiteral("011"));
    imposta(ds, layouts::TEMD_DIPENDENTI::TipoLavoratore, QStringLiteral("0"));
    imposta(ds, layouts::TEMD_DIPENDENTI::TipoLavStat, QStringLiteral("NM00"));
    imposta(ds, layouts::TEMD_DIPENDENTI::Imponibile, Currency::fromInt(1500 + i % 900));
    // The whole part runs from 460 to 729 as i % 270 does, plus 3500 in Currency's raw units; i =
    // 0 gives 460 * Scale + 3500.
    imposta(ds, layouts::TEMD_DIPENDENTI::Contributo, Currency::fromRaw((460 + i % 270) * Currency::Scale + 3500));
    imposta(ds, layouts::TEMD_DIPENDENTI::RetribTeorica, Currency::fromInt(1600 + i % 900));
    imposta(ds, layouts::TEMD_DIPENDENTI::GiorniRetribuiti, 26);
    imposta(ds, layouts::TEMD_DIPENDENTI::GiorniContribuiti, 26);
    imposta(ds, layouts::TEMD_DIPENDENTI::OreContribuite, 160);
    imposta(ds, layouts::TEMD_DIPENDENTI::SettimaneUtili, 4);
    imposta(ds, layouts::TEMD_DIPENDENTI::Cittadinanza, QStringLiteral("000"));
    imposta(ds, layouts::TEMD_DIPENDENTI::RegimePost95, QStringLiteral("S"));
    imposta(ds, layouts::TEMD_DIPENDENTI::RispettoMinimale, QStringLiteral("S"));
    imposta(ds, layouts::TEMD_DIPENDENTI::Elimina, QStringLiteral("N"));
    imposta(ds, layouts::TEMD_DIPENDENTI::OrarioContrattuale, 2400);
    imposta(ds, layouts::TEMD_DIPENDENTI::NumMensilita, 13);
    // This is the same test as Qualifica2's "P", so only part-time rows carry the percentage.
    if (i % 4 == 0)
        imposta(ds, layouts::TEMD_DIPENDENTI::PercPartTime, 5000);
    // The field names are built per week: IdSettimana_1 to IdSettimana_5 get 10 to 14, each with
    // cover "X".
    for (int w = 1; w <= 5; ++w) {
        imposta(ds, QStringLiteral("IdSettimana_%1").arg(w), 9 + w);
        imposta(ds, QStringLiteral("TipoCopertura_%1").arg(w), QStringLiteral("X"));
    }
    // There is one character per day of the month, 31 in all.
    imposta(ds, layouts::TEMD_DIPENDENTI::GIORNI, QStringLiteral("SSNNSSSSSNNSSSSSNNSSSSSNNSSSSSN"));
    // i = 0 meets every remainder test here and above, so the first row carries all the optional
    // fields, with hiring and termination both on day 1.
    if (i % 7 == 0) {
        // 1 + i % 28 keeps the day between 1 and 28; i = 14 gives 15.
        imposta(ds, layouts::TEMD_DIPENDENTI::GiornoAssunzione, 1 + i % 28);
        imposta(ds, layouts::TEMD_DIPENDENTI::TipoAssunzione, QStringLiteral("1A"));
    }
    if (i % 11 == 0) {
        imposta(ds, layouts::TEMD_DIPENDENTI::GiornoCessazione, 1 + i % 28);
        imposta(ds, layouts::TEMD_DIPENDENTI::TipoCessazione, QStringLiteral("1A"));
    }
    if (i % 3 == 0) {
        imposta(ds, layouts::TEMD_DIPENDENTI::TipoANF, QStringLiteral("11"));
        imposta(ds, layouts::TEMD_DIPENDENTI::NumANF, 3);
        imposta(ds, layouts::TEMD_DIPENDENTI::ClasseANF, 4);
    }
    if (i % 5 == 0) {
        imposta(ds, layouts::TEMD_DIPENDENTI::EsoneroIVSImporto, Currency::fromInt(45));
        imposta(ds, layouts::TEMD_DIPENDENTI::EsoneroIVSCodiceCausale, QStringLiteral("L025"));
        imposta(ds, layouts::TEMD_DIPENDENTI::EsoneroIVSBaseRif, Currency::fromInt(1500));
    }
    ds.post();
}

// A collaborator row of the same month, whose fiscal code is drawn from its own run ("VRDLGU70",
// "B").
inline void collaboratore(DataSet &ds, int i)
{
    ds.append();
    imposta(ds, layouts::TEMC_COLLABORATORI::CFCollaboratore, codiceFiscale("VRDLGU70", "B", i));
    imposta(ds, layouts::TEMC_COLLABORATORI::Cognome, QStringLiteral("VERDI%1").arg(i));
    imposta(ds, layouts::TEMC_COLLABORATORI::Nome, QStringLiteral("LUIGI"));
    imposta(ds, layouts::TEMC_COLLABORATORI::TipoRapporto, QStringLiteral("11"));
    imposta(ds, layouts::TEMC_COLLABORATORI::CodiceAttivita, QStringLiteral("17"));
    imposta(ds, layouts::TEMC_COLLABORATORI::Imponibile, Currency::fromInt(1200 + i % 500));
    imposta(ds, layouts::TEMC_COLLABORATORI::Aliquota, 3503);
    imposta(ds, layouts::TEMC_COLLABORATORI::Dal, QDate(2024, 1, 1));
    imposta(ds, layouts::TEMC_COLLABORATORI::Al, QDate(2024, 12, 31));
    imposta(ds, layouts::TEMC_COLLABORATORI::CodiceComune, QStringLiteral("H501"));
    imposta(ds, layouts::TEMC_COLLABORATORI::Elimina, QStringLiteral("N"));
    // Only even i get the relief amount and its type; odd rows leave both unset.
    if (i % 2 == 0) {
        imposta(ds, layouts::TEMC_COLLABORATORI::ImpAgevolazione, Currency::fromInt(300));
        imposta(ds, layouts::TEMC_COLLABORATORI::TipoAgevolazione, QStringLiteral("04"));
    }
    ds.post();
}

// The declarant's row of the year (its public-sector data too).
inline void dichiarante(DataSet &ds)
{
    // Every value is fixed, so each call appends an identical row.
    ds.append();
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente, QStringLiteral("RSSMRA60A01H501Q"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::CFMittente, QStringLiteral("01234567890"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::RagSocMittente, QStringLiteral("STUDIO PAGHE ROSSI"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::SedeINPS, QStringLiteral("7000"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::CFAzienda, QStringLiteral("01234567890"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::RagSocAzienda, QStringLiteral("OFFICINE RIUNITE S.R.L."));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::CAP, QStringLiteral("00100"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::ISTAT, QStringLiteral("25.62.00"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::CodiceINPDAP, QStringLiteral("123"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::FormaGiuridica, QStringLiteral("2.43"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::CodiceComune, QStringLiteral("H501"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::EA_CodiceINPDAP, QStringLiteral("77"));
    imposta(ds, layouts::TAMM_AMMINISTRAZIONE::EA_RagSocAzienda, QStringLiteral("COMUNE DI ROMA"));
    ds.post();
}

} // namespace benchrighe
