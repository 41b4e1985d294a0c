// The node layer under the document models, exercised through the UniEmens
// classes: node creation on first access, document order, lists, text lists,
// element-collections, text content, escaping, saving and its failures.
#include "Paths.h"
#include "QtPrinters.h"
#include "UniEmensTestNodes.h"
#include "UniEmens/ZepCEmensDataBinding.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

using namespace uniemens;
using xmlbinding::Node;
using xmlbinding::XmlError;

namespace {

// Returns the node's own markup; the expected strings in these tests show that it starts at the
// element itself, with no XML declaration and no trailing newline.
QString xmlOf(const Node &node)
{
    return node.GetXML();
}

// Walks the direct children by index, so the list follows document order. Attributes are not
// children; at 108, Tipo is set but does not appear in the list.
QStringList childNames(const Node &node)
{
    QStringList names;
    for (int i = 0; i < node.GetChildCount(); ++i)
        names << node.GetChildAt(i).GetNodeName();
    return names;
}

// Parses with QDomDocument so saved bytes are checked by a parser independent of the binding. A
// parse error is recorded as a non-fatal failure with its position, and the returned document is
// then empty.
QDomDocument parse(const QByteArray &bytes)
{
    QDomDocument dom;
    QString error;
    // Set to zero so the failure message prints defined values even if setContent leaves them
    // untouched.
    int line = 0, column = 0;
    EXPECT_TRUE(dom.setContent(bytes, &error, &line, &column))
        << error.toStdString() << " at " << line << ":" << column;
    return dom;
}

// Reads the whole file. An open failure is recorded without ending the test, and readAll on an
// unopened QFile yields empty bytes, so the caller's comparison fails as well.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

// ---------------------------------------------------------------------------
// Factory and the empty document

TEST(XmlBindingDocument, NewDocumentHoldsTheRootAloneWithAnUtf8Declaration)
{
    // Exact bytes: the declaration runs straight into the root with no newline, an empty root
    // closes itself, and a single newline ends the output.
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    const QByteArray bytes = root.GetOwnerDocument().SaveToBytes();
    EXPECT_EQ(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DenunceMensili/>\n"));
    EXPECT_EQ(root.GetOwnerDocument().GetVersion(), QStringLiteral("1.0"));
    // The root handle carries the class info of TXMLDenunceMensili and reports no parent.
    EXPECT_EQ(root.GetClassInfo(), &TXMLDenunceMensili::classInfo());
    EXPECT_EQ(root.GetParentNode().IsNull(), true);
}

TEST(XmlBindingDocument, EveryCallGivesAnIndependentDocument)
{
    // Two calls, then a change made through one handle only: the other document must stay empty.
    IXMLDenunceMensili a = CreaDocumentoDenunceMensili();
    IXMLDenunceMensili b = CreaDocumentoDenunceMensili();
    // One setter call on an absent branch creates DatiMittente and CFMittente on the way down.
    a.GetDatiMittente().SetCFMittente(QStringLiteral("A"));
    EXPECT_EQ(xmlOf(b), QStringLiteral("<DenunceMensili/>"));
    EXPECT_EQ(xmlOf(a),
              QStringLiteral(
                  "<DenunceMensili><DatiMittente><CFMittente>A</CFMittente></DatiMittente></DenunceMensili>"));
}

TEST(XmlBindingDocument, ANodeHandleKeepsItsDocumentAlive)
{
    // Default-constructed here so it outlives the inner scope that creates the document.
    IXMLCessazione cessazione;
    {
        IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
        // Each Add makes a list item and each single getter creates its element on first access,
        // so the chain builds the whole path down to Cessazione.
        cessazione = root.GetAzienda().Add().GetPosContributiva().Add().GetDenunciaIndividuale().Add().GetCessazione();
    } // the root handle is gone; the document must not be
    // Works after the root handle is destroyed, so a node handle must share ownership of its
    // document.
    cessazione.SetTipoCessazione(QStringLiteral("1A"));
    EXPECT_EQ(cessazione.GetTipoCessazione(), QStringLiteral("1A"));
    const Node root = cessazione.GetOwnerDocument().GetDocumentElement();
    EXPECT_TRUE(root.GetXML().contains(QStringLiteral("<TipoCessazione>1A</TipoCessazione>")));
    // The path is the element names from the root joined by slashes. No index is shown when an
    // element is the only one of its name; compare Azienda[2] at 571.
    EXPECT_EQ(cessazione.GetPath(),
              QStringLiteral("/DenunceMensili/Azienda/PosContributiva/DenunciaIndividuale/Cessazione"));
}

// ---------------------------------------------------------------------------
// Node creation on first access and document order

TEST(XmlBindingOrder, ChildrenStandInTheOrderTheyWereFirstReached)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLDatiMittente mittente = root.GetDatiMittente();
    // SedeINPS is reached first and so stands first. Tipo is an attribute and takes no place among
    // the children.
    mittente.SetSedeINPS(QStringLiteral("1000"));
    mittente.SetCFMittente(QStringLiteral("CF"));
    mittente.SetTipo(1);
    mittente.SetCFPersonaMittente(QStringLiteral("P"));
    EXPECT_EQ(childNames(mittente), (QStringList{"SedeINPS", "CFMittente", "CFPersonaMittente"}));
    EXPECT_EQ(xmlOf(mittente), QStringLiteral("<DatiMittente Tipo=\"1\"><SedeINPS>1000</SedeINPS>"
                                              "<CFMittente>CF</CFMittente><CFPersonaMittente>P</CFPersonaMittente>"
                                              "</DatiMittente>"));
}

TEST(XmlBindingOrder, AListGetterAddsNothingAndItemsFollowEarlierChildren)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    // A list getter returns a view over the children named Azienda and creates no element, as the
    // next check shows.
    IXMLAziendaList aziende = root.GetAzienda();
    EXPECT_EQ(xmlOf(root), QStringLiteral("<DenunceMensili/>"));
    EXPECT_EQ(aziende.GetCount(), 0);
    root.GetDatiMittente();
    // The new item is appended after DatiMittente, which was reached earlier.
    aziende.Add();
    EXPECT_EQ(childNames(root), (QStringList{"DatiMittente", "Azienda"}));
    EXPECT_EQ(aziende.GetCount(), 1); // counts items only, not DatiMittente
}

