/*
 * A wizard imports DMA data. When the month page is shown, it reads the parameter dataset and
 * loads the lists of positions, months and V1 years once. It picks each current choice by matching
 * an id or text stored in the parameters. Picking a V1 year rebuilds the V1 month list, keeping
 * the chosen month when it is still offered. Closing with ok and V1 requires a year and a month.
 * SalvaLiquidazioneCorrente then writes the choices back to the parameters and posts them. Every
 * chosen index is -1 when nothing is chosen.
 */
#include "ZepCWizDmaImp.h"

#include "DataSet.h"
#include "Field.h"
#include "Format.h"
#include "UqMessages.h"
#include "WunUUtil.h"
#include "tovUUtil.h"

using platform::DataSet;
using platform::EnumItems;
using platform::Value;

const QString TZepWizDmaImp::Titolo = QStringLiteral("Importa dati per DMA");
const QString TZepWizDmaImp::DidascaliaOk = QStringLiteral("Importa");
const QString TZepWizDmaImp::MsgMeseObbligatorio = QStringLiteral("Mese di riferimento compensi obbligatorio.");
const QString TZepWizDmaImp::MsgAnnoObbligatorio = QStringLiteral("Anno di riferimento compensi obbligatorio.");

namespace {
const QString Execute = QStringLiteral("EXECUTE");

// Linear search by id. It returns -1 when no item has the id, for example an id stored in the
// parameters that the query no longer returns, and callers treat that as no choice.
int indiceDi(const EnumItems &voci, qint64 id)
{
    for (int i = 0; i < voci.size(); ++i)
        if (voci.at(i).id == id)
            return i;
    return -1;
}
} // namespace

TZepWizDmaImp::TZepWizDmaImp(platform::Database *connessione) : TwunWizard(connessione)
{
    Caption = Titolo;
}

int TZepWizDmaImp::Intero(const char *campo) const
{
    const DataSet *p = Parametri();
    // Yields 0 when there are no parameters, so an id lookup then matches only an item whose id is
    // 0.
    return p ? p->fieldByName(QLatin1String(campo)).asInteger() : 0;
}

void TZepWizDmaImp::AttivaPagina(Pagina pagina)
{
    TwunWizard::AttivaPagina(pagina);
    // The lists are loaded only when the month page is activated, not at construction.
    if (pagina == Pagina::MeseComp)
        MostraPagina();
}

void TZepWizDmaImp::MostraPagina()
{
    const DataSet *p = Parametri();
    if (!p)
        return;
    Dichiarante = p->fieldByName(QStringLiteral("SOSTITUTO")).asBoolean();
    platform::Database &db = qquAppoggio.database();
    // Each list is loaded only while empty, so returning to the page keeps the user's choices
    // instead of resetting them from the parameters.
    if (Posizioni.isEmpty()) {
        Posizioni = platform::loadEnumeration(db, TWunUtil::TestoQuery(QStringLiteral("QRY_TNO_STIP"), Execute));
        PosizioneScelta = indiceDi(Posizioni, Intero("ITNOID"));
    }
    if (Mesi.isEmpty()) {
        Mesi = platform::loadEnumeration(db, TWunUtil::TestoQuery(QStringLiteral("QRY_MES_COMBO"), Execute));
        MeseScelto = indiceDi(Mesi, Intero("IMESID"));
        V1 = p->fieldByName(QStringLiteral("ImportaSuV1")).asBoolean();
        // The V1 years offered depend on the declaration year, which is formatted into the query
        // text as its single argument.
        AnniV1 = platform::loadEnumeration(db, platform::format(TWunUtil::TestoQuery(QStringLiteral("QRY_ANF_COMBO"),
                                                                                     Execute),
                                                                {Value(Intero("ANNO_DENUNCIA"))}));
        const QString anno = QString::number(Intero("ANNO_COMPENSI"));
        AnnoV1Scelto = -1;
        // Years are matched by text, and the last match wins. If the compensation year is not
        // offered, no year is chosen.
        for (int i = 0; i < AnniV1.size(); ++i)
            if (AnniV1.at(i).text == anno)
                AnnoV1Scelto = i;
        AggiornaMesiV1();
    }
}

