// The inventory watch on a window of the test standing for the game's, at
// the top-left of the screen, whose top row the test paints.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ImageFormats.h"
#include "core/MediaConfig.h"
#include "core/SystemUtils.h"
#include "gamerun/InventoryWatch.h"
#include "savegames/SavegameFile.h"
#include "tests/gamerun/GameScript.h"

namespace {

using namespace giocoprova;
using enum LoggerFase;
// Short alias passed as the second argument of every Record built below.
constexpr uint8_t N = NessunValore;

// The cases depend on this 40 x 20 size: columns Larghezza - 2 and Larghezza - 1 in the grey-row
// table, and the item-name region 13,5 - 27,7 in the capture test.
constexpr int Larghezza = 40, Altezza = 20;
constexpr COLORREF Grigio = RGB(128, 128, 128), Nero = RGB(0, 0, 0), Rosso = RGB(200, 40, 40);
// These two private messages are posted, not sent, so they run only when something pumps this
// thread's queue. That is how a test acts while the watch is in the middle of its loop.
constexpr UINT Ridipingi = WM_APP, Esegui = WM_APP + 1;

// What the window shows: its top row, one pixel of that row, the rest.
struct Pittura {
    COLORREF Riga = Grigio;
    // A value of -1 paints no single pixel. Any other value is the column in row 0 that gets
    // Punto.
    int PuntoX = -1;
    COLORREF Punto = Nero;
    COLORREF Resto = Rosso;
    RECT Giallo{0, 0, 0, 0};  // an item name
};
// These are globals because the window procedure has no way to reach the fixture. SetUp resets the
// last three.
Pittura pittura;
std::function<void()> allaPompa;
bool azionePremuta = false;
// Every key-down and key-up the window gets lands here, so the last test can check that none
// reached the game.
std::vector<WPARAM> tastiRicevuti;

// A brush is created and deleted on each call, so repeated paints leave no GDI object behind.
void Riempi(HDC dc, int x, int y, int w, int h, COLORREF colore) {
    HBRUSH b = CreateSolidBrush(colore);
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The paint order matters: the rest first, then row 0, then the single pixel, then the yellow
// rectangle. Each layer overwrites the ones before it.
LRESULT CALLBACK ProceduraGioco(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Riempi(dc, 0, 0, Larghezza, Altezza, pittura.Resto);
        Riempi(dc, 0, 0, Larghezza, 1, pittura.Riga);
        if (pittura.PuntoX >= 0) SetPixel(dc, pittura.PuntoX, 0, pittura.Punto);
        const RECT& g = pittura.Giallo;
        Riempi(dc, g.left, g.top, g.right - g.left, g.bottom - g.top, RGB(230, 190, 0));
        EndPaint(h, &ps);
        return 0;
    }
    // Returning 1 skips the background erase, so the screen only ever shows what WM_PAINT draws.
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
        tastiRicevuti.push_back(wp);
        return 0;
    case Ridipingi:
        // Pittura{colour} sets only Riga and puts every other field back to its default. The
        // single pixel and the yellow rectangle disappear, which is why the item-name test later
        // logs "Failed capture: no yellow pixel".
        pittura = Pittura{static_cast<COLORREF>(wp)};
        // RDW_UPDATENOW paints before returning, and GdiFlush pushes any batched GDI calls. A
        // screen read made right after therefore sees the new colours.
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
        return 0;
    case Esegui:
        if (allaPompa) allaPompa();
        return 0;
    default:
        return DefWindowProcA(h, m, wp, lp);
    }
}