TEST(XmlBindingOrder, MatricolaSetAfterTheDeclarationsStandsAfterThem)
{
    // The root handle is a temporary; pos keeps the document alive, as the previous group shows.
    IXMLPosContributiva pos = CreaDocumentoDenunceMensili().GetAzienda().Add().GetPosContributiva().Add();
    pos.GetDenunciaIndividuale().Add();
    pos.GetDenunciaIndividuale().Add();
    // Matricola goes after the two declarations because placement follows first access.
    // Composizione is an attribute and so is absent from the child names.
    pos.SetMatricola(QStringLiteral("1234567890"));
    pos.SetComposizione(QStringLiteral("S"));
    EXPECT_EQ(childNames(pos), (QStringList{"DenunciaIndividuale", "DenunciaIndividuale", "Matricola"}));
}

TEST(XmlBindingOrder, GettersCreateEmptyElementsWrittenAsEmptyTags)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLDatiMittente mittente = root.GetDatiMittente();
    // A getter on an unset leaf returns an empty string but also creates the element, written
    // below as <CFMittente/>.
    EXPECT_EQ(mittente.GetCFMittente(), QString());
    IXMLDatiRetributivi dati =
        root.GetAzienda().Add().GetPosContributiva().Add().GetDenunciaIndividuale().Add().GetDatiRetributivi().Add();
    // The result is discarded; the call alone creates Malattia.
    dati.GetMalattia();
    EXPECT_EQ(xmlOf(mittente), QStringLiteral("<DatiMittente><CFMittente/></DatiMittente>"));
    EXPECT_EQ(xmlOf(dati), QStringLiteral("<DatiRetributivi><Malattia/></DatiRetributivi>"));
    // A second call finds the existing Malattia rather than adding another.
    EXPECT_EQ(xmlOf(dati.GetMalattia()), QStringLiteral("<Malattia/>"));
}

TEST(XmlBindingOrder, SettingALeafTwiceKeepsOneElementAtItsFirstPlace)
{
    IXMLDatiMittente mittente = CreaDocumentoDenunceMensili().GetDatiMittente();
    mittente.SetCFMittente(QStringLiteral("A"));
    mittente.SetSedeINPS(QStringLiteral("S"));
    // Replaces the text of the existing element in place, so CFMittente stays ahead of SedeINPS.
    mittente.SetCFMittente(QStringLiteral("B"));
    EXPECT_EQ(xmlOf(mittente),
              QStringLiteral("<DatiMittente><CFMittente>B</CFMittente><SedeINPS>S</SedeINPS></DatiMittente>"));
    // An empty value keeps the element and writes it as an empty tag; it is not removed.
    mittente.SetCFMittente(QString());
    EXPECT_EQ(xmlOf(mittente), QStringLiteral("<DatiMittente><CFMittente/><SedeINPS>S</SedeINPS></DatiMittente>"));
}

TEST(XmlBindingOrder, SameLeafNameUnderTwoParentsIsTwoNodes)
{
    // Lookup by name looks only among direct children, so each parent gets its own Qualifica1.
    IXMLDenunciaIndividuale di =
        CreaDocumentoDenunceMensili().GetAzienda().Add().GetPosContributiva().Add().GetDenunciaIndividuale().Add();
    di.SetQualifica1(QStringLiteral("1"));
    di.GetInquadramentoLavVariaz().SetQualifica1(QStringLiteral("2"));
    EXPECT_EQ(di.GetQualifica1(), QStringLiteral("1"));
    EXPECT_EQ(di.GetInquadramentoLavVariaz().GetQualifica1(), QStringLiteral("2"));
}

