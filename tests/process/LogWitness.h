#pragma once
// A step of a run that shows only in the program's log, witnessed for the
// game stand-in's script.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/LogText.h"
#include "tests/support/TestFolders.h"

// The witness of a step of the run that shows only in its log: each time
// one more line holding <testo> has reached the log file (written
// out every two seconds at most), the auto-reset event <evento> is set, so
// that the game's script goes on ("waitevent") only once the program has
// taken that step, however slowly the machine runs.
class TestimoneRiga {
public:
    TestimoneRiga(const std::string& evento, std::string log, std::string testo)
        : evento_(CreateEventA(nullptr, FALSE, FALSE, evento.c_str())), nome_(evento), filo_([this, log, testo] {
              int visti = 0;
              ULONGLONG misura = ~0ull;
              while (!finito_) {
                  WIN32_FILE_ATTRIBUTE_DATA a{};
                  if (GetFileAttributesExA(log.c_str(), GetFileExInfoStandard, &a)) {
                      const ULONGLONG ora = (ULONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
                      if (ora != misura) {
                          misura = ora;
                          int n = 0;
                          for (const std::string& r : TestiRigheLog(LeggiFileProva(log)))
                              if (r.find(testo) != std::string::npos) ++n;
                          for (; visti < n; ++visti) SetEvent(evento_);
                          viste_ = visti;
                      }
                  }
                  Sleep(50);
              }
          }) {}
    ~TestimoneRiga() {
        Ferma();
        if (evento_) CloseHandle(evento_);
    }
    TestimoneRiga(const TestimoneRiga&) = delete;
    TestimoneRiga& operator=(const TestimoneRiga&) = delete;
    void Ferma() {
        finito_ = true;
        if (filo_.joinable()) filo_.join();
    }
    int Viste() const { return viste_; }
    // The script line that waits for it; its bound only keeps a run whose
    // step never comes from hanging, and the test then fails on the log.
    std::string Attendi() const { return "waitevent " + nome_ + " 60000\n"; }

private:
    HANDLE evento_;
    std::string nome_;
    std::atomic<bool> finito_{false};
    std::atomic<int> viste_{0};
    std::thread filo_;
};
