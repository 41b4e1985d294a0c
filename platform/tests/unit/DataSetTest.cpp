// The in-memory dataset: structure, cursor, edit states, search, order,
// filter, events and field conventions.
#include "DataSet.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// ID integer, NAME text(10), AMOUNT currency, DAY date.
void makePeople(DataSet &ds)
{
    // NAME has size 10, so longer text is cut to ten characters when it is stored. createDataSet
    // must come after setFieldDefs: it opens the dataset, and from then on the definitions cannot
    // change.
    ds.setFieldDefs({{"ID", FieldType::Integer},
                     {"NAME", FieldType::String, 10},
                     {"AMOUNT", FieldType::Currency},
                     {"DAY", FieldType::Date}});
    ds.createDataSet();
}

void addPerson(DataSet &ds, int id, const QString &name, const char *amount = "0")
{
    // Only three values are given for four fields, so DAY stays null. The amount is read with a
    // dot as the decimal point, so "50.5" is fifty and a half. appendRecord posts at once and
    // leaves the cursor on the new record.
    ds.appendRecord({Value(id), Value(name), Value(Currency::fromString(QString::fromLatin1(amount)))});
}

// The IDs of the visible records in cursor order.
QList<int> ids(DataSet &ds)
{
    // Walks the visible records from the first to eof and collects their IDs. With three records:
    // first reads 1, next reads 2, next reads 3, and the next call sets eof while staying on 3,
    // which ends the loop. The bookmark taken beforehand puts the caller's cursor back, but only
    // if it still names a record; on an empty dataset, or when that record has been deleted, the
    // cursor is left where the walk ended.
    QList<int> out;
    const Bookmark keep = ds.bookmark();
    ds.first();
    while (!ds.eof()) {
        out << ds.fieldByName("ID").asInteger();
        ds.next();
    }
    if (keep.isValid() && ds.bookmarkValid(keep))
        ds.gotoBookmark(keep);
    return out;
}

QList<int> listOf(std::initializer_list<int> v)
{
    // Turns a brace list into a QList so that EXPECT_EQ compares values of the same type;
    // listOf({}) gives the empty list used for "no record shown".
    return QList<int>(v);
}

} // namespace

// ---------------------------------------------------------------------------
// Structure and fields

TEST(DataSetStructure, FieldNamesAreFoundWithoutRegardToCase)
{
    DataSet ds;
    ds.setFieldDefs({{"Giorni", FieldType::Integer}});
    ds.createDataSet();
    ds.append();
    // The field is defined as "Giorni" but is written through "GIORNI" and read back through
    // "giorni"; all three names find the same field.
    ds.fieldByName("GIORNI").setAsInteger(26);
    ds.post();
    EXPECT_EQ(ds.fieldByName("giorni").asInteger(), 26);
    EXPECT_EQ(ds.findField("Giorni"), ds.findField("GIORNI"));
    // findField reports a missing name by returning nullptr, while fieldByName throws.
    EXPECT_EQ(ds.findField("Mesi"), nullptr);
}

TEST(DataSetStructure, UnknownFieldRaisesWithItsName)
{
    DataSet ds;
    makePeople(ds);
    try {
        ds.fieldByName("MISSING");
        FAIL() << "no exception";
    } catch (const EDataSetError &e) {
        // The message names the field exactly as the caller spelled it.
        EXPECT_EQ(e.message(), QStringLiteral("Campo 'MISSING' non trovato"));
    }
}

TEST(DataSetStructure, DuplicateNamesInAnotherCaseAreRefused)
{
    DataSet ds;
    // The two names differ only in case, so they count as duplicates. The whole list is refused
    // rather than kept in part, which leaves the definitions empty.
    EXPECT_THROW(ds.setFieldDefs({{"Nome", FieldType::String}, {"NOME", FieldType::String}}), EDataSetError);
    EXPECT_TRUE(ds.fieldDefs().isEmpty());
}

TEST(DataSetStructure, DefinitionsCannotChangeWhileOpen)
{
    DataSet ds;
    makePeople(ds);
    // After createDataSet the definitions are fixed, so the field count stays at the four that
    // makePeople set.
    EXPECT_THROW(ds.addFieldDef("X", FieldType::Integer), EDataSetError);
    EXPECT_EQ(ds.fieldCount(), 4);
}

TEST(DataSetStructure, CreateWithoutDefinitionsFails)
{
    DataSet ds;
    // Opening with no fields throws, and the dataset does not become active.
    EXPECT_THROW(ds.createDataSet(), EDataSetError);
    EXPECT_FALSE(ds.isActive());
}

TEST(DataSetStructure, CloseKeepsRecordsAndOpenShowsThemAgain)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    addPerson(ds, 2, "B");
    // close keeps the records in memory, but every read throws until the dataset is opened again.
    // open puts the cursor on the first record, so bof is true and ID reads 1.
    ds.close();
    EXPECT_THROW(ds.recordCount(), EDataSetError);
    EXPECT_THROW(ds.fieldByName("ID").value(), EDataSetError);
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
}

// ---------------------------------------------------------------------------
// Field values and conventions

TEST(DataSetFields, NullReadsAsEmptyOrZeroThroughTheAccessors)
{
    DataSet ds;
    makePeople(ds);
    ds.append();
    // A new record's fields start out null. Only isNull and value() report that; the typed
    // accessors return 0, an empty string, a default Currency or an invalid date instead.
    EXPECT_TRUE(ds.fieldByName("ID").isNull());
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 0);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QString());
    EXPECT_EQ(ds.fieldByName("AMOUNT").asCurrency(), Currency());
    EXPECT_FALSE(ds.fieldByName("DAY").asDate().isValid());
    EXPECT_TRUE(ds.fieldByName("ID").value().isNull());
}

TEST(DataSetFields, ValuesAreKeptInTheFieldType)
{
    DataSet ds;
    ds.setFieldDefs({{"I", FieldType::Integer},
                     {"S", FieldType::String, 5},
                     {"C", FieldType::Currency},
                     {"B", FieldType::BCD, 2},
                     {"D", FieldType::Date},
                     {"W", FieldType::Word},
                     {"L", FieldType::Boolean}});
    ds.createDataSet();
    ds.append();
    // Text goes through the field's type: "42" is stored as an Integer, not as a string. An
    // Integer given to the five-character S is turned into text and cut to "12345".
    ds.fieldByName("I").setAsString("42");
    ds.fieldByName("S").setAsInteger(1234567);
    // On input the decimal separator is a comma, so "12,5" becomes 12.5. Currency::fromString, by
    // contrast, takes a dot.
    ds.fieldByName("C").setAsString("12,5");
    // BCD with size 2 keeps two decimals and rounds half away from zero, so 1.005 is stored as
    // 1.01.
    ds.fieldByName("B").setValue(Value(Currency::fromString("1.005")));
    // Dates are read day first, so "31/01/2024" is 31 January 2024.
    ds.fieldByName("D").setAsString("31/01/2024");
    ds.fieldByName("L").setAsString("True");
    ds.post();
    EXPECT_EQ(ds.fieldByName("I").value().type(), ValueType::Integer);
    EXPECT_EQ(ds.fieldByName("I").asInteger(), 42);
    EXPECT_EQ(ds.fieldByName("S").asString(), QStringLiteral("12345")); // cut to its size
    EXPECT_EQ(ds.fieldByName("C").asCurrency(), Currency::fromString("12.5"));
    EXPECT_EQ(ds.fieldByName("B").asCurrency(), Currency::fromString("1.01")); // two decimals, half away
    EXPECT_EQ(ds.fieldByName("D").asDate(), QDate(2024, 1, 31));
    EXPECT_TRUE(ds.fieldByName("L").asBoolean());

    // The record is put into Edit so that the two failing assignments test conversion, not the
    // state check. A Word field refuses 70000 with EDataSetError, and text that is not a number
    // throws EConvertError. In both cases the stored 42 is kept.
    ds.edit();
    EXPECT_THROW(ds.fieldByName("W").setAsInteger(70000), EDataSetError);
    EXPECT_THROW(ds.fieldByName("I").setAsString("dodici"), EConvertError);
    EXPECT_EQ(ds.fieldByName("I").asInteger(), 42);
}