// ---------------------------------------------------------------------------
// Integer values

TEST(XmlBindingInteger, IntegersAreWrittenAsPlainDecimalText)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLDatiMittente mittente = root.GetDatiMittente();
    mittente.SetTipo(1);
    EXPECT_EQ(mittente.GetAttribute(u"Tipo"), QStringLiteral("1"));
    IXMLAssunzione a =
        root.GetAzienda().Add().GetPosContributiva().Add().GetDenunciaIndividuale().Add().GetAssunzione();
    // The values include zero, a negative and both 32-bit limits. INT_MIN is written as
    // -2147483647 - 1 because the literal 2147483648 does not fit in int, and negating it would
    // give a wider type that cannot narrow in this initializer list.
    for (int v : {0, -5, 7, 2147483647, -2147483647 - 1}) {
        a.SetGiornoAssunzione(v);
        // Reads the raw text to show the stored form: QString::number output, with a minus sign
        // and no padding.
        EXPECT_EQ(a.FindChild(u"GiornoAssunzione").GetText(), QString::number(v));
        EXPECT_EQ(a.GetGiornoAssunzione(), v);
    }
    // The loop leaves the last value, INT_MIN, stored.
    EXPECT_EQ(a.FindChild(u"GiornoAssunzione").GetText(), QStringLiteral("-2147483648"));
}

TEST(XmlBindingInteger, AnIntegerGetterOnOtherTextFailsNamingTheElement)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLDenunciaIndividuale di = root.GetAzienda().Add().GetPosContributiva().Add().GetDenunciaIndividuale().Add();
    IXMLAssunzione a = di.GetAssunzione();
    // The bad texts cover trailing letters, a decimal, empty text, one past each 32-bit limit, and
    // a word; each must fail.
    for (const char *bad : {"12a", "1.5", "", "2147483648", "-2147483649", "dodici"}) {
        // The generic GetChild and SetText bypass the integer setter, so arbitrary text can be
        // stored.
        a.GetChild(u"GiornoAssunzione").SetText(QString::fromLatin1(bad));
        try {
            a.GetGiornoAssunzione();
            // Reached only when the getter returned without throwing.
            ADD_FAILURE() << "no error for \"" << bad << "\"";
        } catch (const platform::EConvertError &e) {
            // The message must name the element's full path and quote the offending text, for
            // example "12a" in double quotes.
            EXPECT_TRUE(e.message().contains(QStringLiteral(
                "/DenunceMensili/Azienda/PosContributiva/DenunciaIndividuale/Assunzione/GiornoAssunzione")))
                << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + QString::fromLatin1(bad) + QLatin1Char('"')))
                << e.what();
        }
    }
    // An absent Integer attribute has no value either.
    EXPECT_THROW(root.GetDatiMittente().GetTipo(), platform::EConvertError);
    // Unlike element getters, which create empty elements, the attribute getter leaves no
    // attribute behind.
    EXPECT_FALSE(root.GetDatiMittente().HasAttribute(u"Tipo"));
}

// ---------------------------------------------------------------------------
// Lists

TEST(XmlBindingList, InsertAtZeroPutsTheNewItemFirst)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLAziendaList list = root.GetAzienda();
    list.Add().SetCFAzienda(QStringLiteral("first"));
    list.Add().SetCFAzienda(QStringLiteral("second"));
    // Insert(0) puts the new item ahead of the existing items and returns its handle.
    list.Insert(0).SetCFAzienda(QStringLiteral("new"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItem(0).GetCFAzienda(), QStringLiteral("new"));
    EXPECT_EQ(list.GetItem(1).GetCFAzienda(), QStringLiteral("first"));
    EXPECT_EQ(list.GetItem(2).GetCFAzienda(), QStringLiteral("second"));
    // An index equal to the count (3 here) is accepted and appends.
    list.Insert(3).SetCFAzienda(QStringLiteral("last"));
    EXPECT_EQ(list.GetItem(3).GetCFAzienda(), QStringLiteral("last"));
}

TEST(XmlBindingList, InsertCountsOnlyTheListItemsAmongOtherChildren)
{
    IXMLPosContributiva pos = CreaDocumentoDenunceMensili().GetAzienda().Add().GetPosContributiva().Add();
    pos.SetMatricola(QStringLiteral("M"));
    IXMLDenunciaIndividualeList list = pos.GetDenunciaIndividuale();
    // The children are now Matricola, DenunciaIndividuale(A), DenunciaAziendale,
    // DenunciaIndividuale(C). Insert counts only items, so index 1 is C's place, and B goes
    // straight before C, after DenunciaAziendale.
    list.Add().SetCognome(QStringLiteral("A"));
    pos.GetDenunciaAziendale();
    list.Add().SetCognome(QStringLiteral("C"));
    list.Insert(1).SetCognome(QStringLiteral("B"));
    EXPECT_EQ(childNames(pos), (QStringList{"Matricola", "DenunciaIndividuale", "DenunciaAziendale",
                                            "DenunciaIndividuale", "DenunciaIndividuale"}));
    EXPECT_EQ(list.GetItem(1).GetCognome(), QStringLiteral("B"));
    EXPECT_EQ(list.GetItem(2).GetCognome(), QStringLiteral("C"));
}

