/*
 * Holds an in-memory XML tree with interned names, handle classes over it, and a UTF-8 writer.
 * Nodes live in chunks owned by their DocumentData, and each Node handle is a shared_ptr aliasing
 * the document's control block. Any handle therefore keeps the whole document alive, and removed
 * nodes stay readable. Names are interned once per text in a process-wide table, so names compare
 * by pointer and their validity and UTF-8 bytes are computed once. NodeCollection views the
 * children of one owner that carry its class's item name, indexing only those. Writing checks
 * names and characters as it escapes; SaveToFile writes through a temporary file renamed over the
 * target.
 */
#include "XmlBinding.h"

#include "Paths.h"

#include <QHash>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace xmlbinding {

// ---------------------------------------------------------------------------
// Storage

struct NameData {
    // One instance per distinct text, shared by every node and attribute with that name and kept
    // until the table's static destruction.
    QString text;
    // 0 not checked yet, 1 a valid XML name, 2 not one.
    mutable int validity = 0;
    // The name in UTF-8, once found valid.
    mutable QByteArray utf8;
};

struct Attribute {
    // Points into the intern table, so two attributes have the same name exactly when the pointers
    // are equal.
    const NameData *name;
    QString value;
};

struct NodeData {
    const NameData *name = nullptr;
    // Used to allocate new children in the same document and to build document handles from a
    // node.
    DocumentData *doc = nullptr;
    // Null for the root and for removed nodes; detach clears only this link.
    NodeData *parent = nullptr;
    // The registered class of this element, or null for a plain node. Children created by getChild
    // take their class from it.
    const ClassInfo *cls = nullptr;
    QString text;
    std::vector<Attribute> attributes;
    // Not owning: the nodes live in the document's chunks. The order is document order.
    std::vector<NodeData *> children;
};

// Nodes live in chunks owned by the document and are freed with it: a node
// taken out of the tree stays valid for the handles that still hold it.
struct DocumentData {
    // Nodes per chunk. Chunks are fixed arrays that are never resized, so node addresses stay
    // stable as the document grows.
    static constexpr size_t ChunkSize = 1024;

    QString version;
    NodeData *root = nullptr;
    std::vector<std::unique_ptr<NodeData[]>> chunks;
    // Starts full so that the first newNode allocates the first chunk.
    size_t usedInLastChunk = ChunkSize;

    NodeData *newNode(const NameData *name, const ClassInfo *cls)
    {
        if (usedInLastChunk == ChunkSize) {
            chunks.push_back(std::make_unique<NodeData[]>(ChunkSize));
            usedInLastChunk = 0;
        }
        // Slots are handed out once and never reused, so a removed node keeps its memory until the
        // document itself is freed.
        NodeData *n = &chunks.back()[usedInLastChunk++];
        n->name = name;
        n->doc = this;
        n->cls = cls;
        return n;
    }
};

