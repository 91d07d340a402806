/*
 * Turns a list of dataset variables into Touchstone text in two stages. First the matrix cells,
 * frequencies, reference impedances and noise data are gathered from the variables and checked
 * against each other. The output file is opened only after that, so a dataset that fails a check
 * never creates one. Values then go from the column vectors through complex numbers to pairs in
 * the chosen form, one block of lines per frequency, and a final Commit decides whether the write
 * succeeded.
 */
#include "dataio/TouchstoneWriterC.h"

#include "dataio/DioOutFileC.h"
#include "dataio/TouchstoneC.h"
#include "dataset/QYvar.h"
#include "sys/NumberText.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Unit multipliers by the entry's mode d: 0 Hz, 1 kHz, 2 MHz, 3 GHz, 4 THz (written as GHz).
const double unitByMode[] = {1.0, 1e3, 1e6, 1e9, 1e9};

// Whole single-level column of reals or complex pairs.
bool ReadColumn(QYvar* v, int column, std::vector<double>& out, int per) {
    QYdatanodeT node;
    if (!QYvar_locate_data_node(v, {}, node)) return false;
    // Complex columns use per = 2, so point k lies at out[2 * k] and out[2 * k + 1]; reals and the
    // sweep (column -1) use per = 1.
    out.resize(size_t(node.npoints) * size_t(per));
    return QYdatanode_read_values(node, column, 0, node.npoints, out.data()) == node.npoints;
}

