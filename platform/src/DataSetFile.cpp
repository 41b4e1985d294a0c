/*
 * Turns a dataset into a DataSetContent of field definitions, field properties, index field names
 * and rows, checks that content with contentFault, and encodes it to or decodes it from XML or
 * binary bytes. saveToFile and loadFromFile move those bytes through QSaveFile and QFile. A load
 * first checks every value on a staged dataset and only then swaps the data into the target, with
 * its notification events muted by QuietLoad. A FormatError raised while decoding becomes an
 * EDataSetError that names the source. Helpers in dataset_file_detail give exact text forms for
 * currency and double values and compute a CRC-32 checksum.
 */
#include "DataSetFile.h"
#include "DataSetFileInternal.h"
#include "DataSetInternal.h"
#include "Exceptions.h"
#include "Paths.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace platform {

using namespace dataset_file_detail;

namespace dataset_file_detail {

// Throws rather than returns, so a check inside decode can end with it; raiseFormat adds a line to
// the message only when the line is above 0.
void fail(const QString &detail, qint64 line)
{
    throw FormatError{detail, line};
}

namespace {

// A hash of a name without case: names equal without case hash equal.
quint64 foldedHash(QStringView name)
{
    // Starts from a fixed offset; for each character it XORs in the folded code unit and
    // multiplies by a fixed prime, wrapping modulo 2^64.
    quint64 h = 14695981039346656037ull;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // ASCII capitals are lowered by adding 32 without a call, so 'A' (65) becomes 'a' (97);
        // other ASCII is kept as is, and units from 128 up go through QChar::toCaseFolded, so 'É'
        // and 'é' fold to one unit.
        const char16_t folded = u < 128 ? (u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
        h = (h ^ folded) * 1099511628211ull;
    }
    return h;
}

} // namespace

// Returns an empty string when the content can be encoded or loaded, otherwise the first fault
// found as a message. The order is: no fields, property count, each field's name, kind and size,
// duplicate names, index names, then each row's length and values. For example, three definitions
// with two properties report the property count before anything else is looked at.
QString contentFault(const DataSetContent &content)
{
    const FieldDefs &defs = content.fieldDefs;
    if (defs.isEmpty())
        return QStringLiteral("nessun campo");
    if (content.properties.size() != defs.size())
        return QStringLiteral("proprietà per %1 campi, campi: %2").arg(content.properties.size()).arg(defs.size());
    // Names are told apart without case. Every file and blob a program
    // loads passes here: they are sorted by a hash of their case-folded
    // characters, and compared as text only where two hashes meet, as a
    // comparison without case costs hundreds of instructions.
    std::vector<std::pair<quint64, const QString *>> keyed;
    keyed.reserve(size_t(defs.size()));
    for (const FieldDef &def : defs) {
        // A name made only of spaces counts as missing, but names are stored and compared
        // untrimmed everywhere else in this function.
        if (def.name.trimmed().isEmpty())
            return QStringLiteral("campo senza nome");
        // Only FieldKind::Data fields are accepted; the message calls any other kind calculated.
        if (def.kind != FieldKind::Data)
            return QStringLiteral("il campo %1 è calcolato").arg(quoted(def.name));
        if (def.size < 0)
            return QStringLiteral("dimensione %1 non valida per il campo %2").arg(def.size).arg(quoted(def.name));
        // For BCD the size is a count of decimals from 0 to 4, which also makes it a valid index
        // into unit[] below.
        if (def.type == FieldType::BCD && def.size > 4)
            return QStringLiteral("decimali %1 non validi per il campo %2").arg(def.size).arg(quoted(def.name));
        keyed.emplace_back(foldedHash(def.name), &def.name);
    }
    // Sorting by hash alone puts any two names that could be equal into one run of equal hashes;
    // the order inside a run does not matter, because the scan below compares every pair within a
    // run.
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto same = [](const auto &a, const auto &b) {
        return a.first == b.first && a.second->compare(*b.second, Qt::CaseInsensitive) == 0;
    };
    bool twice = false;
    // The inner loop stops at the first differing hash, so names are compared as text only inside
    // runs of equal hashes; with distinct hashes this is a single pass after the sort.
    for (size_t i = 0; i < keyed.size() && !twice; ++i)
        for (size_t j = i + 1; j < keyed.size() && keyed[j].first == keyed[i].first && !twice; ++j)
            twice = same(keyed[i], keyed[j]);
    if (twice) {
        // The second of two in the fields' order is the one named.
        for (qsizetype i = 1; i < defs.size(); ++i)
            for (qsizetype j = 0; j < i; ++j)
                if (defs[i].name.compare(defs[j].name, Qt::CaseInsensitive) == 0)
                    return QStringLiteral("campo %1 duplicato").arg(quoted(defs[i].name));
    }
    // Each index name is looked up by hash with equal_range over the sorted keys and then compared
    // as text without case, so "id" is accepted for a field named "ID".
    for (const QString &n : dataset_detail::splitFieldNames(content.indexFieldNames)) {
        // key points at n, which lives through this iteration, long enough for the lookup.
        const std::pair<quint64, const QString *> key{foldedHash(n), &n};
        const auto [from, to] = std::equal_range(keyed.begin(), keyed.end(), key,
                                                 [](const auto &a, const auto &b) { return a.first < b.first; });
        if (std::none_of(from, to, [&](const auto &k) { return same(k, key); }))
            return QStringLiteral("campo indice %1 non trovato").arg(quoted(n));
    }
    for (qsizetype r = 0; r < content.rows.size(); ++r) {
        const ValueList &row = content.rows[r];
        // Records are numbered from 1 in the messages.
        if (row.size() != defs.size())
            return QStringLiteral("record %1: %2 valori, campi: %3").arg(r + 1).arg(row.size()).arg(defs.size());
        for (qsizetype f = 0; f < defs.size(); ++f) {
            const FieldDef &def = defs[f];
            // Size 4 is skipped because four decimals are the most the unit table allows; values
            // that are not Currency are left to fileValue.
            if (def.type == FieldType::BCD && def.size < 4 && row[f].type() == ValueType::Currency) {
                // A BCD field keeps `size` decimals: more would be rounded
                // away silently by the load.
                static constexpr int64_t unit[] = {10000, 1000, 100, 10};
                // Example: size 2 picks 100, so a raw value of 123450 leaves 50 and is refused,
                // while 123400 passes.
                if (row[f].toCurrency().raw() % unit[def.size] != 0)
                    return QStringLiteral("record %1: importo %2 con più di %3 decimali nel campo %4")
                        .arg(r + 1)
                        .arg(currencyText(row[f].toCurrency()))
                        .arg(def.size)
                        .arg(quoted(def.name));
            }
            // A size of 0 sets no limit; the length is counted in UTF-16 code units, as
            // QString::size counts them.
            if (def.type == FieldType::String && def.size > 0 && row[f].type() == ValueType::Text) {
                const qsizetype len = row[f].toString().size();
                if (len > def.size)
                    return QStringLiteral("record %1: testo di %2 caratteri nel campo %3 di %4")
                        .arg(r + 1)
                        .arg(len)
                        .arg(quoted(def.name))
                        .arg(def.size);
            }
        }
    }
    return {};
}

// An empty value becomes null without conversion. Misfit::Refuse makes a value that does not fit
// its field an error rather than a cut or rounded value. Any other Exception is rewrapped with the
// value, field and type, while an EDataSetError passes through so its message is not wrapped
// twice.
Value fileValue(const FieldDef &def, const Value &value)
{
    if (value.isEmpty())
        return Value::null();
    try {
        Value v = dataset_detail::convertValue(def, value, dataset_detail::Misfit::Refuse);
        // UTF-8 has no form for a lone surrogate: Qt would write "?" instead.
        if ((def.type == FieldType::String || def.type == FieldType::Memo) && !v.toString().isValidUtf16())
            throw EDataSetError(
                QStringLiteral("Testo con un surrogato UTF-16 isolato nel campo %1").arg(quoted(def.name)));
        return v;
    } catch (const EDataSetError &) {
        throw;
    } catch (const Exception &e) {
        throw EDataSetError(QStringLiteral("Valore %1 non valido per il campo %2 (%3): %4")
                                .arg(value.debugText(), quoted(def.name), fieldTypeName(def.type), e.message()));
    }
}

// Writes the whole units and, only when there is a fraction, a point and the fraction without
// trailing zeros. For raw -123450: units 12, frac 3450, trimmed to 345 with three digits, giving
// "-12.345".
QString currencyText(Currency value)
{
    const int64_t raw = value.raw();
    // The magnitude as unsigned: -INT64_MIN does not fit an int64_t.
    const uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const uint64_t units = mag / Currency::Scale;
    uint64_t frac = mag % Currency::Scale;
    QString out;
    if (raw < 0)
        out += QLatin1Char('-');
    out += QString::number(units);
    if (frac != 0) {
        int digits = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        out += QLatin1Char('.');
        // The zero padding keeps the fraction's leading zeros: raw 5 leaves frac 5 with four
        // digits, written as 0005.
        out += QStringLiteral("%1").arg(frac, digits, 10, QLatin1Char('0'));
    }
    return out;
}

// Accepts only an optional '-', at least one digit, and optionally a point followed by one to four
// digits, with nothing before or after them. There is no '+', space or exponent. Writes *value and
// returns true only when the result fits a raw int64; on false *value is left untouched.
bool parseCurrency(QStringView text, Currency *value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    // The 128-bit value has room for the whole part times Scale and for the sign change before the
    // int64 range check at the end.
    __int128 mag = 0;
    int intDigits = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        mag = mag * 10 + (text[i].unicode() - '0');
        // Bails out once past 2^64, so a long run of digits cannot overflow the 128-bit value;
        // anything that large is out of range after scaling anyway.
        if (mag > (__int128(1) << 64))
            return false;
        ++intDigits;
    }
    if (intDigits == 0)
        return false;
    mag *= Currency::Scale;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        // scale gives each fractional digit its weight in raw units: "1.25" gives Scale +
        // 2*(Scale/10) + 5*(Scale/100).
        int64_t scale = Currency::Scale / 10;
        int fracDigits = 0;
        for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
            if (++fracDigits > 4)
                return false;
            mag += (text[i].unicode() - '0') * scale;
            scale /= 10;
        }
        // A point with no digits after it, as in "3.", is refused.
        if (fracDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    const __int128 raw = negative ? -mag : mag;
    // The range check is done after the sign is applied, so the most negative int64 is accepted
    // even though its magnitude is above the positive maximum.
    if (raw < std::numeric_limits<int64_t>::min() || raw > std::numeric_limits<int64_t>::max())
        return false;
    *value = Currency::fromRaw(int64_t(raw));
    return true;
}