TEST(XmlBindingList, IndexesOutOfRangeFailWithAnIndexError)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLAziendaList list = root.GetAzienda();
    // On an empty list no index is valid for GetItem.
    EXPECT_THROW(list.GetItem(0), platform::EListError);
    list.Add();
    EXPECT_THROW(list.GetItem(1), platform::EListError);
    EXPECT_THROW(list.GetItem(-1), platform::EListError);
    // With one item, Insert accepts 0 or 1 only, while Delete and GetItem accept only 0.
    EXPECT_THROW(list.Insert(2), platform::EListError);
    EXPECT_THROW(list.Insert(-2), platform::EListError);
    EXPECT_THROW(list.Delete(1), platform::EListError);
    EXPECT_THROW(list.Delete(-1), platform::EListError);
    EXPECT_EQ(list.GetCount(), 1); // a refused Insert added nothing
    try {
        // The message must carry the index in parentheses and the item element's name.
        list.GetItem(4);
    } catch (const platform::EListError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("(4)"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Azienda"))) << e.what();
    }
}

TEST(XmlBindingList, DeleteClearAndRemoveTakeOnlyItems)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    root.GetDatiMittente();
    IXMLAziendaList list = root.GetAzienda();
    IXMLAzienda a = list.Add(), b = list.Add(), c = list.Add();
    b.SetCFAzienda(QStringLiteral("B"));
    // Deleting a shifts b to index 0.
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(0).GetCFAzienda(), QStringLiteral("B"));
    // Remove returns c's index among the items, which is 1 after a was deleted. A second call, or
    // a node that is not an item, gives -1 and changes nothing.
    EXPECT_EQ(list.Remove(c), 1);
    EXPECT_EQ(list.Remove(c), -1);
    EXPECT_EQ(list.Remove(root.GetDatiMittente()), -1);
    list.Add();
    // Clear takes only the Azienda items; DatiMittente stays, as the final check shows.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(childNames(root), QStringList{"DatiMittente"});
}

TEST(XmlBindingList, HandlesKeptAfterDeleteOrClearStaySafe)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLAziendaList list = root.GetAzienda();
    IXMLAzienda kept = list.Add();
    kept.SetCFAzienda(QStringLiteral("X"));
    IXMLPosContributiva pos = kept.GetPosContributiva().Add();
    // Deleting detaches the whole subtree, so the item and its descendants both report that they
    // are out of the document.
    list.Delete(0);
    EXPECT_FALSE(kept.IsInDocument());
    EXPECT_FALSE(pos.IsInDocument());
    // The detached subtree is still usable and still readable...
    EXPECT_EQ(kept.GetCFAzienda(), QStringLiteral("X"));
    pos.SetMatricola(QStringLiteral("M"));
    // Reads and writes inside the detached subtree still reach each other.
    EXPECT_EQ(kept.GetPosContributiva().GetItem(0).GetMatricola(), QStringLiteral("M"));
    // The detached top has no parent.
    EXPECT_TRUE(kept.GetParentNode().IsNull());
    // ... but no longer part of what is saved.
    EXPECT_EQ(xmlOf(root), QStringLiteral("<DenunceMensili/>"));

    IXMLAzienda other = list.Add();
    // Clear detaches other in the same way as Delete.
    list.Clear();
    other.SetRagSocAzienda(QStringLiteral("R"));
    EXPECT_EQ(other.GetRagSocAzienda(), QStringLiteral("R"));
    // The path of a detached node still lists the element names down from the detached Azienda.
    EXPECT_TRUE(pos.GetPath().contains(QStringLiteral("/Azienda/PosContributiva")));

    // A leaf node taken out of the tree and the text set on its parent.
    IXMLDatiMittente m = root.GetDatiMittente();
    // GetChild creates CFMittente and returns it as a plain node.
    Node cf = m.GetChild(u"CFMittente");
    // Setting text on the parent replaces its children, so cf is cut out of the tree, yet it stays
    // usable below.
    m.SetText(QStringLiteral("replaced"));
    cf.SetText(QStringLiteral("still fine"));
    EXPECT_EQ(cf.GetText(), QStringLiteral("still fine"));
    EXPECT_EQ(xmlOf(m), QStringLiteral("<DatiMittente>replaced</DatiMittente>"));
}

