#include "tools/sessionfuzz/SessionFileBackup.h"

#include <set>

#include "tools/sessionfuzz/SessionModel.h"

void AggiungiCopiaERipristinoFile(CasoSessione& c) {
    // Numbers of their own: a case without them stays as the seed gave it.
    NumeriSessione n(c.Seme * 0x9E3779B1u ^ (c.Indice + 59) * 0x85EBCA77u);
    if (!n.Moneta(25)) return;
    // A no-saving zone undoes the player's save in between.
    if (!c.Zone.empty()) return;
    std::set<int> cdUsati = CdUsati(c);
    MediaEquipaggiamento copia, ripristino;
    copia.Codice = 114;
    ripristino.Codice = 115;
    // No save first and no load at the end: the slots alone tell.
    copia.Flags = ripristino.Flags = 0x15;
    copia.Cd = CdLibero(n, cdUsati);
    ripristino.Cd = CdLibero(n, cdUsati);
    copia.CopiaFile = n.Tra(0, 9);
    // Sometimes a copy nobody made.
    ripristino.RipristinoFile = n.Moneta(15) ? *copia.CopiaFile + 10 : *copia.CopiaFile;
    c.Media.push_back(copia);
    c.Media.push_back(ripristino);
    // Never between a splash's way back to the titles and the new game the
    // player starts there: the titles fire no media.
    const int dove = FuoriDaiTitoli(c, n.Tra(2, static_cast<int>(c.Passi.size())));
    const PassoSessione passi[] = {
        {Passo::Cd, copia.Cd}, {n.Moneta(50) ? Passo::Salva : Passo::SalvaNuovoSlot, 0}, {Passo::Cd, ripristino.Cd}};
    c.Passi.insert(c.Passi.begin() + dove, std::begin(passi), std::end(passi));
    if (c.Uccidi >= dove) c.Uccidi += 3;
    if (c.PassoTraccia >= dove) c.PassoTraccia += 3;
    // One kill a case: after the copy, the player's save or the restore;
    // none where the settings' copy cannot be read, which only a run that
    // ends gives back.
    bool uccisione = c.Uccidi >= 0 || c.UccidiAllaStampa || c.OldSettingsGuasto;
    for (const MediaBackupTrattenuto& m : c.BackupTrattenuti) uccisione = uccisione || m.Uccidi;
    for (const MediaAvvisoSeguito& m : c.AvvisiConSeguito) uccisione = uccisione || m.Uccidi;
    for (const MediaSplash& m : c.Splash) uccisione = uccisione || m.Uccidi;
    if (!uccisione && n.Moneta(30)) {
        c.Uccidi = dove + n.Tra(0, 2);
        c.RitardoUccisione = n.Tra(0, 800);
    }
}

// The model's part.

void ModelloSessione::CopiaFile(const MediaEquipaggiamento& m, int recente) {
    const size_t r = static_cast<size_t>(recente);
    copieFile_[*m.CopiaFile] = {*slot_[r], byte_[r]};
    Annota("media " + std::to_string(m.Codice) + " copies savegame." + std::to_string(recente) + " to BackS" +
           std::to_string(*m.CopiaFile));
}

bool ModelloSessione::RipristinoFile(const MediaEquipaggiamento& m, int recente) {
    const auto i = copieFile_.find(*m.RipristinoFile);
    if (i == copieFile_.end()) {
        erroriAttesi_.push_back("ERROR: not found backup file : BackS" + std::to_string(*m.RipristinoFile));
        mediaFallito_ = true;
        Annota("media " + std::to_string(m.Codice) + " finds no BackS" + std::to_string(*m.RipristinoFile) + " and fails");
        return false;
    }
    // Into the newest savegame, which keeps its number; with none, into
    // slot 0 with the copy's.
    const size_t r = recente < 0 ? 0 : static_cast<size_t>(recente);
    Salvataggio s = i->second.first;
    if (recente >= 0) s.Numero = slot_[r]->Numero;
    slot_[r] = s;
    byte_[r] = i->second.second;
    ripristinati_.push_back({s, i->second.first});
    Annota("media " + std::to_string(m.Codice) + " puts BackS" + std::to_string(*m.RipristinoFile) + " back into savegame." +
           std::to_string(r) + " number " + std::to_string(s.Numero));
    return true;
}

Salvataggio ModelloSessione::OrigineRipristino(const Salvataggio& s) const {
    Salvataggio o = s;
    // Newest first; a copy made of a savegame put back before leads on.
    for (auto i = ripristinati_.rbegin(); i != ripristinati_.rend(); ++i)
        if (i->first == o) o = i->second;
    return o;
}
