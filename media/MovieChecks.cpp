/*
 * Checks, before a run, that the Windows Media player control and its codec files are on this
 * computer in sufficient versions, and that each movie media of the configuration can be decoded.
 * VerificaMediaPlayer reads the version of msdxm.ocx and then calls VerificaCodecMovie with an
 * empty path to check the codec files alone; on a failure it logs, tells the player and opens a
 * download page or the link dialog. VerificaCodecFilmati matches ListaMedia against the records of
 * ElencoVideoCodec, adds unknown movies and verifies pending ones through VerificaConMovie, saving
 * the records after each change. Movies left without a codec are disabled and kept in
 * movieSenzaCodec with the Disabled bit they had before, so that TrattieniMovieSenzaCodec and
 * MovieSenzaCodecNellaRun keep them off during the run and RipristinaMovieDisabilitati gives back
 * the bit of run-only ones.
 */
#include "media/MovieChecks.h"

#include <windows.h>
#include <wininet.h>

#include <vector>

#include "core/FileUtils.h"
#include "core/MediaExtraction.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/SharedState.h"
#include "core/Utf8Text.h"
#include "core/MediaLog.h"
#include "core/PathNames.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "media/LinkDownload.h"
#include "media/MovieWindow.h"
#include "media/VideoCodecs.h"
#include "platform/Clock.h"

namespace {

// The folder code passed to CartellaSpeciale for the folder where the player control and the codec
// files are looked for.
constexpr int32_t CartellaSistema = 37;
// The lowest major version the audio and video codec files may have; a 6.x file fails.
constexpr int32_t VersioneMinimaCodec = 7;

// The version text of the player control; "" when neither file is there.
std::string VersioneControlloMediaPlayer() {
    // A folder X is tried first, then X followed by "32", for example "...\System" and then
    // "...\System32".
    const std::string sistema = CartellaSpeciale(CartellaSistema);
    std::string file = sistema + "\\msdxm.ocx";
    if (!EsisteFile(file)) file = sistema + "32\\msdxm.ocx";
    return VersioneFile(file);
}

bool VersioneMediaPlayerSufficiente(const std::string& versione) {
    // Examples: "6.4.07.1112" gives major 6 and minor 4, so it is enough; "6.1" is not; "7.0" is.
    if (versione.empty()) return false;
    const int32_t principale = ParteVersione(versione, 0);
    return principale >= 7 || (principale == 6 && ParteVersione(versione, 1) >= 4);
}

}  // namespace

bool VersioneMediaPlayer() { return VersioneMediaPlayerSufficiente(VersioneControlloMediaPlayer()); }

bool VerificaMediaPlayer() {
    const std::string versione = VersioneControlloMediaPlayer();
    std::string rapporto;
    // Starts True so that a missing control takes the same download path as a version that is too
    // low.
    bool bassa = true;
    if (versione.empty()) {
        rapporto = "Media Player (msdxm.ocx): not found\r\n"
                   "----> It's necessary download and install Windows Media Player 7.1 for Windows98";
    } else {
        rapporto = "Media Player (msdxm.ocx): " + versione + "\r\n";
        bassa = !VersioneMediaPlayerSufficiente(versione);
        rapporto += bassa ? "----> Too low version. It's necessary download and install Windows Media Player 7.1 for "
                            "Windows98"
                          : "----> Current version is correct to show Windows Media Video (wmv) movies with codec "
                            "versions 7 and 8";
    }
    // With no usable player the codecs are not checked: the player is sent to the download page
    // and False is returned.
    if (bassa) {
        StampaLog("WARNING: Media Player version too low: asked to user to download Windows Media Player 7.1 for "
                  "windows98\r\n" +
                  rapporto);
        Messaggio(rapporto + "\r\nClick [ok] to go to Microsoft website where download Windows Media Player 7.1",
                  StileOk);
        ApriDocumento(IndirizzoMediaPlayer, "", false, "");
        return false;
    }
    rapporto += "\r\n";
    // A separate string, because VerificaCodecMovie clears its report before writing to it.
    std::string codec;
    const bool sufficienti = VerificaCodecMovie("", codec);
    rapporto += codec + "\r\n";
    if (sufficienti) return true;
    rapporto += "Codec video for Windows Media Wideo are missing or have too low version";
    StampaLog("WARNING: Missing codec video or audio: asked to user to download and install video codec\r\n" +
              rapporto);
    Messaggio("It's necessary download and install video codec to show correctly movies present in current level\r\n"
              "Click over link starting with 'All video codec ...' in next window",
              StileOk);
    // The link dialog is shown modally, so False comes back only after the player closes it.
    Dialog_LinkDownload& finestra = DialogLinkDownload();
    finestra.ImpostaValori();
    finestra.MostraModale();
    return false;
}

