#include "savegames/SavegameFile.h"

#include <cstdio>
#include <exception>
#include <unordered_map>

#include "core/MediaLog.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"
#include "platform/Clock.h"

namespace {

std::string SlotCartella(const std::string& cartella, int32_t n) {
    return NellaCartella(cartella, "savegame." + std::to_string(n));
}

// A folder left empty would name the current folder's files.
bool SenzaCartella(const std::string& cartella) { return Trim(cartella).empty(); }

// The folder whose slots keep their write time, and the time a new one takes.
std::string CartellaTempoFermo;
uint64_t TempoSlotNuovo = 0;
// Meanwhile, the write time of each savegame read from a slot or written
// into one, by its bytes without the checksum: an image written back (a
// backup's restore) carries the time of the save it is, not that of the
// save it replaces.
std::unordered_map<uint64_t, uint64_t> TempiSavegame;

uint64_t Impronta(const SavegameBin& immagine) {
    uint64_t h = 14695981039346656037ULL;
    for (size_t i = 0; i < immagine.size(); ++i) {
        if (i == static_cast<size_t>(OffsetChecksumSavegame)) continue;
        h = (h ^ static_cast<unsigned char>(immagine[i])) * 1099511628211ULL;
    }
    return h;
}

bool SlotFermo(const std::string& percorso) {
    return !CartellaTempoFermo.empty() && IsNomeSavegame(percorso) &&
           UgualeSenzaCaso(Trim(CartellaDaPercorso(percorso)), CartellaTempoFermo);
}

// The write time a program's write into <percorso> leaves: the file's own
// now, the new slot's when it is missing. False: the write takes its own.
bool TempoDaTenere(const std::string& percorso, uint64_t& tempo) {
    if (!SlotFermo(percorso)) return false;
    if (!UltimaScritturaFile(percorso, tempo)) tempo = TempoSlotNuovo;
    return true;
}

// The same for a whole image: the time of the save it is, when known.
bool TempoDiImmagine(const std::string& percorso, const SavegameBin& immagine, uint64_t& tempo) {
    if (!TempoDaTenere(percorso, tempo)) return false;
    const auto t = TempiSavegame.find(Impronta(immagine));
    if (t != TempiSavegame.end()) tempo = t->second;
    return true;
}

// The replace takes the slot's backup_ away first, and an earlier write may
// have left there the only copy of a save (the game's, made between a read
// and a replace). A whole savegame that is not what the slot holds now goes
// into the backup folder under a numbered name first. False, after an error
// line, when it cannot, or cannot be read: the write is not made.
bool BackupAlSicuro(const std::string& percorso, const std::string& funzione) {
    const std::string backup = PercorsoBackup(percorso);
    if (!EsisteFile(backup)) return true;
    // One of another size is no savegame, and goes as before.
    std::FILE* f = ApriFile(backup, "rb");
    const bool aperto = f && std::fseek(f, 0, SEEK_END) == 0;
    const long dimensione = aperto ? std::ftell(f) : -1;
    if (f) std::fclose(f);
    if (aperto && !DimensioneDiSavegame(dimensione)) return true;
    SavegameBin dati, slot;
    if (!aperto || !LeggiFileIntero(backup, dati, DimensioneSavegame) ||
        dati.size() != static_cast<size_t>(DimensioneSavegame))
        return RigaErrore("ERROR in " + funzione + "(): cannot read " + backup + ", which may hold a savegame: " +
                          percorso + " is not written");
    if (LeggiFileIntero(percorso, slot, 16 * 1024 * 1024) && slot == dati) return true;
    // Without a game folder a slot keeps beside itself.
    const std::string old = Trim(CartellaTrle).empty() ? NellaCartella(CartellaDaPercorso(percorso), "Old_Savegames")
                                                        : CartellaOldSavegames();
    const std::string nome = NomeFileDaPercorso(percorso);
    std::string copia;
    if (!ConservaImmagineInCartella(dati, nome, old, copia))
        return RigaErrore("ERROR in " + funzione + "(): cannot keep " + backup + " in " + old + ": " + percorso +
                          " is not written");
    if (copia.empty()) copia = CopiaConservata(dati, nome, old);
    StampaLog("Kept " + backup + " as " + copia);
    return true;
}

}  // namespace

void TempoSlotComeSalvati(const std::string& cartella, uint64_t primaDellaMarca) {
    CartellaTempoFermo = Trim(cartella);
    TempoSlotNuovo = primaDellaMarca;
    TempiSavegame.clear();
}

