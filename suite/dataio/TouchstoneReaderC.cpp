#include "dataio/TouchstoneReaderC.h"

#include "dataio/TouchstoneC.h"
#include "dio.h"
#include "sys/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// Each matrix cell becomes a variable of its own; a larger matrix would only serve to stall an import.
constexpr int64_t maxPorts = 100;

enum class MatrixE { Full, Lower, Upper };
enum class SectionE { Header, Network, Noise, Information, End };

// v2 keywords and what they do.
enum class KeywordE {
    Version,
    Ports,
    TwoPortOrder,
    Frequencies,
    NoiseFrequencies,
    Reference,
    MatrixFormat,
    MixedMode,
    BeginInfo,
    EndInfo,
    NetworkData,
    NoiseData,
    End
};
const std::pair<const char*, KeywordE> keywords[] = {
    {"version", KeywordE::Version},
    {"number of ports", KeywordE::Ports},
    {"two-port data order", KeywordE::TwoPortOrder},
    {"number of frequencies", KeywordE::Frequencies},
    {"number of noise frequencies", KeywordE::NoiseFrequencies},
    {"reference", KeywordE::Reference},
    {"matrix format", KeywordE::MatrixFormat},
    {"mixed-mode order", KeywordE::MixedMode},
    {"begin information", KeywordE::BeginInfo},
    {"end information", KeywordE::EndInfo},
    {"network data", KeywordE::NetworkData},
    {"noise data", KeywordE::NoiseData},
    {"end", KeywordE::End},
};

class ParserC {
public:
    ParserC(DioTextC& t, DioErrorT& e) : text_(t), err_(e) {}

    bool Run(const std::string& fileName, DioDataC& out) {
        PortsFromName(fileName);
        std::string_view raw;
        while (section_ != SectionE::End && text_.NextLine(raw)) {
            std::string_view line = raw;
            const size_t bang = line.find('!');
            if (bang != std::string_view::npos) {
                PortComment(line.substr(bang + 1));
                line = line.substr(0, bang);
            }
            line = DioTextC::Trim(line);
            if (line.empty()) continue;
            if (section_ == SectionE::Information) {
                if (line.front() == '[') Keyword(line);
                continue;
            }
            if (line.front() == '#') {
                if (!Options(line.substr(1))) return false;
                continue;
            }
            if (line.front() == '[') {
                if (!Keyword(line)) return false;
                continue;
            }
            if (pendingReference_ > 0) {
                if (!ReferenceValues(line)) return false;
                continue;
            }
            if (!Data(line)) return false;
        }
        return Finish(out);
    }

private:
    DioTextC& text_;
    DioErrorT& err_;
    TouchstoneOptionsT opt_;
    bool sawOptions_ = false;
    int version_ = 1;
    int64_t ports_ = 0;
    bool order12_ = false; // v2 "[Two-Port Data Order] 12_21"
    bool sawOrder_ = false;
    int64_t declaredFreqs_ = -1, declaredNoise_ = -1;
    std::vector<double> references_;
    int64_t pendingReference_ = 0;
    MatrixE matrix_ = MatrixE::Full;
    SectionE section_ = SectionE::Header;
    bool noise_ = false;
    std::vector<double> record_; // values of the frequency being read
    std::vector<double> freqs_, values_;
    std::vector<double> noiseFreqs_, noiseValues_;
    std::map<int64_t, std::string> portNames_;

    void PortsFromName(const std::string& fileName) {
        const std::string ext = DioTextC::Lower(std::filesystem::path(fileName).extension().string());
        int64_t n;
        if (ext.size() >= 4 && ext[1] == 's' && ext.back() == 'p' &&
            DioTextC::ToLong(std::string_view(ext).substr(2, ext.size() - 3), n) && n >= 1 && n <= maxPorts)
            ports_ = n;
    }

