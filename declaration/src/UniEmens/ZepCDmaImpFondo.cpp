/*
 * Builds the E1 pension-fund rows of the person being imported. Importa opens the fund registers
 * of the candidate's job and pay month (QRY_DMA_FPC_VARR) in m_varr. It then runs the salary
 * category and the special-allowance category, and each adds one E1 row when it has registers.
 * Each category filters m_varr by ICOSID, takes its period from the registers' dates and reads the
 * compensation's fund. It then fills the rates, the taxable pay and the contributions through
 * ValoreE1, which scans the filtered registers. Each row is posted and checked with
 * TZepDmaInfo::Controlla; a compensation with no fund throws ETovWarning.
 */
#include "ZepCDmaImpFondo.h"

#include "ZepULayoutNomi.h"
#include "ZepCDmaImpContesto.h"

#include "ZepCDmaInfo.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "SqlQuery.h"
#include "tovCQueryText.h"
#include "tovUExceptions.h"

#include <algorithm>

using platform::Currency;
using platform::DataSet;
using platform::Value;

// This message is thrown when QRY_ANAFPC returns no row for the compensation.
const QString TZepDmaImpFondo::MsgFondoPensione = QStringLiteral(
    "Impossibile trovare le informazioni relative al fondo pensione dei dati retributivi .");

namespace {

// The item types whose fund taxable makes up a category's total pay.
const QList<int> kTipiStipendio{10001, 10003, 10004, 10005, 10006, 10007};
// These are the item types summed for the special-allowance category. The salary category uses the
// list above.
const QList<int> kTipiIis{10002, 10008, 10009};

// A date lies in [dal, al] when it is set and within both ends.
bool NelPeriodo(const Value &data, const Value &dal, const Value &al)
{
    // An unset date is never in the period, while an unset end leaves that side open. For example,
    // 15 March with dal 1 March and no al is inside.
    if (data.isEmpty())
        return false;
    const QDate d = data.toDate();
    return (al.isEmpty() || d <= al.toDate()) && (dal.isEmpty() || d >= dal.toDate());
}

} // namespace

TZepDmaImpFondo::TZepDmaImpFondo(TZepDmaImpContesto &contesto, DataSet &e1)
    : m_contesto(contesto), m_e1(e1), m_varr(&contesto.Connessione(), QStringLiteral("xqcVarr"))
{
}

void TZepDmaImpFondo::Importa()
{
    // The filter is cleared first because a warning thrown in ImportaE1Categoria leaves the
    // previous category's filter set.
    m_varr.close();
    m_varr.setFiltered(false);
    m_varr.setFilter(QString());
    TovQueryText().AssignCommand(QStringLiteral("QRY_DMA_FPC_VARR"), m_varr, QStringLiteral("EXECUTE"));
    m_varr.params().paramByName(QStringLiteral("IACOMID")).setValue(m_contesto.Candidato(QStringLiteral("IACOMID")));
    m_varr.params().paramByName(QStringLiteral("IMESID")).setValue(m_contesto.MesePaga());
    m_varr.Open();
    // The salary category runs first. A throw there leaves the special allowance undone for this
    // person.
    ImportaE1Categoria(CategoriaStipendio);
    ImportaE1Categoria(CategoriaIis);
    m_varr.setFiltered(false);
    m_varr.close();
}

// Mode 'M' keeps the largest value, and any other mode keeps the sum: amounts 3.00 and 5.00 give
// 5.00 or 8.00. A tipoCompenso of 0 or less ignores the item type. The result starts at zero, so
// no matching row gives 0.
Currency TZepDmaImpFondo::ValoreE1(char modo, const QString &campo, int ritenuta, int tipoCompenso)
{
    // The rows are read under the filter in place (the category's), their
    // retention and item compared as they are read: no filter text is
    // made, parsed and applied for every value of the row.
    const platform::Field &valoreCampo = m_varr.fieldByName(campo);
    const platform::Field &campoRitenuta = m_varr.fieldByName(QStringLiteral("IRICEID"));
    const platform::Field *campoTipo = tipoCompenso > 0 ? &m_varr.fieldByName(QStringLiteral("ICOTID")) : nullptr;
    // An empty retention or item reads 0, which no retention or item is.
    Currency valore;
    for (m_varr.first(); !m_varr.eof(); m_varr.next()) {
        if (campoRitenuta.asInteger() != ritenuta || (campoTipo && campoTipo->asInteger() != tipoCompenso))
            continue;
        const Currency importo = valoreCampo.asCurrency();
        valore = modo == 'M' ? std::max(valore, importo) : valore + importo;
    }
    // The cursor is put back on the first row for the next read.
    m_varr.first();
    return valore;
}

