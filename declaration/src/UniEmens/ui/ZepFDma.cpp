/*
 * A form for one DMA registrant with six frames: the person, E0, E1, V1, and the paying bodies of
 * E0 and of V1. Each frame is paired by position with a table object that uses the main state's
 * store. FormShow loads and prepares the frames from last to first, so the person frame comes
 * last. PostData allows frames to post only during the base post. FormCloseQuery lets each table
 * save or refuse the close, and FormClose closes every dataset and clears the current registrant.
 */
#include "ZepFDma.h"

#include "ZepULayoutNomi.h"
#include "ZepCDma.h"
#include "ZepRDma.h"
#include "ZepRDmaE0.h"
#include "ZepRDmaE1.h"
#include "ZepRDmaEv.h"
#include "ZepUMainState.h"

#include "FormRegistry.h"

#include <QVBoxLayout>

namespace {
const QString NomeClasse = QStringLiteral("TfmZepDmaIscritto");
}

TfmZepDmaIscritto::TfmZepDmaIscritto(QWidget *owner) : TfmUqChildDBDA(nullptr)
{
    setObjectName(QStringLiteral("fmZepDmaIscritto"));
    setWindowTitle(QStringLiteral("DMA Dati iscritto"));
    resize(1000, 720);
    ITovDBCds &store = IZepMainState::Require(owner).Store();
    frIscritto = new TfrQuvIscritto(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frIscritto);
    // The names must follow the order of Frames(): index i pairs a table name with the frame of
    // the same index.
    const QStringList nomi = {layouts::TD0_ANAG::Tabella,           layouts::TE0_RETR::Tabella,
                              layouts::TE1_FONDIPENSIONE::Tabella,  layouts::TV1_RETR::Tabella,
                              layouts::TEV_ENTEVERSANTEE0::Tabella, layouts::TEV_ENTEVERSANTEV1::Tabella};
    const QList<TfrZepDatiDenuncia *> frames = Frames();
    for (int i = 0; i < nomi.size(); ++i) {
        m_tabelle.push_back(std::make_unique<TZepTabellaDenuncia>(store, nomi[i]));
        frames[i]->SetTabella(m_tabelle.back().get());
    }
}

TfmZepDmaIscritto::~TfmZepDmaIscritto() = default;

QList<TfrZepDatiDenuncia *> TfmZepDmaIscritto::Frames() const
{
    return {frIscritto,
            frIscritto->frE0,
            frIscritto->frE1,
            frIscritto->frV1,
            frIscritto->frE0->frVersanti,
            frIscritto->frV1->frVersanti};
}

void TfmZepDmaIscritto::FormShow()
{
    const QList<TfrZepDatiDenuncia *> frames = Frames();
    // Sections first, the person last: its first row then filters them.
    for (int i = int(frames.size()) - 1; i >= 0; --i)
        m_tabelle[i]->Carica(frames[i]->cdsMain);
    // Preparation runs in the same reverse order, again ending with the person frame.
    for (int i = int(frames.size()) - 1; i >= 0; --i)
        frames[i]->Prepara();
}

void TfmZepDmaIscritto::FormClose()
{
    for (TfrZepDatiDenuncia *frame : Frames())
        frame->cdsMain.close();
    // Resets the current registrant to 0 once every dataset is closed.
    TZepDma::SetIscrittoCorrente(0);
}

void TfmZepDmaIscritto::PostData()
{
    // The guard disables posting again on every frame even when the base PostData throws.
    struct Guard {
        QList<TfrZepDatiDenuncia *> frames;
        ~Guard()
        {
            for (TfrZepDatiDenuncia *f : frames)
                f->SetPostAllowed(false);
        }
    } guard{Frames()};
    for (TfrZepDatiDenuncia *f : guard.frames)
        f->SetPostAllowed(true);
    TfmUqChildDBDA::PostData();
}

bool TfmZepDmaIscritto::FormCloseQuery()
{
    const QList<TfrZepDatiDenuncia *> frames = Frames();
    // The first table that refuses stops the close, and the tables after it are not asked.
    for (int i = 0; i < frames.size(); ++i)
        if (!m_tabelle[i]->SalvaPrimaDiChiudere(frames[i]->cdsMain))
            return false;
    return true;
}

void TfmZepDmaIscritto::RegisterClass()
{
    platform::FormRegistry::Register(NomeClasse,
                                     [](QWidget *owner) -> QWidget * { return new TfmZepDmaIscritto(owner); });
}

void TfmZepDmaIscritto::UnregisterClass()
{
    platform::FormRegistry::Unregister(NomeClasse);
}