TEST(DataSetFields, EmptyTextIsNull)
{
    DataSet ds;
    makePeople(ds);
    ds.append();
    // Empty text stores null, both in a text field and in an Integer field; it is not stored as ""
    // or as 0.
    ds.fieldByName("NAME").setAsString("");
    ds.fieldByName("ID").setAsString("");
    EXPECT_TRUE(ds.fieldByName("NAME").isNull());
    EXPECT_TRUE(ds.fieldByName("ID").isNull());
}

TEST(DataSetFields, WritingNeedsEditOrInsertState)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    try {
        // After appendRecord the dataset is in Browse, so assigning a value throws this exact
        // message and leaves "A" unchanged.
        ds.fieldByName("NAME").setAsString("B");
        FAIL() << "no exception";
    } catch (const EDataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Dataset non in modifica"));
    }
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("A"));
}

TEST(DataSetFields, ReadOnlyFieldAndDatasetRefuseChanges)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    // A read-only field still lets the record enter Edit, but the assignment to that field throws.
    // cancel then returns the dataset to Browse before the whole dataset is made read-only.
    ds.fieldByName("ID").setReadOnly(true);
    ds.edit();
    EXPECT_THROW(ds.fieldByName("ID").setAsInteger(2), EDataSetError);
    ds.cancel();
    // Once the dataset is read-only, canModify is false and edit, append and deleteRecord all
    // throw. The state stays Browse and the single record remains.
    ds.setReadOnly(true);
    EXPECT_FALSE(ds.canModify());
    EXPECT_THROW(ds.edit(), EDataSetError);
    EXPECT_THROW(ds.append(), EDataSetError);
    EXPECT_THROW(ds.deleteRecord(), EDataSetError);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST(DataSetFields, RequiredFieldRefusesThePostAndKeepsTheInsert)
{
    DataSet ds;
    // The fourth value of a definition makes ID required. Its display label is set after the
    // dataset opens, and the post error uses that label rather than the field name.
    ds.setFieldDefs({{"ID", FieldType::Integer, 0, true}, {"NAME", FieldType::String, 10}});
    ds.createDataSet();
    ds.fieldByName("ID").setDisplayLabel("Codice");
    ds.append();
    ds.fieldByName("NAME").setAsString("x");
    try {
        // A failed post keeps the dataset in Insert, and the pending record is not counted.
        // Assigning ID and posting again adds it.
        ds.post();
        FAIL() << "no exception";
    } catch (const EDataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Il campo 'Codice' deve avere un valore"));
    }
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.recordCount(), 0);
    ds.fieldByName("ID").setAsInteger(1);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST(DataSetFields, DisplayAndEditTextFollowTheFormats)
{
    DataSet ds;
    ds.setFieldDefs({{"F", FieldType::Float}, {"C", FieldType::Currency}, {"I", FieldType::Integer}});
    ds.createDataSet();
    ds.appendRecord({Value(1234.5), Value(Currency::fromString("-1234567.891")), Value(0)});
    Field &c = ds.fieldByName("C");
    // With no format, Currency shows every decimal and a comma as separator: -1234567.891 becomes
    // "-1234567,891".
    EXPECT_EQ(c.displayText(), QStringLiteral("-1234567,891"));
    c.setDisplayFormat("#,##0.00");
    c.setEditFormat("#.00");
    // The display format groups thousands with dots and rounds to two decimals, while the edit
    // format "#.00" has no grouping, which gives "-1234567,89".
    EXPECT_EQ(c.displayText(), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(c.editText(), QStringLiteral("-1234567,89"));
    EXPECT_EQ(ds.fieldByName("F").displayText(), QStringLiteral("1234,5"));
    Field &i = ds.fieldByName("I");
    // An onGetText handler replaces the normal text; here it shows 0 as empty. Numeric fields are
    // right-aligned.
    i.setOnGetText([](const Field &f, bool) { return f.asInteger() == 0 ? QString() : f.asString(); });
    EXPECT_EQ(i.displayText(), QString());
    EXPECT_EQ(i.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(FormatNumber, PlatformPatterns)
{
    EXPECT_EQ(formatNumber("#,##0.00", Value(1234.5)), QStringLiteral("1.234,50"));
    EXPECT_EQ(formatNumber("#,##0.00", Value(0)), QStringLiteral("0,00"));
    // '#' before the point is optional, so 0.5 loses its leading zero and prints ",50".
    EXPECT_EQ(formatNumber("#.00", Value(0.5)), QStringLiteral(",50"));
    // Currency values round half away from zero: 0.445 prints as 0,45 and -0.445 as -0,45. -0.004
    // rounds to zero and prints with no minus sign.
    EXPECT_EQ(formatNumber("#,##0.00", Value(Currency::fromString("0.445"))), QStringLiteral("0,45"));
    EXPECT_EQ(formatNumber("#,##0.00", Value(Currency::fromString("-0.445"))), QStringLiteral("-0,45"));
    EXPECT_EQ(formatNumber("#,##0.00", Value(Currency::fromString("-0.004"))), QStringLiteral("0,00"));
    // "0.0#" always keeps one decimal and adds a second only when it is needed, so 2.5 prints as
    // "2,5". "000" pads 7 to three digits.
    EXPECT_EQ(formatNumber("0.0#", Value(2.5)), QStringLiteral("2,5"));
    EXPECT_EQ(formatNumber("000", Value(7)), QStringLiteral("007"));
    EXPECT_EQ(formatNumber("#,##0", Value(1234567)), QStringLiteral("1.234.567"));
    // Text in single quotes is copied as it stands.
    EXPECT_EQ(formatNumber("#,##0.00 'EUR'", Value(3)), QStringLiteral("3,00 EUR"));
    // Sections separated by ';' serve positive, negative and zero values in turn. The negative
    // section prints -2 as "(2,00)" without a minus, and the third section is used only for zero.
    EXPECT_EQ(formatNumber("0.00;(0.00);zero", Value(-2)), QStringLiteral("(2,00)"));
    EXPECT_EQ(formatNumber("0.00;(0.00);'zero'", Value(0)), QStringLiteral("zero"));
    // A null value formats as empty text.
    EXPECT_EQ(formatNumber("#,##0.00", Value::null()), QString());
}

// ---------------------------------------------------------------------------
// Cursor

TEST(DataSetCursor, WalkForwardAndBack)
{
    DataSet ds;
    makePeople(ds);
    // An empty open dataset is at bof and eof at once, and recNo is 0.
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.recNo(), 0);
    for (int i = 1; i <= 3; ++i)
        addPerson(ds, i, "P");
    ds.first();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.next();
    ds.next();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.eof());
    // next on the last record does not move; it sets eof and leaves recNo at 3. prior then clears
    // eof.
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3); // stays on the last
    ds.prior();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 2);
    // last also sets eof, so eof means "on the last record", not "past the end".
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    // moveBy returns how far the cursor actually moved. From record 3, asking for -5 stops at
    // record 1 after -2 and sets bof.
    EXPECT_EQ(ds.moveBy(-5), -2);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.setRecNo(2);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    // A record number past the end throws, and the record count stays 3.
    EXPECT_THROW(ds.setRecNo(4), EDataSetError);
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST(DataSetCursor, BookmarkReturnsToTheRecordAfterReordering)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "C");
    addPerson(ds, 2, "A");
    addPerson(ds, 3, "B");
    ds.setRecNo(1);
    const Bookmark b = ds.bookmark();
    // Ordered by NAME the records run A(2), B(3), C(1), so record ID 1 moves from recNo 1 to recNo
    // 3. Changing the order keeps the current record current.
    ds.setIndexFieldNames("NAME");
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1); // the order keeps the current record
    ds.first();
    ds.gotoBookmark(b);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(ds.recNo(), 3);
    // Deleting the record makes its bookmark invalid, and gotoBookmark then throws instead of
    // moving.
    ds.deleteRecord();
    EXPECT_FALSE(ds.bookmarkValid(b));
    EXPECT_THROW(ds.gotoBookmark(b), EDataSetError);
}

