/*
 * Builds one test case of a game session from a seed and an index, then turns it into what a run
 * needs: the trigger description (DescrizioneMcfSessione), the game's script (ScriptGiocoSessione)
 * and a readable summary (DescriviCasoSessione). GeneraCasoSessione first draws the slots,
 * variables, equipment media and steps from the case's main stream, then calls each Aggiungi* in a
 * fixed order, and the later features draw from streams of their own. Steps are indices into
 * Passi, and every insertion at or before c.Uccidi moves that kill index on, so it still names the
 * same step. Savegame images have a fixed size, little-endian 32-bit fields and a checksum byte
 * over the bytes from 87 onward, and ImmagineSalvataggio builds them for the readers below.
 */
#include "tools/sessionfuzz/SessionCase.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "tools/sessionfuzz/SessionZones.h"
#include "tools/sessionfuzz/SessionAlerts.h"
#include "tools/sessionfuzz/SessionCheats.h"
#include "tools/sessionfuzz/SessionContinue.h"
#include "tools/sessionfuzz/SessionFileBackup.h"
#include "tools/sessionfuzz/SessionKeyboard.h"
#include "tools/sessionfuzz/SessionLoop.h"
#include "tools/sessionfuzz/SessionBackup.h"
#include "tools/sessionfuzz/SessionBytes.h"
#include "tools/sessionfuzz/SessionEquipment.h"
#include "tools/sessionfuzz/SessionMovie.h"
#include "tools/sessionfuzz/SessionSplash.h"
#include "tools/sessionfuzz/SessionStart.h"
#include "tools/sessionfuzz/SessionTraces.h"

namespace {

// Bytes in every savegame image. ImmagineSalvataggio writes exactly this many, and each reader
// here rejects any other length. The last field it writes starts at 15948 and ends at byte 15951.
constexpr size_t DimensioneSavegame = 15954;

// The case's own numbers.
NumeriSessione NumeriCaso(uint32_t seme, uint32_t indice) {
    // The other streams in GeneraCasoSessione pass a seed XORed with a constant through this same
    // mix. Each gets a sequence of its own without using up the main stream's draws.
    return NumeriSessione(seme * 0x9E3779B9u ^ (indice + 1) * 0x85EBCA6Bu);
}

// Stores v little-endian: 0x01020304 puts 04, 03, 02, 01 at offset through offset+3, and -1
// becomes four 0xFF bytes. The caller must leave four bytes of room.
void Metti32(std::string& s, size_t offset, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) s[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The inverse of Metti32: it walks from the highest byte down, shifting left, so 04 03 02 01 gives
// 0x01020304 again. The cast to uint8_t keeps a high char from sign-extending into u.
int32_t Leggi32(const std::string& s, size_t offset) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<uint8_t>(s[offset + i]);
    return static_cast<int32_t>(u);
}

// Values drawn by index for the fifth variable, which DescriviCasoSessione prints as LastInput.
const char* const Parole[] = {"ciao", "lara", "42", "chiave", "", "porta nord"};

// Declared ahead so GeneraCasoSessione can call them. Each takes its own stream and the shared set
// of used tracks, which it extends through CdLibero.
void AggiungiControlli(CasoSessione& c, NumeriSessione& q, std::set<int>& cdUsati);
void AggiungiSwitch(CasoSessione& c, NumeriSessione& w, std::set<int>& cdUsati);
void AggiungiGuardiano(CasoSessione& c, NumeriSessione& g, std::set<int>& cdUsati);

}  // namespace

// Lays out a full image: the title from byte 0, the number at 75, the level at 487, the track at
// 714, and the six slot values near the end (v[4] and v[5] before v[0]..v[3]). Every other byte is
// zero, and the checksum byte at 488 goes in last.
std::string ImmagineSalvataggio(const Salvataggio& s, const std::array<int32_t, 6>& v) {
    std::string dati(DimensioneSavegame, '\0');
    // A replace of the title's own length leaves the string's size unchanged; only the first
    // Titolo.size() bytes change.
    dati.replace(0, s.Titolo.size(), s.Titolo);
    Metti32(dati, 75, static_cast<int32_t>(s.Numero));
    dati[487] = static_cast<char>(s.Livello);
    dati[714] = static_cast<char>(s.Cd);
    Metti32(dati, 15936, v[0]);
    Metti32(dati, 15940, v[1]);
    Metti32(dati, 15944, v[2]);
    Metti32(dati, 15948, v[3]);
    Metti32(dati, 15928, v[4]);
    Metti32(dati, 15932, v[5]);
    // Sums the bytes from 87 onward, leaving out the checksum's own byte, so that the byte chosen
    // below can make the full sum a multiple of 256.
    unsigned somma = 0;
    for (size_t i = 87; i < DimensioneSavegame; ++i)
        if (i != 488) somma += static_cast<uint8_t>(dati[i]);
    // Example: a sum of 200 mod 256 gives 56, since 200 + 56 = 256; a sum of 0 mod 256 gives (256
    // - 0) % 256 = 0.
    dati[488] = static_cast<char>((256 - somma % 256) % 256);
    return dati;
}

// Reads back what ImmagineSalvataggio wrote, and gives nullopt for any image whose size is not
// DimensioneSavegame. The title stops at the first zero byte or after 65 bytes. The checksum is
// not checked here; SommaSalvataggioValida does that.
std::optional<Salvataggio> LeggiSalvataggio(const std::string& immagine) {
    if (immagine.size() != DimensioneSavegame) return std::nullopt;
    Salvataggio s;
    s.Numero = static_cast<uint32_t>(Leggi32(immagine, 75));
    for (size_t i = 0; i < 65 && immagine[i]; ++i) s.Titolo += immagine[i];
    s.Livello = static_cast<uint8_t>(immagine[487]);
    s.Cd = static_cast<uint8_t>(immagine[714]);
    return s;
}

