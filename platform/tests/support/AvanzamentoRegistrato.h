#pragma once
// A long operation's progress for the tests (platform::IAvanzamento): it
// records each person shown as "testo (n di N)", answers the stop asked
// after `dopo` persons (-1: never) and runs `alTermine`, if any, when told
// the persons are over.
#include "Avanzamento.h"

#include <QStringList>
#include <functional>

struct AvanzamentoRegistrato : platform::IAvanzamento {
    int dopo = -1;
    QStringList persone;
    int richieste = 0;
    std::function<void()> alTermine;

    void Avanzamento(const QString &testo, int n, int totale) override
    {
        persone << QStringLiteral("%1 (%2 di %3)").arg(testo).arg(n).arg(totale);
    }
    bool StopRichiesto() override { return richieste++ == dopo; }
    void Terminato() override
    {
        if (alTermine)
            alTermine();
    }

    // The message of the stop `operazione` raised (platform::EInterrotta),
    // "<non interrotta>" when it ran to its end.
    static QString Interruzione(const std::function<void()> &operazione)
    {
        try {
            operazione();
        } catch (const platform::EInterrotta &e) {
            return e.message();
        }
        return QStringLiteral("<non interrotta>");
    }
};
