// What the loader must load before any code of a program runs: the heavy
// system libraries are left to the first call that needs them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/TestFolders.h"

namespace {

// Reads a T at byte i of the buffer and gives a value-initialised T when it would run past the
// end, so an offset from a damaged file yields zeros rather than a read beyond the data; e.g. a
// 4-byte read at b.size() - 2 gives 0.
template <typename T>
T Leggi(const std::string& b, size_t i) {
    T v{};
    if (i + sizeof(T) <= b.size()) std::memcpy(&v, b.data() + i, sizeof(T));
    return v;
}

// The libraries of the import table, in lower case; a file that is no
// program gives none and <ok> false.
std::vector<std::string> LibrerieImportate(const std::string& percorso, bool& ok) {
    const std::string b = LeggiFileProva(percorso);
    std::vector<std::string> librerie;
    ok = false;
    // The DOS header's field at 0x3C holds the file offset of the NT signature.
    const auto pe = Leggi<uint32_t>(b, 0x3C);
    if (b.size() < 0x40 || Leggi<uint32_t>(b, pe) != IMAGE_NT_SIGNATURE) return librerie;
    const auto file = Leggi<IMAGE_FILE_HEADER>(b, pe + 4);
    const auto opzionale = Leggi<IMAGE_OPTIONAL_HEADER32>(b, pe + 4 + sizeof(IMAGE_FILE_HEADER));
    // The section table starts after the optional header, at the size the file header states, not
    // at sizeof of the struct.
    const size_t sezioni = pe + 4 + sizeof(IMAGE_FILE_HEADER) + file.SizeOfOptionalHeader;
    // Maps an RVA to a file offset through the section that holds it: a section at 0x2000 with raw
    // data at 0x600 maps RVA 0x2150 to 0x750. Gives npos when no section holds it.
    auto offsetDi = [&](uint32_t rva) -> size_t {
        for (WORD k = 0; k < file.NumberOfSections; ++k) {
            const auto h = Leggi<IMAGE_SECTION_HEADER>(b, sezioni + k * sizeof(IMAGE_SECTION_HEADER));
            const uint32_t estensione = std::max<uint32_t>(h.Misc.VirtualSize, h.SizeOfRawData);
            if (rva >= h.VirtualAddress && rva < h.VirtualAddress + estensione)
                return h.PointerToRawData + (rva - h.VirtualAddress);
        }
        return std::string::npos;
    };
    const uint32_t rva = opzionale.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    size_t d = offsetDi(rva);
    if (d == std::string::npos) return librerie;
    // Descriptors are walked one after another until the entry whose Name is 0, which ends the
    // table.
    for (;; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto descrittore = Leggi<IMAGE_IMPORT_DESCRIPTOR>(b, d);
        if (descrittore.Name == 0) break;
        const size_t nome = offsetDi(descrittore.Name);
        // A name that no section holds, or that lies past the file, returns what was gathered with
        // ok still false.
        if (nome == std::string::npos || nome >= b.size()) return librerie;
        std::string libreria = b.c_str() + nome;
        std::transform(libreria.begin(), libreria.end(), libreria.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        librerie.push_back(libreria);
    }
    // Reached only when the walk found the ending descriptor.
    ok = true;
    return librerie;
}

TEST(ProgramImports, NoDeliverableLoadsAHeavyLibraryAtItsStart) {
    for (const char* programma : {"Ludovane.exe", "Scrivane.exe", "Vistrelo.exe", "Tonvell.dll"}) {
        bool ok = false;
        const std::vector<std::string> librerie = LibrerieImportate(CartellaProgrammi() + "\\" + programma, ok);
        ASSERT_TRUE(ok) << programma;
        // Every program imports the kernel at least: the table was read.
        EXPECT_NE(std::find(librerie.begin(), librerie.end(), "kernel32.dll"), librerie.end()) << programma;
        // None of these may appear in any program's table.
        for (const char* pesante : {"ole32.dll", "oleaut32.dll", "shell32.dll", "comdlg32.dll", "wininet.dll",
                                    "msacm32.dll", "msimg32.dll", "dsound.dll", "winmm.dll"})
            EXPECT_EQ(std::find(librerie.begin(), librerie.end(), pesante), librerie.end())
                << programma << " imports " << pesante;
    }
}

}  // namespace