// ---------------------------------------------------------------------------
// State machine

TEST(DataSetStates, MovingTheCursorPostsTheEdit)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    addPerson(ds, 2, "B");
    // mergeChangeLog clears the change log, so both records count as Unmodified before the edit;
    // without it, the later check would see them as Inserted.
    ds.mergeChangeLog();
    ds.first();
    ds.edit();
    ds.fieldByName("NAME").setAsString("Z");
    EXPECT_TRUE(ds.isModified());
    // Moving the cursor posts the pending edit, so the dataset is back in Browse on record 2 and
    // record 1 keeps "Z" with status Modified.
    ds.next();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    ds.first();
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("Z"));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);
}

TEST(DataSetStates, LocateAndOrderChangesAlsoPost)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    ds.append();
    ds.fieldByName("ID").setAsInteger(2);
    ds.fieldByName("NAME").setAsString("N");
    // locate posts the pending append before it searches, even though nothing matches, so the
    // count rises to 2.
    EXPECT_FALSE(ds.locate("ID", Value(99))); // posts even when nothing is found
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 2);
    ds.edit();
    ds.fieldByName("NAME").setAsString("M");
    // Changing the order also posts the edit. The NAME order is then A(1), M(2), which gives {1,
    // 2}, and the current record is still the edited one.
    ds.setIndexFieldNames("NAME");
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ids(ds), listOf({1, 2}));
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("M"));
}

TEST(DataSetStates, CancelRestoresTheValues)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A", "10");
    // Merging first means that once cancel has restored the values, the record is Unmodified and
    // the change log is empty.
    ds.mergeChangeLog();
    ds.edit();
    ds.fieldByName("NAME").setAsString("B");
    // Both assignments are undone by cancel: NAME goes back to "A" and AMOUNT to 10.
    ds.fieldByName("AMOUNT").setAsCurrency(Currency::fromInt(99));
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("B"));
    ds.cancel();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("A"));
    EXPECT_EQ(ds.fieldByName("AMOUNT").asCurrency(), Currency::fromInt(10));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Unmodified);
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST(DataSetStates, CancelledInsertLeavesNoRecordAndTheCursorInPlace)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    addPerson(ds, 2, "B");
    ds.first();
    ds.insert();
    // While it is being inserted, the new record has recNo -1 and status Inserted.
    EXPECT_EQ(ds.recNo(), -1);
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);
    ds.fieldByName("ID").setAsInteger(9);
    // Cancelling removes the new record and puts the cursor back on the record it was inserted
    // before, ID 1.
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
}

TEST(DataSetStates, InsertGoesBeforeTheCurrentRecordAppendAtTheEnd)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    addPerson(ds, 2, "B");
    addPerson(ds, 3, "C");
    ds.setRecNo(2);
    // insert puts the new record before the current one, so ID 10 takes recNo 2 and moves 2 and 3
    // down.
    ds.insert();
    ds.fieldByName("ID").setAsInteger(10);
    ds.post();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 10);
    ds.first();
    // append always adds at the end, whatever the cursor position, so ID 20 becomes recNo 5.
    ds.append();
    ds.fieldByName("ID").setAsInteger(20);
    ds.post();
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_EQ(ids(ds), listOf({1, 10, 2, 3, 20}));
    // Insert into an empty dataset, and at the first record.
    DataSet e;
    makePeople(e);
    e.insert();
    e.fieldByName("ID").setAsInteger(5);
    e.post();
    // insertRecord goes before the current record (5), which gives {4, 5}. Values not given stay
    // null.
    e.insertRecord({Value(4)});
    EXPECT_EQ(ids(e), listOf({4, 5}));
}

TEST(DataSetStates, EditOfAnEmptyDatasetInserts)
{
    DataSet ds;
    makePeople(ds);
    // edit on an empty dataset starts an insert instead of failing.
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
}

TEST(DataSetStates, DeleteAtTheEndAndAtTheStart)
{
    DataSet ds;
    makePeople(ds);
    for (int i = 1; i <= 4; ++i)
        addPerson(ds, i, "P");
    ds.last();
    // Deleting the last record leaves the cursor on the new last record, ID 3, with eof set, just
    // as last() would.
    ds.deleteRecord();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recordCount(), 3);
    ds.first();
    // Deleting the first record moves the cursor to the next one, ID 2, which is now recNo 1, and
    // eof stays false.
    ds.deleteRecord();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    // The usual loop deletes exactly the records it means to.
    ds.first();
    // deleteRecord already moves the cursor on, so only the kept branch calls next. With 2 and 3
    // left: 2 is kept and next moves to 3; 3 is deleted, the cursor falls back to 2 with eof set,
    // and the loop stops. Only {2} remains.
    while (!ds.eof()) {
        if (ds.fieldByName("ID").asInteger() == 3)
            ds.deleteRecord();
        else
            ds.next();
    }
    EXPECT_EQ(ids(ds), listOf({2}));
    // Deleting the only record leaves the dataset empty, with bof and eof both true; deleting
    // again throws.
    ds.deleteRecord();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof() && ds.eof());
    EXPECT_THROW(ds.deleteRecord(), EDataSetError);
}

