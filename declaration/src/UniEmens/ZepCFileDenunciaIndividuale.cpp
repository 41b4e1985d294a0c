// The head of an individual declaration, the same for employees and
// performing-arts workers: the person, hiring and termination, the minimum.
#include "ZepCFileInterno.h"

using namespace zepfile;

// Sets m_personaCorrente to the person's context line, then logs "cf surname name detail" under
// the given heading. The last argument of LogPersona is true when the row's elimina field is
// exactly "S".
void TZepFile::IniziaPersona(const CampiPersona &c, const QString &tipo, const QString &dettaglio)
{
    const QString cognome = c.cognome->asString();
    const QString nome = c.nome->asString();
    const QString cf = c.cf->asString();
    m_personaCorrente = persona(cognome, nome, cf);
    const QString riga = cf + QLatin1Char(' ') + cognome + QLatin1Char(' ') + nome + QLatin1Char(' ') + dettaglio;
    LogPersona(tipo, riga, c.elimina->asString() == S);
}

// Writes the head fields shared by employees and performing-arts workers. Three fields get
// defaults: an empty contribution type becomes "00", an empty or "0" citizenship becomes "000",
// and an empty operating unit becomes "0". Elimina is written only when it is "S"; otherwise it is
// left out.
void TZepFile::ScriviTesta(IXMLDenunciaIndividuale denuncia, const CampiPersona &c)
{
    if (c.elimina->asString() == S)
        denuncia.SetElimina(S);
    denuncia.SetCFLavoratore(c.cf->asString());
    denuncia.SetCognome(c.cognome->asString());
    denuncia.SetNome(c.nome->asString());
    denuncia.SetQualifica1(c.qualifica1->asString());
    denuncia.SetQualifica2(c.qualifica2->asString());
    denuncia.SetQualifica3(c.qualifica3->asString());
    const QString tipoContribuzione = c.tipoContribuzione->asString();
    denuncia.SetTipoContribuzione(tipoContribuzione.isEmpty() ? QStringLiteral("00") : tipoContribuzione);
    // RegimePost95 is written only for declarations from the RegimePost95 date onwards, and then
    // only as the first character of the field.
    if (DenunciaDal(datelegge::RegimePost95))
        denuncia.SetRegimePost95(c.regimePost95->asString().left(1));
    const QString cittadinanza = c.cittadinanza->asString();
    denuncia.SetCittadinanza(cittadinanza.isEmpty() || cittadinanza == QStringLiteral("0") ? QStringLiteral("000")
                                                                                           : cittadinanza);
    const QString unita = c.unitaOperativa->asString();
    denuncia.SetUnitaOperativa(unita.isEmpty() ? QStringLiteral("0") : unita);
    denuncia.SetCodiceComune(c.codiceComune->asString());
    denuncia.SetCodiceContratto(c.codiceContratto->asString());
    // From the CodiceContrattoNazionale date onwards, TipoCodiceContratto is always "02", whatever
    // code was written just above.
    if (DenunciaDal(datelegge::CodiceContrattoNazionale))
        denuncia.SetTipoCodiceContratto(QStringLiteral("02"));
}

// The hiring and termination elements are requested only when their day is positive. A day of 0
// leaves that element, and its type, out of the declaration.
void TZepFile::ScriviAssunzioneCessazione(IXMLDenunciaIndividuale denuncia, const CampiPersona &c)
{
    if (c.giornoAssunzione->asInteger() > 0) {
        IXMLAssunzione assunzione = denuncia.GetAssunzione();
        assunzione.SetGiornoAssunzione(c.giornoAssunzione->asInteger());
        assunzione.SetTipoAssunzione(c.tipoAssunzione->asString());
    }
    if (c.giornoCessazione->asInteger() > 0) {
        IXMLCessazione cessazione = denuncia.GetCessazione();
        cessazione.SetGiornoCessazione(c.giornoCessazione->asInteger());
        cessazione.SetTipoCessazione(c.tipoCessazione->asString());
    }
}

// Only the exact values "N" and "S" are written. Any other value, the empty string included,
// leaves RispettoMinimale out.
void TZepFile::ScriviRispettoMinimale(IXMLDatiRetributivi dati, const CampiPersona &c)
{
    const QString rispetto = c.rispettoMinimale->asString();
    if (rispetto == QStringLiteral("N") || rispetto == S)
        dati.SetRispettoMinimale(rispetto);
}