namespace {

// Each report line goes to the log without CR LF and to the report with it.
void Riga(std::string& rapporto, const std::string& testo) {
    StampaLog(testo);
    rapporto += testo + "\r\n";
}

// False with the failure lines when the file has no version or too low one.
bool VersioneSufficiente(const std::string& file, const std::string& titolo, std::string& rapporto) {
    const std::string versione = VersioneFile(file);
    if (versione.empty()) {
        Riga(rapporto, "Not found version of file: " + file);
        return false;
    }
    Riga(rapporto, titolo + versione + " of file: " + file);
    // Only the major number counts: "6.4.x" fails with "Too low version number: 6", and "8.0.x"
    // passes.
    const int32_t principale = NumeroPrincipaleVersione(versione);
    if (principale < VersioneMinimaCodec) {
        Riga(rapporto, "Too low version number: " + std::to_string(principale));
        return false;
    }
    return true;
}

}  // namespace

bool VerificaCodecMovie(const std::string& percorso, std::string& rapporto) {
    rapporto.clear();
    std::string video, audio;
    // With a path, the file's own WMV format decides whether the codec 8 decoder file is needed.
    if (!percorso.empty()) {
        Riga(rapporto, "Check for version of WMV format");
        CambiaTabulatoreLog(1);
        // An unreadable format returns False at once, with the log indentation put back first.
        if (!LeggiFormatoWindowsMedia(percorso, video, audio)) {
            StampaLog("Internal format not recognized");
            CambiaTabulatoreLog(-1);
            return false;
        }
        Riga(rapporto, "Video=" + video + "  Audio=" + audio);
        CambiaTabulatoreLog(-1);
    }
    const std::string sistema = CartellaSpeciale(CartellaSistema);
    // The codec 8 decoder is required when no file is given or the file's video is "wmv8" in any
    // case; other video formats go straight to the audio and video codec files.
    if (percorso.empty() || UgualeSenzaCaso(video, "wmv8")) {
        const std::string decoder = NellaCartella(sistema, "wmv8ds32.ax");
        if (!EsisteFile(decoder)) {
            Riga(rapporto, "Missing file for codec video 8: " + decoder);
            return false;
        }
        Riga(rapporto, "Codec video 8 is present: " + decoder);
    }
    StampaLog("Check for audio codec " + audio);
    // Audio is checked before video and the first failure returns, so the report ends with the
    // line that failed.
    if (!VersioneSufficiente(NellaCartella(sistema, "msadds32.ax"), "Audio codec version ", rapporto)) return false;
    Riga(rapporto, "Check for video codec " + video);
    if (!VersioneSufficiente(NellaCartella(sistema, "wmvds32.ax"), "Video codec version ", rapporto)) return false;
    Riga(rapporto, "Codec video ok");
    return true;
}