TEST(DataSetStates, DeleteWhileInsertingCancelsTheInsert)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    ds.append();
    // deleteRecord during an insert cancels it, so nothing is removed and the state is Browse.
    ds.deleteRecord();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST(DataSetStates, EmptyDataSetDropsEverything)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    ds.setIndexFieldNames("NAME");
    // emptyDataSet drops the records and the change log but keeps the order fields, and the
    // dataset stays open, so records can be added at once.
    ds.emptyDataSet();
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.indexFieldNames(), QStringLiteral("NAME"));
    addPerson(ds, 2, "B");
    EXPECT_EQ(ds.recordCount(), 1);
}

// ---------------------------------------------------------------------------
// Locate and lookup

class DataSetLocate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The four names differ only in case or length, so each locate option picks out a
        // different record. The cursor starts on the last record, ID 4.
        makePeople(ds);
        addPerson(ds, 1, "Rossi");
        addPerson(ds, 2, "ROSSINI");
        addPerson(ds, 3, "Bianchi");
        addPerson(ds, 4, "rossi");
        ds.last();
    }
    DataSet ds;
};

TEST_F(DataSetLocate, ExactCaseSensitiveByDefault)
{
    // By default the match is exact and case-sensitive. "rossi" finds only ID 4, and "Ross"
    // matches nothing because the whole value must match.
    ASSERT_TRUE(ds.locate("NAME", Value("rossi")));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4);
    ASSERT_TRUE(ds.locate("NAME", Value("Rossi")));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    EXPECT_FALSE(ds.locate("NAME", Value("Ross")));
}

TEST_F(DataSetLocate, CaseInsensitiveFindsTheFirstInOrder)
{
    // The search runs from the first record in cursor order, not from the cursor, so "Rossi" (1)
    // is found before "rossi" (4). Field names are not case-sensitive here either.
    ASSERT_TRUE(ds.locate("name", Value("ROSSI"), LocateOption::CaseInsensitive));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
}

TEST_F(DataSetLocate, PartialKeyIsAPrefix)
{
    // PartialKey matches a prefix. Case still counts, so "ROSS" skips "Rossi" and finds "ROSSINI"
    // (2).
    ASSERT_TRUE(ds.locate("NAME", Value("ROSS"), LocateOption::PartialKey));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    ASSERT_TRUE(ds.locate("NAME", Value("bia"), LocateOption::PartialKey | LocateOption::CaseInsensitive));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_FALSE(ds.locate("NAME", Value("bia"), LocateOption::PartialKey));
}

TEST_F(DataSetLocate, NotFoundLeavesTheCursor)
{
    ds.setRecNo(3);
    EXPECT_FALSE(ds.locate("NAME", Value("Verdi")));
    EXPECT_EQ(ds.recNo(), 3);
    // A key that cannot be converted to the field's type simply matches no record; nothing is
    // thrown, and the cursor stays on record 3.
    EXPECT_FALSE(ds.locate("ID", Value("abc"))); // does not convert: no match, no error
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(DataSetLocate, SeveralFieldsWithConvertedKeys)
{
    // Field names are separated by ';' and the values match them in order. The text "4" is
    // converted to the Integer type of ID.
    ASSERT_TRUE(ds.locate("NAME;ID", {Value("rossi"), Value("4")}));
    EXPECT_EQ(ds.recNo(), 4);
    // Record 1 holds "Rossi", so "rossi" matches it only when the search ignores case.
    EXPECT_FALSE(ds.locate("NAME;ID", {Value("rossi"), Value(1)}));
    ASSERT_TRUE(ds.locate("NAME;ID", {Value("rossi"), Value(1)}, LocateOption::CaseInsensitive));
    EXPECT_EQ(ds.recNo(), 1);
    // A value count that differs from the field count throws, and so does an unknown field name.
    EXPECT_THROW(ds.locate("NAME;ID", {Value("rossi")}), EDataSetError);
    EXPECT_THROW(ds.locate("NAME;NOPE", {Value("rossi"), Value(1)}), EDataSetError);
}

// A large dataset answers "no such text" from an index of its texts: after
// every kind of change a search agrees with reading the records one by one,
// and the rows that may hold a text hold every row that does, in order,
// without the rows that do not (but those that once did).
TEST(DataSetLocateLarge, SearchesAgreeWithTheRecordsAfterEveryChange)
{
    DataSet ds;
    makePeople(ds);
    for (int i = 0; i < 100; ++i)
        addPerson(ds, i, QStringLiteral("P%1").arg(i));
    ds.mergeChangeLog();
    // The column index of NAME, as used by rowValue and rowsMayHold.
    const int iName = ds.fieldByName("NAME").index();
    // Checks one step. held is the set of names read by walking the visible records, and locate
    // must agree with it for every probe, including "X", which is never present. The rows that
    // rowsMayHold offers, narrowed to those whose stored NAME really equals the probe, must be
    // exactly the rows that hold it, in rowBookmarks order. The bound of two rows leaves room for
    // a row that once held the text.
    const auto agrees = [&](const char *step) {
        QSet<QString> held;
        for (ds.first(); !ds.eof(); ds.next())
            held.insert(ds.fieldByName("NAME").asString());
        const QList<Bookmark> rows = ds.rowBookmarks();
        for (const QString name : {"P5", "P50", "P99", "NEW", "RENAMED", "WRITTEN", "X"}) {
            EXPECT_EQ(ds.locate("NAME", Value(name)), held.contains(name)) << step << " " << name.toStdString();
            QList<Bookmark> holding;
            for (const Bookmark &row : rows)
                if (ds.rowValue(row, iName).toString() == name)
                    holding << row;
            QList<Bookmark> found;
            for (const Bookmark &row : ds.rowsMayHold({{iName, name + QLatin1Char(' ')}}))
                if (ds.rowValue(row, iName).toString() == name)
                    found << row;
            EXPECT_EQ(found, holding) << step << " " << name.toStdString();
            EXPECT_LE(ds.rowsMayHold({{iName, name}}).size(), 2) << step << " " << name.toStdString();
        }
    };
    agrees("loaded");
    // The savepoint taken here is the state that restore returns to after the inserts, renames,
    // reverts and deletes below.
    const DataSet::Savepoint before = ds.savepoint();
    addPerson(ds, 100, "NEW");
    agrees("inserted");
    ASSERT_TRUE(ds.locate("NAME", Value("P50")));
    ds.edit();
    ds.fieldByName("NAME").setAsString("RENAMED");
    ds.post();
    agrees("renamed");
    // cancelUpdates undoes everything since the last merge: the NEW record and the rename of P50.
    // The search index must follow.
    ds.cancelUpdates();
    agrees("changes cancelled");
    ASSERT_TRUE(ds.locate("NAME", Value("P99")));
    ds.edit();
    ds.fieldByName("NAME").setAsString("RENAMED");
    ds.post();
    // revertRecord undoes the posted rename of P99 on the current record only.
    ds.revertRecord();
    agrees("record reverted");
    ASSERT_TRUE(ds.locate("NAME", Value("P5")));
    ds.deleteRecord();
    agrees("deleted");
    ds.restore(before);
    agrees("restored");
    ASSERT_TRUE(ds.locate("NAME", Value("P50")));
    ds.edit();
    ds.fieldByName("AMOUNT").setAsCurrency(Currency::fromInt(1));
    ds.post();
    // Each delta's NAME is set to WRITTEN while the updates are applied; agrees then checks that
    // the searches still match whatever the records hold afterward.
    ds.applyUpdates([](DeltaRecord &d) { d.setNewValue("NAME", Value("WRITTEN")); });
    agrees("written back");
}

// A record filter shown among the rows that may hold a text shows what the
// same filter shows over every row, before and after the records change
// and a new order makes the view again.
TEST(DataSetLocateLarge, AFilterAmongTheRowsOfATextShowsWhatItShowsOverEveryRow)
{
    DataSet ds;
    makePeople(ds);
    for (int i = 0; i < 100; ++i)
        addPerson(ds, i, QStringLiteral("P%1").arg(i % 7), i % 2 ? "1" : "2");
    ds.mergeChangeLog();
    const int iName = ds.fieldByName("NAME").index();
    ds.events().onFilterRecord = [](DataSet &d) {
        return d.fieldByName("NAME").asString() == "P3" && d.fieldByName("AMOUNT").asCurrency() == Currency::fromInt(1);
    };
    // Turning the filter off and on again makes the view from the current records. The lambda
    // returns with the filter off, so the next step starts from every row.
    const auto everyRow = [&] {
        ds.setFiltered(false);
        ds.setFiltered(true);
        const QList<int> shown = ids(ds);
        ds.setFiltered(false);
        return shown;
    };
    const auto among = [&] {
        // P3 appears in 14 of the 100 rows. The candidate list must stay well below the whole
        // table, and setFilteredAmong applies the record filter to those rows only.
        const QList<Bookmark> rows = ds.rowsMayHold({{iName, "P3"}});
        EXPECT_LT(rows.size(), 30);
        ds.setFilteredAmong(rows);
        return ids(ds);
    };
    const QList<int> expected = everyRow();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(among(), expected);
    // Rows added, renamed and deleted while it shows.
    addPerson(ds, 200, "P3", "1");
    ds.setIndexFieldNames("ID");
    EXPECT_EQ(ids(ds), QList<int>(expected) << 200);
    ds.setFiltered(false);
    ASSERT_TRUE(ds.locate("ID", Value(expected.first())));
    ds.edit();
    // Renaming the first match to P4 takes it out of the filter. Going back to natural order
    // before comparing keeps both views in the same order.
    ds.fieldByName("NAME").setAsString("P4");
    ds.post();
    ds.setIndexFieldNames(QString());
    const QList<int> renamed = everyRow();
    EXPECT_EQ(among(), renamed);
    // Rows that are not the text's, or gone, are passed over.
    const QList<int> now = everyRow();
    // Every row, plus a bookmark that names no record, is offered. Rows the filter rejects, and
    // the unknown bookmark, are skipped, so the result equals the full filter.
    ds.setFilteredAmong(ds.rowBookmarks() << Bookmark{999999});
    EXPECT_EQ(ids(ds), now);
}

TEST_F(DataSetLocate, NullKeyMatchesNullField)
{
    // Only ID is given, so NAME is null, and a null key matches it.
    ds.appendRecord({Value(5)});
    ds.first();
    ASSERT_TRUE(ds.locate("NAME", Value::null()));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 5);
}