// This sum includes the checksum byte, so an image from ImmagineSalvataggio comes to 0 mod 256; a
// wrong size counts as invalid.
bool SommaSalvataggioValida(const std::string& immagine) {
    if (immagine.size() != DimensioneSavegame) return false;
    unsigned somma = 0;
    for (size_t i = 87; i < DimensioneSavegame; ++i) somma += static_cast<uint8_t>(immagine[i]);
    return somma % 256 == 0;
}

// Returns the values in the order ImmagineSalvataggio takes them, so reading an image built from v
// gives v back. A wrong-sized image gives six zeros.
std::array<int32_t, 6> VariabiliImmagine(const std::string& immagine) {
    if (immagine.size() != DimensioneSavegame) return {};
    return {Leggi32(immagine, 15936), Leggi32(immagine, 15940), Leggi32(immagine, 15944),
            Leggi32(immagine, 15948), Leggi32(immagine, 15928), Leggi32(immagine, 15932)};
}

// The main draws come first and in a fixed order. Adding, removing or reordering any of them
// changes every case a seed gives, while the features further down use other streams.
CasoSessione GeneraCasoSessione(uint32_t seme, uint32_t indice) {
    NumeriSessione r = NumeriCaso(seme, indice);
    CasoSessione c;
    c.Seme = seme;
    c.Indice = indice;

    // The player's savegames: a few slots, numbers apart, levels 1 and 2.
    const int quanti = r.Tra(0, 4);
    uint32_t numero = static_cast<uint32_t>(r.Tra(3, 40));
    // Up to quanti slots. A drawn slot that is already taken is skipped, so fewer may result. The
    // number grows only when a slot is filled, so numbers rise in draw order by 1 to 5 and not in
    // slot order: with numero 10, slot 7 gets 10 and a later slot 2 gets 11 to 15.
    for (int i = 0; i < quanti; ++i) {
        const int slot = r.Tra(0, 14);
        if (c.Slot.count(slot)) continue;
        Salvataggio s;
        s.Numero = numero;
        numero += static_cast<uint32_t>(r.Tra(1, 5));
        s.Titolo = "Player save " + std::to_string(s.Numero);
        s.Livello = r.Tra(1, 2);
        s.Cd = r.Tra(1, 5);
        c.Slot[slot] = s;
        // Six values in the order ImmagineSalvataggio lays them out: the first -5..30, the second
        // 0..9, the third 0, the fourth 0 or 7 at even odds, then -1 and 0.
        c.VarSlot[slot] = {r.Tra(-5, 30), r.Tra(0, 9), 0, r.Tra(0, 1) ? 0 : 7, -1, 0};
    }
    // The level's current variables as text: four numbers in -10..50 and one of the Parole
    // entries.
    for (int i = 0; i < 4; ++i) c.Var[i] = std::to_string(r.Tra(-10, 50));
    c.Var[4] = Parole[r.Tra(0, 5)];

    // The level's media: each on a CD track of its own.
    std::set<int> cdUsati;
    // One to three media with codes 10 upward. CdLibero gives each a track that no other media of
    // the case has.
    const int numMedia = r.Tra(1, 3);
    for (int i = 0; i < numMedia; ++i) {
        MediaEquipaggiamento m;
        m.Codice = 10 + i;
        m.Cd = CdLibero(r, cdUsati);
        // Four entries for three values, so level 1 is drawn half the time.
        const int livelli[] = {-1, 1, 2, 1};
        m.Livello = livelli[r.Tra(0, 3)];
        m.Flags = FlagsCasuali(r);
        m.Record = RecordCasuali(r);
        c.Media.push_back(m);
    }

    // The session.
    c.Passi.push_back({Passo::Titoli, 0});
    // A load from the titles needs a savegame, so it is drawn only when some slot exists.
    // Otherwise the game starts at level 1, the index ScriptGiocoSessione uses for level1.tr4.
    if (!c.Slot.empty() && r.Moneta(40))
        c.Passi.push_back({Passo::CaricaDaiTitoli, 0});
    else
        c.Passi.push_back({Passo::NuovaPartita, 1});
    // At this point cdUsati holds only the equipment media's tracks, and each must be played once
    // by the loop below.
    std::vector<int> cdDaSuonare(cdUsati.begin(), cdUsati.end());
    const int passi = r.Tra(4, 9);
    // Runs at least passi rounds, then keeps going until every media track is played, so three
    // media with four rounds still get all three. Choices 0 to 2 take a random unplayed track, and
    // 9 takes the last one or adds nothing when none is left. Choice 8 plays track 1..5, below the
    // 10..40 that CdLibero draws, so it is none of these media's tracks.
    for (int i = 0; i < passi || !cdDaSuonare.empty(); ++i) {
        const int scelta = r.Tra(0, 9);
        if (scelta <= 2 && !cdDaSuonare.empty()) {
            const int k = r.Tra(0, static_cast<int>(cdDaSuonare.size()) - 1);
            c.Passi.push_back({Passo::Cd, cdDaSuonare[static_cast<size_t>(k)]});
            cdDaSuonare.erase(cdDaSuonare.begin() + k);
        } else if (scelta == 3) {
            c.Passi.push_back({Passo::Salva, 0});
        } else if (scelta == 4) {
            c.Passi.push_back({Passo::SalvaNuovoSlot, 0});
        } else if (scelta == 5) {
            c.Passi.push_back({Passo::Carica, 0});
        } else if (scelta == 6) {
            c.Passi.push_back({Passo::Inventario, 0});
        } else if (scelta == 7) {
            // Level 1 or 2; ScriptGiocoSessione uses the value as an index into its level files.
            c.Passi.push_back({Passo::CambiaLivello, r.Tra(1, 2)});
        } else if (scelta == 8) {
            // A track without media.
            c.Passi.push_back({Passo::Cd, r.Tra(1, 5)});
        } else if (!cdDaSuonare.empty()) {
            c.Passi.push_back({Passo::Cd, cdDaSuonare.back()});
            cdDaSuonare.pop_back();
        }
    }
    // Decides whether the script ends with crash or with quit.
    c.Crash = r.Moneta(20);
    if (r.Moneta(25)) {
        // A kill after step Uccidi, drawn in 1..size. The top value, one past the last step, is
        // printed as the game's end. Insertions further down shift it to keep the same step, and a
        // negative value means no kill.
        c.Uccidi = r.Tra(1, static_cast<int>(c.Passi.size()));
        c.RitardoUccisione = r.Tra(0, 2500);
    }

    // Check media, from numbers of their own, so that a case without them
    // is the one the seed gave before they came.
    NumeriSessione q = NumeriCaso(seme ^ 0x5EED5EEDu, indice);
    // Half the cases get check media. Since q, w and g each have their own seed, whether one of
    // them is drawn does not move the draws of the others.
    if (q.Moneta(50)) AggiungiControlli(c, q, cdUsati);
    NumeriSessione w = NumeriCaso(seme ^ 0x5717C4EDu, indice);
    AggiungiSwitch(c, w, cdUsati);
    NumeriSessione g = NumeriCaso(seme ^ 0x6A4D1A55u, indice);
    AggiungiGuardiano(c, g, cdUsati);
    // Order matters from here. Each feature reads what earlier ones put into c:
    // AggiungiBackupTrattenuto gives up when zones or alerts exist, and
    // AggiungiUccisioneAllaStampa reads c.Uccidi. Each may also insert steps, which moves the
    // indices that later ones draw.
    AggiungiZoneEAvvisi(c, cdUsati);
    AggiungiFilmato(c, cdUsati);
    AggiungiByteSavegame(c);
    AggiungiSplash(c);
    AggiungiTrucchiInventario(c);
    AggiungiTracceSavegame(c);
    AggiungiBackupTrattenuto(c);
    AggiungiStatiIniziali(c);
    AggiungiDivisioniEAssegnazioni(c);
    AggiungiUccisioneAllaStampa(c);
    AggiungiCartellaIniziale(c);
    AggiungiSenzaStoreResults(c);
    AggiungiSplashInAttesa(c);
    AggiungiComandiEquipaggiamento(c);
    AggiungiEscapeFilmato(c);
    AggiungiOldSettingsIllegibile(c);
    AggiungiAvvisiConSeguito(c);
    AggiungiContinuaSempre(c);
    AggiungiCopiaERipristinoFile(c);
    AggiungiSplashInput(c);
    AggiungiAnelloAvviso(c);
    // Last: a kill that only cases killed nowhere else may get.
    AggiungiUccisioneNelRipristino(c);
    // AggiungiUccisioneNelRipristino, just above, gives up when c.Uccidi, the stamp kill,
    // OldSettingsGuasto, an alert loop, or a follow-up or splash kill is already set. That is why
    // it runs after every feature that sets those.
    AggiungiUccisioneNelRipristinoDellAvviso(c);
    AggiungiUccisioneNelRipristinoDelloSplash(c);
    // After them, from numbers of their own: the title track ignored, and
    // keyboard media.
    AggiungiAnelloTitoli(c);
    AggiungiTastiera(c);
    AggiungiTracciaRimasta(c);
    // Last, from numbers of their own: what killed writes left, and a loop
    // on a track whose switch enables one of its alerts.
    AggiungiRestiIniziali(c);
    AggiungiAnelloAbilitato(c);
    return c;
}