// to_chars without a format writes the shortest text that reads back to the same double; NaN is
// written by hand as nan or -nan so its sign bit is kept.
QString floatText(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, res.ptr - buf);
}

bool parseFloat(QStringView text, double *value)
{
    // At most 64 characters, so the text fits buf without allocation; any character from 0x80 up
    // is refused because from_chars reads single bytes.
    if (text.isEmpty() || text.size() > 64)
        return false;
    char buf[65];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return false;
        buf[i] = char(c);
    }
    const char *end = buf + text.size();
    const char *begin = buf;
    // Only the forms floatText writes and plain decimal numbers: no hex,
    // no "nan(...)" payloads, no "infinity".
    for (const char *p = begin; p != end; ++p)
        if (*p == '(' || *p == 'x' || *p == 'X')
            return false;
    // The general format takes both fixed and exponent forms; the parse must consume the whole
    // text, so any trailing character makes it fail.
    const auto res = std::from_chars(begin, end, *value, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == end;
}

} // namespace dataset_file_detail

namespace {

QString blobName(const QString &sourceName)
{
    return sourceName.isEmpty() ? QStringLiteral("blob") : sourceName;
}

[[noreturn]] void raiseFormat(const QString &sourceName, const FormatError &e)
{
    // A line is added only when the decoder gave one above 0.
    QString where = e.line > 0 ? QStringLiteral(" (riga %1)").arg(e.line) : QString();
    throw EDataSetError(QStringLiteral("File di dataset %1 non valido%2: %3").arg(quoted(sourceName), where, e.detail));
}

// True when every nonempty ';'-separated part names one of defs, comparing trimmed names lowered
// with toLower; an empty list fits any fields.
bool indexFits(const QString &indexFieldNames, const FieldDefs &defs)
{
    QSet<QString> names;
    for (const FieldDef &d : defs)
        names.insert(d.name.trimmed().toLower());
    for (const QString &part : indexFieldNames.split(QLatin1Char(';'))) {
        const QString n = part.trimmed();
        if (!n.isEmpty() && !names.contains(n.toLower()))
            return false;
    }
    return true;
}

// Clears the notification events of a dataset for the length of a load and
// puts them back afterwards, whatever happens; the calculated-field and
// record-filter handlers stay, they belong to the records.
class QuietLoad {
public:
    // Members are built in declaration order, so the ControlsDisabled guard is in place before the
    // events are swapped and is ended only after the destructor body has restored them.
    explicit QuietLoad(DataSet &ds) : m_disabled(ds), m_ds(ds), m_saved(ds.events())
    {
        DataSetEvents quiet;
        quiet.onCalcFields = m_saved.onCalcFields;
        quiet.onFilterRecord = m_saved.onFilterRecord;
        m_ds.events() = quiet;
    }
    // The events first; the controls after, as the member guard ends.
    ~QuietLoad() noexcept(false) { m_ds.events() = m_saved; }
    QuietLoad(const QuietLoad &) = delete;
    QuietLoad &operator=(const QuietLoad &) = delete;

private:
    ControlsDisabled m_disabled;
    DataSet &m_ds;
    DataSetEvents m_saved;
};

} // namespace