namespace {

struct NameTable {
    std::mutex mutex;
    // Only ever grows; entries last until program exit.
    QHash<QString, NameData *> names;
    ~NameTable() { qDeleteAll(names); }
};

NameTable &nameTable()
{
    // Function-local static, built on first use with thread-safe initialisation.
    static NameTable table;
    return table;
}

const NameData *intern(QStringView text)
{
    NameTable &t = nameTable();
    // The lock covers both the lookup and the insert, so two threads interning the same text get
    // the same pointer.
    std::lock_guard<std::mutex> lock(t.mutex);
    const QString key = text.toString();
    auto it = t.names.constFind(key);
    if (it != t.names.constEnd())
        return it.value();
    auto *d = new NameData{key, 0, {}};
    t.names.insert(key, d);
    return d;
}

NodeData *findChild(const NodeData *parent, const NameData *name)
{
    // Linear scan: when several children share the name, the first one wins.
    for (NodeData *c : parent->children)
        if (c->name == name)
            return c;
    return nullptr;
}

NodeData *getChild(NodeData *parent, const NameData *name)
{
    if (NodeData *c = findChild(parent, name))
        return c;
    // A new child takes the class its parent's class registers for that name, or none.
    const ClassInfo *cls = parent->cls ? parent->cls->registeredClass(name) : nullptr;
    NodeData *c = parent->doc->newNode(name, cls);
    c->parent = parent;
    parent->children.push_back(c);
    return c;
}

Attribute *findAttribute(NodeData *node, const NameData *name)
{
    for (Attribute &a : node->attributes)
        if (a.name == name)
            return &a;
    return nullptr;
}

void setAttribute(NodeData *node, const NameData *name, const QString &value)
{
    if (Attribute *a = findAttribute(node, name))
        a->value = value;
    else
        node->attributes.push_back(Attribute{name, value});
}

void detach(NodeData *child)
{
    // The child stays in its chunk with its subtree intact; callers also erase it from the
    // parent's list.
    child->parent = nullptr;
}

QString pathOf(const NodeData *node)
{
    QStringList parts;
    for (const NodeData *n = node; n; n = n->parent) {
        QString part = n->name->text;
        if (const NodeData *p = n->parent) {
            // Example: root A with children B, C, B. The second B gives /A/B[2], and C gives /A/C,
            // since an index appears only when the name repeats among siblings.
            int same = 0, position = 0;
            for (const NodeData *s : p->children) {
                if (s->name == n->name) {
                    ++same;
                    if (s == n)
                        position = same;
                }
            }
            if (same > 1)
                part += QLatin1Char('[') + QString::number(position) + QLatin1Char(']');
        }
        parts.prepend(part);
    }
    QString path = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // A node whose topmost ancestor is not the document root was removed, so its path gets the
    // "(nodo rimosso)" prefix to avoid pointing into the live tree.
    if (node->doc && node->doc->root && !parts.isEmpty() && node != node->doc->root) {
        const NodeData *top = node;
        while (top->parent)
            top = top->parent;
        if (top != node->doc->root)
            path = QStringLiteral("(nodo rimosso) ") + path;
    }
    return path;
}

bool parseInteger(const QString &text, int &value)
{
    bool ok = false;
    // Empty text fails to parse, so a missing element or attribute raises in toInteger.
    value = text.toInt(&ok, 10);
    return ok;
}

int toInteger(const QString &text, const NodeData *node, const QString &what)
{
    int value = 0;
    if (!parseInteger(text, value))
        throw platform::EConvertError(
            QStringLiteral("Il valore \"%1\" %2 %3 non è un numero intero").arg(text, what, pathOf(node)));
    return value;
}

// XML 1.0 characters: tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD and the supplementary planes (as surrogate pairs).
// Returns the index of the first character outside them, or -1.
qsizetype firstInvalidChar(const QString &text)
{
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        // Fast path for the common range.
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (c < 0x20) {
            if (c == 0x09 || c == 0x0A || c == 0x0D)
                continue;
            return i;
        }
        // A high surrogate is valid only when a low surrogate follows; the pair is then skipped as
        // one character.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < n && s[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            return i;
        }
        // A low surrogate reaching here has no high surrogate before it.
        if (c >= 0xDC00 && c <= 0xDFFF)
            return i;
        if (c == 0xFFFE || c == 0xFFFF)
            return i;
    }
    return -1;
}

bool isNameStart(QChar c)
{
    // The colon is accepted neither here nor in the later characters, so prefixed names are
    // rejected.
    return c.isLetter() || c == QLatin1Char('_');
}

bool isValidName(const NameData *name)
{
    // Computed once per interned name; later calls read the cached result.
    if (name->validity == 0) {
        const QString &t = name->text;
        bool ok = !t.isEmpty() && isNameStart(t.at(0)) && firstInvalidChar(t) < 0;
        for (qsizetype i = 1; ok && i < t.size(); ++i) {
            const QChar c = t.at(i);
            ok = c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')
                 || c.isMark();
        }
        // The UTF-8 bytes are cached only for valid names, which are the only ones the writer
        // emits.
        if (ok)
            name->utf8 = t.toUtf8();
        name->validity = ok ? 1 : 2;
    }
    return name->validity == 1;
}

[[noreturn]] void raiseInvalidText(const QString &text, qsizetype at, const NodeData *node, const NameData *attribute)
{
    const char16_t c = text.at(at).unicode();
    // Example: a form feed (0x0C) is reported as U+000C.
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    const QString kind = QChar::isSurrogate(c) ? QStringLiteral("Surrogato UTF-16 isolato (%1)").arg(code)
                                               : QStringLiteral("Carattere non ammesso in XML (%1)").arg(code);
    const QString where =
        attribute ? QStringLiteral("nell'attributo \"%1\" dell'elemento %2").arg(attribute->text, pathOf(node))
                  : QStringLiteral("nel testo dell'elemento %1").arg(pathOf(node));
    throw XmlError(kind + QLatin1Char(' ') + where);
}

