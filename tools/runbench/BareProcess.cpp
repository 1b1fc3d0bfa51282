// A program that only exits, built as the programs are: RunBench starts it
// as the run starts the logger and the game, to time what the system itself
// costs for a process start.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