// Takes only data fields, in definition order, with the live field's properties when the field
// matches by name and type and is not calculated; otherwise default properties are used. An open
// edit is first checked with checkBrowseMode. Throws when there are no data fields or when a
// record's length differs from the number of data definitions.
DataSetContent DataSetFile::contentOf(DataSet &dataSet)
{
    if (dataSet.isEditing())
        dataSet.checkBrowseMode();
    DataSetContent c;
    for (const FieldDef &def : dataSet.fieldDefs()) {
        if (def.kind != FieldKind::Data)
            continue;
        FieldDef d = def;
        FieldProperties p;
        // The live field carries the properties set by code (and a required
        // flag changed after the definitions were made); fields rebuilt from
        // other definitions are not this definition's.
        const Field *f = dataSet.findField(def.name);
        if (f && f->fieldName() == def.name && f->dataType() == def.type && !f->isCalculated()) {
            d.required = f->isRequired();
            // A label equal to the field name is not stored, so only a label that differs goes
            // into the content.
            if (f->displayLabel() != f->fieldName())
                p.displayLabel = f->displayLabel();
            p.visible = f->isVisible();
            p.readOnly = f->isReadOnly();
            p.displayFormat = f->displayFormat();
            p.editFormat = f->editFormat();
        }
        c.fieldDefs.append(d);
        c.properties.append(p);
    }
    if (c.fieldDefs.isEmpty())
        throw EDataSetError(QStringLiteral("Nessuna definizione di campo"));
    c.indexFieldNames = dataSet.indexFieldNames();
    c.rows = dataSet.records();
    // records() has the data fields in field order; definitions made while
    // the dataset was closed are not its fields yet.
    for (const ValueList &row : std::as_const(c.rows))
        if (row.size() != c.fieldDefs.size())
            throw EDataSetError(QStringLiteral("Struttura del dataset %1 non aggiornata: aprirlo prima di salvarlo")
                                    .arg(quoted(dataSet.name())));
    return c;
}