// Moves an insertion index past any run of NuovaPartitaDaiTitoli steps, so nothing lands between
// the titles and the new game started there. With such a step at index 3, dove 3 becomes 4; a dove
// equal to Passi.size() comes back unchanged and means append.
int FuoriDaiTitoli(const CasoSessione& c, int dove) {
    while (dove < static_cast<int>(c.Passi.size()) && c.Passi[static_cast<size_t>(dove)].Tipo == Passo::NuovaPartitaDaiTitoli)
        ++dove;
    return dove;
}

// Rebuilds from the case itself the set of every track its media trigger on, including the alert,
// branch and action tracks of the media that use several. Features that get no cdUsati passed in
// use it to feed CdLibero.
std::set<int> CdUsati(const CasoSessione& c) {
    std::set<int> cdUsati;
    for (const MediaEquipaggiamento& m : c.Media) cdUsati.insert(m.Cd);
    for (const MediaControllo& m : c.Controlli) cdUsati.insert(m.Cd);
    for (const MediaSwitch& m : c.Switch) cdUsati.insert(m.Cd);
    for (const MediaZona& m : c.Zone) cdUsati.insert(m.Cd);
    for (const MediaAvviso& m : c.Avvisi) cdUsati.insert(m.Cd);
    for (const MediaFilmato& m : c.Filmati) cdUsati.insert(m.Cd);
    for (const MediaSplash& m : c.Splash) cdUsati.insert(m.Cd);
    for (const MediaBackupTrattenuto& m : c.BackupTrattenuti) cdUsati.insert({m.Cd, m.CdAvviso});
    for (const MediaAvvisoSeguito& m : c.AvvisiConSeguito) cdUsati.insert({m.Cd, m.CdAvviso, m.CdInterruzione});
    for (const MediaContinua& m : c.Continue) cdUsati.insert({m.Cd, m.CdRamo, m.CdAzione});
    for (const MediaAnelloAvviso& m : c.AnelliAvviso) cdUsati.insert(m.Cd);
    for (const MediaTastiera& m : c.Tastiere) cdUsati.insert(m.Cd);
    return cdUsati;
}

// Draws tracks in 10..40 until one is not in cdUsati, then records it there and returns it, so
// repeated calls with the same set give distinct tracks.
int CdLibero(NumeriSessione& n, std::set<int>& cdUsati) {
    int cd;
    do cd = n.Tra(10, 40);
    while (cdUsati.count(cd));
    cdUsati.insert(cd);
    return cd;
}