class Inventario : public ProvaGioco {
protected:
    // SetUp clears the shared globals before creating the window. The window's first paint already
    // reads pittura.
    void SetUp() override {
        ProvaGioco::SetUp();
        allaPompa = nullptr;
        azionePremuta = false;
        tastiRicevuti.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ProceduraGioco;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ProvaInventario";
        // The return is not checked. Once the class exists, later registrations return 0 and the
        // window is created from the first one.
        RegisterClassA(&wc);
        // WS_POPUP at 0,0 makes the client area the whole 40 x 20 block at the screen's top-left.
        // Topmost keeps other windows off it.
        finestra = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ProvaInventario", "Tomb Raider",
                                   WS_POPUP | WS_VISIBLE, 0, 0, Larghezza, Altezza, nullptr, nullptr, wc.hInstance,
                                   nullptr);
        ASSERT_TRUE(finestra);
        FinestraGioco = finestra;
        Dipingi(Pittura{});
        // The callback reports fixed key codes and returns true, so the watch always finds an
        // action key.
        TastiAzioneGioco = [](int16_t& tasto, int16_t& predefinito) {
            tasto = 0x1D;
            predefinito = 0x39;
            return true;
        };
        // The callback answers -1 while azionePremuta is set and 0 otherwise, whatever keys it is
        // asked about.
        ControlloGiocoPremuto = [](int16_t, int16_t) -> int16_t { return azionePremuta ? -1 : 0; };
    }
    void TearDown() override {
        DestroyWindow(finestra);
        // The destroy messages are handled here, before the next test registers and creates again.
        DoEvents();
        FinestraGioco = nullptr;
        allaPompa = nullptr;
        TastiAzioneGioco = nullptr;
        ControlloGiocoPremuto = nullptr;
        // This removes the slots that Savegame may have written in any test.
        for (int n = 0; n < 3; ++n) DeleteFileA(PercorsoSavegame(n).c_str());
        ProvaGioco::TearDown();
    }

    void Dipingi(const Pittura& p) {
        // What an earlier watch left in the queue goes first.
        DoEvents();
        // allaPompa is cleared only after the drain, so no action is left for a later Esegui.
        allaPompa = nullptr;
        pittura = p;
        // The window is raised back to topmost without moving, sizing or activating it, in case
        // another window came over it.
        SetWindowPos(finestra, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RedrawWindow(finestra, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
        DoEvents();
    }
    // At the end of the watch's first cycle, when it pumps events, the row
    // turns to this colour and then the action runs.
    void AllaFineDelPrimoCiclo(COLORREF riga, std::function<void()> azione = nullptr) {
        // Posted messages keep their order. The row therefore has its new colour before the action
        // runs, and both wait for the watch's own pump.
        PostMessageA(finestra, Ridipingi, riga, 0);
        allaPompa = std::move(azione);
        PostMessageA(finestra, Esegui, 0, 0);
    }
    // Writes a zeroed file of DimensioneSavegame bytes with numero stored little-endian at
    // OffsetNumeroSavegame. For example, numero 3 gives the bytes 03 00 00 00.
    static void Savegame(int32_t slot, int32_t numero) {
        std::string dati(DimensioneSavegame, '\0');
        for (int i = 0; i < 4; ++i) dati[OffsetNumeroSavegame + i] = static_cast<char>((numero >> (8 * i)) & 0xFF);
        ASSERT_TRUE(ScriviFileProva(PercorsoSavegame(slot), dati));
    }

    HWND finestra = nullptr;
};

TEST_F(Inventario, AGreyTopRowIsTheInventory) {
    struct Caso {
        const char* nome;
        Pittura pittura;
        bool accettaNero;
        bool atteso;
        bool tuttoNero;
    };
    // A red pixel at column 38 rejects the row, while one at column 39 still accepts it. The scan
    // stops before the last column.
    const Caso casi[] = {
        {"mid-grey row", {Grigio}, false, true, false},
        {"light grey row", {RGB(230, 230, 230), -1, Nero, Grigio}, false, true, false},
        {"one coloured pixel", {Grigio, 17, Rosso}, false, false, false},
        {"an almost grey pixel", {Grigio, 3, RGB(128, 128, 129)}, false, false, false},
        {"a coloured pixel where the row ends", {Grigio, Larghezza - 2, Rosso}, false, false, false},
        {"the last column is not looked at", {Grigio, Larghezza - 1, Rosso}, false, true, false},
        {"all black", {Nero, -1, Nero, Grigio}, false, false, true},
        {"all black, accepted", {Nero}, true, true, true},
        {"black with one grey pixel", {Nero, 5, Grigio}, false, true, false},
        {"a coloured row over a grey picture", {Rosso, -1, Nero, Grigio}, true, false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        Dipingi(c.pittura);
        // tuttoNero starts at the opposite of the expected value, so the check below proves
        // IsInventoryMode wrote it.
        bool tuttoNero = !c.tuttoNero;
        EXPECT_EQ(IsInventoryMode(c.accettaNero, tuttoNero, false), c.atteso);
        EXPECT_EQ(tuttoNero, c.tuttoNero);
        EXPECT_EQ(HaRiga("Inventory phase"), c.atteso);
        // "All black" is logged only for a black screen that was not accepted as the inventory.
        EXPECT_EQ(HaRiga("All black"), c.tuttoNero && !c.atteso);
    }
}

TEST_F(Inventario, WithTheLoggerItsInventoryPhaseAloneDecides) {
    ConLogger();
    bool tuttoNero = true;
    // A record without the inventory phase answers false even with black accepted, and it clears
    // tuttoNero.
    Registra({Record({}, N, 1, EventoNullo)});
    EXPECT_FALSE(IsInventoryMode(true, tuttoNero, false));
    EXPECT_FALSE(tuttoNero);

    // A red row that the screen check would reject is still the inventory once the logger records
    // StartInventory.
    Dipingi(Pittura{Rosso});
    Registra({Record(Inventory, N, 1, StartInventory)});
    EXPECT_TRUE(IsInventoryMode(false, tuttoNero, false));
    EXPECT_TRUE(HaRiga("Inventory phase"));
    // Asked for, the screen still tells.
    EXPECT_FALSE(IsInventoryMode(false, tuttoNero, true));
}

TEST_F(Inventario, TheWatchHoldsWhileTheInventoryIsOpen) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        int32_t ms;
    };
    const Caso casi[] = {
        {"a coloured row: not open", [this] { Dipingi(Pittura{Rosso}); }, 0},
        {"an all-black first look: not open", [this] { Dipingi(Pittura{Nero}); }, 0},
        {"three all-black cycles close it", [this] { AllaFineDelPrimoCiclo(Nero); }, 200},
        {"a level loads on a black screen",
         [this] {
             // The level loaded here is the one LivelloCorrente still shows after the loop.
             CaricaLivello(1);
             AllaFineDelPrimoCiclo(Nero);
         },
         50},
        {"the game ends", [this] { AllaFineDelPrimoCiclo(Grigio, [this] { FineGioco(); }); }, 50},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        // Each case starts from a grey row, so the watch begins inside the inventory.
        Dipingi(Pittura{});
        c.prepara();
        const uint32_t inizio = ClockTick();
        EXPECT_EQ(StopInventoryMode(), c.ms);
        EXPECT_EQ(ClockTick() - inizio, static_cast<uint32_t>(c.ms));
    }
    EXPECT_EQ(LivelloCorrente, 1);
}