namespace {

// Loads content that passed contentFault (decode checks what it decodes).
void loadCheckedContent(DataSet &dataSet, const DataSetContent &content)
{
    // Everything that can fail happens on a dataset of our own first: the
    // values against their fields, the order, the caller's filter on the new
    // structure. The target is touched only when all of it passed.
    DataSet staged(dataSet.name());
    try {
        // A file's values are never cut or rounded: what does not fit its
        // field is refused here, before the dataset's own conversion.
        for (const ValueList &row : content.rows)
            for (qsizetype f = 0; f < row.size(); ++f)
                fileValue(content.fieldDefs[f], row[f]);
        // loadRecords receives the file's own values; the loop above has already thrown on any
        // value that fileValue refuses.
        staged.loadRecords(content.fieldDefs, content.rows);
        // Properties are matched to fields by position, which relies on contentFault having
        // checked that both lists have the same count.
        for (qsizetype i = 0; i < content.fieldDefs.size(); ++i) {
            Field &f = *staged.field(int(i));
            const FieldProperties &p = content.properties[i];
            f.setDisplayLabel(p.displayLabel);
            f.setVisible(p.visible);
            f.setReadOnly(p.readOnly);
            f.setDisplayFormat(p.displayFormat);
            f.setEditFormat(p.editFormat);
        }
        staged.setIndexFieldNames(content.indexFieldNames);
        // A blank filter is not copied onto the staged dataset.
        if (!dataSet.filter().trimmed().isEmpty())
            staged.setFilter(dataSet.filter());
    } catch (const EDataSetError &) {
        throw;
    } catch (const Exception &e) {
        // A value that does not convert to its field (EConvertError, EOverflowError).
        throw EDataSetError(e.message());
    }

    // From here on the target is changed; QuietLoad keeps its notification events quiet until this
    // function returns or throws.
    QuietLoad quiet(dataSet);
    // A pending edit is dropped, not posted, because the records are being replaced.
    if (dataSet.isEditing())
        dataSet.cancel();
    // assignData keeps the target's order, which must fit the new fields.
    if (!indexFits(dataSet.indexFieldNames(), content.fieldDefs))
        dataSet.setIndexFieldNames(QString());
    dataSet.assignData(staged);
    // The file's order is applied only when it differs from what the target kept, and then the
    // cursor moves to the first record in that order.
    if (dataSet.indexFieldNames() != content.indexFieldNames) {
        dataSet.setIndexFieldNames(content.indexFieldNames);
        dataSet.first();
    }
}

} // namespace