int32_t FlagsCasuali(NumeriSessione& n) {
    // Every drawn media starts with 0x10, the bit AggiungiDivisioniEAssegnazioni requires and
    // AggiungiSenzaStoreResults clears. Each of the five other bits comes on with 40% odds.
    int32_t flags = 0x10;
    for (int bit : {0x1, 0x2, 0x4, 0x20, 0x40})
        if (n.Moneta(40)) flags |= bit;
    return flags;
}

// One to three records on codes 763..767. Code 767 always gets operation 7; the others draw from
// the list, where 7 has two chances in six. Operation 10 gets a value in -3..3, all others
// -20..100.
std::vector<RecordVariabile> RecordCasuali(NumeriSessione& n) {
    std::vector<RecordVariabile> record(static_cast<size_t>(n.Tra(1, 3)));
    for (RecordVariabile& v : record) {
        v.Codice = n.Tra(763, 767);
        const int operazioni[] = {7, 7, 8, 10, 11, 12};
        v.Operazione = v.Codice == 767 ? 7 : operazioni[n.Tra(0, 5)];
        v.Valore = v.Operazione == 10 ? n.Tra(-3, 3) : n.Tra(-20, 100);
    }
    return record;
}

namespace {

void AggiungiControlli(CasoSessione& c, NumeriSessione& q, std::set<int>& cdUsati) {
    // The media they perform, on tracks the session never plays.
    const int rami = q.Tra(1, 2);
    for (int j = 0; j < rami; ++j) {
        MediaEquipaggiamento m;
        // Codes 30 and up are the only media that MediaVero and MediaFalso pick from below.
        m.Codice = 30 + j;
        m.Cd = CdLibero(q, cdUsati);
        m.Flags = FlagsCasuali(q);
        m.Record = RecordCasuali(q);
        c.Media.push_back(m);
    }
    // Checks are coded 20 and 21. Their tracks come from the same set after the branches', so no
    // track is shared.
    const int controlli = q.Tra(1, 2);
    for (int i = 0; i < controlli; ++i) {
        MediaControllo m;
        m.Codice = 20 + i;
        m.Cd = CdLibero(q, cdUsati);
        const int livelli[] = {-1, 1, 2, 1};
        m.Livello = livelli[q.Tra(0, 3)];
        // Six flag bits at 40% each, with 0x10 drawn apart at only 20%.
        for (int bit : {0x1, 0x2, 0x4, 0x20, 0x40, 0x80})
            if (q.Moneta(40)) m.Flags |= bit;
        if (q.Moneta(20)) m.Flags |= 0x10;
        const int condizioni = q.Tra(1, 3);
        for (int k = 0; k < condizioni; ++k) {
            CondizioneVariabile v;
            // The first condition has no operator before it; each later one is joined with
            // operator 1..3.
            v.Precedente = k == 0 ? 0 : q.Tra(1, 3);
            v.Codice = q.Tra(763, 766);
            v.Operazione = q.Tra(1, 6);
            // Operations 5 and 6 get a power of two (1, 2, 4 or 8), the others a value in -10..50.
            v.Valore = v.Operazione >= 5 ? 1 << q.Tra(0, 3) : q.Tra(-10, 50);
            m.Condizioni.push_back(v);
        }
        // A quarter of the time a branch is -1, meaning no media. Otherwise it is one of the rami
        // branch codes, so a check may name the same media for both.
        m.MediaVero = q.Moneta(75) ? 30 + q.Tra(0, rami - 1) : -1;
        m.MediaFalso = q.Moneta(75) ? 30 + q.Tra(0, rami - 1) : -1;
        c.Controlli.push_back(m);
        // Its track somewhere after the game started.
        const int dove = q.Tra(2, static_cast<int>(c.Passi.size()));
        c.Passi.insert(c.Passi.begin() + dove, {Passo::Cd, m.Cd});
        if (c.Uccidi >= dove) ++c.Uccidi;
    }
}

// Media the author ships disabled, and a switch that enables, disables,
// initialises or performs them, with the flags and code lists authors
// write and their edges: no #FLAGS#, flags that name no mode, a code that
// names no media, blanks around the codes, a code that is no number.
void AggiungiSwitch(CasoSessione& c, NumeriSessione& w, std::set<int>& cdUsati) {
    // Only 40% of cases get a switch. The lambda puts its track after the game's start and shifts
    // the kill as AggiungiControlli does.
    if (!w.Moneta(40)) return;
    const auto inserisci = [&](int cd) {
        const int dove = w.Tra(2, static_cast<int>(c.Passi.size()));
        c.Passi.insert(c.Passi.begin() + dove, {Passo::Cd, cd});
        if (c.Uccidi >= dove) ++c.Uccidi;
    };
    // A media of their own, shipped disabled (or disabled by an
    // initialisation), so that the others stay as the case had them.
    if (w.Moneta(70)) {
        MediaEquipaggiamento e;
        e.Codice = 15;
        e.Cd = CdLibero(w, cdUsati);
        e.Flags = FlagsCasuali(w);
        const int record = w.Tra(1, 2);
        for (int k = 0; k < record; ++k) {
            RecordVariabile v;
            v.Codice = w.Tra(763, 767);
            v.Operazione = v.Codice == 767 ? 7 : (w.Moneta(50) ? 7 : 8);
            v.Valore = w.Tra(-20, 100);
            e.Record.push_back(v);
        }
        // Options drawn from four values, with 0x1000 twice. DescrizioneMcfSessione writes them
        // unless its options map has an entry for code 15.
        const int32_t stati[] = {0x1000, 0x1000, 0x9000, 0x8000};
        e.Options = stati[w.Tra(0, 3)];
        c.Media.push_back(e);
        inserisci(e.Cd);
    }
    MediaSwitch m;
    m.Codice = 40;
    m.Cd = CdLibero(w, cdUsati);
    const int livelli[] = {-1, 1, 2, -1};
    // -1 appears twice in four, so half the switches carry it as their level.
    m.Livello = livelli[w.Tra(0, 3)];
    const int32_t flags[] = {4, 4, 4, 8, 8, 8, 2, 1, 0x201, 0x201, 0x301, 0x101, 0xC, 0x24, 0x28,
                             0x10, 0x10, 0x90, 0x50, 0, -1, 0x20};
    const int32_t f = flags[w.Tra(0, static_cast<int>(sizeof flags / sizeof flags[0]) - 1)];
    // A -1 entry leaves m.Flags unset, and DescrizioneMcfSessione then writes no #FLAGS# line for
    // the switch.
    if (f >= 0) m.Flags = f;
    std::vector<int32_t> codici;
    // With 0x10 the switch names a single equipment media. c.Media always holds at least the one
    // to three drawn first, so the range drawn from is never empty.
    if (f >= 0 && (f & 0x10)) {
        // One media performed by its code: which one a random pick takes is
        // then known too.
        codici.push_back(c.Media[static_cast<size_t>(w.Tra(0, static_cast<int>(c.Media.size()) - 1))].Codice);
    } else {
        // Otherwise one to three picks, repeats allowed, among the equipment media, the checks and
        // the switch's own code 40.
        std::vector<int32_t> tutti;
        for (const MediaEquipaggiamento& e : c.Media) tutti.push_back(e.Codice);
        for (const MediaControllo& e : c.Controlli) tutti.push_back(e.Codice);
        tutti.push_back(m.Codice);
        const int n = w.Tra(1, 3);
        for (int i = 0; i < n; ++i) codici.push_back(tutti[static_cast<size_t>(w.Tra(0, static_cast<int>(tutti.size()) - 1))]);
    }
    if (w.Moneta(8)) codici.push_back(77);
    const std::string separatore = w.Moneta(25) ? " : " : ":";
    // The separator goes only between codes: codes 10 and 40 drawn with blanks give 10 : 40, and
    // the optional :x is appended after the whole list.
    for (size_t i = 0; i < codici.size(); ++i) m.Codici += (i ? separatore : "") + std::to_string(codici[i]);
    if (w.Moneta(6)) m.Codici += ":x";
    c.Switch.push_back(m);
    inserisci(m.Cd);
}

// A guardian that forbids the fly cheat (or only other cheats, or whose
// flags are missing), in one level or in all, and the player typing DOZY
// in a level; the guardian's notify media changes the variables, and a
// switch of the case may name the guardian.
void AggiungiGuardiano(CasoSessione& c, NumeriSessione& g, std::set<int>& cdUsati) {
    // The game may end on the cheat: a case with a kill keeps its kill.
    if (!g.Moneta(25) || c.Uccidi >= 0) return;
    MediaGuardiano m;
    const int livelli[] = {-1, -1, 1, 2};
    m.Livello = livelli[g.Tra(0, 3)];
    const int32_t flags[] = {0x14, 0x14, 0x34, 0xF4, 0x114, 0x10, 0x24, -1};
    const int32_t f = flags[g.Tra(0, static_cast<int>(sizeof flags / sizeof flags[0]) - 1)];
    // A -1 entry leaves Flags unset, which gives a guardian with no #FLAGS# line.
    if (f >= 0) m.Flags = f;
    if (g.Moneta(15)) m.Options = 0x1000;
    if (g.Moneta(50)) m.CodiceNotifica = AggiungiMediaNotifica(c, 16, g, cdUsati);
    c.Guardiani.push_back(m);
    // A switch that changes media may name it too.
    if (!c.Switch.empty() && !(c.Switch[0].Flags.value_or(1) & 0x10) && g.Moneta(50))
        c.Switch[0].Codici += (g.Moneta(50) ? ":" : " : ") + std::to_string(m.Codice);
    // No kill shift is needed here: the early return kept only cases with a negative Uccidi, and
    // nothing in between sets it.
    const int dove = g.Tra(2, static_cast<int>(c.Passi.size()));
    c.Passi.insert(c.Passi.begin() + dove, {Passo::Trucco, 0});
}

}  // namespace