// ---------------------------------------------------------------------------
// Text lists, element-collections, text content

TEST(XmlBindingTextList, ItemsCarryTheirTextAndReadBackAsText)
{
    IXMLSettimana week = NuoviDatiRetributivi().GetSettimana().Add();
    week.SetIdSettimana(1);
    IXMLCodiceEventoTypeList codes = week.GetCodiceEvento();
    // A text-list Add takes the item's text and returns a plain Node for the new element.
    Node first = codes.Add(QStringLiteral("MA1"));
    codes.Add(QStringLiteral("007"));
    codes.Insert(0, QStringLiteral("CIG"));
    EXPECT_EQ(first.GetNodeName(), QStringLiteral("CodiceEvento"));
    // Items of a text list carry no class info.
    EXPECT_EQ(first.GetClassInfo(), nullptr); // a plain node
    ASSERT_EQ(codes.GetCount(), 3);
    EXPECT_EQ(codes.GetItem(0), QStringLiteral("CIG"));
    // Items come back as QString, so the leading zero of "007" is kept.
    EXPECT_EQ(codes.GetItem(2), QStringLiteral("007")); // stays text, leading zeros and all
    EXPECT_EQ(xmlOf(week),
              QStringLiteral("<Settimana><IdSettimana>1</IdSettimana><CodiceEvento>CIG</CodiceEvento>"
                             "<CodiceEvento>MA1</CodiceEvento><CodiceEvento>007</CodiceEvento></Settimana>"));
    EXPECT_THROW(codes.GetItem(3), platform::EListError);
}

TEST(XmlBindingCollection, Mese2011CarriesItsAttributeAndItsDays)
{
    // The getter creates CalGiorn2011 empty, as the next check shows.
    IXMLDatiParticolari dp = NuoviDatiRetributivi().GetDatiParticolari();
    IXMLCalGiorn2011 cal = dp.GetCalGiorn2011();
    EXPECT_EQ(xmlOf(dp), QStringLiteral("<DatiParticolari><CalGiorn2011/></DatiParticolari>"));
    // The month is itself a collection of Giorno2011 items, besides being an item of cal.
    IXMLCalGiorn2011_Mese2011 month = cal.Add();
    IXMLCalGiorn2011_Mese2011_Giorno2011 day2 = month.Add();
    day2.SetGG(2);
    day2.SetLavorato(QStringLiteral("S"));
    // GG is an attribute, so this first day has no children and closes itself in the output.
    month.Insert(0).SetGG(1);
    // IdMese is set after the days but appears on the start tag, since attributes are not placed
    // among children.
    month.SetIdMese(3);
    EXPECT_EQ(month.GetIdMese(), 3);
    EXPECT_EQ(month.GetCount(), 2);
    EXPECT_EQ(month.GetItem(0).GetGG(), 1);
    EXPECT_EQ(month.GetItem(1).GetLavorato(), QStringLiteral("S"));
    EXPECT_EQ(cal.GetCount(), 1);
    EXPECT_EQ(xmlOf(cal), QStringLiteral("<CalGiorn2011><Mese2011 IdMese=\"3\"><Giorno2011 GG=\"1\"/>"
                                         "<Giorno2011 GG=\"2\"><Lavorato>S</Lavorato></Giorno2011></Mese2011>"
                                         "</CalGiorn2011>"));
    // Deleting the first day moves the GG=2 day to index 0 and leaves one item.
    month.Delete(0);
    EXPECT_EQ(month.GetItem(0).GetGG(), 2);
    EXPECT_THROW(month.GetItem(1), platform::EListError);
}

TEST(XmlBindingCollection, ItemsOfAnElementCollectionAreOfTheItemClass)
{
    IXMLDatiRetributivi dati = NuoviDatiRetributivi();
    IXMLEventoCIG ev = dati.GetGestioneEventiCIG().Add();
    // An item of an element-collection gets the item class, not a plain node.
    EXPECT_EQ(ev.GetClassInfo(), &TXMLEventoCIG::classInfo());
    ev.GetDid().GetQualProf().Add(QStringLiteral("Q1"));
    // IdentEventoCIG holds text and an attribute together, both kept in the output below.
    ev.GetIdentEventoCIG().SetText(QStringLiteral("123"));
    ev.GetIdentEventoCIG().SetTipoEventoCIG(QStringLiteral("A"));
    EXPECT_EQ(xmlOf(ev), QStringLiteral("<EventoCIG><Did><QualProf>Q1</QualProf></Did>"
                                        "<IdentEventoCIG TipoEventoCIG=\"A\">123</IdentEventoCIG></EventoCIG>"));
    // A generic lookup makes the same class as the typed getter.
    EXPECT_EQ(dati.GetChild(u"GestioneEventiCIG").GetClassInfo(), &TXMLGestioneEventiCIG::classInfo());
}