TEST_F(Inventario, TheActionKeyCapturesTheItemUnlessALevelLoads) {
    struct Caso {
        const char* nome;
        std::vector<MediaTrigger> media;
        int32_t alert;  // the mark of an alert on the screen, 0 none
        bool caricamento;
        bool azione;   // the key is looked at
        bool cattura;  // the item is captured
        int32_t caricati = -1;  // the records loaded; -1 all, the others a spare one
    };
    const MediaTrigger action = Trigger(1, TriggerCdNessuno, 0, QualsiasiLivello, BitAction);
    const Caso casi[] = {
        {"an action media", {action}, 0, false, true, true},
        {"a level loads", {action}, 0, true, true, false},
        {"an action media of this level", {Trigger(1, TriggerCdNessuno, 0, 2, BitAction)}, 0, false, true, true},
        {"only another level's", {Trigger(1, TriggerCdNessuno, 0, 1, BitAction)}, 0, false, false, false},
        {"only a disabled one", {Trigger(1, TriggerCdNessuno, Disabled, -1, BitAction)}, 0, false, false, false},
        {"an alert runs", {action}, AlertInCorso, false, false, false},
        {"a full-screen alert runs", {action}, AlertSchermoInCorso, false, false, false},
        {"no action media", {Trigger(1, TriggerCdNessuno)}, 0, false, false, false},
        {"only in the spare record", {Trigger(1, TriggerCdNessuno), action}, 0, false, false, false, 1},
    };
    // The action control reads as pressed in every case.
    azionePremuta = true;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        ListaMedia = c.media;
        // A value of -1 counts every trigger. In the last case only the first of two counts, so
        // the action trigger at index 1 lies beyond the count.
        HeaderMcf.TriggerCount = c.caricati < 0 ? static_cast<int32_t>(c.media.size()) : c.caricati;
        // Level 2 is current, so a trigger for level 2 matches and one for level 1 does not.
        LivelloCorrente = 2;
        ModificheAvvio = c.alert;
        for (HANDLE h : tenuti) CloseHandle(h);
        tenuti.clear();
        // This case loads a level before the watch starts.
        if (c.caricamento) CaricaLivello(1);
        Dipingi(Pittura{});
        AllaFineDelPrimoCiclo(Nero);
        StopInventoryMode();
        EXPECT_TRUE(HaRiga("Inventory phase"));
        EXPECT_EQ(HaRiga("Detected Action command"), c.azione);
        EXPECT_EQ(HaRiga("Ignore: is action command for load game"), c.caricamento);
        EXPECT_EQ(HaRiga("Failed capture: no yellow pixel"), c.cattura);
        // The key that leaves for a load ends the watch in its first cycle.
        EXPECT_EQ(ContaRighe("Inventory phase"), c.caricamento ? 1 : 5);
    }
}