    // "! Port[2] = name", as several tools write port names.
    void PortComment(std::string_view c) {
        c = DioTextC::Trim(c);
        if (c.size() < 7 || !DioTextC::EqualNoCase(c.substr(0, 5), "port[")) return;
        const size_t close = c.find(']');
        const size_t eq = c.find('=');
        int64_t n;
        if (close == std::string_view::npos || eq == std::string_view::npos || eq < close ||
            !DioTextC::ToLong(c.substr(5, close - 5), n) || n < 1 || n > maxPorts)
            return;
        portNames_[n] = std::string(DioTextC::Trim(c.substr(eq + 1)));
    }

    bool Options(std::string_view text) {
        if (sawOptions_) return true; // only the first option line counts
        std::string e;
        if (!TouchstoneC::ParseOptions(text, opt_, e)) return err_.Set(DioSyntaxE, text_.line(), e);
        sawOptions_ = true;
        return true;
    }

    bool Keyword(std::string_view line) {
        const size_t close = line.find(']');
        if (close == std::string_view::npos)
            return err_.Set(DioSyntaxE, text_.line(), "a keyword without \"]\"");
        const std::string name = DioTextC::Lower(DioTextC::Trim(line.substr(1, close - 1)));
        const std::string_view arg = DioTextC::Trim(line.substr(close + 1));
        const KeywordE* k = nullptr;
        for (const auto& [n, id] : keywords)
            if (name == n) k = &id;
        if (section_ == SectionE::Information) {
            if (k && *k == KeywordE::EndInfo) section_ = SectionE::Header;
            return true;
        }
        if (!k) return true; // keywords of later versions that change nothing we read
        // Keywords that shape the data apply to all of it: once values are read they can only be refused.
        if (DataStarted() && ShapesData(*k))
            return err_.Set(DioSyntaxE, text_.line(), "\"[" + name + "]\" after the network data");
        if (*k != KeywordE::Version && version_ == 1)
            return err_.Set(DioSyntaxE, text_.line(),
                            "\"[" + name + "]\" in a version 1 file (no \"[Version]\" line first)");
        int64_t n = 0;
        auto number = [&](int64_t lo, int64_t hi) {
            if (!DioTextC::ToLong(arg, n) || n < lo || n > hi)
                return err_.Set(DioNumberE, text_.line(),
                                "bad number \"" + std::string(arg) + "\" for [" + name + "]");
            return true;
        };
        switch (*k) {
        case KeywordE::Version:
            if (arg.substr(0, 2) != "2.")
                return err_.Set(DioUnsupportedE, text_.line(),
                                "Touchstone version \"" + std::string(arg) + "\" is not supported");
            version_ = 2;
            return true;
        case KeywordE::Ports:
            if (!number(1, maxPorts)) return false;
            ports_ = n;
            return true;
        case KeywordE::TwoPortOrder: {
            const std::string a = DioTextC::Lower(arg);
            if (a != "12_21" && a != "21_12")
                return err_.Set(DioSyntaxE, text_.line(), "[Two-Port Data Order] must be 12_21 or 21_12");
            order12_ = a == "12_21";
            sawOrder_ = true;
            return true;
        }
        case KeywordE::Frequencies:
            if (!number(1, INT32_MAX)) return false;
            declaredFreqs_ = n;
            return true;
        case KeywordE::NoiseFrequencies:
            if (!number(1, INT32_MAX)) return false;
            declaredNoise_ = n;
            return true;
        case KeywordE::Reference:
            if (ports_ < 1) return err_.Set(DioSyntaxE, text_.line(), "[Reference] before [Number of Ports]");
            pendingReference_ = ports_;
            references_.clear();
            return arg.empty() || ReferenceValues(arg);
        case KeywordE::MatrixFormat: {
            const std::string a = DioTextC::Lower(arg);
            if (a == "full")
                matrix_ = MatrixE::Full;
            else if (a == "lower")
                matrix_ = MatrixE::Lower;
            else if (a == "upper")
                matrix_ = MatrixE::Upper;
            else
                return err_.Set(DioSyntaxE, text_.line(), "[Matrix Format] must be Full, Lower or Upper");
            return true;
        }
        case KeywordE::MixedMode:
            return err_.Set(DioUnsupportedE, text_.line(), "mixed-mode parameters are not supported");
        case KeywordE::BeginInfo:
            section_ = SectionE::Information;
            return true;
        case KeywordE::EndInfo:
            return true;
        case KeywordE::NetworkData:
            if (ports_ < 1)
                return err_.Set(DioSyntaxE, text_.line(), "[Network Data] before [Number of Ports]");
            if (ports_ == 2 && !sawOrder_)
                return err_.Set(DioSyntaxE, text_.line(), "a 2-port file needs [Two-Port Data Order]");
            if (declaredFreqs_ < 0)
                return err_.Set(DioSyntaxE, text_.line(), "[Network Data] before [Number of Frequencies]");
            section_ = SectionE::Network;
            return true;
        case KeywordE::NoiseData:
            if (!record_.empty())
                return err_.Set(DioCountE, text_.line(),
                                "the last frequency of the network data is incomplete");
            if (ports_ != 2) return err_.Set(DioSyntaxE, text_.line(), "noise data needs a 2-port file");
            noise_ = true;
            section_ = SectionE::Noise;
            return true;
        case KeywordE::End:
            section_ = SectionE::End;
            return true;
        }
        return true;
    }