// Frequencies and impedances keep every digit so that a file read back gives the same values.
std::string Frequency(double v) {
    char buf[64];
    sys_format_number(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string Number(double v, int digits) {
    char buf[64];
    sys_format_number(buf, sizeof buf, "%.*e", std::max(0, digits - 1), v);
    return buf;
}

} // namespace

bool TouchstoneWriterC::Write(const std::string& path, int version, const DioOptionsT& o,
                              const std::vector<QYvar*>& vars, DioErrorT& err) {
    // Sorted by row, then column. The first cell in this order supplies the reference frequencies
    // and the "reference" attribute below.
    std::map<std::pair<int, int>, QYvar*> cells;
    char parameter = 0;
    int n = 0;
    QYvar *nf = nullptr, *gamma = nullptr, *rn = nullptr;
    for (QYvar* v : vars) {
        if (v->name() == "NFmin" || v->name() == "GammaOpt" || v->name() == "Rn") {
            (v->name() == "NFmin" ? nf : v->name() == "Rn" ? rn : gamma) = v;
            continue;
        }
        char p = 0;
        int i = 0, j = 0;
        // Variables that are neither noise data nor matrix cells are passed over without an error,
        // so a dataset may hold other results too.
        if (!TouchstoneC::ParseCellName(v->name(), p, i, j)) continue;
        if (parameter && p != parameter)
            return err.Set(DioWriteE, 0,
                           "the dataset mixes " + std::string(1, parameter) + " and " + std::string(1, p) +
                               " parameters");
        if (v->indeps().size() != 1 || v->deps().size() != 1 || v->deps()[0].type != QYcomplexT)
            return err.Set(DioWriteE, 0, "\"" + v->name() + "\" is not a complex vector over frequency");
        parameter = p;
        // Keeps the int index arithmetic below far from overflow: 999 * 999 is 998001 cells.
        if (i > 999 || j > 999)
            return err.Set(DioWriteE, 0, "\"" + v->name() + "\" has a port number out of range");
        // If two variables parse to the same cell, the later one replaces the earlier.
        cells[{i, j}] = v;
        n = std::max({n, i, j});
    }
    if (!parameter)
        return err.Set(DioNoDataE, 0, "no S, Y, Z, H or G parameters (variables named like \"S[2,1]\")");
    // n is the largest index seen, so a lone S[3,1] asks for a 3-port matrix and fails here with 1
    // cell out of 9.
    if (int64_t(cells.size()) != int64_t(n) * n)
        return err.Set(DioWriteE, 0,
                       "the " + std::string(1, parameter) + " matrix of " + std::to_string(n) +
                           " ports is incomplete");
    if ((parameter == 'H' || parameter == 'G') && n != 2)
        return err.Set(DioWriteE, 0, "H and G parameters exist for 2-port networks only");

    // Frequencies from the first cell; every cell must have the same ones.
    std::vector<double> freq, other;
    if (!ReadColumn(cells.begin()->second, -1, freq, 1))
        return err.Set(DioWriteE, 0, "cannot read the frequencies");
    // Row-major and zero-based: cell [i,j] sits at (i - 1) * n + j - 1, so S[2,1] of a 2-port is
    // at index 2.
    std::vector<std::vector<double>> data(size_t(n) * size_t(n));
    for (auto& [ij, v] : cells) {
        // The comparison is exact and covers the length too, which lets the output loop use one
        // index k for all the cells.
        if (!ReadColumn(v, -1, other, 1) || other != freq)
            return err.Set(DioWriteE, 0,
                           "\"" + v->name() + "\" has other frequencies than \"" +
                               cells.begin()->second->name() + "\"");
        if (!ReadColumn(v, 0, data[size_t((ij.first - 1) * n + ij.second - 1)], 2))
            return err.Set(DioWriteE, 0, "cannot read \"" + v->name() + "\"");
    }
    // The negated test also refuses equal frequencies and NaN.
    for (size_t k = 1; k < freq.size(); ++k)
        if (!(freq[k] > freq[k - 1])) return err.Set(DioWriteE, 0, "the frequencies do not rise");

    std::vector<double> refs;
    if (const char* r = QYattribute_get_variable(&cells.begin()->second->attrs(), "reference")) {
        // The attribute is read as numbers separated by blanks, up to the first item that is not a
        // number.
        std::istringstream in(r);
        double x;
        while (in >> x)
            refs.push_back(x);
    }
    if (refs.size() == 1) refs.assign(size_t(n), refs[0]);
    // Any count other than 1 or n, including none, drops the attribute as a whole: "50 75" on a
    // 3-port gives all three ports the option's reference, or 50 if that is not positive.
    if (refs.size() != size_t(n)) refs.assign(size_t(n), o.reference > 0 ? o.reference : 50.0);
    const bool sameRefs = std::all_of(refs.begin(), refs.end(), [&](double r) { return r == refs[0]; });
    if (version == 1 && !sameRefs)
        return err.Set(
            DioWriteE, 0,
            "Touchstone 1.0 has one reference impedance; the ports have several (write version 2.0)");

    // The caller's choice counts only for version 2 with three or more ports; smaller networks are
    // written in full.
    const int matrix = version == 2 && n >= 3 ? o.g : 1; // 1 full, 2 lower, 3 upper, 4 full
    // Only one triangle will reach the file, so both must agree exactly or values would be lost.
    if (matrix == 2 || matrix == 3)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j)
                if (data[size_t(i * n + j)] != data[size_t(j * n + i)])
                    return err.Set(DioWriteE, 0, "the matrix is not symmetric; write it in full");

    std::vector<double> nfreq, nfv, gv, rv;
    // Kind-2 flag at byte 52 leaves the noise data out.
    const bool noise = nf && gamma && rn && n == 2 && !o.flag52;
    if (noise) {
        // NFmin supplies the noise frequencies. The output loop indexes all four vectors with the
        // same k, so their lengths must match.
        if (!ReadColumn(nf, -1, nfreq, 1) || !ReadColumn(nf, 0, nfv, 1) || !ReadColumn(gamma, 0, gv, 2) ||
            !ReadColumn(rn, 0, rv, 1) || gv.size() != 2 * nfreq.size() || rv.size() != nfreq.size() ||
            nfv.size() != nfreq.size())
            return err.Set(DioWriteE, 0, "the noise data (NFmin, GammaOpt, Rn) do not fit together");
        // Version 1 tells noise data from network data by a frequency that does not rise.
        if (version == 1 && !nfreq.empty() && !freq.empty() && nfreq[0] > freq.back())
            return err.Set(DioWriteE, 0, "noise data above the last network frequency need Touchstone 2.0");
    }

    TouchstoneOptionsT opt;
    // Values out of range fall back to defaults: GHz for the unit, 2 for the form.
    opt.unit = unitByMode[o.d >= 0 && o.d <= 4 ? o.d : 3];
    opt.parameter = parameter;
    opt.form = o.format >= 1 && o.format <= 3 ? o.format : 2;
    opt.reference = refs[0];
    const int digits = std::clamp(o.e, 1, 17);

    DioOutFileC out(path);
    if (!out.ok()) return err.Set(DioOpenE, 0, "cannot create the file");
    if (o.f == 1)
        out.Write("! " + std::to_string(n) + "-port " + std::string(1, parameter) + " parameters\n");
    std::vector<std::string> names;
    // Zero means the names were found; otherwise the port comments are left out and writing goes
    // on.
    if (findPortNames(vars, names) == 0)
        for (size_t i = 0; i < names.size(); ++i)
            out.Write("! Port[" + std::to_string(i + 1) + "] = " + names[i] + "\n");
    if (version == 2) out.Write("[Version] 2.0\n");
    out.Write(TouchstoneC::FormatOptions(opt) + "\n");
    if (version == 2) {
        out.Write("[Number of Ports] " + std::to_string(n) + "\n");
        // Names the row order that the loop below uses for version 2.
        if (n == 2) out.Write("[Two-Port Data Order] 12_21\n");
        out.Write("[Number of Frequencies] " + std::to_string(freq.size()) + "\n");
        if (noise) out.Write("[Number of Noise Frequencies] " + std::to_string(nfreq.size()) + "\n");
        // Kind-2 flag at byte 48 asks for the line even when the option line says it all.
        if (!sameRefs || o.flag48) {
            std::string line = "[Reference]";
            for (double r : refs)
                line += " " + Frequency(r);
            out.Write(line + "\n");
        }
        if (matrix == 2 || matrix == 3)
            out.Write(std::string("[Matrix Format] ") + (matrix == 2 ? "Lower" : "Upper") + "\n");
        out.Write("[Network Data]\n");
    }
    std::string line;
    for (size_t k = 0; k < freq.size(); ++k) {
        // Only the first line of a block carries the frequency, scaled to the unit of the option
        // line: 2.5e9 Hz in GHz is written as 2.5.
        line = Frequency(freq[k] / opt.unit);
        int onLine = 0;
        for (int i = 0; i < n; ++i) {
            // Lower takes a row up to its diagonal, upper from it. In the second row of a 3-port,
            // that is columns 1 to 2 or 2 to 3.
            const int from = matrix == 3 ? i : 0, to = matrix == 2 ? i + 1 : n;
            for (int j = from; j < to; ++j) {
                int r = i, c = j;
                if (n == 2 && version == 1) std::swap(r, c); // 11 21 12 22
                const double* p = &data[size_t(r * n + c)][2 * k];
                std::complex<double> z(p[0], p[1]);
                // Must follow the swap, since the factor belongs to the cell really written.
                // Version 2 values go out undivided.
                if (version == 1)
                    z /= TouchstoneC::NormalisationFactor(parameter, r + 1, c + 1, opt.reference);
                double a, b;
                TouchstoneC::ToPair(z, opt.form, a, b);
                // Larger matrices: four pairs at most a line, each row on lines of its own.
                if (n >= 3 && ((j == from && i > 0) || onLine == 4)) {
                    out.Write(line + "\n");
                    // A continuation line starts with a blank in place of a frequency. A full
                    // 5-port row takes two lines, with four pairs and then one.
                    line = " ";
                    onLine = 0;
                }
                line += " " + Number(a, digits) + " " + Number(b, digits);
                ++onLine;
            }
        }
        out.Write(line + "\n");
    }
    if (noise) {
        out.Write(version == 2 ? "[Noise Data]\n" : "! noise parameters\n");
        for (size_t k = 0; k < nfreq.size(); ++k) {
            double a, b;
            // Form 2 is fixed here whatever the option line says, as Touchstone noise lines give
            // the reflection coefficient as magnitude and angle.
            TouchstoneC::ToPair({gv[2 * k], gv[2 * k + 1]}, 2, a, b);
            out.Write(Frequency(nfreq[k] / opt.unit) + " " + Number(nfv[k], digits) + " " +
                      Number(a, digits) + " " + Number(b, digits) + " " + Number(rv[k], digits) + "\n");
        }
    }
    if (version == 2) out.Write("[End]\n");
    if (!out.Commit()) return err.Set(DioWriteE, 0, "cannot write the file");
    return true;
}