bool CaricaSavegameBin(const std::string& percorso, SavegameBin& immagine) {
    if (!EsisteFile(percorso)) {
        return RigaErrore("ERROR in CaricaSavegameBin(): not found savegame: " + percorso);
    }
    // Its time is known only when no save came in while it was read.
    uint64_t prima = 0, dopo = 0;
    const bool fermo = SlotFermo(percorso) && UltimaScritturaFile(percorso, prima);
    // A savegame is small; anything far larger is not one and is not read.
    if (!LeggiFileIntero(percorso, immagine, 16 * 1024 * 1024)) {
        return RigaErrore("ERROR in CaricaSavegameBin(): cannot read " + percorso);
    }
    if (fermo && UltimaScritturaFile(percorso, dopo) && dopo == prima) TempiSavegame[Impronta(immagine)] = prima;
    return true;
}

bool SalvaSavegameBin(const std::string& percorso, SavegameBin& immagine, bool comeE,
                      const std::function<bool(const SavegameBin&)>& custodisci) {
    if (!comeE) {
        if (immagine.size() < DimensioneSavegame) {
            StampaLog("ERROR in SalvaSavegameBin(): savegame of " + std::to_string(immagine.size()) +
                          " bytes not written: " + percorso,
                      true);
            return false;
        }
        immagine[OffsetChecksumSavegame] = static_cast<char>(ChecksumSavegame(immagine));
    }
    if (!BackupAlSicuro(percorso, "SalvaSavegameBin")) return false;
    // The old file stays whole until the new one is complete beside it; the
    // copy the replacement keeps of it is not needed afterwards.
    // The game holds a slot open for a moment after it loaded it: the write
    // waits for it, a bounded time, rather than leave the old bytes there.
    uint64_t tempo = 0;
    const bool tenuto = TempoDiImmagine(percorso, immagine, tempo);
    if (RiscriviAttendendo(percorso, immagine, AttesaSavegameInUso, PassoSavegameInUso, tenuto ? &tempo : nullptr) !=
        EsitoFile::Fatto) {
        StampaLog("ERROR in SalvaSavegameBin(): cannot write " + percorso, true);
        return false;
    }
    if (tenuto) TempiSavegame[Impronta(immagine)] = tempo;
    const std::string copia = PercorsoBackup(percorso);
    SavegameBin sostituito;
    if (custodisci && EsisteFile(copia)) {
        // What cannot be read cannot be looked at: it may be a save of the game.
        if (!LeggiFileIntero(copia, sostituito, 16 * 1024 * 1024)) {
            StampaLog("WARNING: cannot read " + copia + ": it is kept, it may hold what " + NomeFileDaPercorso(percorso) +
                      " held");
            return true;
        }
        if (!custodisci(sostituito)) {
            StampaLog("WARNING: " + copia + " is kept: it holds what " + NomeFileDaPercorso(percorso) + " held");
            return true;
        }
    }
    CancellaFile(copia);
    return true;
}

