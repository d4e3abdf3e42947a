// The few desktop calls the driver makes besides its console and its music.
#pragma once

#include <cstdint>

using InstanceHandle = void*;
using WindowHandle = void*;

constexpr unsigned MB_OK = 0;  // the box has only an OK button

// Tells the user: "zemrik: <text>" on standard error (printMessage, without the text's final line
// break) and, where the back-end can, a box with the caption and the same escaped text, waiting
// until it is closed. Returns 1, the OK button.
int MessageBoxA(WindowHandle owner, const char* text, const char* caption, unsigned type);

// No window of ours is in front before the console opens: always null.
WindowHandle GetForegroundWindow();

// Sets the counter's ticks per second; returns 0 (and sets 0) when there is no high-resolution counter.
int QueryPerformanceFrequency(std::int64_t* frequency);