    bool ReferenceValues(std::string_view line) {
        for (auto w : DioTextC::Words(line)) {
            double r;
            if (pendingReference_ <= 0)
                return err_.Set(DioCountE, text_.line(), "more reference impedances than ports");
            if (!DioTextC::ToDouble(w, r) || !(r > 0))
                return err_.Set(DioNumberE, text_.line(),
                                "bad reference impedance \"" + std::string(w) + "\"");
            references_.push_back(r);
            --pendingReference_;
        }
        return true;
    }

    bool DataStarted() const { return section_ != SectionE::Header || !freqs_.empty() || !record_.empty(); }

    static bool ShapesData(KeywordE k) {
        switch (k) {
        case KeywordE::Version:
        case KeywordE::Ports:
        case KeywordE::TwoPortOrder:
        case KeywordE::Frequencies:
        case KeywordE::NoiseFrequencies:
        case KeywordE::Reference:
        case KeywordE::MatrixFormat:
        case KeywordE::MixedMode:
            return true;
        default:
            return false;
        }
    }

    int64_t Cells() const { return matrix_ == MatrixE::Full ? ports_ * ports_ : ports_ * (ports_ + 1) / 2; }

    bool Data(std::string_view line) {
        if (ports_ < 1)
            return err_.Set(DioFormatE, text_.line(),
                            "cannot tell the number of ports (no .sNp name, no [Number of Ports])");
        if (version_ == 2 && section_ == SectionE::Header)
            return err_.Set(DioSyntaxE, text_.line(), "data before [Network Data]");
        if (version_ == 1 && !sawOptions_)
            return err_.Set(DioSyntaxE, text_.line(), "data before the option line (\"# ...\")");
        const auto words = DioTextC::Words(line);
        for (size_t i = 0; i < words.size(); ++i) {
            double v;
            if (!DioTextC::ToDouble(words[i], v))
                return err_.Set(DioNumberE, text_.line(), "bad number \"" + std::string(words[i]) + "\"");
            // A NaN frequency compares false with everything and would slip past the order check.
            if (record_.empty() && !std::isfinite(v * opt_.unit))
                return err_.Set(DioNumberE, text_.line(),
                                "the frequency \"" + std::string(words[i]) + "\" is not a finite number");
            if (record_.empty() && !noise_ && !freqs_.empty() && v * opt_.unit <= freqs_.back()) {
                // Version 1 noise data starts where the frequency stops rising.
                if (version_ == 1 && ports_ == 2)
                    noise_ = true;
                else
                    return err_.Set(DioCountE, text_.line(), "frequencies must rise");
            }
            if (record_.empty() && noise_ && !noiseFreqs_.empty() && v * opt_.unit <= noiseFreqs_.back())
                return err_.Set(DioCountE, text_.line(), "noise frequencies must rise");
            record_.push_back(v);
            const size_t want = noise_ ? 5 : size_t(1 + 2 * Cells());
            if (record_.size() < want) continue;
            // A frequency's values end with a line; more after them means a value is missing before.
            if (i + 1 < words.size())
                return err_.Set(DioCountE, text_.line(),
                                "more values on the line than one frequency holds (" + std::to_string(want) +
                                    ")");
            auto& f = noise_ ? noiseFreqs_ : freqs_;
            auto& vals = noise_ ? noiseValues_ : values_;
            if (f.size() >= size_t(INT32_MAX))
                return err_.Set(DioSizeE, text_.line(), "too many frequencies");
            f.push_back(record_[0] * opt_.unit);
            vals.insert(vals.end(), record_.begin() + 1, record_.end());
            record_.clear();
        }
        // Small files and noise data keep each frequency on one line.
        if (!record_.empty() && (noise_ || (version_ == 1 && ports_ <= 2)))
            return err_.Set(DioCountE, text_.line(),
                            "a line with " + std::to_string(record_.size()) + " values; a frequency has " +
                                std::to_string(noise_ ? 5 : 1 + 2 * Cells()));
        return true;
    }

