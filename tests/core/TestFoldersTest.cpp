// The test folders' look at a file another program writes: it tells a file
// still held by its writer, and never stands in the way of that program's
// removal of it (a capture the program takes away after a black picture).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "tests/support/TestFolders.h"
#include "tests/support/TestWaits.h"

TEST(TestFolders, TheWriterLookTellsAHeldFileAndNeverHoldsItsRemoval) {
    CartellaProva cartella;
    const std::string file = cartella / "capture.bmp";
    EXPECT_FALSE(ScrittoreHaChiuso(file));
    HANDLE scrittore =
        CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(scrittore, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ScrittoreHaChiuso(file));
    CloseHandle(scrittore);
    EXPECT_TRUE(ScrittoreHaChiuso(file));

    // A witness looking over and over while the program removes the file:
    // every removal goes through.
    std::atomic<bool> fine{false};
    std::thread testimone([&] {
        while (!fine) ScrittoreHaChiuso(file);
    });
    int rifiutate = 0;
    for (int volta = 0; volta < 300; ++volta) {
        // A removal lets the name go once the look has closed its handle.
        ASSERT_TRUE(AttendiStato([&] { return ScriviFileProva(file, "BM"); }));
        if (!DeleteFileA(file.c_str())) {
            if (GetLastError() == ERROR_SHARING_VIOLATION) ++rifiutate;
            ASSERT_TRUE(AttendiStato([&] { return DeleteFileA(file.c_str()) || !EsisteFileProva(file); }));
        }
        ASSERT_TRUE(AttendiStato([&] { return !EsisteFileProva(file); }));
    }
    fine = true;
    testimone.join();
    EXPECT_EQ(rifiutate, 0) << "removals refused while the look held the file";
}