void checkName(const NameData *name, const NodeData *node)
{
    if (!isValidName(name))
        throw XmlError(QStringLiteral("Nome XML non valido \"%1\" in %2").arg(name->text, pathOf(node)));
}

// The document written as UTF-8 into a buffer of bytes. Escaping and
// encoding are done here, straight from the nodes' UTF-16 text into the
// buffer: "<", ">", "&", '"' and "'" always (the five characters INPS's
// rules for its XML flows want written as entities; QXmlStreamWriter leaves
// the apostrophe as it is), and tab, line feed and carriage return in
// attribute values as character references. A carriage return in element text is written
// as "&#13;" too: written as such it comes back from any parser as a line
// feed (end-of-line handling), and the text would not read back as it was
// given.
//
// With a device (a file), the buffer is handed to it each time it holds
// ChunkSize bytes, so that a large document is never held twice in memory;
// without one it keeps the whole document.
class Utf8Writer {
public:
    // The flush threshold. The constructor reserves extra room beyond it for the bytes written
    // between two checks.
    static constexpr qsizetype ChunkSize = 256 * 1024;

    Utf8Writer(QIODevice *device, const QString &fileName) : m_device(device), m_fileName(fileName)
    {
        if (m_device)
            m_buffer.reserve(ChunkSize + 4096);
    }

    QByteArray &bytes() { return m_buffer; }

    void put(char c) { m_buffer.append(c); }
    void put(const QByteArray &bytes) { m_buffer.append(bytes); }
    template <qsizetype N>
    void put(const char (&literal)[N])
    {
        m_buffer.append(literal, N - 1);
    }

    // The text escaped and encoded; a character XML 1.0 cannot carry
    // (see firstInvalidChar) raises XmlError naming where it stands.
    void text(const QString &text, bool attribute, const NodeData *node, const NameData *attributeName)
    {
        const qsizetype n = text.size();
        // Bytes before start belong to earlier output and survive a failure in this call.
        const qsizetype start = m_buffer.size();
        // Six bytes are the longest form of one UTF-16 unit ("&quot;",
        // "&apos;"; a
        // surrogate pair takes four for two).
        m_buffer.resize(start + 6 * n);
        char *const begin = m_buffer.data();
        char *p = begin + start;
        const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c < 0x80) {
                switch (c) {
                case u'<': p = copy(p, "&lt;"); break;
                case u'>': p = copy(p, "&gt;"); break;
                case u'&': p = copy(p, "&amp;"); break;
                case u'"': p = copy(p, "&quot;"); break;
                case u'\'': p = copy(p, "&apos;"); break;
                case u'\t':
                    if (attribute)
                        p = copy(p, "&#9;");
                    else
                        *p++ = '\t';
                    break;
                case u'\n':
                    if (attribute)
                        p = copy(p, "&#10;");
                    else
                        *p++ = '\n';
                    break;
                // A carriage return is escaped in both text and attributes.
                case u'\r': p = copy(p, "&#13;"); break;
                default:
                    // Any other control character cannot be carried by XML 1.0.
                    if (c < 0x20)
                        invalid(text, i, start, node, attributeName);
                    *p++ = char(c);
                }
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || (c >= 0xE000 && c < 0xFFFE)) {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (c <= 0xDBFF && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
                // Example: the pair D83D DE00 is U+1F600, written as F0 9F 98 80.
                const char32_t u = QChar::surrogateToUcs4(c, s[++i]);
                *p++ = char(0xF0 | (u >> 18));
                *p++ = char(0x80 | ((u >> 12) & 0x3F));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
                *p++ = char(0x80 | (u & 0x3F));
            } else {
                invalid(text, i, start, node, attributeName);
            }
        }
        // Shrinks the buffer to the bytes actually written.
        m_buffer.resize(p - begin);
    }

    // Hands a full buffer to the device.
    void flushIfFull()
    {
        // Checked only at element ends, so the buffer can grow past ChunkSize within one element's
        // tag and text.
        if (m_device && m_buffer.size() >= ChunkSize)
            flush();
    }
    void flush()
    {
        if (!m_device || m_buffer.isEmpty())
            return;
        if (m_device->write(m_buffer) != m_buffer.size())
            throw platform::EWriteError(
                QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                    .arg(m_fileName, platform::writeFailureReason(m_fileName, platform::writeError(*m_device))));
        m_buffer.truncate(0);
    }