    // Puts the file's values of one frequency into a full matrix, row-major, plain (not normalised).
    void Matrix(const double* v, std::vector<std::complex<double>>& m, double reference) const {
        const int64_t n = ports_;
        m.assign(size_t(n * n), {});
        size_t at = 0;
        for (int64_t i = 0; i < n; ++i) {
            const int64_t from = matrix_ == MatrixE::Upper ? i : 0;
            const int64_t to = matrix_ == MatrixE::Lower ? i + 1 : n;
            for (int64_t j = from; j < to; ++j, at += 2) {
                int64_t r = i, c = j;
                if (n == 2 && !order12_ && matrix_ == MatrixE::Full) std::swap(r, c); // 11 21 12 22
                auto z = TouchstoneC::FromPair(v[at], v[at + 1], opt_.form);
                if (version_ == 1)
                    z *= TouchstoneC::NormalisationFactor(opt_.parameter, int(r + 1), int(c + 1), reference);
                m[size_t(r * n + c)] = z;
                if (matrix_ != MatrixE::Full) m[size_t(c * n + r)] = z;
            }
        }
    }

    bool Finish(DioDataC& out) {
        if (!record_.empty())
            return err_.Set(DioTruncatedE, text_.line(), "the file ends inside the data of a frequency");
        if (pendingReference_ > 0)
            return err_.Set(DioCountE, text_.line(), "fewer reference impedances than ports");
        if (freqs_.empty()) return err_.Set(DioFormatE, text_.line(), "no network data");
        if (version_ == 2 && section_ != SectionE::End)
            return err_.Set(DioTruncatedE, text_.line(), "no [End] line");
        if (declaredFreqs_ >= 0 && int64_t(freqs_.size()) != declaredFreqs_)
            return err_.Set(DioCountE, text_.line(),
                            "[Number of Frequencies] is " + std::to_string(declaredFreqs_) +
                                ", the file has " + std::to_string(freqs_.size()));
        if (declaredNoise_ >= 0 && int64_t(noiseFreqs_.size()) != declaredNoise_)
            return err_.Set(DioCountE, text_.line(),
                            "[Number of Noise Frequencies] is " + std::to_string(declaredNoise_) +
                                ", the file has " + std::to_string(noiseFreqs_.size()));
        if (version_ == 1 && ports_ > 2 && opt_.parameter != 'S' && opt_.parameter != 'Y' &&
            opt_.parameter != 'Z')
            return err_.Set(DioUnsupportedE, 0, "H and G parameters exist for 2-port files only");
        if (references_.empty()) references_.assign(size_t(ports_), opt_.reference);
        if (values_.size() != freqs_.size() * size_t(2 * Cells()))
            return err_.Set(DioCountE, text_.line(), "the network data does not fit the number of ports");

        DioGroupT g;
        char buf[64];
        std::string refs;
        // One value when every port has the same reference.
        const bool same = std::all_of(references_.begin(), references_.end(),
                                      [&](double r) { return r == references_[0]; });
        for (double r : same ? std::vector<double>{references_[0]} : references_) {
            sys_format_number(buf, sizeof buf, "%s%.12g", refs.empty() ? "" : " ", r);
            refs += buf;
        }
        g.attrs.set("analysis", "SP");
        g.attrs.set("parameter", std::string(1, opt_.parameter));
        g.attrs.set("reference", refs);
        g.attrs.set("touchstone", version_ == 1 ? "1.0" : "2.0");
        DioColumnT f;
        f.name = "frequency";
        f.num = freqs_;
        f.attrs.set("unit", "Hz");
        g.levels.push_back(std::move(f));
        g.counts = {{}};
        const int64_t n = ports_;
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < n; ++j) {
                DioColumnT c;
                std::snprintf(buf, sizeof buf, "%c[%lld,%lld]", opt_.parameter, (long long)(i + 1),
                              (long long)(j + 1));
                c.name = buf;
                c.type = QYcomplexT;
                c.num.reserve(freqs_.size() * 2);
                g.vectors.push_back(std::move(c));
            }
        std::vector<std::complex<double>> m;
        const size_t per = size_t(2 * Cells());
        for (size_t k = 0; k < freqs_.size(); ++k) {
            Matrix(values_.data() + k * per, m, references_[0]);
            for (size_t c = 0; c < m.size(); ++c)
                g.vectors[c].num.push_back(m[c].real()), g.vectors[c].num.push_back(m[c].imag());
        }
        out.groups.push_back(std::move(g));
        if (!noiseFreqs_.empty()) out.groups.push_back(NoiseGroup());
        if (!portNames_.empty()) {
            DioGroupT p;
            DioColumnT idx, names;
            idx.name = "port";
            names.name = "ports";
            names.type = QYstringT;
            for (int64_t i = 1; i <= n; ++i) {
                idx.num.push_back(double(i));
                names.text.push_back(portNames_.count(i) ? portNames_[i] : "");
            }
            p.levels.push_back(std::move(idx));
            p.counts = {{}};
            p.vectors.push_back(std::move(names));
            out.groups.push_back(std::move(p));
        }
        return true;
    }

    DioGroupT NoiseGroup() const {
        DioGroupT g;
        DioColumnT f, nf, gamma, rn;
        f.name = "noise_frequency";
        f.num = noiseFreqs_;
        f.attrs.set("unit", "Hz");
        nf.name = "NFmin";
        nf.attrs.set("unit", "dB");
        gamma.name = "GammaOpt";
        gamma.type = QYcomplexT;
        rn.name = "Rn";
        rn.attrs.set("normalized", "yes");
        for (size_t k = 0; k < noiseFreqs_.size(); ++k) {
            const double* v = noiseValues_.data() + 4 * k;
            nf.num.push_back(v[0]);
            const auto z = TouchstoneC::FromPair(v[1], v[2], 2);
            gamma.num.push_back(z.real());
            gamma.num.push_back(z.imag());
            rn.num.push_back(v[3]);
        }
        g.levels.push_back(std::move(f));
        g.counts = {{}};
        g.vectors = {std::move(nf), std::move(gamma), std::move(rn)};
        return g;
    }
};

} // namespace

bool TouchstoneReaderC::Read(DioTextC& text, const std::string& fileName, DioDataC& out, DioErrorT& error) {
    text.Populate();
    ParserC p(text, error);
    return p.Run(fileName, out);
}
