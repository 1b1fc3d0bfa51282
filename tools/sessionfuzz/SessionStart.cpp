#include "tools/sessionfuzz/SessionStart.h"

#include <iterator>
#include <optional>
#include <set>

#include "tools/sessionfuzz/SessionTraces.h"

const char* const InizioAvvisoConservati = "The savegames that media changed were put back. Kept in ";
const char* const InizioAvvisoResti = "A write of the savegames left these beside them. Kept in ";

namespace {

// From numbers of their own, so that the folder's other draws stay.
void AggiungiVariabiliIniziali(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x94D049BBu ^ (c.Indice + 29) * 0xBF58476Du);
    if (!n.Moneta(25)) return;
    // The variable files another run left: some missing, some with a
    // text that is no number or a number among blanks, and copies of
    // a rewrite cut short beside them.
    const char* const nomi[] = {"Var_A.txt", "Var_B.txt", "Var_C.txt", "Var_D.txt", "LastInput.txt"};
    const char* const testi[] = {"abc", " 12 ", "7 ", "-", "x9"};
    for (size_t i = 0; i < 5; ++i) {
        const int scelta = n.Tra(0, 5);
        if (scelta == 0) {
            c.SenzaFileVar[i] = true;
            c.Var[i] = "";
        } else if (scelta == 1 && i < 4) {
            c.Var[i] = testi[n.Tra(0, 4)];
        }
        if (n.Moneta(25))
            c.AvanziVar[std::string(n.Moneta(50) ? "backup_" : "_tem_") + nomi[i]] = std::to_string(n.Tra(100, 999));
    }
}

// Fifteen slots of one savegame, the newest of the copies beside them: a
// normalisation whose mark is gone. From numbers of their own.
void AggiungiNormalizzati(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x5851F42Du ^ (c.Indice + 37) * 0x14057B7Fu);
    if (c.Slot.empty() || !c.Marca.empty() || !c.SlotGuasti.empty() || !n.Moneta(12)) return;
    uint32_t numero = 0;
    for (const auto& [slot, s] : c.Slot) numero = s.Numero > numero ? s.Numero : numero;
    const int copie = n.Tra(1, 3);
    for (int i = 0; i < copie; ++i) {
        const int slot = n.Tra(0, 14);
        if (c.Copie.count(slot)) continue;
        Salvataggio s;
        s.Numero = numero + static_cast<uint32_t>(n.Tra(1, 3));
        numero = s.Numero;
        s.Titolo = "Backup save " + std::to_string(s.Numero);
        s.Livello = n.Tra(1, 2);
        s.Cd = n.Tra(1, 5);
        c.Copie[slot] = s;
        c.VarCopie[slot] = {n.Tra(-5, 30), n.Tra(0, 9), n.Tra(0, 3), 0, -1, 0};
    }
    // The newest copy in every slot.
    int recente = c.Copie.begin()->first;
    for (const auto& [slot, s] : c.Copie)
        if (s.Numero > c.Copie.at(recente).Numero) recente = slot;
    for (int slot = 0; slot < 15; ++slot) {
        c.Slot[slot] = c.Copie.at(recente);
        c.VarSlot[slot] = c.VarCopie.at(recente);
    }
    c.Normalizzati = true;
}

}  // namespace