private:
    template <qsizetype N>
    static char *copy(char *p, const char (&literal)[N])
    {
        std::memcpy(p, literal, N - 1);
        return p + N - 1;
    }
    [[noreturn]] void invalid(const QString &text, qsizetype at, qsizetype start, const NodeData *node,
                              const NameData *attributeName)
    {
        // Removes this call's partial bytes before raising.
        m_buffer.truncate(start);
        raiseInvalidText(text, at, node, attributeName);
    }

    QIODevice *m_device;
    QString m_fileName;
    QByteArray m_buffer;
};

const QByteArray &checkedName(const NameData *name, const NodeData *node)
{
    checkName(name, node);
    return name->utf8;
}

void writeElement(Utf8Writer &w, const NodeData *node)
{
    // Names are checked only as they are written, so an invalid name set earlier is reported at
    // save or GetXML time.
    const QByteArray &name = checkedName(node->name, node);
    w.put('<');
    w.put(name);
    for (const Attribute &a : node->attributes) {
        w.put(' ');
        w.put(checkedName(a.name, node));
        w.put("=\"");
        w.text(a.value, true, node, a.name);
        w.put('"');
    }
    // An element with no text and no children is written self-closing. When an element has both,
    // the text comes before the children.
    if (node->text.isEmpty() && node->children.empty()) {
        w.put("/>");
        return;
    }
    w.put('>');
    if (!node->text.isEmpty())
        w.text(node->text, false, node, nullptr);
    for (const NodeData *c : node->children)
        writeElement(w, c);
    w.put("</");
    w.put(name);
    w.put('>');
    // The flush check runs at an element boundary, after the end tag.
    w.flushIfFull();
}

// The whole document: the declaration, the document element and a final
// line feed.
void writeDocument(Utf8Writer &w, const DocumentData *doc)
{
    w.put("<?xml version=\"");
    // The version is escaped like an attribute value, and the root is reported as the place of any
    // error.
    w.text(doc->version, true, doc->root, nullptr);
    w.put("\" encoding=\"UTF-8\"?>");
    writeElement(w, doc->root);
    w.put('\n');
    w.flush();
}

[[noreturn]] void raiseNullHandle()
{
    ZEP_ASSERT(false, QStringLiteral("Uso di un nodo XML nullo"));
    std::abort(); // not reached
}

[[noreturn]] void raiseIndex(int index, int count, const NodeData *owner, const NameData *item)
{
    // The error names the item kind for collections and plain children otherwise.
    const QString what = item ? QStringLiteral("elementi \"%1\"").arg(item->text) : QStringLiteral("figli");
    throw platform::EListError(QStringLiteral("Indice di lista fuori dai limiti (%1): %2 ha %3 %4")
                                   .arg(index)
                                   .arg(pathOf(owner))
                                   .arg(count)
                                   .arg(what));
}

} // namespace

// ---------------------------------------------------------------------------
// Name

Name::Name(QStringView text) : m_data(intern(text)) {}

const QString &Name::text() const
{
    return m_data->text;
}

// ---------------------------------------------------------------------------
// Node

Node::Node(const Node &node, const ClassInfo &cls) : m_node(node.m_node)
{
    // A null handle converts to any class. A non-null one must carry exactly this ClassInfo
    // object, compared by address.
    if (m_node && m_node->cls != &cls)
        throw XmlError(
            QStringLiteral("Il nodo %1 (%2) non è di classe %3")
                .arg(pathOf(m_node.get()),
                     m_node->cls ? QString::fromLatin1(m_node->cls->className) : QStringLiteral("nodo semplice"),
                     QString::fromLatin1(cls.className)));
}

NodeData *Node::data() const
{
    if (!m_node)
        raiseNullHandle();
    return m_node.get();
}

std::shared_ptr<NodeData> Node::handleOf(NodeData *node) const
{
    // A null node gives a null handle, so FindChild and GetParentNode return a null Node instead
    // of raising.
    if (!node)
        return {};
    // Shares ownership of the whole document with this handle.
    return std::shared_ptr<NodeData>(m_node, node);
}

QString Node::GetNodeName() const
{
    return data()->name->text;
}

