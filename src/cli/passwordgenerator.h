#pragma once

#include <QString>

// Passwords from the system's secure random source, drawn only from characters the vault can
// carry: letters, digits and symbols of plain ASCII, never "|" (so a password can never end in
// one, nor hold the vault's separator).
namespace PasswordGenerator {

struct Options
{
    int length = 20;
    bool symbols = true;
    bool digits = true;
};

inline constexpr int ShortestLength = 4;
inline constexpr int LongestLength = 1024;

QString generate(const Options &options);

} // namespace PasswordGenerator