void AggiungiCartellaIniziale(CasoSessione& c) {
    // Numbers of their own: a case without them stays as the seed gave it.
    NumeriSessione n(c.Seme * 0x7FEB352Du ^ (c.Indice + 23) * 0x846CA68Bu);
    std::set<uint32_t> numeri;
    for (const auto& [slot, s] : c.Slot) numeri.insert(s.Numero);
    // Each file of its own number, so that no two are alike.
    const auto numeroLibero = [&](int da, int a) {
        uint32_t v;
        do v = static_cast<uint32_t>(n.Tra(da, a));
        while (numeri.count(v));
        numeri.insert(v);
        return v;
    };
    const auto variabili = [&]() -> std::array<int32_t, 6> {
        return {n.Tra(-5, 30), n.Tra(0, 9), n.Tra(0, 3), n.Tra(0, 1) ? 0 : 7, -1, 0};
    };
    c.OldSettings = n.Moneta(20);
    AggiungiVariabiliIniziali(c);
    if (n.Moneta(30)) {
        // Files in slots the player's leave free: a savegame of a level the
        // script has not, one cut short, one grown.
        const int quanti = n.Tra(1, 2);
        for (int i = 0; i < quanti; ++i) {
            const int slot = n.Tra(0, 14);
            if (c.Slot.count(slot) || c.SlotGuasti.count(slot)) continue;
            Salvataggio s;
            s.Numero = numeroLibero(3, 120);
            s.Titolo = "Other save " + std::to_string(s.Numero);
            s.Livello = n.Tra(1, 2);
            s.Cd = n.Tra(1, 5);
            const int tipo = n.Tra(0, 4);
            if (tipo == 0) s.Livello = n.Tra(NumLivelliSessione, 9);
            std::string dati = ImmagineSalvataggio(s, variabili());
            const size_t dimensioni[] = {dati.size(), 40, 7000, 15953, 16384};
            dati.resize(dimensioni[tipo], '\x5A');
            c.SlotGuasti[slot] = dati;
        }
    }
    // A mark left by a run that ended while its media had changed the
    // slots, with the copies it left: only beside the player's own
    // savegames, and with one copy at least, so that a case drawn with
    // savegames starts with some.
    if (c.Slot.empty() || !n.Moneta(25)) return AggiungiNormalizzati(c);
    c.Marca = n.Moneta(50) ? "1" : "2";
    const int copie = n.Tra(1, 3);
    for (int i = 0; i < copie; ++i) {
        const int slot = n.Tra(0, 14);
        if (c.Copie.count(slot)) continue;
        Salvataggio s;
        s.Numero = numeroLibero(1, 120);
        s.Titolo = "Backup save " + std::to_string(s.Numero);
        s.Livello = n.Tra(1, 2);
        s.Cd = n.Tra(1, 5);
        c.Copie[slot] = s;
        c.VarCopie[slot] = variabili();
    }
    if (c.Marca == "2")
        for (int slot = 0; slot < 15; ++slot)
            if ((c.Slot.count(slot) || c.SlotGuasti.count(slot)) && n.Moneta(50)) c.DopoLaMarca.insert(slot);
}

std::map<int, std::string> FileSlotIniziali(const CasoSessione& c) {
    std::map<int, std::string> f = c.SlotGuasti;
    for (const auto& [slot, s] : c.Slot) f[slot] = ImmagineSalvataggio(s, c.VarSlot.at(slot));
    if (c.SlotTracciaRimasta >= 0) f[c.SlotTracciaRimasta] = ImmagineConTracce(f[c.SlotTracciaRimasta], c.TracceRimaste);
    return f;
}

std::map<int, std::string> FileCopieIniziali(const CasoSessione& c) {
    std::map<int, std::string> f;
    for (const auto& [slot, s] : c.Copie) f[slot] = ImmagineSalvataggio(s, c.VarCopie.at(slot));
    return f;
}

AvvioCartella AvvioPrevisto(const CasoSessione& c) {
    AvvioCartella a;
    std::map<int, std::string> slot = FileSlotIniziali(c);
    std::map<int, std::array<int32_t, 6>> var = c.VarSlot;
    if (!c.Marca.empty() || c.Normalizzati) {
        // The slots go back to the copies; what a slot held, and the copy
        // of a slot saved after a restore that could not finish, are kept,
        // unless a copy holds the same bytes.
        const std::map<int, std::string> copie = FileCopieIniziali(c);
        const auto tieni = [&](const std::string& dati) {
            for (const auto& [n, k] : copie)
                if (k == dati) return;
            a.DaConservare.push_back(dati);
        };
        std::map<int, std::string> dopo;
        for (int n = 0; n < 15; ++n) {
            const auto s = slot.find(n);
            const auto k = copie.find(n);
            if (c.Marca == "2" && s != slot.end() && c.DopoLaMarca.count(n)) {
                dopo[n] = s->second;
                if (k != copie.end()) a.DaConservare.push_back(k->second);
                continue;
            }
            if (s != slot.end()) tieni(s->second);
            if (k == copie.end()) continue;
            dopo[n] = k->second;
            var[n] = c.VarCopie.at(n);
        }
        slot = dopo;
        a.Avviso = !a.DaConservare.empty();
    }
    // Then a file of a wrong size, or a savegame of a level the script has
    // not, leaves the slots for Old_Savegames.
    for (const auto& [n, dati] : slot) {
        const std::optional<Salvataggio> s = LeggiSalvataggio(dati);
        if (!s || s->Livello >= NumLivelliSessione) {
            a.DaConservare.push_back(dati);
            continue;
        }
        a.Slot[n] = *s;
        a.VarSlot[n] = var.at(n);
    }
    // A whole savegame a write left stays somewhere through the whole run.
    for (const RestoIniziale& r : c.RestiIniziali)
        if (r.Esito != EsitoResto::Tolto) a.DaConservare.push_back(r.Dati);
    return a;
}

