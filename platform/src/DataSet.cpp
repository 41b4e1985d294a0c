/*
 * Keeps a dataset's records in memory, with a cursor, editing, an order, a filter and a log of
 * changes. Impl::records owns the records in natural order. Impl::view points at the visible ones,
 * filtered and sorted by the index fields, and the cursor is an index into it. Edits and inserts
 * go to a buffer that post writes into a record; with logging on, post sets the record's status
 * and keeps its values from before the first change. delta, applyUpdates, mergeChangeLog and
 * cancelUpdates read and clear that log. Field names come from a process-wide cache of layouts,
 * and record ids and field texts are indexed lazily for bookmarks and searches.
 */
#include "DataSet.h"
#include "DataSetInternal.h"

#include <QBitArray>
#include <QMap>
#include <QScopedValueRollback>
#include <QVarLengthArray>
#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {

using namespace dataset_detail;

namespace {

QString quoted(const QString &s)
{
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// n null values, for a new record's buffer or for a record widened to every field.
ValueList nullValues(int n)
{
    ValueList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v.append(Value::null());
    return v;
}

// Field names by their text, as written: open addressing on an FNV-1a hash
// of the UTF-16 text. A dataset's fields are looked up by name hundreds of
// times a person in an import, mostly with short literals, and QHash's
// hashing of the text was the larger part of each look-up.
class NameTable {
public:
    // The slot count is the smallest power of two, at least 8, that is at least twice the names: 5
    // names give 16 slots and 3 give 8. insert never grows the table, so it must not get more
    // names than it was sized for.
    explicit NameTable(qsizetype names = 0)
    {
        std::size_t size = 8;
        while (size < std::size_t(names) * 2)
            size *= 2;
        m_slots.resize(size);
    }
    // Linear probing from the hash's low bits; a slot with a negative index is empty, so indexes
    // inserted must be zero or more. A name already present keeps its first index, so the table
    // never holds a name twice.
    void insert(const QString &name, int index)
    {
        const quint32 h = hashOf(name);
        for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
            Slot &slot = m_slots[i];
            if (slot.index < 0) {
                slot = {h, index, name};
                return;
            }
            if (slot.hash == h && slot.name == name)
                return; // the first one stays
        }
    }
    // Probes as insert does and gives -1 at the first empty slot. The stored hash and the length
    // are compared before the text. The loop ends only because at least half of the slots stay
    // empty.
    int find(QStringView name) const
    {
        const quint32 h = hashOf(name);
        for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
            const Slot &slot = m_slots[i];
            if (slot.index < 0)
                return -1;
            if (slot.hash == h && slot.name.size() == name.size() && QStringView(slot.name) == name)
                return slot.index;
        }
    }

private:
    // 32-bit FNV-1a over the UTF-16 code units, with the standard offset basis and prime.
    static quint32 hashOf(QStringView s)
    {
        quint32 h = 2166136261u;
        for (const QChar c : s) {
            h ^= c.unicode();
            h *= 16777619u;
        }
        return h;
    }
    // A valid mask only because the slot count is a power of two.
    std::size_t mask() const { return m_slots.size() - 1; }
    struct Slot {
        quint32 hash = 0;
        int index = -1;
        QString name;
    };
    std::vector<Slot> m_slots; // a power of two, at most half full
};

// The names of a layout, validated and indexed once for every dataset that
// loads it: a query's result is loaded into new datasets over and over, and
// lower-casing its names each time cost more than reading its rows.
struct FieldNames {
    FieldDefs defs;            // the first ones given; their names and kinds are what counts
    // A name that differs only in case or blanks from a defined one is found here, and duplicates
    // are detected here.
    QHash<QString, int> lower; // trimmed, lower case
    NameTable defined;         // trimmed, as defined
    // Indexes of the Data fields in definition order: the positions that a loaded row's values go
    // to, one after another.
    QList<int> dataFields;
    // True when any field is not Data; calc and calcAll return at once when it is false.
    bool hasCalcFields = false;

    // The cache key hashes only the names and kinds, so only these are compared: layouts that
    // differ only in a field's type or size share one entry, and its defs are those of the first.
    bool madeFor(const FieldDefs &defs) const
    {
        return std::equal(defs.begin(), defs.end(), this->defs.begin(), this->defs.end(),
                          [](const FieldDef &a, const FieldDef &b) { return a.kind == b.kind && a.name == b.name; });
    }
};

