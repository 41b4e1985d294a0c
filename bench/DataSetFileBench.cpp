// Saving and loading a 10,000-row, 80-field dataset in both file forms:
// to and from a blob (the bytes only), to and from a file in a temporary
// folder, and the reading alone (bytes to content, without the dataset).
// The fields are a declaration table's mix: mostly texts and amounts, some
// integers, dates and flags, one memo and one blob; about one value in ten
// is null.
// Floor: none; the file forms are the program's own, with nothing apart from them that reads or writes the same bytes.
//
//     build-*/bench/bench_DataSetFileBench --benchmark_filter=DataSetFile
#include "DataSet.h"
#include "DataSetFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

using namespace platform;

namespace {

// Exactly 10,000 rows are built, and the blob-loading benchmark checks that a load gives back this
// many.
constexpr int Rows = 10000;
constexpr int Fields = 80;

// Fields 70 to 77 get fixed types; every other field takes the pattern slot f % 10, so field 78 is
// a Currency (slot 8) and field 79 a Boolean (slot 9).
FieldType typeOf(int f)
{
    // 32 texts, 20 amounts, 8 integers, 8 dates, 4 flags, 2 large integers,
    // 2 floats, 1 date-time, 1 small integer, 1 memo, 1 blob.
    static const FieldType pattern[] = {
        FieldType::String,   FieldType::Currency, FieldType::String, FieldType::Integer,  FieldType::String,
        FieldType::Currency, FieldType::Date,     FieldType::String, FieldType::Currency, FieldType::Boolean,
    };
    switch (f) {
    case 70: return FieldType::LargeInt;
    case 71: return FieldType::LargeInt;
    case 72: return FieldType::Float;
    case 73: return FieldType::Float;
    case 74: return FieldType::DateTime;
    case 75: return FieldType::SmallInt;
    case 76: return FieldType::Memo;
    case 77: return FieldType::Blob;
    default: return pattern[f % 10];
    }
}

Value valueOf(FieldType t, int row, int f)
{
    // 7 and 10 share no factor, so for a fixed field the sum hits a multiple of 10 in exactly one
    // row of every ten consecutive rows; for example, row 0 field 0 and row 1 field 1 (7 + 13 =
    // 20) are null.
    if ((row * 7 + f * 13) % 10 == 0)
        return Value::null();
    switch (t) {
    case FieldType::String: return Value(QStringLiteral("Testo %1-%2 àè").arg(row).arg(f));
    case FieldType::Currency: return Value(Currency::fromRaw(qint64(row) * 12345 + f));
    case FieldType::Integer: return Value(row * 3 + f);
    // Dates repeat every 2,000 rows.
    case FieldType::Date: return Value(QDate(2020, 1, 1).addDays(row % 2000));
    case FieldType::Boolean: return Value(row % 2 == 0);
    // The shift puts every non-zero value past 32 bits; row 1 gives 8,589,934,592.
    case FieldType::LargeInt: return Value(qint64(row) << 33);
    case FieldType::Float: return Value(row / 7.0);
    case FieldType::DateTime: return Value(QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(row));
    case FieldType::SmallInt: return Value(row % 30000);
    case FieldType::Memo: return Value(QStringLiteral("Nota della riga %1\nseconda riga").arg(row));
    // char(row) wraps, so the 16 bytes repeat every 256 rows.
    case FieldType::Blob: return Value(QByteArray(16, char(row)));
    default: return Value::null();
    }
}

const DataSet &bigDataSet()
{
    // The function-local static is built once, on the first call from any benchmark, and every
    // benchmark then shares this one dataset.
    static std::unique_ptr<DataSet> ds = [] {
        auto d = std::make_unique<DataSet>(QStringLiteral("TEMD_DIPENDENTI"));
        FieldDefs defs;
        for (int f = 0; f < Fields; ++f) {
            const FieldType t = typeOf(f);
            // Only text fields get a size (40); every other type gets 0.
            defs.append({QStringLiteral("Campo%1").arg(f), t, t == FieldType::String ? 40 : 0});
        }
        d->setFieldDefs(defs);
        d->createDataSet();
        {
            // The guard lives until the end of this block, which covers the whole fill loop and
            // ends before the merge.
            const platform::ControlsDisabled disabled(*d);
            for (int r = 0; r < Rows; ++r) {
                ValueList row;
                row.reserve(Fields);
                for (int f = 0; f < Fields; ++f)
                    row.append(valueOf(defs[f].type, r, f));
                d->appendRecord(row);
            }
        }
        d->mergeChangeLog();
        return d;
    }();
    return *ds;
}

DataSet &source()
{
    // The dataset was created non-const by make_unique, so casting the const away is defined; the
    // save calls take a non-const reference.
    return const_cast<DataSet &>(bigDataSet());
}

const QByteArray &blobOf(DataSetFileFormat form)
{
    // Both blobs are built on the first call, whichever form is asked for. They give the load and
    // decode benchmarks their input and the file benchmarks their byte counts.
    static const QByteArray binary = DataSetFile::saveToBlob(source(), DataSetFileFormat::Binary);
    static const QByteArray xml = DataSetFile::saveToBlob(source(), DataSetFileFormat::Xml);
    return form == DataSetFileFormat::Xml ? xml : binary;
}

void BM_DataSetFile_SaveBlob(benchmark::State &state, DataSetFileFormat form)
{
    DataSet &ds = source();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray b = DataSetFile::saveToBlob(ds, form);
        bytes = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    // The size comes from the last iteration, and every iteration saves the same dataset.
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_DataSetFile_LoadBlob(benchmark::State &state, DataSetFileFormat form)
{
    const QByteArray &blob = blobOf(form);
    // The same target is loaded again in every iteration; the row count is checked once, after the
    // loop.
    DataSet target;
    for (auto _ : state) {
        DataSetFile::loadFromBlob(target, blob, QStringLiteral("bench"));
        benchmark::DoNotOptimize(target.recordCount());
    }
    state.SetBytesProcessed(state.iterations() * blob.size());
    if (target.recordCount() != Rows)
        state.SkipWithError("wrong row count");
}

void BM_DataSetFile_DecodeOnly(benchmark::State &state, DataSetFileFormat form)
{
    const QByteArray &blob = blobOf(form);
    for (auto _ : state) {
        DataSetContent c = DataSetFile::decode(blob, QStringLiteral("bench"), form);
        benchmark::DoNotOptimize(c.rows.size());
    }
    state.SetBytesProcessed(state.iterations() * blob.size());
}

void BM_DataSetFile_SaveFile(benchmark::State &state, DataSetFileFormat form)
{
    // The folder and its file are removed when the function returns; each iteration overwrites the
    // same path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TEMD_DIPENDENTI.cds"));
    DataSet &ds = source();
    for (auto _ : state)
        DataSetFile::saveToFile(ds, path, form);
    // Bytes are counted as the blob size of the same form, not as the size of the file on disk.
    state.SetBytesProcessed(state.iterations() * blobOf(form).size());
}

void BM_DataSetFile_LoadFile(benchmark::State &state, DataSetFileFormat form)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TEMD_DIPENDENTI.cds"));
    // The file is written once, before the loop, so only the loading is timed.
    DataSetFile::saveToFile(source(), path, form);
    DataSet target;
    for (auto _ : state) {
        DataSetFile::loadFromFile(target, path);
        benchmark::DoNotOptimize(target.recordCount());
    }
    state.SetBytesProcessed(state.iterations() * blobOf(form).size());
}

} // namespace

// Each capture registers one form under its own suffix, binary or xml, and reports in
// milliseconds.
BENCHMARK_CAPTURE(BM_DataSetFile_SaveBlob, binary, DataSetFileFormat::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_SaveBlob, xml, DataSetFileFormat::Xml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_LoadBlob, binary, DataSetFileFormat::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_LoadBlob, xml, DataSetFileFormat::Xml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_DecodeOnly, binary, DataSetFileFormat::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_DecodeOnly, xml, DataSetFileFormat::Xml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_SaveFile, binary, DataSetFileFormat::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_SaveFile, xml, DataSetFileFormat::Xml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_LoadFile, binary, DataSetFileFormat::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSetFile_LoadFile, xml, DataSetFileFormat::Xml)->Unit(benchmark::kMillisecond);