TEST_F(DataSetLocate, FollowsOrderAndFilter)
{
    ds.setIndexFieldNames("ID");
    // The filter hides record 1, so the case-insensitive search for "rossi" reaches 4 first.
    ds.setFilter("ID > 1");
    ds.setFiltered(true);
    ASSERT_TRUE(ds.locate("NAME", Value("rossi"), LocateOption::CaseInsensitive));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4); // record 1 is hidden
}

TEST_F(DataSetLocate, LookupDoesNotMoveTheCursor)
{
    ds.setRecNo(2);
    // lookup returns the chosen field of the first match without moving the cursor. When nothing
    // matches it returns null rather than throwing.
    EXPECT_EQ(ds.lookup("ID", {Value(3)}, "NAME"), Value("Bianchi"));
    EXPECT_TRUE(ds.lookup("ID", {Value(30)}, "NAME").isNull());
    EXPECT_EQ(ds.lookup("NAME;ID", {Value("rossi"), Value(4)}, "ID"), Value(4));
    EXPECT_EQ(ds.recNo(), 2);
}

// ---------------------------------------------------------------------------
// Order

TEST(DataSetOrder, TiesKeepTheNaturalOrderAndNullsComeFirst)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "b", "5");
    addPerson(ds, 2, "a", "5");
    addPerson(ds, 3, "B", "1");
    // ID 4 has a null NAME, which sorts before every text.
    ds.appendRecord({Value(4), Value::null(), Value(Currency::fromInt(5))});
    addPerson(ds, 5, "a", "1");
    ds.setIndexFieldNames("NAME");
    // Text without regard to case first, then with: "B" < "b".
    EXPECT_EQ(ids(ds), listOf({4, 2, 5, 3, 1}));
    ds.setIndexFieldNames("AMOUNT;NAME");
    // Amount 1 gives 5(a) and 3(B) by name; amount 5 gives 4(null), 2(a) and 1(b).
    EXPECT_EQ(ids(ds), listOf({5, 3, 4, 2, 1}));
    ds.setIndexFieldNames("AMOUNT");
    // With one key, ties keep the append order: 3 and 5 for amount 1, then 1, 2 and 4.
    EXPECT_EQ(ids(ds), listOf({3, 5, 1, 2, 4}));
    // An empty list of index fields brings back the natural order.
    ds.setIndexFieldNames("");
    EXPECT_EQ(ids(ds), listOf({1, 2, 3, 4, 5}));
}

TEST(DataSetOrder, NumbersAndDatesSortByValue)
{
    DataSet ds;
    makePeople(ds);
    ds.appendRecord({Value(10), Value("x"), Value::null(), Value(QDate(2024, 2, 1))});
    ds.appendRecord({Value(9), Value("x"), Value::null(), Value(QDate(2023, 12, 31))});
    ds.appendRecord({Value(-3), Value("x"), Value::null(), Value(QDate(2024, 1, 15))});
    ds.setIndexFieldNames("ID");
    // IDs sort as numbers (-3, 9, 10) and dates by time: 2023-12-31 (9), 2024-01-15 (-3),
    // 2024-02-01 (10).
    EXPECT_EQ(ids(ds), listOf({-3, 9, 10}));
    ds.setIndexFieldNames("DAY");
    EXPECT_EQ(ids(ds), listOf({9, -3, 10}));
}