TEST(XmlBindingTextContent, CFSoftwarehouseTakesItsTextThroughSetText)
{
    IXMLDatiMittente m = CreaDocumentoDenunceMensili().GetDatiMittente();
    IXMLDatiMittente_CFSoftwarehouse sh = m.GetCFSoftwarehouse();
    sh.SetTipoProcSH(QStringLiteral("1"));
    // SetText after the attribute keeps the attribute, and the element holds the text as its
    // content.
    sh.SetText(QStringLiteral("01234567890"));
    // SedeINPS follows CFSoftwarehouse because it was reached later.
    m.SetSedeINPS(QStringLiteral("7000"));
    EXPECT_EQ(xmlOf(m), QStringLiteral("<DatiMittente><CFSoftwarehouse TipoProcSH=\"1\">01234567890</CFSoftwarehouse>"
                                       "<SedeINPS>7000</SedeINPS></DatiMittente>"));
    EXPECT_EQ(sh.GetText(), QStringLiteral("01234567890"));
    EXPECT_EQ(sh.GetTipoProcSH(), QStringLiteral("1"));
}

TEST(XmlBindingNode, GenericOperationsFindWithoutCreatingAndRemove)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLDatiMittente m = root.GetDatiMittente();
    // FindChild returns a null node and creates nothing, as the zero child count confirms.
    EXPECT_TRUE(m.FindChild(u"CFMittente").IsNull());
    EXPECT_EQ(m.GetChildCount(), 0);
    m.GetCFMittente();
    Node empty = m.FindChild(u"CFMittente");
    ASSERT_FALSE(empty.IsNull());
    EXPECT_EQ(empty.GetXML(), QStringLiteral("<CFMittente/>"));
    // RemoveChild returns the removed child's index, or -1 once it is no longer a child.
    EXPECT_EQ(m.RemoveChild(empty), 0);
    EXPECT_EQ(m.RemoveChild(empty), -1);
    EXPECT_EQ(xmlOf(root), QStringLiteral("<DenunceMensili><DatiMittente/></DenunceMensili>"));
    EXPECT_EQ(root.RemoveChild(m), 0);
    EXPECT_EQ(xmlOf(root), QStringLiteral("<DenunceMensili/>"));
    // An element with only an attribute is not "empty" in its XML text.
    root.GetDatiMittente().SetTipo(1);
    EXPECT_EQ(root.FindChild(u"DatiMittente").GetXML(), QStringLiteral("<DatiMittente Tipo=\"1\"/>"));
}

TEST(XmlBindingNode, ConversionToAnotherClassFails)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    // A generic GetChild on a leaf name gives a node with no class.
    const Node plain = root.GetDatiMittente().GetChild(u"CFMittente");
    // node_cast refuses a plain node and a node of another class, and accepts one whose class info
    // matches.
    EXPECT_THROW(xmlbinding::node_cast<TXMLDatiMittente>(plain), XmlError);
    EXPECT_THROW(xmlbinding::node_cast<TXMLAzienda>(root.GetDatiMittente()), XmlError);
    EXPECT_NO_THROW(xmlbinding::node_cast<TXMLDatiMittente>(root.FindChild(u"DatiMittente")));
    // A default-constructed typed handle has no node behind it; using it throws EAssertionFailed.
    EXPECT_THROW(TXMLDatiMittente().GetCFMittente(), platform::EAssertionFailed);
}

// ---------------------------------------------------------------------------
// Escaping and saving

TEST(XmlBindingSave, SpecialAndNonAsciiCharactersReadBackUnchanged)
{
    // Covers the five markup characters, two- and three-byte UTF-8 letters, a four-byte character
    // held as a surrogate pair in QString, a tab and CR LF.
    const QString text = QStringLiteral("Rossi & Figli <s.r.l.> \"Tipo\" 'A' à è € 𝄞 tab\there\r\nline");
    // Tab, newline and carriage return in an attribute must come back unchanged at 442, not as
    // spaces.
    const QString attr = QStringLiteral("a&b<c>d\"e'f à€ \t\n\r");
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLAzienda az = root.GetAzienda().Add();
    az.SetRagSocAzienda(text);
    az.GetPosContributiva().Add().SetComposizione(attr);

    const QByteArray bytes = root.GetOwnerDocument().SaveToBytes();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Both quote characters are escaped in element text as well as in attributes.
    EXPECT_TRUE(bytes.contains("Rossi &amp; Figli &lt;s.r.l.&gt; &quot;Tipo&quot; &apos;A&apos;"));
    EXPECT_TRUE(bytes.contains("Composizione=\"a&amp;b&lt;c&gt;d&quot;e&apos;f"));
    // Non-ASCII text is written as raw UTF-8, not as numeric references.
    EXPECT_TRUE(bytes.contains(QStringLiteral("à è €").toUtf8())); // UTF-8, not character references
    const QDomDocument dom = parse(bytes);
    const QDomElement azienda = dom.documentElement().firstChildElement(QStringLiteral("Azienda"));
    EXPECT_EQ(azienda.firstChildElement(QStringLiteral("RagSocAzienda")).text(), text);
    EXPECT_EQ(azienda.firstChildElement(QStringLiteral("PosContributiva")).attribute(QStringLiteral("Composizione")),
              attr);
}

