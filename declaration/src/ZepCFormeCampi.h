#pragma once
// The fixed forms of the declaration tables' fields, without any display: a
// CAP of five digits, a province of two letters, a municipality's cadastral
// code, codes of a fixed number of digits, codes of capital letters and
// digits (qualifications, contracts, pension funds, cessations), years,
// months, periods "AAAA-MM", percentages, the "0"/"1" flags, the sex and
// amounts in whole euros; and, across the fields of a row, a date within
// the period of its row and the two halves of a code given together. INPS
// refuses a file that carries a value of another form, so such a value is
// refused here, naming the field (platform::fieldMessage), before it is
// saved or written: in the windows before every post (TfrZepDatiDenuncia)
// and in the file step for the rows that came from elsewhere (an import, an
// older version, another workstation).
//
// An empty value (empty text or blanks, a number 0, null) always fits:
// whether a field must be given is checked where it is required. A value
// that fits costs no text: only a refusal builds its message.
#include <QString>

#include <vector>

namespace platform {
class DataSet;
class Field;
}

class TZepFormeCampi {
public:
    enum class Forma {
        Nessuna,
        Cap,                  // five digits
        Provincia,            // two capital letters
        CodiceCatastale,      // a capital letter and three digits ("A944")
        Cifre,                // `cifre` digits
        Anno,                 // four digits, the first not 0
        Mese,                 // text: "01" to "12"; number: 1 to 12
        Periodo,              // "AAAA-MM"
        Percentuale,          // a number from 0 to 100
        PercentualeCentesimi, // a number from 0 to 10000 (hundredths: 50% = 5000)
        Flag,                 // "0" or "1"
        Sesso,                // "M" or "F"
        Codice,               // capital letters and digits, from `cifre` to `massimo` of them
        EuroInteri,           // an amount in whole euros: a number without cents
    };
    struct Regola {
        Forma forma = Forma::Nessuna;
        int cifre = 0;   // Cifre: the digits; Codice: the fewest characters
        int massimo = 0; // Codice: the most characters
    };

    // The caption that names `campo` in a refusal: its own display label
    // when a window gave it one, else the caption its window shows beside
    // it (a row read at the file step has none of its own), else its name.
    static QString Etichetta(const platform::Field &campo);
    // The form of a field of the declaration tables, by its name (letters in
    // any case); Nessuna when it has none. A percentage is a form of numbers
    // only: a text field of the same name (the paying entity's "Aliquota"
    // code) has none. `tabella` (the declaration table the row belongs to,
    // empty when unknown) adds the forms of that table's own: a
    // collaborator's "Imponibile" is in whole euros, an employee's is not.
    static Regola FormaDi(const QString &campo, const QString &tabella = {});
    // What does not fit in a text (for a number, its digits) of the form,
    // the problem as fieldMessage words it; empty when it fits (and for the
    // percentages and whole euros, forms of numbers only).
    static QString Problema(const Regola &regola, const QString &testo);
    // The field's value of the current record against the form.
    static QString Problema(const Regola &regola, const platform::Field &campo);
    // The field's value of the current record against the field's form.
    static QString Problema(const platform::Field &campo, const QString &tabella = {});
    // Every field of the current record: EUqError naming the first whose
    // value does not fit its form; then the rules across its fields: a date
    // outside the period of its row (the suspension or cessation of a
    // pension-fund row, E1), or one half of a code without the other (the
    // contract of a public-sector service period, E0 and V1: sector and
    // sub-sector, two characters each), refused naming that field.
    static void Controlla(const platform::DataSet &dataSet, const QString &tabella = {});
    // The same for many records of one dataset: its fields that have a form
    // or start a rule across the row (calculated ones aside) are found
    // once, with the rule's other fields, then each record's checked.
    struct CampoConForma {
        const platform::Field *campo;
        Regola regola;
        // The other half of its code; or the limits of its row's period.
        const platform::Field *compagno = nullptr;
        const platform::Field *inizio = nullptr, *fine = nullptr;
    };
    static std::vector<CampoConForma> CampiConForma(const platform::DataSet &dataSet, const QString &tabella = {});
    static void Controlla(const std::vector<CampoConForma> &campi);
};