std::string DescriviCartellaIniziale(const CasoSessione& c) {
    std::string d;
    if (c.OldSettings) d += "\n  store\\Old_Settings.trg left by a crash, the registry changed since";
    if (c.OldSettingsGuasto == 1) d += "; the file is cut short";
    if (c.OldSettingsGuasto == 2) d += "; another program holds it through the run";
    const char* const nomi[] = {"Var_A.txt", "Var_B.txt", "Var_C.txt", "Var_D.txt", "LastInput.txt"};
    for (size_t i = 0; i < 5; ++i)
        if (c.SenzaFileVar[i]) d += std::string("\n  no store\\") + nomi[i];
    for (const auto& [nome, testo] : c.AvanziVar) d += "\n  store\\" + nome + " left, holding \"" + testo + "\"";
    for (const auto& [slot, dati] : c.SlotGuasti) {
        const std::optional<Salvataggio> s = LeggiSalvataggio(dati);
        d += "\n  savegame." + std::to_string(slot) + " is " +
             (s ? "a savegame of level " + std::to_string(s->Livello) : std::to_string(dati.size()) + " bytes long");
    }
    if (c.Marca.empty() && !c.Normalizzati) return d;
    d += c.Normalizzati ? std::string("\n  every slot holds the newest copy of Old_Savegames, no mark, with")
                        : "\n  Old_Savegames\\Normalized.txt holds \"" + c.Marca + "\", with";
    for (const auto& [slot, s] : c.Copie)
        d += " savegame." + std::to_string(slot) + "=[" + std::to_string(s.Numero) + " level " + std::to_string(s.Livello) + "]";
    if (!c.DopoLaMarca.empty()) {
        d += "; written after it:";
        for (int slot : c.DopoLaMarca) d += " savegame." + std::to_string(slot);
    }
    return d;
}

void AggiungiOldSettingsIllegibile(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0xD6E8FEB8u ^ (c.Indice + 43) * 0x9E3779B9u);
    if (!n.Moneta(10)) return;
    bool uccide = c.Uccidi >= 0 || c.UccidiAllaStampa;
    for (const MediaBackupTrattenuto& b : c.BackupTrattenuti) uccide = uccide || b.Uccidi;
    for (const MediaSplash& m : c.Splash) uccide = uccide || m.Uccidi;
    if (uccide) return;
    c.OldSettings = true;
    c.OldSettingsGuasto = n.Tra(1, 2);
}

std::string OldSettingsIniziale(const CasoSessione& c, const std::string& buono) {
    if (c.OldSettingsGuasto != 1) return buono;
    // Cut short, as a disk that filled up leaves it.
    return buono.substr(0, buono.size() / 2);
}

std::string RigaOldSettings(const CasoSessione& c, bool& errore) {
    errore = c.OldSettingsGuasto == 2;
    if (c.OldSettingsGuasto == 1) return "WARNING: 'Old_Settings.trg' not used: ";
    if (c.OldSettingsGuasto == 2) return "ERROR: cannot open '";
    return "";
}