// Content built by code has not been through decode, so it gets the same check here before
// loading.
void DataSetFile::loadContent(DataSet &dataSet, const DataSetContent &content)
{
    const QString fault = contentFault(content);
    if (!fault.isEmpty())
        throw EDataSetError(QStringLiteral("Contenuto del dataset non valido: %1").arg(fault));
    loadCheckedContent(dataSet, content);
}

// Any format other than Xml, Auto included, is encoded as binary.
QByteArray DataSetFile::encode(const DataSetContent &content, DataSetFileFormat format)
{
    const QString fault = contentFault(content);
    if (!fault.isEmpty())
        throw EDataSetError(QStringLiteral("Contenuto del dataset non valido: %1").arg(fault));
    return format == DataSetFileFormat::Xml ? encodeXml(content) : encodeBinary(content);
}

// Any FormatError, from the decoders or from the checks here, becomes one EDataSetError naming the
// source and, when known, the line.
DataSetContent DataSetFile::decode(const QByteArray &bytes, const QString &sourceName, DataSetFileFormat format)
{
    const QString name = blobName(sourceName);
    try {
        if (bytes.isEmpty())
            fail(QStringLiteral("file vuoto"));
        if (format == DataSetFileFormat::Auto) {
            // Auto is resolved from the bytes; if detection still returns Auto, the bytes are
            // refused.
            format = detectFormat(bytes);
            if (format == DataSetFileFormat::Auto)
                fail(QStringLiteral("formato sconosciuto (né binario né XML di dataset)"));
        }
        DataSetContent c = format == DataSetFileFormat::Xml ? decodeXml(bytes) : decodeBinary(bytes);
        const QString fault = contentFault(c);
        if (!fault.isEmpty())
            fail(fault);
        return c;
    } catch (const FormatError &e) {
        raiseFormat(name, e);
    }
}