// True for tracks that carry equipment, check, switch, movie or continue media, or a splash
// according to TracciaConSplash. ScriptGiocoSessione adds a checkpoint and the witness tracks only
// after such a track. Zones, alerts and held backups are not looked up here.
bool TracciaConMedia(const CasoSessione& caso, int cd) {
    for (const MediaEquipaggiamento& m : caso.Media)
        if (m.Cd == cd) return true;
    for (const MediaControllo& m : caso.Controlli)
        if (m.Cd == cd) return true;
    for (const MediaSwitch& m : caso.Switch)
        if (m.Cd == cd) return true;
    for (const MediaFilmato& m : caso.Filmati)
        if (m.Cd == cd) return true;
    for (const MediaContinua& m : caso.Continue)
        if (m.Cd == cd) return true;
    return TracciaConSplash(caso, cd);
}

// Writes one [Trigger] block per media in a fixed order: equipment, checks, continue media,
// switches, zones, movies, splashes, held backups, follow-up alerts, alert loops, keyboards, the
// witness, guardians, and then zones again.
std::string DescrizioneMcfSessione(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni) {
    // An entry in opzioni for a code wins over the media's own Options: with 10 mapped to 5, media
    // 10 is written with Options=5 whatever it carried.
    const auto opzioniDi = [&](int32_t codice, int32_t proprie) {
        const auto i = opzioni.find(codice);
        return std::to_string(i == opzioni.end() ? proprie : i->second);
    };
    std::string d;
    for (const MediaEquipaggiamento& m : caso.Media) {
        // #TOT_RECORDS# must count every record written: the variable records, plus one each for
        // the byte, used-CD clear, fly, file copy and file restore commands the media has.
        const size_t record = m.Record.size() + (m.Byte ? 1 : 0) + (m.PulisciCd ? 1 : 0) + (m.Volo ? 1 : 0) +
                              (m.CopiaFile ? 1 : 0) + (m.RipristinoFile ? 1 : 0);
        // Inside Syntax the line breaks are the escaped text backslash-r backslash-n, while the
        // fields around it are split by real CR LF.
        std::string s = "<EQUIPMENT>\\r\\n#FLAGS#=" + std::to_string(m.Flags) +
                        "\\r\\n#MEDIA_TRUE#=-1\\r\\n#MEDIA_FALSE#=-1\\r\\n#TOT_RECORDS#=" + std::to_string(record) + "\\r\\n";
        size_t n = 0;
        // Numbers records from 1 through n. RecordComandiSpeciali is given the count written so
        // far, so its records follow on.
        const auto aggiungi = [&](int32_t offset, int32_t dimensione, int32_t operazione, int32_t valore) {
            const std::string k = std::to_string(++n);
            s += "<RECORD" + k + ">\\r\\n#COMMAND_TYPE#=0\\r\\n#PREVIOUS_OPERATOR#=0\\r\\n#OFFSET#=" + std::to_string(offset) +
                 "\\r\\n#OFFSET_SIZE#=" + std::to_string(dimensione) + "\\r\\n#OPERATION#=" + std::to_string(operazione) +
                 "\\r\\n#VALUE#=" + std::to_string(valore) + "\\r\\n<END_RECORD" + k + ">\\r\\n";
        };
        for (const RecordVariabile& v : m.Record) aggiungi(v.Codice, 4, v.Operazione, v.Valore);
        // The savegame byte record is one byte wide with operation 7, and it comes after the
        // variable records.
        if (m.Byte) aggiungi(m.Byte->first, 1, 7, m.Byte->second);
        s += RecordComandiSpeciali(m, n);
        s += "<END_EQUIPMENT>";
        d += "[Trigger]\r\nTypeFlags=0x400000\r\nOptions=" + opzioniDi(m.Codice, m.Options) + "\r\nSyntax=" + s +
             "\r\nTriggerCd=" + std::to_string(m.Cd) +
             "\r\nMediaCode=" + std::to_string(m.Codice) + "\r\nLevel=" + std::to_string(m.Livello) + "\r\n";
    }
    for (const MediaControllo& m : caso.Controlli) {
        std::string s = "<EQUIPMENT>\\r\\n#FLAGS#=" + std::to_string(m.Flags) + "\\r\\n#MEDIA_TRUE#=" +
                        std::to_string(m.MediaVero) + "\\r\\n#MEDIA_FALSE#=" + std::to_string(m.MediaFalso) +
                        "\\r\\n#TOT_RECORDS#=" + std::to_string(m.Condizioni.size()) + "\\r\\n";
        size_t n = 0;
        for (const CondizioneVariabile& v : m.Condizioni) {
            const std::string k = std::to_string(++n);
            if (v.Tipo != 0) {
                // k was already advanced, so a special condition keeps its place in the numbering.
                s += RecordCondizioneSpeciale(v, n);
                continue;
            }
            s += "<RECORD" + k + ">\\r\\n#COMMAND_TYPE#=0\\r\\n#PREVIOUS_OPERATOR#=" + std::to_string(v.Precedente) +
                 "\\r\\n#OFFSET#=" + std::to_string(v.Codice) + "\\r\\n#OFFSET_SIZE#=4\\r\\n#OPERATION#=" +
                 std::to_string(v.Operazione) + "\\r\\n#VALUE#=" + std::to_string(v.Valore) + "\\r\\n<END_RECORD" + k +
                 ">\\r\\n";
        }
        s += "<END_EQUIPMENT>";
        // Checks go out with TypeFlags 0x2000 and equipment with 0x400000; a check's true and
        // false codes point at branch media written in the first loop.
        d += "[Trigger]\r\nTypeFlags=0x2000\r\nOptions=" + opzioniDi(m.Codice, m.Options) + "\r\nSyntax=" + s +
             "\r\nTriggerCd=" + std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.Codice) +
             "\r\nLevel=" + std::to_string(m.Livello) + "\r\n";
    }
    d += DescrizioneContinua(caso, opzioni);
    for (const MediaSwitch& m : caso.Switch) {
        std::string s = "<SWITCH>\\r\\n";
        if (m.Flags) s += "#FLAGS#=" + std::to_string(*m.Flags) + "\\r\\n";
        s += "#CODES#=" + m.Codici + "\\r\\n<END_SWITCH>";
        d += "[Trigger]\r\nTypeFlags=0x40000000\r\nOptions=" + opzioniDi(m.Codice, m.Options) + "\r\nSyntax=" + s +
             "\r\nTriggerCd=" + std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.Codice) +
             "\r\nLevel=" + std::to_string(m.Livello) + "\r\n";
    }
    // Zones are written twice: with true here, and with false as the very last block.
    d += DescrizioneMcfZone(caso, opzioni, true);
    for (const MediaFilmato& m : caso.Filmati)
        d += "[Trigger]\r\nTypeFlags=0x4\r\nOptions=" + opzioniDi(m.Codice, m.Options) + "\r\nMediaFile=" + NomeFilmatoSessione +
             "\r\nTriggerCd=" + std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.Codice) +
             "\r\nLevel=" + std::to_string(m.Livello) + "\r\n";
    d += DescrizioneSplash(caso, opzioni);
    d += DescrizioneBackupTrattenuto(caso, opzioni);
    d += DescrizioneAvvisiConSeguito(caso, opzioni);
    d += DescrizioneAnelloAvviso(caso, opzioni);
    d += DescrizioneTastiere(caso, opzioni);
    // The witness: an action media that asks for a capture of the screen.
    d += "[Trigger]\r\nTypeFlags=0x1040\r\nOptions=" + opzioniDi(CodiceTestimoneSessione, 0) + "\r\nTriggerCd=" +
         std::to_string(CdTestimoneSessione) + "\r\nMediaCode=" + std::to_string(CodiceTestimoneSessione) +
         "\r\nLevel=-1\r\n";
    // The guardians fire on no track: they come after every media that does.
    for (const MediaGuardiano& m : caso.Guardiani) {
        std::string s = "<GUARDIAN>\\r\\n";
        // No #FLAGS# line when the guardian's flags were drawn as missing.
        if (m.Flags) s += "#FLAGS#=" + std::to_string(*m.Flags) + "\\r\\n";
        s += "#CODE#=" + std::to_string(m.CodiceNotifica) + "\\r\\n<END_GUARDIAN>";
        d += "[Trigger]\r\nTypeFlags=0x1\r\nOptions=" + opzioniDi(m.Codice, m.Options) + "\r\nSyntax=" + s +
             "\r\nTriggerCd=999\r\nMediaCode=" + std::to_string(m.Codice) + "\r\nLevel=" + std::to_string(m.Livello) +
             "\r\n";
    }
    return d + DescrizioneMcfZone(caso, opzioni, false);
}

