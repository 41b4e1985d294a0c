#pragma once
// The progress and the stop of a long operation that works one person at a
// time (an import, the declaration file, a print): what the operation shows
// and asks between two persons (IAvanzamento), and the count of the persons
// done that a stop reports (PassoPersone, EInterrotta).
//
// The core takes an IAvanzamento; a window answers with its progress line
// and its stop button "Interrompi" (StopWindow in the window library, the
// import window's own); a program without windows passes none and never
// stops.
#include "Exceptions.h"

#include <QString>

namespace platform {

class IAvanzamento {
public:
    virtual ~IAvanzamento();
    // The person about to be handled: "testo (n di N)", n from 1.
    virtual void Avanzamento(const QString &testo, int n, int totale) = 0;
    // Asked between two persons: true ends the operation there. A window
    // lets the user's input through here (Services::processUserInput).
    virtual bool StopRichiesto() = 0;
    // The persons are over, stopped or not: a window hides its progress
    // before the operation's closing message.
    virtual void Terminato() {}
};

// The stop asked between two persons: how many were done, of how many. Its
// message is the operation's own text (what was kept, what was not).
class EInterrotta : public Exception {
public:
    EInterrotta(QString message, int fatte, int totale);
    int fatte() const { return m_fatte; }
    int totale() const { return m_totale; }

private:
    int m_fatte;
    int m_totale;
};

// The persons of one run: before each (Prossima) and once after the last
// (Fine) the stop is asked; when asked, EInterrotta is raised with the
// persons done and `messaggio` (%1 the persons done, %2 of how many).
class PassoPersone {
public:
    // `avanzamento` may be nullptr: no progress, no stop.
    PassoPersone(IAvanzamento *avanzamento, int totale, QString messaggio);
    // The progress told that the persons are over (IAvanzamento::Terminato).
    ~PassoPersone();
    PassoPersone(const PassoPersone &) = delete;
    PassoPersone &operator=(const PassoPersone &) = delete;
    // Between two persons: the stop asked, then the progress of `persona`.
    void Prossima(const QString &persona);
    // After the last person, before what the operation makes of them.
    void Fine();
    int fatte() const { return m_fatte; }
    int totale() const { return m_totale; }

private:
    void ControllaStop();

    IAvanzamento *m_avanzamento;
    int m_totale;
    QString m_messaggio;
    int m_fatte = 0;
    bool m_iniziata = false;
};

} // namespace platform
