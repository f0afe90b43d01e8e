#pragma once

// How two texts are compared. Script words compare without regard to letter
// case; constant names and locations compare exactly.
enum class CompareMode { Exact = 0, IgnoreCase = 1 };