TEST_F(Inventario, TheItemNameOfTheWindowedGamePerformsTheFirstMatchingActionMedia) {
    // The item name of a 40 x 20 picture lies in 13,5 - 27,7: 8 x 2 yellow
    // pixels there, and in a reference bitmap at 3,4.
    const std::string riferimento = CartellaTrle + "\\nome.bmp";
    const std::string giallo("\x00\xBE\xE6", 3);
    // The buffer is 20 x 10 pixels at 3 bytes each, all zero to start. Pixel x,y starts at byte
    // (y*20+x)*3; for example, 3,4 starts at byte 249.
    std::string bgr(20 * 10 * 3, '\0');
    for (int y = 4; y < 6; ++y)
        for (int x = 3; x < 11; ++x) bgr.replace(static_cast<size_t>((y * 20 + x) * 3), 3, giallo);
    ASSERT_TRUE(ScriviFileProva(riferimento, ComponiBmp24(20, 10, bgr)));
    // BOUND 3:4:10:5 covers exactly the columns 3-10 and rows 4-5 painted yellow above.
    const std::string sezione = "<ACTION>\r\n#FLAGS#=0\r\n#MEDIA_CODE#=77\r\n#TOLLERANCE#=0\r\n#M_POINTS#=0\r\n"
                                "#IMAGE#=" + riferimento + "\r\n#BOUND#=3:4:10:5\r\n<END_ACTION>\r\n";
    ListaMedia = {Trigger(1, TriggerCdNessuno, 0, QualsiasiLivello, BitAction),
                  Trigger(2, TriggerCdNessuno, 0, QualsiasiLivello, BitAction)};
    for (MediaTrigger& m : ListaMedia) m.Syntax = sezione;
    HeaderMcf.TriggerCount = 2;
    HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode);
    azionePremuta = true;
    // The yellow covers columns 15-22 and rows 5-6 of the window, 8 x 2 pixels like the reference.
    Dipingi(Pittura{Grigio, -1, Nero, Rosso, {15, 5, 23, 7}});
    AllaFineDelPrimoCiclo(Nero);
    StopInventoryMode();
    // Taken from the name region's corner 13,5, columns 15-22 become 2-9 and rows 5-6 become 0-1.
    EXPECT_TRUE(HaRiga("Bound yellow text: 2,0 - 9,1"));
    EXPECT_TRUE(HaRiga("Captured pattern image"));
    // The second media with the same image is not compared.
    EXPECT_EQ(ContaRighe("Verify for matching"), 1);
    EXPECT_TRUE(HaRiga("Comparison for Media Action code = 1"));
    EXPECT_TRUE(HaRiga("Images match: start media code = 77"));
    // The name gone, the key still down: nothing to capture.
    EXPECT_TRUE(HaRiga("Failed capture: no yellow pixel"));
    DeleteFileA(riferimento.c_str());
}