// Emits the steps in Passi order and closes each with checkpoint prefix plus index. Waits inside a
// step use prefix t plus index, and helpers add z and e forms, so checkpoint names stay distinct
// per step.
std::string ScriptGiocoSessione(const CasoSessione& caso, const std::string& prefisso) {
    const char* const livelli[] = {"title.tr4", "level1.tr4", "level2.tr4"};
    // The game resumes a savegame's track as it loads it.
    std::string s = "levels title.tr4 level1.tr4 level2.tr4\nloadcd on\n";
    // The player's keys go to the game: a click on its window first.
    const std::string salva = "focus\npress f5 100\npress enter 100\npress enter 100\n";
    // A load with no savegame leaves its screen up: the player then leaves it.
    const std::string carica = "focus\npress f6 100\npress enter 100\npress enter 100\ninventory close\n";
    for (size_t i = 0; i < caso.Passi.size(); ++i) {
        const PassoSessione& p = caso.Passi[i];
        // The trace's script goes in before the step at PassoTraccia. Any insertion at or before
        // that index must shift it, as AggiungiBackupTrattenuto does, or the trace runs before a
        // different step.
        if (static_cast<int>(i) == caso.PassoTraccia) s += ScriptTraccia(caso);
        switch (p.Tipo) {
            case Passo::Titoli:
                // A screen of a colour: a capture of a black one fails.
                s += "boot 1024 768\nfill 40 90 160\nload title.tr4 100\nlevel 0\ncd " + std::to_string(CdTitoliSessione) +
                     "\n";
                break;
            case Passo::NuovaPartita:
            case Passo::CambiaLivello:
                // A level starts with a track of its own.
                s += std::string("load ") + livelli[p.Valore] + " 100\nlevel " + std::to_string(p.Valore) + "\ncd " +
                     std::to_string(CdAvvioLivello(p.Valore)) + "\n";
                break;
            case Passo::CaricaDaiTitoli:
            case Passo::Carica:
                s += carica;
                break;
            case Passo::Salva:
                s += salva;
                break;
            case Passo::SalvaNuovoSlot:
                // Differs from salva only by vk40 pressed after F5; NomePasso calls this step a
                // save in a new slot.
                s += "focus\npress f5 100\npress vk40 100\npress enter 100\npress enter 100\n";
                break;
            case Passo::Cd:
                s += "cd " + std::to_string(p.Valore) + "\n";
                // The game stops while the program does what the track asks
                // of it (saves, loads), then plays the witness's track: a
                // load's end would forget a track already announced.
                if (TracciaConMedia(caso, p.Valore))
                    s += "checkpoint " + prefisso + "t" + std::to_string(i) + " 600000\n" + ScriptEscapeFilmato(caso, p.Valore, prefisso + "e" + std::to_string(i)) +
                         "cd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " + std::to_string(CdTestimoneSessione) + "\n";
                break;
            case Passo::Inventario:
                s += "inventory open\nwait 1200\ninventory close\n";
                break;
            case Passo::NuovaPartitaDaiTitoli:
                // A player reads the title's menu before he picks a new
                // game: a level loaded soon after a savegame is that
                // savegame's, whose variables are kept.
                s += "wait 3000\nload level1.tr4 100\nlevel 1\ncd " + std::to_string(CdAvvioLivello(1)) + "\n";
                break;
            case Passo::Trucco:
                // Out of any screen first (a load the game could not make
                // leaves its screen up), and typed only once the program has
                // read that, the witness's track after it: letters typed
                // while the program still sees a screen are no cheat.
                s += "inventory close\ncd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " +
                     std::to_string(CdTestimoneSessione) + "\ncheckpoint " + prefisso + "t" + std::to_string(i) +
                     " 600000\nfocus\npress d 100\npress o 100\npress z 100\npress y 100\n";
                break;
            case Passo::TracciaLunga:
                s += ScriptTracciaLunga(caso, i, prefisso);
                break;
            case Passo::Digita:
                s += ScriptDigita(caso, i, prefisso);
                break;
            case Passo::TracciaBackup:
                s += ScriptBackupTrattenuto(caso, i, prefisso);
                break;
            case Passo::TracciaAvviso:
                s += ScriptAvvisoConSeguito(caso, i, prefisso);
                break;
            case Passo::SplashGiocatore:
                s += ScriptSplashGiocatore(caso, i, prefisso);
                break;
            case Passo::TracciaAnello:
                s += ScriptAnelloAvviso(caso, i, prefisso);
                break;
            case Passo::TracciaTastiera:
                s += ScriptTastiera(caso, i, prefisso);
                break;
            case Passo::RiscriviSlot:
                // The witness first: the program has read the savegames
                // again for all the game did before.
                s += "cd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " + std::to_string(CdTestimoneSessione) +
                     "\ncheckpoint " + prefisso + "t" + std::to_string(i) + " 600000\n";
                break;
        }
        // Every step ends with its own checkpoint, so the step a run stopped at can be matched to
        // Passi[i].
        s += "checkpoint " + prefisso + std::to_string(i) + " 600000\n";
    }
    return s + (caso.Crash ? "crash\n" : "quit\n");
}