// The serialiser escapes as QXmlStreamWriter does, and the apostrophe as
// "&apos;" besides: the same document written through QXmlStreamWriter gives
// the same bytes once its apostrophes (all from the texts: the declaration
// quotes with '"') are so written, whatever the text (markup characters,
// white space, letters of one to four UTF-8 bytes).
TEST(XmlBindingSave, BytesAreThoseOfQXmlStreamWriter)
{
    // The texts cover plain letters, markup characters, white space, one- to four-byte UTF-8
    // characters and sequences that look like markup.
    const QStringList texts = {QStringLiteral("plain"), QStringLiteral("<a & b> \"c\" 'd'"),
                               QStringLiteral("tab\there\nline"), QStringLiteral("à ß ĳ € ✓ 𝄞 \U0010FFFD"),
                               QStringLiteral("]]> -- ?> <!--")};
    for (const QString &t : texts) {
        IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
        root.GetDatiMittente().SetRagSocMittente(t);
        IXMLAzienda az = root.GetAzienda().Add();
        az.GetPosContributiva().Add().SetComposizione(t + QStringLiteral("\t\n"));

        // The same tree built with QXmlStreamWriter, element for element, serves as the expected
        // bytes.
        QByteArray expected;
        QXmlStreamWriter w(&expected);
        w.writeStartDocument(QStringLiteral("1.0"));
        w.writeStartElement(QStringLiteral("DenunceMensili"));
        w.writeStartElement(QStringLiteral("DatiMittente"));
        w.writeTextElement(QStringLiteral("RagSocMittente"), t);
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("Azienda"));
        w.writeStartElement(QStringLiteral("PosContributiva"));
        w.writeAttribute(QStringLiteral("Composizione"), t + QStringLiteral("\t\n"));
        // writeEndDocument closes every element still open, including the empty PosContributiva.
        w.writeEndDocument();
        // Only the texts contain apostrophes, so replacing every one matches the binding's &apos;
        // escape without touching the declaration.
        expected.replace("'", "&apos;");
        EXPECT_EQ(root.GetOwnerDocument().SaveToBytes(), expected) << t.toStdString();
    }
}

// A document far larger than the serialiser's buffer streams to the file
// in pieces: the file holds the same bytes as SaveToBytes. A character XML
// cannot carry at its very end, after pieces went to the temporary file,
// still leaves the previous file as it was.
TEST(XmlBindingSave, ALargeDocumentStreamsToTheFileAndAFailureLateInItKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("denuncia.xml"));
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    IXMLDenunciaIndividualeList list = root.GetAzienda().Add().GetPosContributiva().Add().GetDenunciaIndividuale();
    // 20000 items, each with a two-byte à, push the output past 1 << 20 = 1048576 bytes, which is
    // checked at 494.
    for (int i = 0; i < 20000; ++i) {
        IXMLDenunciaIndividuale di = list.Add();
        di.SetCFLavoratore(QStringLiteral("RSSMRA80A01H501U"));
        di.SetCognome(QStringLiteral("Rossi à %1").arg(i));
    }
    const QByteArray bytes = root.GetOwnerDocument().SaveToBytes();
    ASSERT_GT(bytes.size(), 1 << 20);
    // The streamed file must match the in-memory bytes exactly.
    root.GetOwnerDocument().SaveToFile(path);
    EXPECT_EQ(readFile(path), bytes);

    // U+0002 sits in the last item, so the error arises only after earlier pieces were written.
    list.Add().SetCognome(QStringLiteral("bad") + QChar(0x02));
    // The throw must leave the old file's bytes as they were, and no temporary file beside it.
    EXPECT_THROW(root.GetOwnerDocument().SaveToFile(path), XmlError);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"denuncia.xml"});
}

TEST(XmlBindingSave, SavesAndReplacesAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("denuncia.xml"));
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    root.GetDatiMittente().SetTipo(1);
    // The file gets the same bytes SaveToBytes would give, including the declaration and the
    // trailing newline.
    root.GetOwnerDocument().SaveToFile(path);
    EXPECT_EQ(readFile(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                         "<DenunceMensili><DatiMittente Tipo=\"1\"/></DenunceMensili>\n"));
    root.GetAzienda().Add();
    root.GetOwnerDocument().SaveToFile(path);
    EXPECT_TRUE(readFile(path).endsWith("<Azienda/></DenunceMensili>\n"));
    // A successful save leaves only the target file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"denuncia.xml"}); // no temporary left
}