namespace {

// A movie whose codec this run found missing: disabled for the run, for
// good (the record of VideoCodec.bin says 2) or for this run only (the
// player answered No), whatever the author's media do to its bit meanwhile.
struct MovieSenzaCodec {
    // A position in ListaMedia; the public functions compare it with ListaMedia.size() before
    // using it.
    size_t indice;
    // Once True it stays True, whatever later calls for the same index ask.
    bool perSempre;
    // The Disabled bit as the configuration and the author's media want it.
    bool disabilitatoAutore;
};
// The movies disabled in this run; only RipristinaMovieDisabilitati empties it.
std::vector<MovieSenzaCodec> movieSenzaCodec;

MovieSenzaCodec* CercaSenzaCodec(size_t indice) {
    for (MovieSenzaCodec& m : movieSenzaCodec)
        if (m.indice == indice) return &m;
    return nullptr;
}

void DisabilitaMovie(size_t indice, bool perSempre) {
    MediaTrigger& m = ListaMedia[indice];
    // A second call for an index keeps the first entry, so the author's bit recorded before the
    // first disabling is not replaced by the Disabled bit set here.
    if (MovieSenzaCodec* gia = CercaSenzaCodec(indice)) {
        gia->perSempre = gia->perSempre || perSempre;
    } else {
        movieSenzaCodec.push_back({indice, perSempre, (m.Options & Disabled) != 0});
    }
    m.Options |= Disabled;
}

std::string NomeMovie(const MediaTrigger& m) { return AnsiDaUtf8(NomeFileDaPercorso(m.MediaFile)); }

// Only media of the movie type count; names are compared by StessoNomeFilmato.
bool IsMovie(size_t indice, const std::string& nome) {
    return (ListaMedia[indice].TypeFlags & BitMovie) && StessoNomeFilmato(nome, NomeMovie(ListaMedia[indice]));
}

// The first movie media of that file name; ListaMedia.size() when none.
size_t CercaMovie(const std::string& nome) {
    for (size_t i = 0; i < ListaMedia.size(); ++i)
        if (IsMovie(i, nome)) return i;
    return ListaMedia.size();
}

// Three ways to verify: a media with a codec setup file runs it and asks the player; a media with
// a codec link opens the page, waits and asks; any other goes through the movie window in verify
// mode, unless CodecGiaRichiesto is set in StatoGioco, which counts as present.
bool VerificaConMovie(size_t indice, bool& connessione) {
    const MediaTrigger& m = ListaMedia[indice];
    if (m.Options & HasCodec) {
        const std::string nome = NomeMovie(m);
        if (m.Options & CodecSetupFile) {
            Messaggio("Now it's necessary to install video codec for Movie: " + nome +
                          AnsiDaUtf8(NomeFileDaPercorso(m.SoundFile)) + "\r\nClick on [OK] button to start setup",
                      StileOk);
            bool temporaneo = false;
            // The setup may be extracted into a temporary file, which is deleted after it has run;
            // an empty path skips the run but the question is still asked.
            const std::string setup = EstraiFileMedia(m.SoundFile, temporaneo, false, false);
            if (!setup.empty()) EseguiEAttendi(setup, "", false);
            if (temporaneo) CancellaFile(setup);
            return Messaggio("Video coded has been installed correctly?", StileSiNo) == RispostaSi;
        }
        Messaggio("Movie " + nome + " requires to download and install video codec: \r\n" +
                      AnsiDaUtf8(EstraiSezione(m.Syntax, "CODEC")) + "\r\nClick on [OK] button to go to download page:\r\n" +
                      AnsiDaUtf8(m.SoundFile),
                  StileOk);
        ApriDocumento(AnsiDaUtf8(m.SoundFile), "", false, "");
        // A 10 second pause before the question, while the download page opens.
        ClockSleep(10000);
        return Messaggio("Have you downloaded and installed requested video codec?", StileSiNo) == RispostaSi;
    }
    if (StatoGioco & CodecGiaRichiesto) return true;
    // The movie window reads MediaCorrente, so it must be set before ImpostaValori.
    MediaCorrente = m;
    // Only a file that does not end in .wmv sets the flag, since the window then goes straight to
    // asking for a connection; at the end the flag decides the message to close it.
    if (!UgualeSenzaCaso(EstensioneFile(NomeMovie(m)), ".wmv")) connessione = true;
    Dialog_Movie& finestra = DialogMovie();
    finestra.MessaggioDownload =
        "Please open your internet connection NOW\r\nIt's necessary download a codec for current movie\r\n"
        "Click on [OK] button in this window only after you opened internet connection";
    // Verify mode does the whole check inside ImpostaValori and leaves the window unloaded;
    // Risultato holds the answer.
    finestra.ImpostaValori(true, false);
    return finestra.Risultato;
}

}  // namespace