const ClassInfo *Node::GetClassInfo() const
{
    return data()->cls;
}

QString Node::GetText() const
{
    return data()->text;
}

void Node::SetText(const QString &text) const
{
    NodeData *n = data();
    // Setting text drops all children, so after this call the element holds only text.
    for (NodeData *c : n->children)
        detach(c);
    n->children.clear();
    n->text = text;
}

Node Node::GetParentNode() const
{
    // Null for the root and for a removed node.
    return Node(handleOf(data()->parent));
}

Document Node::GetOwnerDocument() const
{
    NodeData *n = data();
    // The handle's control block owns the document: share it.
    return Document(std::shared_ptr<DocumentData>(m_node, n->doc));
}

bool Node::IsInDocument() const
{
    const NodeData *n = data();
    while (n->parent)
        n = n->parent;
    // A removed subtree climbs to its own top, which is not the root.
    return n == n->doc->root;
}

int Node::GetChildCount() const
{
    return int(data()->children.size());
}

Node Node::GetChildAt(int index) const
{
    NodeData *n = data();
    if (index < 0 || index >= int(n->children.size()))
        raiseIndex(index, int(n->children.size()), n, nullptr);
    return Node(handleOf(n->children[size_t(index)]));
}

Node Node::FindChild(QStringView name) const
{
    return Node(handleOf(findChild(data(), intern(name))));
}

// Unlike FindChild, a missing child is created and appended, so reading through GetChild changes
// the tree.
Node Node::GetChild(QStringView name) const
{
    return Node(handleOf(getChild(data(), intern(name))));
}

int Node::RemoveChild(const Node &child) const
{
    NodeData *n = data();
    // A null child is not an error: it returns -1, as for a node that is not among the children.
    if (child.IsNull())
        return -1;
    auto &ch = n->children;
    for (size_t i = 0; i < ch.size(); ++i) {
        // Matched by identity, not by name.
        if (ch[i] == child.m_node.get()) {
            detach(ch[i]);
            ch.erase(ch.begin() + qsizetype(i));
            return int(i);
        }
    }
    return -1;
}

int Node::GetAttributeCount() const
{
    return int(data()->attributes.size());
}

QString Node::GetAttributeName(int index) const
{
    NodeData *n = data();
    if (index < 0 || index >= int(n->attributes.size()))
        raiseIndex(index, int(n->attributes.size()), n, nullptr);
    return n->attributes[size_t(index)].name->text;
}

bool Node::HasAttribute(QStringView name) const
{
    return findAttribute(data(), intern(name)) != nullptr;
}

QString Node::GetAttribute(QStringView name) const
{
    const Attribute *a = findAttribute(data(), intern(name));
    // A missing attribute reads as an empty string, the same as an empty value; HasAttribute tells
    // the two apart.
    return a ? a->value : QString();
}

void Node::SetAttribute(QStringView name, const QString &value) const
{
    setAttribute(data(), intern(name), value);
}

void Node::SetAttribute(QStringView name, int value) const
{
    setAttribute(data(), intern(name), QString::number(value));
}

QString Node::GetXML() const
{
    Utf8Writer w(nullptr, QString());
    writeElement(w, data());
    return QString::fromUtf8(w.bytes());
}

QString Node::GetPath() const
{
    return pathOf(data());
}

QString Node::leafText(const Name &name) const
{
    // A missing leaf is created, so reading yields empty text and adds an empty element to the
    // output.
    return getChild(data(), name.data())->text;
}

void Node::setLeafText(const Name &name, const QString &value) const
{
    NodeData *c = getChild(data(), name.data());
    if (!c->children.empty()) {
        for (NodeData *g : c->children)
            detach(g);
        c->children.clear();
    }
    c->text = value;
}

int Node::leafInteger(const Name &name) const
{
    const NodeData *c = getChild(data(), name.data());
    // Missing or empty leaf text does not parse and raises EConvertError with the leaf's path.
    return toInteger(c->text, c, QStringLiteral("dell'elemento"));
}

void Node::setLeafInteger(const Name &name, int value) const
{
    setLeafText(name, QString::number(value));
}

QString Node::attributeText(const Name &name) const
{
    const Attribute *a = findAttribute(data(), name.data());
    return a ? a->value : QString();
}