// A save killed before its rename leaves its temporary file, a whole copy,
// beside the file: the next save of the file removes it, and nothing else.
TEST(XmlBindingSave, TheNextSaveRemovesTheCopyAKilledSaveLeftAndNoOtherFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("denuncia.xml"));
    // Near-miss names: another base name, a random part of a different length, a hyphen in the
    // random part, a .bak, and the target itself. All must survive the save.
    QStringList altri{"altra.xml.AbC123.tmp", "denuncia.xml.AbC12.tmp", "denuncia.xml.Ab-123.tmp", "denuncia.xml.bak",
                      "denuncia.xml"};
    for (const QString &nome : altri) {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A file made from the same template the save uses, kept on disk with setAutoRemove(false),
    // stands for the copy a killed save leaves.
    QTemporaryFile lasciata(platform::saveTemporaryTemplate(path));
    lasciata.setAutoRemove(false);
    ASSERT_TRUE(lasciata.open());
    lasciata.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DenunceMensili/>\n");
    ASSERT_TRUE(QFileInfo::exists(lasciata.fileName()));
    lasciata.close();
    CreaDocumentoDenunceMensili().GetOwnerDocument().SaveToFile(path);
    altri.sort();
    // After the save exactly the listed files remain, sorted by name, so only the left-behind copy
    // was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), altri);
}

TEST(XmlBindingSave, CharactersXmlCannotCarryFailNamingTheElementAndKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("denuncia.xml"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous declaration");
    }
    struct Case {
        QString value;
        const char *kind;
    };
    // Control characters other than tab, LF and CR, unpaired surrogates, and U+FFFE are characters
    // XML 1.0 cannot carry.
    const Case cases[] = {
        {QStringLiteral("A") + QChar(0x01) + QStringLiteral("B"), "U+0001"},
        {QStringLiteral("A") + QChar(0x1F), "U+001F"},
        {QString(QChar(0xD800)) + QStringLiteral("x"), "U+D800"}, // high surrogate without its pair
        {QStringLiteral("x") + QChar(0xDC00), "U+DC00"},          // low surrogate alone
        {QString(QChar(0xFFFE)), "U+FFFE"},
    };
    for (const Case &c : cases) {
        IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
        IXMLAziendaList list = root.GetAzienda();
        // An empty first item makes the bad one the second Azienda, so the path must show [2].
        list.Add();
        list.Add().SetRagSocAzienda(c.value);
        try {
            root.GetOwnerDocument().SaveToFile(path);
            ADD_FAILURE() << "saved " << c.kind;
        } catch (const XmlError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("/DenunceMensili/Azienda[2]/RagSocAzienda"))) << e.what();
            // The message names the character as U+ with four hex digits.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.kind))) << e.what();
        }
        EXPECT_EQ(readFile(path), QByteArray("previous declaration"));
        // SaveToBytes refuses the same document, not only SaveToFile.
        EXPECT_THROW(root.GetOwnerDocument().SaveToBytes(), XmlError);
    }
    // In an attribute too.
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    // U+000B, a vertical tab, placed in an attribute.
    root.GetAzienda().Add().GetPosContributiva().Add().SetComposizione(QString(QChar(0x0B)));
    try {
        root.GetOwnerDocument().SaveToFile(path);
        ADD_FAILURE() << "saved a vertical tab";
    } catch (const XmlError &e) {
        // The message quotes the attribute's name and gives the path of its element.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Composizione\""))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("/DenunceMensili/Azienda/PosContributiva"))) << e.what();
    }
    EXPECT_EQ(readFile(path), QByteArray("previous declaration"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"denuncia.xml"});
}

TEST(XmlBindingSave, AFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    // The parent folders do not exist; the save throws EWriteError and creates nothing.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/denuncia.xml"));
    EXPECT_THROW(root.GetOwnerDocument().SaveToFile(missing), platform::EWriteError);
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A folder in the way of the file name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    // A directory at the target path also gives EWriteError, and the directory is left in place.
    EXPECT_THROW(root.GetOwnerDocument().SaveToFile(dir.filePath(QStringLiteral("taken"))), platform::EWriteError);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken"))).isDir());
}

TEST(XmlBindingSave, InvalidElementNamesFromGenericCallsAreRefusedAtSave)
{
    IXMLDenunceMensili root = CreaDocumentoDenunceMensili();
    // GetChild accepts any name; a name that starts with a digit is refused only when saving.
    root.GetChild(u"1bad");
    EXPECT_THROW(root.GetOwnerDocument().SaveToBytes(), XmlError);
    // With the bad element removed, the second refusal can come only from the attribute name
    // containing a space.
    root.RemoveChild(root.FindChild(u"1bad"));
    root.SetAttribute(u"a b", QStringLiteral("x"));
    EXPECT_THROW(root.GetOwnerDocument().SaveToBytes(), XmlError);
}
