#pragma once
// Steps of a run witnessed for the game stand-in's script.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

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
// the run watched the track the case played.
class TestimoneMedia : public Testimone {
public:
    explicit TestimoneMedia(const std::string& evento)
        : Testimone(
              evento,
              [aperta = false, n = 0]() mutable {
                  HWND h = FindWindowA("LudovaneTitoli", nullptr);
                  const bool ora = h && IsWindowVisible(h);
                  if (aperta && !ora) ++n;
                  aperta = ora;
                  return n;
              },
              20) {}
};
