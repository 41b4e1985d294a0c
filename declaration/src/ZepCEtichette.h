#pragma once
// The captions the data-entry windows show beside the declaration fields
// that a check may refuse, written once: the windows show them, and a row
// read outside its window (the file step, an import) names a refused field
// by them all the same, as the clerk sees it.
#include <QPair>
#include <QString>

class TZepEtichette {
public:
    // The titles of the groups whose boxes a refusal names after the title.
    static QString Inquadramento();
    static QString PartTime();
    static QString RecuperoStipendio();
    static QString RecuperoTredicesima();
    static QString Aliquota();
    static QString Gestioni();
    static QString ContributiOmessi();

    // The caption shown beside the field (by name, letters in any case),
    // hints on further lines included; the field's name when it has none
    // here.
    static QString Casella(const QString &campo);
    // The caption and the field, as the windows list the boxes they make.
    static QPair<QString, QString> ConCampo(const QString &campo) { return {Casella(campo), campo}; }
    // The caption that names the field in a refusal: the title of its
    // group, " - " and the caption's first line; where one caption stands
    // beside more boxes, which box, in brackets. The field's name when it
    // has none here.
    static QString Rifiuto(const QString &campo);
};
