#pragma once
// The system libraries that a program's start does not need are bound on
// the first call of one of their functions, not by the loader: each process
// start would otherwise pay for loading them (and what they load in turn),
// though most runs call few of them and some none. Nothing to call: the
// module binds itself, since it owns the import slots the callers read.
//
// A function is bound here when its library is heavy to load and no
// program needs it to start: ole32, oleaut32, shell32, comdlg32, wininet,
// msacm32, msimg32, and dsound, which the logger opens only after its start.
// A library that cannot be loaded, or a function it
// lacks, makes the call fail as the function fails (a null, FALSE, E_FAIL or
// MMSYSERR_ERROR or DSERR_GENERIC result) with the system's error in GetLastError.
