// What Touchstone reading and writing share: option lines, value forms, parameter normalisation.
#pragma once

#include <complex>
#include <string>
#include <string_view>

struct TouchstoneOptionsT {
    double unit = 1e9; // frequency multiplier; GHz unless the option line says otherwise
    char parameter = 'S';
    int form = 2; // 1 RI, 2 MA, 3 DB
    double reference = 50.0;
};

class TouchstoneC {
public:
    // Reads "# GHz S MA R 50" (any order, any case); false with a message for an unknown word.
    static bool ParseOptions(std::string_view text, TouchstoneOptionsT& o, std::string& error);
    static std::string FormatOptions(const TouchstoneOptionsT& o);
    // Frequency-unit words and their multipliers, in the order of the writers' unit numbers.
    static const char* UnitName(double unit);

    static std::complex<double> FromPair(double a, double b, int form);
    static void ToPair(std::complex<double> v, int form, double& a, double& b);

    // Version 1 files hold Z, Y, H and G normalised to the reference; these turn a file value at (row, col)
    // of a matrix into its plain value and back.
    static double NormalisationFactor(char parameter, int row, int col, double reference);
    // Reads a matrix cell name such as "S[2,1]" (S, Y, Z, H or G; indexes from 1).
    static bool ParseCellName(const std::string& name, char& parameter, int& row, int& col);
};