void TZepDmaImpFondo::ImportaE1Categoria(int categoria)
{
    // A category with no registers adds no E1 row.
    m_varr.setFilter(QStringLiteral("ICOSID=%1").arg(categoria));
    m_varr.setFiltered(true);
    if (m_varr.isEmpty())
        return;

    // The period: the registers' own dates for the salary; the ex-DMA
    // period of the registers for the special allowance, or their own
    // dates where none of them has one (pay of the month itself).
    auto estremi = [&](const char *campoDal, const char *campoAl, Value &dal, Value &al) {
        // Takes the earliest start and the latest end over the filtered registers, skipping empty
        // dates. Registers for 1 Jan–31 Jan and 1 Feb–28 Feb give 1 Jan–28 Feb.
        for (m_varr.first(); !m_varr.eof(); m_varr.next()) {
            const Value d = m_varr.fieldValue(QLatin1String(campoDal));
            const Value a = m_varr.fieldValue(QLatin1String(campoAl));
            if (!d.isEmpty() && (dal.isEmpty() || d.toDate() < dal.toDate()))
                dal = d;
            if (!a.isEmpty() && (al.isEmpty() || a.toDate() > al.toDate()))
                al = a;
        }
    };
    Value dal = Value::null(), al = Value::null();
    if (categoria == CategoriaIis)
        estremi("DREGSDMADAL", "DREGSDMAAL", dal, al);
    // The salary always uses the registers' own dates. The special allowance uses them only when
    // no register had an ex-DMA date.
    if (dal.isEmpty() && al.isEmpty())
        estremi("DREGSDAL", "DREGSAL", dal, al);

    // The fund of the compensation.
    platform::SqlQuery fondo(m_contesto.Connessione());
    TovQueryText().AssignSQL(QStringLiteral("QRY_ANAFPC"), fondo, 0, QStringLiteral("SELECT"));
    fondo.bind(QStringLiteral("IACOMID"), m_contesto.Candidato(QStringLiteral("IACOMID")));
    fondo.open();
    // The warning leaves m_varr open and filtered; the next Importa clears both first.
    if (fondo.eof())
        throw ETovWarning(MsgFondoPensione);

    // The fiscal code, year and month are copied from the D0 row the context holds.
    m_e1.insert();
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::SE1CODFIS,
                       m_contesto.Iscritto().fieldValue(layouts::TD0_ANAG::CF_D0001001_CODFIS));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::SE1ANNOFIN,
                       m_contesto.Iscritto().fieldValue(layouts::TD0_ANAG::SD0ANNOFIN));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::SE1AMESE,
                       m_contesto.Iscritto().fieldValue(layouts::TD0_ANAG::SD0AMESE));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::CB_E1XXX013_CONGUAGLIO_FISCALE, QStringLiteral("0"));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::ContribVersNonDich, QStringLiteral("0"));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO, dal);
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE, al);
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO, fondo.value(QStringLiteral("SFPCCODINPDAP")));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::DT_E1XXX003_DSOTTOSCR, fondo.value(QStringLiteral("DAFPADESIONE")));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::PC_E1XXX008_PERC_TFR, fondo.value(QStringLiteral("FFPCPERCTFR")));
    // Both dates are kept as values, so fondo can be closed before they are used.
    const Value sospensione = fondo.value(QStringLiteral("DAFPSOSPENSIONE"));
    const Value cessazione = fondo.value(QStringLiteral("DAFPCESSAZIONE"));
    fondo.close();
    // A suspension in the period wins over a cessation. When neither date falls in the period, the
    // end of contributions stays unset.
    if (NelPeriodo(sospensione, dal, al))
        m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::DT_E1XXX009_DFINE_CONTRIBUZIONI, sospensione);
    else if (NelPeriodo(cessazione, dal, al))
        m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::DT_E1XXX009_DFINE_CONTRIBUZIONI, cessazione);

    const QString aliquotaDip = QStringLiteral("FVARRALIQUOTADIP");
    const QString ritenutaDip = QStringLiteral("FVARRRITDIP");
    // The worker rate is the largest fund rate plus the largest additional-fund rate: 1.00 and
    // 0.50 give 1.50.
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::PC_E1XXX006_PERC_LAVORATORE,
                       ValoreE1('M', aliquotaDip, RICE_FONDO) + ValoreE1('M', aliquotaDip, RICE_FONDO_AGGIUNTIVO));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::PC_E1XXX007_PERC_CARICO_DATORE,
                       ValoreE1('M', QStringLiteral("FVARRALIQUOTAAMM"), RICE_FONDO));
    Currency retribuzione;
    // For each item type of the category, the larger of the worker and employer taxable is taken,
    // and the results are summed over the types.
    for (int tipo : categoria == CategoriaStipendio ? kTipiStipendio : kTipiIis)
        retribuzione += std::max(ValoreE1('M', QStringLiteral("FVARRIMPONIBILEDIP"), RICE_FONDO, tipo),
                                 ValoreE1('M', QStringLiteral("FVARRIMPONIBILEAMM"), RICE_FONDO, tipo));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::VP_E1XXX012_TOT_RETRIBUZIONE, retribuzione);
    // The contributions are sums over every filtered register of each retention.
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::VP_E1XXX014_CONT_LAVORATORE, ValoreE1('S', ritenutaDip, RICE_FONDO));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::VP_E1XXX015_CONT_DATORE,
                       ValoreE1('S', QStringLiteral("FVARRRITAMM"), RICE_FONDO));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::VP_E1XXX016_CONT_AGG_LAVORATORE,
                       ValoreE1('S', ritenutaDip, RICE_FONDO_AGGIUNTIVO));
    m_e1.setFieldValue(layouts::TE1_FONDIPENSIONE::VP_E1XXX018_QUOTA_FPC_ISCRITTO,
                       ValoreE1('S', ritenutaDip, RICE_FONDO_ISCRITTO));
    // The row is posted before TZepDmaInfo::Controlla checks it.
    m_e1.post();
    TZepDmaInfo::Controlla(m_contesto.Info(), {&m_e1});
}
