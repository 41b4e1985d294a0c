#include "Avanzamento.h"

#include <algorithm>
#include <utility>

namespace platform {

IAvanzamento::~IAvanzamento() = default;

EInterrotta::EInterrotta(QString message, int fatte, int totale)
    : Exception(std::move(message)), m_fatte(fatte), m_totale(totale)
{
}

PassoPersone::PassoPersone(IAvanzamento *avanzamento, int totale, QString messaggio)
    : m_avanzamento(avanzamento), m_totale(totale), m_messaggio(std::move(messaggio))
{
}

PassoPersone::~PassoPersone()
{
    if (m_avanzamento)
        m_avanzamento->Terminato();
}

void PassoPersone::Prossima(const QString &persona)
{
    // The person before this one is done: the first has none before it.
    if (m_iniziata)
        ++m_fatte;
    m_iniziata = true;
    ControllaStop();
    // A person more than counted (a count taken before the run) widens
    // the total rather than showing "7 di 6".
    m_totale = std::max(m_totale, m_fatte + 1);
    if (m_avanzamento)
        m_avanzamento->Avanzamento(persona, m_fatte + 1, m_totale);
}

void PassoPersone::Fine()
{
    if (m_iniziata)
        ++m_fatte;
    m_iniziata = false;
    ControllaStop();
}

void PassoPersone::ControllaStop()
{
    if (m_avanzamento && m_avanzamento->StopRichiesto())
        throw EInterrotta(m_messaggio.arg(m_fatte).arg(m_totale), m_fatte, m_totale);
}

} // namespace platform