bool AggiornaSavegameSuDisco(const std::string& percorso, const std::function<void(SavegameBin&)>& modifica,
                             SavegameBin& immagine) {
    // <letti>: the savegame the edit goes into; <nelloSlot>: what the slot is
    // taken to hold, which the replace must find there. They part once the
    // game saved in between: its save is then the base, while the slot holds
    // the write before.
    SavegameBin letti, nelloSlot;
    // The write time the savegame of <letti> carries, when the writes keep it.
    uint64_t tempo = 0;
    const bool tenuto = TempoDaTenere(percorso, tempo);
    // Only before the first round: a later round's replace takes away the
    // game's save that it is built on.
    if (!BackupAlSicuro(percorso, "AggiornaSavegameSuDisco")) return false;
    bool daLeggere = true;
    uint32_t atteso = 0;
    // A game saving again and again into the slot is followed a few times;
    // its last save is then left in the replaced file's copy.
    for (int giri = 0; giri < 8;) {
        if (daLeggere) {
            if (!EsisteFile(percorso)) return RigaErrore("ERROR in AggiornaSavegameSuDisco(): not found savegame: " + percorso);
            SavegameBin ora;
            if (!LeggiFileIntero(percorso, ora, 16 * 1024 * 1024)) {
                if (atteso >= AttesaSavegameInUso)
                    return RigaErrore("ERROR in AggiornaSavegameSuDisco(): cannot read " + percorso);
                ClockRiposaRispondendo(PassoSavegameInUso);
                atteso += PassoSavegameInUso;
                continue;
            }
            // Still our own last write: the game's save it replaced stays the
            // base. The time is read after the bytes: a save in between is
            // found by the replace, and its own time taken then.
            if (ora != nelloSlot) {
                letti = ora;
                if (tenuto) TempoDaTenere(percorso, tempo);
            }
            nelloSlot = ora;
            daLeggere = false;
        }
        if (letti.size() < static_cast<size_t>(DimensioneSavegame))
            return RigaErrore("ERROR in AggiornaSavegameSuDisco(): savegame of " + std::to_string(letti.size()) +
                              " bytes not changed: " + percorso);
        immagine = letti;
        modifica(immagine);
        immagine[OffsetChecksumSavegame] = static_cast<char>(ChecksumSavegame(immagine));
        const EsitoFile esito = RiscriviConBackupEsito(percorso, immagine, tenuto ? &tempo : nullptr);
        if (esito == EsitoFile::InUso && atteso < AttesaSavegameInUso) {
            // Whoever held it may have written it: read it again.
            ClockRiposaRispondendo(PassoSavegameInUso);
            atteso += PassoSavegameInUso;
            daLeggere = true;
            continue;
        }
        if (esito != EsitoFile::Fatto) return RigaErrore("ERROR in AggiornaSavegameSuDisco(): cannot write " + percorso);
        SavegameBin sostituito;
        const std::string copia = PercorsoBackup(percorso);
        if (!EsisteFile(copia)) {
            if (tenuto) TempiSavegame[Impronta(immagine)] = tempo;
            return true;
        }
        if (!LeggiFileIntero(copia, sostituito, 16 * 1024 * 1024)) {
            // It may hold a save the game made between the read and the write.
            StampaLog("WARNING: cannot read " + copia + ": kept, it may hold the game's last save");
            return true;
        }
        if (sostituito == nelloSlot) {
            CancellaFile(copia);
            if (tenuto) TempiSavegame[Impronta(immagine)] = tempo;
            return true;
        }
        // The game saved between the read and the write: its save is the
        // slot's, and the slot now holds this round's write.
        letti = sostituito;
        if (tenuto && !UltimaScritturaFile(copia, tempo)) tempo = TempoSlotNuovo;
        nelloSlot = immagine;
        ++giri;
    }
    return RigaErrore("ERROR in AggiornaSavegameSuDisco(): the game kept saving into " + percorso + ": its last save is " +
                      PercorsoBackup(percorso));
}

std::string CartellaOldSavegames() { return Trim(CartellaTrle) + "\\Old_Savegames"; }

std::vector<std::string> ElencoSavegameCartella(const std::string& cartella, int32_t& conteggio) {
    std::vector<std::string> elenco;
    conteggio = 0;
    if (SenzaCartella(cartella)) return elenco;
    // One look at the folder: the cache asks every second, and each slot
    // asked for by name costs a search of the folder when it is missing.
    int32_t trovati = 0;
    std::vector<bool> presente(NumSlotSavegame, false);
    for (const std::string& f : ElencoFile(cartella, "savegame.*", trovati)) {
        const std::string nome = NomeFileDaPercorso(f);
        for (int32_t n = 0; n < NumSlotSavegame; ++n)
            if (UgualeSenzaCaso(nome, "savegame." + std::to_string(n))) presente[static_cast<size_t>(n)] = true;
    }
    for (int32_t n = 0; n < NumSlotSavegame; ++n)
        if (presente[static_cast<size_t>(n)]) elenco.push_back(SlotCartella(cartella, n));
    conteggio = static_cast<int32_t>(elenco.size());
    return elenco;
}

void CancellaSavegameCartella(const std::string& cartella) {
    if (SenzaCartella(cartella)) return;
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        const std::string file = SlotCartella(cartella, n);
        if (EsisteFile(file)) CancellaFile(file);
    }
}