void AggiungiRestiIniziali(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x2545F491u ^ (c.Indice + 122) * 0x9E3779B1u);
    // A mark has the start repair the slots too, whose copies count then.
    if (!c.Marca.empty() || c.Normalizzati || !n.Moneta(12)) return;
    const std::map<int, std::string> slot = FileSlotIniziali(c);
    std::set<std::string> nomi;
    std::set<uint32_t> numeri;
    // A whole savegame of a number of its own: no slot nor copy holds it.
    const auto intero = [&] {
        Salvataggio s;
        do s.Numero = static_cast<uint32_t>(n.Tra(500, 900));
        while (numeri.count(s.Numero));
        numeri.insert(s.Numero);
        s.Titolo = "Lost save " + std::to_string(s.Numero);
        s.Livello = n.Tra(1, 2);
        s.Cd = n.Tra(1, 5);
        return ImmagineSalvataggio(s, {n.Tra(-5, 30), n.Tra(0, 9), n.Tra(0, 3), 0, -1, 0});
    };
    const auto temporaneo = [&] { return n.Moneta(60) ? std::string("_tem_") : "_tem" + std::to_string(n.Tra(1, 7)) + "_"; };
    const int quanti = n.Tra(1, 3);
    bool tenuto = false;
    for (int i = 0; i < quanti; ++i) {
        RestoIniziale r;
        r.Slot = n.Tra(0, 14);
        const std::string s = "savegame." + std::to_string(r.Slot);
        switch (n.Tra(0, 7)) {
            case 0:
                r.Nome = "backup_" + s;
                r.Dati = intero();
                r.Esito = EsitoResto::Conservato;
                break;
            case 1: {
                // The slot's own bytes: a replace killed before it took the second name away.
                if (c.Slot.empty()) continue;
                auto k = c.Slot.begin();
                std::advance(k, n.Tra(0, static_cast<int>(c.Slot.size()) - 1));
                r.Slot = k->first;
                r.Nome = "backup_savegame." + std::to_string(r.Slot);
                r.Dati = slot.at(r.Slot);
                break;
            }
            case 2:
                r.Nome = temporaneo() + s;
                r.Dati = intero();
                r.Esito = EsitoResto::Conservato;
                break;
            case 3:
                r.Nome = temporaneo() + s;
                r.Dati = intero().substr(0, static_cast<size_t>(n.Tra(1, 15953)));
                break;
            case 4:
                // A numbered copy's second name in Old_Savegames.
                r.Nome = "backup_" + s + "." + std::to_string(n.Tra(1, 12));
                r.InOld = true;
                r.Dati = intero();
                r.Esito = EsitoResto::Conservato;
                break;
            case 5:
                r.Nome = "_tem_" + s + (n.Moneta(50) ? "." + std::to_string(n.Tra(1, 12)) : std::string());
                r.InOld = true;
                r.Dati = intero().substr(0, static_cast<size_t>(n.Tra(1, 15953)));
                break;
            case 6:
                // No write of ours makes this name.
                r.Nome = "_temp_" + s;
                r.Dati = intero();
                r.Esito = EsitoResto::Lasciato;
                break;
            default:
                if (tenuto) continue;
                // The newest savegame's, which the program's writes go to most.
                for (const auto& [k, v] : c.Slot)
                    if (!c.Slot.count(r.Slot) || v.Numero > c.Slot.at(r.Slot).Numero) r.Slot = k;
                r.Nome = "backup_savegame." + std::to_string(r.Slot);
                r.Dati = intero();
                r.Esito = EsitoResto::Lasciato;
                r.Tenuto = tenuto = true;
                break;
        }
        if (!nomi.insert((r.InOld ? "Old_Savegames\\" : "") + r.Nome).second) continue;
        c.RestiIniziali.push_back(r);
    }
}

std::vector<const RestoIniziale*> RestiConservati(const CasoSessione& c) {
    std::vector<const RestoIniziale*> r;
    for (const RestoIniziale& resto : c.RestiIniziali)
        if (resto.Esito == EsitoResto::Conservato) r.push_back(&resto);
    return r;
}

std::string DescriviRestiIniziali(const CasoSessione& c) {
    std::string d;
    for (const RestoIniziale& r : c.RestiIniziali) {
        const std::optional<Salvataggio> s = LeggiSalvataggio(r.Dati);
        d += "\n  " + std::string(r.InOld ? "Old_Savegames\\" : "") + r.Nome + " left, " +
             (s ? "a savegame [" + std::to_string(s->Numero) + " level " + std::to_string(s->Livello) + "]"
                : std::to_string(r.Dati.size()) + " bytes");
        const char* const esiti[] = {"; the start keeps it", "; the start removes it", "; the start leaves it"};
        d += esiti[static_cast<int>(r.Esito)];
        if (r.Tenuto) d += " (another program holds it through the start)";
    }
    return d;
}