TEST(DataSetOrder, PostedRecordsMoveToTheirPlace)
{
    DataSet ds;
    makePeople(ds);
    ds.setIndexFieldNames("ID");
    addPerson(ds, 5, "e");
    addPerson(ds, 1, "a");
    addPerson(ds, 3, "c");
    // Each append is placed by ID, so the order is 1, 3, 5 and the cursor stays on the record just
    // added, 3 at recNo 2.
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(ds.recNo(), 2);
    ds.first();
    ds.edit();
    ds.fieldByName("ID").setAsInteger(4);
    // Changing ID 1 to 4 moves the record between 3 and 5 when it is posted, and it stays current
    // there at recNo 2.
    ds.post();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4); // still current, at its new place
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ids(ds), listOf({3, 4, 5}));
    // A tie goes after the equal records already there.
    ds.appendRecord({Value(4), Value("z")});
    ds.locate("NAME", Value("a"));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.lookup("NAME", {Value("z")}, "ID"), Value(4));
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("z"));
}

TEST(DataSetOrder, UnknownIndexFieldLeavesTheOrder)
{
    DataSet ds;
    makePeople(ds);
    ds.setIndexFieldNames("NAME");
    // A failed change of order leaves the previous index field names in place.
    EXPECT_THROW(ds.setIndexFieldNames("NAME;NOPE"), EDataSetError);
    EXPECT_EQ(ds.indexFieldNames(), QStringLiteral("NAME"));
}

// ---------------------------------------------------------------------------
// Filter

class DataSetFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        makePeople(ds);
        // The data gives each comparison an edge case: a null AMOUNT on 3, a null DAY on 4, and a
        // quote in the name of 4.
        ds.appendRecord({Value(1), Value("Rossi"), Value(Currency::fromInt(100)), Value(QDate(2024, 1, 10))});
        ds.appendRecord({Value(2), Value("Bianchi"), Value(Currency::fromString("50.5")), Value(QDate(2024, 2, 10))});
        ds.appendRecord({Value(3), Value("Verdi"), Value::null(), Value(QDate(2024, 3, 10))});
        ds.appendRecord({Value(4), Value("O'Brien"), Value(Currency::fromInt(7)), Value::null()});
    }
    QList<int> filtered(const QString &expr)
    {
        // Sets the expression and turns filtering on, then returns the IDs left visible.
        ds.setFilter(expr);
        ds.setFiltered(true);
        return ids(ds);
    }
    DataSet ds;
};

TEST_F(DataSetFilter, Comparisons)
{
    EXPECT_EQ(filtered("ID=2"), listOf({2}));
    EXPECT_EQ(filtered("ID <> 2"), listOf({1, 3, 4}));
    EXPECT_EQ(filtered("AMOUNT >= 50.5"), listOf({1, 2}));
    // A null AMOUNT fails every comparison, so 3 is missing even though "less than 60" would seem
    // to include it.
    EXPECT_EQ(filtered("AMOUNT < 60"), listOf({2, 4})); // Null never compares
    // A quote inside a literal is written twice.
    EXPECT_EQ(filtered("NAME = 'O''Brien'"), listOf({4}));
    // Field names in the expression ignore case, but text comparison does not.
    EXPECT_EQ(filtered("name='rossi'"), listOf({})); // text is case-sensitive
    // Date literals are read day first. Records 2 and 3 come after January 31, and the null DAY of
    // 4 never matches.
    EXPECT_EQ(filtered("DAY > '31/01/2024'"), listOf({2, 3}));
    EXPECT_EQ(filtered("ID = -1"), listOf({}));
}

TEST_F(DataSetFilter, LogicInAndNull)
{
    EXPECT_EQ(filtered("ID IN (1, 3, 9)"), listOf({1, 3}));
    EXPECT_EQ(filtered("ID NOT IN (1, 3)"), listOf({2, 4}));
    EXPECT_EQ(filtered("AMOUNT IS NULL"), listOf({3}));
    // Keywords may be written in lower case.
    EXPECT_EQ(filtered("AMOUNT IS NOT NULL and ID>1"), listOf({2, 4}));
    EXPECT_EQ(filtered("(ID=1 OR ID=4) AND (NAME='Rossi')"), listOf({1}));
    EXPECT_EQ(filtered("NOT (ID=1 OR ID=4)"), listOf({2, 3}));
    // AND binds before OR, so this reads as ID=1 OR (ID=2 AND NAME='Verdi'). Record 2 is not
    // Verdi, so only 1 remains.
    EXPECT_EQ(filtered("ID=1 OR ID=2 AND NAME='Verdi'"), listOf({1})); // AND binds first
}

TEST_F(DataSetFilter, TextFieldComparedWithANumber)
{
    DataSet t;
    t.setFieldDefs({{"ID", FieldType::Integer}, {"MESE", FieldType::String, 2}});
    t.createDataSet();
    t.appendRecord({Value(1), Value("05")});
    t.appendRecord({Value(2), Value("12")});
    // A text field compared with a number literal matches "05" and not "12".
    t.setFilter("MESE=05");
    t.setFiltered(true);
    EXPECT_EQ(ids(t), listOf({1}));
}

TEST_F(DataSetFilter, RecordCountCursorAndSwitchingOff)
{
    ds.last();
    ds.setFilter("ID>=2 AND ID<=3");
    // A filter expression has no effect until filtering is turned on.
    EXPECT_EQ(ds.recordCount(), 4); // not active until filtered
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 2);
    // Turning the filter on moves the cursor from the hidden last record to the first visible one,
    // ID 2, which is recNo 1.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    ds.next();
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST_F(DataSetFilter, PostedRecordOutsideTheFilterDisappears)
{
    filtered("AMOUNT > 10");
    ds.first();
    ds.edit();
    ds.fieldByName("AMOUNT").setAsInteger(1);
    // The edited record now fails AMOUNT > 10 and drops out of view; the cursor goes to ID 2.
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    ds.append();
    ds.fieldByName("ID").setAsInteger(5);
    ds.fieldByName("AMOUNT").setAsInteger(500);
    // The appended record passes the filter and is shown at the end.
    ds.post();
    EXPECT_EQ(ids(ds), listOf({2, 5}));
}

TEST_F(DataSetFilter, RecordFilterCombinesWithTheExpression)
{
    ds.events().onFilterRecord = [](DataSet &d) { return d.fieldByName("NAME").asString().contains('i'); };
    // The record handler and the expression must both accept a record. Every name contains an 'i',
    // so an empty expression shows all four.
    EXPECT_EQ(filtered(""), listOf({1, 2, 3, 4}));
    ds.setFiltered(false);
    EXPECT_EQ(filtered("ID > 1"), listOf({2, 3, 4}));
    ds.events().onFilterRecord = [](DataSet &d) { return d.fieldByName("NAME").asString().endsWith('i'); };
    // A new handler takes effect only once refresh is called. With ID > 1 and a name ending in
    // 'i', Bianchi and Verdi remain.
    ds.refresh();
    EXPECT_EQ(ids(ds), listOf({2, 3}));
}