int Node::attributeInteger(const Name &name) const
{
    NodeData *n = data();
    const Attribute *a = findAttribute(n, name.data());
    // A missing attribute is parsed as empty text, so it raises too.
    return toInteger(a ? a->value : QString(), n,
                     QStringLiteral("dell'attributo \"%1\" dell'elemento").arg(name.text()));
}

void Node::setAttributeText(const Name &name, const QString &value) const
{
    setAttribute(data(), name.data(), value);
}

void Node::setAttributeInteger(const Name &name, int value) const
{
    setAttribute(data(), name.data(), QString::number(value));
}

Node Node::childElement(const Name &name) const
{
    return Node(handleOf(getChild(data(), name.data())));
}

// ---------------------------------------------------------------------------
// NodeCollection

NodeCollection::NodeCollection(const Node &owner, const ClassInfo &cls) : m_owner(owner), m_class(&cls)
{
    // A collection needs a collection class, not an element class.
    ZEP_ASSERT(cls.family != ClassFamily::Element,
               QStringLiteral("%1 non è una collezione").arg(QString::fromLatin1(cls.className)));
}

NodeCollection::NodeCollection(const NodeCollection &other, const ClassInfo &cls)
    : m_owner(other.m_owner), m_class(other.m_class)
{
    // The same address check as the Node cast; a collection with a null owner passes.
    if (!m_owner.IsNull() && m_class != &cls)
        throw XmlError(QStringLiteral("La collezione %1 non è di classe %2")
                           .arg(QString::fromLatin1(m_class->className), QString::fromLatin1(cls.className)));
}

QString NodeCollection::GetItemName() const
{
    return m_class ? m_class->itemName->text : QString();
}

int NodeCollection::GetCount() const
{
    const NodeData *o = m_owner.data();
    int count = 0;
    // Only children named like the item count; other children interleaved among them are skipped.
    for (const NodeData *c : o->children)
        if (c->name == m_class->itemName)
            ++count;
    return count;
}

Node NodeCollection::GetNode(int index) const
{
    return itemAt(index);
}

Node NodeCollection::itemAt(int index) const
{
    const NodeData *o = m_owner.data();
    // Example: with children X, I, Y, I, index 1 returns the second I, which is the fourth child.
    if (index >= 0) {
        int k = 0;
        for (NodeData *c : o->children)
            if (c->name == m_class->itemName && k++ == index)
                return Node(m_owner.handleOf(c));
    }
    // A negative or too-large index ends here.
    raiseIndex(index, GetCount(), o, m_class->itemName);
}

void NodeCollection::Clear() const
{
    NodeData *o = m_owner.data();
    auto &ch = o->children;
    // Stable compaction: the kept children keep their relative order, and the matching items are
    // detached.
    auto keep = ch.begin();
    for (auto it = ch.begin(); it != ch.end(); ++it) {
        if ((*it)->name == m_class->itemName)
            detach(*it);
        else
            *keep++ = *it;
    }
    ch.erase(keep, ch.end());
}

void NodeCollection::Delete(int index) const
{
    NodeData *o = m_owner.data();
    if (index >= 0) {
        int k = 0;
        for (size_t i = 0; i < o->children.size(); ++i) {
            NodeData *c = o->children[i];
            if (c->name == m_class->itemName && k++ == index) {
                detach(c);
                o->children.erase(o->children.begin() + qsizetype(i));
                return;
            }
        }
    }
    raiseIndex(index, GetCount(), o, m_class->itemName);
}

int NodeCollection::Remove(const Node &item) const
{
    NodeData *o = m_owner.data();
    if (item.IsNull())
        return -1;
    int k = 0;
    for (size_t i = 0; i < o->children.size(); ++i) {
        NodeData *c = o->children[i];
        if (c->name != m_class->itemName)
            continue;
        if (c == item.m_node.get()) {
            detach(c);
            o->children.erase(o->children.begin() + qsizetype(i));
            // The returned position is counted among items only, not among all children.
            return k;
        }
        ++k;
    }
    return -1;
}

