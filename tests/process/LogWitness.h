#pragma once
// Steps of a run witnessed for the game stand-in's script.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/ImageFormats.h"
#include "tests/support/LogText.h"
#include "tests/support/TestFolders.h"

// A step of the run seen from outside the program: a thread counts the
// times the step was taken (<conta> gives the count so far) and sets the
// auto-reset event <evento> once for each, so that the game's script goes
// on ("waitevent") only once the program has taken it, however slowly the
// machine runs.
class Testimone {
public:
    Testimone(const std::string& evento, std::function<int()> conta, DWORD passo)
        : evento_(CreateEventA(nullptr, FALSE, FALSE, evento.c_str())), nome_(evento),
          filo_([this, conta = std::move(conta), passo] {
              int visti = 0;
              while (!finito_) {
                  for (const int n = conta(); visti < n; ++visti) SetEvent(evento_);
                  viste_ = visti;
                  Sleep(passo);
              }
          }) {}
    ~Testimone() {
        Ferma();
        if (evento_) CloseHandle(evento_);
    }
    Testimone(const Testimone&) = delete;
    Testimone& operator=(const Testimone&) = delete;
    void Ferma() {
        finito_ = true;
        if (filo_.joinable()) filo_.join();
    }
    int Viste() const { return viste_; }
    const std::string& Nome() const { return nome_; }
    // The script line that waits for it; its bound only keeps a run whose
    // step never comes from hanging, and the test then fails on its checks.
    std::string Attendi() const { return "waitevent " + nome_ + " 60000\n"; }

private:
    HANDLE evento_;
    std::string nome_;
    std::atomic<bool> finito_{false};
    std::atomic<int> viste_{0};
    std::thread filo_;
};

// Each line holding <testo> that reaches the log file (written out every
// two seconds at most).
class TestimoneRiga : public Testimone {
public:
    TestimoneRiga(const std::string& evento, std::string log, std::string testo)
        : Testimone(
              evento,
              [log = std::move(log), testo = std::move(testo), misura = ~0ull, n = 0]() mutable {
                  WIN32_FILE_ATTRIBUTE_DATA a{};
                  if (!GetFileAttributesExA(log.c_str(), GetFileExInfoStandard, &a)) return n;
                  const ULONGLONG ora = (ULONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
                  if (ora == misura) return n;
                  misura = ora;
                  n = 0;
                  for (const std::string& r : TestiRigheLog(LeggiFileProva(log)))
                      if (r.find(testo) != std::string::npos) ++n;
                  return n;
              },
              50) {}
};

// Each time a media window of the program has come and gone. A negative
// case ends on such a witness: a trigger that must fire, seen, proves that
// the run watched the track the case played. The program raises its own
// thread's priority for the whole of each media window and gives it back
// after it: the witness marks that thread with a priority the program never
// gives itself, so that each write of the program's stays until it is seen,
// and counts the givings back. It marks again only after a look that saw a
// giving back: a raise landing between that look and the mark is lost, and
// the giving back that ends its window lands on the mark; a look that saw
// the raised priority leaves it, and the giving back shows over it.
class TestimoneMedia : public Testimone {
public:
    explicit TestimoneMedia(const std::string& evento)
        : Testimone(
              evento,
              [filo = std::make_shared<FiloProgramma>(), n = 0]() mutable {
                  if (filo->Priorita() == THREAD_PRIORITY_NORMAL) {
                      ++n;
                      filo->Segna();
                  }
                  return n;
              },
              20) {}

private:
    static constexpr int Segno = THREAD_PRIORITY_ABOVE_NORMAL;
    // The main thread of the program's run, found by its main window, and
    // marked once found at its given-back priority.
    class FiloProgramma {
    public:
        ~FiloProgramma() {
            if (filo_) CloseHandle(filo_);
        }
        int Priorita() {
            if (filo_ && WaitForSingleObject(filo_, 0) == WAIT_OBJECT_0) {
                CloseHandle(filo_);
                filo_ = nullptr;
            }
            if (!filo_) {
                HWND principale = FindWindowA("LudovaneMain", nullptr);
                const DWORD id = principale ? GetWindowThreadProcessId(principale, nullptr) : 0;
                filo_ = id ? OpenThread(THREAD_QUERY_INFORMATION | THREAD_SET_INFORMATION | SYNCHRONIZE, FALSE, id)
                           : nullptr;
                if (!filo_) return THREAD_PRIORITY_ERROR_RETURN;
                // The state as found is no write of the program's; a window
                // already open is counted once it is given back.
                const int trovata = GetThreadPriority(filo_);
                if (trovata != THREAD_PRIORITY_NORMAL) return trovata;
                Segna();
                return Segno;
            }
            return GetThreadPriority(filo_);
        }
        void Segna() { SetThreadPriority(filo_, Segno); }