TEST_F(DataSetFilter, FaultyExpressionsAreRefusedAndNameTheText)
{
    // Each text is refused with an error whose message quotes the text.
    for (const char *bad : {"ID =", "ID = 'x", "NOPE = 1", "ID = 1 AND", "(ID = 1", "ID ! 1", "ID IN 1"}) {
        try {
            ds.setFilter(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const EDataSetError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(bad))) << e.what();
        }
    }
    // A refused expression is never stored, so the filter is still empty.
    EXPECT_EQ(ds.filter(), QString());
}

TEST_F(DataSetFilter, ExpressionSetWhileClosedIsCheckedAtOpen)
{
    ds.close();
    ds.setFiltered(true);
    // While the dataset is closed the expression is only stored; it is checked and applied when
    // the dataset opens.
    ds.setFilter("ID = 3");
    ds.open();
    EXPECT_EQ(ds.recordCount(), 1);
}

// ---------------------------------------------------------------------------
// Events

TEST(DataSetEvents, BeforePostAbortKeepsTheEdit)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    addPerson(ds, 2, "B");
    bool allow = false;
    int afterPost = 0;
    // Throwing EAbort in beforePost stops the post.
    ds.events().beforePost = [&](DataSet &) {
        if (!allow)
            throw EAbort();
    };
    ds.events().afterPost = [&](DataSet &) { ++afterPost; };
    ds.first();
    ds.edit();
    ds.fieldByName("NAME").setAsString("X");
    EXPECT_THROW(ds.post(), EAbort);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // Moving the cursor would post, so the same handler stops the move. The record stays on recNo
    // 1 in Edit with its edited value.
    EXPECT_THROW(ds.next(), EAbort); // the implicit post is refused too
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("X"));
    EXPECT_EQ(afterPost, 0);
    allow = true;
    // Once posting is allowed, afterPost runs once, and the value is the one kept from the refused
    // posts.
    ds.post();
    EXPECT_EQ(afterPost, 1);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("X"));
}

TEST(DataSetEvents, BeforeEventsAbortTheirOperation)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "A");
    ds.events().beforeDelete = [](DataSet &) { throw EAbort(); };
    ds.events().beforeEdit = [](DataSet &) { throw EAbort(); };
    ds.events().beforeInsert = [](DataSet &) { throw EAbort(); };
    // Each before-event stops its operation by throwing EAbort; the state stays Browse and the
    // record count stays 1.
    EXPECT_THROW(ds.deleteRecord(), EAbort);
    EXPECT_THROW(ds.edit(), EAbort);
    EXPECT_THROW(ds.append(), EAbort);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 1);
    ds.events().beforeClose = [](DataSet &) { throw EAbort(); };
    // An aborted close leaves the dataset active.
    EXPECT_THROW(ds.close(), EAbort);
    EXPECT_TRUE(ds.isActive());
}

TEST(DataSetEvents, OrderOfTheEventsOfAnInsert)
{
    DataSet ds;
    makePeople(ds);
    QStringList log;
    auto rec = [&log](const char *name) { return [&log, name](DataSet &) { log << QString::fromLatin1(name); }; };
    ds.events().beforeInsert = rec("beforeInsert");
    ds.events().afterInsert = rec("afterInsert");
    ds.events().beforeScroll = rec("beforeScroll");
    ds.events().afterScroll = rec("afterScroll");
    ds.events().onNewRecord = rec("newRecord");
    ds.events().beforePost = rec("beforePost");
    ds.events().afterPost = rec("afterPost");
    ds.events().beforeCancel = rec("beforeCancel");
    ds.events().afterCancel = rec("afterCancel");
    ds.append();
    ds.post();
    // The scroll events come inside the insert pair, and onNewRecord comes between beforeScroll
    // and afterInsert.
    EXPECT_EQ(log, QStringList({"beforeInsert", "beforeScroll", "newRecord", "afterInsert", "afterScroll", "beforePost",
                                "afterPost"}));
    log.clear();
    // next on the only record does not move, so no scroll event fires.
    ds.next(); // nowhere to go: no event
    EXPECT_TRUE(log.isEmpty());
    ds.insert();
    ds.cancel();
    // After cancel the cursor returns to a record, which fires one more afterScroll.
    EXPECT_EQ(log, QStringList({"beforeInsert", "beforeScroll", "newRecord", "afterInsert", "afterScroll",
                                "beforeCancel", "afterCancel", "afterScroll"}));
}

TEST(DataSetEvents, NewRecordDefaultsAreAssigned)
{
    DataSet ds;
    makePeople(ds);
    // Values set in onNewRecord do not mark the record modified, yet they count as assigned in the
    // delta, while ID, never set, does not.
    ds.events().onNewRecord = [](DataSet &d) { d.fieldByName("NAME").setAsString("nuovo"); };
    ds.append();
    EXPECT_FALSE(ds.isModified());
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("nuovo"));
    ds.post();
    const QList<DeltaRecord> delta = ds.delta();
    ASSERT_EQ(delta.size(), 1);
    EXPECT_TRUE(delta[0].isAssigned("NAME"));
    EXPECT_FALSE(delta[0].isAssigned("ID"));
}

TEST(DataSetEvents, CalculatedFieldsFollowTheRecord)
{
    DataSet ds;
    // The extra values in a definition are the size, the required flag and the kind. Calculated
    // fields hold no data; onCalcFields fills them in and runs in the CalcFields state.
    ds.setFieldDefs({{"MIN", FieldType::Integer},
                     {"HOURS", FieldType::Float, 0, false, FieldKind::Calculated},
                     {"LABEL", FieldType::String, 20, false, FieldKind::Calculated}});
    int calls = 0;
    ds.events().onCalcFields = [&](DataSet &d) {
        ++calls;
        EXPECT_EQ(d.state(), DataSetState::CalcFields);
        d.fieldByName("HOURS").setAsFloat(d.fieldByName("MIN").asInteger() / 60.0);
        d.fieldByName("LABEL").setAsString(QStringLiteral("m%1").arg(d.fieldByName("MIN").asInteger()));
    };
    ds.createDataSet();
    ds.appendRecord({Value(90)});
    ds.appendRecord({Value(30)});
    EXPECT_GT(calls, 0);
    ds.first();
    // HOURS is 90 / 60 = 1.5.
    EXPECT_DOUBLE_EQ(ds.fieldByName("HOURS").asFloat(), 1.5);
    ds.next();
    EXPECT_EQ(ds.fieldByName("LABEL").asString(), QStringLiteral("m30"));
    ds.edit();
    ds.fieldByName("MIN").setAsInteger(120);
    // Changing MIN while editing recomputes at once: 120 / 60 = 2.0. Outside the handler a
    // calculated field refuses assignment.
    EXPECT_DOUBLE_EQ(ds.fieldByName("HOURS").asFloat(), 2.0); // while editing
    EXPECT_THROW(ds.fieldByName("HOURS").setAsFloat(1), EDataSetError);
    ds.cancel();
    // cancel brings MIN back to 30, so HOURS is 0.5 again.
    EXPECT_DOUBLE_EQ(ds.fieldByName("HOURS").asFloat(), 0.5);
    // Calculated fields order records and take no part in the data.
    ds.setIndexFieldNames("HOURS");
    EXPECT_EQ(ds.fieldByName("MIN").asInteger(), 30);
    ds.first();
    EXPECT_EQ(ds.fieldByName("MIN").asInteger(), 30);
    EXPECT_EQ(ds.records(), QList<ValueList>({ValueList{Value(90)}, ValueList{Value(30)}}));
}

