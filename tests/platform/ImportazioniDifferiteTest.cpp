// The heavy system libraries bound at their first call.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>
#include <shlobj.h>

#include <string>

namespace {

// The first call binds and answers as the function does; the later calls
// go straight to it.
TEST(ImportazioniDifferite, TheFirstCallBindsAndEveryCallAnswers) {
    char prima[MAX_PATH] = {}, dopo[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_WINDOWS, nullptr, 0, prima), S_OK);
    EXPECT_NE(GetModuleHandleA("shell32.dll"), nullptr);
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_WINDOWS, nullptr, 0, dopo), S_OK);
    EXPECT_STRNE(prima, "");
    EXPECT_STREQ(prima, dopo);

    // A header that declares the function without import reaches it by its
    // plain name: the stub jumps through the same slot. A bound call answers
    // a null stream as the library does, not with the failure of no binding.
    for (int volta = 0; volta < 2; ++volta) EXPECT_EQ(acmStreamClose(nullptr, 0), MMSYSERR_INVALHANDLE) << volta;
}

}  // namespace
