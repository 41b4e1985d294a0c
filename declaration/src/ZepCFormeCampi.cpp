/*
 * Checks that the values in the declaration tables have the fixed form the file needs. Rules are
 * looked up by field name in capitals: the general ones in Forme, and in FormeTabelle the ones
 * that apply to a single named table. Problema turns a rule and a value into a refusal text, empty
 * when the value passes. CampiConForma resolves, once per dataset, the fields that carry a rule,
 * together with the fields their cross-row rule needs. Controlla walks that list on the current
 * row and throws EUqError, naming the field by its caption.
 */
#include "ZepCFormeCampi.h"

#include "Currency.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "Format.h"
#include "SameName.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

using platform::Field;
using Forma = TZepFormeCampi::Forma;

namespace {

// A rule across the fields of a row, from one of them: a date within the
// row's period (`inizio`, `fine`), or the half of a code given in two
// fields that needs its other half (`compagno`).
struct TraCampi {
    // Names of the row's period fields; they are used only when `compagno` is empty.
    QString inizio, fine;
    QString compagno;
};

// A field's form and the rule across the row it starts, if any.
struct Voce {
    // A name in no table gives a default-constructed Voce, which has no cross rule.
    TZepFormeCampi::Regola regola;
    // Points into the function-local statics of Forme, so it stays valid for the whole run.
    const TraCampi *traCampi = nullptr;
};

// The fields of the declaration tables that have a fixed form (names in
// capitals). The same name has the same meaning in every table.
const QHash<QString, Voce> &Forme()
{
    // Built on the first call, with a thread-safe static initialisation, and never changed
    // afterwards.
    static const QHash<QString, Voce> forme = [] {
        QHash<QString, Voce> f;
        // operator[] is used, so a name given twice keeps the last rule. `cifre` is the exact
        // count for Cifre and the minimum for Codice.
        const auto aggiungi = [&f](std::initializer_list<QString> campi, Forma forma, int cifre = 0) {
            for (const QString &campo : campi)
                f[campo.toUpper()].regola = {forma, cifre};
        };
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::CAP, layouts::TD0_ANAG::N5_D0001009_CAPRES}, Forma::Cap);
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::Provincia, layouts::TD0_ANAG::_6B_PRONAS,
                  layouts::TD0_ANAG::_7B_PRORES},
                 Forma::Provincia);
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::CodiceComune, layouts::TD0_ANAG::AN_D0001006_COPNAS,
                  layouts::TD0_ANAG::AN_D0001007_COPRES},
                 Forma::CodiceCatastale);
        // Exactly four digits: "0123" passes, while "123" and "12A4" are refused.
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::SedeINPS}, Forma::Cifre, 4);
        aggiungi({layouts::TEMD_DIPENDENTI::Matricola}, Forma::Cifre, 10);
        aggiungi({layouts::TE1_FONDIPENSIONE::N5_E1XXX031_COD_ENTE}, Forma::Cifre, 5);
        aggiungi({layouts::TEMD_DIPENDENTI::Anno, layouts::TD0_ANAG::SD0ANNOFIN, layouts::TE0_RETR::SE0ANNOFIN,
                  layouts::TV1_RETR::SV1ANNOFIN, layouts::TE1_FONDIPENSIONE::SE1ANNOFIN,
                  layouts::TEV_ENTEVERSANTEE0::SEVANNOFIN, layouts::TE0_RETR::RecuperoSgraviAnnoRif,
                  layouts::TE0_RETR::RecuperoSgravi13AnnoRif},
                 Forma::Anno);
        aggiungi({layouts::TEMD_DIPENDENTI::MeseDal, layouts::TEMD_DIPENDENTI::MeseAl,
                  layouts::TEMD_DIPENDENTI::BonusUTMese, layouts::TD0_ANAG::SD0AMESE, layouts::TE0_RETR::SE0AMESE,
                  layouts::TV1_RETR::SV1AMESE, layouts::TE1_FONDIPENSIONE::SE1AMESE,
                  layouts::TEV_ENTEVERSANTEE0::SEVMESE, layouts::TE0_RETR::RecuperoSgraviMeseRif,
                  layouts::TE0_RETR::RecuperoSgravi13MeseRif},
                 Forma::Mese);
        aggiungi({layouts::TEMD_DIPENDENTI::AnnoMeseDenuncia, layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione},
                 Forma::Periodo);
        aggiungi({layouts::TE0_RETR::PC_E0XXX014_PERCPT, layouts::TE0_RETR::PC_E0XXX060_PERCASP,
                  layouts::TV1_RETR::PC_V1XXX014_PERCPT, layouts::TV1_RETR::PC_V1XXX060_PERCASP,
                  layouts::TE1_FONDIPENSIONE::PC_E1XXX006_PERC_LAVORATORE,
                  layouts::TE1_FONDIPENSIONE::PC_E1XXX007_PERC_CARICO_DATORE,
                  layouts::TE1_FONDIPENSIONE::PC_E1XXX008_PERC_TFR, layouts::TE0_RETR::PercRetribuzione,
                  layouts::TE0_RETR::PercRetribuzione_1},
                 Forma::Percentuale);
        aggiungi({layouts::TEMD_DIPENDENTI::PercPartTime, layouts::TEV_ENTEVERSANTEV1::Aliquota},
                 Forma::PercentualeCentesimi);
        aggiungi({layouts::TD0_ANAG::CB_D0001010_VARRES, layouts::TD0_ANAG::CB_D0001016_SATFRFONDI,
                  layouts::TD0_ANAG::CB_D0001018_FONDI, layouts::TE1_FONDIPENSIONE::CB_E1XXX013_CONGUAGLIO_FISCALE,
                  layouts::TE1_FONDIPENSIONE::ContribVersNonDich},
                 Forma::Flag);
        aggiungi({layouts::TD0_ANAG::AN_D0001004_SEX}, Forma::Sesso);
        // The codes INPS gives: capital letters and digits, as many as the
        // element takes. Their tables may be empty (to be supplied by the
        // office): the form is checked, not whether the code is listed.
        const auto codice = [&](std::initializer_list<QString> campi, int minimo, int massimo) {
            // The minimum goes in through `cifre`, then the maximum is set. For example,
            // CodiceContratto with 2 to 4 accepts "A1" and "AB12" but refuses "A" and "AB123".
            aggiungi(campi, Forma::Codice, minimo);
            for (const QString &campo : campi)
                f[campo.toUpper()].regola.massimo = massimo;
        };
        codice({layouts::TEMD_DIPENDENTI::Qualifica1, layouts::TEMD_DIPENDENTI::Qualifica2,
                layouts::TEMD_DIPENDENTI::Qualifica3},
               1, 1);
        codice({layouts::TEMD_DIPENDENTI::CodiceContratto}, 2, 4);
        // The public-sector contract: sector and sub-sector, written one
        // after the other as one code of four characters.
        codice({layouts::TE0_RETR::AN_E0XXX007_COMPARTO, layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM,
                layouts::TV1_RETR::AN_V1XXX007_COMPARTO, layouts::TV1_RETR::AN_V1XXX008_SOTTOCOM},
               2, 2);
        codice({layouts::TE0_RETR::AN_E0XXX009_QUALIFICA, layouts::TV1_RETR::AN_V1XXX009_QUALIFICA}, 6, 6);
        codice({layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO}, 1, 4);
        codice({layouts::TE1_FONDIPENSIONE::NP_E1XXX010_MOTIVO_SOSPENSIONE,
                layouts::TE1_FONDIPENSIONE::NP_E1XXX011_TIPO_CESSAZIONE},
               1, 10);

        // The suspension or cessation of a pension-fund row falls within
        // the row's period.
        static const TraCampi periodoE1{layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO,
                                        layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE,
                                        {}};
        // Only the end-of-contributions date gets the period rule; the start and end fields
        // themselves carry none.
        f[layouts::TE1_FONDIPENSIONE::DT_E1XXX009_DFINE_CONTRIBUZIONI.toUpper()].traCampi = &periodoE1;
        // Sector and sub-sector of a contract: one without the other would
        // write a contract of two characters.
        static const TraCampi insieme[] = {{{}, {}, layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM},
                                           {{}, {}, layouts::TE0_RETR::AN_E0XXX007_COMPARTO},
                                           {{}, {}, layouts::TV1_RETR::AN_V1XXX008_SOTTOCOM},
                                           {{}, {}, layouts::TV1_RETR::AN_V1XXX007_COMPARTO}};
        // Each half points at an entry whose `compagno` is the other half. Whichever side is empty
        // while the other is set is therefore refused, and it is the empty side that gets named.
        f[layouts::TE0_RETR::AN_E0XXX007_COMPARTO.toUpper()].traCampi = &insieme[0];
        f[layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM.toUpper()].traCampi = &insieme[1];
        f[layouts::TV1_RETR::AN_V1XXX007_COMPARTO.toUpper()].traCampi = &insieme[2];
        f[layouts::TV1_RETR::AN_V1XXX008_SOTTOCOM.toUpper()].traCampi = &insieme[3];
        return f;
    }();
    return forme;
}