QString TZepWizDmaImp::TestoAnnoV1() const
{
    return AnnoV1Scelto >= 0 && AnnoV1Scelto < AnniV1.size() ? AnniV1.at(AnnoV1Scelto).text : QString();
}

void TZepWizDmaImp::ScegliAnnoV1(int indice)
{
    AnnoV1Scelto = indice;
    AggiornaMesiV1();
}

void TZepWizDmaImp::AggiornaMesiV1()
{
    // Keeps the chosen month's id across the rebuild: the current choice when it is valid,
    // otherwise, as on the first build, the stored MESEV1 parameter.
    const qint64 tenere = MeseV1Scelto >= 0 && MeseV1Scelto < MesiV1.size() ? MesiV1.at(MeseV1Scelto).id
                                                                            : qint64(Intero("MESEV1"));
    MesiV1.clear();
    MeseV1Scelto = -1;
    // The texts compared as texts: years have four digits.
    const QString annoDenuncia = QString::number(Intero("ANNO_DENUNCIA"));
    // An empty year text compares below any year, so with no year chosen every month is offered.
    // For the declaration year or later, only the first IMESID-1 entries of Mesi are kept: IMESID
    // 4 gives mid(0, 3), and IMESID 0 or 1 gives an empty list.
    if (TestoAnnoV1() < annoDenuncia)
        MesiV1 = Mesi;
    else
        MesiV1 = Mesi.mid(0, std::max(0, Intero("IMESID") - 1));
    MeseV1Scelto = indiceDi(MesiV1, tenere);
}

bool TZepWizDmaImp::PuoChiudere(bool ok)
{
    // The V1 fields are only checked on an ok close with V1 on. Cancelling, or importing without
    // V1, goes straight to the base class.
    if (ok && V1) {
        // An empty year would be read as year 0 by the import.
        if (TestoAnnoV1().isEmpty()) {
            UqShowError(MsgAnnoObbligatorio);
            return false;
        }
        if (MeseV1Scelto < 0) {
            UqShowError(MsgMeseObbligatorio);
            return false;
        }
    }
    return TwunWizard::PuoChiudere(ok);
}

void TZepWizDmaImp::SalvaLiquidazioneCorrente()
{
    DataSet *p = Parametri();
    if (!p)
        return;
    // Puts the parameters into edit mode before the field writes, and the post at the end commits
    // them.
    TTovUtil::EditDataSet(p);
    // Written as null when no valid position is chosen.
    p->setFieldValue(QStringLiteral("ITNOID"), PosizioneScelta >= 0 && PosizioneScelta < Posizioni.size()
                                                   ? Value(Posizioni.at(PosizioneScelta).id)
                                                   : Value::null());
    p->setFieldValue(QStringLiteral("ImportaSuV1"), V1);
    if (V1) {
        p->setFieldValue(QStringLiteral("ANNO_COMPENSI"), TestoAnnoV1().toInt());
        // Relies on MeseV1Scelto being a valid index, which PuoChiudere requires before an ok
        // close with V1.
        p->setFieldValue(QStringLiteral("MESEV1"), MesiV1.at(MeseV1Scelto).id);
        p->setFieldValue(QStringLiteral("CAUSVAR"), 5);
    } else {
        // Without V1 the month is cleared, while the year and CAUSVAR keep their previous values.
        p->setFieldValue(QStringLiteral("MESEV1"), Value::null());
    }
    p->setFieldValue(QStringLiteral("SOSTITUTO"), Dichiarante);
    p->setFieldValue(QStringLiteral("CFVERSANTE_SEZII"), QString());
    p->setFieldValue(QStringLiteral("DIP_SEZII"), false);
    p->setFieldValue(QStringLiteral("OE_FONDAMENTALI"), false);
    p->post();
}