bool CopiaSavegameCartella(const std::string& sorgente, const std::string& destinazione) {
    if (SenzaCartella(sorgente) || SenzaCartella(destinazione)) return false;
    bool ok = true;
    for (int32_t n = 0; n < NumSlotSavegame; ++n) {
        const std::string file = SlotCartella(sorgente, n);
        if (!EsisteFile(file)) continue;
        SavegameBin dati;
        // Written as any savegame is, so that a copy cut short never leaves
        // a damaged file in place of a whole one.
        if (!LeggiFileIntero(file, dati, 16 * 1024 * 1024) || !SalvaSavegameBin(SlotCartella(destinazione, n), dati, true))
            ok = false;
    }
    return ok;
}

bool DimensioneDiSavegame(long long dimensione) { return dimensione == DimensioneSavegame; }

bool ConservaSavegameInCartella(const std::string& percorso, const std::string& cartella, std::string& copia) {
    copia.clear();
    SavegameBin dati;
    if (!LeggiFileIntero(percorso, dati, 16 * 1024 * 1024)) return false;
    return ConservaImmagineInCartella(dati, NomeFileDaPercorso(percorso), cartella, copia);
}

namespace {

// The numbered name under which <cartella> holds <dati> (<uguale>), else the
// first one free; 0 when the names up to the last are all taken.
int32_t PostoCopia(const SavegameBin& dati, const std::string& nome, const std::string& cartella, bool& uguale) {
    uguale = false;
    SavegameBin altro;
    for (int32_t k = 1; k <= UltimaCopiaNumerata; ++k) {
        const std::string destinazione = NellaCartella(cartella, nome + "." + std::to_string(k));
        if (!EsisteFile(destinazione)) return k;
        if (LeggiFileIntero(destinazione, altro, 16 * 1024 * 1024) && altro == dati) {
            uguale = true;
            return k;
        }
    }
    return 0;
}

}  // namespace

bool ConservaImmagineInCartella(const SavegameBin& dati, const std::string& nome, const std::string& cartella,
                                std::string& copia) {
    copia.clear();
    if (SenzaCartella(cartella) || (!EsisteCartella(cartella) && !CreaCartella(cartella))) return false;
    // The slot names of the backup folder are no keeping place: the start of
    // every run writes them over.
    bool uguale = false;
    const int32_t k = PostoCopia(dati, nome, cartella, uguale);
    if (uguale) return true;
    if (k == 0) return false;
    const std::string destinazione = NellaCartella(cartella, nome + "." + std::to_string(k));
    SavegameBin scritto = dati, altro;
    if (!SalvaSavegameBin(destinazione, scritto, true) || !LeggiFileIntero(destinazione, altro) || altro != dati)
        return false;
    copia = destinazione;
    return true;
}

std::string CopiaConservata(const SavegameBin& dati, const std::string& nome, const std::string& cartella) {
    bool uguale = false;
    if (SenzaCartella(cartella)) return std::string();
    const int32_t k = PostoCopia(dati, nome, cartella, uguale);
    return uguale ? NellaCartella(cartella, nome + "." + std::to_string(k)) : std::string();
}

bool IsPathSavegame(const std::string& percorso, bool saltaCartella) {
    const bool valido = (saltaCartella || UgualeSenzaCaso(CartellaDaPercorso(percorso), Trim(CartellaTrle))) &&
                        IsNomeSavegame(percorso);
    // Outside a run (preview mode) nothing is reported.
    if (!valido && !saltaCartella && !FuoriGioco)
        StampaLog("WARNING: file path \"" + percorso + "\" is not a valid path for savegame");
    return valido;
}

int32_t LeggiTitoloSavegame(const std::string& percorso, std::string& titolo) {
    titolo = "<NOT READABLE>";
    SavegameBin dati;
    if (!LeggiFileIntero(percorso, dati, 16 * 1024 * 1024) || dati.size() < OffsetNumeroSavegame + 2) return -1;
    LeggiNumeroTitoloSavegame(dati, titolo);
    titolo = Trim(titolo);
    return LeggiValore(dati, OffsetNumeroSavegame, 2);
}

std::string VerificaFileSavegame(const std::string& percorso) {
    const std::string nome = NomeFileDaPercorso(percorso);
    if (!EsisteFile(percorso)) {
        StampaLog("\r\nERROR not found savegame: \"" + percorso + "\"", true);
        return "MISSING " + nome;
    }
    std::string titolo;
    const int32_t numero = LeggiTitoloSavegame(percorso, titolo);
    if (titolo == "<NOT READABLE>" || numero == 0)
        StampaLog("\r\nERROR: savegame file " + nome + " is corrupted", true);
    return nome + " [" + std::to_string(numero) + ": " + titolo + "]";
}