// The forms of one table's own fields, by field name (in capitals): the
// table and the rule.
struct FormaTabella {
    QString tabella;
    TZepFormeCampi::Regola regola;
};

// These rules apply only when the caller's table matches `tabella` (see VoceDi); elsewhere the
// same names fall back to Forme.
const QHash<QString, FormaTabella> &FormeTabelle()
{
    static const QHash<QString, FormaTabella> forme = {
        // A collaborator's amounts are declared in whole euros: cents would
        // be written rounded, another amount than the row's.
        {layouts::TEMC_COLLABORATORI::Imponibile.toUpper(),
         {layouts::TEMC_COLLABORATORI::Tabella, {Forma::EuroInteri}}},
        {layouts::TEMC_COLLABORATORI::ImpAgevolazione.toUpper(),
         {layouts::TEMC_COLLABORATORI::Tabella, {Forma::EuroInteri}}},
    };
    return forme;
}

// Both an empty string and one holding only blanks count as empty.
bool Vuoto(const QString &testo)
{
    for (const QChar c : testo)
        if (!c.isSpace())
            return false;
    return true;
}

// Digits (0-9) alone: a count of them is checked without making a pattern
// for each row.
bool SoloCifre(const QString &testo)
{
    // An empty string passes; the Cifre check rejects it separately through the size test.
    for (const QChar c : testo)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Capital letters (A-Z) and digits, from `minimo` to `massimo` of them.
bool CodiceValido(const QString &testo, int minimo, int massimo)
{
    // The size counts QChars, so a character outside the basic plane counts as two and fails the
    // letter test anyway.
    if (testo.size() < minimo || testo.size() > massimo)
        return false;
    for (const QChar c : testo)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// (1,1) gives the single-character text; (6,6) gives "servono 6 caratteri, ..."; (1,4) gives
// "servono da 1 a 4 caratteri, ...".
QString FormaCodice(int minimo, int massimo)
{
    if (minimo == massimo)
        return minimo == 1 ? QStringLiteral("serve una lettera maiuscola o una cifra")
                           : QStringLiteral("servono %1 caratteri, lettere maiuscole o cifre").arg(minimo);
    return QStringLiteral("servono da %1 a %2 caratteri, lettere maiuscole o cifre").arg(minimo).arg(massimo);
}

QString Data(const QDate &data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

Voce VoceDi(const QString &campo, const QString &tabella)
{
    // The name is compared in capitals, so the case of the field name does not matter.
    const QString nome = campo.toUpper();
    // A table-specific rule wins only when a table is given and its name matches; otherwise the
    // general rule applies.
    if (!tabella.isEmpty())
        if (const auto it = FormeTabelle().constFind(nome);
            it != FormeTabelle().constEnd() && platform::sameName(it->tabella, tabella))
            return {it->regola, nullptr};
    return Forme().value(nome);
}

bool DataImpostata(const Field &campo)
{
    // A null or invalid date counts as not set, and the range check skips it.
    return !campo.isNull() && campo.asDate().isValid();
}

// The rule across the row that starts from a field, its other fields found
// once (TZepFormeCampi::CampiConForma): EUqError naming the field that
// breaks it.
void ControllaTraCampi(const TZepFormeCampi::CampoConForma &c)
{
    // The partner check returns before the date check, so one field carries at most one cross
    // rule. When both halves are empty, nothing is refused.
    const Field &campo = *c.campo;
    if (c.compagno) {
        // The empty half is refused, the one that is given named.
        if (Vuoto(campo.asString()) && !Vuoto(c.compagno->asString()))
            throw EUqError(
                platform::fieldMessage(TZepFormeCampi::Etichetta(campo),
                                       QStringLiteral("non impostato, mentre \"%1\" lo è: vanno indicati insieme")
                                           .arg(TZepFormeCampi::Etichetta(*c.compagno))));
        return;
    }
    // There is no period to check when the bounds were not resolved or the date is unset.
    if (!c.inizio || !DataImpostata(campo))
        return;
    const QDate data = campo.asDate();
    // `fuori` always throws, so the check stops at the first bound that is broken.
    const auto fuori = [&](const Field &limite, const QString &come) {
        throw EUqError(
            platform::fieldMessage(TZepFormeCampi::Etichetta(campo),
                                   QStringLiteral("la data %1 è %2 \"%3\" (%4): deve cadere nel periodo della riga")
                                       .arg(Data(data), come, TZepFormeCampi::Etichetta(limite),
                                            Data(limite.asDate()))));
    };
    // An unset bound is skipped, and a date equal to a bound passes. For example, with a period of
    // 01/03 to 31/03, a date of 15/04 is refused as "posteriore a" the end.
    if (DataImpostata(*c.inizio) && data < c.inizio->asDate())
        fuori(*c.inizio, QStringLiteral("anteriore a"));
    if (DataImpostata(*c.fine) && data > c.fine->asDate())
        fuori(*c.fine, QStringLiteral("posteriore a"));
}

// Each pattern is compiled once: a file checks every row of the month.
bool Corrisponde(const QString &modello, const QString &testo)
{
    // Each thread keeps its own cache, and the cache is never emptied; the patterns are the fixed
    // literals below, so it stays small. anchoredPattern forces a whole-string match, so "123456"
    // is not a CAP.
    thread_local QHash<QString, QRegularExpression> compilati;
    auto it = compilati.constFind(modello);
    if (it == compilati.constEnd())
        it = compilati.insert(modello, QRegularExpression(QRegularExpression::anchoredPattern(modello)));
    return it->match(testo).hasMatch();
}

QString Tra(const QString &testo, double valore, double massimo, const QString &cosa)
{
    // Both bounds are inclusive, and a negative value is refused. For example, 10000 passes in
    // hundredths, while 10001 and -5 do not.
    if (valore >= 0 && valore <= massimo)
        return {};
    return QStringLiteral("%1 non è %2").arg(testo, cosa);
}

} // namespace

QString TZepFormeCampi::Etichetta(const Field &campo)
{
    // A caption set on the field itself wins. The test is that the label differs from the name;
    // otherwise the caption comes from TZepEtichette::Rifiuto.
    if (campo.displayLabel() != campo.fieldName())
        return campo.displayLabel();
    return TZepEtichette::Rifiuto(campo.fieldName());
}

TZepFormeCampi::Regola TZepFormeCampi::FormaDi(const QString &campo, const QString &tabella)
{
    return VoceDi(campo, tabella).regola;
}

QString TZepFormeCampi::Problema(const Regola &regola, const QString &testo)
{
    // Blanks alone are no value: whether one is needed is checked where it is.
    if (regola.forma == Forma::Nessuna || Vuoto(testo))
        return {};
    // Made for a refusal only.
    const auto citato = [&testo] { return QLatin1Char('"') + testo + QLatin1Char('"'); };
    switch (regola.forma) {
    case Forma::Nessuna: return {};
    case Forma::Cap:
        return Corrisponde(QStringLiteral("[0-9]{5}"), testo)
                   ? QString()
                   : citato() + QStringLiteral(" non è un CAP: servono 5 cifre");
    case Forma::Provincia:
        return Corrisponde(QStringLiteral("[A-Z]{2}"), testo)
                   ? QString()
                   : citato() + QStringLiteral(" non è la sigla di una provincia: servono 2 lettere maiuscole");
    case Forma::CodiceCatastale:
        return Corrisponde(QStringLiteral("[A-Z][0-9]{3}"), testo)
                   ? QString()
                   : citato()
                         + QStringLiteral(" non è il codice catastale di un comune: servono una lettera maiuscola e 3 "
                                          "cifre (A944)");
    case Forma::Cifre:
        return testo.size() == regola.cifre && SoloCifre(testo)
                   ? QString()
                   : citato() + QStringLiteral(" non è un codice valido: servono %1 cifre").arg(regola.cifre);
    case Forma::Anno:
        return Corrisponde(QStringLiteral("[1-9][0-9]{3}"), testo)
                   ? QString()
                   : citato() + QStringLiteral(" non è un anno: servono 4 cifre");
    case Forma::Mese:
        // Text needs two digits: "3" is refused and "03" passes. The numeric path pads the value
        // before it gets here.
        return Corrisponde(QStringLiteral("0[1-9]|1[0-2]"), testo)
                   ? QString()
                   : citato() + QStringLiteral(" non è un mese: servono le cifre di un mese da 01 a 12");
    case Forma::Periodo:
        // Four digits not starting with 0, a hyphen, and a month from 01 to 12; "0999-01" is
        // refused.
        return Corrisponde(QStringLiteral("[1-9][0-9]{3}-(0[1-9]|1[0-2])"), testo)
                   ? QString()
                   : citato() + QStringLiteral(" non è un periodo: servono anno e mese come AAAA-MM");
    case Forma::Codice:
        return CodiceValido(testo, regola.cifre, regola.massimo)
                   ? QString()
                   : citato() + QStringLiteral(" non è un codice valido: ") + FormaCodice(regola.cifre, regola.massimo);
    case Forma::Percentuale:
    case Forma::PercentualeCentesimi:
    // On text these forms pass; they are checked only on numeric fields, in the Field overload.
    case Forma::EuroInteri: return {}; // forms of numbers
    case Forma::Flag:
        return testo == QLatin1String("0") || testo == QLatin1String("1")
                   ? QString()
                   : citato() + QStringLiteral(" non è ammesso: 0 (no) o 1 (sì)");
    case Forma::Sesso:
        return testo == QLatin1String("M") || testo == QLatin1String("F")
                   ? QString()
                   : citato() + QStringLiteral(" non è ammesso: M o F");
    }
    return {};
}

QString TZepFormeCampi::Problema(const Field &campo, const QString &tabella)
{
    // The rule is looked up by the field's own name, so a renamed field loses its rule.
    return Problema(FormaDi(campo.fieldName(), tabella), campo);
}

QString TZepFormeCampi::Problema(const Regola &regola, const Field &campo)
{
    // A null field passes with any rule; whether a value is required is checked elsewhere.
    if (regola.forma == Forma::Nessuna || campo.isNull())
        return {};
    if (!campo.isNumeric())
        return Problema(regola, campo.asString());
    // Zero passes before any form is checked, even for Anno or Cifre.
    const platform::Currency valore = campo.asCurrency();
    if (valore.isZero())
        return {};
    switch (regola.forma) {
    case Forma::Percentuale:
        return Tra(campo.displayText(), valore.toDouble(), 100, QStringLiteral("una percentuale: da 0 a 100"));
    case Forma::PercentualeCentesimi:
        return Tra(campo.displayText(), valore.toDouble(), 10000,
                   QStringLiteral("una percentuale in centesimi: da 0 a 10000 (50% = 5000)"));
    case Forma::EuroInteri:
        // 1200.00 passes, while 1200.50 is refused, and the message shows the amount formatted.
        return valore.rounded(0) == valore ? QString()
                                           : QStringLiteral("l'importo %1 va indicato in euro interi, senza centesimi")
                                                 .arg(platform::format(QStringLiteral("%n"), valore));
    case Forma::Mese: return Problema(regola, QString::number(campo.asLargeInt()).rightJustified(2, u'0'));
    // The number loses any leading zeros. A numeric Matricola of 0123456789 becomes "123456789",
    // nine digits, and is refused.
    default: return Problema(regola, QString::number(campo.asLargeInt()));
    }
}

std::vector<TZepFormeCampi::CampoConForma> TZepFormeCampi::CampiConForma(const platform::DataSet &dataSet,
                                                                         const QString &tabella)
{
    std::vector<CampoConForma> campi;
    // Calculated fields are skipped and never checked.
    for (const auto &campo : dataSet.fields()) {
        if (campo->isCalculated())
            continue;
        const Voce voce = VoceDi(campo->fieldName(), tabella);
        CampoConForma c{campo.get(), voce.regola};
        if (voce.traCampi) {
            // A rule whose other fields the row lacks checks nothing.
            if (!voce.traCampi->compagno.isEmpty()) {
                c.compagno = dataSet.findField(voce.traCampi->compagno);
            } else {
                c.inizio = dataSet.findField(voce.traCampi->inizio);
                c.fine = dataSet.findField(voce.traCampi->fine);
                // Both bounds are needed for the period check; if either is missing, both are
                // cleared.
                if (!c.inizio || !c.fine)
                    c.inizio = c.fine = nullptr;
            }
        }
        // Fields with neither a form nor a cross rule are left out, so the check on each row
        // touches only the fields that matter.
        if (c.regola.forma != Forma::Nessuna || c.compagno || c.inizio)
            campi.push_back(c);
    }
    return campi;
}

void TZepFormeCampi::Controlla(const std::vector<CampoConForma> &campi)
{
    // The form is checked before the cross rule, and the first failure throws, so a call reports
    // at most one refusal. The Field pointers are valid only while the dataset keeps its fields.
    for (const CampoConForma &c : campi) {
        const QString problema = Problema(c.regola, *c.campo);
        if (!problema.isEmpty())
            throw EUqError(platform::fieldMessage(Etichetta(*c.campo), problema));
        ControllaTraCampi(c);
    }
}

void TZepFormeCampi::Controlla(const platform::DataSet &dataSet, const QString &tabella)
{
    // The fields are resolved again on each call; for many rows, build the list once with
    // CampiConForma and pass it to the other overload.
    Controlla(CampiConForma(dataSet, tabella));
}
