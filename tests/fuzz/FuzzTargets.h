#pragma once

#include <cstddef>
#include <cstdint>

// One run of each fuzz target on one input. libFuzzer calls them through
// FuzzEntry.cpp; the regression test calls them on every kept input.
// Each needs a QApplication on the offscreen platform and a HOME and
// runtime folder of its own (PrepareFuzzEnvironment).

// The input as a Moxlet script: assembled with its includes and carried out.
void FuzzScript(const uint8_t* data, size_t size);
// The input as a picture file: decoded, traced and made a region and a mask.
void FuzzPicture(const uint8_t* data, size_t size);
// The input as the index file of a cached location, read as the cache does.
void FuzzCacheIndex(const uint8_t* data, size_t size);
// The input as an entry text of the loader (settings, update information).
void FuzzEntryText(const uint8_t* data, size_t size);
// The input as the body of update information, signed with a test key and
// checked and applied as the loader does.
void FuzzUpdateInfo(const uint8_t* data, size_t size);

// Sets HOME, the data and runtime folders (below home) and the offscreen
// platform, and keeps the browser engine out: it cannot run instrumented.
void PrepareFuzzEnvironment(const char* home);