// Returns Binary for the binary signature, and Xml when a UTF-16 byte-order mark opens the bytes
// or when the first non-whitespace byte after an optional UTF-8 mark is '<'. Anything else gives
// Auto, including bytes that are only whitespace.
DataSetFileFormat DataSetFile::detectFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89ZDS"))
        return DataSetFileFormat::Binary;
    QByteArrayView v(bytes);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    else if (v.startsWith("\xFF\xFE") || v.startsWith("\xFE\xFF"))
        return DataSetFileFormat::Xml; // UTF-16 with its byte-order mark
    qsizetype i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t' || v[i] == '\r' || v[i] == '\n'))
        ++i;
    return i < v.size() && v[i] == '<' ? DataSetFileFormat::Xml : DataSetFileFormat::Auto;
}

quint32 DataSetFile::checksum(const char *data, qsizetype size)
{
    // Table-driven CRC-32, reflected polynomial 0xEDB88320, eight bytes a
    // step ("slicing by 8").
    static const auto tables = [] {
        std::array<std::array<quint32, 256>, 8> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        // Table s gives a byte's contribution after s more zero bytes, so eight lookups advance
        // the CRC by eight bytes at once.
        for (quint32 i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
        return t;
    }();
    const auto *p = reinterpret_cast<const uchar *>(data);
    quint32 crc = 0xFFFFFFFFu;
    while (size >= 8) {
        // The CRC is XORed into the first four bytes read little-endian; all eight bytes are then
        // looked up in separate tables.
        const quint32 lo = crc ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        crc = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF] ^ tables[4][lo >> 24]
              ^ tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
        p += 8;
        size -= 8;
    }
    // The last 0 to 7 bytes go through the first table one at a time.
    while (size-- > 0)
        crc = tables[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    // Starting from all ones and inverting at the end gives the usual CRC-32 result; an empty
    // input gives 0.
    return crc ^ 0xFFFFFFFFu;
}

// ---------------------------------------------------------------------------
// Datasets, blobs and files

QByteArray DataSetFile::saveToBlob(DataSet &dataSet, DataSetFileFormat format)
{
    // contentOf throws on a dataset that cannot be saved, and encode checks the content before
    // producing any bytes.
    return encode(contentOf(dataSet), format);
}

// Errors from decode already name the source and pass through unchanged; only errors from the load
// are wrapped with the source name.
void DataSetFile::loadFromBlob(DataSet &dataSet, const QByteArray &blob, const QString &sourceName,
                               DataSetFileFormat format)
{
    const DataSetContent content = decode(blob, sourceName, format);
    try {
        loadCheckedContent(dataSet, content);
    } catch (const EDataSetError &e) {
        throw EDataSetError(
            QStringLiteral("Impossibile caricare il dataset da %1: %2").arg(quoted(blobName(sourceName)), e.message()));
    }
}

void DataSetFile::saveToFile(DataSet &dataSet, const QString &fileName, DataSetFileFormat format)
{
    const QByteArray bytes = saveToBlob(dataSet, format);
    auto failed = [&](const QString &why) {
        return EDataSetError(
            QStringLiteral("Impossibile salvare il file di dataset %1: %2").arg(quoted(fileName), why));
    };
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed save
    // leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    // A short write cancels the save; errorString is read before cancelWriting so the message
    // keeps the cause of the write failure.
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw failed(why);
    }
    if (!commitSaveFile(file))
        throw failed(file.errorString());
}

void DataSetFile::loadFromFile(DataSet &dataSet, const QString &fileName, DataSetFileFormat format)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EDataSetError(
            QStringLiteral("Impossibile aprire il file di dataset %1: %2").arg(quoted(fileName), file.errorString()));
    // readAll reports failure only through error(), so the error is checked after the read.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EDataSetError(
            QStringLiteral("Impossibile leggere il file di dataset %1: %2").arg(quoted(fileName), file.errorString()));
    // The file name is passed as the source, so decode's messages name the file.
    const DataSetContent content = decode(bytes, fileName, format);
    try {
        loadCheckedContent(dataSet, content);
    } catch (const EDataSetError &e) {
        throw EDataSetError(
            QStringLiteral("Impossibile caricare il file di dataset %1: %2").arg(quoted(fileName), e.message()));
    }
}

} // namespace platform
