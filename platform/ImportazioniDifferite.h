#pragma once
// The system libraries that a program's start does not need are bound on
// the first call of one of their functions, not by the loader: each process
// start would otherwise pay for loading them (and what they load in turn),
// though most runs call few of them and some none. Nothing to call: the
// module binds itself, since it owns the import slots the callers read.
//
// A function is bound here when its library is heavy to load and no
// program needs it to start: ole32, oleaut32, shell32, comdlg32, wininet,
// msacm32, msimg32, dsound (the logger opens it only after its start) and
// winmm (under Wine it loads ole32 and msacm32 in turn). A library that
// cannot be loaded, or a function it lacks, makes the call fail as the
// function fails (a null, FALSE, 0, E_FAIL, DSERR_GENERIC, MMSYSERR_ERROR,
// MMSYSERR_NODRIVER or MCIERR_CANNOT_LOAD_DRIVER result) with the system's
// error in GetLastError.
