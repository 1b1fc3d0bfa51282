/*
 * Adds a movie media to a case and works out what the codec check at the run's start does with it.
 * AggiungiFilmato draws the movie from the case's own seeded numbers and inserts a Cd step for its
 * track. VerificaAllAvvio turns the state that VideoCodec.bin holds into the boxes, the answers
 * and the state written back; BoxFilmato and RisposteFilmato give the watcher those texts.
 * VideoCodecCon builds the one-record file, both the one laid down before the run and the one
 * compared after it.
 */
#include "tools/sessionfuzz/SessionMovie.h"

#include <random>

namespace {

// Little-endian: 1 gives the bytes 01 00 00 00.
std::string I32(int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

}  // namespace

void AggiungiFilmato(CasoSessione& c, std::set<int>& cdUsati) {
    // Mixing Seme and Indice gives each case a stream of its own, so this draw does not shift the
    // numbers the case's other media used.
    std::mt19937 r(c.Seme * 2654435761u + c.Indice * 40503u + 0xF11Au);
    const auto tra = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(r); };
    // The next run must ask what the model says: a killed run may leave
    // VideoCodec.bin before or after its question.
    if (tra(1, 100) > 35 || c.Uccidi >= 0) return;
    MediaFilmato m;
    // Redrawn until the track is free; it is then marked used so later media skip it.
    do m.Cd = tra(10, 40);
    while (cdUsati.count(m.Cd));
    cdUsati.insert(m.Cd);
    const int livelli[] = {-1, 1, 2, -1};
    m.Livello = livelli[tra(0, 3)];
    if (tra(1, 100) <= 40) m.Options |= 0x400000;
    m.Giocabile = tra(1, 100) <= 50;
    const int32_t stati[] = {0, 0, 1, 2, 3, 3};
    m.StatoCodec = stati[tra(0, 5)];
    m.RispostaSi = tra(1, 100) <= 50;
    c.Filmati.push_back(m);
    // The insert index is never below 2. With 5 steps it falls in 2..5, and 5 appends the step.
    const int dove = tra(2, static_cast<int>(c.Passi.size()));
    c.Passi.insert(c.Passi.begin() + dove, {Passo::Cd, m.Cd});
}

std::string VideoCodecCon(int32_t stato) {
    std::string nome = NomeFilmatoSessione;
    // Padded to 80 bytes, so the record is 4+80+4 = 88 bytes.
    nome.resize(80, ' ');
    return I32(1) + nome + I32(stato);
}

std::string VideoCodecIniziale(const CasoSessione& caso) {
    if (caso.Filmati.empty() || caso.Filmati[0].StatoCodec == 0) return "";
    return VideoCodecCon(caso.Filmati[0].StatoCodec);
}

VerificaFilmato VerificaAllAvvio(const MediaFilmato& m, int32_t stato) {
    VerificaFilmato v;
    // Traced: 1 stays 1 with no box; 2 stays off for good. 0 or 3 asks for the connection; a
    // playable movie then becomes 1, any other asks the question and becomes 2 on Yes, 3 on No.
    v.StatoDopo = stato == 0 ? 3 : stato;
    if (stato == 1) return v;
    if (stato == 2) {
        v.SenzaCodec = v.PerSempre = true;
        return v;
    }
    // Not yet verified: a movie that is no Windows Media file is opened by
    // the player after the player is asked to open a connection.
    v.Connessione = true;
    if (m.Giocabile) {
        v.StatoDopo = 1;
        return v;
    }
    v.Domanda = true;
    v.SenzaCodec = true;
    v.PerSempre = m.RispostaSi;
    v.StatoDopo = m.RispostaSi ? 2 : 3;
    return v;
}

std::string RisposteFilmato(const VerificaFilmato& v, bool rispostaSi) {
    if (!v.Domanda) return "OK";
    // Other boxes may come before the question (a guardian without its
    // flags, the connection's): each takes OK.
    return rispostaSi ? "?YES,OK" : "?NO,OK";
}

std::vector<std::string> BoxFilmato(const VerificaFilmato& v) {
    std::vector<std::string> b;
    if (v.Connessione) {
        b.push_back("Please open your internet connection NOW");
        b.push_back("Codec verify is complete, now you may close the connection");
    }
    if (v.Domanda) b.push_back("Unluky, it's missing codec to play movie in this level.");
    return b;
}

void AggiungiEscapeFilmato(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x9E3779B1u ^ (c.Indice + 53) * 0x85EBCA77u);
    // Only a playable movie with bit 0x800 that the start leaves on can get Escape, and then on a
    // 50% coin.
    for (MediaFilmato& m : c.Filmati)
        if (m.Giocabile && (m.Options & 0x800) && !VerificaAllAvvio(m, m.StatoCodec).SenzaCodec && n.Moneta(50))
            m.Escape = true;
}

// The 4 s leave the runner time to see the window and hold Escape.
double SecondiFilmato(const MediaFilmato& m) { return m.Escape ? 4.0 : 1.0; }

bool FilmatoConEscape(const CasoSessione& caso, int cd) {
    for (const MediaFilmato& m : caso.Filmati)
        if (m.Cd == cd && m.Escape) return true;
    return false;
}

std::string ScriptEscapeFilmato(const CasoSessione& caso, int cd, const std::string& evento) {
    return FilmatoConEscape(caso, cd) ? "hold escape " + evento + " 60000\n" : "";
}