// Raises EDataSetError for an empty name or one given twice (in any case).
std::shared_ptr<const FieldNames> fieldNamesOf(const FieldDefs &defs)
{
    // The names are hashed as written, neither trimmed nor lower-cased, so one layout spelt in two
    // cases is cached twice.
    size_t key = qHash(defs.size());
    for (const FieldDef &def : defs)
        key = qHashMulti(key, def.name, int(def.kind));
    // One cache for the whole process, guarded by the mutex. Entries are shared pointers to const
    // data, so a dataset keeps using its entry after the cache drops it.
    static std::mutex mutex;
    static std::unordered_map<size_t, std::shared_ptr<const FieldNames>> made;
    {
        const std::lock_guard lock(mutex);
        const auto it = made.find(key);
        // A hash match whose names or kinds differ falls through: a new entry is built and
        // replaces the old one under the same key.
        if (it != made.end() && it->second->madeFor(defs))
            return it->second;
    }
    // Built outside the lock, so two threads may build the same layout at once; each gets its own
    // entry, and the one stored last stays in the cache.
    auto n = std::make_shared<FieldNames>();
    n->defined = NameTable(defs.size());
    n->defs = defs;
    n->lower.reserve(defs.size());
    for (int i = 0; i < defs.size(); ++i) {
        const FieldDef &def = defs[i];
        // Names are checked trimmed and lower-cased: " Id" and "ID" clash, and a name made only of
        // blanks is empty. A raise here comes before the cache is touched, so a bad layout is
        // never stored.
        const QString trimmed = def.name.trimmed();
        QString key = trimmed.toLower();
        if (key.isEmpty())
            throw EDataSetError(QStringLiteral("Nome di campo vuoto"));
        if (n->lower.contains(key))
            throw EDataSetError(QStringLiteral("Campo %1 duplicato").arg(quoted(def.name)));
        n->lower.insert(std::move(key), i);
        // The trimmed name in its own case: the exact match that indexOf tries first.
        n->defined.insert(trimmed, i);
        if (def.kind == FieldKind::Data)
            n->dataFields.append(i);
        else
            n->hasCalcFields = true;
    }
    // The layouts of a program are a few hundred; a run that makes more
    // (built at run time) starts the store again rather than grow it.
    constexpr size_t Kept = 1024;
    const std::lock_guard lock(mutex);
    // Clearing drops only the cache's own references; entries still held by datasets stay alive.
    if (made.size() >= Kept)
        made.clear();
    made[key] = n;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------
// Records and the private state

// A record is small (48 bytes besides its values): a dataset holds up to
// millions, and copies all of them for a savepoint. What only a changed
// record needs is kept apart, made at its first change.
struct DataSet::Record {
    // Kept only while the record's status is not Unmodified; unlog deletes it.
    struct Log {
        ValueList original; // Modified and Deleted: the values after the last merge
        QBitArray assigned; // Inserted: the fields assigned
        quint64 seq = 0;    // order of the first change since the last merge
    };

    // Given from Impl::nextId; bookmarks and the id index carry it.
    quint64 id = 0;
    ValueList values;         // every field, calculated ones included
    std::unique_ptr<Log> log; // set while status is not Unmodified
    int pos = 0;              // index in Impl::records: the natural order
    UpdateStatus status : 8 = UpdateStatus::Unmodified;
    bool deleted = false; // kept in place until merged, so cancelling restores the order

    Record() = default;
    // The log is copied into a new one, so a copy's later changes to its log never reach the
    // source record.
    Record(const Record &o)
        : id(o.id), values(o.values), log(o.log ? std::make_unique<Log>(*o.log) : nullptr), pos(o.pos),
          status(o.status), deleted(o.deleted)
    {
    }
    Record(Record &&) noexcept = default;
    Record &operator=(const Record &) = delete;
    Record &operator=(Record &&) noexcept = default;

    // Makes the log on first need; the caller sets the status and the fields that go with it.
    Log &logged()
    {
        if (!log)
            log = std::make_unique<Log>();
        return *log;
    }
    // Back to unmodified: the log goes.
    void unlog()
    {
        log.reset();
        status = UpdateStatus::Unmodified;
    }
};

struct DataSet::Impl {
    explicit Impl(DataSet *q) : q(q) {}
    DataSet *q;

    // Owns every record, deleted ones included until a merge; each record's pos equals its index
    // here after renumber.
    std::vector<std::unique_ptr<Record>> records; // natural order
    // Pointers into records of the records that are not deleted and pass the filter, sorted by
    // less.
    std::vector<Record *> view;                   // visible order
    // The records by id, for bookmarks: made at the first search after a
    // load (a query's result is mostly read in order and thrown away, never
    // searched by bookmark), then kept up to date.
    mutable QHash<quint64, Record *> byId;
    mutable bool byIdMade = false;
    // The texts of a field held by any record (blanks at either end
    // aside), each with the records that held it, for a search on it to
    // tell at once that no record has a text and which records may (an
    // import asks for each person's rows among the thousands it made). Made
    // at such a search of a large dataset, one a field searched; a posted
    // record adds its text; records removed or changed leave theirs (only
    // "none of the others has it" is ever concluded); anything else that
    // changes values drops them.
    struct TextIndex {
        // The field the index covers; -1 only in an index not yet set up.
        int field = -1;
        QHash<QString, QList<quint64>> texts;
    };
    // Mutable because searches, which are const, build the index at their first use.
    mutable std::vector<TextIndex> textIndexes;
    // Below this many records no text index is made and a search just scans the view.
    static constexpr std::size_t TextIndexFrom = 64; // records
    // Index into view, or -1 when nothing is visible; during an insert the new row's place is
    // insertRow.
    int cur = -1;
    // The next record id; it only grows, also across loads, so ids made after a reload never meet
    // those from before.
    quint64 nextId = 1;
    // Orders the records' first changes for delta; assignData and restore keep it at least as
    // large as the source's.
    quint64 nextSeq = 1;

    // Starts as the empty layout's entry, so names is never null.
    std::shared_ptr<const FieldNames> names = fieldNamesOf({});
    // The other spellings of a name found so far (a name as a caller
    // writes it, in another case).
    mutable std::vector<std::pair<QString, int>> spellings;
    // Copies of names' data fields and calculated-field flag, read on every post and calculation.
    QList<int> dataFields;
    bool hasCalcFields = false;

    // Edit and insert.
    ValueList buffer;
    // The fields that writeField set during the current edit or insert; post adds them to an
    // inserted record's assigned fields.
    QBitArray bufferAssigned;
    Record *editRecord = nullptr;
    // The id reserved for the record being inserted; post gives it to the new record and grids
    // show the pending row under it.
    quint64 insertId = 0;
    // The view row where the pending record shows, and the row that post falls back to when the
    // filter hides it.
    int insertRow = -1;
    // Where in records the new record goes: before the current one for insert, at the end for
    // append.
    int insertPos = 0;

    // Field reads redirected to another record (calculation, filter, grids).
    const ValueList *readOverride = nullptr;
    // Where a calculated field's value goes while onCalcFields runs.
    ValueList *calcTarget = nullptr;
    // Makes writeField raise while the record filter runs.
    bool inFilter = false;

    // Field indexes the view is sorted by, compiled from m_indexFieldNames.
    QList<int> indexFields;
    // Compiled from m_filterText; null when that text is blank.
    std::unique_ptr<FilterExpression> filterExpr;

    // Keyed by id, so notify calls observers in the order they were added.
    QMap<int, Observer> observers;
    int nextObserverId = 1;

    // ---- helpers ----
    [[noreturn]] void fail(const QString &message) const
    {
        if (q->m_name.isEmpty())
            throw EDataSetError(message);
        throw EDataSetError(message + QStringLiteral(" (") + q->m_name + QLatin1Char(')'));
    }

    void checkActive() const
    {
        if (!q->isActive())
            fail(QStringLiteral("Dataset non aperto"));
    }

    void checkCanModify() const
    {
        checkActive();
        if (q->m_readOnly)
            fail(QStringLiteral("Impossibile modificare un dataset di sola lettura"));
    }

    void fire(const DataSetEvents::Handler &h)
    {
        if (h)
            h(*q);
    }

    void notify(DataChange::Kind kind, const Field *field = nullptr)
    {
        // Nothing is sent while controls are disabled; enableControls sends one Reset when the
        // count goes back to zero.
        if (q->m_disableCount > 0 || observers.isEmpty())
            return;
        // Those told are the ones registered now, called on copies (an
        // observer may unregister itself or another); most datasets have one
        // or two, told of every change, so no list is allocated for them.
        const QVarLengthArray<Observer, 4> list(observers.cbegin(), observers.cend());
        const DataChange change{kind, field};
        for (const Observer &o : list)
            o(change);
    }

    int fieldCount() const { return int(q->m_fields.size()); }

    // When the definitions are equal one for one, the Field objects are kept and reset, so Field
    // pointers already handed out stay valid; otherwise all are made again. Every change of
    // m_fieldDefs must be followed by this call.
    void buildFields()
    {
        const FieldDefs &defs = q->m_fieldDefs;
        const bool same = int(q->m_fields.size()) == defs.size()
                          && std::equal(defs.begin(), defs.end(), q->m_fields.begin(),
                                        [](const FieldDef &d, const auto &f) { return f->def() == d; });
        if (same) {
            for (const auto &f : q->m_fields)
                f->reset();
        } else {
            q->m_fields.clear();
            for (int i = 0; i < defs.size(); ++i)
                q->m_fields.push_back(std::unique_ptr<Field>(new Field(q, defs[i], i)));
        }
        std::shared_ptr<const FieldNames> made = namesOf(q->m_fieldDefs);
        if (made != names)
            spellings.clear();
        names = std::move(made);
        dataFields = names->dataFields;
        hasCalcFields = names->hasCalcFields;
    }

    // The names of the definitions: those in use when they are the same
    // list (a query's result loaded again), else the shared ones.
    std::shared_ptr<const FieldNames> namesOf(const FieldDefs &defs) const
    {
        // Same size and same storage means a list shared with the one in use, such as a query's
        // definitions loaded again, and skips even the hash.
        if (defs.size() == names->defs.size() && defs.constData() == names->defs.constData())
            return names;
        return fieldNamesOf(defs);
    }

    // Three steps: the exact name as defined; then the spellings met before; then the trimmed,
    // lower-cased name, whose spelling is remembered. For a field defined as "ImesId", a first
    // look-up of "IMESID" lower-cases it and stores it, and the next one finds it in the second
    // step. Names that are not found are not remembered, so each failed look-up lower-cases again.
    int indexOf(const QString &name) const
    {
        if (const int i = names->defined.find(name); i >= 0)
            return i;
        for (const auto &[spelt, i] : spellings)
            if (spelt.size() == name.size() && spelt == name)
                return i;
        const int i = names->lower.value(name.trimmed().toLower(), -1);
        if (i >= 0)
            spellings.emplace_back(name, i);
        return i;
    }

    int requireIndex(const QString &name) const
    {
        const int i = indexOf(name);
        if (i < 0)
            fail(QStringLiteral("Campo %1 non trovato").arg(quoted(name)));
        return i;
    }

    // Each name is looked up lower-case in the given index, and an unknown one raises. Callers
    // compile before changing anything, so a bad name leaves the dataset as it was.
    QList<int> compileIndex(const QString &names, const QHash<QString, int> &index) const
    {
        QList<int> out;
        for (const QString &n : splitFieldNames(names)) {
            const int i = index.value(n.toLower(), -1);
            if (i < 0)
                fail(QStringLiteral("Campo %1 non trovato").arg(quoted(n)));
            out.append(i);
        }
        return out;
    }

    std::unique_ptr<FilterExpression> compileFilter(const QString &text, const FieldDefs &defs) const
    {
        if (text.trimmed().isEmpty())
            return nullptr;
        // The names go to the expression trimmed and in definition order.
        QStringList names;
        for (const FieldDef &d : defs)
            names << d.name.trimmed();
        return FilterExpression::compile(text, names);
    }

    // Goes through the shared cache, so it also raises for an empty or repeated name.
    static QHash<QString, int> indexOfDefs(const FieldDefs &defs) { return fieldNamesOf(defs)->lower; }

    void clearEdit()
    {
        // Leaves m_state alone: each caller sets the state it needs.
        buffer.clear();
        bufferAssigned.clear();
        editRecord = nullptr;
        insertId = 0;
        insertRow = -1;
        q->m_modified = false;
    }

    void dropTextIndex() { textIndexes.clear(); }
    // A record's values as they now are, for the texts' indexes.
    void noteValues(const Record *r)
    {
        // Only adds the current texts. Texts the record held before stay in the index, which is
        // why it only ever rules records out.
        for (TextIndex &index : textIndexes)
            addText(index, r->values.at(index.field), r->id);
    }
    // As the search compares it: the text held, or the value as text.
    static void addText(TextIndex &index, const Value &v, quint64 id)
    {
        // Texts are stored trimmed and other values as their text, while empty values are left
        // out. A blank search text therefore cannot use the index, and rowsMayHold falls back to
        // every row for it.
        QString text;
        if (const QString *held = v.textIf())
            text = held->trimmed();
        else if (!v.isEmpty())
            text = v.toString().trimmed();
        else
            return;
        QList<quint64> &ids = index.texts[text];
        // Noting the same record twice in a row adds it once. Record 7 posted twice with "ROSSI"
        // leaves [7] under "ROSSI", but [7, 9, 7] can still arise, so readers remove duplicates.
        if (ids.isEmpty() || ids.constLast() != id)
            ids.append(id);
    }
    // The index of the field's texts, made at its first use.
    const TextIndex &textIndexOf(int field) const
    {
        // A linear scan, because there is one index for each field ever searched, usually very
        // few.
        for (const TextIndex &index : textIndexes)
            if (index.field == field)
                return index;
        TextIndex made;
        made.field = field;
        made.texts.reserve(qsizetype(records.size()));
        // Deleted records are indexed as well; readers skip them through findById.
        for (const auto &r : records)
            addText(made, r->values.at(field), r->id);
        // The reference is valid until another field's index is added.
        return textIndexes.emplace_back(std::move(made));
    }
    // Whether some record may hold the text in the field: false only when
    // none does.
    bool mayHoldText(int field, const QString &text) const
    {
        // Below TextIndexFrom there is no index, and any text may be there.
        if (records.size() < TextIndexFrom)
            return true;
        return textIndexOf(field).texts.contains(text.trimmed());
    }

    void clearRecords()
    {
        // nextId is left alone, so ids stay unique after the records are cleared.
        dropTextIndex();
        records.clear();
        view.clear();
        byId.clear();
        byIdMade = false;
        cur = -1;
    }

    void renumber(int from)
    {
        // Must follow any insert into records or erase from it, because less and removeRecord rely
        // on pos.
        for (int i = from; i < int(records.size()); ++i)
            records[i]->pos = i;
    }

    Record *findById(quint64 id) const
    {
        // Made on first use from every record, deleted ones included; callers check deleted
        // themselves.
        if (!byIdMade) {
            byId.reserve(qsizetype(records.size()));
            for (const auto &r : records)
                byId.insert(r->id, r.get());
            byIdMade = true;
        }
        return byId.value(id, nullptr);
    }
    void indexRecord(Record *r)
    {
        if (byIdMade)
            byId.insert(r->id, r);
    }
    void unindexRecord(const Record *r)
    {
        if (byIdMade)
            byId.remove(r->id);
    }

    // Destroys the record. The caller must take it out of the view or rebuild the view, because a
    // pointer left there would dangle.
    void removeRecord(Record *r)
    {
        const int p = r->pos;
        unindexRecord(r);
        records.erase(records.begin() + p);
        renumber(p);
    }

    // ---- calculated fields and filter ----
    void calc(ValueList &values)
    {
        // Calculated fields are nulled first, so the handler never sees values from an earlier
        // run; with no onCalcFields handler they stay null. While the handler runs, reads come
        // from values and writeField writes into them, and the state, the read list and the target
        // go back when it returns or raises.
        if (!hasCalcFields)
            return;
        for (int i = 0; i < fieldCount(); ++i)
            if (q->m_fields[i]->isCalculated())
                values[i] = Value::null();
        if (!q->m_events.onCalcFields)
            return;
        const QScopedValueRollback state(q->m_state, DataSetState::CalcFields);
        const QScopedValueRollback<const ValueList *> read(readOverride, &values);
        const QScopedValueRollback<ValueList *> target(calcTarget, &values);
        q->m_events.onCalcFields(*q);
    }

    void calcAll()
    {
        if (!hasCalcFields)
            return;
        // Calculated fields can change and any field may have a text index, so the indexes are
        // dropped.
        dropTextIndex();
        for (auto &r : records)
            if (!r->deleted)
                calc(r->values);
    }

    bool passes(const ValueList &values)
    {
        // The filter flag comes first, then the compiled expression, then the handler, which is
        // called only for records the expression lets through.
        if (!q->m_filtered)
            return true;
        if (filterExpr && !filterExpr->matches(values))
            return false;
        if (!q->m_events.onFilterRecord)
            return true;
        // The handler reads the record being tested through Field; writeField raises while
        // inFilter is set.
        const QScopedValueRollback<const ValueList *> read(readOverride, &values);
        const QScopedValueRollback in(inFilter, true);
        return q->m_events.onFilterRecord(*q);
    }

    // ---- order ----
    bool less(const Record *a, const Record *b) const
    {
        // Ties on every index field go by natural position, so the order is total. With an index
        // on surname, two "ROSSI" records at positions 3 and 8 show 3 first.
        for (int i : indexFields) {
            const int c = compareForOrder(a->values[i], b->values[i]);
            if (c != 0)
                return c < 0;
        }
        return a->pos < b->pos;
    }

    // The records now in `records` (natural order) as the dataset's: found
    // by id, numbered, browsed from the first one.
    void adoptRecords()
    {
        dropTextIndex();
        byId.clear();
        byIdMade = false;
        renumber(0);
        q->m_state = DataSetState::Browse;
        finishReplace();
    }

    // The same for records just loaded, numbered as they were built and
    // none deleted. Without an index or a filter the view is the natural
    // order, made without visiting the records again: a load of a million
    // rows spent a third of its time in passes over records no longer in
    // the processor's cache.
    void adoptLoadedRecords()
    {
        dropTextIndex();
        // Calculated fields, an index or a filter need the full path through calcAll and
        // rebuildView.
        if (hasCalcFields || !indexFields.isEmpty() || q->m_filtered) {
            adoptRecords();
            return;
        }
        byId.clear();
        byIdMade = false;
        q->m_state = DataSetState::Browse;
        view.resize(records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            view[i] = records[i].get();
        // The cursor starts on the first record with bof set, as after first().
        cur = view.empty() ? -1 : 0;
        q->m_bof = true;
        q->m_eof = view.empty();
        notify(DataChange::Reset);
    }

    // Rebuilds the visible list; the cursor stays on `keep` when it is
    // visible, else on the same position (clamped).
    // Last step of replacing every record: calculated fields, then the view.
    // The view is rebuilt even when a calc-fields handler raises, so that it
    // never points at the records just replaced; the error then travels on.
    void finishReplace()
    {
        try {
            calcAll();
        } catch (...) {
            cur = 0;
            rebuildView(nullptr);
            notify(DataChange::Reset);
            throw;
        }
        cur = 0;
        rebuildView(nullptr);
        notify(DataChange::Reset);
    }

    void rebuildView(const Record *keep)
    {
        // Visits every record in natural order, so a record-filter handler runs once per record on
        // each rebuild.
        std::vector<Record *> v;
        v.reserve(records.size());
        for (auto &r : records)
            if (!r->deleted && passes(r->values))
                v.push_back(r.get());
        showView(std::move(v), keep);
    }

    // The filter turned on or off and the view made again by `rebuild`; a
    // record filter that throws puts the previous state back.
    void switchFilter(bool filtered, const std::function<void()> &rebuild)
    {
        // A pending edit is posted first, and a required field left empty raises before the filter
        // changes.
        q->checkBrowseMode();
        q->m_filtered = filtered;
        try {
            rebuild();
        } catch (...) {
            // Going back to no filter cannot raise from the filter, because passes then accepts
            // every record. Turning the filter off never calls the filter at all, so this path is
            // taken only when turning it on failed.
            q->m_filtered = !filtered;
            rebuildView(nullptr);
            throw;
        }
        notify(DataChange::Reset);
        // first() fires the scroll events and moves the cursor to the first visible record.
        q->first();
    }

    // The view of the records among `rows` that pass (see setFilteredAmong).
    void rebuildViewAmong(const QList<Bookmark> &rows)
    {
        std::vector<Record *> v;
        v.reserve(std::size_t(rows.size()));
        // Unknown, deleted or filtered-out bookmarks are skipped.
        for (const Bookmark &row : rows)
            if (Record *r = findById(row.id); r && !r->deleted && passes(r->values))
                v.push_back(r);
        // Sorted by address only to drop duplicates; showView then puts the records into index
        // order.
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        showView(std::move(v), nullptr);
    }

    void showView(std::vector<Record *> v, const Record *keep)
    {
        // A view already in order (a load without an index) is not sorted
        // again.
        const auto before = [this](const Record *a, const Record *b) { return less(a, b); };
        // A view built in natural order without an index is already sorted by less, so the sort is
        // skipped.
        if (!std::is_sorted(v.begin(), v.end(), before))
            std::sort(v.begin(), v.end(), before);
        view = std::move(v);
        int found = -1;
        if (keep)
            for (int i = 0; i < int(view.size()); ++i)
                if (view[i] == keep) {
                    found = i;
                    break;
                }
        // When keep is found the cursor goes to it. When keep was given but is hidden, the old
        // position is clamped: cur 7 with five rows left becomes 4. Without keep the cursor goes
        // to the first row with bof set.
        if (found >= 0)
            cur = found;
        else
            cur = view.empty() ? -1 : std::clamp(cur, 0, int(view.size()) - 1);
        if (view.empty()) {
            q->m_bof = q->m_eof = true;
        } else if (found < 0 && !keep) {
            q->m_bof = true;
            q->m_eof = false;
            cur = 0;
        } else {
            q->m_bof = q->m_eof = false;
        }
    }

    int viewIndexOf(const Record *r) const
    {
        // The current row is tried first, because the record posted or searched for is usually the
        // current one.
        if (cur >= 0 && cur < int(view.size()) && view[cur] == r)
            return cur;
        for (int i = 0; i < int(view.size()); ++i)
            if (view[i] == r)
                return i;
        return -1;
    }

    // Puts the record at its place in the visible list (or takes it out when
    // the filter hides it); its new index, or -1.
    int placeInView(Record *r)
    {
        // The record is first taken out, then put back by binary search, which relies on the rest
        // of the view being in order.
        const int old = viewIndexOf(r);
        if (old >= 0)
            view.erase(view.begin() + old);
        if (r->deleted || !passes(r->values))
            return -1;
        const auto it = std::lower_bound(view.begin(), view.end(), r,
                                         [this](const Record *a, const Record *b) { return less(a, b); });
        const int idx = int(it - view.begin());
        view.insert(it, r);
        return idx;
    }

    Record *current() const
    {
        // During an edit this is the record being edited. During an insert it is null, because the
        // new record is not in records until post.
        if (q->m_state == DataSetState::Edit)
            return editRecord;
        if (q->m_state == DataSetState::Insert)
            return nullptr;
        return cur >= 0 && cur < int(view.size()) ? view[cur] : nullptr;
    }

    bool dataDiffers(const ValueList &a, const ValueList &b) const
    {
        // Only data fields count. A value equal by == but of another type counts as a change.
        for (int i : dataFields)
            if (!(a[i] == b[i]) || a[i].type() != b[i].type())
                return true;
        return false;
    }

    // The index is not checked; callers pass a valid view row.
    void scrollTo(int idx)
    {
        fire(q->m_events.beforeScroll);
        cur = idx;
        q->m_bof = q->m_eof = false;
        fire(q->m_events.afterScroll);
        notify(DataChange::CursorMoved);
    }

    // One key of a search, with what a record's value must be to match it
    // (found once per search, not once per record).
    struct KeyTest {
        // Prefix: a partial text key. Empty: the key is empty and so must the value be. Text: the
        // whole text. Equal: the typed value.
        enum Mode { Prefix, Empty, Text, Equal };
        int field;
        Mode mode;
        Value key;
        QString text;
    };

    // A search's keys are one to a few: kept on the stack (a look-up runs
    // for every day of a person's month).
    using KeyTests = QVarLengthArray<KeyTest, 4>;
    using KeyFields = QVarLengthArray<int, 4>;

    // A non-empty key never matches an empty value. Case-insensitive text goes through compare,
    // and a value that already holds text is compared without being converted.
    static bool matchKeys(const ValueList &values, const KeyTests &tests, Qt::CaseSensitivity cs)
    {
        for (const KeyTest &t : tests) {
            const Value &v = values[t.field];
            switch (t.mode) {
            case KeyTest::Empty:
                if (!v.isEmpty())
                    return false;
                break;
            case KeyTest::Prefix:
                if (v.isEmpty() || !v.toString().startsWith(t.text, cs))
                    return false;
                break;
            case KeyTest::Text: {
                if (v.isEmpty())
                    return false;
                const QString *held = v.textIf();
                const QString other = held ? QString() : v.toString();
                const QString &value = held ? *held : other;
                if (cs == Qt::CaseSensitive ? value != t.text : value.compare(t.text, cs) != 0)
                    return false;
                break;
            }
            case KeyTest::Equal:
                if (v.isEmpty() || !(v == t.key))
                    return false;
                break;
            }
        }
        return true;
    }

    // Key values in the fields' types; false when one does not convert.
    bool convertKeys(const KeyFields &fields, const ValueList &in, ValueList *out) const
    {
        // Text fields take the key's text, and an empty key becomes null. Other fields convert the
        // key to their type. A key that cannot be converted matches no record, so find returns -1
        // instead of raising.
        out->clear();
        for (int k = 0; k < fields.size(); ++k) {
            const Field &f = *q->m_fields[fields[k]];
            const Value &key = in[k];
            if (isTextFieldType(f.dataType())) {
                out->append(key.isEmpty() ? Value::null() : Value(key.toString()));
                continue;
            }
            try {
                out->append(recordValue(f.def(), key, Misfit::Truncate));
            } catch (const Exception &) {
                return false;
            }
        }
        return true;
    }

    int find(const QString &keyFields, const ValueList &keyValues, LocateOptions options) const
    {
        // Key names and the key count are checked before any record is looked at, and bad ones
        // raise.
        KeyFields fields;
        for (const QString &n : splitFieldNames(keyFields))
            fields.append(requireIndex(n));
        if (fields.isEmpty())
            fail(QStringLiteral("Nessun campo chiave"));
        if (fields.size() != keyValues.size())
            fail(QStringLiteral("Campi chiave e valori non corrispondono: %1").arg(keyFields));
        ValueList keys;
        if (!convertKeys(fields, keyValues, &keys))
            return -1;
        const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive
                                                                                       : Qt::CaseSensitive;
        KeyTests tests;
        for (int k = 0; k < fields.size(); ++k) {
            const Value &key = keys[k];
            const bool text = isTextFieldType(q->m_fields[fields[k]]->dataType());
            // The key as text only where it is compared as text (a date's
            // text costs more than the whole search of a small table).
            KeyTest t{fields[k], KeyTest::Equal, key, text ? key.toString() : QString()};
            if (text && options.testFlag(LocateOption::PartialKey) && !key.isEmpty()) {
                if (t.text.isEmpty())
                    continue; // an empty prefix matches every value
                t.mode = KeyTest::Prefix;
            } else if (key.isEmpty()) {
                t.mode = KeyTest::Empty;
            } else if (text) {
                t.mode = KeyTest::Text;
            }
            tests.append(std::move(t));
        }
        // Only the first key, and only an exact case-sensitive text, can use the index, which
        // holds exact trimmed texts. No trimmed text in the index equal to the trimmed key means
        // no record can hold the key, so -1 is returned without a scan.
        if (!tests.isEmpty() && tests[0].mode == KeyTest::Text && cs == Qt::CaseSensitive
            && !mayHoldText(tests[0].field, tests[0].text))
            return -1;
        // The first match in the visible order: records that are hidden or deleted are never
        // found.
        for (int i = 0; i < int(view.size()); ++i)
            if (matchKeys(view[i]->values, tests, cs))
                return i;
        return -1;
    }

    std::unique_ptr<Record> copyRecord(const Record &src)
    {
        // Status and log come along with the record, and the id is new and from this dataset.
        auto r = std::make_unique<Record>(src);
        r->id = nextId++;
        return r;
    }
};

// ---------------------------------------------------------------------------
// DeltaRecord

int DeltaRecord::indexOf(const QString &name) const
{
    // Calculated fields are not part of a delta, so they are reported as not found.
    const int i = m_dataSet->d->indexOf(name);
    if (i < 0 || m_dataSet->m_fields[i]->isCalculated())
        m_dataSet->d->fail(QStringLiteral("Campo %1 non trovato").arg(quoted(name)));
    return i;
}

bool DeltaRecord::hasField(const QString &name) const
{
    const int i = m_dataSet->d->indexOf(name);
    return i >= 0 && !m_dataSet->m_fields[i]->isCalculated();
}

Value DeltaRecord::oldValue(const QString &name) const
{
    return oldValue(indexOf(name));
}
Value DeltaRecord::newValue(const QString &name) const
{
    return newValue(indexOf(name));
}
Value DeltaRecord::value(const QString &name) const
{
    return value(indexOf(name));
}
bool DeltaRecord::isAssigned(const QString &name) const
{
    return isAssigned(indexOf(name));
}

Value DeltaRecord::value(int field) const
{
    // A new value still unassigned means the field is not being changed, and the old value is
    // returned.
    const Value n = m_new.value(field);
    return n.isUnassigned() ? m_old.value(field) : n;
}

void DeltaRecord::setNewValue(const QString &name, const Value &value)
{
    // Converted to the field's type. m_written records the written fields in order, each once, and
    // applyUpdates copies them back into the record.
    const int i = indexOf(name);
    m_new[i] = recordValue(m_dataSet->m_fields[i]->def(), value, Misfit::Truncate);
    if (!m_written.contains(i))
        m_written.append(i);
}

// ---------------------------------------------------------------------------
// DataSet: structure

DataSet::DataSet(const QString &name) : d(std::make_unique<Impl>(this)), m_name(name) {}

DataSet::~DataSet()
{
    // The map is emptied before anyone is told, so an observer that calls removeObserver finds
    // nothing left to remove; each is told once.
    const QList<Observer> list = d->observers.values();
    d->observers.clear();
    const DataChange change{DataChange::Destroyed, nullptr};
    for (const Observer &o : list)
        o(change);
}

void DataSet::setFieldDefs(const FieldDefs &defs)
{
    // The structure can change only while closed.
    if (isActive())
        d->fail(QStringLiteral("Impossibile modificare la struttura di un dataset aperto"));
    // Validation through the cache comes before anything changes, and the records go with the old
    // structure.
    fieldNamesOf(defs); // raises for a bad name before anything changes
    m_fieldDefs = defs;
    d->clearRecords();
    d->buildFields();
}

void DataSet::addFieldDef(const QString &name, FieldType type, int size, bool required, FieldKind kind)
{
    FieldDefs defs = m_fieldDefs;
    defs.append(FieldDef{name, type, size, required, kind});
    setFieldDefs(defs);
}

void DataSet::createDataSet()
{
    // Yields an open, empty dataset with the current structure and discards any pending edit.
    if (m_fieldDefs.isEmpty())
        d->fail(QStringLiteral("Nessuna definizione di campo"));
    close();
    d->clearRecords();
    d->clearEdit();
    open();
}

Field *DataSet::field(int index) const
{
    // Raises for an index out of range rather than returning null, unlike findField.
    if (index < 0 || index >= fieldCount())
        d->fail(QStringLiteral("Indice di campo fuori intervallo: %1").arg(index));
    return m_fields[index].get();
}

Field *DataSet::findField(const QString &name) const
{
    const int i = d->indexOf(name);
    return i < 0 ? nullptr : m_fields[i].get();
}

Field &DataSet::fieldByName(const QString &name) const
{
    return *m_fields[d->requireIndex(name)];
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->fieldName();
    return names;
}

// ---------------------------------------------------------------------------
// Open and close

void DataSet::open()
{
    // Opening an open dataset does nothing, and no events fire.
    if (isActive())
        return;
    if (m_fields.empty())
        d->fail(QStringLiteral("Nessuna definizione di campo"));
    d->fire(m_events.beforeOpen);
    // Index and filter are compiled before the state changes, so a bad name leaves the dataset
    // closed.
    const QHash<QString, int> idx = Impl::indexOfDefs(m_fieldDefs);
    QList<int> index = d->compileIndex(m_indexFieldNames, idx);
    std::unique_ptr<FilterExpression> filter = d->compileFilter(m_filterText, m_fieldDefs);
    d->indexFields = index;
    d->filterExpr = std::move(filter);
    m_state = DataSetState::Browse;
    d->clearEdit();
    // Records already held, because they were loaded or kept from before close, are calculated and
    // shown. A raise from the calc or filter handler leaves the dataset closed.
    try {
        d->calcAll();
        d->cur = 0;
        d->rebuildView(nullptr);
    } catch (...) {
        m_state = DataSetState::Inactive;
        d->view.clear();
        d->cur = -1;
        throw;
    }
    d->fire(m_events.afterOpen);
    if (!d->view.empty())
        d->fire(m_events.afterScroll);
    d->notify(DataChange::Reset);
}

void DataSet::close()
{
    // Records stay, and only the view and the cursor go; a pending edit is discarded, not posted.
    if (!isActive())
        return;
    d->fire(m_events.beforeClose);
    d->clearEdit();
    m_state = DataSetState::Inactive;
    d->view.clear();
    d->cur = -1;
    m_bof = m_eof = true;
    d->fire(m_events.afterClose);
    d->notify(DataChange::Reset);
}

// ---------------------------------------------------------------------------
// Cursor

void DataSet::first()
{
    // A pending edit is posted first. With an empty view the cursor is -1 and both bof and eof are
    // set.
    d->checkActive();
    checkBrowseMode();
    d->fire(m_events.beforeScroll);
    d->cur = d->view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.empty();
    d->fire(m_events.afterScroll);
    d->notify(DataChange::CursorMoved);
}

void DataSet::last()
{
    d->checkActive();
    checkBrowseMode();
    d->fire(m_events.beforeScroll);
    // On an empty view this sets the cursor to -1.
    d->cur = int(d->view.size()) - 1;
    m_eof = true;
    m_bof = d->view.empty();
    d->fire(m_events.afterScroll);
    d->notify(DataChange::CursorMoved);
}

int DataSet::moveBy(int n)
{
    // Moves within the view, clamped. With 5 rows and the cursor at 3, moveBy(4) wants 7, goes to
    // 4, returns 1 and sets eof. A further moveBy(1) at eof returns 0 without events. bof and eof
    // are updated even when nothing moves: at row 0, moveBy(-1) returns 0 and sets bof.
    d->checkActive();
    checkBrowseMode();
    const int size = int(d->view.size());
    if (size == 0) {
        m_bof = m_eof = true;
        return 0;
    }
    if (n == 0 || (n > 0 && m_eof) || (n < 0 && m_bof))
        return 0;
    const int wanted = d->cur + n;
    const int target = std::clamp(wanted, 0, size - 1);
    const int moved = target - d->cur;
    if (moved != 0) {
        d->fire(m_events.beforeScroll);
        d->cur = target;
    }
    m_eof = wanted >= size;
    m_bof = wanted < 0;
    if (moved != 0) {
        d->fire(m_events.afterScroll);
        d->notify(DataChange::CursorMoved);
    }
    return moved;
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

bool DataSet::isEmpty() const
{
    d->checkActive();
    // A pending insert counts as a record even when the view is empty.
    return d->view.empty() && m_state != DataSetState::Insert;
}

int DataSet::recordCount() const
{
    d->checkActive();
    return int(d->view.size());
}

int DataSet::recNo() const
{
    d->checkActive();
    // Record numbers count from 1; 0 means an empty view and -1 a pending insert.
    if (m_state == DataSetState::Insert)
        return -1;
    return d->view.empty() ? 0 : d->cur + 1;
}

void DataSet::setRecNo(int recNo)
{
    d->checkActive();
    checkBrowseMode();
    // recNo counts from 1, and out of range raises.
    if (recNo < 1 || recNo > int(d->view.size()))
        d->fail(QStringLiteral("Numero di record non valido: %1").arg(recNo));
    d->scrollTo(recNo - 1);
}

// ---------------------------------------------------------------------------
// Editing

void DataSet::edit()
{
    d->checkActive();
    // Editing during an insert or an edit does nothing.
    if (isEditing())
        return;
    if (d->view.empty()) {
        // Editing an empty dataset starts a new record, as the platform does.
        insert();
        return;
    }
    d->checkCanModify();
    d->fire(m_events.beforeEdit);
    // The buffer is a copy, and the record keeps its values until post.
    d->editRecord = d->view[d->cur];
    d->buffer = d->editRecord->values;
    d->bufferAssigned = QBitArray(fieldCount());
    m_state = DataSetState::Edit;
    m_modified = false;
    d->fire(m_events.afterEdit);
    d->notify(DataChange::StateChanged);
}

void DataSet::insert()
{
    startInsert(false);
}

void DataSet::append()
{
    startInsert(true);
}

// A new record before the current one, or after the last one.
void DataSet::startInsert(bool atEnd)
{
    // A pending edit is posted first, so a dataset holds at most one pending record.
    d->checkActive();
    checkBrowseMode();
    d->checkCanModify();
    d->fire(m_events.beforeInsert);
    d->fire(m_events.beforeScroll);
    // The id is used up even when the insert is cancelled.
    d->insertId = d->nextId++;
    if (atEnd || d->view.empty()) {
        d->insertRow = int(d->view.size());
        d->insertPos = int(d->records.size());
    } else {
        d->insertRow = d->cur;
        d->insertPos = d->view[d->cur]->pos;
    }
    d->buffer = nullValues(fieldCount());
    d->bufferAssigned = QBitArray(fieldCount());
    m_state = DataSetState::Insert;
    m_modified = false;
    try {
        // onNewRecord may set defaults through writeField, which marks them assigned. m_modified
        // is cleared again afterwards so that defaults alone do not make the record modified. A
        // raise returns to Browse with nothing kept.
        d->fire(m_events.onNewRecord);
        d->calc(d->buffer);
    } catch (...) {
        d->clearEdit();
        m_state = DataSetState::Browse;
        throw;
    }
    m_modified = false;
    d->fire(m_events.afterInsert);
    d->fire(m_events.afterScroll);
    d->notify(DataChange::StateChanged);
}

void DataSet::post()
{
    d->checkActive();
    if (!isEditing())
        return;
    d->fire(m_events.beforePost);
    // Checks the data fields only, and raises before anything changes, leaving the dataset in edit
    // or insert.
    for (int i : std::as_const(d->dataFields)) {
        const Field &f = *m_fields[i];
        if (f.isRequired() && d->buffer[i].isEmpty())
            d->fail(QStringLiteral("Il campo %1 deve avere un valore").arg(quoted(f.displayLabel())));
    }
    if (m_state == DataSetState::Edit) {
        Record *r = d->editRecord;
        // Without logging, an Unmodified record gets its new values and no log. With logging, the
        // first change keeps the values from before it, and an edit back to them leaves the record
        // Unmodified again.
        if (m_logChanges || r->status != UpdateStatus::Unmodified) {
            switch (r->status) {
            case UpdateStatus::Unmodified:
                if (d->dataDiffers(d->buffer, r->values)) {
                    r->logged().original = r->values;
                    r->log->seq = d->nextSeq++;
                    r->status = UpdateStatus::Modified;
                }
                break;
            case UpdateStatus::Modified:
                if (!d->dataDiffers(d->buffer, r->log->original)) {
                    // Back to the stored values: nothing left to apply.
                    r->unlog();
                }
                break;
            case UpdateStatus::Inserted:
                // An inserted record stays Inserted; the fields written in this edit are added to
                // the ones delta reports.
                for (int i : std::as_const(d->dataFields))
                    if (d->bufferAssigned.testBit(i))
                        r->log->assigned.setBit(i);
                break;
            case UpdateStatus::Deleted: break;
            }
        }
        r->values = d->buffer;
        // The new texts go into any text index made before.
        d->noteValues(r);
        const int oldCur = d->cur;
        d->clearEdit();
        m_state = DataSetState::Browse;
        const int idx = d->placeInView(r);
        // When the filter now hides the record, the cursor stays at the same row clamped, or -1
        // when the view is empty.
        d->cur = idx >= 0 ? idx : std::min(oldCur, int(d->view.size()) - 1);
    } else {
        auto rec = std::make_unique<Record>();
        rec->id = d->insertId;
        rec->values = d->buffer;
        // Fields written or left non-empty count as assigned. A field never written and still null
        // is left out of the delta's insert.
        if (m_logChanges) {
            rec->status = UpdateStatus::Inserted;
            Record::Log &log = rec->logged();
            log.seq = d->nextSeq++;
            log.assigned = QBitArray(fieldCount());
            for (int i : std::as_const(d->dataFields))
                if (d->bufferAssigned.testBit(i) || !d->buffer[i].isEmpty())
                    log.assigned.setBit(i);
        }
        Record *r = rec.get();
        d->noteValues(r);
        // Clamped to keep the position within records.
        const int pos = std::clamp(d->insertPos, 0, int(d->records.size()));
        const int row = d->insertRow;
        d->records.insert(d->records.begin() + pos, std::move(rec));
        d->renumber(pos);
        d->indexRecord(r);
        d->clearEdit();
        m_state = DataSetState::Browse;
        const int idx = d->placeInView(r);
        d->cur = idx >= 0 ? idx : std::min(row, int(d->view.size()) - 1);
    }
    m_modified = false;
    m_bof = m_eof = d->view.empty();
    d->fire(m_events.afterPost);
    d->notify(DataChange::StateChanged);
}

// The buffer is dropped, and the record, if any, keeps its values.
void DataSet::cancel()
{
    d->checkActive();
    if (!isEditing())
        return;
    const bool wasInsert = m_state == DataSetState::Insert;
    d->fire(m_events.beforeCancel);
    d->clearEdit();
    m_state = DataSetState::Browse;
    if (wasInsert)
        m_bof = m_eof = d->view.empty();
    d->fire(m_events.afterCancel);
    if (wasInsert)
        d->fire(m_events.afterScroll);
    d->notify(DataChange::StateChanged);
}

void DataSet::deleteRecord()
{
    d->checkActive();
    // Deleting the pending insert only cancels it.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (d->view.empty())
        d->fail(QStringLiteral("Impossibile cancellare: il dataset è vuoto"));
    d->checkCanModify();
    d->fire(m_events.beforeDelete);
    d->fire(m_events.beforeScroll);
    // A pending edit is discarded, not posted.
    if (m_state == DataSetState::Edit) {
        d->clearEdit();
        m_state = DataSetState::Browse;
    }
    Record *r = d->view[d->cur];
    const bool wasLast = d->cur == int(d->view.size()) - 1;
    d->view.erase(d->view.begin() + d->cur);
    // A record inserted since the last merge, or any record when changes are not logged, is
    // removed outright. Otherwise it stays marked Deleted. A Modified record keeps the values from
    // before its first change, so delta reports the delete with those values.
    if (r->status == UpdateStatus::Inserted || (!m_logChanges && r->status == UpdateStatus::Unmodified)) {
        d->removeRecord(r);
    } else {
        if (r->status == UpdateStatus::Unmodified) {
            r->logged().original = r->values;
            r->log->seq = d->nextSeq++;
        }
        r->status = UpdateStatus::Deleted;
        r->deleted = true;
    }
    if (d->view.empty()) {
        d->cur = -1;
        m_bof = m_eof = true;
    } else {
        // The cursor stays on the same row, which is now the following record, or on the last one
        // when the deleted record was the last, with eof set.
        d->cur = std::min(d->cur, int(d->view.size()) - 1);
        m_bof = false;
        m_eof = wasLast;
    }
    d->fire(m_events.afterDelete);
    d->fire(m_events.afterScroll);
    d->notify(DataChange::RowsChanged);
}

void DataSet::checkBrowseMode()
{
    // Posting can raise for an empty required field, and then the caller's operation does not run.
    if (isEditing())
        post();
}

namespace {

template <typename Start>
void fillAndPost(DataSet &ds, const QList<int> &dataFields, const ValueList &values, Start start)
{
    // Values go to the data fields in order, skipping calculated ones. Fewer values leave the
    // other fields as they are, and an unassigned value skips its field and keeps any default from
    // onNewRecord. Too many values raise before the insert starts.
    if (values.size() > dataFields.size())
        throw EDataSetError(
            QStringLiteral("Troppi valori per il record: %1 (campi: %2)").arg(values.size()).arg(dataFields.size()));
    start();
    try {
        for (int k = 0; k < values.size(); ++k)
            if (!values[k].isUnassigned())
                ds.field(dataFields[k])->setValue(values[k]);
        ds.post();
    } catch (...) {
        // A failed write or post cancels the insert and raises again, so no partial record stays
        // pending.
        if (ds.state() == DataSetState::Insert)
            ds.cancel();
        throw;
    }
}

} // namespace

void DataSet::appendRecord(const ValueList &values)
{
    fillAndPost(*this, d->dataFields, values, [this] { append(); });
}

void DataSet::insertRecord(const ValueList &values)
{
    fillAndPost(*this, d->dataFields, values, [this] { insert(); });
}

void DataSet::emptyDataSet()
{
    // Records go without being logged as deleted, so delta reports nothing for them. Only
    // observers hear of it, and no scroll events fire.
    d->checkActive();
    d->clearEdit();
    m_state = DataSetState::Browse;
    d->clearRecords();
    m_bof = m_eof = true;
    d->notify(DataChange::Reset);
}

void DataSet::refresh()
{
    // Calculated fields and the filter are applied again, and the cursor stays on the current
    // record while it is still visible.
    d->checkActive();
    checkBrowseMode();
    d->fire(m_events.beforeRefresh);
    d->calcAll();
    d->rebuildView(d->current());
    d->fire(m_events.afterRefresh);
    d->notify(DataChange::Reset);
}

// ---------------------------------------------------------------------------
// Field access (for Field)

Value DataSet::readField(int index) const
{
    return readFieldRef(index);
}

const Value &DataSet::readFieldRef(int index) const
{
    // The reference is to the record's stored values, the buffer or a static null, and is valid
    // until they change.
    static const Value null = Value::null();
    if (index < 0 || index >= fieldCount())
        d->fail(QStringLiteral("Indice di campo fuori intervallo: %1").arg(index));
    // at(): a read never detaches the values from a savepoint sharing them.
    if (d->readOverride)
        return d->readOverride->at(index);
    d->checkActive();
    if (isEditing())
        return std::as_const(d->buffer).at(index);
    if (d->cur < 0 || d->cur >= int(d->view.size()))
        return null;
    return d->view[d->cur]->values.at(index);
}

void DataSet::writeField(int index, const Value &value)
{
    Field &f = *field(index);
    // Raises in the record filter before any other check.
    if (d->inFilter)
        d->fail(QStringLiteral("Il campo %1 non può essere modificato durante il filtro").arg(quoted(f.fieldName())));
    // While onCalcFields runs, only calculated fields can be written; they go into the record
    // being calculated, with no events and no recalculation.
    if (m_state == DataSetState::CalcFields) {
        if (!f.isCalculated())
            d->fail(QStringLiteral("Il campo %1 non può essere modificato").arg(quoted(f.fieldName())));
        (*d->calcTarget)[index] = recordValue(f.def(), value, Misfit::Truncate);
        return;
    }
    d->checkActive();
    if (!isEditing())
        d->fail(QStringLiteral("Dataset non in modifica"));
    if (f.isCalculated() || f.isReadOnly())
        d->fail(QStringLiteral("Il campo %1 non può essere modificato").arg(quoted(f.fieldName())));
    Value converted = recordValue(f.def(), value, Misfit::Truncate);
    // onValidate runs on the converted value before the buffer changes, so a raise leaves the
    // buffer as it was.
    if (f.onValidate())
        f.onValidate()(f, converted);
    d->buffer[index] = std::move(converted);
    d->bufferAssigned.setBit(index);
    m_modified = true;
    if (f.onChange())
        f.onChange()(f);
    // Each write recalculates every calculated field of the buffer.
    d->calc(d->buffer);
    d->notify(DataChange::RecordChanged, &f);
}

Value DataSet::oldFieldValue(int index) const
{
    if (index < 0 || index >= fieldCount())
        d->fail(QStringLiteral("Indice di campo fuori intervallo: %1").arg(index));
    d->checkActive();
    // During an insert there are no old values. During an edit, current() is the record being
    // edited, so its stored values are used, not the buffer.
    if (m_state == DataSetState::Insert)
        return Value::null();
    const Record *r = d->current();
    if (!r)
        return Value::null();
    switch (r->status) {
    case UpdateStatus::Modified:
    case UpdateStatus::Deleted: return r->log->original[index];
    case UpdateStatus::Inserted: return Value::null();
    case UpdateStatus::Unmodified: break;
    }
    return r->values[index];
}

Value DataSet::newFieldValue(int index) const
{
    const Value now = readField(index);
    if (m_state == DataSetState::Insert)
        return d->bufferAssigned.testBit(index) || !now.isEmpty() ? now : Value();
    const Record *r = d->current();
    if (!r)
        return Value();
    // For an inserted record, only fields assigned in an earlier post or in this edit are
    // reported.
    if (r->status == UpdateStatus::Inserted) {
        const bool assigned = r->log->assigned.testBit(index)
                              || (m_state == DataSetState::Edit && d->bufferAssigned.testBit(index));
        return assigned ? now : Value();
    }
    const Value old = oldFieldValue(index);
    // For other records a value equal to the old one, type included, is reported as unassigned. A
    // field that was 10 and is now 12 gives 12.
    return (now == old && now.type() == old.type()) ? Value() : now;
}

// ---------------------------------------------------------------------------
// Search

bool DataSet::locate(const QString &keyFields, const ValueList &keyValues, LocateOptions options)
{
    d->checkActive();
    // A pending edit is posted first, and the cursor moves, with scroll events, only when a record
    // is found.
    checkBrowseMode();
    const int i = d->find(keyFields, keyValues, options);
    if (i < 0)
        return false;
    d->scrollTo(i);
    return true;
}

Value DataSet::lookup(const QString &keyFields, const ValueList &keyValues, const QString &resultField) const
{
    d->checkActive();
    // The result field is checked before the search. The search is exact and case-sensitive, gives
    // the first match in view order, and the cursor does not move.
    const int result = d->requireIndex(resultField);
    const int i = d->find(keyFields, keyValues, {});
    if (i < 0)
        return Value::null();
    return d->view[i]->values.at(result);
}

// ---------------------------------------------------------------------------
// Order and filter

void DataSet::setIndexFieldNames(const QString &names)
{
    if (!isActive()) {
        // While closed, the names are checked when fields exist and are applied at open.
        if (!m_fields.empty())
            d->compileIndex(names, d->names->lower);
        m_indexFieldNames = names;
        return;
    }
    // Compiled before the pending edit is posted, so a bad name changes nothing.
    QList<int> index = d->compileIndex(names, d->names->lower);
    checkBrowseMode();
    m_indexFieldNames = names;
    d->indexFields = index;
    d->rebuildView(d->current());
    d->notify(DataChange::Reset);
}

void DataSet::setFilter(const QString &expression)
{
    if (!isActive()) {
        if (!m_fields.empty())
            d->compileFilter(expression, m_fieldDefs);
        m_filterText = expression;
        return;
    }
    std::unique_ptr<FilterExpression> compiled = d->compileFilter(expression, m_fieldDefs);
    checkBrowseMode();
    m_filterText = expression;
    d->filterExpr = std::move(compiled);
    // A new filter text is applied at once only when filtering is on, and the cursor then goes to
    // the first record.
    if (m_filtered) {
        d->rebuildView(nullptr);
        d->notify(DataChange::Reset);
        first();
    }
}

void DataSet::setFilteredAmong(const QList<Bookmark> &rows)
{
    // rows are used only when filtering is turned on from off on an open dataset; otherwise the
    // call is setFiltered(true), and when filtering is already on nothing changes.
    if (m_filtered || !isActive()) {
        setFiltered(true);
        return;
    }
    d->switchFilter(true, [&] { d->rebuildViewAmong(rows); });
}

void DataSet::setFiltered(bool filtered)
{
    // Setting the state it already has does nothing, not even posting.
    if (filtered == m_filtered)
        return;
    if (!isActive()) {
        m_filtered = filtered;
        return;
    }
    d->switchFilter(filtered, [this] { d->rebuildView(nullptr); });
}

// ---------------------------------------------------------------------------
// Bookmarks

Bookmark DataSet::bookmark() const
{
    // Returns an empty bookmark when closed, during an insert or without a current record.
    if (!isActive() || m_state == DataSetState::Insert)
        return {};
    const Record *r = d->current();
    return r ? Bookmark{r->id} : Bookmark{};
}

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    // True for any record held and not deleted, even one the filter hides; gotoBookmark still
    // fails for such a record.
    const Record *r = d->findById(bookmark.id);
    return r && !r->deleted;
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    d->checkActive();
    checkBrowseMode();
    const Record *r = d->findById(bookmark.id);
    const int i = r && !r->deleted ? d->viewIndexOf(r) : -1;
    if (i < 0)
        d->fail(QStringLiteral("Record non trovato"));
    d->scrollTo(i);
}

// ---------------------------------------------------------------------------
// Change log

int DataSet::changeCount() const
{
    // Counts deleted records as well, one per changed record.
    int n = 0;
    for (const auto &r : d->records)
        if (r->status != UpdateStatus::Unmodified)
            ++n;
    return n;
}

UpdateStatus DataSet::updateStatus() const
{
    // A pending insert reports Inserted even though no record exists yet.
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const Record *r = isActive() ? d->current() : nullptr;
    return r ? r->status : UpdateStatus::Unmodified;
}

void DataSet::mergeChangeLog()
{
    // A pending edit is posted first, so it is merged too.
    if (isEditing())
        post();
    // Deleted records go for good and the others become Unmodified. The view does not change,
    // because deleted records are never in it.
    for (int i = 0; i < int(d->records.size());) {
        Record *r = d->records[i].get();
        if (r->deleted) {
            d->unindexRecord(r);
            d->records.erase(d->records.begin() + i);
            continue;
        }
        r->unlog();
        ++i;
    }
    d->renumber(0);
    d->notify(DataChange::RowsChanged);
}

void DataSet::cancelUpdates()
{
    // A pending edit is cancelled, not posted.
    if (isEditing())
        cancel();
    Record *keep = isActive() ? d->current() : nullptr;
    for (int i = 0; i < int(d->records.size());) {
        Record *r = d->records[i].get();
        switch (r->status) {
        // Inserted records are removed, and Modified or Deleted ones get back their values from
        // before the first change and are recalculated. The cursor stays on the current record
        // when it survives, else it goes to the first.
        case UpdateStatus::Inserted:
            if (r == keep)
                keep = nullptr;
            d->unindexRecord(r);
            d->records.erase(d->records.begin() + i);
            continue;
        case UpdateStatus::Modified:
        case UpdateStatus::Deleted:
            d->dropTextIndex();
            r->values = r->log->original;
            r->deleted = false;
            d->calc(r->values);
            break;
        case UpdateStatus::Unmodified: break;
        }
        r->unlog();
        ++i;
    }
    d->renumber(0);
    if (isActive()) {
        if (!keep)
            d->cur = 0;
        d->rebuildView(keep);
    }
    d->notify(DataChange::Reset);
}

void DataSet::revertRecord()
{
    d->checkActive();
    if (isEditing())
        cancel();
    Record *r = d->current();
    // Only the current record is reverted, in the same way as in cancelUpdates.
    if (!r || r->status == UpdateStatus::Unmodified)
        return;
    if (r->status == UpdateStatus::Inserted) {
        d->removeRecord(r);
        d->rebuildView(nullptr);
    } else {
        d->dropTextIndex();
        r->values = r->log->original;
        r->unlog();
        d->calc(r->values);
        d->rebuildView(r);
    }
    d->notify(DataChange::Reset);
}

QList<DeltaRecord> DataSet::delta() const
{
    std::vector<const Record *> changed;
    for (const auto &r : d->records)
        if (r->status != UpdateStatus::Unmodified)
            changed.push_back(r.get());
    // Ordered by each record's first change since the last merge, not by position.
    std::sort(changed.begin(), changed.end(),
              [](const Record *a, const Record *b) { return a->log->seq < b->log->seq; });
    QList<DeltaRecord> out;
    const int n = fieldCount();
    for (const Record *r : changed) {
        DeltaRecord dr;
        dr.m_dataSet = this;
        dr.m_bookmark = Bookmark{r->id};
        dr.m_old = ValueList(n);
        dr.m_new = ValueList(n);
        switch (r->status) {
        // Old values of an insert are null. New values are only those of assigned fields; the
        // others, and calculated fields in every kind, stay unassigned.
        case UpdateStatus::Inserted:
            dr.m_kind = UpdateKind::Insert;
            for (int i : std::as_const(d->dataFields)) {
                dr.m_old[i] = Value::null();
                if (r->log->assigned.testBit(i))
                    dr.m_new[i] = r->values[i];
            }
            break;
        case UpdateStatus::Modified:
            dr.m_kind = UpdateKind::Modify;
            for (int i : std::as_const(d->dataFields)) {
                dr.m_old[i] = r->log->original[i];
                // Every old value is kept, but only changed values go into new, with a change of
                // type counting.
                if (!(r->values[i] == r->log->original[i]) || r->values[i].type() != r->log->original[i].type())
                    dr.m_new[i] = r->values[i];
            }
            break;
        case UpdateStatus::Deleted:
            dr.m_kind = UpdateKind::Delete;
            for (int i : std::as_const(d->dataFields))
                dr.m_old[i] = r->log->original[i];
            break;
        case UpdateStatus::Unmodified: break;
        }
        out.append(dr);
    }
    return out;
}

void DataSet::applyUpdates(const std::function<void(DeltaRecord &)> &apply)
{
    // Every delta is applied before any value is written back. A raise from apply therefore leaves
    // the values and the change log as they were.
    if (isEditing())
        post();
    QList<DeltaRecord> pending = delta();
    for (DeltaRecord &dr : pending)
        apply(dr);
    Record *keep = isActive() ? d->current() : nullptr;
    bool reorder = false;
    for (const DeltaRecord &dr : std::as_const(pending)) {
        // Deletes and deltas with nothing written are skipped. Written values, such as a key given
        // by the store, are copied into the record and recalculated, and the order may change.
        if (dr.m_written.isEmpty() || dr.m_kind == UpdateKind::Delete)
            continue;
        Record *r = d->findById(dr.m_bookmark.id);
        if (!r)
            continue;
        for (int i : dr.m_written)
            r->values[i] = dr.m_new[i];
        d->calc(r->values);
        d->noteValues(r);
        reorder = true;
    }
    // Merging after the write-back makes the applied changes the new stored values.
    mergeChangeLog();
    if (reorder && isActive()) {
        d->rebuildView(keep);
        d->notify(DataChange::Reset);
    }
}

// ---------------------------------------------------------------------------
// Copying

void DataSet::assignData(const DataSet &source)
{
    if (&source == this)
        return;
    // This dataset's own index and filter are compiled against the source's fields before anything
    // changes, so a bad name raises with this dataset untouched.
    const QHash<QString, int> idx = Impl::indexOfDefs(source.m_fieldDefs);
    QList<int> index = d->compileIndex(m_indexFieldNames, idx);
    std::unique_ptr<FilterExpression> filter = d->compileFilter(m_filterText, source.m_fieldDefs);

    d->clearEdit();
    d->clearRecords();
    m_fieldDefs = source.m_fieldDefs;
    d->buildFields();
    for (int i = 0; i < fieldCount(); ++i) {
        const Field &s = *source.m_fields[i];
        Field &t = *m_fields[i];
        t.m_displayLabel = s.m_displayLabel;
        t.m_visible = s.m_visible;
        t.m_readOnly = s.m_readOnly;
        t.m_displayFormat = s.m_displayFormat;
        t.m_editFormat = s.m_editFormat;
        t.m_alignment = s.m_alignment;
        t.m_displayWidth = s.m_displayWidth;
        t.m_providerFlags = s.m_providerFlags;
    }
    d->records.reserve(source.d->records.size());
    // Records come with their change log but get new ids, so bookmarks taken on the source do not
    // work here.
    for (const auto &r : source.d->records)
        d->records.push_back(d->copyRecord(*r));
    // New changes are ordered after the copied ones.
    d->nextSeq = std::max(d->nextSeq, source.d->nextSeq);
    d->indexFields = index;
    d->filterExpr = std::move(filter);
    d->adoptRecords();
}

struct DataSet::Savepoint::Data {
    // Lets restore refuse a savepoint taken from another dataset.
    const DataSet *owner = nullptr;
    FieldDefs defs;
    std::vector<Record> records;
    quint64 nextSeq = 0;
};

DataSet::Savepoint::Savepoint() = default;
DataSet::Savepoint::~Savepoint() = default;
DataSet::Savepoint::Savepoint(Savepoint &&) noexcept = default;
DataSet::Savepoint &DataSet::Savepoint::operator=(Savepoint &&) noexcept = default;

DataSet::Savepoint DataSet::savepoint() const
{
    // Copies every record, with its log and deleted ones included, but not a pending edit's
    // buffer.
    d->checkActive();
    Savepoint sp;
    sp.d = std::make_unique<Savepoint::Data>();
    sp.d->owner = this;
    sp.d->defs = m_fieldDefs;
    sp.d->records.reserve(d->records.size());
    for (const auto &r : d->records)
        sp.d->records.push_back(*r);
    sp.d->nextSeq = d->nextSeq;
    return sp;
}

void DataSet::restore(const Savepoint &savepoint)
{
    if (!savepoint.d || savepoint.d->owner != this)
        d->fail(QStringLiteral("Punto di ripristino di un altro dataset"));
    const Savepoint::Data &sp = *savepoint.d;
    // Index and filter are compiled again only when the structure differs, and before anything
    // changes.
    const bool sameDefs = sp.defs == m_fieldDefs;
    QList<int> index = d->indexFields;
    std::unique_ptr<FilterExpression> filter;
    if (!sameDefs) {
        const QHash<QString, int> idx = Impl::indexOfDefs(sp.defs);
        index = d->compileIndex(m_indexFieldNames, idx);
        filter = d->compileFilter(m_filterText, sp.defs);
    }

    d->clearEdit();
    d->clearRecords();
    if (!sameDefs) {
        m_fieldDefs = sp.defs;
        d->buildFields();
        d->indexFields = index;
        d->filterExpr = std::move(filter);
    }
    d->records.reserve(sp.records.size());
    // Records keep their saved ids, so bookmarks taken before the savepoint are valid again.
    for (const Record &r : sp.records)
        d->records.push_back(std::make_unique<Record>(r));
    d->nextSeq = std::max(d->nextSeq, sp.nextSeq);
    d->adoptRecords();
}

void DataSet::loadRecords(const FieldDefs &defs, const QList<ValueList> &rows)
{
    // Copies the rows, then loads the copy by moving from it.
    loadRecords(defs, QList<ValueList>(rows));
}

void DataSet::loadRecords(const FieldDefs &defs, QList<ValueList> &&rows)
{
    qsizetype next = 0;
    loadRecordsFrom(defs, [&](ValueList &row) {
        if (next >= rows.size())
            return false;
        row = std::move(rows[next++]);
        return true;
    });
}

void DataSet::loadRecordsFrom(const FieldDefs &defs, const std::function<bool(ValueList &row)> &nextRow)
{
    // Names, index and filter are resolved against the new definitions before any record is built,
    // and a bad name raises here.
    const std::shared_ptr<const FieldNames> names = d->namesOf(defs); // validates them
    QList<int> index = d->compileIndex(m_indexFieldNames, names->lower);
    std::unique_ptr<FilterExpression> filter = d->compileFilter(m_filterText, defs);
    const QList<int> &dataFields = names->dataFields;

    // Without calculated fields a row holds a record's values in place.
    const bool inPlace = dataFields.size() == defs.size();
    std::vector<std::unique_ptr<Record>> built;
    quint64 id = d->nextId;
    // Every record is built before the dataset changes, so a bad row or a raising nextRow leaves
    // the records and nextId as they were.
    for (;;) {
        auto rec = std::make_unique<Record>();
        ValueList &row = rec->values;
        if (!nextRow(row))
            break;
        if (row.size() > dataFields.size())
            d->fail(QStringLiteral("Record %1: troppi valori (%2, campi: %3)")
                        .arg(built.size() + 1)
                        .arg(row.size())
                        .arg(dataFields.size()));
        // With only data fields, the row becomes the record's values in place, and missing
        // trailing values are null: three fields and a row of two give a null third field.
        if (inPlace) {
            for (int k = 0; k < row.size(); ++k)
                if (!keptAsIs(defs[k], row[k]))
                    row[k] = recordValue(defs[k], row[k], Misfit::Truncate);
            if (row.size() < defs.size()) {
                row.reserve(defs.size());
                while (row.size() < defs.size())
                    row.append(Value::null());
            }
        } else {
            // With calculated fields the values go to the data fields' positions. For fields [A
            // data, B calculated, C data], the row [x, y] gives [x, null, y].
            ValueList values = nullValues(int(defs.size()));
            for (int k = 0; k < row.size(); ++k)
                values[dataFields[k]] = recordValue(defs[dataFields[k]], row[k], Misfit::Truncate);
            row = std::move(values);
        }
        rec->id = id++;
        rec->pos = int(built.size());
        built.push_back(std::move(rec));
    }

    // Loaded records are Unmodified and nothing is logged; a pending edit is discarded.
    d->clearEdit();
    d->clearRecords();
    m_fieldDefs = defs;
    d->buildFields();
    d->records = std::move(built);
    d->nextId = id;
    d->indexFields = index;
    d->filterExpr = std::move(filter);
    d->adoptLoadedRecords();
}

QList<ValueList> DataSet::records() const
{
    // Only data fields are included, in natural order, with deleted records skipped and the filter
    // and index ignored.
    QList<ValueList> out;
    out.reserve(int(d->records.size()));
    for (const auto &r : d->records) {
        if (r->deleted)
            continue;
        ValueList row;
        row.reserve(d->dataFields.size());
        for (int i : std::as_const(d->dataFields))
            row.append(r->values.at(i));
        out.append(row);
    }
    return out;
}

ValueList DataSet::fieldValues(const QString &name) const
{
    ValueList out;
    out.reserve(qsizetype(d->records.size()));
    forEachFieldValue(name, [&](const Value &v) { out.append(v); });
    return out;
}

void DataSet::forEachFieldValue(const QString &name, const std::function<void(const Value &)> &visit) const
{
    const Field &field = fieldByName(name);
    if (field.isCalculated())
        d->fail(QStringLiteral("Campo calcolato: %1").arg(name));
    const int i = field.index();
    // Natural order, every record not deleted, ignoring filter and index.
    for (const auto &r : d->records)
        if (!r->deleted)
            visit(r->values.at(i));
}

// ---------------------------------------------------------------------------
// Controls and observers

void DataSet::enableControls()
{
    ZEP_ASSERT(m_disableCount > 0, QStringLiteral("enableControls senza disableControls"));
    // Observers hear one Reset for everything done while controls were disabled.
    if (--m_disableCount == 0)
        d->notify(DataChange::Reset);
}

ControlsDisabled::~ControlsDisabled() noexcept(false)
{
    // On a normal exit an error from enableControls, raised by an observer, propagates. While
    // another error unwinds the block it is swallowed, since raising from a destructor during
    // unwinding would terminate the program.
    if (std::uncaught_exceptions() == m_errors) {
        m_ds.enableControls();
        return;
    }
    try {
        m_ds.enableControls();
    } catch (...) {
        // The error that is unwinding the block is the one to report.
    }
}

int DataSet::addObserver(Observer observer)
{
    // Ids start at 1 and only grow; removeObserver takes one of them.
    const int id = d->nextObserverId++;
    d->observers.insert(id, std::move(observer));
    return id;
}

void DataSet::removeObserver(int id)
{
    d->observers.remove(id);
}

// ---------------------------------------------------------------------------
// Rows for grids

QList<Bookmark> DataSet::rowsMayHold(const QList<std::pair<int, QString>> &keys) const
{
    // Returns candidates, in natural order and without duplicates, for records whose field holds
    // one of the texts. A listed record may not hold a text, but none left out does.
    for (const auto &[field, text] : keys)
        if (field < 0 || field >= fieldCount())
            d->fail(QStringLiteral("Indice di campo fuori intervallo: %1").arg(field));
    // Only the natural order of records at rest is known without a visit
    // of every visible one; an empty text is held by records without a value.
    const bool indexed = isActive() && m_state == DataSetState::Browse && !m_filtered && d->indexFields.isEmpty()
                         && d->records.size() >= Impl::TextIndexFrom
                         && std::none_of(keys.begin(), keys.end(),
                                         [](const auto &key) { return key.second.trimmed().isEmpty(); });
    if (!indexed)
        return rowBookmarks();
    std::vector<const Record *> found;
    for (const auto &[field, text] : keys) {
        const Impl::TextIndex &index = d->textIndexOf(field);
        const auto ids = index.texts.constFind(text.trimmed());
        if (ids == index.texts.cend())
            continue;
        // Ids of records since removed are dropped here.
        for (quint64 id : *ids)
            if (const Record *r = d->findById(id); r && !r->deleted)
                found.push_back(r);
    }
    std::sort(found.begin(), found.end(), [](const Record *a, const Record *b) { return a->pos < b->pos; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    QList<Bookmark> out;
    out.reserve(qsizetype(found.size()));
    for (const Record *r : found)
        out.append(Bookmark{r->id});
    return out;
}

QList<Bookmark> DataSet::rowBookmarks() const
{
    QList<Bookmark> out;
    if (!isActive())
        return out;
    // Visible rows in view order, plus the pending insert at its row, so a grid can show it.
    out.reserve(int(d->view.size()) + 1);
    for (const Record *r : d->view)
        out.append(Bookmark{r->id});
    if (m_state == DataSetState::Insert)
        out.insert(std::clamp(d->insertRow, 0, int(out.size())), Bookmark{d->insertId});
    return out;
}

int DataSet::currentRow() const
{
    if (!isActive())
        return -1;
    // During an insert, the row where the pending record shows.
    if (m_state == DataSetState::Insert)
        return std::clamp(d->insertRow, 0, int(d->view.size()));
    return d->cur;
}

Value DataSet::rowValue(const Bookmark &row, int field) const
{
    if (field < 0 || field >= fieldCount())
        d->fail(QStringLiteral("Indice di campo fuori intervallo: %1").arg(field));
    // The pending insert's and the edited record's values come from the buffer, so a grid shows
    // unposted changes.
    if (m_state == DataSetState::Insert && row.id == d->insertId)
        return d->buffer[field];
    if (m_state == DataSetState::Edit && d->editRecord && d->editRecord->id == row.id)
        return d->buffer[field];
    const Record *r = d->findById(row.id);
    if (!r || r->deleted)
        return Value::null();
    return r->values[field];
}

QString DataSet::rowDisplayText(const Bookmark &row, int field) const
{
    const Field &f = *this->field(field);
    const ValueList *values = nullptr;
    if (isEditing()
        && ((m_state == DataSetState::Insert && row.id == d->insertId)
            || (d->editRecord && d->editRecord->id == row.id))) {
        values = &d->buffer;
    } else {
        const Record *r = d->findById(row.id);
        if (!r || r->deleted)
            return QString();
        values = &r->values;
    }
    // Field::displayText reads the row's values through the read list, which is restored when this
    // returns.
    const QScopedValueRollback<const ValueList *> read(d->readOverride, values);
    return f.displayText();
}

} // namespace platform
