#include "platform/FileTenuti.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A file as its handles tell it: its number on its volume, its size and
// its last write. Two files of two volumes that share all three are not met.
struct Identita {
    LONGLONG numero = 0, dimensione = 0, scrittura = 0;
    bool operator==(const Identita&) const = default;
};

struct StatoIo {
    void* stato;
    ULONG_PTR informazione;
};
using InterrogaFile = LONG(WINAPI*)(HANDLE, StatoIo*, void*, ULONG, ULONG);
constexpr ULONG ClasseBase = 4, ClasseStandard = 5, ClasseInterna = 6;

// One entry of the system's extended handle list (information class 64).
struct VoceManiglia {
    void* oggetto;
    ULONG_PTR pid;
    ULONG_PTR maniglia;
    ULONG accesso;
    USHORT creatore;
    USHORT tipo;
    ULONG attributi;
    ULONG riservato;
};
struct TestaLista {
    ULONG_PTR quante;
    ULONG_PTR riservato;
};

using InterrogaSistema = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
constexpr ULONG ClasseManiglieEstese = 64;
constexpr LONG LunghezzaErrata = static_cast<LONG>(0xC0000004);
constexpr size_t ListaMassima = size_t{256} << 20;
// The game reads its tracks and levels. A handle it can write or delete
// through is never copied: a copy alive at the instant the game closed it
// would keep its sharing, and the game's next open to write could fail.
// (A synchronous pipe's handle has write rights too.)
constexpr ULONG AccessoScrittura = FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE;

thread_local int Viste = 0;
thread_local bool ElencoPronto = false;
thread_local uint32_t ElencoPid = 0;
thread_local std::vector<Identita> Elenco;

// From the file's own records only: the volume's serial would cost a look
// at the volume for every handle. The kind comes first: the device query
// never waits on a read pending on the handle, as a pipe's can.
bool IdentitaDi(HANDLE h, Identita& id) {
    static const auto interroga = reinterpret_cast<InterrogaFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
    if (!interroga || GetFileType(h) != FILE_TYPE_DISK) return false;
    StatoIo io{};
    LONGLONG interna = 0;
    LONGLONG base[5] = {};      // creation, access, write, change, attributes
    LONGLONG standard[3] = {};  // allocated, end of file, links and flags
    if (interroga(h, &io, &interna, sizeof interna, ClasseInterna) < 0 ||
        interroga(h, &io, base, sizeof base, ClasseBase) < 0 ||
        interroga(h, &io, standard, sizeof standard, ClasseStandard) < 0)
        return false;
    id = {interna, standard[1], base[2]};
    return true;
}

// The handles of every process, checked against the bytes the system gave.
const VoceManiglia* ElencaManiglie(std::vector<char>& buffer, size_t& quante) {
    static const auto interroga = reinterpret_cast<InterrogaSistema>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!interroga) return nullptr;
    if (buffer.size() < 65536) buffer.resize(65536);
    // Handles come and go between two calls: the list may outgrow a size
    // the system named a few times over.
    for (int prova = 0; prova < 8; ++prova) {
        ULONG serve = 0;
        const LONG stato = interroga(ClasseManiglieEstese, buffer.data(), static_cast<ULONG>(buffer.size()), &serve);
        if (stato == LunghezzaErrata) {
            const size_t nuova = std::max<size_t>(buffer.size() * 2, size_t{serve} + 65536);
            if (nuova > ListaMassima) return nullptr;
            buffer.resize(nuova);
            continue;
        }
        if (stato < 0 || buffer.size() < sizeof(TestaLista)) return nullptr;
        TestaLista testa;
        std::memcpy(&testa, buffer.data(), sizeof testa);
        if (testa.quante > (buffer.size() - sizeof(TestaLista)) / sizeof(VoceManiglia)) return nullptr;
        quante = testa.quante;
        return reinterpret_cast<const VoceManiglia*>(buffer.data() + sizeof(TestaLista));
    }
    return nullptr;
}

// The files the process holds open; <propria> is the look's own handle.
bool ElencaFileProcesso(uint32_t pid, HANDLE processo, HANDLE propria, std::vector<Identita>& file) {
    std::vector<char> buffer;
    size_t quante = 0;
    const VoceManiglia* voci = ElencaManiglie(buffer, quante);
    if (!voci) return false;
    const DWORD io = GetCurrentProcessId();
    const bool stesso = pid == io;
    HANDLE sorgente = stesso ? GetCurrentProcess() : processo;
    const auto valore = reinterpret_cast<ULONG_PTR>(propria);
    // The kind number of files, from the look's own handle.
    int tipoFile = -1;
    for (size_t i = 0; i < quante; ++i)
        if (voci[i].pid == io && voci[i].maniglia == valore) tipoFile = voci[i].tipo;
    for (size_t i = 0; i < quante; ++i) {
        const VoceManiglia& v = voci[i];
        if (v.pid != pid || (tipoFile >= 0 && v.tipo != tipoFile)) continue;
        if ((stesso && v.maniglia == valore) || (v.accesso & AccessoScrittura)) continue;
        // The copy is the holder's own open, with its own sharing: it adds
        // no open that another could conflict with.
        HANDLE copia = nullptr;
        if (!DuplicateHandle(sorgente, reinterpret_cast<HANDLE>(v.maniglia), GetCurrentProcess(), &copia, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            continue;
        Identita id;
        if (IdentitaDi(copia, id)) file.push_back(id);
        CloseHandle(copia);
    }
    return true;
}

}  // namespace

bool FileTenutoDaProcesso(const std::string& percorso, uint32_t pid, void* processo) {
    if (pid == 0 || percorso.empty()) return false;
    if (pid != GetCurrentProcessId() && !processo) return false;
    HANDLE propria = CreateFileA(percorso.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    if (propria == INVALID_HANDLE_VALUE) return false;
    bool tenuto = false;
    Identita cercata;
    if (IdentitaDi(propria, cercata)) {
        std::vector<Identita> locale;
        const std::vector<Identita>* file = nullptr;
        if (Viste > 0 && ElencoPronto && ElencoPid == pid) {
            file = &Elenco;
        } else if (ElencaFileProcesso(pid, static_cast<HANDLE>(processo), propria, locale)) {
            if (Viste > 0) {
                Elenco = std::move(locale);
                ElencoPid = pid;
                ElencoPronto = true;
                file = &Elenco;
            } else {
                file = &locale;
            }
        }
        tenuto = file && std::find(file->begin(), file->end(), cercata) != file->end();
    }
    CloseHandle(propria);
    return tenuto;
}

VistaFileTenuti::VistaFileTenuti() { ++Viste; }

VistaFileTenuti::~VistaFileTenuti() {
    if (--Viste == 0) {
        ElencoPronto = false;
        Elenco.clear();
    }
}