Node NodeCollection::addItem(int index) const
{
    NodeData *o = m_owner.data();
    auto &ch = o->children;
    size_t at = ch.size();
    // -1 appends after all children. A valid index inserts before the existing item at that
    // position. An index equal to the count also appends after all children; anything else raises.
    // Example: with 2 items, index 2 ends the loop with k at 2 and at at size, so the item is
    // appended; index 3 raises.
    if (index != -1) {
        int k = 0;
        if (index >= 0) {
            for (size_t i = 0; i < ch.size(); ++i) {
                if (ch[i]->name == m_class->itemName && k++ == index) {
                    at = i;
                    break;
                }
            }
        }
        if (index < 0 || (at == ch.size() && index != k))
            raiseIndex(index, GetCount(), o, m_class->itemName);
    }
    // The new item gets the collection's item class, so its own children are typed through it.
    NodeData *item = o->doc->newNode(m_class->itemName, m_class->itemClass);
    item->parent = o;
    ch.insert(ch.begin() + qsizetype(at), item);
    return Node(m_owner.handleOf(item));
}

Node NodeCollection::addTextItem(int index, const QString &text) const
{
    Node n = addItem(index);
    n.data()->text = text;
    return n;
}

QString NodeCollection::itemText(int index) const
{
    return itemAt(index).data()->text;
}

NodeCollection ElementCollection::items() const
{
    // The node's own class describes the collection.
    return NodeCollection(*this, *data()->cls);
}

// ---------------------------------------------------------------------------
// Document

QString Document::GetVersion() const
{
    if (!m_doc)
        raiseNullHandle();
    return m_doc->version;
}

Node Document::GetDocumentElement() const
{
    if (!m_doc)
        raiseNullHandle();
    // Shares the document's ownership, like handleOf does for nodes.
    return Node(std::shared_ptr<NodeData>(m_doc, m_doc->root));
}

QByteArray Document::SaveToBytes() const
{
    if (!m_doc)
        raiseNullHandle();
    Utf8Writer w(nullptr, QString());
    writeDocument(w, m_doc.get());
    // Moves the bytes out instead of copying them.
    return std::move(w.bytes());
}

void Document::SaveToFile(const QString &fileName) const
{
    if (!m_doc)
        raiseNullHandle();
    // The document is written whole into a temporary file beside the target,
    // flushed to disk, and renamed over the target in one step: a failure,
    // while writing (a character XML cannot carry, a full disk) or at the
    // rename, leaves an existing file as it was and no temporary file
    // behind. A process killed before the rename leaves its temporary file
    // (a whole copy, once written), named as only these saves name theirs:
    // the next save of the file removes it.
    const auto fallita = [&fileName](const QString &perche) {
        return platform::EWriteError(QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                                         .arg(fileName, platform::writeFailureReason(fileName, perche)));
    };
    const QFileInfo target(fileName);
    const QString targetPath = target.absoluteFilePath();
    // Checked before writing, so that a replaced file keeps its existing permissions.
    const bool replacing = target.exists();
    // Removes leftovers from earlier interrupted saves of this target.
    platform::removeSaveTemporaries(targetPath);
    QTemporaryFile file(platform::saveTemporaryTemplate(targetPath));
    if (!file.open())
        throw fallita(file.errorString());
    {
        // The writer's scope closes before the file flush; writeDocument has already handed over
        // its last chunk.
        Utf8Writer w(&file, fileName);
        writeDocument(w, m_doc.get());
    }
    if (!file.flush())
        throw fallita(platform::writeError(file));
    // Syncs the data to disk before the rename, so the new name never appears ahead of its
    // contents.
    if (::fsync(file.handle()) != 0)
        throw fallita(QString::fromLocal8Bit(std::strerror(errno)));
    // The permissions a file saved in place would have.
    file.setPermissions(replacing ? QFile::permissions(targetPath)
                                  : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    const QString temporaneo = file.fileName();
    // The temporary file sits beside the target, so the POSIX rename replaces the target in one
    // step.
    if (std::rename(QFile::encodeName(temporaneo).constData(), QFile::encodeName(targetPath).constData()) != 0)
        throw fallita(QString::fromLocal8Bit(std::strerror(errno)));
    // Set only after the rename succeeds. On any throw above, QTemporaryFile's destructor still
    // deletes the temporary file.
    file.setAutoRemove(false);
}

Document NewXMLDocument(const QString &version, const Name &rootName, const ClassInfo *rootClass)
{
    auto doc = std::make_shared<DocumentData>();
    doc->version = version;
    // The root is the first node of the first chunk and has no parent.
    doc->root = doc->newNode(rootName.data(), rootClass);
    return Document(std::move(doc));
}

} // namespace xmlbinding