    private:
        HANDLE filo_ = nullptr;
    };
};

// Each line of the game stand-in's own log (written out line by line, so
// seen at once) that begins with <inizio>: a key it received, a file it
// wrote, a step of its script.
class TestimoneGioco : public Testimone {
public:
    TestimoneGioco(const std::string& evento, std::string log, std::string inizio)
        : Testimone(
              evento,
              [log = std::move(log), inizio = "\n" + std::move(inizio)] {
                  const std::string testo = "\n" + LeggiFileProva(log);
                  int n = 0;
                  for (size_t da = testo.find(inizio); da != std::string::npos; da = testo.find(inizio, da + 1)) ++n;
                  return n;
              },
              20) {}
};

// A trigger that TestimoneMedia sees: a picture for a second on track
// <traccia> of level <livello> (-1: any), listed after the triggers it
// witnesses, so that it comes once the run has looked at theirs on the same
// start of the track. Its picture is QuadroTestimone() in the store as
// quadro.bmp.
inline std::string TriggerTestimone(int32_t codice, int32_t traccia, int32_t livello = -1) {
    return "[Trigger]\r\nTypeFlags=0x90\r\nMediaCode=" + std::to_string(codice) + "\r\nTriggerCd=" +
           std::to_string(traccia) + "\r\nLevel=" + std::to_string(livello) +
           "\r\nMediaFile=quadro.bmp\r\nColor=0xFFFFFF\r\nCharRow=19\r\nBoundRect=100:600:900:950\r\n"
           "Duration=1\r\nText=<TEXT>Witness<END_TEXT>\r\n";
}
inline std::string QuadroTestimone() { return ComponiBmp24(2, 1, std::string(6, '\x60')); }

// Each "checkpoint <evento>" of the stand-in's script followed by a whole
// tick of the run: the run lowers the game's class for each tick and gives
// it back after it, writing the game's main thread's priority after each
// class. At a checkpoint the stand-in logs each class and priority it sees,
// and marks that thread with a priority the run never gives whenever the
// run has written it, so that even the shortest tick stays until it is
// seen, whatever class the run gives back: three lines without the mark are
// three of the run's writes after the checkpoint, and as the run lowers
// and gives back in turn, they hold at least one lowering and the giving
// back after it. The game goes on only once the run's timer has followed it
// past that point.
class TestimoneTick : public Testimone {
public:
    TestimoneTick(const std::string& evento, std::string logGioco)
        : Testimone(
              evento,
              [log = std::move(logGioco), punto = "checkpoint " + evento] {
                  static_assert(THREAD_PRIORITY_ABOVE_NORMAL == 1, "the stand-in's mark");
                  const std::string segno = " thread 1";
                  const std::string testo = LeggiFileProva(log);
                  int n = 0;
                  int cambi = -1;
                  for (size_t da = 0; da < testo.size();) {
                      size_t a = testo.find('\n', da);
                      if (a == std::string::npos) break;
                      const std::string riga = testo.substr(da, a - da);
                      if (riga == punto) cambi = 0;
                      const bool segnata = riga.size() >= segno.size() &&
                                           riga.compare(riga.size() - segno.size(), segno.size(), segno) == 0;
                      if (cambi >= 0 && riga.rfind("priority class ", 0) == 0 && !segnata && ++cambi == 3) {
                          ++n;
                          cambi = -1;
                      }
                      da = a + 1;
                  }
                  return n;
              },
              20) {}
    std::string Punto() const { return "checkpoint " + Nome() + " 60000\n"; }
};