std::string NomePasso(const PassoSessione& p) {
    switch (p.Tipo) {
        case Passo::Titoli: return "title";
        case Passo::NuovaPartita: return "new game";
        case Passo::CaricaDaiTitoli: return "load from the title";
        case Passo::Salva: return "save";
        case Passo::SalvaNuovoSlot: return "save in a new slot";
        case Passo::Carica: return "load in the level";
        case Passo::Cd: return "cd " + std::to_string(p.Valore);
        case Passo::Inventario: return "inventory";
        case Passo::CambiaLivello: return "go to level " + std::to_string(p.Valore);
        case Passo::Trucco: return "type DOZY";
        case Passo::TracciaLunga: return "cd " + std::to_string(p.Valore) + " lasting, saved on";
        case Passo::NuovaPartitaDaiTitoli: return "new game from the titles";
        // Valore counts from 0, and the printed word number from 1.
        case Passo::Digita: return "type word " + std::to_string(p.Valore + 1);
        case Passo::TracciaBackup: return "cd " + std::to_string(p.Valore) + " holding a backup, the player acts";
        case Passo::TracciaAvviso: return "cd " + std::to_string(p.Valore) + " holding a backup through an alert with follow-ups, the player acts";
        case Passo::SplashGiocatore: return "cd " + std::to_string(p.Valore) + " with a waiting splash, the player acts";
        case Passo::TracciaAnello: return "cd " + std::to_string(p.Valore) + " with an alert following itself, the player plays another track";
        case Passo::TracciaTastiera: return "cd " + std::to_string(p.Valore) + " with a keyboard media, the player holds its hot key";
        case Passo::RiscriviSlot: return "savegame." + std::to_string(p.Valore) + " saved again clean behind the game's back";
    }
    // Reached only for a Tipo outside the cases listed above.
    return "?";
}