TEST(DataSetEvents, ControlsDisabledStopNotificationsButNotEvents)
{
    DataSet ds;
    makePeople(ds);
    for (int i = 1; i <= 3; ++i)
        addPerson(ds, i, "P");
    int moves = 0, resets = 0, scrolls = 0;
    // The observer counts cursor moves and full resets.
    ds.addObserver([&](const DataChange &c) {
        if (c.kind == DataChange::CursorMoved)
            ++moves;
        if (c.kind == DataChange::Reset)
            ++resets;
    });
    ds.events().afterScroll = [&](DataSet &) { ++scrolls; };
    ds.first();
    EXPECT_EQ(moves, 1);
    // disableControls nests: after two calls, one enableControls still leaves the controls
    // disabled.
    ds.disableControls();
    ds.disableControls();
    ds.next();
    ds.next();
    ds.enableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    ds.prior();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(resets, 0);
    // afterScroll still fires for first, next, next and prior, which makes 4, while observers
    // heard only the move made before disabling.
    EXPECT_EQ(scrolls, 4);
    // The last enable sends a single Reset instead of the moves that were held back.
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(resets, 1);
    // Enabling more times than the controls were disabled fails with EAssertionFailed.
    EXPECT_THROW(ds.enableControls(), EAssertionFailed);
}

// The guard enables the controls again however its block ends: normally, by
// an error of the block (which passes through), and when the last reset's
// observer fails, that failure is raised unless the block's own error is
// already on its way out.
TEST(DataSetEvents, ControlsDisabledGuardEnablesThemAgainOnEveryExit)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "P");
    int resets = 0;
    bool observerFails = false;
    ds.addObserver([&](const DataChange &c) {
        if (c.kind != DataChange::Reset)
            return;
        ++resets;
        if (observerFails)
            throw EDataSetError(QStringLiteral("griglia"));
    });
    {
        const ControlsDisabled outer(ds);
        {
            // The inner guard ends while the outer one is still alive, so the controls stay
            // disabled and no reset is sent yet.
            const ControlsDisabled inner(ds);
        }
        EXPECT_TRUE(ds.controlsDisabled());
        EXPECT_EQ(resets, 0);
    }
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(resets, 1);

    const auto blockFails = [&] {
        const ControlsDisabled disabled(ds);
        throw EConvertError(QStringLiteral("blocco"));
    };
    // The block's own error passes through, and the controls are enabled again with a reset (2).
    EXPECT_THROW(blockFails(), EConvertError);
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(resets, 2);

    observerFails = true;
    const auto blockEnds = [&] { const ControlsDisabled disabled(ds); };
    // With no error of its own in the block, the observer's failure during the reset comes out of
    // the guard (reset 3).
    EXPECT_THROW(blockEnds(), EDataSetError);
    EXPECT_FALSE(ds.controlsDisabled());
    // The block's error wins over the observer's failure during the reset (reset 4).
    EXPECT_THROW(blockFails(), EConvertError);
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(resets, 4);
}

TEST(DataSetEvents, SavedAndRestoredAsAWhole)
{
    DataSet ds;
    makePeople(ds);
    int opens = 0;
    ds.events().afterOpen = [&](DataSet &) { ++opens; };
    const DataSetEvents saved = ds.events();
    // Assigning a default DataSetEvents clears every handler at once, so reopening calls none.
    // Assigning the saved copy brings afterOpen back.
    ds.events() = DataSetEvents();
    ds.close();
    ds.open();
    EXPECT_EQ(opens, 0);
    ds.events() = saved;
    ds.close();
    ds.open();
    EXPECT_EQ(opens, 1);
}

// ---------------------------------------------------------------------------
// Parameters and the rest

TEST(DataSetParams, NamesFromACommandText)
{
    const QString sql = "SELECT * FROM T WHERE A = :IANFID AND B = ':NOT' AND C = :iMesId "
                        "AND D = :IANFID AND E::INTEGER = 1 AND F = \":NO\"";
    // Names come after a single ':' outside quotes. '::' is skipped, and a repeated name is listed
    // once, in first-seen order with its case kept.
    EXPECT_EQ(Params::parseNames(sql), QStringList({"IANFID", "iMesId"}));
    DataSet ds;
    ds.setCommandText(sql);
    ds.params() = Params::fromCommandText(ds.commandText());
    // Parameter names ignore case. Setting an Integer value also gives the parameter the Integer
    // type, while IANFID stays null with no type.
    ds.params().paramByName("imesid").setValue(Value(3));
    EXPECT_EQ(ds.params().paramByName("IMESID").dataType(), FieldType::Integer);
    EXPECT_EQ(ds.params().paramByName("IMESID").asInteger(), 3);
    EXPECT_TRUE(ds.params().paramByName("IANFID").isNull());
    EXPECT_FALSE(ds.params().paramByName("IANFID").hasDataType());
    EXPECT_THROW(ds.params().paramByName("X"), EDataSetError);
    ds.setTag(1);
    EXPECT_EQ(ds.tag(), 1);
}

TEST(DataSetFields, AValidationThatRaisesKeepsTheValueTheFieldHad)
{
    DataSet ds;
    makePeople(ds);
    addPerson(ds, 1, "Anna", "10");
    Field &amount = ds.fieldByName("AMOUNT");
    int changes = 0;
    amount.setOnChange([&](Field &) { ++changes; });
    amount.setOnValidate([](const Field &, const Value &v) {
        if (v.toCurrency() < Currency())
            throw EDataSetError("negativo");
    });
    ds.edit();
    // The validator throws before the value is stored. AMOUNT keeps 10, the record is not marked
    // modified, and onChange does not run.
    EXPECT_THROW(amount.setValue(Currency::fromInt(-1)), EDataSetError);
    EXPECT_EQ(amount.asCurrency(), Currency::fromInt(10));
    EXPECT_FALSE(ds.isModified());
    amount.setValue(Currency::fromInt(5));
    EXPECT_EQ(amount.asCurrency(), Currency::fromInt(5));
    // Only the accepted value of 5 counts as a change.
    EXPECT_EQ(changes, 1) << "a refused value is no change";
}

TEST(DataSetFields, ProviderFlagsTravelWithACopy)
{
    DataSet ds;
    makePeople(ds);
    // By default a field takes part in updates and in the where clause.
    EXPECT_EQ(ds.fieldByName("NAME").providerFlags(), ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere);
    ds.fieldByName("NAME").setProviderFlags(ProviderFlag::InKey);
    DataSet copy;
    // assignData copies the fields' provider flags along with the data.
    copy.assignData(ds);
    EXPECT_EQ(copy.fieldByName("NAME").providerFlags(), ProviderFlags(ProviderFlag::InKey));
}