// The cover's alert and the one drawn on the full-screen game alike.
TEST_F(Inventario, AnAlertsInventoryTimeCountsOnlyWhenTheGameWasSaved) {
    for (int32_t alert : {AlertInCorso, AlertSchermoInCorso}) {
        // Saved a while after the last read of the folder, or just after it.
        for (int modo : {0, 1, 2}) {
            const bool salva = modo != 0;
            SCOPED_TRACE(alert == AlertInCorso ? "cover" : "full screen");
            SCOPED_TRACE(modo == 0 ? "not saved" : modo == 1 ? "saved" : "saved at once");
            AzzeraLog();
            // The cache reads the folder again, without the last case's save.
            ClockAdvance(1000);
            // Slot 1 holding number 3 is the savegame present before the inventory opens.
            Savegame(1, 3);
            ModificheAvvio = alert;
            DialogCover().Show();
            Dipingi(Pittura{});
            bool coperto = true;
            AllaFineDelPrimoCiclo(Nero, [&] {
                // This is read while the watch runs, which is when the cover may be hidden.
                coperto = CoverVisibile();
                // Saving takes the player a while; the cache reads the folder at
                // most once a second.
                if (salva) Savegame(2, 4);
                if (modo == 1) ClockAdvance(1000);
            });
            const uint32_t inizio = ClockTick();
            StopInventoryMode();
            // Only the cover's alert is hidden while the inventory is open.
            EXPECT_EQ(coperto, alert != AlertInCorso);
            EXPECT_TRUE(CoverVisibile());
            // The start time is the tick when StopInventoryMode began. The action's advance comes
            // after it.
            EXPECT_EQ(TickInizioInventario, inizio);
            EXPECT_TRUE(HaRiga("Set start time inventory"));
            EXPECT_TRUE(HaRiga("Current last savegame: " + PercorsoSavegame(1)));
            EXPECT_TRUE(HaRiga("Exit from inventory with last savegame: " + PercorsoSavegame(salva ? 2 : 1)));
            EXPECT_EQ(HaRiga("User has saved the game: sign inventory time for suspend mode"), salva);
            EXPECT_EQ(HaRiga("No saving game operation: ignore inventory time for suspend mode"), !salva);
            // The time flag in ModificheAvvio is set only when a newer savegame appeared.
            EXPECT_EQ(HaBit(ModificheAvvio, TempoInventarioInCorso), salva);
            // Slot 2 is removed so the next case starts with slot 1 alone.
            DeleteFileA(PercorsoSavegame(2).c_str());
        }
    }
}

TEST_F(Inventario, WithoutSavegamesTheInventoryTimeIsStillTimed) {
    // No savegame is written here, and TearDown removed those of earlier tests.
    ModificheAvvio = AlertInCorso;
    AllaFineDelPrimoCiclo(Nero);
    StopInventoryMode();
    EXPECT_TRUE(HaRiga("No savegame in trle folder"));
    EXPECT_TRUE(HaRiga("No saving game operation: ignore inventory time for suspend mode"));
    EXPECT_FALSE(HaBit(ModificheAvvio, TempoInventarioInCorso));
}

TEST_F(Inventario, TheProgressTestGivesTheTimeSpentInTheInventory) {
    ConLogger();
    Registra({Record(Inventory, N, 1, StartInventory)});
    // The action records the inventory's end, which the progress check reads on its next look.
    const auto chiudi = [this] { Registra({Record({}, N, 1, EndInventory)}); };
    bool interrompi = true;
    // The game has the focus: a key sent to it (an Escape would close its inventory) arrives here.
    SetForegroundWindow(finestra);
    SetFocus(finestra);
    DoEvents();
    // Keys produced by the focus change itself are dropped before the check.
    tastiRicevuti.clear();
    AllaFineDelPrimoCiclo(Grigio, chiudi);
    // With StartInventory recorded, the progress check spends 50 ms in the inventory and clears
    // interrompi.
    EXPECT_EQ(AnalisiGameProgress(interrompi, -1, false), 50);
    EXPECT_FALSE(interrompi);
    DoEvents();
    // This confirms the window received no key while the inventory closed.
    EXPECT_TRUE(tastiRicevuti.empty());

    // A level that turns the watch off is not watched at all.
    Registra({Record(Inventory, N, 1, StartInventory)});
    // With this header option the same StartInventory record yields 0 and no inventory line.
    HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::NoInventoryWatch);
    AzzeraLog();
    EXPECT_EQ(AnalisiGameProgress(interrompi, -1, false), 0);
    EXPECT_FALSE(HaRiga("Inventory phase"));
}

}  // namespace
