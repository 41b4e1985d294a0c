#pragma once
// What the import benchmarks tell the per-person import loop: its messages
// counted, its questions answered yes, never a stop.
#include "import/WunCFiscImpMultiSelect.h"

#include "RawReplay.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Counts the errors the loop reports, but the demo's person without a
// fiscal code, the demo's mother of 2024, whose relief the declaration
// refuses, and the persons of a large demo archive whose drawn names give
// them one fiscal code, left out by the shared-code check (counted apart);
// never stops.
class Conteggio : public IwunNotificaImport {
public:
    int errori = 0;
    int madri = 0;
    int condivisi = 0;
    QString primo;
    void Messaggio(const QString &testo, platform::MessageType tipo, const QString & = {}) override
    {
        if (tipo != platform::MessageType::Error || testo.startsWith(TwunFiscImpMultiSelect::MsgSenzaCodiceFiscale))
            return;
        if (testo.startsWith(QStringLiteral("ATTENZIONE!!! Il codice fiscale "))
            && testo.contains(QStringLiteral(" è anche di "))) {
            ++condivisi;
            return;
        }
        if (testo.endsWith(QStringLiteral("Esonero IVS madri non gestito."))) {
            ++madri;
            return;
        }
        if (errori++ == 0)
            primo = testo;
    }
    bool Domanda(const QString &) override { return true; }
    void Avanzamento(const QString &, int, int) override {}
};

// What a measured import cost the engine, in the recorded events from
// `inizio` to `fine`.
struct Conti {
    qint64 esecuzioni = 0, letture = 0, preparazioni = 0, conferme = 0;
};
inline Conti Conta(const rawfb::Recording &registrazione, size_t inizio, size_t fine)
{
    Conti c;
    for (size_t i = inizio; i < fine; ++i) {
        const rawfb::Recording::Event &e = registrazione.events[i];
        c.esecuzioni += e.kind == rawfb::Recording::Kind::Execute;
        c.letture += e.kind == rawfb::Recording::Kind::Fetch;
        c.preparazioni += e.kind == rawfb::Recording::Kind::Prepare;
        c.conferme += e.kind == rawfb::Recording::Kind::End && e.flag;
    }
    return c;
}

// The same counts told by the layer as they happen, nothing kept: an import
// measured under it costs what it costs without an observer (a recording
// shares each parameter message, so the layer copies the message before it
// writes the next), and its counts show that a recorded import of the same
// copy asked the engine the same.
class Tally : public platform::SqlTrace {
public:
    Conti conti;
    void started(const void *, bool, bool, int) override {}
    void ended(const void *, bool committed) override { conti.conferme += committed; }
    void prepared(const void *, const void *, const QString &) override { ++conti.preparazioni; }
    void freed(const void *) override {}
    void executed(const void *, const void *, bool, const QList<platform::SqlTraceField> &, const QByteArray &) override
    {
        ++conti.esecuzioni;
    }
    void fetched(const void *, bool) override { ++conti.letture; }
    void cursorClosed(const void *) override {}
    void blobRead(const void *, int) override {}
    void executedImmediate(const void *, const QString &) override {}
};

// The counters of a measured import: executions, fetches and commits a
// person, statements prepared in all; and the wall time a person.
inline void ContaPerPersona(benchmark::State &state, const Conti &c, int candidati)
{
    const double n = qMax(1, candidati);
    state.counters["candidati"] = candidati;
    state.counters["esecuzioni"] = double(c.esecuzioni) / n;
    state.counters["letture"] = double(c.letture) / n;
    state.counters["preparazioni"] = double(c.preparazioni);
    state.counters["conferme"] = double(c.conferme) / n;
    state.counters["per_persona"] = benchmark::Counter(candidati, benchmark::Counter::kIsIterationInvariantRate
                                                                      | benchmark::Counter::kInvert);
}

inline void ContaPerPersona(benchmark::State &state, const rawfb::Recording &registrazione, size_t inizio, size_t fine,
                            int candidati)
{
    ContaPerPersona(state, Conta(registrazione, inizio, fine), candidati);
}

// The wall time a candidate of every measured import, by path and archive
// size, printed side by side at the end of the program: a cost that grows
// with the archive rather than with the candidates imported shows as a
// larger time a candidate on the larger archive.
inline std::map<std::string, std::map<int, std::vector<double>>> &TempiPerCandidato()
{
    static std::map<std::string, std::map<int, std::vector<double>>> tempi;
    return tempi;
}

inline void PerCandidato(const std::string &percorso, int persone, double secondi, int candidati)
{
    if (candidati > 0)
        TempiPerCandidato()[percorso][persone].push_back(secondi / candidati);
}

// The medians in milliseconds a candidate, one column an archive size, and
// the largest size's over the smallest's.
inline void StampaPerCandidato()
{
    std::printf("\nMilliseconds a candidate (median), by persons in the archive:\n");
    for (auto &[percorso, perDimensione] : TempiPerCandidato()) {
        std::printf("%-34s", percorso.c_str());
        double primo = 0, ultimo = 0;
        for (auto &[persone, tempi] : perDimensione) {
            std::sort(tempi.begin(), tempi.end());
            const double mediana = tempi[tempi.size() / 2] * 1e3;
            std::printf("  %6d: %8.3f", persone, mediana);
            primo = primo > 0 ? primo : mediana;
            ultimo = mediana;
        }
        std::printf("  (%.2fx)\n", primo > 0 ? ultimo / primo : 0.0);
    }
}

// The benchmarks of an import program, then the table a candidate.
inline int EseguiBenchmark(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    StampaPerCandidato();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
