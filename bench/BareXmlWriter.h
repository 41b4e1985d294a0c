#pragma once
// The floor the declaration file's benchmarks compare with: the bytes of a
// document written again from a flat list of events (start element with its
// attributes, text, end element), recorded beforehand, by a bare buffer
// serialiser into a QSaveFile committed as the writers' own is.
// Floor: the events escaped and encoded into one buffer, a committed file; no writer of the same bytes does less.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringEncoder>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>
#include <vector>

namespace benchxml {

struct Event {
    enum Kind { Start, End, Text } kind;
    QByteArray name; // the element's name (UTF-8)
    QString text;
    std::vector<std::pair<QByteArray, QString>> attributes;
};

// The events that give `document` back, and its declaration's version.
inline std::vector<Event> record(const QByteArray &document)
{
    std::vector<Event> events;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Event e{Event::Start, reader.name().toUtf8(), {}, {}};
            for (const QXmlStreamAttribute &a : reader.attributes())
                e.attributes.emplace_back(a.name().toUtf8(), a.value().toString());
            events.push_back(std::move(e));
            break;
        }
        case QXmlStreamReader::EndElement: events.push_back({Event::End, {}, {}, {}}); break;
        case QXmlStreamReader::Characters: events.push_back({Event::Text, {}, reader.text().toString(), {}}); break;
        default: break;
        }
    }
    return events;
}

// The text escaped as the writers escape it (the five entities, and in an
// attribute tab and line feed too; a carriage return always), the runs
// between escapes encoded by Qt's own UTF-8 encoder.
inline void escaped(QByteArray &out, QStringView text, bool attribute)
{
    static QStringEncoder utf8(QStringEncoder::Utf8);
    const qsizetype at = out.size();
    out.resize(at + 6 * text.size());
    char *p = out.data() + at;
    qsizetype run = 0;
    const auto entity = [&](qsizetype i, const char *e) {
        p = utf8.appendToBuffer(p, text.sliced(run, i - run));
        for (; *e; ++e)
            *p++ = *e;
        run = i + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case u'<': entity(i, "&lt;"); break;
        case u'>': entity(i, "&gt;"); break;
        case u'&': entity(i, "&amp;"); break;
        case u'"': entity(i, "&quot;"); break;
        case u'\'': entity(i, "&apos;"); break;
        case u'\r': entity(i, "&#13;"); break;
        case u'\t':
            if (attribute)
                entity(i, "&#9;");
            break;
        case u'\n':
            if (attribute)
                entity(i, "&#10;");
            break;
        default: break;
        }
    }
    p = utf8.appendToBuffer(p, text.sliced(run));
    out.resize(p - out.data());
}

// Writes the events into the file; false when it cannot be written.
inline bool replay(const std::vector<Event> &events, const QString &path, const QString &version = "1.0")
{
    constexpr qsizetype Chunk = 256 * 1024;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray b;
    b.reserve(Chunk + 4096);
    b.append("<?xml version=\"");
    escaped(b, version, true);
    b.append("\" encoding=\"UTF-8\"?>");
    std::vector<const QByteArray *> open;
    bool startOpen = false; // "<name ..." written, not yet closed by ">"
    for (size_t i = 0; i < events.size(); ++i) {
        const Event &e = events[i];
        if (e.kind == Event::Start) {
            if (startOpen)
                b.append('>');
            b.append('<').append(e.name);
            for (const auto &[name, value] : e.attributes) {
                b.append(' ').append(name).append("=\"");
                escaped(b, value, true);
                b.append('"');
            }
            open.push_back(&e.name);
            startOpen = true;
        } else if (e.kind == Event::End) {
            if (startOpen)
                b.append("/>");
            else
                b.append("</").append(*open.back()).append('>');
            open.pop_back();
            startOpen = false;
        } else {
            if (startOpen)
                b.append('>');
            startOpen = false;
            escaped(b, e.text, false);
        }
        if (b.size() >= Chunk) {
            if (file.write(b) != b.size())
                return false;
            b.truncate(0);
        }
    }
    b.append('\n');
    return file.write(b) == b.size() && file.flush() && file.commit();
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The floor's loop: the file `generated` written again, event by event, to
// `path` in every iteration; the run is marked failed when the bytes differ.
inline void replayFloor(benchmark::State &state, const QByteArray &generated, const QString &path)
{
    const std::vector<Event> events = record(generated);
    for (auto _ : state) {
        if (!replay(events, path)) {
            state.SkipWithError("cannot write the file");
            break;
        }
    }
    if (readAll(path) != generated)
        state.SkipWithError("the bare writer did not produce the same bytes");
    state.counters["file_bytes"] = double(generated.size());
}

} // namespace benchxml