// Joins the parts' descriptions in a fixed order, then each step by NomePasso, then how the game
// ends and any kill.
std::string DescriviCasoSessione(const CasoSessione& caso) {
    std::string d = "savegames:";
    for (const auto& [slot, s] : caso.Slot)
        d += " savegame." + std::to_string(slot) + "=[" + std::to_string(s.Numero) + " level " + std::to_string(s.Livello) + "]";
    d += "\nvariables: A=" + caso.Var[0] + " B=" + caso.Var[1] + " C=" + caso.Var[2] + " D=" + caso.Var[3] +
         " LastInput=\"" + caso.Var[4] + "\"\nmedia:";
    for (const MediaEquipaggiamento& m : caso.Media) {
        char t[96];
        std::snprintf(t, sizeof t, "\n  equipment %d on cd %d level %d flags 0x%X:", m.Codice, m.Cd, m.Livello,
                      static_cast<unsigned>(m.Flags));
        d += t;
        for (const RecordVariabile& v : m.Record)
            d += " [" + std::to_string(v.Codice) + " op " + std::to_string(v.Operazione) + " " + std::to_string(v.Valore) + "]";
        if (m.Byte) d += " [byte " + std::to_string(m.Byte->first) + " := " + std::to_string(m.Byte->second) + "]";
        d += DescriviComandiSpeciali(m);
        if (m.Options) d += " options " + std::to_string(m.Options);
    }
    for (const MediaSwitch& m : caso.Switch)
        d += "\n  switch " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) + " level " +
             std::to_string(m.Livello) + " flags " + (m.Flags ? std::to_string(*m.Flags) : std::string("none")) +
             " codes \"" + m.Codici + "\"";
    for (const MediaGuardiano& m : caso.Guardiani)
        d += "\n  guardian " + std::to_string(m.Codice) + " level " + std::to_string(m.Livello) + " flags " +
             (m.Flags ? std::to_string(*m.Flags) : std::string("none")) + " code " + std::to_string(m.CodiceNotifica) +
             (m.Options ? " options " + std::to_string(m.Options) : std::string());
    for (const MediaFilmato& m : caso.Filmati)
        d += "\n  movie " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) + " level " +
             std::to_string(m.Livello) + " options " + std::to_string(m.Options) +
             (m.Giocabile ? " plays" : " opened by no codec") + ", VideoCodec.bin state " + std::to_string(m.StatoCodec) +
             ", answered " + (m.RispostaSi ? "Yes" : "No") + (m.Escape ? ", ended by Escape" : "");
    for (const MediaControllo& m : caso.Controlli) {
        char t[128];
        std::snprintf(t, sizeof t, "\n  check %d on cd %d level %d flags 0x%X true %d false %d:", m.Codice, m.Cd, m.Livello,
                      static_cast<unsigned>(m.Flags), m.MediaVero, m.MediaFalso);
        d += t;
        for (const CondizioneVariabile& v : m.Condizioni)
            d += v.Tipo ? DescriviCondizioneSpeciale(v)
                        : " [" + std::to_string(v.Precedente) + ": " + std::to_string(v.Codice) + " op " +
                              std::to_string(v.Operazione) + " " + std::to_string(v.Valore) + "]";
    }
    d += DescriviZone(caso);
    d += DescriviSplash(caso);
    d += DescriviDigitate(caso);
    d += DescriviTracce(caso);
    d += DescriviBackupTrattenuto(caso);
    d += DescriviAvvisiConSeguito(caso);
    d += DescriviContinua(caso);
    d += DescriviAnelloAvviso(caso);
    d += DescriviTastiere(caso);
    d += DescriviCartellaIniziale(caso);
    d += DescriviRestiIniziali(caso);
    if (caso.IgnoraCdTitoli) d += "\nthe header ignores the title track";
    d += "\nsteps:";
    for (const PassoSessione& p : caso.Passi) d += " " + NomePasso(p) + ";";
    d += caso.Crash ? " the game crashes" : " the game ends";
    // Uccidi equal to Passi.size() is the index past the last step, and is printed as the game's
    // end.
    if (caso.Uccidi >= 0)
        d += "\nLudovane.exe killed " + std::to_string(caso.RitardoUccisione) + " ms after " +
             (caso.Uccidi < static_cast<int>(caso.Passi.size()) ? "step " + std::to_string(caso.Uccidi)
                                                                 : std::string("the game's end"));
    return d;
}
