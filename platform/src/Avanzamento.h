#pragma once
// The progress of a long operation that works one person at a time (an
// import): the person about to be handled, which a window shows in its
// progress label. The operation runs over all its persons: nothing here
// stops it.
//
// The core takes an IAvanzamento; a window answers with its progress label;
// a program without windows shows nothing.

#include <QString>

namespace platform {

class IAvanzamento {
public:
    virtual ~IAvanzamento();
    // The person about to be handled: "testo (n di N)", n from 1.
    virtual void Avanzamento(const QString &testo, int n, int totale) = 0;
};

} // namespace platform
