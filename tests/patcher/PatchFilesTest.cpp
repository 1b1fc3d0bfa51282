// What only Windows shows of the patcher on files: the time of a file left
// alone, and a program in use that cannot be replaced.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/patcher/PatchFixture.h"
#include "tests/support/SyntheticExe.h"

namespace {

class PatchSuFile : public ProvaPatch {
protected:
    static FILETIME Scritto(const std::string& percorso) {
        WIN32_FILE_ATTRIBUTE_DATA a{};
        GetFileAttributesExA(percorso.c_str(), GetFileExInfoStandard, &a);
        return a.ftLastWriteTime;
    }
    // The file's time set years back: any write now gives it another, however
    // coarse the file system's times are.
    static FILETIME Invecchia(const std::string& percorso) {
        SYSTEMTIME st{2001, 1, 1, 1, 12, 0, 0, 0};
        FILETIME vecchio{};
        SystemTimeToFileTime(&st, &vecchio);
        HANDLE h = CreateFileA(percorso.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &vecchio));
        CloseHandle(h);
        return Scritto(percorso);
    }
};

TEST_F(PatchSuFile, ARunningProgramIsLeftWholeWhenItCannotBeReplaced) {
    const std::string originale = EseguibileSintetico({});
    ASSERT_TRUE(ScriviFileProva(Gioco(), originale));
    ASSERT_TRUE(ScriviFileProva(Store("One.ptc"), ScriviFilePatch(Semplice())));
    // Held as a running program holds its file: read, no delete.
    HANDLE h = CreateFileA(Gioco().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string firma;
    EXPECT_EQ(ApplicaPatch(Store("One.ptc"), Gioco(), false, firma), NonRiconosciuta);
    EXPECT_EQ(ApplicaFastPatchUE(Gioco(), false), NonRiconosciuta);
    CloseHandle(h);
    EXPECT_EQ(LeggiFileProva(Gioco()), originale);
    EXPECT_FALSE(EsisteFileProva(trle / "_tem_tomb4.exe"));
}

// A patch applied again, and the next run that finds every set in place,
// write nothing, not even the file's time.
TEST_F(PatchSuFile, AppliedAgainNothingIsWrittenNotEvenTheTime) {
    struct Caso {
        const char* nome;
        std::function<void(bool ancora)> applica;
    };
    const std::vector<Caso> casi = {
        {"one patch file",
         [this](bool ancora) {
             std::string firma;
             EXPECT_EQ(ApplicaPatch(Store("One.ptc"), Gioco(), false, firma), ancora ? GiaApplicata : Applicata);
         }},
        {"the run's sets",
         [](bool) {
             OpzioniGioco = 0;
             PatchTomb4("");
         }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(ScriviFileProva(Gioco(), EseguibileSintetico({})));
        ASSERT_TRUE(ScriviFileProva(Store("One.ptc"), ScriviFilePatch(Semplice())));
        caso.applica(false);
        ASSERT_NE(LeggiFileProva(Gioco()), EseguibileSintetico({})) << "the first time patches";
        const FILETIME prima = Invecchia(Gioco());
        caso.applica(true);
        const FILETIME dopo = Scritto(Gioco());
        EXPECT_EQ(CompareFileTime(&prima, &dopo), 0);
    }
}

}  // namespace
