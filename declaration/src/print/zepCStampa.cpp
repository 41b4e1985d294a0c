/*
 * Formats the declaration's figures and fields as the prints show them, flattens a print to plain
 * text, and copies chosen rows between data sets. The field helpers look a field up by name and
 * pick a form by its type: amounts through ZepImporto, rates through ZepAliquota, dates as
 * dd/MM/yyyy, other fields as trimmed text. The "dichiarato" variants turn a figure into whole
 * units through TZepCreaFile::InteroDichiarato for every declaration but UniEmens. ZepAccodaScelte
 * walks the source by bookmark or from first to last, appends each row through ZepAccodaRiga, then
 * goes back to the row it started on.
 */
#include "zepCStampa.h"

#include "DataSet.h"
#include "Field.h"
#include "ZepUCreaFile.h"
#include "ZepUMainState.h"

#include <QDate>
#include <QLocale>

using platform::Currency;

QString TZepStampa::Stampato() const
{
    return QStringLiteral("Stampato il ") + data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString TZepStampaBlocco::Segue(const QString &titolo)
{
    return titolo + QStringLiteral(" (segue)");
}

QString TZepStampa::Testo() const
{
    // The heading comes first, then each block's title, note, pairs, tables and fixed lines, one
    // text per line.
    QStringList out{titolo, ufficio, periodo, Stampato()};
    for (const TZepStampaBlocco &b : blocchi) {
        out << b.titolo;
        if (!b.nota.isEmpty())
            out << b.nota;
        for (const auto &[etichetta, valore] : b.campi)
            out << etichetta + QLatin1Char(' ') + valore;
        for (const TZepStampaTabella &t : b.tabelle) {
            if (!t.titolo.isEmpty())
                out << t.titolo;
            out << t.colonne.join(QLatin1Char(' '));
            for (const QStringList &r : t.righe)
                out << r.join(QLatin1Char(' '));
            if (!t.totali.isEmpty())
                out << t.totali.join(QLatin1Char(' '));
        }
        out << b.righeFisse;
    }
    return out.join(QLatin1Char('\n'));
}

QString ZepImporto(const Currency &importo)
{
    // The raw value over a hundredth of Scale is the amount in cents: -1234.567 rounds to -123457
    // cents, giving "1.234" and 57, so "-1.234,57".
    const qint64 centesimi = importo.rounded(2).raw() / (Currency::Scale / 100);
    const qint64 assoluto = centesimi < 0 ? -centesimi : centesimi;
    // The sign is added apart from the whole part because that part can be zero: -50 cents gives 0
    // whole units, which would print with no minus, so the result is "-0,50".
    const QString interi = QLocale(QLocale::Italian, QLocale::Italy).toString(assoluto / 100);
    return (centesimi < 0 ? QStringLiteral("-") : QString()) + interi + QLatin1Char(',')
           + QStringLiteral("%1").arg(assoluto % 100, 2, 10, QLatin1Char('0'));
}

QString ZepAliquota(const Currency &percentuale)
{
    return ZepImporto(percentuale) + QStringLiteral(" %");
}

QString ZepAliquotaCampo(const platform::DataSet &ds, const QString &campo)
{
    const platform::Field &f = ds.fieldByName(campo);
    if (f.isNull())
        return QString();
    switch (f.dataType()) {
    case platform::FieldType::Integer:
    case platform::FieldType::SmallInt:
    // Integer fields hold hundredths, so 3503 becomes 35.03 and prints as "35,03 %".
    case platform::FieldType::LargeInt: return ZepAliquota(Currency::fromRaw(f.asLargeInt() * (Currency::Scale / 100)));
    default: return ZepAliquota(f.asCurrency());
    }
}

QString ZepTestoCampo(const platform::DataSet &ds, const QString &campo)
{
    const platform::Field &f = ds.fieldByName(campo);
    if (f.isNull())
        return QString();
    switch (f.dataType()) {
    case platform::FieldType::Currency:
    case platform::FieldType::BCD: return ZepImporto(f.asCurrency());
    case platform::FieldType::Date:
    case platform::FieldType::DateTime: return f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: return f.asString().trimmed();
    }
}

QString ZepTestoSeCampo(const platform::DataSet &ds, const QString &campo)
{
    // fieldByName is reached only after findField has found the field, so a missing field gives an
    // empty text.
    return ds.findField(campo) ? ZepTestoCampo(ds, campo) : QString();
}

QString ZepAliquotaSeCampo(const platform::DataSet &ds, const QString &campo)
{
    return ds.findField(campo) ? ZepAliquotaCampo(ds, campo) : QString();
}

Currency ZepImportoCampo(const platform::DataSet &ds, const QString &campo)
{
    const platform::Field &f = ds.fieldByName(campo);
    return f.isNull() ? Currency() : f.asCurrency();
}

Currency ZepImportoDichiarato(const platform::DataSet &ds, const QString &campo, TZepDenuncia denuncia)
{
    const platform::Field &f = ds.fieldByName(campo);
    // A null field gives zero through ZepImportoCampo, whatever the declaration.
    if (denuncia == TZepDenuncia::UniEmens || f.isNull())
        return ZepImportoCampo(ds, campo);
    return Currency::fromInt(TZepCreaFile::InteroDichiarato(f));
}

QString ZepTestoDichiarato(const platform::DataSet &ds, const QString &campo, TZepDenuncia denuncia)
{
    const platform::Field &f = ds.fieldByName(campo);
    // Only Currency fields are turned into declared whole units; BCD, date and text fields print
    // as ZepTestoCampo shows them.
    if (denuncia == TZepDenuncia::UniEmens || f.isNull() || f.dataType() != platform::FieldType::Currency)
        return ZepTestoCampo(ds, campo);
    return ZepImporto(ZepImportoDichiarato(ds, campo, denuncia));
}

QString ZepSettimaneDichiarate(const platform::DataSet &ds)
{
    QStringList settimane;
    for (int i = 1; i <= 6; ++i) {
        const platform::Field *copertura = ds.findField(QStringLiteral("TipoCopertura_%1").arg(i));
        const platform::Field *id = ds.findField(QStringLiteral("IdSettimana_%1").arg(i));
        // A week is listed only when both of its fields exist and its coverage is exactly "X":
        // with "X" on pairs 1 and 3 and ids 49 and 51, the result is "49, 51".
        if (copertura && id && copertura->asString() == QLatin1String("X"))
            settimane << QString::number(id->asInteger());
    }
    return settimane.join(QStringLiteral(", "));
}

void ZepAccodaRiga(const platform::DataSet &origine, platform::DataSet &destinazione)
{
    destinazione.append();
    for (const auto &f : destinazione.fields())
        if (const platform::Field *sorgente = origine.findField(f->fieldName()))
            f->setValue(sorgente->value());
    destinazione.post();
}

void ZepAccodaScelte(platform::DataSet &origine, const QList<platform::Bookmark> &scelte,
                     platform::DataSet &destinazione)
{
    // Walking every row leaves the source at eof, so the starting row is saved here and restored
    // only if its bookmark is still valid.
    const platform::Bookmark corrente = origine.bookmark();
    if (scelte.isEmpty()) {
        for (origine.first(); !origine.eof(); origine.next())
            ZepAccodaRiga(origine, destinazione);
    } else {
        // The rows follow the order of `scelte`, and a bookmark given twice appends its row twice.
        for (const platform::Bookmark &b : scelte) {
            origine.gotoBookmark(b);
            ZepAccodaRiga(origine, destinazione);
        }
    }
    if (corrente.isValid() && origine.bookmarkValid(corrente))
        origine.gotoBookmark(corrente);
}