bool VerificaCodecFilmati() {
    // The records are loaded before matching, so movies verified in earlier runs are not checked
    // again.
    CaricaVideoCodecBin();
    bool daVerificare = false;
    bool connessione = false;
    for (size_t i = 0; i < ListaMedia.size(); ++i) {
        MediaTrigger& m = ListaMedia[i];
        if (!(m.TypeFlags & BitMovie)) continue;
        StampaLog("Found movie: " + AnsiDaUtf8(m.MediaFile));
        const std::string nome = NomeMovie(m);
        VideoCodecRecord* trovato = nullptr;
        // The first record whose name matches is used.
        for (VideoCodecRecord& r : ElencoVideoCodec)
            if (StessoNomeFilmato(r.NomeFilmato, nome)) {
                trovato = &r;
                break;
            }
        if (!trovato) {
            // A new movie is recorded as still to verify, and the file is saved at once.
            ElencoVideoCodec.push_back({NomeFilmatoFisso(nome), CodecDaVerificare});
            SalvaVideoCodecBin();
            daVerificare = true;
        } else if (trovato->StatoCodec == CodecPresente) {
            StampaLog("Alread verified movie: " + nome + ". Video codec is present");
        } else if (trovato->StatoCodec == CodecDisabilitato) {
            StampaLog("Video codec missing for Movie " + nome + ". This movie will be disabled");
            // A record saying disabled disables the media for good without asking the player
            // again.
            DisabilitaMovie(i, true);
        } else {
            StampaLog("Video codec for movie " + nome + " not yet verified");
            daVerificare = true;
        }
    }
    if (!daVerificare) {
        StampaLog("Not necessary further controls for movies");
        return true;
    }
    // The second pass goes over records, not media, so each movie name is checked once, including
    // records added by the first pass.
    for (size_t r = 0; r < ElencoVideoCodec.size(); ++r) {
        // A state no run writes is as good as not verified.
        const int32_t stato = ElencoVideoCodec[r].StatoCodec;
        if (stato == CodecPresente || stato == CodecDisabilitato) continue;
        const std::string nome = Trim(ElencoVideoCodec[r].NomeFilmato);
        // A record of another level of this game folder waits for its own.
        const size_t indice = CercaMovie(nome);
        if (indice == ListaMedia.size()) continue;
        // A verified codec is written to the record and saved straight away.
        if (VerificaConMovie(indice, connessione)) {
            ElencoVideoCodec[r].StatoCodec = CodecPresente;
            SalvaVideoCodecBin();
            continue;
        }
        // Yes writes the disabled state to the file; No disables the movie for this run only.
        const bool perSempre =
            Messaggio("Unluky, it's missing codec to play movie in this level.\r\nDo you want disable permanently movie: " +
                          nome,
                      StileSiNo) == RispostaSi;
        if (perSempre) {
            ElencoVideoCodec[r].StatoCodec = CodecDisabilitato;
            SalvaVideoCodecBin();
        }
        // Every media of that movie: one left on would fail where it fires.
        for (size_t i = indice; i < ListaMedia.size(); ++i)
            if (IsMovie(i, nome)) DisabilitaMovie(i, perSempre);
    }
    // Only shown when a non-.wmv movie went through the window's online check.
    if (connessione) Messaggio("Codec verify is complete, now you may close the connection", StileOk);
    return true;
}

bool TrattieniMovieSenzaCodec(size_t indice) {
    MovieSenzaCodec* m = CercaSenzaCodec(indice);
    // Only movies this run disabled for a missing codec are held back; any other index returns
    // False and is left alone.
    if (!m || indice >= ListaMedia.size()) return false;
    MediaTrigger& t = ListaMedia[indice];
    // The bit the caller left is taken as the author's, so RipristinaMovieDisabilitati puts it
    // back.
    m->disabilitatoAutore = (t.Options & Disabled) != 0;
    if (m->disabilitatoAutore) return true;
    t.Options |= Disabled;
    StampaLog("Video codec missing for Movie " + NomeMovie(t) + ". This movie will be disabled");
    return true;
}

// Matched by MediaCode, skipping entries whose index is past the end of ListaMedia.
bool MovieSenzaCodecNellaRun(int32_t codice) {
    for (const MovieSenzaCodec& m : movieSenzaCodec)
        if (m.indice < ListaMedia.size() && ListaMedia[m.indice].MediaCode == codice) return true;
    return false;
}

void RipristinaMovieDisabilitati() {
    for (const MovieSenzaCodec& m : movieSenzaCodec) {
        // Entries disabled for good keep Disabled, and indices past the list are skipped.
        if (m.perSempre || m.indice >= ListaMedia.size()) continue;
        if (m.disabilitatoAutore)
            ListaMedia[m.indice].Options |= Disabled;
        else
            ListaMedia[m.indice].Options &= ~Disabled;
    }
    // Emptied so the next run starts with no disabled movies.
    movieSenzaCodec.clear();
}

// INTERNET_AUTODIAL_FORCE_ONLINE dials without asking the user; the result is not checked.
void ApriConnessioneInternet() { InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, nullptr); }
